/*
 * The monster placement fixture: scripted clicks and keys for the wizard's
 * steps, and ways to read back the prompt line, the monster table and
 * marker pictures.
 */
#include "wizard_fixture.h"

#include "support/screen_text.h"

#include "assets/datafiles.h"
#include "editor/loop/main_loop.h"
#include "editor/loop/startup.h"
#include "monsters/wizard.h"
#include "screen/text.h"
#include "world/world.h"

#include <cstring>
#include <sstream>

// Plays monster placements by counting waits: a helper presses a key or button at once and queues
// its release, and the hook on script_on_wait counts the queue down while a pass runs. The
// placement helpers check placement_state after each step, so a script that falls out of step with
// the wizard stops where it happens. The other functions read back the prompt line, the monster
// table and whole pictures for comparison.
enum { PROMPT_Y = 140 };

// ---------------------------------------------------------------------------
// Reading back
// ---------------------------------------------------------------------------

bool prompt_line_shows(BITMAP *target, const char *text, int colour) {
    // shows_prompt reads editor_screen and not `target`, so any other bitmap has to give false
    // here.
    return target == editor_screen && shows_prompt(text, colour);
}

// Row by row: the pixel at (x, PROMPT_Y + dy) is entry dy * PICTURE_W + x, which turns a differing
// index back into a place.
std::vector<int> prompt_line_pixels(BITMAP *target) {
    std::vector<int> pixels;
    for (int y = PROMPT_Y; y < PROMPT_Y + 8; y++)
        for (int x = 0; x < PICTURE_W; x++)
            pixels.push_back(getpixel(target, x, y));
    return pixels;
}

std::vector<int32_t> monster_table_copy() {
    return std::vector<int32_t>(monster_table, monster_table + MONSTER_TABLE_SIZE);
}

std::vector<int> changed_entries(const std::vector<int32_t> &before,
                                 const std::vector<int32_t> &after) {
    std::vector<int> changed;
    // Only indexes present in both copies are compared; extra entries of a longer one are not
    // reported.
    for (size_t i = 0; i < before.size() && i < after.size(); i++)
        if (before[i] != after[i])
            changed.push_back((int)i);
    return changed;
}

BITMAP *blank_picture() {
    BITMAP *b = create_bitmap_ex(8, PICTURE_W, PICTURE_H);
    clear_to_color(b, 0);
    return b;
}

bool all_blank(BITMAP *picture) {
    for (int y = 0; y < picture->h; y++)
        for (int x = 0; x < picture->w; x++)
            if (getpixel(picture, x, y) != 0)
                return false;
    return true;
}

std::string picture_difference(BITMAP *a, BITMAP *b, int limit) {
    std::ostringstream out;
    int shown = 0;
    // The limit is tested in both loops, so the scan ends as soon as enough differences are
    // listed.
    for (int y = 0; y < a->h && shown < limit; y++)
        for (int x = 0; x < a->w && shown < limit; x++) {
            int pa = getpixel(a, x, y), pb = getpixel(b, x, y);
            if (pa != pb) {
                out << "(" << x << ", " << y << ") " << pa << "/" << pb << "\n";
                shown++;
            }
        }
    return out.str();
}

// ---------------------------------------------------------------------------
// Scripted input
// ---------------------------------------------------------------------------

void WizardTest::SetUp() {
    EditorTest::SetUp();
    // Set after the base SetUp, so the waits of start-up count nothing down.
    install_wait_hook();
}

void WizardTest::restart() {
    script_reset();
    unload_datafiles();
    reset_editor_state();
    // A release left over from the previous case would otherwise fire during the next one.
    pending.clear();
    observe_wait = nullptr;
    ASSERT_EQ(open_editor(), 0);
    script_waits.clear();
    script_palette_writes.clear();
    install_wait_hook();
}

void WizardTest::install_wait_hook() {
    script_on_wait = [this](int ms) {
        // Run the actions due at this wait; an action may queue more.
        std::vector<Pending> due;
        for (auto it = pending.begin(); it != pending.end();) {
            // Counting down comes before the test, so a count of 1 is due at the very next wait,
            // and 2 at the one after.
            if (--it->waits_left <= 0) {
                // Due actions are moved aside and run after the loop, because an action may call
                // after_waits, and its push_back would invalidate the iterator. An action queued
                // that way is first counted at the following wait.
                due.push_back(*it);
                it = pending.erase(it);
            } else {
                ++it;
            }
        }
        for (Pending &p : due)
            p.action();
        if (observe_wait)
            observe_wait(ms);
    };
}

void WizardTest::after_waits(int waits, std::function<void()> action) {
    pending.push_back(Pending{waits, std::move(action)});
}

void WizardTest::press_m_for_a_pass() {
    script_key(KEY_M, true);
    pass();
    script_key(KEY_M, false);
}

void WizardTest::click_at(int col, int row, int waits) {
    hold_left_at(col, row);
    after_waits(waits, [] { script_buttons(0); });
}

void WizardTest::hold_left_at(int col, int row) {
    script_pointer(col, row);
    script_buttons(1);
}

void WizardTest::release_left() { script_buttons(0); }

void WizardTest::hold_key_for_waits(int scancode, int waits) {
    script_key(scancode, true);
    after_waits(waits, [scancode] { script_key(scancode, false); });
}

void WizardTest::start_click_pass() { pass(); }

int32_t WizardTest::field(int room, int slot, int f) { return monster_field(room, slot, f); }

// ---------------------------------------------------------------------------
// A whole placement
// ---------------------------------------------------------------------------

void WizardTest::step_strip_to(int frame) {
    // Each turn is one key press and two passes, so going from frame 3 to 5 takes two turns with
    // KEY_D; a frame already chosen takes none. The guard ends a walk that keeps moving without
    // arriving.
    for (int guard = 0; current_monster != frame; guard++) {
        ASSERT_LT(guard, 400) << "the strip does not reach frame " << frame;
        int before = current_monster;
        hold_key_for_waits(frame > current_monster ? KEY_D : KEY_E, 1);
        pass(); // wizard_keys leaves through the strips
        pass(); // the strips, both waits, the wizard's keys again
        // Catches a strip that no longer moves at once, without using up the guard's 400 turns.
        ASSERT_NE(current_monster, before) << "the strip is stuck at " << before;
    }
}

void WizardTest::reach_frame_keys(int sc, int sr, int c1, int r1, int c2, int r2) {
    ASSERT_EQ(placement_state, 0);
    press_m_for_a_pass();
    ASSERT_EQ(placement_state, 1);

    // Held through the pass wait, let go in the click's own wait.
    click_at(sc, sr, 2);
    start_click_pass();
    ASSERT_EQ(placement_state, 2);

    // Each boundary click is let go at the first wait of its pass, so the button is up again
    // before the next click is set.
    click_at(c1, r1);
    pass();
    ASSERT_EQ(placement_state, 3);

    click_at(c2, r2);
    pass();
    ASSERT_EQ(placement_state, 4);
}

void WizardTest::place(int sc, int sr, int c1, int r1, int c2, int r2, int f1, int f2, int f3,
                       int direction_key, int speed_key) {
    reach_frame_keys(sc, sr, c1, r1, c2, r2);
    // A failed ASSERT leaves only the function it stands in, so the failure must be looked for
    // here, or the frame keys would go to a wizard in the wrong state.
    if (HasFatalFailure())
        return;

    const int frames[3] = {f1, f2, f3};
    for (int i = 0; i < 3; i++) {
        step_strip_to(frames[i]);
        hold_key_for_waits(KEY_ENTER, 1);
        pass();
        // The three confirmed frames lead to states 5, 6 and 7, and the direction key below to 8.
        ASSERT_EQ(placement_state, 5 + i);
    }

    hold_key_for_waits(direction_key, 1);
    pass();
    ASSERT_EQ(placement_state, 8);

    hold_key_for_waits(speed_key, 1);
    pass();
    // The speed key completes the placement; back in state 0, the wizard meets the precondition of
    // reach_frame_keys, so place can be called again.
    ASSERT_EQ(placement_state, 0);
}
