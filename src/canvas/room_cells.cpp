/*
 * A room's 512 cells as the room view shows them, drawn onto any target: the
 * editor's screen, or a picture of the world tool.  No host is needed.
 *
 * Cells holding 255 or more, or a negative value, are not drawn at all and
 * keep whatever their area showed before.  A cell whose area already shows
 * exactly what drawing it would give is left alone: the room view redraws
 * every cell in every pass, and nearly all of them are as they were.  The room's marked cell (the X
 * key's mark) can be drawn over them as a small outline: it is only drawn,
 * the world holds the mark in its slots as ever.
 */
#include "room_cells.h"

#include "assets/datafiles.h"
#include "world/world.h"

#include <cstdint>
#include <cstring>

enum {
    CELL_SIZE = 8,
    MARK_TAG_SET = 32,        // mark_tag once a mark was clicked
    MARK_OUTLINE_COLOUR = 14, // the map's "you are here" colour
    MARK_OUTLINE_INSET = 2,   // a 4 x 4 square inside the cell
};

// ---------------------------------------------------------------------------
// Cells
// ---------------------------------------------------------------------------

// Whether `target` can be read directly over x..x + w - 1, y..y + 7: an
// 8-bit memory bitmap, the area wholly inside its clipping.  Where it
// cannot, cells are drawn as ever.
static bool area_readable(BITMAP *target, int x, int y, int w) {
    return is_memory_bitmap(target) && bitmap_color_depth(target) == 8 && x >= target->cl &&
           y >= target->ct && x + w <= target->cr && y + CELL_SIZE <= target->cb;
}

// Whether the 8 x 8 area at (x, y) of `target` already holds `tile`'s top
// left 8 x 8 pixels.
static bool tile_already_shown(BITMAP *target, int x, int y, BITMAP *tile) {
    if (!area_readable(target, x, y, CELL_SIZE) || !is_memory_bitmap(tile) ||
        bitmap_color_depth(tile) != 8 || tile->w < CELL_SIZE || tile->h < CELL_SIZE)
        return false;
    for (int row = 0; row < CELL_SIZE; row++) {
        uint64_t have, want;
        std::memcpy(&have, target->line[y + row] + x, sizeof have);
        std::memcpy(&want, tile->line[row], sizeof want);
        if (have != want)
            return false;
    }
    return true;
}

// Whether the `count` cells from (x, y) already show only colour `fill`.
static bool run_already_filled(BITMAP *target, int x, int y, int count, int fill) {
    int w = count * CELL_SIZE;
    if (!area_readable(target, x, y, w))
        return false;
    unsigned char want[ROOM_COLS * CELL_SIZE];
    std::memset(want, fill, w);
    for (int row = 0; row < CELL_SIZE; row++)
        if (std::memcmp(target->line[y + row] + x, want, w) != 0)
            return false;
    return true;
}

// Draws the cells of `room` row by row, each at its 8 x 8 place from the
// top left of `target`; the target's clipping keeps the drawing inside it.
void draw_room_cells_of(BITMAP *target, int room) {
    if (!target || room < 0 || room >= ROOM_COUNT)
        return;
    const int32_t *cells = &cell_table[room * ROOM_BLOCK];
    // Loaded worlds hold bytes, and the B key steps 0..255, but keep any
    // wider value to a palette index rather than leave it to the library.
    int background = cells[SLOT_BACKGROUND] & 0xFF;
    for (int i = 0; i < ROOM_CELLS;) {
        int x = (i % ROOM_COLS) * CELL_SIZE;
        int y = (i / ROOM_COLS) * CELL_SIZE;
        int32_t v = cells[i];
        if (v == 0) {
            // A run of empty cells along the row is looked at, and filled,
            // as one: the same pixels as cell by cell.
            int end = i + 1;
            while (end % ROOM_COLS != 0 && cells[end] == 0)
                end++;
            if (!run_already_filled(target, x, y, end - i, background))
                rectfill(target, x, y, x + (end - i) * CELL_SIZE - 1, y + CELL_SIZE - 1,
                         background);
            i = end;
            continue;
        }
        if ((uint32_t)v <= LAST_DRAWN_TILE) {
            // A tile entry that is no bitmap leaves its cell as it was.
            BITMAP *tile = tile_bitmap(v);
            if (tile && !tile_already_shown(target, x, y, tile))
                blit(tile, target, 0, 0, x, y, CELL_SIZE, CELL_SIZE);
        }
        i++;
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
