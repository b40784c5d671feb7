/*
 * The headless editor for monster placement tests: EditorTest plus the
 * script moves a placement needs - clicks held until the next wait, keys
 * released after a number of waits, the prompt line read back, and the
 * start click of state 1.
 */
#pragma once

#include "support/editor_fixture.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// Whether `target` (the editor's picture) shows `text` in `colour` as the
// whole prompt line (see shows_prompt).
bool prompt_line_shows(BITMAP *target, const char *text, int colour);

// A copy of the prompt line (0..359, 140..147).
std::vector<int> prompt_line_pixels(BITMAP *target);

// The whole monster_table, to compare before and after.
std::vector<int32_t> monster_table_copy();

// Every entry index where two copies differ.
std::vector<int> changed_entries(const std::vector<int32_t> &before,
                                 const std::vector<int32_t> &after);

// A 360 x 240 bitmap filled with colour 0; destroyed with destroy_bitmap.
BITMAP *blank_picture();

// True when every pixel of `picture` is colour 0.
bool all_blank(BITMAP *picture);

// Pixels where two bitmaps of the same size differ, as "(x, y) a/b" lines
// (at most `limit` of them): "" when equal.
std::string picture_difference(BITMAP *a, BITMAP *b, int limit = 8);

class WizardTest : public EditorTest {
  protected:
    void SetUp() override;

    // The mouse at (col, row) with the left button down; the button is let
    // go during wait number `waits` from now (1: the next wait), as a click
    // of the user's is let go while the step that took it waits.
    void click_at(int col, int row, int waits = 1);
    // The mouse at (col, row) with the left button down until release_left.
    void hold_left_at(int col, int row);
    void release_left();

    // One pass with KEY_M held from its start to its end.
    void press_m_for_a_pass();

    // Holds `scancode` and lets it go during wait number `waits` from now
    // (1: the first wait).
    void hold_key_for_waits(int scancode, int waits);

    // One pass in state 1 with whatever the mouse holds: the real mouse step
    // hands a state-1 left click to the wizard in the same pass.
    void start_click_pass();

    // KEY_M, the start click at (sc, sr) and the boundary clicks with the
    // mouse at (c1, r1) and (c2, r2), each in a pass of its own: the wizard
    // then waits for the frame keys (state 4).
    void reach_frame_keys(int sc, int sr, int c1, int r1, int c2, int r2);

    // A whole placement in the current room: KEY_M, the start click at
    // (sc, sr), the boundary clicks with the mouse at (c1, r1) and
    // (c2, r2), frames `f1`, `f2`, `f3` chosen with KEY_D / KEY_E and
    // KEY_ENTER, `direction_key`, `speed_key`.
    void place(int sc, int sr, int c1, int r1, int c2, int r2, int f1, int f2, int f3,
               int direction_key, int speed_key);

    // Steps current_monster to `frame` with KEY_D / KEY_E in states 4 to 8,
    // one pass through the strips per step.
    void step_strip_to(int frame);

    // Field f of slot `slot` of room `room`.
    static int32_t field(int room, int slot, int f);

    // Runs `action` during wait number `waits` from now.
    void after_waits(int waits, std::function<void()> action);

    // Opens the editor afresh in the same folder, for the next case of a
    // table: world, host and loop back to their start.
    void restart();

    // Called at every wait after the actions due, with its length.
    std::function<void(int ms)> observe_wait;

  private:
    struct Pending {
        int waits_left;
        std::function<void()> action;
    };
    std::vector<Pending> pending;
    void install_wait_hook();
};
