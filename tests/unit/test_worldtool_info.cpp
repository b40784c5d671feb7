/*
 * worldtool info: every room described, monsters decoded from the bytes a
 * world file holds, as text and as JSON that parses back.
 */
#include "support/worldtool_fixture.h"

#include "world/world.h"

#include <nlohmann/json.hpp>

// Checks how the info command describes a world, once as JSON and once as text. Both tests build
// the fixture in the shared tables, save it and run the command on the file, so the values pass
// through the stored bytes before they are compared. The JSON test parses the output and looks at
// single fields, while the text test searches for whole passages. Changes to the tables must come
// before the save.
TEST_F(WorldToolTest, InfoJsonParsesBackToTheFixture) {
    build_fixture_world();
    save_tables_as("world.rom");
    ToolRun run = run_worldtool({"info", "world.rom", "--json"});
    ASSERT_EQ(run.status, 0) << run.err;
    nlohmann::json doc = nlohmann::json::parse(run.out);
    // Stops here on a wrong count, because indexing a JSON array that is not const past its end
    // would add null entries and blur the failure.
    ASSERT_EQ(doc["rooms"].size(), 60u);

    const nlohmann::json &room0 = doc["rooms"][0];
    EXPECT_EQ(room0["number"], 0);
    EXPECT_EQ(room0["name"], "Unnamed Room                    ");
    // Stored as 255 and 247, shown as the editor computed them.
    EXPECT_EQ(room0["neighbours"], nlohmann::json({{"left", -1}, {"right", 1}, {"down", 9}, {"up", -9}}));
    EXPECT_EQ(room0["cells"], 0);
    EXPECT_TRUE(room0["mark"].is_null());
    EXPECT_EQ(room0["monsters"].size(), 0u);

    const nlohmann::json &room = doc["rooms"][FIXTURE_ROOM];
    EXPECT_EQ(room["number"], FIXTURE_ROOM);
    // The name is still escaped after JSON parsing: the backslashes and the \x01 and \x00 are
    // ordinary characters the tool wrote. The stored bytes are found in name_bytes, checked next.
    EXPECT_EQ(room["name"], "Cave of \\\"Tests\\\"\\x01 back\\\\slash    \\x00");
    std::vector<int> bytes = room["name_bytes"];
    // Guards the loop below, which reads 32 entries without a check of its own.
    ASSERT_EQ(bytes.size(), 32u);
    for (int i = 0; i < 32; i++)
        EXPECT_EQ(bytes[i], room_names[FIXTURE_ROOM * NAME_LENGTH + i]) << i;
    EXPECT_EQ(room["cells"], 16 + 32 + 1 - 1); // the diagonal meets the bottom row once
    EXPECT_EQ(room["background"], 5);
    EXPECT_EQ(room["option"], 3);
    // A braced list of pairs that begin with strings becomes a JSON object, and a list such as {5,
    // 20} an array. Key order does not matter in the comparison.
    EXPECT_EQ(room["mark"], nlohmann::json({{"col", 4}, {"row", 5}}));
    EXPECT_EQ(room["monster_count"], 2);
    ASSERT_EQ(room["monsters"].size(), 2u);

    const nlohmann::json &row = room["monsters"][0];
    // Slots count from 1 while the JSON array counts from 0, so entry 0 describes slot 1.
    EXPECT_EQ(row["slot"], 1);
    EXPECT_EQ(row["complete"], true);
    EXPECT_EQ(row["never_placed"], false);
    EXPECT_EQ(row["start"], nlohmann::json({{"col", 10}, {"row", 6}}));
    EXPECT_EQ(row["axis"], "row");
    EXPECT_EQ(row["bounds"], nlohmann::json({5, 20}));
    // The four frames have names here because each serves another moment of the patrol; the text
    // form lists the same four as 0 1 2 3.
    EXPECT_EQ(row["frames"],
              nlohmann::json({{"start", 0}, {"last_left", 1}, {"last_right", 2}, {"first_right", 3}}));
    EXPECT_EQ(row["direction"], "left");
    EXPECT_EQ(row["speed"], 3);

    const nlohmann::json &column = room["monsters"][1];
    EXPECT_EQ(column["start"], nlohmann::json({{"col", 25}, {"row", 8}}));
    EXPECT_EQ(column["axis"], "column");
    EXPECT_EQ(column["bounds"], nlohmann::json({2, 14}));
    EXPECT_EQ(column["frames"]["start"], 10);
    EXPECT_EQ(column["direction"], "right");
    EXPECT_EQ(column["speed"], 6);

    // A boundary in the top row is stored as 255 and decoded as row 0.
    const nlohmann::json &top = doc["rooms"][FIXTURE_EDGE_ROOM]["monsters"][0];
    EXPECT_EQ(top["axis"], "column");
    EXPECT_EQ(top["bounds"], nlohmann::json({0, 15}));
    EXPECT_EQ(top["first_boundary"], nlohmann::json({{"col", 31}, {"row", 0}}));
}

TEST_F(WorldToolTest, InfoTextDescribesEachRoom) {
    build_fixture_world();
    monster_count[20] = 9; // more than the eight slots: shown, eight decoded
    place_monster(20, 1, 3, 3, 1, 3, 6, 3, {1, 2, 3, 4}, 2, 0);
    // Overwrites one field of a placed monster with the empty value. The slot is then neither
    // empty nor whole, and must be shown with speed 251 and the word incomplete.
    monster_field(20, 1, FIELD_SPEED) = EMPTY_MONSTER_FIELD;
    save_tables_as("world.rom");
    ToolRun run = run_worldtool({"info", "world.rom"});
    ASSERT_EQ(run.status, 0) << run.err;
    const char *expected =
        "room 10 \"Cave of \\\"Tests\\\"\\x01 back\\\\slash    \\x00\"\n"
        "  cells 48 painted, background 5, option 3\n"
        "  neighbours left 0, right 0, down 0, up 0\n"
        "  mark (4,5)\n"
        "  monsters 2\n"
        "    slot 1: start (10,6), row patrol, columns 5..20, frames 0 1 2 3, direction left, speed 3\n"
        "    slot 2: start (25,8), column patrol, rows 2..14, frames 10 11 12 13, direction right, speed 6\n"
        "room 11 ";
    EXPECT_NE(run.out.find(expected), std::string::npos) << run.out.substr(0, 2000);
    size_t room20 = run.out.find("room 20 ");
    ASSERT_NE(room20, std::string::npos);
    // Cuts out room 20 alone, so that a slot line of another room can't satisfy the searches
    // below.
    std::string section = run.out.substr(room20, run.out.find("room 21 ") - room20);
    EXPECT_NE(section.find("  monsters 9\n"), std::string::npos) << section;
    // Slots 2 to 8 are counted by the 9 but were not filled, so the last one reads as never
    // placed.
    EXPECT_NE(section.find("    slot 8: never placed (every field holds the empty-slot value)\n"), std::string::npos)
        << section;
    EXPECT_NE(section.find("    slot 1: start (3,3), row patrol, columns 1..6, frames 1 2 3 4, direction right, "
                           "speed 251 (incomplete)\n"),
              std::string::npos)
        << section;
    // The stored count is printed as it stands, but decoding ends at slot 8.
    EXPECT_EQ(section.find("slot 9"), std::string::npos) << section;
    // The listing ends with room 59, although the file also has entries for rooms 60 to 69.
    EXPECT_NE(run.out.find("room 59 "), std::string::npos);
    EXPECT_EQ(run.out.find("room 60 "), std::string::npos);
}
