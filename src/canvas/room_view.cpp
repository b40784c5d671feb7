/*
 * The room view: the current room's 512 cells drawn straight onto the
 * screen in every pass, then the monster markers, the pointer clamping and
 * the pointer image.
 *
 * Nothing is cleared first and nothing is remembered between passes: each
 * pass overdraws all 512 cells (canvas/room_cells.h), and that overdraw is
 * what wipes the previous pass's pointer.  Only x 0..255, y 0..127 is
 * redrawn, so a pointer image that reaches past it (a 16 x 16 monster frame
 * in column 31 or row 15) leaves its outer part on the screen until
 * something else draws there.
 */
#include "room_view.h"

#include "assets/datafiles.h"
#include "canvas/room_cells.h"
#include "host/host.h"
#include "monsters/clamping.h"
#include "monsters/markers.h"
#include "world/world.h"

#include <cstdint>

enum { CELL_SIZE = 8 };

// ---------------------------------------------------------------------------
// The room view step
// ---------------------------------------------------------------------------

// Cells, markers, clamping and pointer, in the order each one relies on.
void draw_room_view() {
    // The pointer cell and buttons are taken in here, so that the clamping,
    // the pointer image and the clicks that follow all see one position.
    host_sample_pointer();
    draw_room_cells();
    draw_monster_markers();
    clamp_pointer();
    draw_pointer();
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
// on top: the tile while painting, the chosen frame while a monster is being
// placed, the marker alone while marking.
void draw_pointer() {
    int px = cursor_col * CELL_SIZE;
    int py = cursor_row * CELL_SIZE;
    if (tool_mode == TOOL_PAINT) {
        if (placement_state == PLACEMENT_NONE)
            draw_pointer_image(tile_bitmap(current_tile), px, py);
        else if (placement_state > PLACEMENT_NONE)
            draw_pointer_image(monster_bitmap(current_monster), px, py);
    }
    draw_pointer_image(tile_bitmap(POINTER_MARKER), px, py);
}
