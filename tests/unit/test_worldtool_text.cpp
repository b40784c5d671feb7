/*
 * worldtool text: the fixture room's block line by line; one change of a
 * cell, name, setting or monster changes exactly one line and leaves every
 * other room's lines alone; files that are no world, or longer than one,
 * dump their bytes; the text of a world saved again is the same text.
 */
#include "support/worldtool_fixture.h"

#include "world/world.h"
#include "world/world_file.h"
#include "worldtool/world_text.h"

#include <algorithm>
#include <cstring>
#include <unistd.h>
#include <functional>
#include <sstream>

// The lines of a text.
static std::vector<std::string> lines_of(const std::string &text) {
    // getline ends a line at each newline and yields no empty line after a final one, so "a\nb\n"
    // gives two lines. For a text that ends in a newline, the size therefore equals its count of
    // newlines.
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// The text worldtool prints for `path`.
static std::string text_of(const std::string &path) {
    // The checks here are EXPECT, not ASSERT, because ASSERT returns without a value and cannot
    // stand in a function that returns a string. After a failure the caller still gets whatever
    // was printed.
    ToolRun run = run_worldtool({"text", path});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    return run.out;
}

TEST_F(WorldToolTest, TextOfAFixtureRoom) {
    build_fixture_world();
    monster_count[FIXTURE_ROOM] = 1; // slot 2 stays as a clear leaves it
    // A room's block is 1000 slots (room 10 sits at ROM location 10000) and its cells take the
    // first 32 * 16 = 512. Slot 600 lies past them, so it gets a line of its own and not a place
    // in a row.
    cell_table[FIXTURE_ROOM * ROOM_BLOCK + 600] = 7;
    cell_table[FIXTURE_ROOM * ROOM_BLOCK + SLOT_ARM_COL] = 3;
    save_tables_as("w.rom");
    std::string text = text_of("w.rom");
    // A row prints its values four characters wide, so 26 becomes two spaces and the number. The
    // row is built here because it is the same value 32 times.
    std::string row15 = "  row 15:";
    for (int col = 0; col < ROOM_COLS; col++)
        row15 += "  26";
    // The visit line is worked out from the place on a map 9 rooms wide: 10 - 1, 10 + 1, 10 + 9
    // and 10 - 9. The neighbours line shows what the block stores, here four zeros. The name spans
    // the full 32 bytes, with quote, backslash and unprintable bytes escaped, so its trailing
    // spaces and last zero byte stay visible.
    std::string block = "room 10\n"
                        "  map column 1, row 1\n"
                        "  ROM location 10000\n"
                        "  a visit sets RL 9 RR 11 RD 19 RU 1\n"
                        "  name \"Cave of \\\"Tests\\\"\\x01 back\\\\slash    \\x00\"\n"
                        "  background 5\n"
                        "  option 3\n"
                        "  neighbours RL 0 RR 0 RD 0 RU 0\n"
                        "  mark 4,5 tag 32\n"
                        "  arm 3,0\n"
                        "  slot 600: 7\n"
                        "  row  0:  17   0   0";
    EXPECT_NE(text.find(block), std::string::npos) << text.substr(text.find("room 10\n"), 400);
    EXPECT_NE(text.find(row15 + "\n  monsters 1\n"
                        // As info tells them: cells as clicked, frames as entries.
                        "  monster 1: start (10,6), row patrol, columns 5..20, frames 0 1 2 3, direction left, "
                        "speed 3\n"
                        "  slot 2, not counted: start (25,8), column patrol, rows 2..14, frames 10 11 12 13, "
                        "direction right, speed 6\n"
                        "room 11\n"),
              std::string::npos);
    // A room at the map's edge gets the same sums with no clamping: left of room 0 is -1 and above
    // it is -9.
    EXPECT_NE(text.find("room 0\n  map column 0, row 0\n  ROM location 0\n  a visit sets RL -1 RR 1 RD 9 RU -9\n"
                        "  name \"Unnamed Room                    \"\n  background 0\n  option 0\n"
                        "  neighbours RL -1 RR 1 RD 9 RU -9\n"),
              std::string::npos);
    // rfind with position 0 can match only at the very start, so this is a prefix test. The size
    // is 60 blocks of 1000, 70 names of 32, 70 counts and 6500 monster entries: 60000 + 2240 + 70
    // + 6500 = 68810.
    EXPECT_EQ(text.rfind("world file, 68810 bytes\nroom 0\n", 0), 0u);
    // A monster record is 12 entries and a room has 8 slots, numbered from 1. Room 0's slot 1 thus
    // starts at entry 12, and room 59's slot 8 ends at 59 * 96 + 12 + 96 - 1 = 5771. The 728
    // entries from 5772 to 6499 belong to no room. Equal neighbours are printed as value*count.
    EXPECT_NE(text.find("\noff the map\n"
                        "  rooms 60..69: names and counts no room on the map shows\n"
                        "  monster entries 0..11: before room 0's slot 1\n"
                        "  monster entries 5772..6499: past room 59's slot 8\n"
                        "  names 60..69: 0*320\n"
                        "  counts 60..69: 0*10\n"
                        "  monster entries 0..11: 251*12\n"
                        "  monster entries 5772..6499: 251*728\n"),
              std::string::npos);
    // A room without extras takes 27 lines: ten from its heading to the arm, 16 rows and the
    // monster count. The 4 extra lines are slot 600, room 10's two monster records and room 31's
    // one. The off-map part is 8 lines with its heading.
    EXPECT_EQ(lines_of(text).size(), 1u + 60 * 27 + 4 + 8); // rooms, the fixture's extra lines, off the map
}

TEST_F(WorldToolTest, OneChangeChangesOneLine) {
    // The changes act on the global tables and run later, one per pass of the loop. The name case
    // copies four bytes without a terminator, so "Unnamed Room" turns into "Hallmed Room". Count
    // 64 is the fifth of 60..69, which splits the run of ten zeros into 0*4, 3 and 0*5.
    struct {
        const char *what;
        std::function<void()> change;
        const char *line; // the changed line's start, after
    } cases[] = {
        {"a cell", [] { cell_table[FIXTURE_ROOM * ROOM_BLOCK + 4 * ROOM_COLS + 3] = 26; }, "  row  4:   0   0   0  26"},
        {"a name", [] { std::memcpy(&room_names[2 * NAME_LENGTH], "Hall", 4); }, "  name \"Hallmed Room"},
        {"a background", [] { cell_table[2 * ROOM_BLOCK + SLOT_BACKGROUND] = 7; }, "  background 7"},
        {"an option", [] { cell_table[2 * ROOM_BLOCK + SLOT_ROOM_OPTION] = 4; }, "  option 4"},
        {"a neighbour", [] { cell_table[2 * ROOM_BLOCK + SLOT_RU] = -7; }, "  neighbours RL 0 RR 0 RD 0 RU -7"},
        {"a mark", [] { cell_table[2 * ROOM_BLOCK + SLOT_MARK_TAG] = 32; }, "  mark 0,0 tag 32"},
        {"a monster field", [] { monster_field(FIXTURE_ROOM, 2, FIELD_SPEED) = 2; }, "  monster 2: "},
        {"an off-map count", [] { monster_count[64] = 3; }, "  counts 60..69: 0*4 3 0*5"},
        {"an unused entry", [] { monster_table[5] = 7; }, "  monster entries 0..11: 251*5 7 251*6"},
    };
    build_fixture_world();
    const std::vector<unsigned char> start = world_bytes();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Loading the starting bytes again undoes the previous case's change. Without it the
        // changes would pile up, though a.rom and b.rom would still differ by one.
        decode_world(start.data());
        save_tables_as("a.rom");
        c.change();
        save_tables_as("b.rom");
        std::vector<std::string> a = lines_of(text_of("a.rom")), b = lines_of(text_of("b.rom"));
        // The lines are compared by index below, so a change that added or dropped a line must
        // stop the test here: it would shift the rest and could read past the end of b.
        ASSERT_EQ(a.size(), b.size());
        std::vector<std::string> changed;
        for (size_t i = 0; i < a.size(); i++)
            if (a[i] != b[i])
                changed.push_back(b[i]);
        ASSERT_EQ(changed.size(), 1u);
        EXPECT_EQ(changed[0].rfind(c.line, 0), 0u) << changed[0];
    }
}

TEST_F(WorldToolTest, EveryMonsterFieldShowsInItsLine) {
    // The line tells the record as cells and frames, and no two records
    // share a line: each field changed alone changes it.
    build_fixture_world();
    const std::vector<unsigned char> start = world_bytes();
    decode_world(start.data());
    save_tables_as("a.rom");
    // The search starts from room 10's heading because other rooms have a "monster 1:" line too.
    // The newline is left out of the result.
    auto monster_line = [](const std::string &text) {
        size_t at = text.find("room 10\n");
        at = text.find("  monster 1:", at);
        return text.substr(at, text.find('\n', at) - at);
    };
    const std::string before = monster_line(text_of("a.rom"));
    EXPECT_EQ(before, "  monster 1: start (10,6), row patrol, columns 5..20, frames 0 1 2 3, direction left, speed 3");
    std::vector<std::string> seen = {before};
    for (int f = 0; f < MONSTER_FIELDS; f++) {
        SCOPED_TRACE(f);
        decode_world(start.data());
        // One is added to a single field of a freshly loaded record. The new line is compared with
        // those of the earlier fields as well as the original, so two fields that altered the line
        // in the same way would be caught.
        monster_field(FIXTURE_ROOM, 1, f) += 1;
        save_tables_as("b.rom");
        std::string line = monster_line(text_of("b.rom"));
        EXPECT_EQ(std::count(seen.begin(), seen.end(), line), 0) << line;
        seen.push_back(line);
    }
    // A record in the top row (rows stored as 255) shows the row clicked.
    decode_world(start.data());
    // Rows are stored one lower than the row clicked, so row 0 becomes -1, which is 255 in a byte.
    // The text has to turn that back into 0.
    place_monster(FIXTURE_ROOM, 1, 3, 0, 1, 0, 9, 0, {5, 6, 7, 8}, 2, 0);
    save_tables_as("c.rom");
    EXPECT_EQ(monster_line(text_of("c.rom")),
              "  monster 1: start (3,0), row patrol, columns 1..9, frames 5 6 7 8, direction right, speed 2");
}

TEST_F(WorldToolTest, TextOfFilesThatAreNoWorld) {
    const char name[] = "Unnamed Room                    ";
    // The array holds 33 characters with its terminator; stopping at name + 32 leaves the
    // terminator out, so the dump is exactly two rows of 16 bytes.
    ASSERT_TRUE(write_file("names.rom", std::vector<unsigned char>(name, name + 32)));
    EXPECT_EQ(text_of("names.rom"),
              "not a world file: 32 bytes\n"
              "00000000  55 6e 6e 61 6d 65 64 20  52 6f 6f 6d 20 20 20 20  |Unnamed Room    |\n"
              "00000010  20 20 20 20 20 20 20 20  20 20 20 20 20 20 20 20  |                |\n");
    // Bytes that are not printable appear as dots, and a short row is padded so that its character
    // column stays in line with that of a full row.
    ASSERT_TRUE(write_file("odd.rom", {0x00, 'a', 0xff}));
    EXPECT_EQ(text_of("odd.rom"), "not a world file: 3 bytes\n"
                                  "00000000  00 61 ff                                          |.a.|\n");
    ASSERT_TRUE(write_file("empty", {}));
    EXPECT_EQ(text_of("empty"), "not a world file: 0 bytes\n");

    std::vector<unsigned char> longer = world_bytes();
    longer.push_back('x');
    ASSERT_TRUE(write_file("longer.rom", longer));
    std::string text = text_of("longer.rom");
    EXPECT_EQ(text.rfind("world file, 68810 bytes\n", 0), 0u);
    // Offsets in the dump count from the start of the file, not from the end of the world: 0x10cca
    // is 68810, and 0x78 is the added 'x'.
    const std::string tail = "past the world: 1 bytes\n00010cca  78";
    EXPECT_NE(text.find("  monster entries 5772..6499: 251*728\n" + tail), std::string::npos);

    // However large the file, the text ends with status 0 and a count of
    // what it did not dump (a sparse file: no disk is spent on it).
    const long huge = 100L << 20;
    ASSERT_TRUE(write_file("huge.rom", world_bytes()));
    // truncate lengthens the file here, and the added part reads as zeros, so the first byte past
    // the world is 00.
    ASSERT_EQ(truncate("huge.rom", huge), 0);
    text = text_of("huge.rom");
    EXPECT_EQ(text.rfind("world file, 68810 bytes\n", 0), 0u);
    EXPECT_NE(text.find("past the world: " + std::to_string(huge - WORLD_FILE_SIZE) + " bytes\n00010cca  00"),
              std::string::npos);
    const std::string rest = std::to_string(huge - WORLD_FILE_SIZE - TEXT_DUMP_LIMIT) + " more bytes not shown\n";
    EXPECT_EQ(text.substr(text.size() - rest.size()), rest);
    // These are the heading, 60 plain rooms of 27 lines, 8 lines off the map, the "past the world"
    // line, the dump at 16 bytes a line and the closing count. No fixture was built, so no room
    // has extra lines.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1 + 60 * 27 + 8 + 1 + TEXT_DUMP_LIMIT / 16 + 1);

    ToolRun run = run_worldtool({"text", "missing.rom"});
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err, "worldtool: missing.rom: cannot read it: No such file or directory\n");
}

TEST_F(WorldToolTest, TextIsStableThroughASave) {
    build_fixture_world();
    // Entry 3 comes before room 0's slot 1, and name 66 belongs to no room on the map. Changing
    // both makes the comparison cover bytes that a save limited to the 60 rooms would lose.
    monster_table[3] = 9;
    room_names[66 * NAME_LENGTH + 1] = 'q';
    save_tables_as("a.rom");
    std::string first = text_of("a.rom");
    EXPECT_EQ(text_of("a.rom"), first);
    // The editor's reader and writer: load it, save it, the same text.
    ASSERT_EQ(read_world_file("a.rom"), 0);
    // The tables now hold what the reader took from a.rom, so a byte dropped by either the reader
    // or the writer would show up as a different text of b.rom.
    ASSERT_EQ(write_world_file("b.rom"), 0);
    EXPECT_EQ(text_of("b.rom"), first);
}
