/*
 * Object payloads as Allegro 4.4 reads them (src/datafile.c of its source):
 * each walk below takes exactly the bytes the matching reader takes, in the
 * same order, and says where the reader would go wrong.
 *
 * What makes a reader go wrong, and so what is refused:
 * - a colour depth the load cannot keep or convert: the reader then asks
 *   for a bitmap of depth 0 and gives up (bitmaps, compiled sprites, font
 *   glyphs, run-length sprites; 4-bit planar data is for the old format
 *   only);
 * - a run-length sprite of 15 to 32 bits whose control words write past the
 *   size it declares: the reader decodes into that many bytes unchecked, and
 *   reads on for ever at the end of its data;
 * - a font without ranges (freed through a table never set), or mixing
 *   mono and colour ranges (freed as the wrong kind), or a range that ends
 *   before it begins;
 * - a bitmap or glyph of width or height 0 (Allegro's bitmaps must have
 *   both), and anything whose bytes are not all there.
 * Everything else loads: sounds of any sample size, MIDI tunes, fonts of
 * every kind Allegro has written, sprites of every depth it keeps.
 */
#include "object_payloads.h"

#include <cstdint>

namespace {

enum {
    // The end-of-line marker of 15- and 16-bit run-length data as stored.
    RLE_END_16 = 0xF81F,
    // ... and of 24- and 32-bit data.
    RLE_END_32 = 0xFF00FF,
    // Glyphs of the fonts written before ranges (Allegro 3.x).
    FIXED_FONT_GLYPHS = 224,
    // Glyphs of the pre-3.0 format's fonts.
    OLD_FONT_GLYPHS = 95,
    OLD_FONT_HEIGHT = 8,
    MIDI_TRACKS = 32,
};

// The bytes a stored pixel of `depth` takes when the bitmap is read at
// colour depth 8 without conversion, or 0 when the reader gives up on it
// (a negative depth has an alpha byte; only 8 and 32 may have one, and 32
// bits without it are stored as three bytes).
int stored_pixel_bytes(long depth) {
    bool alpha = depth < 0;
    switch (alpha ? -depth : depth) {
    case 8:
        return 1;
    case 15:
    case 16:
        return alpha ? 0 : 2;
    case 24:
        return alpha ? 0 : 3;
    case 32:
        return alpha ? 4 : 3;
    default:
        return 0;
    }
}

// "cut short" faults all read alike.
std::string cut_short(const std::string &what, const char *noun) {
    return what + ": " + noun + " cut short";
}

// Width, height and pixels of depth `depth` (read_bitmap).
std::string walk_bitmap(const std::string &what, const char *noun, Slice &s, long depth) {
    int bpp = stored_pixel_bytes(depth);
    if (bpp == 0)
        return what + ": " + noun + " of unknown colour depth " + num(depth);
    if (!s.has(4))
        return what + ": " + noun + " header cut short";
    long w = s.get16(), h = s.get16();
    if (w == 0 || h == 0)
        return what + ": " + noun + " of " + num(w) + " x " + num(h);
    unsigned long long bytes = (unsigned long long)w * h * bpp;
    if (bytes > s.left())
        return what + ": " + noun + " pixels cut short (" + num(w) + " x " + num(h) + " at depth " +
               num(depth) + ")";
    s.skip((size_t)bytes);
    return "";
}

// ---------------------------------------------------------------------------
// Run-length sprites
// ---------------------------------------------------------------------------

// Depth, width, height, data size, data (read_rle_sprite).  8-bit data is
// copied as it stands; deeper data is decoded line by line: Intel-order
// control words (negative: a skip, else a run of that many pixels) up to
// the end-of-line marker, each word and pixel taking one item of the
// declared size.
std::string walk_rle_sprite(const std::string &what, Slice &s, long depth) {
    const char *noun = "run-length sprite";
    if (!s.has(8))
        return what + ": run-length sprite header cut short";
    bool alpha = depth < 0;
    long bits = alpha ? -depth : depth;
    long w = s.get16(), h = s.get16(), size = s.get32();
    bool known = bits == 8 || bits == 32 || (!alpha && (bits == 15 || bits == 16 || bits == 24));
    if (!known)
        return what + ": run-length sprite of unknown colour depth " + num(depth);
    if (w == 0 || h == 0)
        return what + ": run-length sprite of " + num(w) + " x " + num(h);
    if (size < 0)
        return what + ": run-length sprite of " + num(size) + " bytes";
    if (bits == 8) {
        if ((size_t)size > s.left())
            return cut_short(what, noun);
        s.skip((size_t)size);
        return "";
    }
    const size_t item = bits <= 16 ? 2 : 4;
    const size_t pixel = bits <= 16 ? 2 : alpha ? 4 : 3;
    const size_t room = (size_t)size / item;
    size_t items = 0;
    for (long y = 0; y < h; y++) {
        for (;;) {
            if (!s.has(item))
                return cut_short(what, noun);
            long c;
            bool end;
            if (item == 2) {
                long word = s.get16_le();
                end = word == RLE_END_16;
                c = (int16_t)word;
            } else {
                uint32_t word = s.get32_le();
                end = word == RLE_END_32;
                c = (int32_t)word;
            }
            if (end)
                break;
            if (++items > room)
                return what + ": run-length sprite data longer than its size of " + num(size) +
                       " bytes";
            if (c > 0) {
                if ((unsigned long long)c * pixel > s.left())
                    return cut_short(what, noun);
                s.skip((size_t)c * pixel);
                items += (size_t)c;
                if (items > room)
                    return what + ": run-length sprite data longer than its size of " + num(size) +
                           " bytes";
            }
        }
        if (++items > room) // the end-of-line marker
            return what + ": run-length sprite data longer than its size of " + num(size) +
                   " bytes";
    }
    return "";
}

// ---------------------------------------------------------------------------
// Fonts
// ---------------------------------------------------------------------------

// Glyphs as 8-bit bitmaps, up to `most`, until the data ends exactly
// (read_font_prop stops at the end of the object, or of the old file).
std::string walk_prop_glyphs(const std::string &what, Slice &s, int most) {
    int glyphs = 0;
    while (glyphs < most && s.left() > 0) {
        std::string fault = walk_bitmap(what, "font glyph", s, 8);
        if (!fault.empty())
            return fault;
        glyphs++;
    }
    // With no glyph at all the reader fills the font with glyphs of height 0.
    if (glyphs == 0)
        return what + ": font without glyphs";
    return "";
}

// A font of ranges (read_font): the range count, then per range its kind
// (1 or 255 mono, else the colour depth, 0 meaning 8), first and last
// character, and each glyph: mono ones as width, height and one bit a
// pixel in whole bytes a row, colour ones as bitmaps.
std::string walk_font_ranges(const std::string &what, Slice &s) {
    if (!s.has(2))
        return cut_short(what, "font");
    long ranges = s.get16();
    if (ranges == 0)
        return what + ": font without glyph ranges";
    int kind = -1; // 1 mono, 0 colour
    for (long r = 0; r < ranges; r++) {
        if (!s.has(9))
            return cut_short(what, "font");
        int depth = s.byte();
        int mono = depth == 1 || depth == 255 ? 1 : 0;
        if (kind >= 0 && kind != mono)
            return what + ": font mixes mono and colour ranges";
        kind = mono;
        if (depth == 0)
            depth = 8;
        if (!mono && stored_pixel_bytes(depth) == 0)
            return what + ": font range of unknown colour depth " + num(depth);
        // The reader keeps both ends in ints, the last one plus one.
        uint32_t first = (uint32_t)s.get32(), last = (uint32_t)s.get32();
        long long glyphs = (int32_t)(last + 1u - first);
        if (glyphs < 0)
            return what + ": font range " + num((int32_t)first) + ".." + num((int32_t)last) +
                   " ends before it begins";
        for (long long g = 0; g < glyphs; g++) {
            if (mono) {
                if (!s.has(4))
                    return cut_short(what, "font");
                long w = s.get16(), h = s.get16();
                size_t bytes = (size_t)((w + 7) / 8) * (size_t)h;
                if (bytes > s.left())
                    return cut_short(what, "font");
                s.skip(bytes);
            } else {
                std::string fault = walk_bitmap(what, "font glyph", s, depth);
                if (!fault.empty())
                    return fault;
            }
        }
    }
    return "";
}

// A current-format font: a 16-bit height first (load_font_object):
// positive, a fixed font of 224 glyphs of 8 x height; negative, glyph
// bitmaps; 0, the format of ranges.
std::string walk_font(const std::string &what, Slice &s) {
    if (!s.has(2))
        return cut_short(what, "font");
    long height = (int16_t)s.get16();
    if (height > 0) {
        size_t bytes = (size_t)FIXED_FONT_GLYPHS * (size_t)height;
        if (bytes > s.left())
            return cut_short(what, "font");
        s.skip(bytes);
        return "";
    }
    if (height < 0)
        return walk_prop_glyphs(what, s, FIXED_FONT_GLYPHS);
    return walk_font_ranges(what, s);
}

// ---------------------------------------------------------------------------
// Sounds and tunes
// ---------------------------------------------------------------------------

// Bits (negative: stereo), frequency, length in frames, then the frames:
// one byte a value at 8 bits, else two (read_sample).
std::string walk_sample(const std::string &what, Slice &s) {
    if (!s.has(8))
        return what + ": sample header cut short";
    long bits = (int16_t)s.get16();
    bool stereo = bits < 0;
    if (stereo)
        bits = -bits;
    s.get16();
    unsigned long long frames = (uint32_t)s.get32();
    unsigned long long bytes = frames * (stereo ? 2 : 1) * (bits == 8 ? 1 : 2);
    if (bytes > s.left())
        return what + ": sample data cut short (" + num((long)frames) + " frames)";
    s.skip((size_t)bytes);
    return "";
}

// Divisions, then 32 tracks, each a length and that many bytes (read_midi
// reads nothing for a length of 0 or less).
std::string walk_midi(const std::string &what, Slice &s) {
    if (!s.has(2))
        return cut_short(what, "MIDI tune");
    s.get16();
    for (int t = 0; t < MIDI_TRACKS; t++) {
        if (!s.has(4))
            return cut_short(what, "MIDI tune");
        long length = s.get32();
        if (length > 0) {
            if ((size_t)length > s.left())
                return what + ": MIDI track " + num(t) + " cut short";
            s.skip((size_t)length);
        }
    }
    return "";
}

} // namespace

// ---------------------------------------------------------------------------
// The current format
// ---------------------------------------------------------------------------

// Each type's reader on its payload; bytes after what it reads are skipped
// by the loader.  Types without a reader load as raw bytes.
std::string check_object_payload(const std::string &what, const std::string &type, Slice s) {
    bool bitmap = type == "BMP " || type == "CMP " || type == "XCMP";
    if (bitmap || type == "RLE ") {
        if (!s.has(2))
            return what + ": " + (bitmap ? "bitmap" : "run-length sprite") + " header cut short";
        long depth = (int16_t)s.get16();
        // Compiled sprites are bitmaps in the file (and run-length sprites
        // in memory on this platform).
        return bitmap ? walk_bitmap(what, "bitmap", s, depth) : walk_rle_sprite(what, s, depth);
    }
    if (type == "FONT")
        return walk_font(what, s);
    if (type == "SAMP")
        return walk_sample(what, s);
    if (type == "MIDI")
        return walk_midi(what, s);
    return "";
}

// ---------------------------------------------------------------------------
// The pre-3.0 format
// ---------------------------------------------------------------------------

// read_old_datafile's cases.  Unknown codes are read as raw data with a
// length, as the reader does.
std::string old_object_length(const std::string &what, long code, Slice s, size_t *length) {
    size_t start = s.pos;
    std::string fault;
    switch (code) {
    case 7:  // PALETTE_256
    case 11: // PALETTE
        *length = 256 * 3;
        return "";
    case 6: // PALETTE_16
        *length = 16 * 3;
        return "";
    case 1: // FONT
    case 8: // FONT_8x8
        *length = OLD_FONT_GLYPHS * OLD_FONT_HEIGHT;
        return "";
    case 9: // FONT_PROP
        fault = walk_prop_glyphs(what, s, OLD_FONT_GLYPHS);
        break;
    case 12: // SAMPLE
        fault = walk_sample(what, s);
        break;
    case 13: // MIDI
        fault = walk_midi(what, s);
        break;
    case 14: // RLE_SPRITE, always 8-bit
        fault = walk_rle_sprite(what, s, 8);
        break;
    case 5: // SPRITE_256: a flags word first
    case 4: // SPRITE_16
        if (!s.has(2))
            return "cut short in " + what;
        s.skip(2);
        [[fallthrough]];
    case 2:  // BITMAP_16
    case 3:  // BITMAP_256
    case 10: // BITMAP
    case 16: // C_SPRITE
    case 17: // XC_SPRITE
    {
        if (!s.has(4))
            return "cut short in " + what;
        long w = s.get16(), h = s.get16();
        if (w == 0 || h == 0)
            return what + ": bitmap of " + num(w) + " x " + num(h);
        // 4-bit planar data holds four plane words for every whole 16
        // pixels; the others one byte a pixel.
        unsigned long long bytes = (unsigned long long)w * h;
        if (code == 2 || code == 4)
            bytes = bytes / 16 * 8;
        if (bytes > s.left())
            return "cut short in " + what + " (needs " + num((long)(s.pos - start + bytes)) +
                   " bytes, " + num((long)(s.size - start)) + " left)";
        s.skip((size_t)bytes);
        break;
    }
    default: { // DATA, FLI and codes the reader does not know
        if (!s.has(4))
            return "cut short in " + what;
        long n = s.get32();
        if (n < 0)
            return what + ": data of " + num(n) + " bytes";
        if ((size_t)n > s.left())
            return "cut short in " + what + " (needs " + num(n + 4) + " bytes, " +
                   num((long)(s.size - start)) + " left)";
        s.skip((size_t)n);
        break;
    }
    }
    if (!fault.empty())
        return fault;
    *length = s.pos - start;
    return "";
}
