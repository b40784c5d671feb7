/*
 * The room view: the current room's 512 cells drawn straight onto the
 * screen in every pass, then the monster markers, the pointer clamping and
 * the pointer image.
 *
 * Nothing is cleared first and nothing is remembered between passes: each
 * pass overdraws all 512 cells (canvas/room_cells.h), and that overdraw is
 * what wipes the previous pass's pointer.  Only x 0..255, y 0..127 is
 * redrawn, so everything the step draws is clipped to that area: a 16 x 16
 * monster frame in column 31 or row 15, or a boundary line running off the
 * room, would otherwise leave pixels beside the view that nothing redraws.
 *
 * While painting, the room's marked cell is shown as a small outline.
 */
#include "room_view.h"

#include "assets/datafiles.h"
#include "canvas/room_cells.h"
#include "host/host.h"
#include "monsters/clamping.h"
#include "monsters/markers.h"
#include "world/world.h"

#include <cstdint>

enum {
    CELL_SIZE = 8,
    VIEW_RIGHT = ROOM_COLS * CELL_SIZE - 1,  // 255
    VIEW_BOTTOM = ROOM_ROWS * CELL_SIZE - 1, // 127
};

// ---------------------------------------------------------------------------
// The room view step
// ---------------------------------------------------------------------------

// Cells, markers, clamping and pointer, in the order each one relies on.
void draw_room_view() {
    // The pointer cell and buttons are taken in here, so that the clamping,
    // the pointer image and the clicks that follow all see one position.
    host_sample_pointer();
    set_clip_rect(editor_screen, 0, 0, VIEW_RIGHT, VIEW_BOTTOM);
    draw_room_cells();
    draw_monster_markers();
    // While a monster is placed the outline would only stand in the way.
    if (placement_state == PLACEMENT_NONE)
        draw_mark_outline_of(editor_screen, room_number());
    clamp_pointer();
    draw_pointer();
    set_clip_rect(editor_screen, 0, 0, PICTURE_W - 1, PICTURE_H - 1);
}

// ---------------------------------------------------------------------------
// The current room
// ---------------------------------------------------------------------------

// The current room onto the screen.
void draw_room_cells() { draw_room_cells_of(editor_screen, room_number()); }

// Step 2 of the room view: the current room's markers on the screen.
void draw_monster_markers() { draw_monster_markers_of(editor_screen, room_number()); }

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
    int px = cursor_col * CELL_SIZE;
    int py = cursor_row * CELL_SIZE;
    if (placement_state > PLACEMENT_NONE)
        draw_pointer_image(monster_bitmap(current_monster), px, py);
    else if (tool_mode == TOOL_PAINT)
        draw_pointer_image(tile_bitmap(current_tile), px, py);
    draw_pointer_image(tile_bitmap(POINTER_MARKER), px, py);
}
