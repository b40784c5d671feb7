/*
 * A press or click made while the editor waits acts where and in the order
 * it was made: a stroke, a Ctrl+drag selection and a Shift+click fill begun
 * inside the speed key's wait or the wait after a room name's Enter start
 * at the cell the button went down on and follow the drag's own path.
 */
#include "support/entry_keys.h"
#include "support/wizard_fixture.h"

#include "editor/tools/area_tools.h"
#include "host/script_host.h"
#include "world/world.h"

#include <functional>
#include <string>
#include <vector>

namespace {

enum { SPEED_WAIT_MS = 1000, ENTRY_END_WAIT_MS = 500, WALL_COL = 10, PASSES = 16 };

// The cell (col, row) of the current room.
int32_t cell(int col, int row) { return room_slot(row * ROOM_COLS + col); }

// A gesture made inside one wait, with the button still held when it ends;
// what it must have left once the editor has caught up.
struct Gesture {
    const char *what;
    int modifier; // held from before the press (0: none)
    bool modifier_up_at_once; // let go right after the press, before the drag
    std::vector<std::pair<int, int>> path; // the press, then the cells dragged to
    std::function<void()> check;
};

std::vector<Gesture> gestures() {
    return {
        {"a stroke bent at a corner", 0, false, {{2, 5}, {6, 5}, {6, 9}},
         [] {
             for (int c = 2; c <= 6; c++)
                 EXPECT_EQ(cell(c, 5), current_tile) << "column " << c << " of row 5";
             for (int r = 6; r <= 9; r++)
                 EXPECT_EQ(cell(6, r), current_tile) << "row " << r << " of column 6";
             // Not the straight line from the press to where the drag ended.
             EXPECT_EQ(cell(4, 7), 0);
             EXPECT_EQ(cell(3, 6), 0);
         }},
        {"a Ctrl+drag selection", KEY_LCONTROL, false, {{14, 12}, {15, 13}, {16, 14}},
         [] {
             const CellArea &s = area_tools.selection;
             EXPECT_EQ(s.col0, 14);
             EXPECT_EQ(s.row0, 12);
             EXPECT_EQ(s.col1, 16);
             EXPECT_EQ(s.row1, 14);
         }},
        // Shift let go before the drag: the flood fill, not a rectangle.
        {"a Shift+click fill left of a wall, let go right of it", KEY_LSHIFT, true,
         {{3, 3}, {20, 10}},
         [] {
             EXPECT_EQ(cell(0, 0), current_tile);
             EXPECT_EQ(cell(WALL_COL - 1, 15), current_tile);
             EXPECT_EQ(cell(WALL_COL + 1, 0), 0);
             EXPECT_EQ(cell(20, 10), 0);
         }},
    };
}

class PressesInWaitsTest : public WizardTest {
  protected:
    // Makes `g` at the first wait of `ms` that `ready` allows.
    void make_in_wait(const Gesture &g, int ms, std::function<bool()> ready) {
        made = false;
        observe_wait = [this, &g, ms, ready](int wait_ms) {
            if (made || wait_ms != ms || !ready())
                return;
            made = true;
            if (g.modifier)
                script_key(g.modifier, true);
            script_pointer(g.path[0].first, g.path[0].second);
            script_buttons(1);
            if (g.modifier_up_at_once)
                script_key(g.modifier, false);
            for (size_t i = 1; i < g.path.size(); i++)
                script_pointer(g.path[i].first, g.path[i].second);
        };
    }

    // The editor catches up with the button held, then it is let go.
    void finish() {
        for (int p = 0; p < PASSES; p++)
            pass();
        observe_wait = nullptr;
        ASSERT_TRUE(made) << "the gesture was never made";
        script_buttons(0);
        pass();
        script_release_all_keys();
        pass();
    }

    bool made = false;
};

} // namespace

TEST_F(PressesInWaitsTest, APressInsideTheSpeedKeysWaitActsWhereItWasMade) {
    for (const Gesture &g : gestures()) {
        SCOPED_TRACE(g.what);
        restart();
        for (int r = 0; r < ROOM_ROWS; r++)
            room_slot(r * ROOM_COLS + WALL_COL) = current_tile + 1;
        pass();
        make_in_wait(g, SPEED_WAIT_MS, [] { return true; });
        place(20, 2, 18, 2, 24, 2, 0, 1, 2, KEY_L, KEY_3);
        ASSERT_FALSE(HasFatalFailure());
        finish();
        g.check();
    }
}

TEST_F(PressesInWaitsTest, APressInsideTheWaitAfterARoomNamesEnterActsWhereItWasMade) {
    for (const Gesture &g : gestures()) {
        SCOPED_TRACE(g.what);
        restart();
        for (int r = 0; r < ROOM_ROWS; r++)
            room_slot(r * ROOM_COLS + WALL_COL) = current_tile + 1;
        pass();
        press_command(KEY_N);
        entry_keys(line_keys("Hall"));
        make_in_wait(g, ENTRY_END_WAIT_MS, [] { return entry_keys_left() == 0; });
        pass();
        finish();
        g.check();
        EXPECT_EQ(std::string((const char *)room_names, 4), "Hall");
    }
}
