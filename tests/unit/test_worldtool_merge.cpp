/*
 * worldtool merge: the rules as a table of base/ours/theirs cases on the
 * start-up world (cells, slots, names, monsters, the neighbours a visit
 * writes, the bytes off the map), the partial merge as a table (every
 * clean change of both sides, and ours, theirs or the base at each
 * conflict), files that are no world as one unit, and the command as git
 * runs it: the merge written into OURS, conflicts or not, one line per
 * conflict, --inner writing the base at each conflict, --print writing
 * nothing.
 */
#include "support/worldtool_fixture.h"

#include "world/world.h"
#include "world/world_file.h"
#include "worldtool/world_merge.h"

#include <cstring>

// ---------------------------------------------------------------------------
// Places in a world file
// ---------------------------------------------------------------------------

static int cell_at(int r, int col, int row) { return r * ROOM_BLOCK + row * ROOM_COLS + col; }
// Room blocks begin at offset 0 of the file, so cells and slots need no section offset, unlike
// names, monsters and counts. A slot number is a plain byte offset within the room's block, after
// the cells.
static int slot_at(int r, int s) { return r * ROOM_BLOCK + s; }
// Valid for r up to 69: rooms 60 to 69 are off the map but still have a name and a count in the
// file.
static int name_at(int r) { return WORLD_NAMES_OFFSET + r * NAME_LENGTH; }
// Slots in use start at k = 1. The entry at k = 0 belongs to no monster, and the merge treats its
// bytes singly.
static int record_at(int r, int k) { return WORLD_MONSTERS_OFFSET + r * MONSTER_ROOM_STRIDE + k * MONSTER_FIELDS; }
static int count_at(int r) { return WORLD_COUNTS_OFFSET + r; }

// Bytes written at an offset of a world file.
struct Edit {
    int offset;
    // Copied over the image as they are, so one edit can cover one cell or a run such as a name or
    // a monster record.
    std::vector<unsigned char> bytes;
};

// A row patrol from (col,row) over columns 1..9, stored as the wizard does.
static std::vector<unsigned char> monster(int col, int row, int speed) {
    // The start column is stored as it is, rows one lower, the column limits and frames one
    // higher. So monster(4, 3, 3) gives 4, 2, 10, 2, 2, 2, 1, 2, 3, 4, 3, 1 and is reported as
    // start (4,3), columns 1..9, frames 0 1 2 3, direction left, speed 3. A row of 0 would wrap to
    // 255.
    return {(unsigned char)col, 2, 10, (unsigned char)(row - 1), (unsigned char)(row - 1),
            (unsigned char)(row - 1), 1, 2, 3, 4, (unsigned char)speed, 1};
}

// The name bytes of `text`, filled with spaces.
static std::vector<unsigned char> name(const char *text) {
    std::vector<unsigned char> bytes(NAME_LENGTH, ' ');
    // Copies without the closing zero, which keeps the spaces behind the text. The text may have
    // at most NAME_LENGTH characters, since nothing here checks it.
    std::memcpy(bytes.data(), text, std::strlen(text));
    return bytes;
}

// What the panel writes into room r's neighbour slots (RL, then 515 kept).
static std::vector<Edit> visit(int r, int slot_515) {
    // Five bytes in a row: left, slot 515, right, down, up. For room 20 with 0 they are 19, 0, 21,
    // 29, 11. In the top row the upper neighbour is negative and wraps: room 3 gives 3 - 9 = -6,
    // stored as 250.
    return {{slot_at(r, SLOT_RL), {(unsigned char)(r - 1), (unsigned char)slot_515, (unsigned char)(r + 1),
                                   (unsigned char)(r + 9), (unsigned char)((r - 9) & 0xFF)}}};
}

// Writes the edits in list order, so a later one wins where two overlap. The expected results rely
// on this: a visit's five bytes come first, then the single neighbour that overrides one of them.
// Each edit must lie inside the image, as no bounds are checked.
static void apply(std::vector<unsigned char> &image, const std::vector<Edit> &edits) {
    for (const Edit &e : edits)
        std::memcpy(&image[e.offset], e.bytes.data(), e.bytes.size());
}

// Two lists of edits as one.
static std::vector<Edit> both(std::vector<Edit> a, const std::vector<Edit> &b) {
    // The second list goes behind the first and so takes precedence when applied.
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// ---------------------------------------------------------------------------
// The rules
// ---------------------------------------------------------------------------

struct MergeCase {
    const char *what;
    // The base edits go on top of the start-up world, and the edits of each side on top of that
    // base. An empty list for a side means it left the base alone.
    std::vector<Edit> base, ours, theirs;
    std::vector<Edit> result; // on top of the base; for a conflict, ours
    // The exact report, one line per difference. An empty string says that the case must merge
    // without a conflict.
    const char *conflict_lines;
};

// The rows fix how large a unit is. A cell or a slot is one byte, a name is 32 bytes, and a room's
// monster count and records belong together. Two sides may change different units freely, but
// different changes within one unit conflict. So 'H' at byte 0 and 'x' at byte 20 of one name
// conflict though they don't overlap, while cells (1,1) and (2,1) of room 3 merge.
static const std::vector<MergeCase> &merge_cases() {
    // Neighbours follow a softer rule, because a visit fills them in by itself. In room 20 a visit
    // writes 19 to the left; if the other side wrote 40, the result takes 40 and reports nothing.
    // 40 against 250 for the upper one conflicts, as a visit would have written 11, and 250 is
    // reported as -6. Slot 515 lies among the neighbours but gets no such leniency.
    static const std::vector<MergeCase> cases = {
        {"different cells of one room merge",
         {}, {{cell_at(3, 1, 1), {26}}}, {{cell_at(3, 2, 1), {99}}},
         {{cell_at(3, 1, 1), {26}}, {cell_at(3, 2, 1), {99}}}, ""},
        {"a cell changed on one side only is taken from it",
         {{cell_at(3, 1, 1), {40}}}, {}, {{cell_at(3, 1, 1), {0}}},
         {{cell_at(3, 1, 1), {0}}}, ""},
        {"the same cell changed alike merges",
         {}, {{cell_at(3, 1, 1), {26}}}, {{cell_at(3, 1, 1), {26}}},
         {{cell_at(3, 1, 1), {26}}}, ""},
        {"the same cell changed differently conflicts",
         {}, {{cell_at(12, 4, 3), {26}}}, {{cell_at(12, 4, 3), {99}}},
         {{cell_at(12, 4, 3), {26}}}, "room 12, cell 4,3: base 0, ours 26, theirs 99\n"},
        {"names of two rooms merge",
         {}, {{name_at(2), name("Hall")}}, {{name_at(3), name("Cave")}},
         {{name_at(2), name("Hall")}, {name_at(3), name("Cave")}}, ""},
        {"a name is one unit: different bytes of it conflict",
         {}, {{name_at(2), {'H'}}}, {{name_at(2) + 20, {'x'}}},
         {{name_at(2), {'H'}}},
         "room 2, name: base \"Unnamed Room                    \", ours \"Hnnamed Room                    \", "
         "theirs \"Unnamed Room        x           \"\n"},
        {"backgrounds of two rooms merge",
         {}, {{slot_at(4, SLOT_BACKGROUND), {5}}}, {{slot_at(5, SLOT_BACKGROUND), {7}}},
         {{slot_at(4, SLOT_BACKGROUND), {5}}, {slot_at(5, SLOT_BACKGROUND), {7}}}, ""},
        {"one background set differently conflicts by its name",
         {}, {{slot_at(4, SLOT_BACKGROUND), {5}}}, {{slot_at(4, SLOT_BACKGROUND), {7}}},
         {{slot_at(4, SLOT_BACKGROUND), {5}}}, "room 4, background: base 0, ours 5, theirs 7\n"},
        {"a slot without a name is named by its number",
         {}, {{slot_at(4, 600), {1}}}, {{slot_at(4, 600), {2}}},
         {{slot_at(4, 600), {1}}}, "room 4, slot 600: base 0, ours 1, theirs 2\n"},
        {"monsters placed in two rooms merge",
         {}, {{count_at(8), {1}}, {record_at(8, 1), monster(4, 3, 3)}},
         {{count_at(9), {1}}, {record_at(9, 1), monster(6, 5, 2)}},
         {{count_at(8), {1}}, {record_at(8, 1), monster(4, 3, 3)}, {count_at(9), {1}},
          {record_at(9, 1), monster(6, 5, 2)}}, ""},
        {"monsters placed differently in one room conflict, by slot",
         {}, {{count_at(8), {1}}, {record_at(8, 1), monster(4, 3, 3)}},
         {{count_at(8), {1}}, {record_at(8, 1), monster(6, 5, 2)}},
         {{count_at(8), {1}}, {record_at(8, 1), monster(4, 3, 3)}},
         "room 8, monster slot 1: base none, "
         "ours start (4,3), row patrol, columns 1..9, frames 0 1 2 3, direction left, speed 3, "
         "theirs start (6,5), row patrol, columns 1..9, frames 0 1 2 3, direction left, speed 2\n"},
        {"a room's monsters are one unit: a removal and an edit of another slot conflict",
         {{count_at(8), {2}}, {record_at(8, 1), monster(4, 3, 3)}, {record_at(8, 2), monster(5, 3, 1)}},
         {{count_at(8), {1}}}, {{record_at(8, 1) + FIELD_SPEED, {6}}},
         {{count_at(8), {1}}},
         "room 8, monster count: base 2, ours 1, theirs 2\n"
         "room 8, monster slot 1: base start (4,3), row patrol, columns 1..9, frames 0 1 2 3, direction left, "
         "speed 3, ours start (4,3), row patrol, columns 1..9, frames 0 1 2 3, direction left, speed 3, "
         "theirs start (4,3), row patrol, columns 1..9, frames 0 1 2 3, direction left, speed 6\n"
         "room 8, monster slot 2: base start (5,3), row patrol, columns 1..9, frames 0 1 2 3, direction left, "
         "speed 1, ours none (an uncounted old record), "
         "theirs start (5,3), row patrol, columns 1..9, frames 0 1 2 3, direction left, speed 1\n"},
        {"a visit gives way to a neighbour written for another reason",
         {}, visit(20, 0), {{slot_at(20, SLOT_RL), {40}}},
         both(visit(20, 0), {{slot_at(20, SLOT_RL), {40}}}), ""},
        {"a visit on either side gives way, the top row's negative numbers too",
         {}, {{slot_at(3, SLOT_RU), {100}}}, visit(3, 0),
         both(visit(3, 0), {{slot_at(3, SLOT_RU), {100}}}), ""},
        {"a visit beside painting in the same room merges",
         {}, visit(20, 0), {{cell_at(20, 0, 0), {26}}},
         both(visit(20, 0), {{cell_at(20, 0, 0), {26}}}), ""},
        {"two visits of one room merge",
         {}, visit(59, 0), visit(59, 0), visit(59, 0), ""},
        {"neighbours written differently, neither by a visit, conflict as the panel shows them",
         {}, {{slot_at(20, SLOT_RU), {40}}}, {{slot_at(20, SLOT_RU), {250}}},
         {{slot_at(20, SLOT_RU), {40}}}, "room 20, RU: base 0, ours 40, theirs -6\n"},
        {"slot 515 is no neighbour: a visit's number there is an ordinary change",
         {}, {{slot_at(20, 515), {21}}}, {{slot_at(20, 515), {40}}},
         {{slot_at(20, 515), {21}}}, "room 20, slot 515: base 0, ours 21, theirs 40\n"},
        {"counts off the map conflict by room",
         {}, {{count_at(65), {1}}}, {{count_at(65), {2}}},
         {{count_at(65), {1}}}, "room 65 (off the map), monster count: base 0, ours 1, theirs 2\n"},
        {"monster entries of no room merge byte by byte",
         {}, {{WORLD_MONSTERS_OFFSET + 6000, {1}}}, {{WORLD_MONSTERS_OFFSET + 3, {2}}},
         {{WORLD_MONSTERS_OFFSET + 6000, {1}}, {WORLD_MONSTERS_OFFSET + 3, {2}}}, ""},
        {"an off-map name set differently conflicts",
         {}, {{name_at(69), {'a'}}}, {{name_at(69), {'b'}}},
         {{name_at(69), {'a'}}},
         "room 69 (off the map), name: base \"\\x00\\x00\\x00\\x00\\x00\\x00\\x00\\x00\\x00\\x00\\x00\\x00\\x00"
         "\\x00\\x00\\x00\\x00\\x00\\x00\\x00\\x00\\x00\\x00\\x00\\x00\\x00\\x00\\x00\\x00\\x00\\x00\\x00\", "
         "ours \"a\\x00\\x00\\x00\\x00\\x00\\x00\\x00\\x00\\x00\\x00\\x00\\x00\\x00\\x00\\x00\\x00\\x00\\x00"
         "\\x00\\x00\\x00\\x00\\x00\\x00\\x00\\x00\\x00\\x00\\x00\\x00\\x00\", "
         "theirs \"b\\x00\\x00\\x00\\x00\\x00\\x00\\x00\\x00\\x00\\x00\\x00\\x00\\x00\\x00\\x00\\x00\\x00\\x00"
         "\\x00\\x00\\x00\\x00\\x00\\x00\\x00\\x00\\x00\\x00\\x00\\x00\\x00\"\n"},
    };
    return cases;
}

// Runs each row through the merge in memory, without files, and compares bytes and report. The
// call names no side, so a conflict is expected to keep the bytes of ours.
TEST_F(WorldToolTest, MergeRulesUnitByUnit) {
    const std::vector<unsigned char> start = world_bytes();
    for (const MergeCase &c : merge_cases()) {
        SCOPED_TRACE(c.what);
        std::vector<unsigned char> base = start;
        apply(base, c.base);
        // Copied only after the base edits are in, so all three start from the case's own base and
        // not from the start-up world.
        std::vector<unsigned char> ours = base, theirs = base, expected = base;
        apply(ours, c.ours);
        apply(theirs, c.theirs);
        apply(expected, c.result);
        // Sized beforehand, because the merge gets a bare pointer and can't grow the vector.
        std::vector<unsigned char> result(WORLD_FILE_SIZE);
        MergeOutcome outcome;
        merge_world_images(base.data(), ours.data(), theirs.data(), result.data(), false, outcome);
        EXPECT_EQ(outcome.conflict_lines, c.conflict_lines);
        // The count and the text must agree: conflicts are counted exactly when lines are
        // expected.
        EXPECT_EQ(outcome.conflicts > 0, *c.conflict_lines != 0);
        EXPECT_TRUE(result == expected);
        // With false passed above, changes taken cleanly are not listed, even in the rows where
        // both sides contributed some.
        EXPECT_EQ(outcome.taken_lines, "");
    }
}

TEST_F(WorldToolTest, NeighbourRule) {
    struct {
        // The last number is what a visit to the room would write into this slot. A side that
        // holds it gives way to a side that changed the slot to something else.
        int base, ours, theirs, visited;
        MergeTake take;
    } cases[] = {
        {0, 0, 0, 4, TAKE_BASE},      {0, 4, 0, 4, TAKE_OURS},      {0, 0, 4, 4, TAKE_THEIRS},
        {0, 4, 4, 4, TAKE_BOTH},      {0, 4, 9, 4, TAKE_THEIRS},    {0, 9, 4, 4, TAKE_OURS},
        {0, 8, 9, 4, TAKE_CONFLICT},  {4, 8, 9, 4, TAKE_CONFLICT},  {4, 4, 9, 4, TAKE_THEIRS},
    };
    // With base 0 and visit 4, ours 4 against theirs 9 takes theirs, and 9 against 4 takes ours. 8
    // against 9 conflicts, since neither is the visit's number. In 4, 4, 9 ours equals the base,
    // so theirs is the only change and the ordinary rule decides.
    for (const auto &c : cases) {
        SCOPED_TRACE(std::to_string(c.base) + " " + std::to_string(c.ours) + " " + std::to_string(c.theirs));
        EXPECT_EQ(merge_neighbour(c.base, c.ours, c.theirs, c.visited), c.take);
    }
}

// ---------------------------------------------------------------------------
// The partial merge: clean changes of both sides, a side at each conflict
// ---------------------------------------------------------------------------

struct PartialCase {
    const char *what;
    // Both lists apply to the unchanged start-up world; these cases have no base edits.
    std::vector<Edit> ours, theirs;
    // On top of the start-up world: what every side of the result holds
    // (both sides' clean changes), then what each conflict holds per side.
    std::vector<Edit> clean, at_ours, at_theirs;
    // Counts units and not differing bytes: the monster case differs in its count and in two
    // records, but is one conflict.
    int conflicts;
};

// Each row mixes changes that merge with units that don't, to show that a conflict stays confined
// to its unit. In the first, only cell (4,3) of room 12 depends on the chosen side, while the
// cells of room 14, the two names, the monster of room 9 and the background of room 7 come out the
// same for every side. The last row has no conflict, so the choice of side must make no
// difference.
static const std::vector<PartialCase> &partial_cases() {
    static const std::vector<PartialCase> cases = {
        {"a cell in conflict beside clean cells, names, a monster unit and a background",
         {{cell_at(12, 4, 3), {26}}, {cell_at(14, 0, 0), {30}}, {name_at(3), name("Hall")}},
         {{cell_at(12, 4, 3), {99}}, {cell_at(14, 1, 0), {31}}, {name_at(10), name("Flooded Cellar")},
          {count_at(9), {1}}, {record_at(9, 1), monster(6, 5, 2)}, {slot_at(7, SLOT_BACKGROUND), {12}}},
         {{cell_at(14, 0, 0), {30}}, {name_at(3), name("Hall")}, {cell_at(14, 1, 0), {31}},
          {name_at(10), name("Flooded Cellar")}, {count_at(9), {1}}, {record_at(9, 1), monster(6, 5, 2)},
          {slot_at(7, SLOT_BACKGROUND), {12}}},
         {{cell_at(12, 4, 3), {26}}}, {{cell_at(12, 4, 3), {99}}}, 1},
        {"a name in conflict: its 32 bytes come whole from the side",
         {{name_at(2), name("Hall")}, {cell_at(2, 0, 0), {40}}},
         {{name_at(2), name("Cave")}, {cell_at(2, 1, 0), {41}}},
         {{cell_at(2, 0, 0), {40}}, {cell_at(2, 1, 0), {41}}},
         {{name_at(2), name("Hall")}}, {{name_at(2), name("Cave")}}, 1},
        {"a monster unit in conflict: count and records come whole from the side",
         {{count_at(8), {1}}, {record_at(8, 1), monster(4, 3, 3)}, {slot_at(8, SLOT_ROOM_OPTION), {2}}},
         {{count_at(8), {2}}, {record_at(8, 1), monster(6, 5, 2)}, {record_at(8, 2), monster(7, 5, 1)},
          {cell_at(8, 5, 5), {50}}},
         {{slot_at(8, SLOT_ROOM_OPTION), {2}}, {cell_at(8, 5, 5), {50}}},
         {{count_at(8), {1}}, {record_at(8, 1), monster(4, 3, 3)}},
         {{count_at(8), {2}}, {record_at(8, 1), monster(6, 5, 2)}, {record_at(8, 2), monster(7, 5, 1)}}, 1},
        {"a background and an off-map count in conflict beside a visit that gives way",
         {{slot_at(4, SLOT_BACKGROUND), {5}}, {count_at(65), {1}}},
         both(visit(20, 0), {{slot_at(4, SLOT_BACKGROUND), {7}}, {count_at(65), {2}}}),
         visit(20, 0),
         {{slot_at(4, SLOT_BACKGROUND), {5}}, {count_at(65), {1}}},
         {{slot_at(4, SLOT_BACKGROUND), {7}}, {count_at(65), {2}}}, 2},
        {"no conflict: every side's result is the one merge",
         {{cell_at(3, 1, 1), {26}}}, {{cell_at(3, 2, 1), {99}}},
         {{cell_at(3, 1, 1), {26}}, {cell_at(3, 2, 1), {99}}}, {}, {}, 0},
    };
    return cases;
}

// Merges each case three times, once per side to be used at conflicts. Clean changes are expected
// in all three results.
TEST_F(WorldToolTest, PartialMergeKeepsCleanChangesAndASideAtEachConflict) {
    const std::vector<unsigned char> base = world_bytes();
    for (const PartialCase &c : partial_cases()) {
        std::vector<unsigned char> ours = base, theirs = base;
        apply(ours, c.ours);
        apply(theirs, c.theirs);
        const struct {
            ConflictSide side;
            const std::vector<Edit> *at_conflicts; // null: the base's bytes
        } sides[] = {{CONFLICT_OURS, &c.at_ours}, {CONFLICT_THEIRS, &c.at_theirs}, {CONFLICT_BASE, nullptr}};
        for (const auto &side : sides) {
            SCOPED_TRACE(std::string(c.what) + ", side " + std::to_string(side.side));
            // Built up in the order of the rule: the base, then the clean changes of both sides,
            // then the conflict units of the chosen side. For the base nothing is added, because
            // those units already hold its bytes.
            std::vector<unsigned char> expected = base;
            apply(expected, c.clean);
            if (side.at_conflicts)
                apply(expected, *side.at_conflicts);
            std::vector<unsigned char> result(WORLD_FILE_SIZE);
            MergeOutcome outcome;
            merge_world_images(base.data(), ours.data(), theirs.data(), result.data(), false, outcome, side.side);
            EXPECT_EQ(outcome.conflicts, c.conflicts);
            // Looks for the first differing offset and stops there, which names the place and
            // avoids thousands of messages when a whole section is off.
            for (int at = 0; at < WORLD_FILE_SIZE; at++)
                if (result[at] != expected[at]) {
                    ADD_FAILURE() << "first difference at offset " << at << ": " << (int)result[at] << " not "
                                  << (int)expected[at];
                    break;
                }
        }
    }
}

// Covers content that is treated as one unit because it isn't a world. A side equal to the base
// yields to the other, equal sides merge, and anything else is a conflict over the whole text. An
// empty base is allowed, as when both sides add a file.
TEST_F(WorldToolTest, FilesThatAreNoWorldMergeWhole) {
    const std::string a = "Unnamed Room                    ", b = "Hall                            ",
                      c = "Cave                            ";
    struct {
        std::string base, ours, theirs, result;
        // Never more than 1, since the file as a whole is the only unit.
        int conflicts;
    } cases[] = {
        {a, b, a, b, 0}, {a, a, c, c, 0}, {a, b, b, b, 0}, {a, a, a, a, 0},
        {a, b, c, b, 1}, {"", b, c, b, 1}, {"", b, b, b, 0},
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(k.base + "|" + k.ours + "|" + k.theirs);
        std::string result;
        MergeOutcome outcome;
        // No side is named, so a conflict leaves the text of ours, as the result column expects.
        merge_whole_files(k.base, k.ours, k.theirs, result, false, outcome);
        EXPECT_EQ(result, k.result);
        EXPECT_EQ(outcome.conflicts, k.conflicts);
        // A conflict's side is the caller's; a clean merge is the same on every side.
        merge_whole_files(k.base, k.ours, k.theirs, result, false, outcome, CONFLICT_THEIRS);
        // Only a conflict may differ by side. For Hall against Cave over the unnamed base this
        // gives Cave; where ours alone changed, it is still Hall.
        EXPECT_EQ(result, k.conflicts ? k.theirs : k.result);
        merge_whole_files(k.base, k.ours, k.theirs, result, false, outcome, CONFLICT_BASE);
        EXPECT_EQ(result, k.conflicts ? k.base : k.result);
    }
    std::string result;
    MergeOutcome outcome;
    // The report gives the length and the quoted content of each version, here 32 bytes each.
    merge_whole_files(a, b, c, result, false, outcome);
    EXPECT_EQ(outcome.conflict_lines,
              "the whole file (not a world file): base 32 bytes \"Unnamed Room                    \", "
              "ours 32 bytes \"Hall                            \", theirs 32 bytes \"Cave                 "
              "           \"\n");
}

// ---------------------------------------------------------------------------
// The command
// ---------------------------------------------------------------------------

// Writes three worlds: the start-up world and two sides' edits of it.
static void write_sides(const std::vector<Edit> &ours, const std::vector<Edit> &theirs) {
    // Both sides start as copies of the same base, so the only differences between the files are
    // the edits passed in.
    std::vector<unsigned char> base = world_bytes(), o = base, t = base;
    apply(o, ours);
    apply(t, theirs);
    // A failed ASSERT leaves only this helper and not the test that called it. It also requires a
    // function that returns void.
    ASSERT_TRUE(write_file("base.rom", base));
    ASSERT_TRUE(write_file("ours.rom", o));
    ASSERT_TRUE(write_file("theirs.rom", t));
}

TEST_F(WorldToolTest, CleanMergeIsWrittenIntoOurs) {
    write_sides({{cell_at(3, 1, 1), {26}}, {name_at(3), name("Hall")}},
                {{cell_at(7, 2, 2), {99}}, {slot_at(7, SLOT_BACKGROUND), {4}}});
    // The expected bytes are computed from the base with the edits of both sides, independently of
    // what the command writes.
    std::vector<unsigned char> expected = read_file("base.rom");
    apply(expected, {{cell_at(3, 1, 1), {26}}, {name_at(3), name("Hall")}, {cell_at(7, 2, 2), {99}},
                     {slot_at(7, SLOT_BACKGROUND), {4}}});
    // Listed after the three inputs exist and before the run, so any extra file left by the
    // command shows up in the comparison.
    std::vector<std::string> files = entries_of(".");
    ToolRun run = run_worldtool({"merge", "base.rom", "ours.rom", "theirs.rom"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "");
    EXPECT_TRUE(read_file("ours.rom") == expected);
    EXPECT_EQ(entries_of("."), files); // no temporary left beside it
}

// Runs the same two conflicts, a cell and an option of room 12, in both modes that write a result.
// The clean changes in rooms 3, 5 and 10 must arrive in ours.rom either way.
TEST_F(WorldToolTest, ConflictWritesBothSidesCleanChangesAndOursAtEach) {
    const std::vector<Edit> ours = {{cell_at(12, 4, 3), {26}}, {cell_at(3, 0, 0), {30}},
                                    {slot_at(12, SLOT_ROOM_OPTION), {2}}};
    const std::vector<Edit> theirs = {{cell_at(12, 4, 3), {99}}, {cell_at(5, 0, 0), {31}},
                                      {slot_at(12, SLOT_ROOM_OPTION), {4}}, {name_at(10), name("Flooded Cellar")}};
    struct {
        const char *mode; // "" for git's driver
        // With --inner the command succeeds in spite of the conflicts and prints nothing; without
        // it, conflicts give status 1 and are listed.
        int status;
        const char *out;
        // Empty for --inner, where the cell and the option keep the base's bytes.
        std::vector<Edit> at_conflicts; // on top of both sides' clean changes
    } cases[] = {
        {"", 1,
         "room 12, cell 4,3: base 0, ours 26, theirs 99\n"
         "room 12, option: base 0, ours 2, theirs 4\n",
         {{cell_at(12, 4, 3), {26}}, {slot_at(12, SLOT_ROOM_OPTION), {2}}}},
        {"--inner", 0, "", {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.mode);
        // Written anew for each mode, because the merge overwrites ours.rom and the next run would
        // otherwise start from a merged file.
        write_sides(ours, theirs);
        std::vector<unsigned char> expected = read_file("base.rom");
        apply(expected, {{cell_at(3, 0, 0), {30}}, {cell_at(5, 0, 0), {31}}, {name_at(10), name("Flooded Cellar")}});
        apply(expected, c.at_conflicts);
        std::vector<std::string> files = entries_of(".");
        // The plain mode needs a call of its own: an empty string in the list would be passed on
        // as an argument.
        ToolRun run = *c.mode ? run_worldtool({"merge", c.mode, "base.rom", "ours.rom", "theirs.rom"})
                              : run_worldtool({"merge", "base.rom", "ours.rom", "theirs.rom"});
        EXPECT_EQ(run.status, c.status) << run.err;
        EXPECT_EQ(run.out, c.out);
        EXPECT_EQ(run.err, "");
        EXPECT_TRUE(read_file("ours.rom") == expected);
        EXPECT_EQ(entries_of("."), files);
    }
}

TEST_F(WorldToolTest, PrintListsEachSideAndWritesNothing) {
    // One change of each kind: room 3 by ours alone, room 5 by theirs alone, room 12 differently
    // by both and room 14 alike by both. The report lists them by room and not by kind.
    write_sides({{cell_at(3, 1, 1), {26}}, {cell_at(12, 4, 3), {26}}, {cell_at(14, 0, 0), {50}}},
                {{name_at(5), name("Hall")}, {cell_at(12, 4, 3), {99}}, {cell_at(14, 0, 0), {50}}});
    std::vector<unsigned char> ours = read_file("ours.rom");
    ToolRun run = run_worldtool({"merge", "--print", "base.rom", "ours.rom", "theirs.rom"});
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_EQ(run.out, "ours     room 3, cell 1,1: 0 -> 26\n"
                       "theirs   room 5, name: \"Unnamed Room                    \" -> "
                       "\"Hall                            \"\n"
                       "conflict room 12, cell 4,3: base 0, ours 26, theirs 99\n"
                       "both     room 14, cell 0,0: 0 -> 50\n"
                       "1 from ours, 1 from theirs, 1 alike on both sides, 1 in conflict\n");
    // The conflict still gives status 1, but the file stays as it was, even though the report
    // lists changes to take.
    EXPECT_TRUE(read_file("ours.rom") == ours);

    // Without a conflict the same listing ends in status 0, and the summary still names the kinds
    // with a count of 0.
    write_sides({{cell_at(3, 1, 1), {26}}}, {});
    run = run_worldtool({"merge", "--print", "base.rom", "ours.rom", "theirs.rom"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "ours     room 3, cell 1,1: 0 -> 26\n"
                       "1 from ours, 0 from theirs, 0 alike on both sides, 0 in conflict\n");
}

TEST_F(WorldToolTest, MergeOfFilesThatAreNoWorld) {
    // 32 bytes are far from the size of a world, so the command must merge these files whole
    // instead of refusing them, unlike info and diff.
    ASSERT_TRUE(write_file("base", name("Unnamed Room")));
    ASSERT_TRUE(write_file("ours", name("Unnamed Room")));
    ASSERT_TRUE(write_file("theirs", name("Hall")));
    ToolRun run = run_worldtool({"merge", "base", "ours", "theirs"});
    // Ours equals the base, so theirs replaces it entirely.
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(read_file("ours") == name("Hall"));

    // A world added on both sides: git's base is empty.
    ASSERT_TRUE(write_file("base", {}));
    // Saved before the fixture is built: ours is the start-up world and theirs the fixture. Were
    // the two lines swapped, both files would be alike and there would be no conflict.
    save_tables_as("ours");
    build_fixture_world();
    save_tables_as("theirs");
    std::vector<unsigned char> ours = read_file("ours");
    run = run_worldtool({"merge", "base", "ours", "theirs"});
    EXPECT_EQ(run.status, 1);
    // Searching backwards from position 0 can match only at the very start, so this tests how the
    // report begins. The rest of the line, with the content of both worlds, is left out.
    EXPECT_EQ(run.out.rfind("the whole file (not a world file): base 0 bytes \"\", ours 68810 bytes \"", 0), 0u)
        << run.out;
    // The conflict leaves ours as it was, which also gives the next run its proper input.
    EXPECT_TRUE(read_file("ours") == ours);
    // The inner merge of two merge bases: the (empty) base at the conflict.
    run = run_worldtool({"merge", "--inner", "base", "ours", "theirs"});
    EXPECT_EQ(run.status, 0) << run.err;
    // The base is empty, so taking it at the conflict empties the file, and the status is still 0.
    EXPECT_TRUE(read_file("ours").empty());
}

// Feeds merge and resolve wrong or unreadable arguments and checks that nothing is written in any
// of these cases.
TEST_F(WorldToolTest, MergeTrouble) {
    write_sides({}, {});
    struct {
        // The list doesn't own its strings; they live as long as the table, so a copy of a row
        // must not outlive it.
        std::initializer_list<std::string> args;
        int status;
        const char *err;
    } cases[] = {
        {{"merge", "base.rom", "ours.rom"}, 2, "worldtool merge: needs three files\n"},
        {{"merge", "base.rom", "ours.rom", "missing.rom"}, 2,
         "worldtool: missing.rom: cannot read it: No such file or directory\n"},
        {{"merge", "base.rom", ".", "theirs.rom"}, 2, "worldtool: .: is a folder, not a world file\n"},
        {{"merge", "--print", "--print", "base.rom", "ours.rom", "theirs.rom"}, 2,
         "worldtool merge: --print given twice\n"},
        {{"merge", "--print", "--inner", "base.rom", "ours.rom", "theirs.rom"}, 2,
         "worldtool merge: --print and --inner exclude each other\n"},
        {{"resolve", "ours.rom"}, 2, "worldtool resolve: needs one of --ours, --theirs, --list\n"},
        {{"resolve", "--ours", "--theirs", "ours.rom"}, 2,
         "worldtool resolve: needs one of --ours, --theirs, --list\n"},
        {{"resolve", "--ours"}, 2, "worldtool resolve: needs a world file\n"},
    };
    // Read once for all rows, as no row may alter the file. A row that did would make the later
    // ones fail too.
    std::vector<unsigned char> ours = read_file("ours.rom");
    for (const auto &c : cases) {
        ToolRun run = run_worldtool(c.args);
        EXPECT_EQ(run.status, c.status);
        // Compares only the beginning, because further text such as the usage may follow the
        // message.
        EXPECT_EQ(run.err.substr(0, std::strlen(c.err)), c.err);
        EXPECT_TRUE(read_file("ours.rom") == ours);
    }
}
