/*
 * Comparing the copied world with the one in the tables.
 */
#include "diff.h"

#include "decoding.h"
#include "output.h"
#include "world/world.h"
#include "world/world_file.h"
#include "world_input.h"

// Changed cells listed by position before the rest are only counted.
enum { CELLS_SHOWN = 5 };

// ---------------------------------------------------------------------------
// Pieces of a room
// ---------------------------------------------------------------------------

// The marked cell, or "none".
static std::string mark_text(const int32_t *block) {
    if (block[SLOT_MARK_TAG] == 0)
        return "none";
    std::string t;
    appendf(t, "(%d,%d)", (int)block[SLOT_MARK_COL], (int)block[SLOT_MARK_ROW]);
    return t;
}

// The four stored neighbours, decoded.
static std::string neighbours_text(const int32_t *block) {
    std::string t;
    appendf(t, "left %d, right %d, down %d, up %d", decode_neighbour(block[SLOT_RL]),
            decode_neighbour(block[SLOT_RR]), decode_neighbour(block[SLOT_RD]),
            decode_neighbour(block[SLOT_RU]));
    return t;
}

// How many cells changed, the first few by position.
static void diff_cells(const int32_t *a, const int32_t *b, std::string &out) {
    int changed = 0;
    std::string shown;
    for (int i = 0; i < ROOM_CELLS; i++) {
        if (a[i] == b[i])
            continue;
        if (changed < CELLS_SHOWN)
            appendf(shown, "%s(%d,%d): %d -> %d", changed ? ", " : "", i % ROOM_COLS, i / ROOM_COLS,
                    (int)a[i], (int)b[i]);
        changed++;
    }
    if (changed)
        appendf(out, "  cells: %d changed: %s%s\n", changed, shown.c_str(),
                changed > CELLS_SHOWN ? ", ..." : "");
}

// Slots of the room block outside the cells that the tool shows by name.
static bool is_named_slot(int s) {
    return s < ROOM_CELLS || s == SLOT_BACKGROUND || s == SLOT_RL || s == SLOT_RR || s == SLOT_RD ||
           s == SLOT_RU || s == SLOT_ROOM_OPTION || s == SLOT_MARK_COL || s == SLOT_MARK_ROW ||
           s == SLOT_MARK_TAG;
}

// The cells and property slots of one room block.
static void diff_block(const int32_t *a, const int32_t *b, std::string &out) {
    diff_cells(a, b, out);
    if (a[SLOT_BACKGROUND] != b[SLOT_BACKGROUND])
        appendf(out, "  background: %d -> %d\n", (int)a[SLOT_BACKGROUND], (int)b[SLOT_BACKGROUND]);
    if (a[SLOT_ROOM_OPTION] != b[SLOT_ROOM_OPTION])
        appendf(out, "  option: %d -> %d\n", (int)a[SLOT_ROOM_OPTION], (int)b[SLOT_ROOM_OPTION]);
    if (a[SLOT_MARK_COL] != b[SLOT_MARK_COL] || a[SLOT_MARK_ROW] != b[SLOT_MARK_ROW] ||
        a[SLOT_MARK_TAG] != b[SLOT_MARK_TAG])
        appendf(out, "  mark: %s -> %s\n", mark_text(a).c_str(), mark_text(b).c_str());
    std::string na = neighbours_text(a), nb = neighbours_text(b);
    if (na != nb)
        appendf(out, "  neighbours: %s -> %s\n", na.c_str(), nb.c_str());
    int other = 0;
    for (int s = ROOM_CELLS; s < ROOM_BLOCK; s++)
        if (!is_named_slot(s) && a[s] != b[s])
            other++;
    if (other)
        appendf(out, "  other slots: %d changed\n", other);
}

// Whether two records hold the same twelve fields.
static bool same_record(const int32_t *a, const int32_t *b) {
    for (int f = 0; f < MONSTER_FIELDS; f++)
        if (a[f] != b[f])
            return false;
    return true;
}

// The count and the eight slots of room r.
static void diff_monsters(int r, std::string &out) {
    int32_t count_a = copy_monster_count[r], count_b = monster_count[r];
    if (count_a != count_b)
        appendf(out, "  monsters: %d -> %d\n", (int)count_a, (int)count_b);
    for (int k = 1; k <= MAX_MONSTERS; k++) {
        int at = r * MONSTER_ROOM_STRIDE + k * MONSTER_FIELDS;
        const int32_t *a = &copy_monster_table[at], *b = &monster_table[at];
        bool in_a = k <= counted_slots(count_a), in_b = k <= counted_slots(count_b);
        std::string old_text = describe_monster(decode_monster(a));
        std::string new_text = describe_monster(decode_monster(b));
        if (in_a && in_b && !same_record(a, b))
            appendf(out, "  monster %d: %s\n        -> %s\n", k, old_text.c_str(), new_text.c_str());
        else if (in_a && !in_b)
            appendf(out, "  monster %d removed: %s\n", k, old_text.c_str());
        else if (!in_a && in_b)
            appendf(out, "  monster %d added: %s\n", k, new_text.c_str());
        else if (!in_a && !in_b && !same_record(a, b))
            // Uncounted records still show again once the count reaches them.
            appendf(out, "  monster slot %d (not counted) changed\n", k);
    }
}

// ---------------------------------------------------------------------------
// The worlds
// ---------------------------------------------------------------------------

// Bytes of the file that belong to no room on the map: the names and counts
// of rooms 60..69 and the monster entries no room's slots 1..8 cover.
static int changes_off_the_map() {
    int changed = 0;
    for (int i = ROOM_COUNT * NAME_LENGTH; i < ROOM_NAMES_SIZE; i++)
        changed += copy_room_names[i] != room_names[i];
    for (int r = ROOM_COUNT; r < ROOM_SLOTS; r++)
        changed += copy_monster_count[r] != monster_count[r];
    int first_used = MONSTER_FIELDS;
    int end_used = (ROOM_COUNT - 1) * MONSTER_ROOM_STRIDE + (MAX_MONSTERS + 1) * MONSTER_FIELDS;
    for (int i = 0; i < WORLD_MONSTERS_STORED; i++)
        if (i < first_used || i >= end_used)
            changed += copy_monster_table[i] != monster_table[i];
    return changed;
}

// Each changed room's section, then what lies off the map.
std::string diff_worlds() {
    std::string out;
    for (int r = 0; r < ROOM_COUNT; r++) {
        std::string room;
        const unsigned char *na = &copy_room_names[r * NAME_LENGTH], *nb = &room_names[r * NAME_LENGTH];
        std::string name_a = escape_name(na), name_b = escape_name(nb);
        if (name_a != name_b)
            appendf(room, "  name: \"%s\" -> \"%s\"\n", name_a.c_str(), name_b.c_str());
        diff_block(&copy_cell_table[r * ROOM_BLOCK], &cell_table[r * ROOM_BLOCK], room);
        diff_monsters(r, room);
        if (!room.empty())
            appendf(out, "room %d \"%s\":\n%s", r, name_b.c_str(), room.c_str());
    }
    int off = changes_off_the_map();
    if (off)
        appendf(out, "off the map (rooms 60..69, unused monster entries): %d bytes changed\n", off);
    return out;
}
