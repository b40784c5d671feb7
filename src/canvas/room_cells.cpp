/*
 * A room's 512 cells as the room view shows them, drawn onto any target: the
 * editor's screen, or a picture of the world tool.  No host is needed.
 *
 * Cells holding 255 or more, or a negative value, are not drawn at all and
 * keep whatever their area showed before.
 */
#include "room_cells.h"

#include "assets/datafiles.h"
#include "world/world.h"

#include <cstdint>

enum { CELL_SIZE = 8 };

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
