/*
 * A datafile taken apart into its objects as they are stored - type,
 * properties, payload - so that the art packer can keep every entry it does
 * not replace exactly as it was (a game's sounds, tunes, fonts, sprites and
 * the grabber's own object), and read the bitmaps and the palette it does.
 *
 * Pre-3.0 ("all.") files are turned into the current format's objects the
 * way Allegro's loader turns them into its own: the same pixels, colours,
 * sounds and glyphs, with the current payload layouts.
 */
#pragma once

#include "datafile_writer.h"

#include <string>
#include <vector>

// Reads `path` after the editor's structure check; "" or the fault
// ("cut short in object 12", "cannot open: ...").  Every object comes back
// with kind DATA, its 4-character type, its properties and its payload
// expanded (compressed = it was stored compressed).
std::string read_datafile_objects(const std::string &path, std::vector<DatObject> &objects);

// An 8-bit "BMP " object's size and pixels; false for anything else.
bool bitmap_of_object(const DatObject &o, int &w, int &h, std::vector<unsigned char> &pixels);

// The (r, g, b) components, 0..63, of a "PAL " object's 256 colours; false
// when it is not one.
bool palette_of_object(const DatObject &o, std::vector<unsigned char> &rgb);

// The value of property `id` ("NAME"), or "".
std::string property_of(const DatObject &o, const std::string &id);

// "BMP  8 x 8, 8 bits" and the like: what an object is, for listings.
std::string describe_object(const DatObject &o);
