/*
 * worldtool text: the fixture room's block line by line; one change of a
 * cell, name, setting or monster changes exactly one line and leaves every
 * other room's lines alone; files that are no world, or longer than one,
 * dump their bytes; the text of a world saved again is the same text.
 */
#include "support/worldtool_fixture.h"

#include "world/world.h"
#include "world/world_file.h"

#include <cstring>
#include <functional>
#include <sstream>

// The lines of a text.
static std::vector<std::string> lines_of(const std::string &text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// The text worldtool prints for `path`.
static std::string text_of(const std::string &path) {
    ToolRun run = run_worldtool({"text", path});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    return run.out;
}

TEST_F(WorldToolTest, TextOfAFixtureRoom) {
    build_fixture_world();
    monster_count[FIXTURE_ROOM] = 1; // slot 2 stays as a clear leaves it
    cell_table[FIXTURE_ROOM * ROOM_BLOCK + 600] = 7;
    cell_table[FIXTURE_ROOM * ROOM_BLOCK + SLOT_ARM_COL] = 3;
    save_tables_as("w.rom");
    std::string text = text_of("w.rom");
    std::string row15 = "  row 15:";
    for (int col = 0; col < ROOM_COLS; col++)
        row15 += "  26";
    std::string block = "room 10\n"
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
                        "  monster 1: start_col 10 left_top_col 6 right_low_col 21 start_row 5 left_top_row 5 "
                        "right_low_row 5 start_frame 1 last_left_frame 2 last_right_frame 3 first_right_frame 4 "
                        "speed 3 start_direction 1\n"
                        "  slot 2, not counted: start_col 25 left_top_col 26 right_low_col 26 start_row 7 "
                        "left_top_row 1 right_low_row 13 start_frame 11 last_left_frame 12 last_right_frame 13 "
                        "first_right_frame 14 speed 6 start_direction 0\n"
                        "room 11\n"),
              std::string::npos);
    EXPECT_NE(text.find("room 0\n  name \"Unnamed Room                    \"\n  background 0\n  option 0\n"
                        "  neighbours RL -1 RR 1 RD 9 RU -9\n"),
              std::string::npos);
    EXPECT_EQ(text.rfind("world file, 68810 bytes\nroom 0\n", 0), 0u);
    EXPECT_NE(text.find("\noff the map\n"
                        "  names 60..69: 0*320\n"
                        "  counts 60..69: 0*10\n"
                        "  monster entries 0..11: 251*12\n"
                        "  monster entries 5772..6499: 251*728\n"),
              std::string::npos);
    EXPECT_EQ(lines_of(text).size(), 1u + 60 * 24 + 4 + 5); // rooms, the fixture's extra lines, off the map
}

TEST_F(WorldToolTest, OneChangeChangesOneLine) {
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
        decode_world(start.data());
        save_tables_as("a.rom");
        c.change();
        save_tables_as("b.rom");
        std::vector<std::string> a = lines_of(text_of("a.rom")), b = lines_of(text_of("b.rom"));
        ASSERT_EQ(a.size(), b.size());
        std::vector<std::string> changed;
        for (size_t i = 0; i < a.size(); i++)
            if (a[i] != b[i])
                changed.push_back(b[i]);
        ASSERT_EQ(changed.size(), 1u);
        EXPECT_EQ(changed[0].rfind(c.line, 0), 0u) << changed[0];
    }
}

TEST_F(WorldToolTest, TextOfFilesThatAreNoWorld) {
    const char name[] = "Unnamed Room                    ";
    ASSERT_TRUE(write_file("names.rom", std::vector<unsigned char>(name, name + 32)));
    EXPECT_EQ(text_of("names.rom"),
              "not a world file: 32 bytes\n"
              "00000000  55 6e 6e 61 6d 65 64 20  52 6f 6f 6d 20 20 20 20  |Unnamed Room    |\n"
              "00000010  20 20 20 20 20 20 20 20  20 20 20 20 20 20 20 20  |                |\n");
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
    const std::string tail = "past the world: 1 bytes\n00010cca  78";
    EXPECT_NE(text.find("  monster entries 5772..6499: 251*728\n" + tail), std::string::npos);

    ToolRun run = run_worldtool({"text", "missing.rom"});
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err, "worldtool: missing.rom: cannot read it: No such file or directory\n");
}

TEST_F(WorldToolTest, TextIsStableThroughASave) {
    build_fixture_world();
    monster_table[3] = 9;
    room_names[66 * NAME_LENGTH + 1] = 'q';
    save_tables_as("a.rom");
    std::string first = text_of("a.rom");
    EXPECT_EQ(text_of("a.rom"), first);
    // The editor's reader and writer: load it, save it, the same text.
    ASSERT_TRUE(read_world_file("a.rom"));
    ASSERT_TRUE(write_world_file("b.rom"));
    EXPECT_EQ(text_of("b.rom"), first);
}
