/*
 * Monster markers: each placed monster's start frame and its two boundary
 * lines, drawn in the room view (and by the world tool into its pictures).
 */
#pragma once

#include <allegro.h>

// Slots 1..7 of room `room` on `target`, the room at its top left.
void draw_monster_markers_of(BITMAP *target, int room);
