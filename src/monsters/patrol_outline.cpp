/*
 * The patrol outline.  The range is one rectangle around the cells from
 * the first end to the second along the patrol's row or column, so a
 * patrol through a wall or off its platform shows as a box that runs into
 * it.  The start cell gets a frame of its own inside, with a small arrow
 * for the start direction; drawn in colours that stand apart from the
 * markers' lines (colour 4).
 */
#include "patrol_outline.h"

#include "monsters/record_encoding.h"

enum {
    CELL = 8,
    RANGE_COLOUR = 14, // the map's "you are here" colour
    START_COLOUR = 15,
    ARROW_COLOUR = 13,
    HANDLE_COLOUR = 15,
    HANDLE_EDGE_COLOUR = 0,
    HANDLE_HALF = 2, // a handle is 5 x 5 pixels round a cell's middle
};

// ---------------------------------------------------------------------------
// Pieces
// ---------------------------------------------------------------------------

// The cell at `along` on the plan's patrol line.
static void patrol_cell(const MonsterPlan &p, int along, int *col, int *row) {
    *col = p.axis == PATROL_ALONG_ROW ? along : p.start_col;
    *row = p.axis == PATROL_ALONG_ROW ? p.start_row : along;
}

// A cell's outline one pixel inside its edge.
static void frame_cell(BITMAP *target, int col, int row, int colour) {
    rect(target, col * CELL + 1, row * CELL + 1, col * CELL + CELL - 2, row * CELL + CELL - 2, colour);
}

// A filled handle with a dark edge, in the middle of cell (col, row).
static void handle(BITMAP *target, int col, int row) {
    int x = col * CELL + CELL / 2, y = row * CELL + CELL / 2;
    rectfill(target, x - HANDLE_HALF - 1, y - HANDLE_HALF - 1, x + HANDLE_HALF, y + HANDLE_HALF,
             HANDLE_EDGE_COLOUR);
    rectfill(target, x - HANDLE_HALF, y - HANDLE_HALF, x + HANDLE_HALF - 1, y + HANDLE_HALF - 1,
             HANDLE_COLOUR);
}

// ---------------------------------------------------------------------------
// The outline and the handles
// ---------------------------------------------------------------------------

void draw_patrol_outline(BITMAP *target, const MonsterPlan &p) {
    int c1, r1, c2, r2;
    patrol_cell(p, p.first < p.second ? p.first : p.second, &c1, &r1);
    patrol_cell(p, p.first < p.second ? p.second : p.first, &c2, &r2);
    rect(target, c1 * CELL, r1 * CELL, c2 * CELL + CELL - 1, r2 * CELL + CELL - 1, RANGE_COLOUR);
    frame_cell(target, p.start_col, p.start_row, START_COLOUR);
    // The arrow: a line across the start cell with its head on the side
    // the monster sets off to.
    int x0 = p.start_col * CELL + 2, x1 = p.start_col * CELL + CELL - 3;
    int y = p.start_row * CELL + CELL / 2;
    hline(target, x0, y, x1, ARROW_COLOUR);
    int tip = p.direction == DIRECTION_LEFT ? x0 : x1;
    int back = p.direction == DIRECTION_LEFT ? 1 : -1;
    vline(target, tip + back, y - 1, y + 1, ARROW_COLOUR);
    vline(target, tip + 2 * back, y - 2, y + 2, ARROW_COLOUR);
}

void draw_patrol_handles(BITMAP *target, const MonsterPlan &p) {
    int col, row;
    patrol_cell(p, p.first, &col, &row);
    handle(target, col, row);
    patrol_cell(p, p.second, &col, &row);
    handle(target, col, row);
    handle(target, p.start_col, p.start_row);
}
