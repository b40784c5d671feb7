/*
 * Tile colours and dimmed colours, by the nearest palette entry in plain
 * RGB distance.  The animated entries (240..247) are never chosen: a
 * colour picked to stand for something must not pulse.
 */
#include "tile_colours.h"

enum { TILE_SIZE = 8, ANIMATED_FIRST = 240, ANIMATED_LAST = 247, DIM_DIVISOR = 2 };

// ---------------------------------------------------------------------------
// Nearest colours
// ---------------------------------------------------------------------------

int nearest_palette_colour(const RGB *palette, int r, int g, int b) {
    int best = 0, best_distance = -1;
    for (int c = 0; c < PAL_SIZE; c++) {
        if (c >= ANIMATED_FIRST && c <= ANIMATED_LAST)
            continue;
        int dr = palette[c].r - r, dg = palette[c].g - g, db = palette[c].b - b;
        int distance = dr * dr + dg * dg + db * db;
        if (best_distance < 0 || distance < best_distance) {
            best = c;
            best_distance = distance;
        }
    }
    return best;
}

// ---------------------------------------------------------------------------
// Tiles
// ---------------------------------------------------------------------------

// Every pixel counts, colour 0 as much as any other: a brick of mortar
// lines comes out as the brick's colour darkened, as it looks from afar.
int tile_average_colour(BITMAP *tile, const RGB *palette) {
    if (!tile || !palette)
        return -1;
    int r = 0, g = 0, b = 0, n = 0;
    for (int y = 0; y < TILE_SIZE && y < tile->h; y++)
        for (int x = 0; x < TILE_SIZE && x < tile->w; x++) {
            const RGB &c = palette[getpixel(tile, x, y) & 0xFF];
            r += c.r;
            g += c.g;
            b += c.b;
            n++;
        }
    if (n == 0)
        return -1;
    // Rounded to the nearest component.
    return nearest_palette_colour(palette, (r + n / 2) / n, (g + n / 2) / n, (b + n / 2) / n);
}

// ---------------------------------------------------------------------------
// Dimming
// ---------------------------------------------------------------------------

void dim_colour_table(const RGB *palette, unsigned char dim[PAL_SIZE]) {
    for (int c = 0; c < PAL_SIZE; c++)
        dim[c] = (unsigned char)nearest_palette_colour(palette, palette[c].r / DIM_DIVISOR,
                                                       palette[c].g / DIM_DIVISOR, palette[c].b / DIM_DIVISOR);
}
