/*
 * The main loop: the editor's only control structure, an endless chain of
 * steps whose jumps depend on placement_state, with the two selection
 * strips and the command keys of the editing states.
 */
#pragma once

// The steps a pass can start at (the loop's jump targets).
enum {
    STEP_DRAW_STRIPS = 1,
    STEP_DRAW_MAP_PANEL = 2,
    STEP_DRAW_ROOM_VIEW = 3,
    STEP_WIZARD_KEYS = 5,
};

// The step the next pass starts at; start-up enters at the strips.
extern int loop_entry;

// Set when the user has confirmed the quit question; main_loop then returns.
extern bool quit_confirmed;

// Runs passes until the user quits.
void main_loop();

// Runs one pass: the chain of steps from loop_entry up to the next jump back.
void run_pass();

// Step 1: both selection strips, then 40 ms.
void draw_strips();

// Step 6: the 5 ms wait that ends every pass.
void pass_wait();

// Step 7: the command keys of placement states 0 and 1, in their test order.
// Returns the step the loop goes to, or 0 to go on to the mouse step.
int command_keys();

// KEY_C: asks, and on Y empties the current room's cells and count.
void clear_room();

// Puts the loop back to its start (entry at the strips, no quit).
void reset_main_loop();
