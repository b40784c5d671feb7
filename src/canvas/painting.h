/*
 * Painting, erasing and marking with the mouse.
 */
#pragma once

// Step 8 of the main loop, before the wizard's start click.
void handle_mouse_buttons();

// KEY_X: arms marking and records the pointer cell in arm_col, arm_row.
void start_marking();

// The stroke under way: the cell last painted or erased while a button has
// stayed down, and its room (a stroke never runs on across a room change);
// and whether the left button that made a mark is still held.  Only this
// module reads it; the start state assigns a fresh one.
struct PaintingState {
    bool stroke_active = false;
    int stroke_room = 0, stroke_col = 0, stroke_row = 0;
    bool mark_click_held = false;
};
extern PaintingState painting_state;
