/*
 * Reading a TMX map (Tiled's XML, through pugixml) into the map model:
 * attributes as Tiled writes them, a property's value from its attribute or
 * its text (Tiled's form for long strings), tile data in any encoding.
 * Every number is checked for its range as text before it is converted: an
 * attribute that is no number, or one no int can hold, refuses the map with
 * the attribute named.
 */
#include "tiled_layer_data.h"
#include "tiled_map.h"

#include <pugixml.hpp>

#include <filesystem>

// ---------------------------------------------------------------------------
// Attributes, checked
// ---------------------------------------------------------------------------

// A whole-number attribute in lo..hi, or `fallback`.
static long long tmx_whole(MapReading &r, pugi::xml_node n, const char *name, long long fallback, long long lo,
                           long long hi, const std::string &where) {
    pugi::xml_attribute a = n.attribute(name);
    if (!a)
        return fallback;
    long long value = 0;
    if (!tiled_whole_text(a.as_string(), lo, hi, value)) {
        r.note(where, std::string("attribute ") + name + " = '" + tiled_quoted(a.as_string()) +
                          "' is not a whole number in " + std::to_string(lo) + ".." + std::to_string(hi));
        return fallback;
    }
    return value;
}

// A finite number attribute, or `fallback`.
static double tmx_real(MapReading &r, pugi::xml_node n, const char *name, double fallback, const std::string &where) {
    pugi::xml_attribute a = n.attribute(name);
    if (!a)
        return fallback;
    double value = 0;
    if (!tiled_real_text(a.as_string(), value)) {
        r.note(where, std::string("attribute ") + name + " = '" + tiled_quoted(a.as_string()) + "' is not a number");
        return fallback;
    }
    return value;
}

// Whether `owner` has at most `most` children named `tag`, the fault noted
// if not; `what` names them for the message.
static bool tmx_at_most(MapReading &r, pugi::xml_node owner, const char *tag, size_t most, const char *what,
                        const std::string &where) {
    size_t n = 0;
    for (pugi::xml_node c = owner.child(tag); c; c = c.next_sibling(tag))
        if (++n > most) {
            r.note(where, "holds more than " + std::to_string(most) + " " + what);
            return false;
        }
    return true;
}

// ---------------------------------------------------------------------------
// Pieces
// ---------------------------------------------------------------------------

// Properties of a TMX element (a value attribute, or text for long strings).
static void tmx_properties(MapReading &r, pugi::xml_node owner, Properties &props, const std::string &where) {
    pugi::xml_node list = owner.child("properties");
    if (!tmx_at_most(r, list, "property", TILED_PROPERTIES_MAX, "properties", where))
        return;
    for (pugi::xml_node p : list.children("property")) {
        Property prop;
        prop.type = p.attribute("type").as_string("string");
        prop.value = p.attribute("value") ? p.attribute("value").as_string() : p.text().as_string();
        props[p.attribute("name").as_string()] = prop;
    }
}

// A TMX tile layer's gids in whichever encoding Tiled chose.
static bool tmx_layer_data(MapReading &r, pugi::xml_node layer, MapLayer &out, const std::string &where,
                           std::string &fault) {
    pugi::xml_node data = layer.child("data");
    if (data.child("chunk")) {
        out.chunked = true;
        return true;
    }
    std::string encoding = data.attribute("encoding").as_string();
    if (encoding == "csv")
        return tiled_csv_layer(data.text().as_string(), out.gids, fault);
    if (encoding == "base64")
        return tiled_base64_layer(data.text().as_string(), data.attribute("compression").as_string(), out.gids,
                                  fault);
    if (!encoding.empty()) {
        fault = "its layer data has the unknown encoding " + tiled_quoted(encoding);
        return false;
    }
    size_t n = 0;
    for (pugi::xml_node t : data.children("tile"))
        out.gids.push_back(
            (uint32_t)tmx_whole(r, t, "gid", 0, 0, TILED_GID_MAX, where + ": tile " + std::to_string(++n)));
    return true;
}

// An object of a TMX object layer.
static MapObject tmx_object(MapReading &r, pugi::xml_node o, const std::string &where) {
    MapObject obj;
    obj.id = (long)tmx_whole(r, o, "id", 0, TILED_INT_MIN, TILED_INT_MAX, where);
    obj.name = o.attribute("name").as_string();
    obj.has_gid = (bool)o.attribute("gid");
    obj.gid = (uint32_t)tmx_whole(r, o, "gid", 0, 0, TILED_GID_MAX, where);
    obj.x = tmx_real(r, o, "x", 0, where);
    obj.y = tmx_real(r, o, "y", 0, where);
    obj.height = tmx_real(r, o, "height", -1, where);
    obj.rotation = tmx_real(r, o, "rotation", 0, where);
    tmx_properties(r, o, obj.properties, where);
    return obj;
}

// A tileset element of the map; false with `fault` when its file cannot be
// read.
static bool tmx_tileset(MapReading &r, pugi::xml_node node, MapDoc &doc, std::vector<std::string> &inputs,
                        const std::string &where, std::string &fault) {
    TilesetUse ts;
    ts.firstgid = (uint32_t)tmx_whole(r, node, "firstgid", 0, 0, TILED_GID_MAX, where);
    if (node.attribute("source")) {
        std::string source = node.attribute("source").as_string();
        ts.name = std::filesystem::path(source).filename().string();
        std::string file_fault;
        if (!tiled_tileset_count(tiled_beside(doc.path, source), inputs, ts.tilecount, file_fault)) {
            fault = "its tileset " + tiled_quoted(source) + " " + file_fault;
            return false;
        }
    } else {
        ts.name = node.attribute("name").as_string();
        ts.tilecount = (long)tmx_whole(r, node, "tilecount", -1, -1, TILED_INT_MAX, where);
    }
    doc.tilesets.push_back(ts);
    return true;
}

// A layer element of the map; false with `fault` when its cells cannot be
// read.
static bool tmx_layer(MapReading &r, pugi::xml_node node, const std::string &tag, size_t number, MapDoc &doc,
                      std::string &fault) {
    MapLayer layer;
    layer.name = node.attribute("name").as_string();
    std::string where =
        layer.name.empty() ? "layer " + std::to_string(number) : "layer '" + tiled_quoted(layer.name) + "'";
    layer.kind = tag == "layer"         ? LAYER_TILES
                 : tag == "objectgroup" ? LAYER_OBJECTS
                 : tag == "imagelayer"  ? LAYER_IMAGE
                                        : LAYER_GROUP;
    layer.width = (long)tmx_whole(r, node, "width", 0, TILED_INT_MIN, TILED_INT_MAX, where);
    layer.height = (long)tmx_whole(r, node, "height", 0, TILED_INT_MIN, TILED_INT_MAX, where);
    if (layer.kind == LAYER_TILES && !tmx_layer_data(r, node, layer, where, fault)) {
        fault = "layer '" + tiled_quoted(layer.name) + "': " + fault;
        return false;
    }
    if (tmx_at_most(r, node, "object", TILED_LAYER_OBJECTS_MAX, "objects", where)) {
        size_t n = 0;
        for (pugi::xml_node o : node.children("object"))
            layer.objects.push_back(tmx_object(r, o, where + ": object " + std::to_string(++n)));
    }
    doc.layers.push_back(std::move(layer));
    return true;
}

// ---------------------------------------------------------------------------
// The map
// ---------------------------------------------------------------------------

// A TMX map file read into `doc`.
bool read_tmx_map(const std::string &text, MapDoc &doc, std::vector<std::string> &inputs, std::string &fault) {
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
    MapReading r;
    doc.orientation = map.attribute("orientation").as_string();
    doc.width = (long)tmx_whole(r, map, "width", 0, TILED_INT_MIN, TILED_INT_MAX, "");
    doc.height = (long)tmx_whole(r, map, "height", 0, TILED_INT_MIN, TILED_INT_MAX, "");
    doc.tile_w = (long)tmx_whole(r, map, "tilewidth", 0, TILED_INT_MIN, TILED_INT_MAX, "");
    doc.tile_h = (long)tmx_whole(r, map, "tileheight", 0, TILED_INT_MIN, TILED_INT_MAX, "");
    doc.infinite = tmx_whole(r, map, "infinite", 0, 0, 1, "") != 0;
    tmx_properties(r, map, doc.properties, "");
    size_t tilesets = 0, layers = 0;
    for (pugi::xml_node node : map.children()) {
        std::string tag = node.name();
        if (tag == "tileset") {
            if (++tilesets > TILED_MAP_TILESETS_MAX) {
                r.note("", "holds more than " + std::to_string(TILED_MAP_TILESETS_MAX) + " tilesets");
                break;
            }
            if (!tmx_tileset(r, node, doc, inputs, "tileset " + std::to_string(tilesets), fault))
                return false;
        } else if (tag == "layer" || tag == "objectgroup" || tag == "imagelayer" || tag == "group") {
            if (++layers > TILED_MAP_LAYERS_MAX) {
                r.note("", "holds more than " + std::to_string(TILED_MAP_LAYERS_MAX) + " layers");
                break;
            }
            if (!tmx_layer(r, node, tag, layers, doc, fault))
                return false;
        }
    }
    if (!r.fault.empty()) {
        fault = r.fault;
        return false;
    }
    return true;
}
