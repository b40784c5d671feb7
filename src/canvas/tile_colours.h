/*
 * Colours that stand for tiles and for dimmed pixels, chosen from the
 * palette: the world overview draws each cell of a room in one colour, and
 * the room in context draws the neighbours' edges darker.
 */
#pragma once

#include <allegro.h>

// The palette entry nearest to (r, g, b) (components 0..63), leaving out the
// animated entries 240..247, whose colours do not stay.
int nearest_palette_colour(const RGB *palette, int r, int g, int b);

// The colour that stands for `tile`: the palette entry nearest to the
// average of its 8 x 8 pixels' colours; -1 without a tile.
int tile_average_colour(BITMAP *tile, const RGB *palette);

// For each palette entry, the entry nearest to it at half its brightness.
void dim_colour_table(const RGB *palette, unsigned char dim[PAL_SIZE]);
