/*
 * Reading a TMX map (Tiled's XML, through pugixml) into the map model:
 * attributes as Tiled writes them, a property's value from its attribute or
 * its text (Tiled's form for long strings), tile data in any encoding.
 */
#include "tiled_layer_data.h"
#include "tiled_map.h"

#include <pugixml.hpp>

#include <filesystem>

// ---------------------------------------------------------------------------
// Pieces
// ---------------------------------------------------------------------------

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
        return tiled_csv_layer(data.text().as_string(), out.gids, fault);
    if (encoding == "base64")
        return tiled_base64_layer(data.text().as_string(), data.attribute("compression").as_string(), out.gids,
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
                ts.name = std::filesystem::path(source).filename().string();
                ts.tilecount = tiled_tileset_count(tiled_beside(doc.path, source), inputs);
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
