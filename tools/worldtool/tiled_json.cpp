/*
 * Reading a JSON map (Tiled's .tmj, through nlohmann-json) into the map
 * model.  Members of the wrong type read as missing, so that the checks on
 * the model name what is wrong in the room's own terms.
 */
#include "tiled_layer_data.h"
#include "tiled_map.h"

#include <nlohmann/json.hpp>

#include <filesystem>

// ---------------------------------------------------------------------------
// Pieces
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
        return tiled_base64_layer(data.get<std::string>(), layer.value("compression", ""), out.gids, fault);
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

// ---------------------------------------------------------------------------
// The map
// ---------------------------------------------------------------------------

// A JSON map file read into `doc`.
bool read_json_map(const std::string &text, MapDoc &doc, std::vector<std::string> &inputs,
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
                ts.name = std::filesystem::path(source).filename().string();
                ts.tilecount = tiled_tileset_count(tiled_beside(doc.path, source), inputs);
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
