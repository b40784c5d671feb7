/*
 * Presses too quick for the editor's waits: how the host keeps and shows
 * them (one at a time, each until a test has found it, with a wait between
 * two), and a placement clicked and typed inside the wizard's waits giving
 * the monster record a slow placement gives.
 */
#include "support/wizard_fixture.h"

#include "host/script_host.h"
#include "monsters/wizard.h"
#include "world/world.h"

#include <functional>
#include <string>
#include <vector>

namespace {

// Runs `during` inside one wait, as input made while the editor waits.
void during_a_wait(std::function<void()> during) {
    script_on_wait = [during](int) { during(); };
    host_rest(500);
    script_on_wait = nullptr;
}

// A key pressed and let go inside the wait now running.
void tap(int scancode) {
    script_key(scancode, true);
    script_key(scancode, false);
}

} // namespace

// What each wait's end shows of the presses kept, as a step's tests see it.
TEST_F(EditorTest, QuickPressesAreShownOneAtATimeUntilATestFindsThem) {
    struct Case {
        const char *what;
        std::function<void()> input; // made inside one wait
        // For each wait after it: the key the step tests (0: none), and
        // whether it finds it held.
        std::vector<std::pair<int, bool>> steps;
    };
    const std::vector<Case> cases = {
        {"a tap is held when the wait ends, until a wait after a test",
         [] { tap(KEY_ENTER); },
         {{KEY_ENTER, true}, {KEY_ENTER, false}, {KEY_ENTER, false}}},
        {"a tap nothing tests stays through three more waits, then goes",
         [] { tap(KEY_L); },
         {{0, false}, {0, false}, {0, false}, {0, false}, {KEY_L, false}}},
        {"two taps of one key are two steps, a wait without it between",
         [] { tap(KEY_ENTER); tap(KEY_ENTER); },
         {{KEY_ENTER, true}, {KEY_ENTER, false}, {KEY_ENTER, true}, {KEY_ENTER, false}}},
        {"taps keep their order",
         [] { tap(KEY_D); tap(KEY_ENTER); },
         {{KEY_ENTER, false}, {KEY_D, true}, {0, false}, {KEY_ENTER, true}}},
        {"a key still held is an ordinary held key, no tap after it",
         [] { script_key(KEY_E, true); },
         {{KEY_E, true}, {0, false}, {KEY_E, true}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        script_reset();
        during_a_wait(c.input);
        int n = 0;
        for (const auto &step : c.steps) {
            SCOPED_TRACE(testing::Message() << "step " << n++);
            if (step.first) {
                EXPECT_EQ(host_key(step.first) != 0, step.second);
            }
            host_rest(5);
        }
    }
}

TEST_F(EditorTest, PressesSeenHeldOrReadAsTextAreNoQuickPresses) {
    struct Case {
        const char *what;
        std::function<void()> input;
    };
    const std::vector<Case> cases = {
        {"found held by a test before it went up",
         [] {
             during_a_wait([] { script_key(KEY_D, true); });
             EXPECT_TRUE(host_key(KEY_D));
             during_a_wait([] { script_key(KEY_D, false); });
         }},
        {"held beside a key a test found (two digits held together)",
         [] {
             during_a_wait([] { script_key(KEY_2, true); script_key(KEY_4, true); });
             EXPECT_TRUE(host_key(KEY_2));
             during_a_wait([] { script_key(KEY_2, false); script_key(KEY_4, false); });
         }},
        {"pressed and let go outside any wait",
         [] { tap(KEY_D); host_rest(5); }},
        {"typed into the buffer and read as text",
         [] {
             during_a_wait([] { tap(KEY_D); script_type('d'); });
             host_readkey();
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        script_reset();
        c.input();
        for (int w = 0; w < 3; w++) {
            EXPECT_FALSE(host_key(KEY_D));
            EXPECT_FALSE(host_key(KEY_4));
            host_rest(5);
        }
    }
}

TEST_F(EditorTest, AQuickClickStandsWhereItWasMade) {
    script_pointer(2, 2);
    host_rest(5);
    during_a_wait([] {
        script_pointer(7, 4);
        script_buttons(1);
        script_buttons(0);
        script_pointer(20, 9);
    });
    EXPECT_EQ(host_buttons() & 1, 1);
    EXPECT_EQ(cursor_col, 7);
    EXPECT_EQ(cursor_row, 4);
    host_rest(5);
    host_sample_pointer();
    EXPECT_EQ(host_buttons() & 1, 0);
    EXPECT_EQ(cursor_col, 20);
    EXPECT_EQ(cursor_row, 9);
}

// A click made with Shift held inside a wait is shown with its Shift (the
// fill), one made after Shift went up without it (a plain stroke).
TEST_F(EditorTest, AQuickClickKeepsTheModifiersHeldWithIt) {
    struct Case {
        const char *what;
        std::function<void()> input; // made inside one wait
        bool shift_shown;
    };
    const std::vector<Case> cases = {
        {"Shift held around the click",
         [] { script_key(KEY_LSHIFT, true); script_buttons(1); script_buttons(0);
              script_key(KEY_LSHIFT, false); },
         true},
        {"Shift let go before the click",
         [] { script_key(KEY_LSHIFT, true); script_key(KEY_LSHIFT, false);
              script_buttons(1); script_buttons(0); },
         false},
        {"no Shift at all",
         [] { script_buttons(1); script_buttons(0); },
         false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        script_reset();
        script_pointer(7, 4);
        host_rest(5);
        during_a_wait(c.input);
        EXPECT_EQ(host_buttons() & 1, 1);
        EXPECT_EQ(host_key(KEY_LSHIFT) != 0, c.shift_shown);
        host_rest(5);
        host_sample_pointer();
        EXPECT_EQ(host_buttons() & 1, 0);
        EXPECT_FALSE(host_key(KEY_LSHIFT));
    }
}

// The same placement slowly (each step after the one before, keys held
// through their tests) and quickly (every click and key pressed and let go
// inside the wait after the start click): the same record, the same count.
TEST_F(WizardTest, AQuickPlacementGivesTheSlowOnesRecord) {
    const int sc = 10, sr = 6, c1 = 4, r1 = 6, c2 = 22, r2 = 6;
    rom_location = 3000;
    pass();
    place(sc, sr, c1, r1, c2, r2, 0, 1, 3, KEY_L, KEY_3);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_EQ(placement_state, 0);
    std::vector<int32_t> slow = monster_table_copy();
    int slow_count = monster_count[3];

    restart();
    rom_location = 3000;
    pass();
    press_m_for_a_pass();
    ASSERT_EQ(placement_state, 1);
    click_at(sc, sr, 2); // let go in the start click's own wait, the second
    after_waits(2, [=] {
        script_pointer(c1, r1);
        script_buttons(1);
        script_buttons(0);
        script_pointer(c2, r2);
        script_buttons(1);
        script_buttons(0);
        for (int k : {KEY_ENTER, KEY_D, KEY_ENTER, KEY_D, KEY_D, KEY_ENTER, KEY_L, KEY_3})
            tap(k);
    });
    for (int guard = 0; guard < 200 && (guard == 0 || placement_state != 0); guard++)
        pass();
    EXPECT_EQ(placement_state, 0);
    EXPECT_EQ(monster_count[3], slow_count);
    EXPECT_EQ(changed_entries(slow, monster_table_copy()), std::vector<int>{});
    EXPECT_EQ(field(3, 1, FIELD_SPEED), 3);
    // The speed's digit went up in its wait: the room option is untouched.
    EXPECT_EQ(cell_table[3000 + SLOT_ROOM_OPTION], 0);
}
