/*
 * The selection strips.  Tiles are copied opaquely; a cell whose tile or
 * frame does not exist keeps what it showed, as nothing else draws there.
 *
 * Picking: a click on a strip cell selects what the cell shows, as if the
 * strip had been paged there, and the wheel pages a strip one tile or frame
 * per notch.  A click counts when the button goes down (a held button would
 * otherwise page on by itself as the strip moves under it); the whole width
 * inside a strip's frame counts, the rows by cell.
 */
#include "strips.h"

#include "assets/datafiles.h"
#include "host/host.h"
#include "world/world.h"

enum {
    STRIP_CELLS = 16,       // tile cells; the monster strip shows the first nine
    MONSTER_STRIP_CELLS = 9,
    TILE_STRIP_X = 270,
    MONSTER_STRIP_X = 310,
    STRIP_TOP = 16,
    TILE_SIZE = 8,
    FRAME_SIZE = 16,
    MONSTER_CELL_PITCH = 18,
    STRIPS_WAIT_MS = 40,
    // Inside the strip frames (260, 6)-(288, 156) and (305, 6)-(340, 180).
    TILE_PICK_LEFT = 261,
    TILE_PICK_RIGHT = 287,
    MONSTER_PICK_LEFT = 306,
    MONSTER_PICK_RIGHT = 339,
    LEFT_BUTTON = 1,
};

StripPicking strip_picking;

// ---------------------------------------------------------------------------
// The strips
// ---------------------------------------------------------------------------

void draw_strips() {
    draw_strip_cells();
    host_rest(STRIPS_WAIT_MS);
}

void draw_strip_cells() {
    for (int i = 0; i < STRIP_CELLS; i++) {
        if (current_tile + i <= LAST_DRAWN_TILE)
            blit(tile_bitmap(current_tile + i), editor_screen, 0, 0, TILE_STRIP_X,
                 STRIP_TOP + TILE_SIZE * i, TILE_SIZE, TILE_SIZE);
        int frame = current_monster + i;
        if (i < MONSTER_STRIP_CELLS && frame >= 0 && frame <= MONSTER_STRIP_FRAMES - 1) {
            // A short monster datafile: cells past its last frame keep
            // what they showed.
            if (BITMAP *b = monster_bitmap(frame))
                blit(b, editor_screen, 0, 0, MONSTER_STRIP_X, STRIP_TOP + MONSTER_CELL_PITCH * i,
                     FRAME_SIZE, FRAME_SIZE);
        }
    }
}

// ---------------------------------------------------------------------------
// Picking
// ---------------------------------------------------------------------------

// The tile strip cell under picture pixel (x, y), or -1.
static int tile_cell_at(int x, int y) {
    if (x < TILE_PICK_LEFT || x > TILE_PICK_RIGHT || y < STRIP_TOP)
        return -1;
    int cell = (y - STRIP_TOP) / TILE_SIZE;
    return cell < STRIP_CELLS ? cell : -1;
}

// The monster strip cell under picture pixel (x, y), or -1; the two pixel
// rows between two cells belong to the upper one.
static int monster_cell_at(int x, int y) {
    if (x < MONSTER_PICK_LEFT || x > MONSTER_PICK_RIGHT || y < STRIP_TOP)
        return -1;
    int cell = (y - STRIP_TOP) / MONSTER_CELL_PITCH;
    return cell < MONSTER_STRIP_CELLS ? cell : -1;
}

// `value` kept to lo..hi.
static int clamped(int value, int lo, int hi) { return value < lo ? lo : value > hi ? hi : value; }

// A press or wheel notches over a strip cell, in a state that picks.
bool pick_from_strips() {
    // The boundary clicks are taken anywhere in the window: not a pick; and
    // a press that began while one was waited for (the second boundary's
    // click, still held in state 4) is none either.
    bool can_pick = placement_allows_editing() || placement_awaits_keys();
    bool down = (host_picture_buttons() & LEFT_BUTTON) != 0;
    bool pressed = down && !strip_picking.left_was_down && strip_picking.could_pick;
    strip_picking.left_was_down = down;
    strip_picking.could_pick = can_pick;
    int notches = host_take_wheel();
    if (!can_pick)
        return false;
    int tile_cell = tile_cell_at(pointer_x, pointer_y);
    int monster_cell = monster_cell_at(pointer_x, pointer_y);
    bool picked = false;
    if (pressed && tile_cell >= 0 && current_tile + tile_cell <= LAST_DRAWN_TILE) {
        current_tile += tile_cell;
        picked = true;
    }
    if (pressed && monster_cell >= 0 && current_monster + monster_cell <= last_monster_frame()) {
        current_monster += monster_cell;
        picked = true;
    }
    if (notches != 0 && tile_cell >= 0) {
        current_tile = clamped(current_tile + notches, FIRST_STRIP_TILE, LAST_STRIP_TILE);
        picked = true;
    }
    if (notches != 0 && monster_cell >= 0) {
        current_monster = clamped(current_monster + notches, 0, last_monster_frame());
        picked = true;
    }
    return picked;
}
