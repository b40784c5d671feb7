/*
 * The window title as the status line: it names the file, the room, the
 * tile and frame selected, the room's background colour, option and mark,
 * and over the room view the pointer's cell and what it holds; it follows
 * each of them as it changes, and is set only when it changes.
 */
#include "support/editor_fixture.h"
#include "support/entry_keys.h"

#include "editor/loop/main_loop.h"
#include "editor/view/window_title.h"
#include "world/world.h"

#include <functional>
#include <string>
#include <vector>

namespace {

// One pass with `keys` held from its start to its end, then passes until
// the loop is back at the room view, and the next pass's wait, where the
// title follows a key that made no jump (a digit, X).
void keys_for_a_pass(EditorTest *, std::initializer_list<int> keys) {
    for (int k : keys)
        script_key(k, true);
    run_pass();
    for (int k : keys)
        script_key(k, false);
    for (int i = 0; i < 10 && loop_state.entry != STEP_DRAW_ROOM_VIEW; i++)
        run_pass();
    run_pass();
}

} // namespace

TEST_F(EditorTest, TitleShowsTheStatusAndFollowsEachChange) {
    pass_until_idle();
    EXPECT_EQ(script_title, "untitled - room 0 \"Unnamed Room\" - tile 26 - frame 0 - background 0 - option 0 - "
                            "mark none - cell 0,0 holds 0 - Room Editor");
    struct Case {
        const char *what;
        std::function<void()> act;
        const char *title;
    };
    const Case cases[] = {
        {"a room to the right", [this] { keys_for_a_pass(this, {KEY_RIGHT}); },
         "untitled - room 1 \"Unnamed Room\" - tile 26 - frame 0 - background 0 - option 0 - mark none - cell 0,0 holds 0 - Room Editor"},
        {"a room down", [this] { keys_for_a_pass(this, {KEY_DOWN}); },
         "untitled - room 10 \"Unnamed Room\" - tile 26 - frame 0 - background 0 - option 0 - mark none - cell 0,0 holds 0 - Room Editor"},
        {"the tile strip on", [this] { keys_for_a_pass(this, {KEY_A}); },
         "untitled - room 10 \"Unnamed Room\" - tile 27 - frame 0 - background 0 - option 0 - mark none - cell 0,0 holds 0 - Room Editor"},
        {"the frames on by five", [this] { keys_for_a_pass(this, {KEY_T}); },
         "untitled - room 10 \"Unnamed Room\" - tile 27 - frame 5 - background 0 - option 0 - mark none - cell 0,0 holds 0 - Room Editor"},
        {"the background back", [this] { keys_for_a_pass(this, {KEY_LSHIFT, KEY_B}); },
         "untitled* - room 10 \"Unnamed Room\" - tile 27 - frame 5 - background 255 - option 0 - mark none - cell 0,0 holds 0 - Room Editor"},
        {"room option key 4", [this] { keys_for_a_pass(this, {KEY_4}); },
         "untitled* - room 10 \"Unnamed Room\" - tile 27 - frame 5 - background 255 - option 3 - mark none - cell 0,0 holds 0 - Room Editor"},
        {"a mark", [this] {
             script_pointer(7, 9);
             keys_for_a_pass(this, {KEY_X});
             script_buttons(1);
             run_pass();
             script_buttons(0);
             run_pass();
         },
         "untitled* - room 10 \"Unnamed Room\" - tile 27 - frame 5 - background 255 - option 3 - mark 7,9 - cell 7,9 holds 0 - Room Editor"},
        {"back to a room without a mark", [this] { keys_for_a_pass(this, {KEY_UP}); },
         "untitled* - room 1 \"Unnamed Room\" - tile 27 - frame 5 - background 0 - option 0 - mark none - cell 7,9 holds 0 - Room Editor"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        c.act();
        EXPECT_EQ(script_title, c.title);
    }
    // Each title was set once: no two sets in a row are the same.
    for (size_t i = 1; i < script_titles.size(); i++)
        EXPECT_NE(script_titles[i], script_titles[i - 1]) << "set " << i;
}

TEST_F(EditorTest, TitleIsSetOnlyWhenItChanges) {
    pass_until_idle();
    ASSERT_EQ(script_titles.size(), 1u);
    // The pointer on a cell: one set; the first stroke there marks the
    // world changed: one more.
    script_pointer(3, 3);
    pass();
    EXPECT_EQ(script_titles.size(), 2u);
    script_buttons(1);
    pass();
    EXPECT_EQ(script_titles.size(), 3u);
    EXPECT_EQ(script_title.rfind("untitled* - ", 0), 0u) << script_title;
    EXPECT_NE(script_title.find(" - cell 3,3 holds 26 - "), std::string::npos) << script_title;
    size_t sets = script_titles.size();
    // Idle passes and more painting in the cell change nothing the title
    // shows.
    for (int i = 0; i < 50; i++) {
        script_pointer(3, 3);
        pass();
    }
    script_buttons(0);
    for (int i = 0; i < 10; i++)
        pass();
    EXPECT_EQ(script_titles.size(), sets);
    // The pointer moved over painted cells: one set per cell.
    for (int col = 4; col <= 8; col++)
        room_slot(3 * ROOM_COLS + col) = 26;
    for (int col = 4; col <= 8; col++) {
        script_pointer(col, 3);
        pass();
        EXPECT_NE(script_title.find(" - cell " + std::to_string(col) + ",3 holds 26 - "), std::string::npos)
            << script_title;
    }
    EXPECT_EQ(script_titles.size(), sets + 5);
    // Off the room view the cell is left out.
    script_pointer_pixel(300, 200);
    pass();
    EXPECT_NE(script_title.find(" - mark none - Room Editor"), std::string::npos) << script_title;
    script_pointer(3, 3);
    pass();
    sets = script_titles.size();
    // A held strip key: one set per step, none between.
    script_key(KEY_A, true);
    for (int i = 0; i < 9; i++)
        pass();
    script_key(KEY_A, false);
    pass_until_idle();
    int steps = current_tile - 26;
    EXPECT_GT(steps, 1);
    EXPECT_EQ(script_titles.size(), sets + steps);
    // The frame chosen while the wizard waits for its keys shows at once.
    placement_state = PLACEMENT_AWAITS_LAST_LEFT;
    loop_state.entry = STEP_WIZARD_KEYS;
    script_key(KEY_D, true);
    pass();
    script_key(KEY_D, false);
    pass();
    EXPECT_NE(script_title.find("frame 1 -"), std::string::npos) << script_title;
    placement_state = PLACEMENT_NONE;
}

TEST_F(EditorTest, TitleNamesTheFileSavedAndMarksChangesSinceThen) {
    pass_until_idle();
    script_pointer(3, 3);
    script_buttons(1);
    pass();
    script_buttons(0);
    pass();
    ASSERT_EQ(script_title.rfind("untitled* - room 0 \"", 0), 0u) << script_title;
    std::vector<int> keys = line_keys("castle.rom");
    press_command(KEY_S);
    entry_keys(keys);
    pass();
    script_release_all_keys();
    pass();
    EXPECT_EQ(script_title, "castle.rom - room 0 \"Unnamed Room\" - tile 26 - frame 0 - background 0 - option 0 - "
                            "mark none - cell 3,3 holds 26 - Room Editor");
    script_pointer(4, 3);
    script_buttons(1);
    pass();
    script_buttons(0);
    pass();
    EXPECT_EQ(script_title.rfind("castle.rom* - room 0 \"", 0), 0u) << script_title;
}

TEST_F(EditorTest, TitleNamesTheRoomInQuotesWithoutItsPadding) {
    struct Case {
        const char *what;
        std::string name; // the 32 bytes, padded with spaces when shorter
        const char *shown;
    } cases[] = {
        {"a padded name", "Well Shaft", " - room 0 \"Well Shaft\" - tile 26 - "},
        {"spaces inside kept", "  Old  Mill ", " - room 0 \"  Old  Mill\" - tile 26 - "},
        {"a name of spaces", "", " - room 0 \"\" - tile 26 - "},
        {"control bytes and 255 as spaces", std::string("Cave\r\x01" "End") + std::string(1, '\xff'),
         " - room 0 \"Cave  End\" - tile 26 - "},
        {"all 32 characters", "ABCDEFGHIJKLMNOPQRSTUVWXYZ012345",
         " - room 0 \"ABCDEFGHIJKLMNOPQRSTUVWXYZ012345\" - tile 26 - "},
        {"zero bytes", std::string(32, '\0'), " - room 0 \"\" - tile 26 - "},
    };
    pass_until_idle();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        std::string name = c.name;
        name.resize(NAME_LENGTH, ' ');
        for (int i = 0; i < NAME_LENGTH; i++)
            room_names[i] = (unsigned char)name[i];
        pass();
        EXPECT_NE(script_title.find(c.shown), std::string::npos) << script_title;
    }
}
