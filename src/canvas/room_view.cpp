/*
 * The room view's own drawing: the current room's 512 cells straight onto
 * the screen, and the pointer image (the editor's room view step puts the
 * monster markers and the pointer clamping between the two).
 *
 * Nothing is cleared first and nothing is remembered between passes: each
 * pass overdraws all 512 cells (canvas/room_cells.h), and that overdraw is
 * what wipes the previous pass's pointer.
 *
 * While painting, the room's marked cell is shown as a small outline.
 */
#include "room_view.h"

#include "assets/datafiles.h"
#include "canvas/room_cells.h"
#include "host/host.h"
#include "world/world.h"

#include <cstdint>

// ---------------------------------------------------------------------------
// The current room
// ---------------------------------------------------------------------------

// The current room onto the screen.
void draw_room_cells() { draw_room_cells_of(editor_screen, room_number()); }

// ---------------------------------------------------------------------------
// Pointer
// ---------------------------------------------------------------------------

// Draws a pointer image with its colour-0 pixels left out; a missing image
// draws nothing.
static void draw_pointer_image(BITMAP *image, int x, int y) {
    if (image)
        draw_sprite(editor_screen, image, x, y);
}

// What a click at the pointer cell would put there, with the pointer marker
// on top: the chosen frame while a monster is being placed (the start click
// is taken in marking mode too), the tile while painting, the marker alone
// while marking.  Off the room view a click paints nothing, so nothing is
// drawn there; only the boundary clicks, which are taken at the clamped
// cell wherever the pointer is, keep it shown.
void draw_pointer() {
    if (!host_pointer_over_room() && !placement_awaits_boundary())
        return;
    int px = cursor_col * ROOM_VIEW_CELL;
    int py = cursor_row * ROOM_VIEW_CELL;
    if (placement_state > PLACEMENT_NONE)
        draw_pointer_image(monster_bitmap(current_monster), px, py);
    else if (tool_mode == TOOL_PAINT)
        draw_pointer_image(tile_bitmap(current_tile), px, py);
    draw_pointer_image(tile_bitmap(POINTER_MARKER), px, py);
}
