/*
 * Writing Allegro datafiles: the sample data and the test fixtures.
 *
 * A datafile here is a list of objects (bitmaps, palettes, raw data) written
 * in Allegro's current format ("ALL.") or the pre-3.0 one ("all."), inside a
 * plain ("slh.") or LZSS-compressed ("slh!") packfile.
 */
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct DatObject {
    enum Kind { BITMAP, PALETTE, DATA } kind = DATA;
    int w = 0, h = 0;                 // BITMAP
    std::vector<unsigned char> bytes; // BITMAP: w x h indices; PALETTE: 256 x (r, g, b), 0..63; DATA: raw
};

DatObject dat_bitmap(int w, int h, const std::vector<unsigned char> &pixels);
DatObject dat_palette(const std::vector<unsigned char> &rgb);

struct DatFormat {
    bool old_format = false; // pre-3.0 "all."
    bool compressed = false; // "slh!" LZSS packfile
};

// The file's bytes.
std::vector<unsigned char> datafile_bytes(const std::vector<DatObject> &objects, DatFormat format);

// Writes the file; false when it cannot.
bool write_datafile(const std::string &path, const std::vector<DatObject> &objects,
                    DatFormat format);
