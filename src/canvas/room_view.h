/*
 * The room view: the current room's 32 x 16 cells at the top left of the
 * screen, the monster markers, and the pointer.
 */
#pragma once

#include <allegro.h>

// Step 3 of the main loop: cells, markers, pointer clamping, pointer.
void draw_room_view();

// The 512 cells of room `room` at the top left of `target` (the world tool
// draws each room into a sub-bitmap of its own, which clips it).
void draw_room_cells_of(BITMAP *target, int room);

// The editor's own call: the current room on the screen.
void draw_room_cells();

// The pointer image at the pointer cell.
void draw_pointer();
