/*
 * The room view: the current room's 32 x 16 cells at the top left of the
 * screen, and the pointer.
 */
#pragma once

#include "world/world.h"

enum {
    ROOM_VIEW_CELL = 8,
    ROOM_VIEW_RIGHT = ROOM_COLS * ROOM_VIEW_CELL - 1,  // 255
    ROOM_VIEW_BOTTOM = ROOM_ROWS * ROOM_VIEW_CELL - 1, // 127
};

// The editor's own call: the current room's cells on the screen.
void draw_room_cells();

// The pointer image at the pointer cell.
void draw_pointer();
