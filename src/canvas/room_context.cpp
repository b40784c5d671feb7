/*
 * Drawing the room in context.  Each neighbour is drawn as the room view
 * would draw it into a scratch picture of one room, and the part facing the
 * current room is copied beside it through the dimming table, so that it
 * reads as scenery and not as something to paint.  The current room's own
 * place is the caller's: it copies the room view there, pointer and all.
 */
#include "room_context.h"

#include "canvas/room_cells.h"
#include "world/room_edges.h"
#include "world/world.h"

enum {
    ROOM_W = ROOM_COLS * CONTEXT_CELL,  // 256
    ROOM_H = ROOM_ROWS * CONTEXT_CELL,  // 128
    PICTURE_RIGHT = 359,
    PICTURE_BOTTOM = 239,
    SIDE_W = CONTEXT_SIDE_COLS * CONTEXT_CELL,
    SIDE_H = CONTEXT_SIDE_ROWS * CONTEXT_CELL,
    NOTHING = 0,
    HATCH_COLOUR = 12, // the fixed screen's frames, dimmed
    HATCH_PITCH = 4,   // one diagonal every fourth pixel
};

// Where one neighbour's edge comes from in its room picture and where it
// goes in the context picture.
struct SidePlace {
    int sx, sy, w, h, dx, dy;
};

static const SidePlace SIDE_PLACES[EDGE_SIDES] = {
    {ROOM_W - SIDE_W, 0, SIDE_W, ROOM_H, CONTEXT_ROOM_X - SIDE_W, CONTEXT_ROOM_Y},
    {0, 0, SIDE_W, ROOM_H, CONTEXT_ROOM_X + ROOM_W, CONTEXT_ROOM_Y},
    {0, ROOM_H - SIDE_H, ROOM_W, SIDE_H, CONTEXT_ROOM_X, CONTEXT_ROOM_Y - SIDE_H},
    {0, 0, ROOM_W, SIDE_H, CONTEXT_ROOM_X, CONTEXT_ROOM_Y + ROOM_H},
};

// ---------------------------------------------------------------------------
// The neighbours
// ---------------------------------------------------------------------------

// A picture of one room, kept for the run: allocated at the first use.
static BITMAP *scratch_room() {
    static BITMAP *scratch = create_bitmap_ex(8, ROOM_W, ROOM_H);
    return scratch;
}

void draw_context_neighbours(BITMAP *target, int room, const unsigned char dim[PAL_SIZE]) {
    // Everything but the room's place, blank first: no neighbour, the
    // corners and the margins beside the whole columns stay so.
    rectfill(target, 0, 0, PICTURE_RIGHT, CONTEXT_ROOM_Y - 1, NOTHING);
    rectfill(target, 0, CONTEXT_ROOM_Y + ROOM_H, PICTURE_RIGHT, PICTURE_BOTTOM, NOTHING);
    rectfill(target, 0, CONTEXT_ROOM_Y, CONTEXT_ROOM_X - 1, CONTEXT_ROOM_Y + ROOM_H - 1, NOTHING);
    rectfill(target, CONTEXT_ROOM_X + ROOM_W, CONTEXT_ROOM_Y, PICTURE_RIGHT, CONTEXT_ROOM_Y + ROOM_H - 1,
             NOTHING);
    BITMAP *scratch = scratch_room();
    if (!scratch || !target || bitmap_color_depth(target) != 8)
        return;
    for (int side = 0; side < EDGE_SIDES; side++) {
        int n = neighbour_room(room, (EdgeSide)side);
        const SidePlace &p = SIDE_PLACES[side];
        if (n < 0) {
            // No room on this side: hatched, so that it never reads as an
            // empty neighbour.
            for (int y = 0; y < p.h; y++)
                for (int x = (HATCH_PITCH - (p.dx + p.dy + y) % HATCH_PITCH) % HATCH_PITCH; x < p.w;
                     x += HATCH_PITCH)
                    target->line[p.dy + y][p.dx + x] = dim[HATCH_COLOUR];
            continue;
        }
        // Cells that draw nothing show blank, as on a fresh screen.
        clear_to_color(scratch, NOTHING);
        draw_room_cells_of(scratch, n);
        for (int y = 0; y < p.h; y++) {
            const unsigned char *in = scratch->line[p.sy + y] + p.sx;
            unsigned char *out = target->line[p.dy + y] + p.dx;
            for (int x = 0; x < p.w; x++)
                out[x] = dim[in[x]];
        }
    }
}

// ---------------------------------------------------------------------------
// Disagreements
// ---------------------------------------------------------------------------

// The top-left pixel of the neighbour's cell facing place i of side `side`.
static void facing_cell_place(int side, int i, int *x, int *y) {
    switch (side) {
    case EDGE_LEFT: *x = CONTEXT_ROOM_X - CONTEXT_CELL; *y = CONTEXT_ROOM_Y + i * CONTEXT_CELL; break;
    case EDGE_RIGHT: *x = CONTEXT_ROOM_X + ROOM_W; *y = CONTEXT_ROOM_Y + i * CONTEXT_CELL; break;
    case EDGE_UP: *x = CONTEXT_ROOM_X + i * CONTEXT_CELL; *y = CONTEXT_ROOM_Y - CONTEXT_CELL; break;
    default: *x = CONTEXT_ROOM_X + i * CONTEXT_CELL; *y = CONTEXT_ROOM_Y + ROOM_H; break;
    }
}

void draw_context_disagreements(BITMAP *target, int room, int colour) {
    for (int side = 0; side < EDGE_SIDES; side++) {
        bool disagrees[ROOM_COLS];
        if (edge_disagreements(room, (EdgeSide)side, disagrees) == 0)
            continue;
        for (int i = 0; i < edge_length((EdgeSide)side); i++) {
            if (!disagrees[i])
                continue;
            int x, y;
            facing_cell_place(side, i, &x, &y);
            rect(target, x, y, x + CONTEXT_CELL - 1, y + CONTEXT_CELL - 1, colour);
            rect(target, x + 1, y + 1, x + CONTEXT_CELL - 2, y + CONTEXT_CELL - 2, colour);
        }
    }
}

// ---------------------------------------------------------------------------
// Clicks
// ---------------------------------------------------------------------------

int context_neighbour_at(int room, int x, int y) {
    for (int side = 0; side < EDGE_SIDES; side++) {
        const SidePlace &p = SIDE_PLACES[side];
        if (x >= p.dx && x < p.dx + p.w && y >= p.dy && y < p.dy + p.h)
            return neighbour_room(room, (EdgeSide)side);
    }
    return -1;
}
