/*
 * Replace (Ctrl+H, Ctrl+Shift+H): every cell holding the tile under the
 * pointer gets the selected tile, in the current room or in every room.
 */
#pragma once

#include <cstdint>

// Writes `to` into every cell of room `room` holding `from`.  Returns how
// many cells changed.
int replace_in_room(int room, int32_t from, int32_t to);

// Whether H was down at the last look, and whether it went down then.  Only
// this module reads it; the start state assigns a fresh one.
struct TileReplace {
    bool h_was_down = true; // no press until H was seen up
    bool h_pressed = false;
};
extern TileReplace tile_replace;

// At the start of the tool keys: takes in a press of H.
void look_at_replace_key();

// Ctrl+H (`every_room` false) and Ctrl+Shift+H (true), once per press: one
// undo step, and the count on the prompt line.  The step the loop goes to,
// or 0 (H held on, or the pointer off the room).
int replace_key(bool every_room);
