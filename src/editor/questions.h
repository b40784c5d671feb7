/*
 * The editor's Y/N questions on the prompt line: clearing the room (KEY_C),
 * quitting (Esc or the window's close button) and loading over unsaved
 * changes (KEY_L).
 */
#pragma once

// KEY_C: asks, and on Y empties the current room's cells and count.
void clear_room();

// Esc or the window's close button: true when the user confirms.  With
// unsaved changes the question says so.
bool ask_quit();

// KEY_L: true when the load may go on; over unsaved changes it asks first,
// and N leaves everything as it was.
bool ask_load_over_changes();
