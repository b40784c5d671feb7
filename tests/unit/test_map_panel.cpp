/*
 * The map and room info panel: the marks, the location, exits and count
 * lines, the exits stored in the room block, the name line, and its wait.
 */
#include "support/editor_fixture.h"
#include "support/screen_text.h"

#include "editor/loop/main_loop.h"
#include "editor/view/map_panel.h"
#include "world/world.h"

#include <cstdio>
#include <functional>
#include <vector>
#include <cstring>

namespace {

// The map as it should look with room `current` marked: drawn here mark by
// mark from the layout (room i at x 10 + 8 (i mod 9), y 190 + 6 (i div 9)),
// later rows over the bottom of earlier ones, as the panel draws them.
::testing::AssertionResult map_shows(int current) {
    BITMAP *want = create_bitmap_ex(8, PICTURE_W, PICTURE_H);
    clear_to_color(want, 0);
    for (int i = 0; i < ROOM_COUNT; i++) {
        bool here = i == current;
        textout_ex(want, font, here ? "X" : "O", 10 + 8 * (i % 9), 190 + 6 * (i / 9), here ? 14 : 4, 0);
    }
    for (int y = 190; y <= 233; y++)
        for (int x = 10; x <= 81; x++)
            if (getpixel(want, x, y) != getpixel(editor_screen, x, y)) {
                int expected = getpixel(want, x, y);
                destroy_bitmap(want);
                return ::testing::AssertionFailure() << "map pixel (" << x << ", " << y << ") is "
                                                     << getpixel(editor_screen, x, y) << ", expected "
                                                     << expected;
            }
    destroy_bitmap(want);
    return ::testing::AssertionSuccess();
}

std::string padded(const char *text, size_t width) {
    std::string s = text;
    s.resize(width, ' ');
    return s;
}

struct PanelCase {
    int room;
    const char *location; // as shown, trailing spaces included
    int exits[4];         // RL, RR, RD, RU
    const char *exits_line;
    int count;
    const char *count_label;
};

const PanelCase PANEL_CASES[] = {
    {0, "Room ROM Location is 0   ", {-1, 1, 9, -9}, "RL -1 RR 1 RD 9 RU -9", 0, " 0 "},
    {12, "Room ROM Location is 12000   ", {11, 13, 21, 3}, "RL 11 RR 13 RD 21 RU 3", 3, " 3 "},
    {59, "Room ROM Location is 59000   ", {58, 60, 68, 50}, "RL 58 RR 60 RD 68 RU 50", 8, " 8 "},
};

} // namespace

TEST_F(EditorTest, PanelShowsAndStoresWhatTheRoomIs) {
    for (const PanelCase &c : PANEL_CASES) {
        SCOPED_TRACE("room " + std::to_string(c.room));
        rom_location = (uint32_t)c.room * 1000;
        monster_count[c.room] = c.count;
        cell_table[rom_location + 515] = 77;
        char name[NAME_LENGTH + 1];
        std::snprintf(name, sizeof name, "Room number %-20d", c.room);
        std::memcpy(&room_names[c.room * NAME_LENGTH], name, NAME_LENGTH);
        script_waits.clear();

        draw_map_panel();

        EXPECT_EQ(script_waits, std::vector<int>{100});
        EXPECT_TRUE(map_shows(c.room));
        EXPECT_TRUE(shows_text(85, 210, c.location, 4));
        EXPECT_EQ(cell_table[rom_location + SLOT_RL], c.exits[0]);
        EXPECT_EQ(cell_table[rom_location + SLOT_RR], c.exits[1]);
        EXPECT_EQ(cell_table[rom_location + SLOT_RD], c.exits[2]);
        EXPECT_EQ(cell_table[rom_location + SLOT_RU], c.exits[3]);
        EXPECT_EQ(cell_table[rom_location + 515], 77);
        EXPECT_TRUE(shows_text(85, 220, padded(c.exits_line, 23), 4));
        EXPECT_TRUE(shows_text(340, 20, c.count_label, 4));
        EXPECT_TRUE(shows_text(0, 130, std::string(name, NAME_LENGTH), 4));
    }
}

TEST_F(EditorTest, MarkOfRoomFiftyNineIsTheLastOfTheMap) {
    rom_location = 59000;
    draw_map_panel();
    EXPECT_TRUE(shows_text(50, 226, "X", 14));
    EXPECT_TRUE(shows_text(42, 226, "O", 4));
    // Rooms end at 59: nothing beside it (below the row above's overlap).
    EXPECT_TRUE(cell_filled(58, 228, 0));
}

TEST_F(EditorTest, MovingFromRoomElevenToTenLeavesNoTailOfTheLongerExits) {
    rom_location = 11000;
    pass(); // the first pass draws the panel for room 11
    ASSERT_TRUE(shows_text(85, 220, "RL 10 RR 12 RD 20 RU 2", 4));
    script_key(KEY_LEFT, true);
    pass();
    script_key(KEY_LEFT, false);
    EXPECT_EQ(loop_state.entry, STEP_DRAW_MAP_PANEL);
    pass();
    EXPECT_EQ(rom_location, 10000u);
    EXPECT_TRUE(map_shows(10));
    EXPECT_TRUE(shows_text(85, 210, "Room ROM Location is 10000   ", 4));
    EXPECT_TRUE(shows_text(85, 220, "RL 9 RR 11 RD 19 RU 1  ", 4));
    // The 22nd and 23rd cells, where room 11's line had "2" and nothing,
    // are blank.
    EXPECT_TRUE(cell_filled(85 + 8 * 21, 220, 0));
    EXPECT_TRUE(cell_filled(85 + 8 * 22, 220, 0));
}

TEST_F(EditorTest, NameBytesWithoutACharacterCoverTheCellsBeneath) {
    std::memset(&room_names[1 * NAME_LENGTH], 'W', NAME_LENGTH);
    rom_location = 1000;
    draw_name_line();
    ASSERT_TRUE(shows_text(0, 130, std::string(NAME_LENGTH, 'W'), 4));
    unsigned char *name = &room_names[0];
    std::memset(name, 'a', NAME_LENGTH);
    name[0] = 0;
    name[5] = 13;
    name[31] = 200;
    rom_location = 0;
    draw_name_line();
    EXPECT_TRUE(cell_filled(0, 130, 0));
    EXPECT_TRUE(cell_filled(40, 130, 0));
    EXPECT_TRUE(cell_filled(248, 130, 0));
    EXPECT_TRUE(shows_text(8, 130, "aaaa", 4));
}

TEST_F(EditorTest, CountOfTwoDigitsShowsItsFirstDigitAndHalfTheSecond) {
    monster_count[0] = 10;
    draw_map_panel();
    EXPECT_TRUE(shows_text(340, 20, " 10 ", 4)); // clipped at x 359
    monster_count[0] = 255;
    draw_map_panel();
    EXPECT_TRUE(shows_text(340, 20, " 255 ", 4));
}

TEST_F(EditorTest, KeysThatGoBackToTheStripsRedrawThePanel) {
    pass();
    monster_count[0] = 4; // changed behind the panel's back
    std::memset(room_names, 'M', NAME_LENGTH);
    script_key(KEY_F, true);
    pass();
    script_key(KEY_F, false);
    ASSERT_EQ(loop_state.entry, STEP_DRAW_STRIPS);
    // The count label follows a changed count at the pass's wait already;
    // the name waits for the panel.
    EXPECT_TRUE(shows_text(340, 20, " 4 ", 4));
    EXPECT_FALSE(shows_text(0, 130, std::string(NAME_LENGTH, 'M'), 4));
    script_waits.clear();
    pass();
    EXPECT_EQ(script_waits, (std::vector<int>{40, 100, 5}));
    EXPECT_TRUE(shows_text(340, 20, " 4 ", 4));
    EXPECT_TRUE(shows_text(0, 130, std::string(NAME_LENGTH, 'M'), 4));
}

// The room's option and background colour below the exits: drawn with the
// panel, and again at once when a key, an undo or a load changes them, so
// the digit pressed after "Now Select Speed 1-6" shows where the user looks.
TEST_F(EditorTest, SettingsLineFollowsTheRoomOptionAndBackground) {
    struct Case {
        const char *what;
        std::function<void()> change;
        const char *shown; // the whole line, 23 characters
    };
    const std::vector<Case> cases = {
        {"the first panel", [] {}, "Option 0 Background 0  "},
        {"digit 4 sets option 3", [this] { pass_holding({KEY_4}); }, "Option 3 Background 0  "},
        {"B steps the colour", [this] { pass_holding({KEY_B}); }, "Option 3 Background 1  "},
        {"Shift+B back to 0 and on to 255", [this] { pass_holding({KEY_LSHIFT, KEY_B}); pass(); pass_holding({KEY_LSHIFT, KEY_B}); },
         "Option 3 Background 255"},
        {"a shorter line leaves nothing of the longer", [this] { pass_holding({KEY_B}); }, "Option 3 Background 0  "},
        {"another room's own", [this] { room_slot(SLOT_ROOM_OPTION) = 5; pass_holding({KEY_RIGHT}); pass(); },
         "Option 0 Background 0  "},
        {"a value only a file gives is cut to the line",
         [this] { room_slot(SLOT_ROOM_OPTION) = -2000000000; pass(); }, "Option -2000000000 Back"},
    };
    pass();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        c.change();
        pass();
        EXPECT_TRUE(shows_text(85, 230, c.shown, 4));
    }
}
