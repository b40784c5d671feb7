/*
 * Painting, erasing and marking with the mouse, and the hand-over of the
 * wizard's start click.
 */
#pragma once

// Step 8 of the main loop.
void handle_mouse_buttons();

// KEY_X: arms marking and records the pointer cell in arm_col, arm_row.
void start_marking();

// Puts the stroke state back to its start (no stroke, no click held).
void reset_painting_state();
