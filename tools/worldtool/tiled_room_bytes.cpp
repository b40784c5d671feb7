/*
 * A room's bytes from its map model: the map's shape, the two tilesets and
 * their gid ranges, each cell's gid, the monsters layer as the count and
 * the records, and the properties that carry the rest.
 */
#include "tiled_room_bytes.h"

#include "tiled_format.h"
#include "tiled_map.h"
#include "world/world.h"
#include "world/world_file.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

// ---------------------------------------------------------------------------
// Properties
// ---------------------------------------------------------------------------

// Past any value of a byte of any kind; a float property beyond it is no
// whole number the import takes.
static const double FLOAT_PROPERTY_MAX = 1e6;

// An int property's value in the range of its kind, as the stored byte.
static bool property_byte(const Properties &props, const TiledField &f, int &byte, std::string &fault) {
    // Faults here are fragments without a subject: room_monster puts the object's name in front,
    // and tiled_room_bytes adds the map's path.
    auto p = props.find(f.property);
    if (p == props.end()) {
        fault = std::string("has no property ") + f.property;
        return false;
    }
    const std::string &v = p->second.value;
    char *end = nullptr;
    long value = std::strtol(v.c_str(), &end, 10);
    // The empty text is tested apart, since strtol then stops at once on the terminator and would
    // pass for a clean 0. Trailing text such as "12x" leaves `end` on the x and is refused.
    bool whole = !v.empty() && end && *end == '\0';
    if (!whole && (p->second.type == "float")) {
        // A float property that holds a whole number: converted only once
        // it is known to fit (1e300 or NaN would not).
        double d = std::strtod(v.c_str(), &end);
        // "12.0" stops strtol at the point but passes here as 12, while "12.5" differs from its
        // floor. Infinity equals its own floor, so the magnitude test is what keeps it from the
        // cast.
        whole = end && *end == '\0' && d == std::floor(d) && std::fabs(d) < FLOAT_PROPERTY_MAX;
        if (whole)
            value = (long)d;
    }
    if (!whole) {
        fault = std::string("property ") + f.property + " = '" + tiled_quoted(v) + "' is not a whole number";
        return false;
    }
    // The range depends on the field's kind, so the same number can fit one field and be refused
    // for another; `byte` receives the stored form.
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
    // A missing property is a success that leaves `out` untouched, so the caller decides what
    // absence means: room_monsters and room_properties prepare default bytes beforehand,
    // tiled_unused_bytes refuses it.
    if (!present)
        return true;
    std::vector<unsigned char> bytes;
    if (!tiled_unbase64(p->second.value, bytes)) {
        fault = "property " + name + " is not base64";
        return false;
    }
    // The length must match exactly before the copy, because `out` has room for `n` bytes and a
    // shorter text would leave its tail unset. Decoding into a separate vector keeps `out`
    // unchanged on either fault.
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
    // A first gid of 0 means the map does not use that tileset; gid 0 is the empty cell, so no
    // range can start there.
    uint32_t tiles_first = 0, monsters_first = 0;
    // A count of -1 means unknown, as when an embedded tileset has no tilecount attribute.
    long tiles_count = -1, monsters_count = -1;
};
} // namespace

// The two tilesets of a room map; anything else is refused.
static bool room_tilesets(const MapDoc &doc, GidRanges &g, std::string &fault) {
    // A tileset kept in its own file is named by file name, with .tsx, and an embedded one by its
    // bare name, so both spellings are accepted.
    for (const TilesetUse &ts : doc.tilesets) {
        std::string tiles = TILED_TILES_NAME, monsters = TILED_MONSTERS_NAME;
        if (ts.name == tiles + ".tsx" || ts.name == tiles) {
            g.tiles_first = ts.firstgid;
            g.tiles_count = ts.tilecount;
        } else if (ts.name == monsters + ".tsx" || ts.name == monsters) {
            g.monsters_first = ts.firstgid;
            g.monsters_count = ts.tilecount;
        } else {
            fault = "uses a second tileset '" + tiled_quoted(ts.name) + "'; a room's cells come from " + tiles +
                    ".tsx only";
            return false;
        }
    }
    // An unknown count passes, and so does a map without the tiles tileset: room_cells then
    // refuses any cell that is not empty, because tiles_first is 0.
    if (g.tiles_count != TILED_TILE_COUNT && g.tiles_count != -1 && g.tiles_first != 0) {
        fault = "its tileset tiles.tsx holds " + std::to_string(g.tiles_count) + " tiles, not 255";
        return false;
    }
    return true;
}

// "cell (c,r)" of index i.
static std::string cell_name(int i) {
    // Cells run row by row: with 32 columns, index 70 is cell (6,2), as 70 = 2 * 32 + 6.
    return "cell (" + std::to_string(i % ROOM_COLS) + "," + std::to_string(i / ROOM_COLS) + ")";
}

// The tile layer into the room's 512 cells.
static bool room_cells(const MapDoc &doc, const GidRanges &g, unsigned char *block, std::string &fault) {
    const MapLayer *cells = nullptr;
    for (const MapLayer &l : doc.layers) {
        // The map reader does not descend into a group, so layers inside one would be dropped
        // without a word if it were let through.
        if (l.kind == LAYER_GROUP) {
            fault = "layer '" + tiled_quoted(l.name) + "' is a group; keep the room's layers at the top";
            return false;
        }
        if (l.kind != LAYER_TILES)
            continue;
        if (cells) {
            fault = "has a second tile layer '" + tiled_quoted(l.name) + "'; a room has one layer of cells";
            return false;
        }
        cells = &l;
    }
    if (!cells) {
        fault = "has no tile layer";
        return false;
    }
    // The gid list is measured as well as the width and height, since those are attributes read
    // apart from the data and the loop below indexes all 512 entries. A chunked layer arrives with
    // no gids at all.
    if (cells->chunked || cells->width != ROOM_COLS || cells->height != ROOM_ROWS ||
        cells->gids.size() != (size_t)ROOM_CELLS) {
        fault = "layer '" + tiled_quoted(cells->name) + "' is not 32 x 16 cells";
        return false;
    }
    for (int i = 0; i < ROOM_CELLS; i++) {
        uint32_t gid = cells->gids[i];
        // Tiled keeps flips and rotation in the high bits of the gid, so they are tested before
        // the gid is compared with any range.
        if (gid & TILED_GID_FLAGS) {
            fault = cell_name(i) + ": the tile is flipped or rotated; the game draws tiles as they are";
            return false;
        }
        if (gid == 0) {
            block[i] = 0;
        } else if (g.tiles_first && gid >= g.tiles_first && gid < g.tiles_first + TILED_TILE_COUNT) {
            // Byte 0 is the empty cell, so tiles are stored one up. With tiles_first = 1, gid 1
            // becomes byte 1 and gid 255 becomes byte 255, the most a byte holds.
            block[i] = (unsigned char)(gid - g.tiles_first + 1);
        } else if (g.monsters_first && gid >= g.monsters_first &&
                   (g.monsters_count < 0 || gid < g.monsters_first + (uint32_t)g.monsters_count)) {
            // Both this branch and the next refuse the cell; this one exists to tell the designer
            // that a monster frame was painted where a tile belongs.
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
    return "object " + std::to_string(o.id) + (o.name.empty() ? "" : " \"" + tiled_quoted(o.name) + "\"");
}

// A cell coordinate for a message, whatever its size.
static std::string cell_text(double at) {
    char text[32];
    // %g keeps six significant digits and turns to an exponent for large values, so even 1e300
    // fits the buffer.
    std::snprintf(text, sizeof text, "%g", at);
    return text;
}

// One monster object into its record.
static bool room_monster(const MapObject &o, const GidRanges &g, unsigned char *record, std::string &fault) {
    // An object without a gid takes every field from its properties. One with a gid shows its
    // column, row and frame on the map, so the loop below starts past those fields, which must
    // therefore come first in TILED_MONSTER_FIELDS.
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
        // The reader gives -1 when the object has no height attribute; the frame size stands in
        // for it.
        double height = o.height >= 0 ? o.height : (double)TILED_FRAME_SIZE;
        // Rounded as doubles and range-checked before any conversion: a
        // coordinate of 1e300 is outside the room, not undefined.
        double col_at = std::round(o.x / TILED_CELL_SIZE);
        // Tiled places a tile object by its bottom edge, so the height is taken off to reach the
        // top row: y = 48 with height 16 gives (48 - 16) / 8 = row 4. Rounding snaps an object
        // placed slightly off the grid to the nearest cell, so x = 35 is 4.375 and becomes column
        // 4.
        double row_at = std::round((o.y - height) / TILED_CELL_SIZE);
        // Written as a negated "inside" test so that a NaN, which fails every comparison, is
        // refused too.
        if (!(col_at >= 0 && col_at < ROOM_COLS && row_at >= 0 && row_at < ROOM_ROWS)) {
            fault = object_name(o) + ": lies outside the room (cell " + cell_text(col_at) + "," + cell_text(row_at) +
                    ")";
            return false;
        }
        long col = (long)col_at, row = (long)row_at;
        int row_byte = 0, frame_byte = 0;
        long frame = (long)(o.gid - g.monsters_first);
        if (!tiled_byte_of(VALUE_FRAME, frame, frame_byte)) {
            fault = object_name(o) + ": frame " + std::to_string(frame) + " is past the last a record holds (254)";
            return false;
        }
        // The result is not tested because the row is already known to lie in the room. The row is
        // stored in the form tiled_byte_of gives it, whereas the column goes in as it is.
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
        // The table's order is the order of checking; `index` decides where in the record the byte
        // goes.
        record[TILED_MONSTER_FIELDS[i].index] = (unsigned char)byte;
    }
    return true;
}

// The monsters layer, the count and the records past it.
static bool room_monsters(const MapDoc &doc, const GidRanges &g, unsigned char *bytes, int room,
                          std::string &fault) {
    // Objects fill slots in the order they stand in the map, the first in slot 1, so reordering
    // them in the editor changes the records. The pointers refer into `doc`, which must outlive
    // their use here.
    std::vector<const MapObject *> monsters;
    for (const MapLayer &l : doc.layers) {
        // Patrol objects are passed over and add nothing to the room's bytes; any other unknown
        // object layer is a fault, so a misspelt layer name does not silently lose its monsters.
        if (l.kind != LAYER_OBJECTS || l.name == TILED_PATROL_LAYER)
            continue;
        if (l.name != TILED_MONSTER_LAYER) {
            fault = "object layer '" + tiled_quoted(l.name) + "' is neither '" + TILED_MONSTER_LAYER + "' nor '" +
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
    // The number of objects is the count unless the property overrides it.
    int count = (int)monsters.size();
    TiledField count_field{0, PROP_MONSTER_COUNT, VALUE_BYTE};
    if (doc.properties.count(PROP_MONSTER_COUNT)) {
        if (!property_byte(doc.properties, count_field, count, fault))
            return false;
        // The property is accepted just for a stored count that objects cannot express: 9 with
        // eight objects is kept as 9, while 5, or 9 with seven objects, is refused.
        if (count <= MAX_MONSTERS || monsters.size() != (size_t)MAX_MONSTERS) {
            fault = "property monster_count = " + std::to_string(count) +
                    " is for a count above 8 with all eight slots as objects (remove it to count the objects)";
            return false;
        }
    }
    bytes[WORLD_COUNTS_OFFSET + room] = (unsigned char)count;
    unsigned char *records = bytes + WORLD_MONSTERS_OFFSET + room * MONSTER_ROOM_STRIDE;
    for (int k = 1; k <= MAX_MONSTERS; k++) {
        // Slots are numbered from 1, so the first monster's record starts MONSTER_FIELDS bytes
        // past `records`.
        unsigned char *record = records + k * MONSTER_FIELDS;
        if (k <= (int)monsters.size()) {
            if (!room_monster(*monsters[k - 1], g, record, fault))
                return false;
            continue;
        }
        // The fill comes first because property_bytes leaves the record alone when the slot has no
        // property. A slot without an object thus holds either the bytes its property carries or
        // the empty pattern.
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
    // One zero for each slot without a name, which gives both the length the property must have
    // and the bytes used when it is missing.
    std::vector<unsigned char> other;
    for (int s = ROOM_CELLS; s < ROOM_BLOCK; s++)
        if (!tiled_slot_is_named(s))
            other.push_back(0);
    bool present;
    if (!property_bytes(doc.properties, PROP_OTHER_SLOTS, other.data(), other.size(), present, fault))
        return false;
    size_t at = 0;
    // This walk must visit the same slots in the same order as the one that sized `other`, or
    // bytes would land in the wrong slots.
    for (int s = ROOM_CELLS; s < ROOM_BLOCK; s++)
        if (!tiled_slot_is_named(s))
            block[s] = other[at++];
    return true;
}

// Every byte a room owns, from its map.
bool tiled_room_bytes(const MapDoc &doc, unsigned char *bytes, int room, std::string &err) {
    // `room` counts from 0 and is used unchecked in every offset, so the caller must keep it below
    // ROOM_COUNT and pass a buffer for the whole world file.
    std::string fault;
    GidRanges g;
    bool ok = true;
    if (doc.orientation != "orthogonal" || doc.infinite || doc.width != ROOM_COLS || doc.height != ROOM_ROWS ||
        doc.tile_w != TILED_CELL_SIZE || doc.tile_h != TILED_CELL_SIZE) {
        fault = "the map is " + std::string(doc.infinite ? "infinite, " : "") + tiled_quoted(doc.orientation) + " " +
                std::to_string(doc.width) + " x " + std::to_string(doc.height) + " of " +
                std::to_string(doc.tile_w) + " x " + std::to_string(doc.tile_h) +
                "; a room is orthogonal 32 x 16 of 8 x 8";
        ok = false;
    }
    // The tilesets come first because the cells and monsters are checked against the ranges they
    // fill in. The chain stops at the first fault, and bytes written before it stay written, so a
    // caller should use the buffer only after a true result.
    ok = ok && room_tilesets(doc, g, fault) && room_cells(doc, g, bytes + room * ROOM_BLOCK, fault) &&
         room_properties(doc, bytes, room, fault) && room_monsters(doc, g, bytes, room, fault);
    if (!ok)
        err = doc.path + ": " + fault;
    return ok;
}

// The bytes of no room, from unused's properties.
bool tiled_unused_bytes(const MapDoc &doc, unsigned char *bytes, std::string &err) {
    // Each piece pairs a property with the stretch of the file it fills: the names and counts of
    // slots past the last room, and the monster bytes before and after the rooms' records.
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
        // Here a missing property is a fault, because nothing else supplies these bytes.
        // property_bytes returns true in that case with an empty `fault`, so `present` picks the
        // message.
        if (!property_bytes(doc.properties, p.property, bytes + p.offset, p.length, present, fault) || !present) {
            err = doc.path + ": " + (present ? fault : std::string("has no property ") + p.property);
            return false;
        }
    }
    return true;
}
