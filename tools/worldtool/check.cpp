/*
 * Checking the world in the tables, record by record and cell by cell.
 */
#include "check.h"

#include "decoding.h"
#include "output.h"
#include "world/world.h"
#include "world/world_file.h"
#include "world/room_edges.h"

// ---------------------------------------------------------------------------
// One record
// ---------------------------------------------------------------------------

static const char *const FIELD_NAMES[MONSTER_FIELDS] = {
    "start_col",  "left_top_col",    "right_low_col",    "start_row",
    "left_top_row", "right_low_row", "start_frame",      "last_left_frame",
    "last_right_frame", "first_right_frame", "speed",   "start_direction"};

// Where a record's problems are reported and which of its fields are usable.
struct RecordCheck {
    int room, slot;
    const int32_t *record;
    bool usable[MONSTER_FIELDS];
    std::vector<std::string> *problems;
};

// Adds one problem line about field `f`.
static void report(RecordCheck &c, int f, const std::string &why) {
    std::string line;
    appendf(line, "room %d, monster slot %d, %s = %d: %s", c.room, c.slot, FIELD_NAMES[f],
            (int)c.record[f], why.c_str());
    c.problems->push_back(line);
    c.usable[f] = false;
}

// A field's own value: written at all, and within what the wizard stores.
static void check_field_range(RecordCheck &c, int f, int frame_count) {
    int32_t v = c.record[f];
    if (is_empty_field(v)) {
        report(c, f, "never written (still the empty-slot value)");
        return;
    }
    switch (f) {
    case FIELD_START_COL:
        if (v < 0 || v >= ROOM_COLS)
            report(c, f, "start column outside 0..31");
        break;
    case FIELD_LEFT_TOP_COL:
    case FIELD_RIGHT_LOW_COL:
        if (v < 1 || v > ROOM_COLS)
            report(c, f, "boundary column outside 0..31 (stored plus one, 1..32)");
        break;
    case FIELD_START_ROW:
    case FIELD_LEFT_TOP_ROW:
    case FIELD_RIGHT_LOW_ROW: {
        int row = decode_row_field(v) + 1;
        if (row < 0 || row >= ROOM_ROWS)
            report(c, f, "row outside 0..15 (stored minus one, 255 for the top row)");
        break;
    }
    case FIELD_START_FRAME:
    case FIELD_LAST_LEFT_FRAME:
    case FIELD_LAST_RIGHT_FRAME:
    case FIELD_FIRST_RIGHT_FRAME:
        if (v < 1)
            report(c, f, "names no frame (frames are stored as the monsters.dat entry plus one)");
        else if (frame_count >= 0 && v - 1 >= frame_count)
            report(c, f, "names frame " + std::to_string(v - 1) + ", monsters.dat has frames 0.." +
                             std::to_string(frame_count - 1));
        break;
    case FIELD_SPEED:
        if (v < 1 || v > 6)
            report(c, f, "speed outside 1..6");
        break;
    case FIELD_START_DIRECTION:
        if (v != 0 && v != 1)
            report(c, f, "direction is neither 1 (left) nor 0 (right)");
        break;
    }
}

// A cell as "(col,row)".
static std::string cell_text(int col, int row) {
    return "(" + std::to_string(col) + "," + std::to_string(row) + ")";
}

// The boundaries against the start cell: both on its row, the first left of
// it and the second right, or both on its column, the first above and the
// second below (a boundary on the start cell itself fits either).
static void check_geometry(RecordCheck &c) {
    static const int POSITION_FIELDS[] = {FIELD_START_COL, FIELD_LEFT_TOP_COL, FIELD_RIGHT_LOW_COL,
                                          FIELD_START_ROW, FIELD_LEFT_TOP_ROW, FIELD_RIGHT_LOW_ROW};
    for (int f : POSITION_FIELDS)
        if (!c.usable[f])
            return;
    MonsterFacts m = decode_monster(c.record);
    std::string start = cell_text(m.start_col, m.start_row);
    std::string first = cell_text(m.first_col, m.first_row);
    std::string second = cell_text(m.second_col, m.second_row);
    bool first_on_row = m.first_row == m.start_row, first_on_col = m.first_col == m.start_col;
    bool second_on_row = m.second_row == m.start_row, second_on_col = m.second_col == m.start_col;

    int axis;
    if (first_on_row && first_on_col)
        axis = second_on_row ? AXIS_ROW : second_on_col ? AXIS_COLUMN : AXIS_NONE;
    else if (first_on_row)
        axis = AXIS_ROW;
    else if (first_on_col)
        axis = AXIS_COLUMN;
    else
        axis = AXIS_NONE;

    if (axis == AXIS_NONE) {
        if (!first_on_row && !first_on_col)
            report(c, FIELD_LEFT_TOP_ROW, "first boundary " + first +
                                              " is on neither the row nor the column of the start cell " + start);
        if (!second_on_row && !second_on_col)
            report(c, FIELD_RIGHT_LOW_ROW, "second boundary " + second +
                                               " is on neither the row nor the column of the start cell " + start);
        return;
    }
    if (axis == AXIS_ROW) {
        if (m.first_col > m.start_col)
            report(c, FIELD_LEFT_TOP_COL, "first boundary " + first + " is right of the start cell " + start);
        if (!second_on_row)
            report(c, FIELD_RIGHT_LOW_ROW, "second boundary " + second + " is not on the start row " +
                                               std::to_string(m.start_row) + " of this row patrol");
        else if (m.second_col < m.start_col)
            report(c, FIELD_RIGHT_LOW_COL, "second boundary " + second + " is left of the start cell " + start);
    } else {
        if (m.first_row > m.start_row)
            report(c, FIELD_LEFT_TOP_ROW, "first boundary " + first + " is below the start cell " + start);
        if (!second_on_col)
            report(c, FIELD_RIGHT_LOW_COL, "second boundary " + second + " is not on the start column " +
                                               std::to_string(m.start_col) + " of this column patrol");
        else if (m.second_row < m.start_row)
            report(c, FIELD_RIGHT_LOW_ROW, "second boundary " + second + " is above the start cell " + start);
    }
}

// ---------------------------------------------------------------------------
// The world
// ---------------------------------------------------------------------------

// The length problem line, or "".
std::string size_problem(long size) {
    if (size == WORLD_FILE_SIZE)
        return "";
    std::string line;
    appendf(line, "file, size = %ld: a world file is exactly %d bytes%s", size, (int)WORLD_FILE_SIZE,
            size < WORLD_FILE_SIZE ? " (it is cut short)" : " (the editor ignores the rest)");
    return line;
}

// Cells the room view cannot draw.
static void check_cells(int room, int frame_count, bool (*has_tile)(int),
                        std::vector<std::string> &problems) {
    for (int i = 0; i < ROOM_CELLS; i++) {
        int32_t v = cell_table[room * ROOM_BLOCK + i];
        if (v == 0)
            continue;
        const char *why = nullptr;
        if (v < 0 || v > 254)
            why = "not drawable: the room view draws 0 as background and 1..254 as tiles";
        else if (frame_count >= 0 && !has_tile(v))
            why = "qordata.dat has no tile bitmap at this entry";
        if (why) {
            std::string line;
            appendf(line, "room %d, slot %d, cell (%d,%d) = %d: %s", room, i, i % ROOM_COLS,
                    i / ROOM_COLS, (int)v, why);
            problems.push_back(line);
        }
    }
}

// A name byte the name line cannot show as typed: the editor's entry takes
// only 32..126, so anything else came from an older editor or another tool.
static bool printable_name_byte(unsigned char c) { return c >= 32 && c <= 126; }

// A map room's name holding bytes outside 32..126, as one line listing
// their positions (runs as "first..last").
static void check_name(int room, std::vector<std::string> &problems) {
    const unsigned char *name = &room_names[room * NAME_LENGTH];
    std::string positions;
    for (int i = 0; i < NAME_LENGTH; i++) {
        if (printable_name_byte(name[i]))
            continue;
        int last = i;
        while (last + 1 < NAME_LENGTH && !printable_name_byte(name[last + 1]))
            last++;
        positions += (positions.empty() ? "" : ", ") + std::to_string(i);
        if (last > i)
            positions += ".." + std::to_string(last);
        i = last;
    }
    if (positions.empty())
        return;
    std::string line;
    appendf(line, "room %d, name = \"%s\": characters outside 32..126 at positions %s", room,
            escape_name(name).c_str(), positions.c_str());
    problems.push_back(line);
}

// Counts first, then each room's name, cells and counted records.
std::vector<std::string> check_world(int frame_count, bool (*has_tile)(int)) {
    std::vector<std::string> problems;
    // Rooms 60..69 are off the map but their counts travel in the file too.
    for (int r = 0; r < ROOM_SLOTS; r++) {
        int32_t count = monster_count[r];
        bool count_usable = count >= 0 && count <= MAX_MONSTERS;
        if (!count_usable) {
            std::string line;
            appendf(line, "room %d, monster_count = %d: a room holds 0..8 monsters", r, (int)count);
            problems.push_back(line);
        }
        if (r >= ROOM_COUNT)
            continue;
        check_name(r, problems);
        check_cells(r, frame_count, has_tile, problems);
        // A count out of range says nothing about which records are real.
        if (!count_usable)
            continue;
        for (int k = 1; k <= count; k++) {
            RecordCheck c{r, k, &monster_field(r, k, 0), {}, &problems};
            for (bool &u : c.usable)
                u = true;
            for (int f = 0; f < MONSTER_FIELDS; f++)
                check_field_range(c, f, frame_count);
            check_geometry(c);
        }
    }
    return problems;
}

// ---------------------------------------------------------------------------
// Edges
// ---------------------------------------------------------------------------

// A cell as an edge line names it.
static std::string edge_cell_text(int32_t v) {
    return v == 0 ? std::string("empty") : "tile " + std::to_string((int)v);
}

// Each room's right and lower edges: every pair of neighbours once.
std::vector<std::string> check_edges() {
    static const char *const SIDE_NAMES[EDGE_SIDES] = {"left", "right", "up", "down"};
    std::vector<std::string> problems;
    for (int r = 0; r < ROOM_COUNT; r++)
        for (EdgeSide side : {EDGE_RIGHT, EDGE_DOWN}) {
            int other = neighbour_room(r, side);
            if (other < 0)
                continue;
            bool disagrees[ROOM_COLS];
            edge_disagreements(r, side, disagrees);
            for (int i = 0; i < edge_length(side); i++) {
                if (!disagrees[i])
                    continue;
                std::string line;
                appendf(line, "room %d %s / room %d %s, %s %d: %s / %s", r, SIDE_NAMES[side], other,
                        SIDE_NAMES[facing_side(side)], side == EDGE_RIGHT ? "row" : "column", i,
                        edge_cell_text(edge_cell(r, side, i)).c_str(),
                        edge_cell_text(edge_cell(other, facing_side(side), i)).c_str());
                problems.push_back(line);
            }
        }
    return problems;
}
