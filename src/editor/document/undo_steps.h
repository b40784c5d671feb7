/*
 * Undo and redo of whole steps, and where the history starts: the world's
 * tables and the document's own file go back and forth together.
 */
#pragma once

// Ctrl+Z: takes the newest step back and shows its room; during a
// placement (states 1 to 8) it gives the whole placement up instead, the
// world as before its KEY_M.  False when there was nothing to take back.
bool undo_step();
// Ctrl+Y: does the next undone step again and shows its room; nothing
// during a placement.
bool redo_step();

// A fresh history with the world as it stands as its start, and the
// document's saved state with it.
void reset_edit_steps();

// The same, the shown world's own file kept: the world loaded at start-up
// is where the history begins, not a step undo could take back.
void start_history_here();
