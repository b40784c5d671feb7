/*
 * The window title as the editor's status line: what the fixed screen shows
 * nowhere - the world's file name, the room, the selected tile and frame,
 * the room's background colour, room option and marked cell.
 */
#pragma once

// Sets the title for the editor's present state, e.g.
// "castle.rom* - room 12 - tile 26 - frame 3 - background 0 - option 0 -
// mark none - Room Editor" ("*": changes not saved), when it differs from
// the one last set; run after every pass wait, so it follows each change
// within a pass and costs nothing when nothing changed.
void update_window_title();

// No title set yet.
void reset_window_title();
