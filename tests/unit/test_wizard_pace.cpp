/*
 * The placement wizard at a quick hand's pace: presses taken one wizard
 * step at a time in the order they were made, a key the step does not take
 * dropped, the quick presses made during the wait that ends a placement
 * dropped; and a whole placement typed with its steps 0.12 s apart (run on
 * the window host's pacing, on the script's clock) storing the record the
 * same steps store 1 s apart.
 */
#include "support/wizard_fixture.h"

#include "host/script_host.h"
#include "world/world.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace {

enum : int64_t { MS = 1000, KEY_HOLD_US = 40 * MS, SETTLE_US = 4000 * MS };

// A key pressed and let go inside the wait now running.
void tap(int scancode) {
    script_key(scancode, true);
    script_key(scancode, false);
}

// The record of slot 1 of room 0, field by field.
std::vector<int32_t> first_record() {
    std::vector<int32_t> r;
    for (int f = 0; f < MONSTER_FIELDS; f++)
        r.push_back(monster_field(0, 1, f));
    return r;
}

// One step of the user's: a key or a left click at a cell.
struct Step {
    int key;      // 0: a click
    int col, row; // where the click is made
};

// M at 10,6, the start click there, the boundaries at 5,6 and 20,6, then
// Enter, D, D, Enter, E, Enter, L, 3.
std::vector<Step> placement_steps() {
    std::vector<Step> steps = {{KEY_M, 10, 6}, {0, 10, 6}, {0, 5, 6}, {0, 20, 6}};
    for (int k : {KEY_ENTER, KEY_D, KEY_D, KEY_ENTER, KEY_E, KEY_ENTER, KEY_L, KEY_3})
        steps.push_back(Step{k, 0, 0});
    return steps;
}

// Fields in their order: start col, left/top col, right/low col, start row,
// left/top row, right/low row, start frame, last left, last right, first
// right frame, speed, direction; as the steps above give them by hand.
const std::vector<int32_t> HAND_RECORD = {10, 6, 21, 5, 5, 5, 1, 1, 3, 2, 3, 1};

} // namespace

// Every step `gap_us` after the one before, each key held and each click
// held 40 ms, on the window host's pacing: the record and count the hand
// computes, whatever the gap.
TEST_F(WizardTest, AQuickPlacementStoresTheSlowOnesRecord) {
    for (int64_t gap_ms : {1000, 210, 120, 60}) {
        SCOPED_TRACE("steps " + std::to_string(gap_ms) + " ms apart");
        restart();
        script_pointer(10, 6);
        pass();
        script_start_pacing(40);
        int64_t t = 100 * MS;
        for (const Step &s : placement_steps()) {
            if (s.key) {
                int k = s.key;
                script_arrive(t, [k] { script_key(k, true); });
                script_arrive(t + KEY_HOLD_US, [k] { script_key(k, false); });
            } else {
                int c = s.col, r = s.row;
                script_arrive(t, [c, r] { script_pointer(c, r); script_buttons(1); });
                script_arrive(t + KEY_HOLD_US, [] { script_buttons(0); });
            }
            t += gap_ms * MS;
        }
        // The wizard's own waits (500 ms a step, 1 s after the speed) run
        // on after the last key.
        while (script_editor_clock_us() < t + SETTLE_US)
            pass();
        script_stop_pacing();
        EXPECT_EQ(placement_state, 0);
        EXPECT_EQ(monster_count[0], 1);
        EXPECT_EQ(first_record(), HAND_RECORD);
        // The speed's digit went up in its wait: the room option is untouched.
        EXPECT_EQ(cell_table[SLOT_ROOM_OPTION], 0);
    }
}

// Presses made inside the wait after the first Enter (taken at frame 5;
// the wizard then waits for the last right frame): what the frame steps
// store, and where the strip stands.  A key "tapped held" goes down in the
// wait and up once the editor has found it held.
TEST_F(WizardTest, QuickPressesTakeTheFrameStepsInTheOrderTheyWereMade) {
    enum { NOT_REACHED = -1 };
    struct Case {
        const char *what;
        std::function<void()> during; // inside the wait after the first Enter
        int last_right, first_right;  // as stored, frame + 1
        int state, frame_after;
    };
    const std::vector<Case> cases = {
        {"D and Enter tapped, E tapped held past the wait's end: D, Enter, then E",
         [] { tap(KEY_D); tap(KEY_ENTER); script_tap_key(KEY_E); },
         7, NOT_REACHED, PLACEMENT_AWAITS_FIRST_RIGHT, 5},
        {"D tapped, Enter tapped held past the wait's end: the D first",
         [] { tap(KEY_D); script_tap_key(KEY_ENTER); },
         7, NOT_REACHED, PLACEMENT_AWAITS_FIRST_RIGHT, 6},
        {"Enter, D, D, Enter tapped: each Enter at the frame before it",
         [] { tap(KEY_ENTER); tap(KEY_D); tap(KEY_D); tap(KEY_ENTER); },
         6, 8, PLACEMENT_AWAITS_DIRECTION, 7},
        {"L and R tapped where frames are chosen are dropped, not kept for the direction",
         [] { tap(KEY_L); tap(KEY_R); tap(KEY_ENTER); tap(KEY_ENTER); },
         6, 6, PLACEMENT_AWAITS_DIRECTION, 5},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        restart();
        pass();
        reach_frame_keys(10, 6, 5, 6, 20, 6);
        ASSERT_FALSE(HasFatalFailure());
        step_strip_to(5);
        hold_key_for_waits(KEY_ENTER, 1);
        after_waits(1, c.during);
        for (int p = 0; p < 40; p++)
            pass();
        EXPECT_EQ(field(0, 1, FIELD_LAST_LEFT_FRAME), 6);
        EXPECT_EQ(field(0, 1, FIELD_LAST_RIGHT_FRAME), c.last_right);
        if (c.first_right != NOT_REACHED) {
            EXPECT_EQ(field(0, 1, FIELD_FIRST_RIGHT_FRAME), c.first_right);
        }
        EXPECT_EQ(placement_state, c.state);
        EXPECT_EQ(current_monster, c.frame_after);
    }
}

// The wait after the speed key lets the finger leave the digit: a quick
// press made in it is dropped; only a digit still held when it ends sets
// the room option, and M still held then starts the next placement.
TEST_F(WizardTest, QuickPressesInTheSpeedKeysWaitAreDropped) {
    struct Case {
        const char *what;
        std::function<void()> during; // inside the speed key's wait
        int option, state;
    };
    const std::vector<Case> cases = {
        {"a digit tapped", [] { tap(KEY_5); }, 0, PLACEMENT_NONE},
        {"M and a digit tapped", [] { tap(KEY_M); tap(KEY_2); }, 0, PLACEMENT_NONE},
        {"a digit held past its end", [] { script_key(KEY_5, true); }, 4, PLACEMENT_NONE},
        {"M held past its end", [] { script_key(KEY_M, true); }, 0, PLACEMENT_AWAITS_START},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        restart();
        pass();
        reach_frame_keys(10, 6, 5, 6, 20, 6);
        ASSERT_FALSE(HasFatalFailure());
        for (int i = 0; i < 3; i++) {
            hold_key_for_waits(KEY_ENTER, 1);
            pass();
        }
        hold_key_for_waits(KEY_L, 1);
        pass();
        ASSERT_EQ(placement_state, PLACEMENT_AWAITS_SPEED);
        bool made = false;
        observe_wait = [&](int ms) {
            if (ms == 1000 && !made) {
                made = true;
                c.during();
            }
        };
        hold_key_for_waits(KEY_3, 1);
        pass();
        for (int p = 0; p < 10; p++)
            pass();
        observe_wait = nullptr;
        EXPECT_TRUE(made);
        EXPECT_EQ(field(0, 1, FIELD_SPEED), 3);
        EXPECT_EQ(cell_table[SLOT_ROOM_OPTION], c.option);
        EXPECT_EQ(placement_state, c.state);
        script_release_all_keys();
    }
}
