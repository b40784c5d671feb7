/*
 * Where rooms meet: the four neighbours of a room on the 9-wide map, as the
 * map panel names them (RL, RR, RU, RD), and the cells along a shared edge
 * where one side is empty and the other is not - a floor or a wall that
 * stops dead where the player walks into the next room.
 *
 * Pure functions over the world tables; the editor's room in context and
 * worldtool's edge check both use them.
 */
#pragma once

#include <cstdint>

// The four sides of a room.
enum EdgeSide { EDGE_LEFT = 0, EDGE_RIGHT = 1, EDGE_UP = 2, EDGE_DOWN = 3, EDGE_SIDES = 4 };

// The room on side `side` of room `room`, as the panel computes it (room - 1,
// room + 1, room - 9, room + 9), or -1 when that number is off the map.
int neighbour_room(int room, EdgeSide side);

// The side of the neighbour that faces `side` (left faces right, up faces
// down).
EdgeSide facing_side(EdgeSide side);

// The cells along one edge: 16 rows for left and right, 32 columns for up
// and down.
int edge_length(EdgeSide side);

// The cell value at place `i` (0..edge_length - 1) along side `side` of
// room `room`: the column 0 or 31 at row i, or the row 0 or 15 at column i.
int32_t edge_cell(int room, EdgeSide side, int i);

// Whether two cells facing each other across an edge disagree: one empty
// (0), the other not.
bool edge_cells_disagree(int32_t here, int32_t there);

// Marks in `disagrees` (edge_length entries) the places along side `side`
// of room `room` where it and its neighbour disagree.  Returns how many;
// 0, nothing marked, when there is no neighbour on that side.
int edge_disagreements(int room, EdgeSide side, bool disagrees[]);
