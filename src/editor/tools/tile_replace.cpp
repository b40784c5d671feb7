/*
 * Replacing one tile by another.  The tile replaced is the one under the
 * pointer, so the user points at an example rather than types a number;
 * the tile it becomes is the selected one, as a click would paint.  Empty
 * cells count as a tile like any other: pointing at one fills every empty
 * cell.  The count is shown on the prompt line until the next command.
 */
#include "tile_replace.h"

#include "editor/base/loop_steps.h"
#include "editor/document/edit_steps.h"
#include "host/host.h"
#include "monsters/wizard.h"
#include "screen/prompt_line.h"
#include "world/world.h"

#include <cstdio>

enum { REPLACED_COLOUR = PROMPT_COLOUR };

TileReplace tile_replace;

// ---------------------------------------------------------------------------
// On the world
// ---------------------------------------------------------------------------

int replace_in_room(int room, int32_t from, int32_t to) {
    if (room < 0 || room >= ROOM_COUNT || from == to)
        return 0;
    int32_t *cells = &cell_table[room * ROOM_BLOCK];
    int changed = 0;
    for (int i = 0; i < ROOM_CELLS; i++)
        if (cells[i] == from) {
            cells[i] = to;
            changed++;
        }
    return changed;
}

// ---------------------------------------------------------------------------
// The keys
// ---------------------------------------------------------------------------

void look_at_replace_key() {
    bool down = host_key(KEY_H) != 0;
    tile_replace.h_pressed = down && !tile_replace.h_was_down;
    tile_replace.h_was_down = down;
}

int replace_key(bool every_room) {
    // A held key does not replace again: the tile under the pointer is now
    // the selected one, and the count shown would be 0.
    if (!tile_replace.h_pressed || !host_pointer_over_room())
        return 0;
    tile_replace.h_pressed = false;
    int32_t from = room_slot(cursor_row * ROOM_COLS + cursor_col);
    // A change of its own: a placement waiting for its start click goes
    // first, and a stroke under way stays apart.
    give_up_placement(false);
    step_boundary();
    int changed = 0;
    if (every_room)
        for (int r = 0; r < ROOM_COUNT; r++)
            changed += replace_in_room(r, from, current_tile);
    else
        changed = replace_in_room(room_number(), from, current_tile);
    step_boundary();
    char line[PROMPT_CELLS + 1];
    std::snprintf(line, sizeof line, every_room ? "%d cells replaced, all rooms" : "%d cells replaced",
                  changed);
    show_message(line, REPLACED_COLOUR);
    return STEP_DRAW_STRIPS;
}
