/*
 * Reading a Tiled project back into world-file bytes.
 *
 * Each map, TMX (pugixml) or JSON (nlohmann-json), is first read into one
 * plain description (size, tilesets, layers, objects, properties), then
 * turned into the room's bytes with every check a designer's edit can fail:
 * the size of the map, the tilesets it uses, each cell's gid, each
 * monster's place and properties.  The first fault ends the import with one
 * line naming the file, the cell or object, and what is wrong; nothing is
 * written then.
 */
#include "tiled_import.h"

#include "tiled_format.h"
#include "world/world.h"

#include <nlohmann/json.hpp>
#include <pugixml.hpp>
#include <zlib.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <sys/stat.h>

// ---------------------------------------------------------------------------
// A map as read
// ---------------------------------------------------------------------------

namespace {

struct Property {
    std::string type, value;
};
using Properties = std::map<std::string, Property>;

struct MapObject {
    long id = 0;
    std::string name;
    bool has_gid = false;
    uint32_t gid = 0;
    double x = 0, y = 0, height = -1, rotation = 0;
    Properties properties;
};

enum LayerKind { LAYER_TILES, LAYER_OBJECTS, LAYER_IMAGE, LAYER_GROUP };

struct MapLayer {
    LayerKind kind = LAYER_TILES;
    std::string name;
    long width = 0, height = 0;
    bool chunked = false;
    std::vector<uint32_t> gids;
    std::vector<MapObject> objects;
};

struct TilesetUse {
    uint32_t firstgid = 0;
    std::string name; // the source's file name, or an embedded set's name
    long tilecount = 0;
};

struct MapDoc {
    std::string path, orientation;
    long width = 0, height = 0, tile_w = 0, tile_h = 0;
    bool infinite = false;
    std::vector<TilesetUse> tilesets;
    std::vector<MapLayer> layers;
    Properties properties;
};

} // namespace

// The folder part of a path, with its slash ("" for none).
static std::string folder_of(const std::string &path) {
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? "" : path.substr(0, slash + 1);
}

// The file name part of a path.
static std::string file_name_of(const std::string &path) {
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The whole file as text, or false.
static bool read_text(const std::string &path, std::string &text) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    std::ostringstream s;
    s << in.rdbuf();
    text = s.str();
    return true;
}

// ---------------------------------------------------------------------------
// Layer data in Tiled's encodings
// ---------------------------------------------------------------------------

// zlib or gzip data inflated (zlib detects which from the header).
static bool inflate_bytes(const std::vector<unsigned char> &in, std::vector<unsigned char> &out) {
    z_stream z;
    std::memset(&z, 0, sizeof z);
    enum { ZLIB_OR_GZIP = 15 + 32 };
    if (inflateInit2(&z, ZLIB_OR_GZIP) != Z_OK)
        return false;
    out.assign(ROOM_CELLS * 4 + 1, 0);
    z.next_in = const_cast<unsigned char *>(in.data());
    z.avail_in = (uInt)in.size();
    z.next_out = out.data();
    z.avail_out = (uInt)out.size();
    int status = inflate(&z, Z_FINISH);
    out.resize(out.size() - z.avail_out);
    inflateEnd(&z);
    return status == Z_STREAM_END;
}

// Base64 layer data, compressed or not, as little-endian gids.
static bool decode_base64_layer(const std::string &text, const std::string &compression,
                                std::vector<uint32_t> &gids, std::string &fault) {
    std::vector<unsigned char> raw, data;
    if (!tiled_unbase64(text, raw)) {
        fault = "its layer data is not base64";
        return false;
    }
    if (compression.empty()) {
        data = raw;
    } else if (compression == "zlib" || compression == "gzip") {
        if (!inflate_bytes(raw, data)) {
            fault = "its layer data does not inflate (" + compression + ")";
            return false;
        }
    } else {
        fault = "its layer data is compressed with " + compression + "; choose zlib, gzip or none";
        return false;
    }
    if (data.size() % 4 != 0) {
        fault = "its layer data is not a whole number of tiles";
        return false;
    }
    gids.clear();
    for (size_t i = 0; i < data.size(); i += 4)
        gids.push_back((uint32_t)data[i] | (uint32_t)data[i + 1] << 8 | (uint32_t)data[i + 2] << 16 |
                       (uint32_t)data[i + 3] << 24);
    return true;
}

// CSV layer data as gids.
static bool decode_csv_layer(const std::string &text, std::vector<uint32_t> &gids, std::string &fault) {
    gids.clear();
    uint64_t value = 0;
    bool digits = false;
    for (size_t i = 0; i <= text.size(); i++) {
        char c = i < text.size() ? text[i] : ',';
        if (c >= '0' && c <= '9') {
            value = value * 10 + (uint64_t)(c - '0');
            if (value > 0xFFFFFFFFu) {
                fault = "its layer data holds a number too large for a tile id";
                return false;
            }
            digits = true;
        } else if (c == ',') {
            if (digits)
                gids.push_back((uint32_t)value);
            else if (i < text.size()) {
                fault = "its layer data has an empty entry";
                return false;
            }
            value = 0;
            digits = false;
        } else if (c != ' ' && c != '\n' && c != '\r' && c != '\t') {
            fault = std::string("its layer data holds '") + c + "'";
            return false;
        }
    }
    return true;
}

// ---------------------------------------------------------------------------
// TMX
// ---------------------------------------------------------------------------

// The tile count of an external tileset file (TSX or JSON).
static long tileset_count(const std::string &path, std::vector<std::string> &inputs) {
    std::string text;
    if (!read_text(path, text))
        return -1;
    inputs.push_back(path);
    pugi::xml_document doc;
    if (doc.load_string(text.c_str()) && doc.child("tileset"))
        return doc.child("tileset").attribute("tilecount").as_int(-1);
    nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_object() && j.contains("tilecount") && j["tilecount"].is_number_integer())
        return j["tilecount"].get<long>();
    return -1;
}

// Properties of a TMX element (a value attribute, or text for long strings).
static void tmx_properties(pugi::xml_node owner, Properties &props) {
    for (pugi::xml_node p : owner.child("properties").children("property")) {
        Property prop;
        prop.type = p.attribute("type").as_string("string");
        prop.value = p.attribute("value") ? p.attribute("value").as_string() : p.text().as_string();
        props[p.attribute("name").as_string()] = prop;
    }
}

// A TMX tile layer's gids in whichever encoding Tiled chose.
static bool tmx_layer_data(pugi::xml_node layer, MapLayer &out, std::string &fault) {
    pugi::xml_node data = layer.child("data");
    if (data.child("chunk")) {
        out.chunked = true;
        return true;
    }
    std::string encoding = data.attribute("encoding").as_string();
    if (encoding == "csv")
        return decode_csv_layer(data.text().as_string(), out.gids, fault);
    if (encoding == "base64")
        return decode_base64_layer(data.text().as_string(), data.attribute("compression").as_string(), out.gids,
                                   fault);
    if (!encoding.empty()) {
        fault = "its layer data has the unknown encoding " + encoding;
        return false;
    }
    for (pugi::xml_node t : data.children("tile"))
        out.gids.push_back((uint32_t)t.attribute("gid").as_ullong(0));
    return true;
}

// An object of a TMX object layer.
static MapObject tmx_object(pugi::xml_node o) {
    MapObject obj;
    obj.id = o.attribute("id").as_llong(0);
    obj.name = o.attribute("name").as_string();
    obj.has_gid = (bool)o.attribute("gid");
    obj.gid = (uint32_t)o.attribute("gid").as_ullong(0);
    obj.x = o.attribute("x").as_double(0);
    obj.y = o.attribute("y").as_double(0);
    obj.height = o.attribute("height").as_double(-1);
    obj.rotation = o.attribute("rotation").as_double(0);
    tmx_properties(o, obj.properties);
    return obj;
}

// A TMX map file read into `doc`.
static bool read_tmx(const std::string &text, MapDoc &doc, std::vector<std::string> &inputs, std::string &fault) {
    pugi::xml_document xml;
    pugi::xml_parse_result parsed = xml.load_string(text.c_str());
    if (!parsed) {
        fault = std::string("is not readable XML: ") + parsed.description();
        return false;
    }
    pugi::xml_node map = xml.child("map");
    if (!map) {
        fault = "is not a Tiled map";
        return false;
    }
    doc.orientation = map.attribute("orientation").as_string();
    doc.width = map.attribute("width").as_int();
    doc.height = map.attribute("height").as_int();
    doc.tile_w = map.attribute("tilewidth").as_int();
    doc.tile_h = map.attribute("tileheight").as_int();
    doc.infinite = map.attribute("infinite").as_int() != 0;
    tmx_properties(map, doc.properties);
    for (pugi::xml_node node : map.children()) {
        std::string tag = node.name();
        if (tag == "tileset") {
            TilesetUse ts;
            ts.firstgid = (uint32_t)node.attribute("firstgid").as_ullong(0);
            if (node.attribute("source")) {
                std::string source = node.attribute("source").as_string();
                ts.name = file_name_of(source);
                ts.tilecount = tileset_count(folder_of(doc.path) + source, inputs);
            } else {
                ts.name = node.attribute("name").as_string();
                ts.tilecount = node.attribute("tilecount").as_int(-1);
            }
            doc.tilesets.push_back(ts);
        } else if (tag == "layer" || tag == "objectgroup" || tag == "imagelayer" || tag == "group") {
            MapLayer layer;
            layer.name = node.attribute("name").as_string();
            layer.kind = tag == "layer"         ? LAYER_TILES
                         : tag == "objectgroup" ? LAYER_OBJECTS
                         : tag == "imagelayer"  ? LAYER_IMAGE
                                                : LAYER_GROUP;
            layer.width = node.attribute("width").as_int();
            layer.height = node.attribute("height").as_int();
            if (layer.kind == LAYER_TILES && !tmx_layer_data(node, layer, fault)) {
                fault = "layer '" + layer.name + "': " + fault;
                return false;
            }
            for (pugi::xml_node o : node.children("object"))
                layer.objects.push_back(tmx_object(o));
            doc.layers.push_back(layer);
        }
    }
    return true;
}

// ---------------------------------------------------------------------------
// JSON
// ---------------------------------------------------------------------------

// A JSON number or string as text (ints stay ints).
static std::string json_value_text(const nlohmann::json &v) {
    if (v.is_string())
        return v.get<std::string>();
    if (v.is_number_integer())
        return std::to_string(v.get<long long>());
    if (v.is_number())
        return v.dump();
    if (v.is_boolean())
        return v.get<bool>() ? "true" : "false";
    return "";
}

// Properties of a JSON map, layer or object.
static void json_properties(const nlohmann::json &owner, Properties &props) {
    if (!owner.contains("properties") || !owner["properties"].is_array())
        return;
    for (const nlohmann::json &p : owner["properties"]) {
        if (!p.is_object() || !p.contains("name") || !p["name"].is_string())
            continue;
        Property prop;
        prop.type = p.value("type", "string");
        prop.value = p.contains("value") ? json_value_text(p["value"]) : "";
        props[p["name"].get<std::string>()] = prop;
    }
}

// A number member, or `fallback`.
static double json_number(const nlohmann::json &o, const char *key, double fallback) {
    return o.contains(key) && o[key].is_number() ? o[key].get<double>() : fallback;
}

// A JSON tile layer's gids: an array, or base64 text as in TMX.
static bool json_layer_data(const nlohmann::json &layer, MapLayer &out, std::string &fault) {
    if (layer.contains("chunks")) {
        out.chunked = true;
        return true;
    }
    if (!layer.contains("data")) {
        fault = "has no data";
        return false;
    }
    const nlohmann::json &data = layer["data"];
    if (data.is_string())
        return decode_base64_layer(data.get<std::string>(), layer.value("compression", ""), out.gids, fault);
    if (!data.is_array()) {
        fault = "its data is neither a list nor base64";
        return false;
    }
    for (const nlohmann::json &g : data) {
        if (!g.is_number_unsigned() || g.get<uint64_t>() > 0xFFFFFFFFu) {
            fault = "its data holds " + g.dump() + ", not a tile id";
            return false;
        }
        out.gids.push_back((uint32_t)g.get<uint64_t>());
    }
    return true;
}

// A JSON map file read into `doc`.
static bool read_json(const std::string &text, MapDoc &doc, std::vector<std::string> &inputs,
                      std::string &fault) {
    nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    if (!j.is_object() || j.value("type", "") != "map") {
        fault = "is not a Tiled JSON map";
        return false;
    }
    doc.orientation = j.value("orientation", "");
    doc.width = (long)json_number(j, "width", 0);
    doc.height = (long)json_number(j, "height", 0);
    doc.tile_w = (long)json_number(j, "tilewidth", 0);
    doc.tile_h = (long)json_number(j, "tileheight", 0);
    doc.infinite = j.value("infinite", false);
    json_properties(j, doc.properties);
    if (j.contains("tilesets") && j["tilesets"].is_array())
        for (const nlohmann::json &t : j["tilesets"]) {
            TilesetUse ts;
            ts.firstgid = (uint32_t)json_number(t, "firstgid", 0);
            if (t.contains("source") && t["source"].is_string()) {
                std::string source = t["source"].get<std::string>();
                ts.name = file_name_of(source);
                ts.tilecount = tileset_count(folder_of(doc.path) + source, inputs);
            } else {
                ts.name = t.value("name", "");
                ts.tilecount = (long)json_number(t, "tilecount", -1);
            }
            doc.tilesets.push_back(ts);
        }
    if (j.contains("layers") && j["layers"].is_array())
        for (const nlohmann::json &l : j["layers"]) {
            MapLayer layer;
            std::string type = l.value("type", "");
            layer.name = l.value("name", "");
            layer.kind = type == "tilelayer"     ? LAYER_TILES
                         : type == "objectgroup" ? LAYER_OBJECTS
                         : type == "imagelayer"  ? LAYER_IMAGE
                                                 : LAYER_GROUP;
            layer.width = (long)json_number(l, "width", 0);
            layer.height = (long)json_number(l, "height", 0);
            if (layer.kind == LAYER_TILES && !json_layer_data(l, layer, fault)) {
                fault = "layer '" + layer.name + "': " + fault;
                return false;
            }
            if (l.contains("objects") && l["objects"].is_array())
                for (const nlohmann::json &o : l["objects"]) {
                    MapObject obj;
                    obj.id = (long)json_number(o, "id", 0);
                    obj.name = o.value("name", "");
                    obj.has_gid = o.contains("gid");
                    obj.gid = (uint32_t)json_number(o, "gid", 0);
                    obj.x = json_number(o, "x", 0);
                    obj.y = json_number(o, "y", 0);
                    obj.height = json_number(o, "height", -1);
                    obj.rotation = json_number(o, "rotation", 0);
                    json_properties(o, obj.properties);
                    layer.objects.push_back(obj);
                }
            doc.layers.push_back(layer);
        }
    return true;
}

// A map file of either format.
static bool read_map(const std::string &path, MapDoc &doc, std::vector<std::string> &inputs, std::string &err) {
    std::string text;
    if (!read_text(path, text)) {
        err = path + ": cannot read it";
        return false;
    }
    inputs.push_back(path);
    doc.path = path;
    size_t start = text.find_first_not_of(" \t\r\n");
    bool json = start != std::string::npos && text[start] == '{';
    std::string fault;
    if (!(json ? read_json(text, doc, inputs, fault) : read_tmx(text, doc, inputs, fault))) {
        err = path + ": " + fault;
        return false;
    }
    return true;
}

// ---------------------------------------------------------------------------
// Properties
// ---------------------------------------------------------------------------

// An int property's value in the range of its kind, as the stored byte.
static bool property_byte(const Properties &props, const TiledField &f, int &byte, std::string &fault) {
    auto p = props.find(f.property);
    if (p == props.end()) {
        fault = std::string("has no property ") + f.property;
        return false;
    }
    const std::string &v = p->second.value;
    char *end = nullptr;
    long value = std::strtol(v.c_str(), &end, 10);
    bool whole = !v.empty() && end && *end == '\0';
    if (!whole && (p->second.type == "float")) {
        double d = std::strtod(v.c_str(), &end);
        whole = end && *end == '\0' && d == std::floor(d) && std::fabs(d) < 1e6;
        value = (long)d;
    }
    if (!whole) {
        fault = std::string("property ") + f.property + " = '" + v + "' is not a whole number";
        return false;
    }
    if (!tiled_byte_of(f.kind, value, byte)) {
        fault = std::string("property ") + f.property + " = " + std::to_string(value) + " is out of range " +
                tiled_value_range(f.kind);
        return false;
    }
    return true;
}

// A base64 property of exactly `n` bytes; false with `fault` when it is
// there but wrong, `present` false when it is missing.
static bool property_bytes(const Properties &props, const std::string &name, unsigned char *out, size_t n,
                           bool &present, std::string &fault) {
    auto p = props.find(name);
    present = p != props.end();
    if (!present)
        return true;
    std::vector<unsigned char> bytes;
    if (!tiled_unbase64(p->second.value, bytes)) {
        fault = "property " + name + " is not base64";
        return false;
    }
    if (bytes.size() != n) {
        fault = "property " + name + " holds " + std::to_string(bytes.size()) + " bytes, not " + std::to_string(n);
        return false;
    }
    std::memcpy(out, bytes.data(), n);
    return true;
}

// ---------------------------------------------------------------------------
// A room from its map
// ---------------------------------------------------------------------------

namespace {
struct GidRanges {
    uint32_t tiles_first = 0, monsters_first = 0;
    long tiles_count = -1, monsters_count = -1;
};
} // namespace

// The two tilesets of a room map; anything else is refused.
static bool room_tilesets(const MapDoc &doc, GidRanges &g, std::string &fault) {
    for (const TilesetUse &ts : doc.tilesets) {
        std::string tiles = TILED_TILES_NAME, monsters = TILED_MONSTERS_NAME;
        if (ts.name == tiles + ".tsx" || ts.name == tiles) {
            g.tiles_first = ts.firstgid;
            g.tiles_count = ts.tilecount;
        } else if (ts.name == monsters + ".tsx" || ts.name == monsters) {
            g.monsters_first = ts.firstgid;
            g.monsters_count = ts.tilecount;
        } else {
            fault = "uses a second tileset '" + ts.name + "'; a room's cells come from " + tiles + ".tsx only";
            return false;
        }
    }
    if (g.tiles_count != TILED_TILE_COUNT && g.tiles_count != -1 && g.tiles_first != 0) {
        fault = "its tileset tiles.tsx holds " + std::to_string(g.tiles_count) + " tiles, not 255";
        return false;
    }
    return true;
}

// "cell (c,r)" of index i.
static std::string cell_name(int i) {
    return "cell (" + std::to_string(i % ROOM_COLS) + "," + std::to_string(i / ROOM_COLS) + ")";
}

// The tile layer into the room's 512 cells.
static bool room_cells(const MapDoc &doc, const GidRanges &g, unsigned char *block, std::string &fault) {
    const MapLayer *cells = nullptr;
    for (const MapLayer &l : doc.layers) {
        if (l.kind == LAYER_GROUP) {
            fault = "layer '" + l.name + "' is a group; keep the room's layers at the top";
            return false;
        }
        if (l.kind != LAYER_TILES)
            continue;
        if (cells) {
            fault = "has a second tile layer '" + l.name + "'; a room has one layer of cells";
            return false;
        }
        cells = &l;
    }
    if (!cells) {
        fault = "has no tile layer";
        return false;
    }
    if (cells->chunked || cells->width != ROOM_COLS || cells->height != ROOM_ROWS ||
        cells->gids.size() != (size_t)ROOM_CELLS) {
        fault = "layer '" + cells->name + "' is not 32 x 16 cells";
        return false;
    }
    for (int i = 0; i < ROOM_CELLS; i++) {
        uint32_t gid = cells->gids[i];
        if (gid & TILED_GID_FLAGS) {
            fault = cell_name(i) + ": the tile is flipped or rotated; the game draws tiles as they are";
            return false;
        }
        if (gid == 0) {
            block[i] = 0;
        } else if (g.tiles_first && gid >= g.tiles_first && gid < g.tiles_first + TILED_TILE_COUNT) {
            block[i] = (unsigned char)(gid - g.tiles_first + 1);
        } else if (g.monsters_first && gid >= g.monsters_first &&
                   (g.monsters_count < 0 || gid < g.monsters_first + (uint32_t)g.monsters_count)) {
            fault = cell_name(i) + ": holds monster frame " + std::to_string(gid - g.monsters_first) +
                    "; a cell holds a tile of tiles.tsx";
            return false;
        } else {
            fault = cell_name(i) + ": tile id " + std::to_string(gid) + " is no tile of tiles.tsx";
            return false;
        }
    }
    return true;
}

// "object 3 "monster 2"" for messages.
static std::string object_name(const MapObject &o) {
    return "object " + std::to_string(o.id) + (o.name.empty() ? "" : " \"" + o.name + "\"");
}

// One monster object into its record.
static bool room_monster(const MapObject &o, const GidRanges &g, unsigned char *record, std::string &fault) {
    int first_property = 0;
    if (o.has_gid) {
        if (o.gid & TILED_GID_FLAGS) {
            fault = object_name(o) + ": is flipped; the game draws frames as they are";
            return false;
        }
        if (!g.monsters_first || o.gid < g.monsters_first ||
            (g.monsters_count >= 0 && o.gid >= g.monsters_first + (uint32_t)g.monsters_count)) {
            fault = object_name(o) + ": tile id " + std::to_string(o.gid) + " is no frame of monsters.tsx";
            return false;
        }
        if (o.rotation != 0) {
            fault = object_name(o) + ": is rotated; the game draws frames upright";
            return false;
        }
        double height = o.height >= 0 ? o.height : (double)TILED_FRAME_SIZE;
        long col = std::lround(o.x / TILED_CELL_SIZE);
        long row = std::lround((o.y - height) / TILED_CELL_SIZE);
        if (col < 0 || col >= ROOM_COLS || row < 0 || row >= ROOM_ROWS) {
            fault = object_name(o) + ": lies outside the room (cell " + std::to_string(col) + "," +
                    std::to_string(row) + ")";
            return false;
        }
        int row_byte = 0, frame_byte = 0;
        long frame = (long)(o.gid - g.monsters_first);
        if (!tiled_byte_of(VALUE_FRAME, frame, frame_byte)) {
            fault = object_name(o) + ": frame " + std::to_string(frame) + " is past the last a record holds (254)";
            return false;
        }
        tiled_byte_of(VALUE_ROW, row, row_byte);
        record[FIELD_START_COL] = (unsigned char)col;
        record[FIELD_START_ROW] = (unsigned char)row_byte;
        record[FIELD_START_FRAME] = (unsigned char)frame_byte;
        first_property = TILED_MONSTER_SHOWN_FIELDS;
    }
    for (int i = first_property; i < TILED_MONSTER_FIELD_COUNT; i++) {
        int byte = 0;
        if (!property_byte(o.properties, TILED_MONSTER_FIELDS[i], byte, fault)) {
            fault = object_name(o) + ": " + fault;
            return false;
        }
        record[TILED_MONSTER_FIELDS[i].index] = (unsigned char)byte;
    }
    return true;
}

// The monsters layer, the count and the records past it.
static bool room_monsters(const MapDoc &doc, const GidRanges &g, unsigned char *bytes, int room,
                          std::string &fault) {
    std::vector<const MapObject *> monsters;
    for (const MapLayer &l : doc.layers) {
        if (l.kind != LAYER_OBJECTS || l.name == TILED_PATROL_LAYER)
            continue;
        if (l.name != TILED_MONSTER_LAYER) {
            fault = "object layer '" + l.name + "' is neither '" + TILED_MONSTER_LAYER + "' nor '" +
                    TILED_PATROL_LAYER + "'";
            return false;
        }
        for (const MapObject &o : l.objects)
            monsters.push_back(&o);
    }
    if (monsters.size() > (size_t)MAX_MONSTERS) {
        fault = "holds " + std::to_string(monsters.size()) + " monsters; a room has 8 slots";
        return false;
    }
    int count = (int)monsters.size();
    TiledField count_field{0, PROP_MONSTER_COUNT, VALUE_BYTE};
    if (doc.properties.count(PROP_MONSTER_COUNT)) {
        if (!property_byte(doc.properties, count_field, count, fault))
            return false;
        if (count <= MAX_MONSTERS || monsters.size() != (size_t)MAX_MONSTERS) {
            fault = "property monster_count = " + std::to_string(count) +
                    " is for a count above 8 with all eight slots as objects (remove it to count the objects)";
            return false;
        }
    }
    bytes[WORLD_COUNTS_OFFSET + room] = (unsigned char)count;
    unsigned char *records = bytes + WORLD_MONSTERS_OFFSET + room * MONSTER_ROOM_STRIDE;
    for (int k = 1; k <= MAX_MONSTERS; k++) {
        unsigned char *record = records + k * MONSTER_FIELDS;
        if (k <= (int)monsters.size()) {
            if (!room_monster(*monsters[k - 1], g, record, fault))
                return false;
            continue;
        }
        std::memset(record, TILED_EMPTY_BYTE, MONSTER_FIELDS);
        bool present;
        if (!property_bytes(doc.properties, tiled_slot_property(k), record, MONSTER_FIELDS, present, fault))
            return false;
    }
    return true;
}

// Name, named slots and the other slots' bytes.
static bool room_properties(const MapDoc &doc, unsigned char *bytes, int room, std::string &fault) {
    unsigned char *block = bytes + room * ROOM_BLOCK;
    auto name = doc.properties.find(PROP_NAME);
    if (name == doc.properties.end()) {
        fault = "has no property name";
        return false;
    }
    if (!tiled_name_bytes(name->second.value, bytes + WORLD_NAMES_OFFSET + room * NAME_LENGTH, fault)) {
        fault = "property name " + fault;
        return false;
    }
    for (int i = 0; i < TILED_ROOM_SLOT_COUNT; i++) {
        int byte = 0;
        if (!property_byte(doc.properties, TILED_ROOM_SLOTS[i], byte, fault))
            return false;
        block[TILED_ROOM_SLOTS[i].index] = (unsigned char)byte;
    }
    std::vector<unsigned char> other;
    for (int s = ROOM_CELLS; s < ROOM_BLOCK; s++)
        if (!tiled_slot_is_named(s))
            other.push_back(0);
    bool present;
    if (!property_bytes(doc.properties, PROP_OTHER_SLOTS, other.data(), other.size(), present, fault))
        return false;
    size_t at = 0;
    for (int s = ROOM_CELLS; s < ROOM_BLOCK; s++)
        if (!tiled_slot_is_named(s))
            block[s] = other[at++];
    return true;
}

// Every byte a room owns, from its map.
static bool build_room(const MapDoc &doc, unsigned char *bytes, int room, std::string &err) {
    std::string fault;
    GidRanges g;
    bool ok = true;
    if (doc.orientation != "orthogonal" || doc.infinite || doc.width != ROOM_COLS || doc.height != ROOM_ROWS ||
        doc.tile_w != TILED_CELL_SIZE || doc.tile_h != TILED_CELL_SIZE) {
        fault = "the map is " + std::string(doc.infinite ? "infinite, " : "") + doc.orientation + " " +
                std::to_string(doc.width) + " x " + std::to_string(doc.height) + " of " +
                std::to_string(doc.tile_w) + " x " + std::to_string(doc.tile_h) +
                "; a room is orthogonal 32 x 16 of 8 x 8";
        ok = false;
    }
    ok = ok && room_tilesets(doc, g, fault) && room_cells(doc, g, bytes + room * ROOM_BLOCK, fault) &&
         room_properties(doc, bytes, room, fault) && room_monsters(doc, g, bytes, room, fault);
    if (!ok)
        err = doc.path + ": " + fault;
    return ok;
}

// The bytes of no room, from unused's properties.
static bool build_unused(const MapDoc &doc, unsigned char *bytes, std::string &err) {
    struct Piece {
        const char *property;
        size_t offset, length;
    } pieces[] = {
        {PROP_UNUSED_NAMES, WORLD_NAMES_OFFSET + ROOM_COUNT * NAME_LENGTH, (ROOM_SLOTS - ROOM_COUNT) * NAME_LENGTH},
        {PROP_UNUSED_COUNTS, WORLD_COUNTS_OFFSET + ROOM_COUNT, ROOM_SLOTS - ROOM_COUNT},
        {PROP_UNUSED_HEAD, WORLD_MONSTERS_OFFSET, TILED_FIRST_ROOM_RECORD},
        {PROP_UNUSED_TAIL, WORLD_MONSTERS_OFFSET + TILED_END_ROOM_RECORDS,
         WORLD_MONSTERS_STORED - TILED_END_ROOM_RECORDS},
    };
    for (const Piece &p : pieces) {
        bool present;
        std::string fault;
        if (!property_bytes(doc.properties, p.property, bytes + p.offset, p.length, present, fault) || !present) {
            err = doc.path + ": " + (present ? fault : std::string("has no property ") + p.property);
            return false;
        }
    }
    return true;
}

// ---------------------------------------------------------------------------
// Finding the maps
// ---------------------------------------------------------------------------

// Whether a regular file is at `path`.
static bool is_file(const std::string &path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// The one map file of `stem` in `folder` (any of the map extensions).
static bool find_map(const std::string &folder, const std::string &stem, std::string &path, std::string &err) {
    path.clear();
    for (const char *ext : TILED_MAP_EXTENSIONS) {
        std::string candidate = folder + stem + ext;
        if (!is_file(candidate))
            continue;
        if (!path.empty()) {
            err = folder + stem + ": both " + file_name_of(path) + " and " + file_name_of(candidate) +
                  " are there; keep one";
            return false;
        }
        path = candidate;
    }
    if (path.empty()) {
        err = folder + stem + ".tmx: missing";
        return false;
    }
    return true;
}

// The room maps a .world file lists, by room number.
static bool world_maps(const std::string &world_path, std::string paths[ROOM_COUNT], std::string &err,
                       std::vector<std::string> &inputs) {
    std::string text;
    if (!read_text(world_path, text)) {
        err = world_path + ": cannot read it";
        return false;
    }
    inputs.push_back(world_path);
    nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    if (!j.is_object() || !j.contains("maps") || !j["maps"].is_array()) {
        err = world_path + ": is not a Tiled world file";
        return false;
    }
    for (const nlohmann::json &m : j["maps"]) {
        std::string name = m.is_object() ? m.value("fileName", "") : "";
        int room = tiled_room_of_file(name);
        if (room < 0) {
            err = world_path + ": map '" + name + "' is not named room-NN (00..59) .tmx, .tmj or .json";
            return false;
        }
        if (!paths[room].empty()) {
            err = world_path + ": room " + std::to_string(room) + " is listed twice";
            return false;
        }
        paths[room] = folder_of(world_path) + name;
    }
    for (int r = 0; r < ROOM_COUNT; r++)
        if (paths[r].empty()) {
            err = world_path + ": lists no map for room " + std::to_string(r);
            return false;
        }
    return true;
}

// ---------------------------------------------------------------------------
// The project
// ---------------------------------------------------------------------------

// The maps found, each read and built into its bytes, then unused.
bool import_tiled(const std::string &source, unsigned char bytes[WORLD_FILE_SIZE], std::string &err,
                  std::vector<std::string> &inputs) {
    std::memset(bytes, 0, WORLD_FILE_SIZE);
    struct stat st;
    if (stat(source.c_str(), &st) != 0) {
        err = source + ": no such folder or world file";
        return false;
    }
    std::string folder, paths[ROOM_COUNT];
    if (S_ISDIR(st.st_mode)) {
        folder = source.empty() || source.back() == '/' ? source : source + "/";
        for (int r = 0; r < ROOM_COUNT; r++)
            if (!find_map(folder, tiled_room_stem(r), paths[r], err))
                return false;
    } else {
        folder = folder_of(source);
        if (!world_maps(source, paths, err, inputs))
            return false;
    }
    for (int r = 0; r < ROOM_COUNT; r++) {
        MapDoc doc;
        if (!read_map(paths[r], doc, inputs, err) || !build_room(doc, bytes, r, err))
            return false;
    }
    std::string unused_path;
    MapDoc unused;
    return find_map(folder, TILED_UNUSED_MAP, unused_path, err) && read_map(unused_path, unused, inputs, err) &&
           build_unused(unused, bytes, err);
}
