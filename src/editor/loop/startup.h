/*
 * Start-up: from a bare process to the first pass of the main loop.
 */
#pragma once

#include <string>

// Puts the editor in its start state, starts the library, loads and checks
// the datafiles and empty.rom from folder `data_dir` ("" for the current
// folder), checks the world file `world` (nullptr for none), opens the
// display, sets the palette, draws the fixed screen, gives the world its
// start values and then loads `world` as KEY_L would.  Returns 0, or 1 after
// one line on stderr when the editor cannot run.
int open_editor(const std::string &data_dir = "", const char *world = nullptr);

// The second half of open_editor, for a caller that has loaded the
// datafiles already: the display, the palette, the fixed screen and the
// world's start values (room names from `data_dir`'s empty.rom).  False
// when the display cannot be opened.
bool open_editor_display(const std::string &data_dir = "");

// The whole run: open_editor, the main loop, and the exit status.
int start_editor(const std::string &data_dir = "", const char *world = nullptr);

// The fixed parts of the screen, drawn once at start-up.
void draw_fixed_screen();
