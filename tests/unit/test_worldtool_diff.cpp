/*
 * worldtool diff: the same file twice is equal; one changed cell, and each
 * other kind of change, is shown under its room.
 */
#include "support/worldtool_fixture.h"

#include "world/world.h"

#include <cstring>

// Compares two saved worlds through the diff command and checks its whole report. Each test saves
// the tables as a.rom, alters the tables in memory, saves them again as b.rom and runs diff on the
// pair. The order matters, as a file holds the tables as they were when it was saved. Equal files
// give status 0 and no output, different ones status 1.
TEST_F(WorldToolTest, SameWorldIsEqual) {
    build_fixture_world();
    save_tables_as("a.rom");
    save_tables_as("b.rom");
    ToolRun run = run_worldtool({"diff", "a.rom", "b.rom"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "");
}

TEST_F(WorldToolTest, OneChangedCell) {
    build_fixture_world();
    save_tables_as("a.rom");
    cell_table[FIXTURE_ROOM * ROOM_BLOCK + 4 * ROOM_COLS + 3] = 26;
    save_tables_as("b.rom");
    ToolRun run = run_worldtool({"diff", "a.rom", "b.rom"});
    EXPECT_EQ(run.status, 1) << run.err;
    // The heading shows the name with quotes and backslashes escaped and unprintable bytes in hex,
    // so each room stays on one line.
    EXPECT_EQ(run.out, "room 10 \"Cave of \\\"Tests\\\"\\x01 back\\\\slash    \\x00\":\n"
                       "  cells: 1 changed: (3,4): 0 -> 26\n");
}

TEST_F(WorldToolTest, EachKindOfChangeIsShown) {
    build_fixture_world();
    save_tables_as("a.rom");
    // Seven changed cells, two more than the report lists: it gives the full count, the first five
    // and then dots.
    for (int col = 0; col < 7; col++)
        cell_table[2 * ROOM_BLOCK + col] = 30 + col;
    // Only four bytes are replaced, without padding, so "Unnamed Room" turns into "Hallmed Room".
    std::memcpy(&room_names[2 * NAME_LENGTH], "Hall", 4);
    cell_table[2 * ROOM_BLOCK + SLOT_BACKGROUND] = 7;
    cell_table[2 * ROOM_BLOCK + SLOT_ROOM_OPTION] = 5;
    // Three slots are written for the mark, yet the report has one line for them, from none to
    // (1,2).
    cell_table[2 * ROOM_BLOCK + SLOT_MARK_COL] = 1;
    cell_table[2 * ROOM_BLOCK + SLOT_MARK_ROW] = 2;
    cell_table[2 * ROOM_BLOCK + SLOT_MARK_TAG] = 32;
    monster_count[2] = 1;
    // Start (4,3), ends (1,3) and (9,3), four frames, speed 2 and direction 0, which is shown as
    // right. Both ends share the start's row, hence a row patrol.
    place_monster(2, 1, 4, 3, 1, 3, 9, 3, {5, 6, 7, 8}, 2, 0);
    monster_count[FIXTURE_ROOM] = 1;                          // slot 2 no longer counted
    monster_field(FIXTURE_ROOM, 1, FIELD_SPEED) = 4;          // slot 1 changed
    monster_field(FIXTURE_ROOM, 5, FIELD_START_COL) = 3;      // an uncounted slot
    room_names[65 * NAME_LENGTH] = 'x';                       // off the map
    save_tables_as("b.rom");
    ToolRun run = run_worldtool({"diff", "a.rom", "b.rom"});
    EXPECT_EQ(run.status, 1) << run.err;
    // Compared as a whole, so the order of rooms and lines counts, and a line for an untouched
    // room would fail the test.
    EXPECT_EQ(run.out,
              "room 2 \"Hallmed Room                    \":\n"
              "  name: \"Unnamed Room                    \" -> \"Hallmed Room                    \"\n"
              "  cells: 7 changed: (0,0): 0 -> 30, (1,0): 0 -> 31, (2,0): 0 -> 32, (3,0): 0 -> 33, "
              "(4,0): 0 -> 34, ...\n"
              "  background: 0 -> 7\n"
              "  option: 0 -> 5\n"
              "  mark: none -> (1,2)\n"
              "  monsters: 0 -> 1\n"
              "  monster 1 added: start (4,3), row patrol, columns 1..9, frames 5 6 7 8, direction right, speed 2\n"
              "room 10 \"Cave of \\\"Tests\\\"\\x01 back\\\\slash    \\x00\":\n"
              "  monsters: 2 -> 1\n"
              "  monster 1: start (10,6), row patrol, columns 5..20, frames 0 1 2 3, direction left, speed 3\n"
              "        -> start (10,6), row patrol, columns 5..20, frames 0 1 2 3, direction left, speed 4\n"
              "  monster 2 removed: start (25,8), column patrol, rows 2..14, frames 10 11 12 13, direction right, speed 6\n"
              "  monster slot 5 (not counted) changed\n"
              "off the map (rooms 60..69, unused monster entries): 1 bytes changed\n");
}
