/*
 * Start-up: from a bare process to the first pass of the main loop.
 */
#pragma once

// Puts the editor in its start state, starts the library, loads and checks
// the datafiles from the current folder, opens the display, sets the palette, draws the fixed screen and
// gives the world its start values.  Returns 0, or 1 after one line on
// stderr when the editor cannot run.
int open_editor();

// The second half of open_editor, for a caller that has loaded the
// datafiles already: the display, the palette, the fixed screen and the
// world's start values.  False when the display cannot be opened.
bool open_editor_display();

// The whole run: open_editor, the main loop, and the exit status.
int start_editor();

// The fixed parts of the screen, drawn once at start-up.
void draw_fixed_screen();
