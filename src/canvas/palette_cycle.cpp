/*
 * Palette cycling: entries 240..247 animated one step per editing pass, so
 * that every tile, frame or panel image using them moves without being
 * redrawn.
 *
 * 244..247 carry a magenta pulse that moves one entry every step; 240..243
 * a blue ramp that moves one entry every second step.  The pattern repeats
 * after eight steps.  The main loop runs a step only in the passes of states
 * 0 and 1 that no command key has cut short, so the colours stand still
 * through the rest and resume from the stored counter.
 */
#include "palette_cycle.h"

#include "host/host.h"

int palette_cycle = 0;

enum { MAGENTA_FIRST = 244, BLUE_FIRST = 240, GROUP_SIZE = 4, CYCLE_STEPS = PALETTE_CYCLE_STEPS };

// ---------------------------------------------------------------------------
// The colours
// ---------------------------------------------------------------------------

// Pulse k of the magenta group, (red, green, blue) in 0..63.
static void magenta(int k, int *r, int *g, int *b) {
    static const int level[GROUP_SIZE] = {29, 40, 29, 0};
    *r = level[k];
    *g = 0;
    *b = level[k];
}

// Step k of the blue ramp.
static void blue(int k, int *r, int *g, int *b) {
    static const int level[GROUP_SIZE] = {20, 30, 40, 50};
    *r = 0;
    *g = 0;
    *b = level[k];
}

// ---------------------------------------------------------------------------
// The step
// ---------------------------------------------------------------------------

// Moves both groups one step along their entries and advances the counter.
void cycle_palette() {
    int n = palette_cycle;
    int r, g, b;
    // Each entry is set on its own, in this order, so the display and the
    // host's palette record change together.
    for (int k = 0; k < GROUP_SIZE; k++) {
        magenta(k, &r, &g, &b);
        host_set_palette_entry(MAGENTA_FIRST + (n + k) % GROUP_SIZE, r, g, b);
    }
    if (n % 2 == 0) {
        for (int k = 0; k < GROUP_SIZE; k++) {
            blue(k, &r, &g, &b);
            host_set_palette_entry(BLUE_FIRST + (n / 2 + k) % GROUP_SIZE, r, g, b);
        }
    }
    n++;
    if (n == CYCLE_STEPS)
        n = 0;
    palette_cycle = n;
}
