/*
 * The tile picker and the eyedropper.  The strips show sixteen tiles at a
 * time; the picker shows all 239 the editor paints at once, each in the
 * room view cell whose number is its own (tile 45 in cell 13 of row 1), so
 * a tile's place in the picker is its number.  It is an overlay: nothing
 * else runs while it stands, and the picture under it comes back exactly.
 * The system's pointer is hidden over the room view, where the editor
 * draws its own, so the picker draws the pointer marker on the cell under
 * the pointer.
 */
#include "tile_picker.h"

#include "assets/datafiles.h"
#include "editor/overlays/overlay_input.h"
#include "editor/view/window_title.h"
#include "host/host.h"
#include "world/world.h"

#include <cstdio>

enum {
    CELL_SIZE = 8,
    EMPTY_COLOUR = 0,
    CURRENT_COLOUR = 14, // the map's "you are here" colour
    BUTTON_LEFT = 1,
    BUTTON_MIDDLE = 4,
    NO_CELL = -1,
    TITLE_SIZE = 64,
};

Eyedropper eyedropper;

// ---------------------------------------------------------------------------
// The picker
// ---------------------------------------------------------------------------

int picker_tile_at(int col, int row) {
    if (col < 0 || col >= ROOM_COLS || row < 0 || row >= ROOM_ROWS)
        return -1;
    int t = row * ROOM_COLS + col;
    return t >= FIRST_STRIP_TILE && t <= LAST_STRIP_TILE ? t : -1;
}

// Every tile in its cell, the selected one outlined, the pointer marker on
// cell `pointer_cell` (NO_CELL: none).
static void draw_picker(int pointer_cell) {
    set_clip_rect(editor_screen, 0, 0, ROOM_COLS * CELL_SIZE - 1, ROOM_ROWS * CELL_SIZE - 1);
    for (int i = 0; i < ROOM_CELLS; i++) {
        int x = (i % ROOM_COLS) * CELL_SIZE, y = (i / ROOM_COLS) * CELL_SIZE;
        BITMAP *tile = picker_tile_at(i % ROOM_COLS, i / ROOM_COLS) >= 0 ? tile_bitmap(i) : nullptr;
        if (tile)
            blit(tile, editor_screen, 0, 0, x, y, CELL_SIZE, CELL_SIZE);
        else
            rectfill(editor_screen, x, y, x + CELL_SIZE - 1, y + CELL_SIZE - 1, EMPTY_COLOUR);
    }
    int c = current_tile % ROOM_COLS, r = current_tile / ROOM_COLS;
    rect(editor_screen, c * CELL_SIZE, r * CELL_SIZE, c * CELL_SIZE + CELL_SIZE - 1,
         r * CELL_SIZE + CELL_SIZE - 1, CURRENT_COLOUR);
    if (pointer_cell != NO_CELL)
        if (BITMAP *marker = tile_bitmap(POINTER_MARKER))
            draw_sprite(editor_screen, marker, (pointer_cell % ROOM_COLS) * CELL_SIZE,
                        (pointer_cell / ROOM_COLS) * CELL_SIZE);
    set_clip_rect(editor_screen, 0, 0, PICTURE_W - 1, PICTURE_H - 1);
}

// The title while the picker stands: the tile under the pointer.
static void show_picker_title(int tile) {
    char title[TITLE_SIZE];
    if (tile >= 0)
        std::snprintf(title, sizeof title, "Tile picker - tile %d - %s", tile, EDITOR_NAME);
    else
        std::snprintf(title, sizeof title, "Tile picker - no tile - %s", EDITOR_NAME);
    host_set_title(title);
}

bool show_tile_picker() {
    PictureCopy kept;
    if (!kept.bitmap)
        return false;
    OverlayInput in;
    start_overlay_input(&in);
    int shown_cell = NO_CELL - 1, ender_key = 0, ender_buttons = 0;
    bool picked = false;
    for (;;) {
        host_sample_pointer();
        int cell = host_pointer_over_room() ? cursor_row * ROOM_COLS + cursor_col : NO_CELL;
        int tile = cell == NO_CELL ? -1 : picker_tile_at(cursor_col, cursor_row);
        if (cell != shown_cell) {
            draw_picker(cell);
            show_picker_title(tile);
            host_present();
            shown_cell = cell;
        }
        int buttons = newly_pressed_buttons(&in);
        if ((buttons & BUTTON_LEFT) && tile >= 0) {
            current_tile = tile;
            picked = true;
            ender_buttons = buttons;
            break;
        }
        int key = newly_pressed_key(&in);
        if (key == KEY_TAB || key == KEY_ESC) {
            ender_key = key;
            break;
        }
        host_yield();
    }
    close_overlay(kept, ender_key, ender_buttons);
    return picked;
}

// ---------------------------------------------------------------------------
// The eyedropper
// ---------------------------------------------------------------------------

bool pick_with_eyedropper() {
    bool can_pick = placement_allows_editing();
    bool down = (host_picture_buttons() & BUTTON_MIDDLE) != 0;
    bool pressed = down && !eyedropper.middle_was_down && eyedropper.could_pick;
    eyedropper.middle_was_down = down;
    eyedropper.could_pick = can_pick;
    if (!pressed || !can_pick || !host_pointer_over_room())
        return false;
    int32_t v = room_slot(cursor_row * ROOM_COLS + cursor_col);
    if (v < FIRST_STRIP_TILE || v > LAST_STRIP_TILE)
        return false;
    current_tile = v;
    return true;
}
