/*
 * Colours to the game's palette: what artpack does with every image it
 * packs, whatever palette the paint program saved it with.  A paint program
 * may reorder, drop or merge an image's palette entries, or save RGB: the
 * colour a pixel shows is what the designer painted, so that colour is
 * looked up in the game palette (its 6-bit components, as the game has
 * them; an 8-bit component c is c / 4 there).
 *
 * A fully transparent pixel is colour 0, the one an 8-bit sprite leaves
 * out when drawn.  Where several palette entries hold the same colour, the
 * entry the base datafile has at that pixel wins if it is one of them,
 * else the pixel's own index in a paletted image if it is one of them (an
 * image still in the game palette's order keeps its indices), else the
 * lowest.
 */
#pragma once

#include "common/png_io.h"

#include <map>
#include <string>
#include <vector>

// The entries of a 256-colour palette by colour, lowest first.
struct PaletteByColour {
    std::map<int, std::vector<int>> entries; // (r << 12 | g << 6 | b) of 0..63 each
};

// Indexes the (r, g, b) components, 0..63, of a palette.
PaletteByColour palette_by_colour(const std::vector<unsigned char> &rgb6);

// Maps every pixel of `image` to an entry; `hint` (w x h, or empty) holds
// the entry the base has at each pixel or -1.  "" or the fault ("pixel
// (12, 3) is #fa10c0, not a colour of the palette").
std::string map_to_palette(const ColourImage &image, const PaletteByColour &palette,
                           const std::vector<int> &hint, IndexedImage &out);
