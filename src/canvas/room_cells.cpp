/*
 * A room's 512 cells as the room view shows them, drawn onto any target: the
 * editor's screen, or a picture of the world tool.  No host is needed.
 *
 * Cells holding 255 or more, or a negative value, are not drawn at all and
 * keep whatever their area showed before.  The room's marked cell (the X
 * key's mark) can be drawn over them as a small outline: it is only drawn,
 * the world holds the mark in its slots as ever.
 */
#include "room_cells.h"

#include "assets/datafiles.h"
#include "world/world.h"

#include <cstdint>

enum {
    CELL_SIZE = 8,
    MARK_TAG_SET = 32,        // mark_tag once a mark was clicked
    MARK_OUTLINE_COLOUR = 14, // the map's "you are here" colour
    MARK_OUTLINE_INSET = 2,   // a 4 x 4 square inside the cell
};

// ---------------------------------------------------------------------------
// Cells
// ---------------------------------------------------------------------------

// Draws the cells of `room` row by row, each at its 8 x 8 place from the
// top left of `target`; the target's clipping keeps the drawing inside it.
void draw_room_cells_of(BITMAP *target, int room) {
    if (!target || room < 0 || room >= ROOM_COUNT)
        return;
    const int32_t *cells = &cell_table[room * ROOM_BLOCK];
    // Loaded worlds hold bytes, and the B key steps 0..255, but keep any
    // wider value to a palette index rather than leave it to the library.
    int background = cells[SLOT_BACKGROUND] & 0xFF;
    for (int i = 0; i < ROOM_CELLS; i++) {
        int x = (i % ROOM_COLS) * CELL_SIZE;
        int y = (i / ROOM_COLS) * CELL_SIZE;
        int32_t v = cells[i];
        if (v == 0) {
            rectfill(target, x, y, x + CELL_SIZE - 1, y + CELL_SIZE - 1, background);
        } else if ((uint32_t)v <= LAST_DRAWN_TILE) {
            // A tile entry that is no bitmap leaves its cell as it was.
            if (BITMAP *tile = tile_bitmap(v))
                blit(tile, target, 0, 0, x, y, CELL_SIZE, CELL_SIZE);
        }
    }
}

// ---------------------------------------------------------------------------
// The marked cell
// ---------------------------------------------------------------------------

// The marked cell of `room` as a small outline, once a mark has been
// clicked there.
void draw_mark_outline_of(BITMAP *target, int room) {
    if (!target || room < 0 || room >= ROOM_COUNT)
        return;
    const int32_t *block = &cell_table[room * ROOM_BLOCK];
    if (block[SLOT_MARK_TAG] != MARK_TAG_SET)
        return;
    int col = block[SLOT_MARK_COL];
    int row = block[SLOT_MARK_ROW];
    // A loaded file may hold anything here.
    if (col < 0 || col >= ROOM_COLS || row < 0 || row >= ROOM_ROWS)
        return;
    int x = col * CELL_SIZE + MARK_OUTLINE_INSET;
    int y = row * CELL_SIZE + MARK_OUTLINE_INSET;
    int last = CELL_SIZE - 1 - 2 * MARK_OUTLINE_INSET;
    rect(target, x, y, x + last, y + last, MARK_OUTLINE_COLOUR);
}
