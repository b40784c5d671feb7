/*
 * The undo and redo keys: Ctrl+Z, and Ctrl+Y or Ctrl+Shift+Z.
 */
#pragma once

// Ctrl+Z and Ctrl+Y / Ctrl+Shift+Z, in the command keys: returns the step the
// loop goes to after one of them acted, or 0 when neither is held.
int undo_keys();

// Ctrl+Z while the wizard holds the loop (states 2 to 8), looked at after
// every pass wait: gives the placement up and returns the step the loop
// goes to; 0 in any other state or without the key.
int placement_undo_key();
