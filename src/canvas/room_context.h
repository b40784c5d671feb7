/*
 * The room in context: the current room drawn whole in the middle of the
 * 360 x 240 picture with the facing edges of its four neighbours around it,
 * dimmed, as many of their columns and rows as fit, and the cells where an
 * edge and the neighbour's facing edge disagree marked.
 */
#pragma once

#include <allegro.h>

// Where the room's top-left corner goes, and how much of each neighbour
// shows: 6 columns beside the room, 7 rows above and below it.
enum {
    CONTEXT_ROOM_X = 52,
    CONTEXT_ROOM_Y = 56,
    CONTEXT_CELL = 8,
    CONTEXT_SIDE_COLS = CONTEXT_ROOM_X / CONTEXT_CELL,  // 6
    CONTEXT_SIDE_ROWS = CONTEXT_ROOM_Y / CONTEXT_CELL,  // 7
};

// The neighbours' edges of room `room` around the room's place on
// `target`, each pixel through `dim`; a side without a neighbour hatched
// with diagonal lines, the corners and margins in colour 0.  The room's own
// place is left alone.
void draw_context_neighbours(BITMAP *target, int room, const unsigned char dim[PAL_SIZE]);

// Outlines in `colour` each neighbour cell that disagrees with the room's
// facing edge cell (one empty, the other not).
void draw_context_disagreements(BITMAP *target, int room, int colour);

// The neighbour whose edge is drawn at picture pixel (x, y), or -1.
int context_neighbour_at(int room, int x, int y);
