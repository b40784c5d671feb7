/*
 * The monster placement wizard: the steps that fill one monster_record, from
 * KEY_M to the speed digit, driven by placement_state.
 *
 *   0  no placement            KEY_M reserves the room's next slot
 *   1  slot reserved           left click: the start cell and start frame
 *   2  start cell recorded     left click: the left or top boundary
 *   3  first boundary          left click: the right or low boundary
 *   4, 5, 6                    KEY_ENTER: last left, last right, first right frame
 *   7  frames recorded         KEY_L or KEY_R: the start direction
 *   8  direction recorded      a digit 1..6: the speed, and back to 0
 *
 * Every input is a key or button held at the moment of its test; the wait
 * after (or before) each step's prompt is what keeps one press from counting
 * twice.  The slot reserved by KEY_M, in the room current then, is the only
 * one any step writes.
 */
#pragma once

#include "world/world.h"

#include <cstddef>

// The start cell of the placement under way, as clicked.
extern int anchor_col;
extern int anchor_row;
// 0: patrol along the start row; 1: along the start column.
extern int boundary_axis;

// KEY_M in state 0: reserves the next slot of the current room.
void start_placement();

// The left click in state 1.
void take_start_click();

// Step 8 of the main loop, after the painting: the left click in state 1,
// which also drops a mark armed with KEY_X.
void hand_over_start_click();

// Step 4 of the main loop: the left clicks of states 2 and 3.
void take_boundary_click();

// Step 5 of the main loop, in states 4 to 8.  Returns true when the pass
// leaves through the strips (KEY_E or KEY_D).
bool wizard_keys();

// A room change, clear or load in state 1 gives the placement up: state 0,
// and the reserved count lowered again unless `count_replaced` (a clear or a
// load has set it anew).  Does nothing in any other state.
void give_up_placement(bool count_replaced);

// "placing monster K: " and the step that waits with the input it takes
// ("last right frame, Enter"), for the title; "" with no placement under
// way.
void describe_placement_step(char *out, size_t size);

// Shows the start prompt again while a placement waits for its start click
// (after a question or an entry wrote over it); nothing in other states.
void show_start_prompt_again();

// The slot KEY_M reserved (1..8) and its room; 0 while none is.  And what
// KEY_M found there, which giving the whole placement up puts back
// (monsters/placement_give_up.h).  Only the wizard's modules read it; the
// start state assigns a fresh one.
struct WizardState {
    int reserved_room = 0;
    int reserved_slot = 0;
    int count_before = 0;
    int record_before[MONSTER_FIELDS] = {};
};
extern WizardState wizard_state;
