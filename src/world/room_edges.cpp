/*
 * Room edges: neighbours on the map and the cells where two facing edges
 * disagree.  A neighbour is the panel's number whenever it names a room on
 * the map, so room 8's right neighbour is room 9, as the panel says; numbers
 * below 0 or past the last room name no room.
 */
#include "room_edges.h"

#include "world.h"

// ---------------------------------------------------------------------------
// Neighbours
// ---------------------------------------------------------------------------

int neighbour_room(int room, EdgeSide side) {
    static const int STEP[EDGE_SIDES] = {-1, 1, -MAP_WIDTH, MAP_WIDTH};
    if (room < 0 || room >= ROOM_COUNT || side < 0 || side >= EDGE_SIDES)
        return -1;
    int n = room + STEP[side];
    return n >= 0 && n < ROOM_COUNT ? n : -1;
}

EdgeSide facing_side(EdgeSide side) {
    static const EdgeSide FACING[EDGE_SIDES] = {EDGE_RIGHT, EDGE_LEFT, EDGE_DOWN, EDGE_UP};
    return FACING[side];
}

// ---------------------------------------------------------------------------
// Edge cells
// ---------------------------------------------------------------------------

int edge_length(EdgeSide side) { return side == EDGE_LEFT || side == EDGE_RIGHT ? ROOM_ROWS : ROOM_COLS; }

int32_t edge_cell(int room, EdgeSide side, int i) {
    int col = 0, row = 0;
    switch (side) {
    case EDGE_LEFT: row = i; break;
    case EDGE_RIGHT: col = ROOM_COLS - 1; row = i; break;
    case EDGE_UP: col = i; break;
    default: col = i; row = ROOM_ROWS - 1; break;
    }
    return cell_table[room * ROOM_BLOCK + row * ROOM_COLS + col];
}

bool edge_cells_disagree(int32_t here, int32_t there) { return (here == 0) != (there == 0); }

int edge_disagreements(int room, EdgeSide side, bool disagrees[]) {
    int n = edge_length(side);
    for (int i = 0; i < n; i++)
        disagrees[i] = false;
    int other = neighbour_room(room, side);
    if (other < 0)
        return 0;
    int count = 0;
    for (int i = 0; i < n; i++) {
        disagrees[i] = edge_cells_disagree(edge_cell(room, side, i), edge_cell(other, facing_side(side), i));
        count += disagrees[i];
    }
    return count;
}
