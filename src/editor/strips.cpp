/*
 * The selection strips.  Tiles are copied opaquely; a cell whose tile or
 * frame does not exist keeps what it showed, as nothing else draws there.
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
};

// ---------------------------------------------------------------------------
// The strips
// ---------------------------------------------------------------------------

void draw_strips() {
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
    host_rest(STRIPS_WAIT_MS);
}
