/*
 * Edit steps: when a change to the world begins and ends as one undo step,
 * and the undo and redo keys.
 *
 * A step is closed (recorded in the undo history) where a user would say one
 * thing was done: a paint or erase stroke when its buttons are let go, a
 * mark at its click, a placement at its speed key (or where it is given up),
 * a clear, a name, a background colour or room option key, a load.  Moving
 * between rooms changes nothing and makes no step.
 */
#pragma once

// Ctrl+Z and Ctrl+Y / Ctrl+Shift+Z, in the command keys: returns the step the
// loop goes to after one of them acted, or 0 when neither is held.
int undo_keys();

// Ctrl+Z: takes the newest step back and shows its room; during a
// placement (states 1 to 8) it gives the whole placement up instead, the
// world as before its KEY_M.  False when there was nothing to take back.
bool undo_step();
// Ctrl+Y: does the next undone step again and shows its room; nothing
// during a placement.
bool redo_step();

// Ctrl+Z while the wizard holds the loop (states 2 to 8), looked at after
// every pass wait: gives the placement up and returns the step the loop
// goes to; 0 in any other state or without the key.
int placement_undo_key();

// Records whatever changed since the last step as one step now.
void close_step();

// Closes the step under way unless a placement runs or marking is armed:
// the boundary before and after a command that changes the world, so that a
// stroke still being painted stays apart from it.
void step_boundary();

// At the start of a pass: closes the step once nothing is under way (no
// button held for painting, no placement, no marking armed).
void settle_step();

// A fresh history with the world as it stands as its start, and the
// document's saved state with it.
void reset_edit_steps();

// The same, the shown world's own file kept: the world loaded at start-up
// is where the history begins, not a step undo could take back.
void start_history_here();
