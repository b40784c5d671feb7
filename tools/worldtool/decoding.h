/*
 * What the world tables mean, read back from a world file.
 *
 * A world file keeps every entry as one byte, so values the editor held
 * below zero come back shifted: a row field of -1 (a start cell or boundary
 * in the top row) reads 255, an empty monster slot reads 251 instead of -5,
 * and the neighbour numbers -9..-1 of the top rows read 247..255.  Frame
 * fields hold a monsters.dat entry plus one.  Every command of the tool
 * reads the tables through these helpers, so they all agree.
 */
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// ---------------------------------------------------------------------------
// Single values
// ---------------------------------------------------------------------------

// An empty-slot value: -5 in the editor's memory, 251 once through a file.
bool is_empty_field(int32_t value);

// A row field as the editor held it (255 is its -1).
int decode_row_field(int32_t value);

// A neighbour number as the editor computed it (-9..68, stored as a byte).
int decode_neighbour(int32_t value);

// Whether a name's double quotes are escaped: in the tool's own quoted
// output they are, in a Tiled property (an XML or JSON string) they stay.
enum NameQuotes { NAME_QUOTES_ESCAPED, NAME_QUOTES_KEPT };

// A room name's 32 bytes as text: printable bytes as they are, backslash
// (and double quote, as asked) escaped, every other byte as \xNN.
std::string escape_name(const unsigned char *name, NameQuotes quotes = NAME_QUOTES_ESCAPED);

// Any `n` bytes escaped the same way (a file that holds a name, or less).
std::string escape_bytes(const unsigned char *bytes, size_t n, NameQuotes quotes = NAME_QUOTES_ESCAPED);

// Puts back into the tables the values the editor held before the world
// went through a file: -1 for a row field of 255, -5 for a monster field of
// 251, -9..-1 for neighbours of 247..255.  Drawing from the tables then
// shows a monster in the top row where the editor showed it, rather than
// 2048 pixels below the room.
void restore_editor_values();

// ---------------------------------------------------------------------------
// Rooms and monster records
// ---------------------------------------------------------------------------

// Cells of a room block (512 entries) that hold anything but 0.
int painted_cells(const int32_t *block);

enum { AXIS_NONE = 0, AXIS_ROW = 1, AXIS_COLUMN = 2 };

// A monster record decoded into cells and frames.
struct MonsterFacts {
    bool complete;               // no field holds the empty-slot value
    bool never_placed;           // every field does
    int start_col, start_row;    // the start cell
    int first_col, first_row;    // the first boundary cell (left or top)
    int second_col, second_row;  // the second boundary cell (right or low)
    int axis;                    // AXIS_ROW, AXIS_COLUMN or AXIS_NONE
    int low, high;               // patrol bounds: columns (row axis) or rows
    int frames[4];               // monsters.dat entries: start, last left,
                                 // last right, first right
    int direction;               // 1 left, 0 right, as stored
    int speed;
};

// Decodes the twelve fields of one record.
MonsterFacts decode_monster(const int32_t *record);

// The axis as a word: "row", "column" or "none".
const char *axis_name(int axis);

// The start direction as a word: "left", "right" or the stored number.
std::string direction_name(int direction);

// One line describing a decoded monster (the same words info and diff use).
std::string describe_monster(const MonsterFacts &m);

// The records a room counts: its count limited to the eight slots.
int counted_slots(int32_t count);
