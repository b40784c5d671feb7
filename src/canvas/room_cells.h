/*
 * A room's cells drawn onto any target, shared by the room view and the
 * world tool's pictures.
 */
#pragma once

#include <allegro.h>

// The 512 cells of room `room` at the top left of `target` (the world tool
// draws each room into a sub-bitmap of its own, which clips it).
void draw_room_cells_of(BITMAP *target, int room);

// The marked cell of room `room` as a small outline in colour 14, once a
// mark has been clicked there (the room view shows it while painting).
void draw_mark_outline_of(BITMAP *target, int room);
