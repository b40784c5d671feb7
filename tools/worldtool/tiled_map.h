/*
 * One Tiled map as read, whichever format it was saved in: its size, the
 * tilesets it uses, its layers with their cells and objects, and the
 * properties of each.  The TMX and the JSON reader each fill this one
 * model; the checks that make a room's bytes of it read nothing else.
 */
#pragma once

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

// ---------------------------------------------------------------------------
// The model
// ---------------------------------------------------------------------------

// The first fault met while reading a map.  Both readers go on past it
// with each member's or attribute's fallback, and refuse the map once read.
struct MapReading {
    std::string fault;

    // Notes `what` of the thing at `where` unless a fault came first.
    void note(const std::string &where, const std::string &what) {
        if (fault.empty())
            fault = where.empty() ? what : where + ": " + what;
    }
};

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
// Limits
// ---------------------------------------------------------------------------

enum {
    // The most bytes a map, tileset or world file of a project may have:
    // about ten times what a 32 x 16 room saved in Tiled's most verbose form
    // takes (a few tens of KB), so that a refused project costs a few MB.
    TILED_FILE_LIMIT = 256 << 10,
    // A room uses two tilesets, three layers and eight monsters; these leave
    // room for a designer's own additions and bound what a map can make
    // the import hold or read.
    TILED_MAP_TILESETS_MAX = 8,
    TILED_MAP_LAYERS_MAX = 32,
    TILED_LAYER_OBJECTS_MAX = 256,
    TILED_PROPERTIES_MAX = 256,
    // JSON nests a property's class value a few levels below the map; no
    // project of Tiled's nests anywhere near this deep.
    TILED_JSON_DEPTH_MAX = 32,
    // Characters of a name from the project kept in a message.
    TILED_QUOTED_MAX = 48,
};

// The range of a Tiled int (sizes, ids, counts) and of a gid with its flags.
extern const long long TILED_INT_MIN, TILED_INT_MAX, TILED_GID_MAX;

// ---------------------------------------------------------------------------
// Reading
// ---------------------------------------------------------------------------

// The whole regular file as text, or false with `fault` saying why in the
// words of a message after the file's name ("is not a regular file ...").
bool read_tiled_text(const std::string &path, std::string &text, std::string &fault);

// JSON text parsed, or false with `fault`: not JSON, or nested deeper than
// TILED_JSON_DEPTH_MAX.
bool tiled_parse_json(const std::string &text, nlohmann::json &j, std::string &fault);

// The tile count of an external tileset file (TSX or JSON) into `count`
// (-1 when the file does not say or is not there); false with `fault` when
// what is there cannot be read or holds a count that is no whole number.  The file is added to
// `inputs`.
bool tiled_tileset_count(const std::string &path, std::vector<std::string> &inputs, long &count,
                         std::string &fault);

// `source` as named by the map at `map_path`: beside it.
std::string tiled_beside(const std::string &map_path, const std::string &source);

// Whether `text` is a whole number in lo..hi (a decimal, or a float such as
// "32.0" or "3e1" that is whole), into `value`.
bool tiled_whole_text(const std::string &text, long long lo, long long hi, long long &value);

// Whether `text` is a finite number, into `value`.
bool tiled_real_text(const std::string &text, double &value);

// A name or value from the project as a message shows it: printable ASCII
// as it is, other bytes as \xNN, cut to TILED_QUOTED_MAX characters.
std::string tiled_quoted(const std::string &text);

// The text of a TMX map, or of a JSON one, into `doc`; false with `fault`.
bool read_tmx_map(const std::string &text, MapDoc &doc, std::vector<std::string> &inputs, std::string &fault);
bool read_json_map(const std::string &text, MapDoc &doc, std::vector<std::string> &inputs, std::string &fault);
