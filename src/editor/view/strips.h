/*
 * The two selection strips beside the room view: sixteen tiles from
 * current_tile down, nine monster frames from current_monster; and picking
 * from them with the mouse.
 */
#pragma once

// Step 1 of the main loop: both selection strips, then 40 ms.
void draw_strips();

// Both strips without the wait: after an undo or redo, which is none of
// the command keys and has no wait of its own to keep.
void draw_strip_cells();

// Clicks and the wheel on the strips, looked at after every pass wait: a
// left press on a tile strip cell selects its tile (current_tile becomes
// it), on a monster strip cell its frame; each wheel notch over a strip
// pages it by one.  Taken in the editing states and while the wizard picks
// frames, never while it waits for a boundary click.  True when the strips
// must be drawn again.  Nothing of the world changes.
bool pick_from_strips();

// What picking remembers from the last look.  Only this module reads it;
// the start state assigns a fresh one.
struct StripPicking {
    bool left_was_down = true; // no press until the button was seen up
    bool could_pick = false;   // the last look was in a state that picks
};
extern StripPicking strip_picking;
