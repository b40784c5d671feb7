/*
 * One Tiled map as read, whichever format it was saved in: its size, the
 * tilesets it uses, its layers with their cells and objects, and the
 * properties of each.  The TMX and the JSON reader each fill this one
 * model; the checks that make a room's bytes of it read nothing else.
 */
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

// ---------------------------------------------------------------------------
// The model
// ---------------------------------------------------------------------------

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

// ---------------------------------------------------------------------------
// Reading
// ---------------------------------------------------------------------------

// The most bytes a map, tileset or world file of a project may have: many
// times what a 32 x 16 room saved in Tiled's most verbose form takes.
enum { TILED_FILE_LIMIT = 16 << 20 };

// The whole regular file as text, or false.
bool read_tiled_text(const std::string &path, std::string &text);

// The tile count of an external tileset file (TSX or JSON), or -1; the file
// is added to `inputs`.
long tiled_tileset_count(const std::string &path, std::vector<std::string> &inputs);

// `source` as named by the map at `map_path`: beside it.
std::string tiled_beside(const std::string &map_path, const std::string &source);

// A map file of either format into `doc`; false with `err` naming the file
// and the fault.  Every file read is added to `inputs`.
bool read_tiled_map(const std::string &path, MapDoc &doc, std::vector<std::string> &inputs, std::string &err);

// The text of a TMX map, or of a JSON one, into `doc`; false with `fault`.
bool read_tmx_map(const std::string &text, MapDoc &doc, std::vector<std::string> &inputs, std::string &fault);
bool read_json_map(const std::string &text, MapDoc &doc, std::vector<std::string> &inputs, std::string &fault);
