/*
 * The Tiled project a world becomes: its file names, its layers, the names
 * of its properties, and where in the 68810 bytes each of them comes from.
 * Export and import both read these tables, so the two directions cannot
 * drift apart.
 *
 * Project folder:
 *   world.world      Tiled's world: the 60 maps on the 9-wide game map
 *   room-NN.tmx      one map per room (32 x 16 cells of 8 x 8)
 *   unused.tmx       the bytes no room shows, as properties of an empty map
 *   tiles.tsx/.png   qordata.dat tiles 1..255 (tile id t-1 is tile t)
 *   monsters.tsx/.png monsters.dat frames, 16 x 16 (tile id f is frame f)
 *
 * Raw bytes without a Tiled meaning travel as base64 text properties; a
 * per-room one is left out when it holds its fresh value, and a missing one
 * reads back as that value.
 */
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// ---------------------------------------------------------------------------
// Files and layers
// ---------------------------------------------------------------------------

extern const char *const TILED_WORLD_FILE;   // "world.world"
extern const char *const TILED_UNUSED_MAP;   // "unused" (+ map extension)
extern const char *const TILED_TILES_NAME;   // "tiles" (.tsx, .png)
extern const char *const TILED_MONSTERS_NAME; // "monsters" (.tsx, .png)
extern const char *const TILED_CELL_LAYER;   // the tile layer's name
extern const char *const TILED_MONSTER_LAYER; // the monsters' object layer
extern const char *const TILED_PATROL_LAYER; // the patrol lines (a picture only)
extern const char *const TILED_MONSTER_TYPE; // object type of a monster
extern const char *const TILED_PATROL_TYPE;  // object type of a patrol line

// Map file extensions import looks for, in order: Tiled's XML and JSON.
extern const char *const TILED_MAP_EXTENSIONS[3];

enum {
    TILED_CELL_SIZE = 8,
    TILED_FRAME_SIZE = 16,
    // Tiled counts a sheet's tiles from its picture, so the 255 tiles fill
    // 15 x 17 exactly and the monster set's first gid stays 256.
    TILED_TILE_COLUMNS = 15,
    TILED_FRAME_COLUMNS = 16,
    TILED_TILE_COUNT = 255,        // tiles 1..255
    TILED_TILES_FIRSTGID = 1,      // so a cell's value is its gid
    TILED_MONSTERS_FIRSTGID = 256, // right after the tiles
    TILED_ROOM_W = 32 * TILED_CELL_SIZE,
    TILED_ROOM_H = 16 * TILED_CELL_SIZE,
};

// Tiled keeps flips and rotations in the top four bits of a gid.
enum : uint32_t { TILED_GID_FLAGS = 0xF0000000u };

// "room-07" for room 7.
std::string tiled_room_stem(int room);

// The room number of a map file name "room-NN.<ext>", or -1.
int tiled_room_of_file(const std::string &file_name);

// ---------------------------------------------------------------------------
// Room slots and monster fields
// ---------------------------------------------------------------------------

// How a stored byte is shown as an int property, so designers see cells and
// frames rather than the editor's offsets; every kind is one-to-one on 0..255.
enum TiledValueKind {
    VALUE_BYTE,       // the byte itself, 0..255
    VALUE_NEIGHBOUR,  // a room number, -128..127 (247..255 are -9..-1)
    VALUE_COLUMN,     // a boundary column, stored one higher: -1..254
    VALUE_ROW,        // a row, stored one lower (255 for row 0): 0..255
    VALUE_FRAME,      // a monsters.dat entry, stored one higher: -1..254
};

struct TiledField {
    int index;       // slot of the room block, or field of the record
    const char *property;
    TiledValueKind kind;
};

// The named slots of a room block, as map properties.
extern const TiledField TILED_ROOM_SLOTS[];
extern const int TILED_ROOM_SLOT_COUNT;

// Whether slot 512..999 has a property of its own (else it is in the
// "other_slots" bytes).
bool tiled_slot_is_named(int slot);

// A monster record's fields as object properties.  A tile object shows the
// start cell by its place and the start frame by its tile, so it carries
// the other nine; a monster the room cannot show is a point object with
// all twelve.
extern const TiledField TILED_MONSTER_FIELDS[];
extern const int TILED_MONSTER_FIELD_COUNT;
extern const int TILED_MONSTER_SHOWN_FIELDS; // the first three: start col, row, frame

// A byte as its property value, and back (false when out of range).
int tiled_value_of(TiledValueKind kind, int byte);
bool tiled_byte_of(TiledValueKind kind, long value, int &byte);
// The range of a kind's values, for messages.
std::string tiled_value_range(TiledValueKind kind);

// Property names of raw bytes.
extern const char *const PROP_NAME;          // the room name, escaped text
extern const char *const PROP_OTHER_SLOTS;   // the unnamed slots, base64
extern const char *const PROP_MONSTER_COUNT; // only for a count above 8
extern const char *const PROP_UNUSED_NAMES;  // names 60..69
extern const char *const PROP_UNUSED_COUNTS; // counts 60..69
extern const char *const PROP_UNUSED_HEAD;   // monster entries 0..11
extern const char *const PROP_UNUSED_TAIL;   // monster entries 5772..6499

// "slot_K": a record past the count, base64 of its twelve bytes.
std::string tiled_slot_property(int slot);

enum {
    TILED_FIRST_ROOM_RECORD = 12,    // slot 1 of room 0
    TILED_END_ROOM_RECORDS = 5772,   // past slot 8 of room 59
    TILED_EMPTY_BYTE = 251,          // the empty-slot value in a file
};

// ---------------------------------------------------------------------------
// Text encodings
// ---------------------------------------------------------------------------

// Base64 of bytes, one line.
std::string tiled_base64(const unsigned char *bytes, size_t n);

// Bytes of base64 text (white space allowed between groups); false when it
// holds anything else or is cut short.
bool tiled_unbase64(const std::string &text, std::vector<unsigned char> &bytes);

// A room name as property text: printable ASCII as it is, a backslash
// doubled, every other byte as \xNN.
std::string tiled_name_text(const unsigned char *name);

// The 32 bytes of property text; a shorter name is filled with spaces as
// the editor's names are.  False, with `fault`, when it cannot be.
bool tiled_name_bytes(const std::string &text, unsigned char *name, std::string &fault);

// ---------------------------------------------------------------------------
// Files
// ---------------------------------------------------------------------------

// Why a safe write failed (an errno value or a FileFault), as words for
// "cannot write it: ...".
std::string tiled_write_fault(int fault);

