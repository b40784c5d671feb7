/*
 * Picking a tile by sight: Tab shows every tile the editor paints over the
 * room view, and a middle click takes the tile of a room cell (the
 * eyedropper).
 */
#pragma once

// The tile the picker shows in room view cell (col, row): t in cell
// (t mod 32, t div 32) for t = 17..255; -1 for the cells that hold none.
int picker_tile_at(int col, int row);

// Tab: the picker over the room view until a left click on a tile (which
// becomes the selected tile), Tab or Esc; the title names the tile under
// the pointer meanwhile.  The picture and the title come back as they
// were.  True when a tile was picked.
bool show_tile_picker();

// A middle press over a room cell, looked at after every pass wait in the
// editing states: the tile in it, when it is one the editor paints
// (17..255), becomes the selected tile.  True when it did, and the loop
// then draws the strips.
bool pick_with_eyedropper();

// What the eyedropper remembers from the last look.  Only this module
// reads it; the start state assigns a fresh one.
struct Eyedropper {
    bool middle_was_down = true; // no press until the button was seen up
    bool could_pick = false;
};
extern Eyedropper eyedropper;
