/*
 * The art folder: the editor's three datafiles as images a designer paints
 * in any paint program, and back.
 *
 *   palette.png         the palette (entry 297 of qordata.dat): the image's
 *                       own colours, 8-bit components to 6-bit (c / 4)
 *   pointer.png         the pointer marker (qordata.dat entry 0)
 *   tiles.png           tiles 1..255 on an 8 x 8 grid, row by row
 *   monsters.png        the monster frames on a 16 x 16 grid (up to 172)
 *   panel-28.png ...    rope.dat entries 28..38 and 40..42
 *   listing.txt         (unpack only) every object of the three files
 *
 * Unpack writes 8-bit paletted images whose pixels are palette indices;
 * pack takes paletted, RGB or RGBA images and maps every pixel by its
 * colour to the game palette (colour_map.h), so that a paint program's own
 * palette order does not matter.  Packing
 * starts from existing datafiles when given (--base), so every entry that
 * has no image - a game's sounds, fonts, other sprites - is kept as it is;
 * without them every image is needed and the other entries are blank.
 */
#pragma once

#include <string>

// An outcome: the exit status (0 done, 1 an input refused, 2 a file that
// cannot be read or written) and, unless 0, one line naming file and fault.
struct ArtOutcome {
    int status = 0;
    std::string message;
};

// Writes the art folder `art_dir` (made if missing) from the datafiles of
// `data_dir`.  A file there that unpack would replace with other bytes (a
// painted image) is refused, named in the message, unless `force`.
ArtOutcome unpack_art(const std::string &data_dir, const std::string &art_dir, bool force);

// Writes qordata.dat, monsters.dat and rope.dat into `out_dir` from the
// images of `art_dir`, keeping what has no image from `base_dir` ("" for
// none); `compressed` wraps each file in LZSS.  The result is checked as the
// editor checks its files before any is written, and the three files
// change together: all new or, on a refusal or failure, all old.
ArtOutcome pack_art(const std::string &art_dir, const std::string &out_dir,
                    const std::string &base_dir, bool compressed);

// Lists every object of the datafile at `path` into `out`: entry, type,
// size, payload bytes and NAME property.
ArtOutcome list_datafile(const std::string &path, std::string &out);
