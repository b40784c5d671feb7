/*
 * worldtool check: a sound world is "ok"; each kind of problem is found
 * exactly once, in one line naming room, slot, field, value and why.
 */
#include "support/worldtool_fixture.h"

#include "world/world.h"
#include "world/world_file.h"

#include <cstring>
#include <functional>

namespace {

// The problem lines of a check run.
std::vector<std::string> lines_of(const std::string &out) {
    // A final newline adds no empty entry, an unterminated last line is still kept, and empty
    // output gives an empty vector.
    std::vector<std::string> lines;
    size_t at = 0;
    while (at < out.size()) {
        size_t end = out.find('\n', at);
        // With no newline left, end is npos and the count is huge; substr clamps it to the end of
        // the text.
        lines.push_back(out.substr(at, end - at));
        at = end == std::string::npos ? out.size() : end + 1;
    }
    return lines;
}

// The fixture world with every map room's name printable (the fixture keeps
// a \x01 and a 0 in room 10's name for the tools that show names, and a
// reset world has names of zero bytes).
void build_sound_world() {
    // Must come first: the loop then replaces only the unprintable bytes the fixture leaves, so no
    // name adds a problem line to a test about something else.
    build_fixture_world();
    for (int i = 0; i < ROOM_COUNT * NAME_LENGTH; i++)
        if (room_names[i] < 32 || room_names[i] > 126)
            room_names[i] = ' ';
}

} // namespace

// The sound world has to pass both with and without the data directory, since the cases below
// spoil this same world and expect a single line.
TEST_F(WorldToolTest, SoundWorldIsOk) {
    build_sound_world();
    save_tables_as("world.rom");
    for (auto args : {std::initializer_list<std::string>{"check", "world.rom"},
                      std::initializer_list<std::string>{"check", "world.rom", "--data", "."}}) {
        ToolRun run = run_worldtool(args);
        EXPECT_EQ(run.status, 0) << run.out << run.err;
        EXPECT_EQ(run.out, "ok\n");
    }
}

TEST_F(WorldToolTest, EachProblemIsFoundOnce) {
    const int R = FIXTURE_ROOM;
    // The report prints a zero byte as the four visible characters \x00, so a blanked name appears
    // as that text NAME_LENGTH times.
    std::string zeros;
    for (int i = 0; i < NAME_LENGTH; i++)
        zeros += "\\x00";
    // The expected lines show how boundaries are stored: columns plus one, rows minus one. A
    // left_top_col of 13 is therefore reported as column 12, and a right_low_row of 6 as row 7.
    // The field value in a line is the raw byte, while the cell in brackets is decoded, as
    // (column,row).
    struct Case {
        const char *what;
        // Edits the global world tables in place, so it has to run after the sound world is built
        // and before the tables are saved.
        std::function<void()> spoil;
        // True only where the problem cannot be judged without monsters.dat.
        bool with_data;
        std::string line;
    } cases[] = {
        {"a count of 9", [] { monster_count[5] = 9; }, false,
         "room 5, monster_count = 9: a room holds 0..8 monsters"},
        {"a count off the map", [] { monster_count[65] = 200; }, false,
         "room 65, monster_count = 200: a room holds 0..8 monsters"},
        {"a field never written", [&] { monster_field(R, 2, FIELD_SPEED) = EMPTY_MONSTER_FIELD; }, false,
         "room 10, monster slot 2, speed = 251: never written (still the empty-slot value)"},
        {"a third monster counted but never placed", [&] {
             // Raising the count brings slot 3 under the check. Its fields are copied from the
             // valid slot 1 so that start_col is the one field left unwritten, giving one line.
             monster_count[R] = 3;
             for (int f = 0; f < MONSTER_FIELDS; f++)
                 monster_field(R, 3, f) = monster_field(R, 1, f);
             monster_field(R, 3, FIELD_START_COL) = EMPTY_MONSTER_FIELD;
         }, false, "room 10, monster slot 3, start_col = 251: never written (still the empty-slot value)"},
        {"row patrol, second boundary off the row", [&] { monster_field(R, 1, FIELD_RIGHT_LOW_ROW) += 1; }, false,
         "room 10, monster slot 1, right_low_row = 6: second boundary (20,7) is not on the start row 6 of this row patrol"},
        {"row patrol, first boundary right of the start", [&] { monster_field(R, 1, FIELD_LEFT_TOP_COL) = 13; }, false,
         "room 10, monster slot 1, left_top_col = 13: first boundary (12,6) is right of the start cell (10,6)"},
        {"row patrol, second boundary left of the start", [&] { monster_field(R, 1, FIELD_RIGHT_LOW_COL) = 8; }, false,
         "room 10, monster slot 1, right_low_col = 8: second boundary (7,6) is left of the start cell (10,6)"},
        {"column patrol, second boundary above the start", [&] { monster_field(R, 2, FIELD_RIGHT_LOW_ROW) = 4; }, false,
         "room 10, monster slot 2, right_low_row = 4: second boundary (25,5) is above the start cell (25,8)"},
        {"column patrol, second boundary off the column", [&] { monster_field(R, 2, FIELD_RIGHT_LOW_COL) = 20; }, false,
         "room 10, monster slot 2, right_low_col = 20: second boundary (19,14) is not on the start column 25 of this column patrol"},
        {"first boundary on neither line", [&] {
             // Only the column is changed, from the start column to 20, yet the line names
             // left_top_row: the boundary (20,2) now shares neither row 8 nor column 25 with the
             // start cell.
             monster_field(R, 2, FIELD_LEFT_TOP_COL) = 21;
         }, false, "room 10, monster slot 2, left_top_row = 1: first boundary (20,2) is on neither the row nor the column of the start cell (25,8)"},
        {"a row below the room", [&] { monster_field(R, 2, FIELD_RIGHT_LOW_ROW) = 15; }, false,
         "room 10, monster slot 2, right_low_row = 15: row outside 0..15 (stored minus one, 255 for the top row)"},
        {"a speed of 7", [&] { monster_field(R, 1, FIELD_SPEED) = 7; }, false,
         "room 10, monster slot 1, speed = 7: speed outside 1..6"},
        {"a direction of 2", [&] { monster_field(R, 1, FIELD_START_DIRECTION) = 2; }, false,
         "room 10, monster slot 1, start_direction = 2: direction is neither 1 (left) nor 0 (right)"},
        {"a frame of no entry", [&] { monster_field(R, 1, FIELD_LAST_LEFT_FRAME) = 0; }, false,
         "room 10, monster slot 1, last_left_frame = 0: names no frame (frames are stored as the monsters.dat entry plus one)"},
        {"a frame beyond monsters.dat", [&] { monster_field(R, 2, FIELD_FIRST_RIGHT_FRAME) = 200; }, true,
         "room 10, monster slot 2, first_right_frame = 200: names frame 199, monsters.dat has frames 0..171"},
        {"a name with control characters and a 255", [] {
             // Thirteen letters and three control characters make 16 bytes, so the terminating
             // zero is not copied and the bad positions are 13..15.
             std::memcpy(&room_names[7 * NAME_LENGTH], "Cave Entrance\r\b\x1b", 16);
             // A lone bad byte at the last position shows that separate runs are listed apart, as
             // "13..15, 31".
             room_names[7 * NAME_LENGTH + 31] = 255;
         }, false,
         "room 7, name = \"Cave Entrance\\x0d\\x08\\x1b               \\xff\": "
         "characters outside 32..126 at positions 13..15, 31"},
        {"a name of zero bytes", [] { std::memset(&room_names[59 * NAME_LENGTH], 0, NAME_LENGTH); }, false,
         "room 59, name = \"" + zeros + "\": characters outside 32..126 at positions 0..31"},
        {"a cell that draws nothing", [] { cell_table[3 * ROOM_BLOCK + 2 * ROOM_COLS + 5] = 255; }, false,
         "room 3, slot 69, cell (5,2) = 255: not drawable: the room view draws 0 as background and 1..254 as tiles"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from a fresh world, otherwise the damage of earlier cases would add
        // lines to later ones.
        reset_world_state();
        init_world();
        build_sound_world();
        c.spoil();
        save_tables_as("world.rom");
        ToolRun run = c.with_data ? run_worldtool({"check", "world.rom", "--data", "."})
                                  : run_worldtool({"check", "world.rom"});
        EXPECT_EQ(run.status, 1) << run.err;
        // Comparing the whole list makes an extra or repeated line fail as well as a missing one.
        EXPECT_EQ(lines_of(run.out), std::vector<std::string>{c.line});
    }
}

// The same value 200 that is reported with --data passes without it, because the number of frames
// is known only from the datafile.
TEST_F(WorldToolTest, FrameBeyondTheDatafileNeedsTheDatafileToBeSeen) {
    build_sound_world();
    monster_field(FIXTURE_ROOM, 2, FIELD_FIRST_RIGHT_FRAME) = 200;
    save_tables_as("world.rom");
    EXPECT_EQ(run_worldtool({"check", "world.rom"}).out, "ok\n");
}

TEST_F(WorldToolTest, WrongLengthIsAProblem) {
    build_sound_world();
    std::vector<unsigned char> bytes = world_bytes();
    // A copy, so bytes keeps its full length for the overlong file below.
    std::vector<unsigned char> cut(bytes.begin(), bytes.begin() + 68000);
    ASSERT_TRUE(write_file("cut.rom", cut));
    ToolRun run = run_worldtool({"check", "cut.rom"});
    EXPECT_EQ(run.status, 1);
    // The size line is the entire output: no problems from the contents are listed for a file of
    // the wrong length.
    EXPECT_EQ(run.out, "file, size = 68000: a world file is exactly 68810 bytes (it is cut short)\n");

    // One byte too many is enough: 68810 becomes 68811.
    bytes.push_back(0);
    ASSERT_TRUE(write_file("long.rom", bytes));
    run = run_worldtool({"check", "long.rom"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "file, size = 68811: a world file is exactly 68810 bytes (the editor ignores the rest)\n");
}
