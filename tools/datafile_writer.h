/*
 * Writing Allegro datafiles: the sample data and the test fixtures.
 *
 * A datafile here is a list of objects (bitmaps, palettes, raw data, nested
 * datafiles) written in Allegro's current format ("ALL.") or the pre-3.0 one
 * ("all."), inside a plain ("slh.") or LZSS-compressed ("slh!") packfile.
 *
 * The pieces the files are made of (header, one object, the packfile
 * wrapper, the LZSS stream) are exposed too, so that tests can put together
 * files that are damaged on purpose: cut short, with a wrong object count,
 * with an object of the wrong type or size.
 */
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

struct DatObject {
    enum Kind { BITMAP, PALETTE, DATA, FILE } kind = DATA;
    int w = 0, h = 0; // BITMAP
    // BITMAP: colour depth as stored (8, or 15, 16, 24, 32; -32 with alpha);
    // the bytes then hold w x h pixels of that many bytes each.
    int depth = 8;
    // BITMAP: w x h indices (depth 8) or the stored pixel bytes;
    // PALETTE: 256 x (r, g, b), 0..63; DATA: raw.
    std::vector<unsigned char> bytes;
    std::vector<DatObject> children; // FILE: the nested datafile's objects

    // Current format only.
    std::string name; // written as a "NAME" property when not empty
    // Properties as (4-character id, value), written in this order instead
    // of `name` when not empty: an object kept from another file keeps all
    // of its own.
    std::vector<std::pair<std::string, std::string>> properties;
    bool compressed = false; // payload stored as its own LZSS stream
    std::string type;        // 4-character type instead of the kind's own ("" = by kind)

    // Pre-3.0 format only: the 16-bit type code instead of the kind's own
    // (-1 = by kind: 3 for a bitmap, 7 for a palette, 0 for data).  Bitmaps
    // may use 3, 5, 10, 16 or 17, palettes 6, 7 or 11, data 0 or 15.
    int old_code = -1;
};

DatObject dat_bitmap(int w, int h, const std::vector<unsigned char> &pixels);
DatObject dat_palette(const std::vector<unsigned char> &rgb);
DatObject dat_data(const std::vector<unsigned char> &bytes);
DatObject dat_file(const std::vector<DatObject> &children);

struct DatFormat {
    bool old_format = false; // pre-3.0 "all."
    bool compressed = false; // "slh!" LZSS packfile
};

// The file's bytes: packfile_bytes(datafile_body(...)).
std::vector<unsigned char> datafile_bytes(const std::vector<DatObject> &objects, DatFormat format);

// Writes the file the safe way: 0, or the fault (file_io's safe_write).
int write_datafile(const std::string &path, const std::vector<DatObject> &objects,
                   DatFormat format);

// ---------------------------------------------------------------------------
// The pieces, for building damaged files
// ---------------------------------------------------------------------------

// "ALL." and a 32-bit count, or "all." and a 16-bit count.
std::vector<unsigned char> datafile_header(long count, bool old_format);

// One object as it follows the header: its properties, type, sizes and
// payload (current format), or its type code and payload (pre-3.0).
std::vector<unsigned char> object_bytes(const DatObject &object, bool old_format);

// The object's payload alone, uncompressed (current format: what the sizes
// count; pre-3.0: what follows the type code).
std::vector<unsigned char> payload_bytes(const DatObject &object, bool old_format);

// Appends a big-endian 16-bit or 32-bit value, as every number in a
// datafile is stored.
void put16(std::vector<unsigned char> &v, uint32_t x);
void put32(std::vector<unsigned char> &v, uint32_t x);

// The header and every object: what the packfile wrapper holds.
std::vector<unsigned char> datafile_body(const std::vector<DatObject> &objects, bool old_format);

// "slh." and the body, or "slh!" and the body as one LZSS stream.
std::vector<unsigned char> packfile_bytes(const std::vector<unsigned char> &body, bool compressed);

// The LZSS stream that Allegro's packfile reader expands back to `bytes`,
// with nothing after its last item.
std::vector<unsigned char> lzss_compress(const std::vector<unsigned char> &bytes);

// Appends `more` to `bytes`.
void append_bytes(std::vector<unsigned char> &bytes, const std::vector<unsigned char> &more);
