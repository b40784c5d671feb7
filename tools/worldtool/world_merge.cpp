/*
 * Merging three world images unit by unit, and the words for what each
 * unit took or why it conflicts.  The merge works on the file bytes
 * themselves, so the result is exactly the bytes the sides wrote, and
 * nothing of the editor's tables is touched.
 */
#include "world_merge.h"

#include "decoding.h"
#include "output.h"
#include "world/world.h"
#include "world/world_file.h"

#include <cstring>

enum {
    MONSTER_UNIT_BYTES = MAX_MONSTERS * MONSTER_FIELDS, // slots 1..8 of a room
    END_USED_ENTRY = (ROOM_COUNT - 1) * MONSTER_ROOM_STRIDE + (MAX_MONSTERS + 1) * MONSTER_FIELDS,
    SHOWN_FILE_BYTES = 32, // a file that is no world shows this much of itself
};

// Where a piece of the world lies in the file.
static int cell_offset(int r, int s) { return r * ROOM_BLOCK + s; }
static int name_offset(int r) { return WORLD_NAMES_OFFSET + r * NAME_LENGTH; }
static int records_offset(int r) { return WORLD_MONSTERS_OFFSET + r * MONSTER_ROOM_STRIDE + MONSTER_FIELDS; }
static int count_offset(int r) { return WORLD_COUNTS_OFFSET + r; }

// ---------------------------------------------------------------------------
// The rules
// ---------------------------------------------------------------------------

// The three-way rule from what each side did.
static MergeTake merge_rule(bool ours_changed, bool theirs_changed, bool sides_agree) {
    if (!ours_changed && !theirs_changed)
        return TAKE_BASE;
    if (!theirs_changed)
        return TAKE_OURS;
    if (!ours_changed)
        return TAKE_THEIRS;
    return sides_agree ? TAKE_BOTH : TAKE_CONFLICT;
}

// One unit compared as bytes.
MergeTake merge_unit(const unsigned char *base, const unsigned char *ours, const unsigned char *theirs,
                     size_t n) {
    return merge_rule(std::memcmp(base, ours, n) != 0, std::memcmp(base, theirs, n) != 0,
                      std::memcmp(ours, theirs, n) == 0);
}

// A visit's number gives way to a number written for another reason.
MergeTake merge_neighbour(int base, int ours, int theirs, int visited) {
    MergeTake take = merge_rule(ours != base, theirs != base, ours == theirs);
    if (take != TAKE_CONFLICT)
        return take;
    if (ours == visited)
        return TAKE_THEIRS;
    if (theirs == visited)
        return TAKE_OURS;
    return TAKE_CONFLICT;
}

// ---------------------------------------------------------------------------
// Words
// ---------------------------------------------------------------------------

// The name a report gives slot s of a room block: the panel's for the
// neighbours, the world's names for the rest, the number for slots without one.
static std::string slot_name(int s) {
    switch (s) {
    case SLOT_BACKGROUND: return "background";
    case SLOT_ROOM_OPTION: return "option";
    case SLOT_RL: return "RL";
    case SLOT_RR: return "RR";
    case SLOT_RD: return "RD";
    case SLOT_RU: return "RU";
    case SLOT_ARM_COL: return "arm_col";
    case SLOT_ARM_ROW: return "arm_row";
    case SLOT_MARK_COL: return "mark_col";
    case SLOT_MARK_ROW: return "mark_row";
    case SLOT_MARK_TAG: return "mark_tag";
    default: return "slot " + std::to_string(s);
    }
}

// Whether slot s holds a neighbour number.
static bool is_neighbour_slot(int s) { return s == SLOT_RL || s == SLOT_RR || s == SLOT_RD || s == SLOT_RU; }

// What the panel writes in neighbour slot s of room r, as a file byte.
static int visited_value(int r, int s) {
    int offset = s == SLOT_RL ? -1 : s == SLOT_RR ? 1 : s == SLOT_RD ? MAP_WIDTH : -MAP_WIDTH;
    return (r + offset) & 0xFF;
}

// A slot's byte in words: neighbours as the panel computed them.
static std::string slot_value(int s, unsigned char byte) {
    return std::to_string(is_neighbour_slot(s) ? decode_neighbour(byte) : (int)byte);
}

// A name's 32 bytes, quoted.
static std::string name_value(const unsigned char *name) { return "\"" + escape_name(name) + "\""; }

// The monster in slot k, given its room's records and count, in words.
static std::string monster_slot_value(const unsigned char *records, unsigned char count, int k) {
    int32_t record[MONSTER_FIELDS];
    bool unwritten = true;
    for (int f = 0; f < MONSTER_FIELDS; f++) {
        record[f] = records[(k - 1) * MONSTER_FIELDS + f];
        unwritten = unwritten && is_empty_field(record[f]);
    }
    if (k <= counted_slots(count))
        return describe_monster(decode_monster(record));
    return unwritten ? "none" : "none (an uncounted old record)";
}

// Adds what one unit came to: its conflict line, or with `list` the line
// saying which side it was taken from.
static void note(MergeTake take, const std::string &unit, const std::string &base, const std::string &ours,
                 const std::string &theirs, bool list, MergeOutcome &outcome) {
    static const char *const TAGS[] = {"", "ours", "theirs", "both", "conflict"};
    if (take == TAKE_CONFLICT) {
        appendf(outcome.conflict_lines, "%s: base %s, ours %s, theirs %s\n", unit.c_str(), base.c_str(),
                ours.c_str(), theirs.c_str());
        if (list)
            appendf(outcome.taken_lines, "%-8s %s: base %s, ours %s, theirs %s\n", TAGS[take], unit.c_str(),
                    base.c_str(), ours.c_str(), theirs.c_str());
    } else if (list && take != TAKE_BASE) {
        appendf(outcome.taken_lines, "%-8s %s: %s -> %s\n", TAGS[take], unit.c_str(), base.c_str(),
                take == TAKE_THEIRS ? theirs.c_str() : ours.c_str());
    }
}

// Counts a unit under the side it came from.
static void count_take(MergeTake take, MergeOutcome &outcome) {
    outcome.conflicts += take == TAKE_CONFLICT;
    outcome.from_ours += take == TAKE_OURS;
    outcome.from_theirs += take == TAKE_THEIRS;
    outcome.from_both += take == TAKE_BOTH;
}

// ---------------------------------------------------------------------------
// Units of the world
// ---------------------------------------------------------------------------

// The three images and the result being built.
struct MergeImages {
    const unsigned char *base, *ours, *theirs;
    unsigned char *result;
    bool list;
    ConflictSide side;
};

// The image whose bytes the result takes for a unit, or null where it keeps
// ours (the result starts as a copy of ours).
static const unsigned char *taken_image(const MergeImages &m, MergeTake take) {
    if (take == TAKE_THEIRS)
        return m.theirs;
    if (take != TAKE_CONFLICT || m.side == CONFLICT_OURS)
        return nullptr;
    return m.side == CONFLICT_THEIRS ? m.theirs : m.base;
}

// The kinds of byte-sized unit, for their names in a report.
enum ByteUnit { UNIT_CELL, UNIT_SLOT, UNIT_OFF_MAP_COUNT, UNIT_LOOSE_ENTRY };

// A byte-sized unit's name: `room` and `index` (a slot or an entry).
static std::string byte_unit_name(ByteUnit kind, int room, int index) {
    std::string unit;
    switch (kind) {
    case UNIT_CELL: appendf(unit, "room %d, cell %d,%d", room, index % ROOM_COLS, index / ROOM_COLS); break;
    case UNIT_SLOT: unit = "room " + std::to_string(room) + ", " + slot_name(index); break;
    case UNIT_OFF_MAP_COUNT: appendf(unit, "room %d (off the map), monster count", room); break;
    case UNIT_LOOSE_ENTRY: appendf(unit, "monster entry %d (no room's)", index); break;
    }
    return unit;
}

// A byte in words: slots by their meaning, the rest as numbers.
static std::string byte_value(ByteUnit kind, int index, unsigned char byte) {
    return kind == UNIT_SLOT ? slot_value(index, byte) : std::to_string((int)byte);
}

// One byte-sized unit at `offset`; its words are made only when a report
// needs them, as most units of a merge are taken silently.
static void merge_byte(const MergeImages &m, int offset, MergeTake take, ByteUnit kind, int room, int index,
                       MergeOutcome &outcome) {
    if (const unsigned char *from = taken_image(m, take))
        m.result[offset] = from[offset];
    count_take(take, outcome);
    if (take == TAKE_CONFLICT || (m.list && take != TAKE_BASE))
        note(take, byte_unit_name(kind, room, index), byte_value(kind, index, m.base[offset]),
             byte_value(kind, index, m.ours[offset]), byte_value(kind, index, m.theirs[offset]), m.list,
             outcome);
}

// The room's cells, then its property slots.
static void merge_block(const MergeImages &m, int r, MergeOutcome &outcome) {
    for (int s = 0; s < ROOM_BLOCK; s++) {
        int at = cell_offset(r, s);
        if (m.ours[at] == m.base[at] && m.theirs[at] == m.base[at])
            continue;
        MergeTake take = is_neighbour_slot(s)
                             ? merge_neighbour(m.base[at], m.ours[at], m.theirs[at], visited_value(r, s))
                             : merge_unit(&m.base[at], &m.ours[at], &m.theirs[at], 1);
        merge_byte(m, at, take, s < ROOM_CELLS ? UNIT_CELL : UNIT_SLOT, r, s, outcome);
    }
}

// A name as one unit; rooms past the map are named so.
static void merge_name(const MergeImages &m, int r, MergeOutcome &outcome) {
    int at = name_offset(r);
    MergeTake take = merge_unit(&m.base[at], &m.ours[at], &m.theirs[at], NAME_LENGTH);
    if (const unsigned char *from = taken_image(m, take))
        std::memcpy(&m.result[at], &from[at], NAME_LENGTH);
    count_take(take, outcome);
    if (take == TAKE_CONFLICT || (m.list && take != TAKE_BASE))
        note(take, "room " + std::to_string(r) + (r >= ROOM_COUNT ? " (off the map)" : "") + ", name",
             name_value(&m.base[at]), name_value(&m.ours[at]), name_value(&m.theirs[at]), m.list, outcome);
}

// A room's count and records as one unit, told as the count and the slots
// that differ.
static void merge_monsters(const MergeImages &m, int r, MergeOutcome &outcome) {
    int at = records_offset(r), count_at = count_offset(r);
    const unsigned char *base = &m.base[at], *ours = &m.ours[at], *theirs = &m.theirs[at];
    bool ours_changed = m.ours[count_at] != m.base[count_at] || std::memcmp(ours, base, MONSTER_UNIT_BYTES);
    bool theirs_changed =
        m.theirs[count_at] != m.base[count_at] || std::memcmp(theirs, base, MONSTER_UNIT_BYTES);
    bool agree = m.ours[count_at] == m.theirs[count_at] && !std::memcmp(ours, theirs, MONSTER_UNIT_BYTES);
    MergeTake take = merge_rule(ours_changed, theirs_changed, agree);
    if (const unsigned char *from = taken_image(m, take)) {
        std::memcpy(&m.result[at], &from[at], MONSTER_UNIT_BYTES);
        m.result[count_at] = from[count_at];
    }
    count_take(take, outcome);
    if (take == TAKE_BASE || (take != TAKE_CONFLICT && !m.list))
        return;
    // Lines for the parts that tell the sides apart (a conflict) or that
    // the result changes (a listing).
    const unsigned char *other = take == TAKE_CONFLICT ? theirs : take == TAKE_THEIRS ? theirs : ours;
    const unsigned char *against = take == TAKE_CONFLICT ? ours : base;
    int other_count = take == TAKE_THEIRS || take == TAKE_CONFLICT ? m.theirs[count_at] : m.ours[count_at];
    int against_count = take == TAKE_CONFLICT ? m.ours[count_at] : m.base[count_at];
    std::string room = "room " + std::to_string(r);
    if (other_count != against_count)
        note(take, room + ", monster count", std::to_string(m.base[count_at]), std::to_string(m.ours[count_at]),
             std::to_string(m.theirs[count_at]), m.list, outcome);
    for (int k = 1; k <= MAX_MONSTERS; k++) {
        std::string o = monster_slot_value(other, (unsigned char)other_count, k);
        std::string a = monster_slot_value(against, (unsigned char)against_count, k);
        int slot_at = (k - 1) * MONSTER_FIELDS;
        if (o == a && !std::memcmp(&other[slot_at], &against[slot_at], MONSTER_FIELDS))
            continue;
        note(take, room + ", monster slot " + std::to_string(k), monster_slot_value(base, m.base[count_at], k),
             monster_slot_value(ours, m.ours[count_at], k), monster_slot_value(theirs, m.theirs[count_at], k),
             m.list, outcome);
    }
}

// Counts of rooms 60..69 and monster entries of no room, byte by byte.
static void merge_off_map(const MergeImages &m, MergeOutcome &outcome) {
    for (int r = ROOM_COUNT; r < ROOM_SLOTS; r++) {
        merge_name(m, r, outcome);
        int at = count_offset(r);
        merge_byte(m, at, merge_unit(&m.base[at], &m.ours[at], &m.theirs[at], 1), UNIT_OFF_MAP_COUNT, r, 0,
                   outcome);
    }
    for (int e = 0; e < WORLD_MONSTERS_STORED; e++) {
        if (e >= MONSTER_FIELDS && e < END_USED_ENTRY)
            continue;
        int at = WORLD_MONSTERS_OFFSET + e;
        merge_byte(m, at, merge_unit(&m.base[at], &m.ours[at], &m.theirs[at], 1), UNIT_LOOSE_ENTRY, 0, e,
                   outcome);
    }
}

// ---------------------------------------------------------------------------
// Whole merges
// ---------------------------------------------------------------------------

// Room by room, then what lies off the map.
void merge_world_images(const unsigned char *base, const unsigned char *ours, const unsigned char *theirs,
                        unsigned char *result, bool list, MergeOutcome &outcome, ConflictSide side) {
    std::memcpy(result, ours, WORLD_FILE_SIZE);
    MergeImages m{base, ours, theirs, result, list, side};
    for (int r = 0; r < ROOM_COUNT; r++) {
        merge_name(m, r, outcome);
        merge_block(m, r, outcome);
        merge_monsters(m, r, outcome);
    }
    merge_off_map(m, outcome);
}

// A file that is no world in words: its length and its first bytes.
static std::string file_value(const std::string &bytes) {
    size_t shown = bytes.size() < SHOWN_FILE_BYTES ? bytes.size() : (size_t)SHOWN_FILE_BYTES;
    std::string text = escape_bytes((const unsigned char *)bytes.data(), shown);
    std::string value;
    appendf(value, "%zu bytes \"%s\"%s", bytes.size(), text.c_str(), bytes.size() > shown ? "..." : "");
    return value;
}

// The whole file as one unit.
void merge_whole_files(const std::string &base, const std::string &ours, const std::string &theirs,
                       std::string &result, bool list, MergeOutcome &outcome, ConflictSide side) {
    MergeTake take = merge_rule(ours != base, theirs != base, ours == theirs);
    if (take == TAKE_CONFLICT)
        result = side == CONFLICT_THEIRS ? theirs : side == CONFLICT_BASE ? base : ours;
    else
        result = take == TAKE_THEIRS ? theirs : ours;
    count_take(take, outcome);
    if (take == TAKE_CONFLICT || (list && take != TAKE_BASE))
        note(take, "the whole file (not a world file)", file_value(base), file_value(ours), file_value(theirs),
             list, outcome);
}

// How many units came from where.
std::string merge_summary(const MergeOutcome &outcome) {
    std::string line;
    appendf(line, "%d from ours, %d from theirs, %d alike on both sides, %d in conflict\n", outcome.from_ours,
            outcome.from_theirs, outcome.from_both, outcome.conflicts);
    return line;
}
