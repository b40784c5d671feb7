/*
 * The help overlay: F1 shows every key and mouse action and the wizard's
 * steps in order over the picture, until a key or a click; the key or click
 * that ends it does nothing else, and the picture comes back exactly.
 */
#include "support/editor_fixture.h"
#include "support/screen_text.h"

#include "editor/loop/main_loop.h"
#include "editor/overlays/help_overlay.h"
#include "world/world.h"

#include <functional>
#include <string>
#include <vector>

namespace {

// Reads the screen row by row into PICTURE_W * PICTURE_H values, so two results are equal only
// when each pixel has the same colour at the same place.
std::vector<int> whole_picture() {
    std::vector<int> p;
    for (int y = 0; y < PICTURE_H; y++)
        for (int x = 0; x < PICTURE_W; x++)
            p.push_back(getpixel(editor_screen, x, y));
    return p;
}

// The help's lines as one text, headings without their mark.
std::string help_text() {
    // Each line ends in a newline, so a phrase searched for in the result has to stand within one
    // help line.
    std::string all;
    for (int i = 0; i < HELP_LINE_COUNT; i++)
        all += std::string(HELP_LINES[i]) + "\n";
    return all;
}

} // namespace

// One call of pass() spans the whole life of the help. The test acts from script_on_wait, which
// runs while that call waits: it presses, looks and releases there, and then compares the state
// with what was saved before F1.
TEST_F(EditorTest, HelpStandsUntilAKeyOrClickAndThePictureComesBackExactly) {
    struct Case {
        const char *what;
        // Press and release are separate steps, so that the help can be checked while the key or
        // button is still down.
        std::function<void()> end, let_go;
    };
    const Case cases[] = {
        {"a key", [] { script_key(KEY_Q, true); }, [] { script_key(KEY_Q, false); }},
        {"a left click over the room",
         [] { script_pointer(5, 5); script_buttons(1); }, [] { script_buttons(0); }},
        {"a right click over a strip",
         [] { script_pointer_pixel(318, 30); script_buttons(2); }, [] { script_buttons(0); }},
    };
    // Something in every part of the picture: cells, a placed monster, a
    // prompt, the strips, the panel.
    for (int i = 0; i < ROOM_CELLS; i++)
        room_slot(i) = 17 + i % 200;
    pass_until_idle();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The click cases move the pointer, so each case puts it back and runs a pass before the
        // picture is saved.
        script_pointer(20, 10);
        pass();
        const std::vector<int> before = whole_picture();
        const int32_t tile = current_tile;
        // Row 5, column 5, where the left-click case points: a click that reached the room would
        // show here.
        const int32_t cell = room_slot(5 * ROOM_COLS + 5);
        script_key(KEY_F1, true);
        int looks = 0;
        bool shown = false, ended = false;
        script_on_wait = [&](int) {
            looks++;
            // Look 3 checks the help and lets F1 go, look 6 presses the ending key or button, and
            // look 9 finds the help still up and releases it. The looks between give the help time
            // to react to each change.
            if (looks == 3) {
                // F1 still held: the help stands.
                shown = shows_text(8, 8, "Room Editor keys", 14);
                script_key(KEY_F1, false);
            } else if (looks == 6) {
                c.end();
            } else if (looks == 9) {
                EXPECT_TRUE(shows_text(8, 8, "Room Editor keys", 14)) << "held: still shown";
                c.let_go();
                ended = true;
            }
        };
        pass();
        // The hook holds references to this round's locals, so it must go before they do.
        script_on_wait = nullptr;
        EXPECT_TRUE(shown);
        EXPECT_TRUE(ended);
        // Compared inside EXPECT_TRUE so that a failure prints the message, not pixel values.
        EXPECT_TRUE(whole_picture() == before) << "the picture under the help changed";
        // The key or click that ended it did nothing else.
        pass();
        // The extra pass gives an input left over from the help its chance to act before these
        // checks.
        EXPECT_EQ(current_tile, tile);
        EXPECT_EQ(room_slot(5 * ROOM_COLS + 5), cell);
        EXPECT_EQ(loop_state.entry, STEP_DRAW_ROOM_VIEW);
    }
}

TEST_F(EditorTest, HelpListsEveryKeyAndTheWizardsStepsInOrder) {
    // The keys are found by plain text search. "N " and "C " keep their trailing space so that a
    // capital starting a longer word does not count.
    const std::string text = help_text();
    for (const char *key : {"Left button", "Right button", "Click a strip", "Wheel", "Q / A",
                            "Shift: 16", "F / W", "E / D", "R / T", "Arrows", "1 .. 6",
                            "B / Shift+B", "X, then click", "N ", "C ", "S / L", "Ctrl+Z", "Ctrl+Shift+Z",
                            "F1", "Esc"})
        EXPECT_NE(text.find(key), std::string::npos) << key;
    // The wizard's eight steps, numbered in the order they come.
    size_t at = text.find("M places a monster");
    ASSERT_NE(at, std::string::npos);
    const char *steps[] = {"1 click its start cell", "2 click its left or top boundary",
                           "3 click its right or low boundary", "4 pick a frame",
                           "5 again, Enter: the last right frame",
                           "6 again, Enter: the first right frame", "7 L or R", "8 1 .. 6"};
    for (const char *step : steps) {
        // Each search starts where the previous step was found, so a step listed too early is
        // missed and the test stops there.
        size_t next = text.find(step, at);
        ASSERT_NE(next, std::string::npos) << step;
        at = next;
    }
    // Every line fits inside the box.
    for (int i = 0; i < HELP_LINE_COUNT; i++)
        EXPECT_LE(std::string(HELP_LINES[i]).size(), 43u) << HELP_LINES[i];
    // Eight pixels above, eight for each line and eight left below: 28 lines end at 232 and need a
    // picture at least 240 high.
    EXPECT_LE(8 + 8 * HELP_LINE_COUNT, PICTURE_H - 8);
}

TEST_F(EditorTest, HelpOpensInEveryStateOfThePlacement) {
    pass_until_idle();
    for (int state : {1, 2, 4, 8}) {
        SCOPED_TRACE(state);
        placement_state = state;
        // States 4 and 8 enter the loop at the wizard's keys, 1 and 2 at drawing the room.
        loop_state.entry = state >= 4 ? STEP_WIZARD_KEYS : STEP_DRAW_ROOM_VIEW;
        script_key(KEY_F1, true);
        bool shown = false;
        int looks = 0;
        script_on_wait = [&](int) {
            if (++looks == 2) {
                shown = shows_text(8, 8, "Room Editor keys", 14);
                script_key(KEY_F1, false);
            }
            // Space goes down at look 4 and up at look 6, after F1 was released at look 2.
            if (looks == 4)
                script_key(KEY_SPACE, true);
            if (looks == 6)
                script_key(KEY_SPACE, false);
        };
        pass();
        script_on_wait = nullptr;
        EXPECT_TRUE(shown);
        // The space that ended the help must not have moved the placement on.
        EXPECT_EQ(placement_state, state);
    }
    placement_state = PLACEMENT_NONE;
}

TEST_F(EditorTest, HelpListsTheToolsKeys) {
    const std::string text = help_text();
    for (const char *key : {"Shift+click", "fill", "Ctrl+drag", "select", "Esc: unselect", "Ctrl+C/X/V",
                            "paste at pointer", "Delete", "monster", "Ctrl+Shift+C/V", "whole room",
                            "Tab", "Middle", "F2", "map mark", "Ctrl+S", "F11", "full screen",
                            "Ctrl+Z: give it up", "rectangle", "floats", "H/V flip", "Ctrl+H",
                            "all rooms", "F3", "room in context"})
        EXPECT_NE(text.find(key), std::string::npos) << key;
}
