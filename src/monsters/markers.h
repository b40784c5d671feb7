/*
 * Monster markers: each placed monster's start frame and its two boundary
 * lines, drawn in the room view.
 */
#pragma once

#include <allegro.h>

// Slots 1..7 of room `room` on `target`, the room at its top left.
void draw_monster_markers_of(BITMAP *target, int room);

// Step 2 of the room view: the current room's markers on the screen.
void draw_monster_markers();
