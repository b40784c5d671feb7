/*
 * Decoding the world tables as a world file leaves them.
 */
#include "decoding.h"

#include "world/world.h"

#include <cstdio>

// ---------------------------------------------------------------------------
// Single values
// ---------------------------------------------------------------------------

bool is_empty_field(int32_t value) { return value == 251 || value == EMPTY_MONSTER_FIELD; }

int decode_row_field(int32_t value) { return value == 255 ? -1 : (int)value; }

// A neighbour byte back to -9..68.
int decode_neighbour(int32_t value) {
    // Real neighbours lie in -9..68, so a byte of 128 or more is a negative one.
    return (value >= 128 && value <= 255) ? (int)value - 256 : (int)value;
}

// The 32 name bytes as escaped text.
std::string escape_name(const unsigned char *name, NameQuotes quotes) {
    return escape_bytes(name, NAME_LENGTH, quotes);
}

// Printable bytes as they are, the rest as \xNN.
std::string escape_bytes(const unsigned char *bytes, size_t n, NameQuotes quotes) {
    std::string text;
    for (size_t i = 0; i < n; i++) {
        unsigned char c = bytes[i];
        if (c == '\\' || (c == '"' && quotes == NAME_QUOTES_ESCAPED)) {
            text += '\\';
            text += (char)c;
        } else if (c >= 32 && c <= 126) {
            text += (char)c;
        } else {
            char hex[5];
            std::snprintf(hex, sizeof hex, "\\x%02x", c);
            text += hex;
        }
    }
    return text;
}

// Row fields, empty slots and neighbours back to the editor's values.
void restore_editor_values() {
    for (int r = 0; r < ROOM_COUNT; r++) {
        int32_t *block = &cell_table[r * ROOM_BLOCK];
        for (int s : {SLOT_RL, SLOT_RR, SLOT_RD, SLOT_RU})
            block[s] = decode_neighbour(block[s]);
    }
    for (int i = 0; i < MONSTER_TABLE_SIZE; i++) {
        int f = i % MONSTER_FIELDS;
        if (is_empty_field(monster_table[i]))
            monster_table[i] = EMPTY_MONSTER_FIELD;
        else if (f == FIELD_START_ROW || f == FIELD_LEFT_TOP_ROW || f == FIELD_RIGHT_LOW_ROW)
            monster_table[i] = decode_row_field(monster_table[i]);
    }
}

// ---------------------------------------------------------------------------
// Rooms and monster records
// ---------------------------------------------------------------------------

// Counts the non-zero cells of a block.
int painted_cells(const int32_t *block) {
    int n = 0;
    for (int i = 0; i < ROOM_CELLS; i++)
        if (block[i] != 0)
            n++;
    return n;
}

// Cells, axis, bounds and frames of one record.
MonsterFacts decode_monster(const int32_t *record) {
    MonsterFacts m{};
    int empty = 0;
    for (int f = 0; f < MONSTER_FIELDS; f++)
        if (is_empty_field(record[f]))
            empty++;
    m.complete = empty == 0;
    m.never_placed = empty == MONSTER_FIELDS;
    // Start columns are stored as clicked, boundary columns one higher, and
    // every row one lower than the clicked cell.
    m.start_col = record[FIELD_START_COL];
    m.start_row = decode_row_field(record[FIELD_START_ROW]) + 1;
    m.first_col = record[FIELD_LEFT_TOP_COL] - 1;
    m.first_row = decode_row_field(record[FIELD_LEFT_TOP_ROW]) + 1;
    m.second_col = record[FIELD_RIGHT_LOW_COL] - 1;
    m.second_row = decode_row_field(record[FIELD_RIGHT_LOW_ROW]) + 1;
    if (m.first_row == m.start_row && m.second_row == m.start_row) {
        m.axis = AXIS_ROW;
        m.low = m.first_col;
        m.high = m.second_col;
    } else if (m.first_col == m.start_col && m.second_col == m.start_col) {
        m.axis = AXIS_COLUMN;
        m.low = m.first_row;
        m.high = m.second_row;
    } else {
        m.axis = AXIS_NONE;
        m.low = m.high = 0;
    }
    m.frames[0] = record[FIELD_START_FRAME] - 1;
    m.frames[1] = record[FIELD_LAST_LEFT_FRAME] - 1;
    m.frames[2] = record[FIELD_LAST_RIGHT_FRAME] - 1;
    m.frames[3] = record[FIELD_FIRST_RIGHT_FRAME] - 1;
    m.direction = record[FIELD_START_DIRECTION];
    m.speed = record[FIELD_SPEED];
    return m;
}

const char *axis_name(int axis) {
    return axis == AXIS_ROW ? "row" : axis == AXIS_COLUMN ? "column" : "none";
}

// The start direction in words.
std::string direction_name(int direction) {
    if (direction == 1)
        return "left";
    if (direction == 0)
        return "right";
    return std::to_string(direction);
}

// One line for info and diff.
std::string describe_monster(const MonsterFacts &m) {
    if (m.never_placed)
        return "never placed (every field holds the empty-slot value)";
    char line[256];
    std::string patrol;
    if (m.axis == AXIS_ROW)
        std::snprintf(line, sizeof line, "row patrol, columns %d..%d", m.low, m.high);
    else if (m.axis == AXIS_COLUMN)
        std::snprintf(line, sizeof line, "column patrol, rows %d..%d", m.low, m.high);
    else
        std::snprintf(line, sizeof line, "no patrol line, boundaries (%d,%d) and (%d,%d)",
                      m.first_col, m.first_row, m.second_col, m.second_row);
    patrol = line;
    std::snprintf(line, sizeof line, "start (%d,%d), %s, frames %d %d %d %d, direction %s, speed %d%s",
                  m.start_col, m.start_row, patrol.c_str(), m.frames[0], m.frames[1], m.frames[2],
                  m.frames[3], direction_name(m.direction).c_str(), m.speed,
                  m.complete ? "" : " (incomplete)");
    return line;
}

// The count, kept within the eight slots.
int counted_slots(int32_t count) {
    if (count < 0)
        return 0;
    return count > MAX_MONSTERS ? MAX_MONSTERS : (int)count;
}
