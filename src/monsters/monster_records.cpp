/*
 * Placed monsters as records.  A room's monsters fill slots 1 to its count
 * with no gaps, and the markers, the world file and the game all read them
 * that way, so taking one out closes the gap: the later records move down,
 * and the slot left free holds what a never-used slot holds.  Records past
 * the count (left by a clear) are not placed monsters and are left alone.
 */
#include "monster_records.h"

#include "assets/datafiles.h"
#include "monsters/record_encoding.h"
#include "world/world.h"

enum { ROW_BYTE = 0xFF, CELL_PIXELS = 8 };

// ---------------------------------------------------------------------------
// Finding
// ---------------------------------------------------------------------------

int placed_monster_slots(int room) {
    if (room < 0 || room >= ROOM_COUNT)
        return 0;
    int count = monster_count[room];
    return count < 0 ? 0 : count > MAX_MONSTERS ? MAX_MONSTERS : count;
}

int monster_starting_at(int room, int col, int row) {
    // The row is stored one lower than the cell, and a file keeps its low byte.
    int stored = stored_row(row) & ROW_BYTE;
    for (int slot = placed_monster_slots(room); slot >= 1; slot--)
        if (monster_field(room, slot, FIELD_START_COL) == col &&
            (monster_field(room, slot, FIELD_START_ROW) & ROW_BYTE) == stored)
            return slot;
    return 0;
}

// Cells a picture `pixels` wide (or high) spans from a cell's edge.
static int cells_spanned(int pixels) { return (pixels + CELL_PIXELS - 1) / CELL_PIXELS; }

int monster_covering(int room, int col, int row) {
    for (int slot = placed_monster_slots(room); slot >= 1; slot--) {
        int start_col = monster_field(room, slot, FIELD_START_COL);
        int start_row = clicked_row(monster_field(room, slot, FIELD_START_ROW));
        int cols = 1, rows = 1;
        if (BITMAP *image = monster_bitmap(picked_frame(monster_field(room, slot, FIELD_START_FRAME)))) {
            cols = cells_spanned(image->w);
            rows = cells_spanned(image->h);
        }
        if (col >= start_col && col < start_col + cols && row >= start_row && row < start_row + rows)
            return slot;
    }
    return 0;
}

// ---------------------------------------------------------------------------
// Deleting
// ---------------------------------------------------------------------------

bool delete_monster(int room, int slot) {
    int last = placed_monster_slots(room);
    if (slot < 1 || slot > last)
        return false;
    for (int s = slot; s < last; s++)
        for (int f = 0; f < MONSTER_FIELDS; f++)
            monster_field(room, s, f) = monster_field(room, s + 1, f);
    for (int f = 0; f < MONSTER_FIELDS; f++)
        monster_field(room, last, f) = EMPTY_MONSTER_FIELD;
    monster_count[room] -= 1;
    return true;
}
