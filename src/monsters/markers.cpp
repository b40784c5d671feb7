/*
 * Monster markers: each placed monster of a room shown where the room view
 * draws it - its start frame at its start cell and two lines in colour 4
 * towards its boundaries.  Nothing is remembered between passes; the cells
 * drawn each pass cover the previous markers and the markers come again.
 *
 * The stored offsets (boundary columns one higher, rows one lower) are taken
 * back out by the drawing formulas.  Records come from the wizard or from a
 * world file, so any field may hold -5 (never used), 251 or 255 (read back
 * from a file): only the three column fields decide what is drawn.  A row
 * of 255 is the top row's -1 as a file byte brings it back, so it is drawn
 * as -1: a monster placed in the top row shows after a save and load where
 * it showed before (the file keeps its byte).  Other rows are used as they
 * are and whatever lands off the target is clipped.
 */
#include "markers.h"

#include "assets/datafiles.h"
#include "world/world.h"

#include <cstdint>

enum {
    FIRST_DRAWN_SLOT = 1,
    LAST_DRAWN_SLOT = 7, // slot 8 is stored but never shown
    LINE_COLOUR = 4,
    VIEW_FIRST_COL = 0,
    VIEW_LAST_COL = 32, // a boundary clicked in column 31 stores 32
    TOP_ROW_STORED = -1,   // a cell of the top row, stored one lower
    TOP_ROW_AS_BYTE = 255, // the same read back from a world file
    // Coordinates beyond this are far off any target; they arise only from
    // field values no wizard step or world file writes, and are not drawn
    // so that the library is never handed a line billions of pixels long.
    COORD_LIMIT = 1 << 16,
};

// ---------------------------------------------------------------------------
// Pieces of one marker
// ---------------------------------------------------------------------------

// A column field names a cell of the view, or the one just right of it.
static bool in_view(int32_t col) { return col >= VIEW_FIRST_COL && col <= VIEW_LAST_COL; }

// A row field as drawn: the file byte of the top row's -1 is -1 again.
static int64_t drawn_row(int32_t row) { return row == TOP_ROW_AS_BYTE ? TOP_ROW_STORED : row; }

// A coordinate the library can be handed safely.
static bool fits(int64_t v) { return v >= -COORD_LIMIT && v <= COORD_LIMIT; }

// The start frame's image, when `start_frame` - 1 names a frame of
// monsters.dat; otherwise no image (the lines still follow).
static void draw_frame(BITMAP *target, int32_t start_frame, int64_t x, int64_t y) {
    if (start_frame < 1 || !fits(x) || !fits(y))
        return;
    BITMAP *image = monster_bitmap(start_frame - 1);
    if (image)
        draw_sprite(target, image, (int)x, (int)y);
}

// A boundary line, both end points drawn, clipped by the library.
static void draw_boundary(BITMAP *target, int64_t x1, int64_t y1, int64_t x2, int64_t y2) {
    if (!fits(x1) || !fits(y1) || !fits(x2) || !fits(y2))
        return;
    line(target, (int)x1, (int)y1, (int)x2, (int)y2, LINE_COLOUR);
}

// ---------------------------------------------------------------------------
// A room's markers
// ---------------------------------------------------------------------------

// Slots 1..7 of `room`, in order so that later slots cover earlier ones;
// nothing at all while the room's count is 0 or less, whatever its slots
// still hold.  The count is only read.
void draw_monster_markers_of(BITMAP *target, int room) {
    if (!target || room < 0 || room >= ROOM_COUNT)
        return;
    if (monster_count[room] <= 0)
        return;
    for (int k = FIRST_DRAWN_SLOT; k <= LAST_DRAWN_SLOT; k++) {
        // Widened first: row fields are used unchecked.
        int64_t start_col = monster_field(room, k, FIELD_START_COL);
        int64_t start_row = drawn_row(monster_field(room, k, FIELD_START_ROW));
        int32_t left_top_col = monster_field(room, k, FIELD_LEFT_TOP_COL);
        int32_t right_low_col = monster_field(room, k, FIELD_RIGHT_LOW_COL);
        int64_t left_top_row = drawn_row(monster_field(room, k, FIELD_LEFT_TOP_ROW));
        int64_t right_low_row = drawn_row(monster_field(room, k, FIELD_RIGHT_LOW_ROW));
        int32_t start_frame = monster_field(room, k, FIELD_START_FRAME);

        // The three tests stand alone: a line is drawn when its own boundary
        // is in view, from the start cell as it stands.
        if (in_view((int32_t)start_col))
            draw_frame(target, start_frame, 8 * start_col, 8 * start_row + 8);
        if (in_view(left_top_col))
            draw_boundary(target, 8 * start_col + 8, 8 * start_row + 16,
                          8 * (int64_t)left_top_col - 8, 8 * left_top_row + 16);
        if (in_view(right_low_col))
            draw_boundary(target, 8 * start_col - 8, 8 * start_row + 16,
                          8 * (int64_t)right_low_col + 8, 8 * right_low_row + 16);
    }
}

// The current room's markers on the screen, between the cells and the
