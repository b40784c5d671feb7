/*
 * The room view: the current room's 32 x 16 cells at the top left of the
 * screen, the monster markers, and the pointer.
 */
#pragma once

#include <allegro.h>

// Step 3 of the main loop: cells, markers, pointer clamping, pointer.
void draw_room_view();

// The editor's own call: the current room's cells on the screen.
void draw_room_cells();

// The current room's monster markers on the screen.
void draw_monster_markers();

// The pointer image at the pointer cell.
void draw_pointer();
