/*
 * The text form of a world file.  Every byte of the file shows somewhere,
 * so every change shows in a diff, and each line says what it is without
 * its neighbours: a room's block opens with "room N" at the start of a
 * line and every other line of it is indented.  Git heads a hunk with the
 * last such line above the hunk's three lines of context, so each block
 * opens with three lines that never change (where the room lies on the map,
 * its location, the neighbours a visit gives it): a change anywhere in the
 * room, its name included, is then headed by its own room.  Values are the
 * bytes as stored, except the neighbours, which show as the panel computed
 * them (-1 rather than 255), and the monsters, which show as the editor and
 * `info` tell them (cells as clicked, frames as monsters.dat entries); that
 * telling is one-to-one, so every byte of a record still shows.
 */
#include "world_text.h"

#include "decoding.h"
#include "output.h"
#include "world/world.h"
#include "world/world_file.h"

enum {
    DUMP_LINE_BYTES = 16,  // bytes per line of a dump
    SHORTEST_RUN = 4,      // equal values from which a run is written as v*n
    FIRST_USED_ENTRY = MONSTER_FIELDS,  // slot 1 of room 0
    END_USED_ENTRY = (ROOM_COUNT - 1) * MONSTER_ROOM_STRIDE + (MAX_MONSTERS + 1) * MONSTER_FIELDS,
    OFF_MAP_NAMES = (ROOM_SLOTS - ROOM_COUNT) * NAME_LENGTH,
};

// ---------------------------------------------------------------------------
// Pieces
// ---------------------------------------------------------------------------

// Runs of SHORTEST_RUN or more equal values as value*count.
std::string compact_values(const int32_t *values, size_t n) {
    std::string out;
    for (size_t i = 0; i < n;) {
        size_t end = i + 1;
        while (end < n && values[end] == values[i])
            end++;
        if (!out.empty())
            out += ' ';
        if (end - i >= SHORTEST_RUN) {
            appendf(out, "%d*%zu", (int)values[i], end - i);
        } else {
            for (size_t k = i; k < end; k++)
                appendf(out, k == i ? "%d" : " %d", (int)values[k]);
        }
        i = end;
    }
    return out;
}

// Bytes as "hexdump -C" shows them, offsets counted from `first`.
static void dump_bytes(const unsigned char *bytes, size_t n, size_t first, std::string &out) {
    for (size_t line = 0; line < n; line += DUMP_LINE_BYTES) {
        appendf(out, "%08zx ", first + line);
        std::string text;
        for (size_t i = line; i < line + DUMP_LINE_BYTES; i++) {
            if (i - line == DUMP_LINE_BYTES / 2)
                out += ' ';
            if (i < n) {
                appendf(out, " %02x", bytes[i]);
                text += (bytes[i] >= 32 && bytes[i] <= 126) ? (char)bytes[i] : '.';
            } else {
                out += "   ";
            }
        }
        appendf(out, "  |%s|\n", text.c_str());
    }
}

// A cell as " %3d": by hand, as the rows are most of a world's text and
// git runs the text twice for every diff.
static void append_cell(int32_t value, std::string &out) {
    if (value < 0 || value > 999) {
        appendf(out, " %3d", (int)value);
        return;
    }
    char digits[3] = {' ', ' ', (char)('0' + value % 10)};
    if (value >= 10)
        digits[1] = (char)('0' + value / 10 % 10);
    if (value >= 100)
        digits[0] = (char)('0' + value / 100);
    out += ' ';
    out.append(digits, sizeof digits);
}

// One record as info tells it: start cell, patrol, frames, direction, speed.
static void record_line(const int32_t *record, std::string &out) {
    out += ' ';
    out += describe_monster(decode_monster(record));
    out += '\n';
}

// Whether slot s is one the room block's own lines show by name.
static bool slot_has_line(int s) {
    return s == SLOT_BACKGROUND || s == SLOT_ROOM_OPTION || s == SLOT_RL || s == SLOT_RR ||
           s == SLOT_RD || s == SLOT_RU || s == SLOT_ARM_COL || s == SLOT_ARM_ROW ||
           s == SLOT_MARK_COL || s == SLOT_MARK_ROW || s == SLOT_MARK_TAG;
}

// Whether every field of a record still holds the empty-slot value.
static bool record_unwritten(const int32_t *record) {
    for (int f = 0; f < MONSTER_FIELDS; f++)
        if (!is_empty_field(record[f]))
            return false;
    return true;
}

// ---------------------------------------------------------------------------
// Rooms
// ---------------------------------------------------------------------------

// Room r: settings, other slots, the 16 rows, the monsters.
static void room_text(int r, std::string &out) {
    const int32_t *block = &cell_table[r * ROOM_BLOCK];
    appendf(out, "room %d\n", r);
    // The three lines that never change (see above).
    appendf(out, "  map column %d, row %d\n", r % MAP_WIDTH, r / MAP_WIDTH);
    appendf(out, "  ROM location %d\n", r * ROOM_BLOCK);
    appendf(out, "  a visit sets RL %d RR %d RD %d RU %d\n", r - 1, r + 1, r + MAP_WIDTH, r - MAP_WIDTH);
    appendf(out, "  name \"%s\"\n", escape_name(&room_names[r * NAME_LENGTH]).c_str());
    appendf(out, "  background %d\n", (int)block[SLOT_BACKGROUND]);
    appendf(out, "  option %d\n", (int)block[SLOT_ROOM_OPTION]);
    appendf(out, "  neighbours RL %d RR %d RD %d RU %d\n", decode_neighbour(block[SLOT_RL]),
            decode_neighbour(block[SLOT_RR]), decode_neighbour(block[SLOT_RD]),
            decode_neighbour(block[SLOT_RU]));
    appendf(out, "  mark %d,%d tag %d\n", (int)block[SLOT_MARK_COL], (int)block[SLOT_MARK_ROW],
            (int)block[SLOT_MARK_TAG]);
    appendf(out, "  arm %d,%d\n", (int)block[SLOT_ARM_COL], (int)block[SLOT_ARM_ROW]);
    for (int s = ROOM_CELLS; s < ROOM_BLOCK; s++)
        if (block[s] != 0 && !slot_has_line(s))
            appendf(out, "  slot %d: %d\n", s, (int)block[s]);
    for (int row = 0; row < ROOM_ROWS; row++) {
        appendf(out, "  row %2d:", row);
        for (int col = 0; col < ROOM_COLS; col++)
            append_cell(block[row * ROOM_COLS + col], out);
        out += '\n';
    }
    int counted = counted_slots(monster_count[r]);
    appendf(out, "  monsters %d\n", (int)monster_count[r]);
    for (int k = 1; k <= MAX_MONSTERS; k++) {
        const int32_t *record = &monster_field(r, k, 0);
        if (k <= counted) {
            appendf(out, "  monster %d:", k);
            record_line(record, out);
        } else if (!record_unwritten(record)) {
            // What a clear left behind shows again once the count reaches it.
            appendf(out, "  slot %d, not counted:", k);
            record_line(record, out);
        }
    }
}

// Names and counts of rooms 60..69 and the monster entries no room owns.
static void off_map_text(std::string &out) {
    int32_t names[OFF_MAP_NAMES];
    for (int i = 0; i < OFF_MAP_NAMES; i++)
        names[i] = room_names[ROOM_COUNT * NAME_LENGTH + i];
    out += "off the map\n";
    // Three lines that never change, as at the top of a room.
    appendf(out, "  rooms %d..%d: names and counts no room on the map shows\n", (int)ROOM_COUNT, ROOM_SLOTS - 1);
    appendf(out, "  monster entries 0..%d: before room 0's slot 1\n", FIRST_USED_ENTRY - 1);
    appendf(out, "  monster entries %d..%d: past room %d's slot %d\n", (int)END_USED_ENTRY,
            WORLD_MONSTERS_STORED - 1, ROOM_COUNT - 1, (int)MAX_MONSTERS);
    appendf(out, "  names %d..%d: %s\n", (int)ROOM_COUNT, ROOM_SLOTS - 1,
            compact_values(names, OFF_MAP_NAMES).c_str());
    appendf(out, "  counts %d..%d: %s\n", (int)ROOM_COUNT, ROOM_SLOTS - 1,
            compact_values(&monster_count[ROOM_COUNT], ROOM_SLOTS - ROOM_COUNT).c_str());
    appendf(out, "  monster entries 0..%d: %s\n", FIRST_USED_ENTRY - 1,
            compact_values(monster_table, FIRST_USED_ENTRY).c_str());
    appendf(out, "  monster entries %d..%d: %s\n", (int)END_USED_ENTRY, WORLD_MONSTERS_STORED - 1,
            compact_values(&monster_table[END_USED_ENTRY], WORLD_MONSTERS_STORED - END_USED_ENTRY).c_str());
}

// ---------------------------------------------------------------------------
// Files
// ---------------------------------------------------------------------------

// Every room, then the rest.
std::string world_text() {
    std::string out;
    appendf(out, "world file, %d bytes\n", (int)WORLD_FILE_SIZE);
    for (int r = 0; r < ROOM_COUNT; r++)
        room_text(r, out);
    off_map_text(out);
    return out;
}

// Dumps `n` of the bytes from `first` on, at most TEXT_DUMP_LIMIT of them,
// the rest counted: a huge file must not make a huge text.
static void dump_some(const unsigned char *bytes, size_t n, size_t first, size_t total, std::string &out) {
    size_t shown = n < TEXT_DUMP_LIMIT ? n : (size_t)TEXT_DUMP_LIMIT;
    dump_bytes(bytes, shown, first, out);
    if (total > first + shown)
        appendf(out, "%zu more bytes not shown\n", total - first - shown);
}

// The world and what follows it, or the dump of a file too short to be one.
std::string file_text(const unsigned char *bytes, size_t n, size_t total) {
    std::string out;
    if (total < n)
        total = n;
    if (n < WORLD_FILE_SIZE) {
        appendf(out, "not a world file: %zu bytes\n", total);
        dump_some(bytes, n, 0, total, out);
        return out;
    }
    decode_world(bytes);
    out = world_text();
    if (total > WORLD_FILE_SIZE) {
        // The editor reads no further, but a diff should still see them.
        appendf(out, "past the world: %zu bytes\n", total - WORLD_FILE_SIZE);
        dump_some(bytes + WORLD_FILE_SIZE, n - WORLD_FILE_SIZE, WORLD_FILE_SIZE, total, out);
    }
    return out;
}
