/*
 * The main loop: the editor's only control structure, an endless chain of
 * steps whose jumps depend on placement_state.
 */
#pragma once

#include "editor/base/loop_steps.h"

// Where the loop stands between passes; the start state assigns a fresh one.
struct LoopState {
    // The step the next pass starts at; start-up enters at the strips.
    int entry = STEP_DRAW_STRIPS;
    // Set when the user has confirmed the quit question; main_loop then
    // returns.
    bool quit_confirmed = false;
    // The input as the last pass wait left it: how many inputs had been
    // taken in, and how many waits in a row took none in and left nothing
    // held.
    unsigned long input_at_wait = 0;
    int quiet_waits = 0;
    // Whether this pass, from its wait on, repeats the last one
    // (pass_repeats_the_last): it goes from its wait to the palette.
    bool repeating = false;
};
extern LoopState loop_state;

// Runs passes until the user quits, or until an end from outside is taken
// at a wait (host_end_cause then says which).
void main_loop();

// Runs one pass: the chain of steps from loop_state.entry up to the next jump back.
void run_pass();

// The 5 ms wait that ends every pass.
void pass_wait();

// After every pass wait: the title, the monster count label, F1's help.
void after_pass_wait();
