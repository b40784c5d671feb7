/*
 * Reading a JSON map (Tiled's .tmj, through nlohmann-json) into the map
 * model.  Every member's type is checked before it is used and every number
 * is range-checked before it is converted: a member of the wrong type, or a
 * number no int can hold, refuses the map with the member named.  A member
 * that is missing reads as its fallback, so that the checks on the model
 * name what is wrong in the room's own terms.
 */
#include "tiled_layer_data.h"
#include "tiled_map.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdio>
#include <filesystem>

using Json = nlohmann::json;

// ---------------------------------------------------------------------------
// Members, checked
// ---------------------------------------------------------------------------

// What a JSON value is, for messages.
static const char *json_kind(const Json &v) {
    if (v.is_null())
        return "null";
    if (v.is_object())
        return "an object";
    if (v.is_array())
        return "a list";
    if (v.is_string())
        return "text";
    if (v.is_boolean())
        return "true or false";
    if (v.is_number())
        return "a number";
    return "not a value";
}

// A number as a message shows it (never a dump of anything larger).
static std::string json_number_text(const Json &v) {
    if (v.is_number_unsigned())
        return std::to_string(v.get<unsigned long long>());
    if (v.is_number_integer())
        return std::to_string(v.get<long long>());
    char text[32];
    std::snprintf(text, sizeof text, "%g", v.get<double>());
    return text;
}

// The member `key` of the object `o`, or null when it has none.
static const Json *json_member(const Json &o, const char *key) {
    auto m = o.find(key);
    return m == o.end() ? nullptr : &*m;
}

// "member "key" is a number, not text".
static void wrong_type(MapReading &r, const std::string &where, const char *key, const Json &v,
                       const char *want) {
    r.note(where, std::string("member \"") + key + "\" is " + json_kind(v) + ", not " + want);
}

// A text member, or `fallback`.
static std::string json_text(MapReading &r, const Json &o, const char *key, const std::string &fallback,
                             const std::string &where) {
    const Json *m = json_member(o, key);
    if (!m)
        return fallback;
    if (!m->is_string()) {
        wrong_type(r, where, key, *m, "text");
        return fallback;
    }
    return m->get<std::string>();
}

// A whole-number member in lo..hi, or `fallback`.
static long long json_whole(MapReading &r, const Json &o, const char *key, long long fallback, long long lo,
                            long long hi, const std::string &where) {
    const Json *m = json_member(o, key);
    if (!m)
        return fallback;
    if (!m->is_number()) {
        wrong_type(r, where, key, *m, "a number");
        return fallback;
    }
    long long value = 0;
    bool whole;
    if (m->is_number_unsigned()) {
        unsigned long long u = m->get<unsigned long long>();
        whole = u <= (unsigned long long)hi;
        value = whole ? (long long)u : 0;
    } else if (m->is_number_integer()) {
        value = m->get<long long>();
        whole = true;
    } else {
        double d = m->get<double>();
        whole = d == std::floor(d) && d >= (double)lo && d <= (double)hi;
        value = whole ? (long long)d : 0;
    }
    if (!whole || value < lo || value > hi) {
        r.note(where, std::string("member \"") + key + "\" = " + json_number_text(*m) + " is not a whole number in " +
                          std::to_string(lo) + ".." + std::to_string(hi));
        return fallback;
    }
    return value;
}

// A number member (JSON holds only finite ones), or `fallback`.
static double json_real(MapReading &r, const Json &o, const char *key, double fallback, const std::string &where) {
    const Json *m = json_member(o, key);
    if (!m)
        return fallback;
    if (!m->is_number()) {
        wrong_type(r, where, key, *m, "a number");
        return fallback;
    }
    return m->get<double>();
}

// A true-or-false member, or `fallback`.
static bool json_bool(MapReading &r, const Json &o, const char *key, bool fallback, const std::string &where) {
    const Json *m = json_member(o, key);
    if (!m)
        return fallback;
    if (!m->is_boolean()) {
        wrong_type(r, where, key, *m, "true or false");
        return fallback;
    }
    return m->get<bool>();
}

// A list member of at most `most` entries, or null when it is missing or
// wrong (the fault noted); `what` names an entry for the count's message.
static const Json *json_list(MapReading &r, const Json &o, const char *key, size_t most, const char *what,
                             const std::string &where) {
    const Json *m = json_member(o, key);
    if (!m)
        return nullptr;
    if (!m->is_array()) {
        wrong_type(r, where, key, *m, "a list");
        return nullptr;
    }
    if (m->size() > most) {
        r.note(where, "holds more than " + std::to_string(most) + " " + what);
        return nullptr;
    }
    return m;
}

// Whether entry `v` of a list is an object, the fault noted if not.
static bool json_entry(MapReading &r, const Json &v, const std::string &entry) {
    if (v.is_object())
        return true;
    r.note("", entry + " is " + json_kind(v) + ", not an object");
    return false;
}

// ---------------------------------------------------------------------------
// Pieces
// ---------------------------------------------------------------------------

// A JSON property's value as text (ints stay ints); a class property's
// object value is none of ours and reads as empty.
static std::string json_value_text(const Json &v) {
    if (v.is_string())
        return v.get<std::string>();
    if (v.is_number_float())
        return v.dump(); // a number: nothing below it to walk
    if (v.is_number())
        return json_number_text(v);
    if (v.is_boolean())
        return v.get<bool>() ? "true" : "false";
    return "";
}

// Properties of a JSON map, layer or object.
static void json_properties(MapReading &r, const Json &owner, Properties &props, const std::string &where) {
    const Json *list = json_list(r, owner, "properties", TILED_PROPERTIES_MAX, "properties", where);
    if (!list)
        return;
    size_t n = 0;
    for (const Json &p : *list) {
        std::string entry = (where.empty() ? "" : where + ": ") + "property " + std::to_string(++n);
        if (!json_entry(r, p, entry))
            continue;
        const Json *name = json_member(p, "name");
        if (!name)
            continue;
        if (!name->is_string()) {
            wrong_type(r, entry, "name", *name, "text");
            continue;
        }
        entry = (where.empty() ? "" : where + ": ") + "property '" + tiled_quoted(name->get<std::string>()) + "'";
        Property prop;
        prop.type = json_text(r, p, "type", "string", entry);
        const Json *value = json_member(p, "value");
        prop.value = value ? json_value_text(*value) : "";
        props[name->get<std::string>()] = prop;
    }
}

// A JSON tile layer's gids: an array, or base64 text as in TMX; false with
// `fault`, or with the fault noted in `r`.
static bool json_layer_data(MapReading &r, const Json &layer, MapLayer &out, const std::string &where,
                            std::string &fault) {
    if (json_member(layer, "chunks")) {
        out.chunked = true;
        return true;
    }
    const Json *data = json_member(layer, "data");
    if (!data) {
        fault = "has no data";
        return false;
    }
    if (data->is_string()) {
        std::string compression = json_text(r, layer, "compression", "", where);
        // A compression of the wrong type is the fault, not what decoding
        // without it would make of the data.
        return r.fault.empty() && tiled_base64_layer(data->get<std::string>(), compression, out.gids, fault);
    }
    if (!data->is_array()) {
        fault = "its data is neither a list nor base64";
        return false;
    }
    for (const Json &g : *data) {
        if (!g.is_number_unsigned() || g.get<unsigned long long>() > (unsigned long long)TILED_GID_MAX) {
            fault = "its data holds " + (g.is_number() ? json_number_text(g) : std::string(json_kind(g))) +
                    ", not a tile id";
            return false;
        }
        out.gids.push_back((uint32_t)g.get<unsigned long long>());
    }
    return true;
}

// One tileset entry of the map; false with `fault` when its file cannot
// be read.
static bool json_tileset(MapReading &r, const Json &t, MapDoc &doc, std::vector<std::string> &inputs,
                         const std::string &where, std::string &fault) {
    TilesetUse ts;
    ts.firstgid = (uint32_t)json_whole(r, t, "firstgid", 0, 0, TILED_GID_MAX, where);
    std::string source = json_text(r, t, "source", "", where);
    if (!source.empty()) {
        ts.name = std::filesystem::path(source).filename().string();
        std::string file_fault;
        if (!tiled_tileset_count(tiled_beside(doc.path, source), inputs, ts.tilecount, file_fault)) {
            fault = "its tileset " + tiled_quoted(source) + " " + file_fault;
            return false;
        }
    } else {
        ts.name = json_text(r, t, "name", "", where);
        ts.tilecount = (long)json_whole(r, t, "tilecount", -1, -1, TILED_INT_MAX, where);
    }
    doc.tilesets.push_back(ts);
    return true;
}

// One object of an object layer.
static MapObject json_object(MapReading &r, const Json &o, const std::string &where) {
    MapObject obj;
    obj.id = (long)json_whole(r, o, "id", 0, TILED_INT_MIN, TILED_INT_MAX, where);
    obj.name = json_text(r, o, "name", "", where);
    obj.has_gid = json_member(o, "gid") != nullptr;
    obj.gid = (uint32_t)json_whole(r, o, "gid", 0, 0, TILED_GID_MAX, where);
    obj.x = json_real(r, o, "x", 0, where);
    obj.y = json_real(r, o, "y", 0, where);
    obj.height = json_real(r, o, "height", -1, where);
    obj.rotation = json_real(r, o, "rotation", 0, where);
    json_properties(r, o, obj.properties, where);
    return obj;
}

// One layer of the map; false with `fault` when its cells cannot be read.
static bool json_layer(MapReading &r, const Json &l, size_t number, MapDoc &doc, std::string &fault) {
    MapLayer layer;
    std::string where = "layer " + std::to_string(number);
    std::string type = json_text(r, l, "type", "", where);
    layer.name = json_text(r, l, "name", "", where);
    if (!layer.name.empty())
        where = "layer '" + tiled_quoted(layer.name) + "'";
    layer.kind = type == "tilelayer"     ? LAYER_TILES
                 : type == "objectgroup" ? LAYER_OBJECTS
                 : type == "imagelayer"  ? LAYER_IMAGE
                                         : LAYER_GROUP;
    layer.width = (long)json_whole(r, l, "width", 0, TILED_INT_MIN, TILED_INT_MAX, where);
    layer.height = (long)json_whole(r, l, "height", 0, TILED_INT_MIN, TILED_INT_MAX, where);
    if (layer.kind == LAYER_TILES && !json_layer_data(r, l, layer, where, fault)) {
        fault = r.fault.empty() ? "layer '" + tiled_quoted(layer.name) + "': " + fault : r.fault;
        return false;
    }
    if (const Json *objects = json_list(r, l, "objects", TILED_LAYER_OBJECTS_MAX, "objects", where)) {
        size_t n = 0;
        for (const Json &o : *objects) {
            std::string entry = where + ": object " + std::to_string(++n);
            if (json_entry(r, o, entry))
                layer.objects.push_back(json_object(r, o, entry));
        }
    }
    doc.layers.push_back(std::move(layer));
    return true;
}

// ---------------------------------------------------------------------------
// The map
// ---------------------------------------------------------------------------

// A JSON map file read into `doc`.
bool read_json_map(const std::string &text, MapDoc &doc, std::vector<std::string> &inputs, std::string &fault) {
    Json j;
    if (!tiled_parse_json(text, j, fault))
        return false;
    MapReading r;
    if (!j.is_object() || json_text(r, j, "type", "", "") != "map") {
        fault = r.fault.empty() ? "is not a Tiled JSON map" : r.fault;
        return false;
    }
    doc.orientation = json_text(r, j, "orientation", "", "");
    doc.width = (long)json_whole(r, j, "width", 0, TILED_INT_MIN, TILED_INT_MAX, "");
    doc.height = (long)json_whole(r, j, "height", 0, TILED_INT_MIN, TILED_INT_MAX, "");
    doc.tile_w = (long)json_whole(r, j, "tilewidth", 0, TILED_INT_MIN, TILED_INT_MAX, "");
    doc.tile_h = (long)json_whole(r, j, "tileheight", 0, TILED_INT_MIN, TILED_INT_MAX, "");
    doc.infinite = json_bool(r, j, "infinite", false, "");
    json_properties(r, j, doc.properties, "");
    if (const Json *tilesets = json_list(r, j, "tilesets", TILED_MAP_TILESETS_MAX, "tilesets", "")) {
        size_t n = 0;
        for (const Json &t : *tilesets) {
            std::string entry = "tileset " + std::to_string(++n);
            if (json_entry(r, t, entry) && !json_tileset(r, t, doc, inputs, entry, fault))
                return false;
        }
    }
    if (const Json *layers = json_list(r, j, "layers", TILED_MAP_LAYERS_MAX, "layers", "")) {
        size_t n = 0;
        for (const Json &l : *layers)
            if (json_entry(r, l, "layer " + std::to_string(++n)) && !json_layer(r, l, n, doc, fault))
                return false;
    }
    if (!r.fault.empty()) {
        fault = r.fault;
        return false;
    }
    return true;
}
