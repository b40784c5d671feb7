/*
 * The editor's Y/N questions on the prompt line: clearing the room (KEY_C),
 * quitting (Esc or the window's close button), loading over unsaved
 * changes (KEY_L) and overwriting a file.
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

// Asks `question` (in the questions' colour) and blanks it after the answer:
// true for Y.  The answering key is released before it returns.
bool ask_yes_no(const char *question);
