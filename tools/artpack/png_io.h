/*
 * 8-bit paletted PNG images, read and written with libpng: the only kind of
 * image the art packer takes, because its pixels are palette indices, as a
 * datafile's bitmaps are.
 */
#pragma once

#include <string>
#include <vector>

struct IndexedImage {
    int w = 0, h = 0;
    std::vector<unsigned char> pixels;  // w x h indices, rows from the top
    std::vector<unsigned char> palette; // (r, g, b) 8-bit triples, up to 256
};

// Reads `path`; "" or the fault in a few words ("not an 8-bit paletted
// image (RGB, 8 bits a channel)", "cannot open: ...").
std::string read_indexed_png(const std::string &path, IndexedImage &image);

// Writes `image` (its palette padded to 256 colours); "" or the fault.  The
// same image always gives the same bytes.
std::string write_indexed_png(const std::string &path, const IndexedImage &image);
