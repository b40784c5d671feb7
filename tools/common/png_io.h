/*
 * The one way the tools read and write PNG images: 8-bit paletted images,
 * whose pixels are palette indices as a datafile's bitmaps and the world's
 * pictures are.  artpack reads and writes its art with it, worldtool its
 * room and map pictures and the Tiled tile sheets.
 *
 * Files are read through the regular-file reader (no pipe or device under
 * a PNG's name can hang a tool) and written the safe way: the whole image
 * is encoded first, then a new file is renamed over the path, a link there
 * being replaced rather than followed.
 */
#pragma once

#include <string>
#include <vector>

struct IndexedImage {
    int w = 0, h = 0;
    std::vector<unsigned char> pixels;  // w x h indices, rows from the top
    std::vector<unsigned char> palette; // (r, g, b) 8-bit triples, up to 256
    int transparent = -1;               // the one see-through index, or -1
    bool srgb = false;                  // colours marked as sRGB (an sRGB chunk)
};

// How hard zlib works on the image data.
enum PngCompression {
    PNG_COMPRESSION_LIBPNG_DEFAULT = -1, // libpng's own choice
    PNG_COMPRESSION_QUICK = 3, // a few per cent larger, several times faster
};

// The most bytes a PNG the tools read may have: far beyond any sheet the
// editor's datafiles can hold.
enum { PNG_FILE_LIMIT = 64 << 20 };

// An image as its colours, for a reader that maps them to a palette of
// its own: the pixels of an 8-bit paletted image as indices into its
// palette (`palette` then holds the colours), those of an 8-bit RGB or
// RGBA image as (r, g, b, a) quadruples (`rgba`, RGB with a = 255).
struct ColourImage {
    int w = 0, h = 0;
    bool paletted = false;
    std::vector<unsigned char> pixels;  // paletted: w x h indices
    std::vector<unsigned char> palette; // paletted: (r, g, b) triples
    std::vector<unsigned char> rgba;    // truecolour: w x h x 4
};

// The (r, g, b, a) of pixel (x, y); an index past the palette is black.
void colour_at(const ColourImage &image, int x, int y, unsigned char rgba[4]);

// The largest image a reader takes, told before any pixel is decoded.
struct PngSizeLimit {
    int w, h;           // the longest sides
    long long pixels;   // the most pixels in all
};

// Reads `path`, an 8-bit paletted, RGB or RGBA image no larger than
// `limit`; "" or the fault in a few words ("4000 x 8 is larger than ...",
// "not an 8-bit paletted, RGB or RGBA image (grey, 8 bits a channel)").
std::string read_colour_png(const std::string &path, ColourImage &image, const PngSizeLimit &limit);

// Reads `path`; "" or the fault in a few words ("not an 8-bit paletted
// image (RGB, 8 bits a channel)", "cannot open: ...").
std::string read_indexed_png(const std::string &path, IndexedImage &image);

// The PNG bytes of `image` (its palette padded to 256 colours); "" or the
// fault.  The same image always gives the same bytes.
std::string encode_indexed_png(const IndexedImage &image, std::vector<unsigned char> &png,
                               int compression = PNG_COMPRESSION_LIBPNG_DEFAULT);

// Encodes `image` and writes it as `path` the safe way; "" or the fault
// ("cannot write: ...").
// The same from rows held elsewhere: `image` gives the size and the
// colours (its pixels are not looked at), rows[y] row y's indices.
std::string encode_indexed_png_rows(const IndexedImage &image, const unsigned char *const *rows,
                                    std::vector<unsigned char> &out,
                                    int compression = PNG_COMPRESSION_LIBPNG_DEFAULT);

std::string write_indexed_png(const std::string &path, const IndexedImage &image,
                              int compression = PNG_COMPRESSION_LIBPNG_DEFAULT);
