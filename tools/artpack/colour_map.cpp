/*
 * Looking colours up in the game palette, one pixel at a time: which of
 * several equal entries a pixel gets can differ from pixel to pixel, and
 * sheets are small.
 */
#include "colour_map.h"

#include <algorithm>
#include <cstdio>

namespace {

// Gives each pixel of an image a palette index by looking up its colour. The palette is first
// turned round into lists of entries keyed by 6-bit colour; map_to_palette then finds each pixel's
// list and picks one entry from it. Both sides must build their keys with key_of, or nothing would
// match. The first pixel without a match ends the work with a message.
enum { OPAQUE = 255, SEE_THROUGH = 0, SPRITE_MASK_ENTRY = 0, COMPONENT_SHIFT = 2 };

// The key of a 6-bit colour.
int key_of(int r, int g, int b) { return r << 12 | g << 6 | b; }

// "#rrggbb", with the alpha after it where it is neither opaque nor clear.
std::string colour_text(const unsigned char rgba[4]) {
    char text[16];
    if (rgba[3] == OPAQUE)
        std::snprintf(text, sizeof text, "#%02x%02x%02x", rgba[0], rgba[1], rgba[2]);
    else
        std::snprintf(text, sizeof text, "#%02x%02x%02x%02x", rgba[0], rgba[1], rgba[2], rgba[3]);
    return text;
}

} // namespace

PaletteByColour palette_by_colour(const std::vector<unsigned char> &rgb6) {
    PaletteByColour by;
    // Going upwards keeps each list sorted, lowest entry first. The + 2 leaves out an incomplete
    // colour at the end.
    for (int i = 0; (size_t)i * 3 + 2 < rgb6.size() && i < 256; i++)
        by.entries[key_of(rgb6[i * 3], rgb6[i * 3 + 1], rgb6[i * 3 + 2])].push_back(i);
    return by;
}

std::string map_to_palette(const ColourImage &image, const PaletteByColour &palette,
                           const std::vector<int> &hint, IndexedImage &out) {
    out = IndexedImage();
    out.w = image.w;
    out.h = image.h;
    out.pixels.assign((size_t)image.w * image.h, 0);
    for (int y = 0; y < image.h; y++)
        for (int x = 0; x < image.w; x++) {
            size_t at = (size_t)y * image.w + x;
            unsigned char rgba[4];
            colour_at(image, x, y, rgba);
            // Tested before the colour, so whatever colour lies under a clear pixel can't cause a
            // refusal.
            if (rgba[3] == SEE_THROUGH) {
                out.pixels[at] = SPRITE_MASK_ENTRY;
                continue;
            }
            // A half-transparent pixel skips the search and stays at end(), so it is refused below
            // even if its colour is in the palette.
            auto found = palette.entries.end();
            // Dropping two bits makes four neighbouring values equal: 248 to 251 all become 62.
            if (rgba[3] == OPAQUE)
                found = palette.entries.find(key_of(rgba[0] >> COMPONENT_SHIFT,
                                                    rgba[1] >> COMPONENT_SHIFT,
                                                    rgba[2] >> COMPONENT_SHIFT));
            if (found == palette.entries.end())
                return "pixel (" + std::to_string(x) + ", " + std::to_string(y) + ") is " +
                       colour_text(rgba) +
                       (rgba[3] == OPAQUE ? ", not a colour of the palette"
                                          : ", neither opaque nor clear");
            const std::vector<int> &entries = found->second;
            auto among = [&](int entry) {
                return std::find(entries.begin(), entries.end(), entry) != entries.end();
            };
            int chosen = entries.front();
            // With entries 5 and 40 for one colour, a hint of 40 gives 40; a hint of -1 is never
            // in the list, so the pixel's own index is tried next, then 5 stands.
            if (entries.size() > 1 && !hint.empty() && among(hint[at]))
                chosen = hint[at];
            else if (entries.size() > 1 && image.paletted && among(image.pixels[at]))
                chosen = image.pixels[at];
            out.pixels[at] = (unsigned char)chosen;
        }
    return "";
}
