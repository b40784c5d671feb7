/*
 * Start-up: from a bare process to the first pass of the main loop.
 */
#pragma once

// Starts the library, loads and checks the datafiles from the current
// folder, opens the display, sets the palette, draws the fixed screen and
// gives the world its start values.  Returns 0, or 1 after one line on
// stderr when the editor cannot run.
int open_editor();

// The whole run: open_editor, the main loop, and the exit status.
int start_editor();

// The fixed parts of the screen, drawn once at start-up.
void draw_fixed_screen();
