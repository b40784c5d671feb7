/*
 * Objects of every type Allegro's loader reads - sounds, tunes, fonts,
 * run-length and compiled sprites, bitmaps of other depths - in both file
 * formats: the check lets through what Allegro builds soundly, and what it
 * refuses is what makes Allegro crash or abort (shown by loading it
 * unchecked in a child process).
 */
#include "support/datafile_fixtures.h"
#include "support/editor_fixture.h"

#include "assets/datafile_check.h"
#include "datafile_writer.h"

#include <initializer_list>

namespace {

typedef std::vector<unsigned char> Bytes;

Bytes cat(std::initializer_list<Bytes> parts) {
    Bytes v;
    for (const Bytes &p : parts)
        append_bytes(v, p);
    return v;
}

Bytes be16(long x) { return {(unsigned char)(x >> 8), (unsigned char)x}; }
Bytes be32(long x) {
    return {(unsigned char)(x >> 24), (unsigned char)(x >> 16), (unsigned char)(x >> 8),
            (unsigned char)x};
}
Bytes le16(long x) { return {(unsigned char)x, (unsigned char)(x >> 8)}; }
Bytes le32(long x) {
    return {(unsigned char)x, (unsigned char)(x >> 8), (unsigned char)(x >> 16),
            (unsigned char)(x >> 24)};
}
Bytes filled(size_t n, unsigned char c = 7) { return Bytes(n, c); }

// A current-format file: a bitmap, then one object of `type` and
// `payload`, then a data object (so that a payload read too far shows).
Bytes current_file(const char *type, const Bytes &payload, bool compressed = false) {
    DatObject o = dat_data(payload);
    o.type = type;
    o.compressed = compressed;
    return datafile_bytes({dat_bitmap(2, 2, {1, 2, 3, 4}), o, dat_data({9, 9})}, DatFormat{});
}

// A pre-3.0 file of one object: its type code and payload.
Bytes old_file(int code, const Bytes &payload) {
    return packfile_bytes(cat({datafile_header(1, true), be16(code), payload}), false);
}

// The fonts of ranges: height 0, the range count, then each range.
Bytes range_font(long ranges, const Bytes &body) { return cat({be16(0), be16(ranges), body}); }
Bytes range(int kind, long first, long last) {
    return cat({Bytes{(unsigned char)kind}, be32(first), be32(last)});
}
Bytes glyph(long w, long h, const Bytes &pixels) { return cat({be16(w), be16(h), pixels}); }

// 32 MIDI track lengths after the divisions; track 0 holds `first`.
Bytes midi(const Bytes &first) {
    Bytes v = cat({be16(96), be32((long)first.size()), first});
    for (int t = 1; t < 32; t++)
        append_bytes(v, be32(0));
    return v;
}

struct Case {
    const char *what;
    Bytes file;
    const char *fault; // a part of the message; "" when sound
    bool crashes;      // Allegro, given the file unchecked, dies
};

std::vector<Case> cases() {
    const long END16 = 0xF81F, END32 = 0xFF00FF;
    std::vector<Case> c = {
        // Sounds: 8 bits mono, 16 bits stereo (negative bits), any other
        // sample size is read as 16 bits.
        {"8-bit sample", current_file("SAMP", cat({be16(8), be16(11025), be32(3), {1, 2, 3}})), "",
         false},
        {"16-bit stereo sample",
         current_file("SAMP", cat({be16(-16), be16(22050), be32(2), filled(8)})), "", false},
        {"12-bit sample", current_file("SAMP", cat({be16(12), be16(8000), be32(1), filled(2)})), "",
         false},
        {"sample cut short",
         current_file("SAMP", cat({be16(-16), be16(22050), be32(3), filled(8)})),
         "object 1: sample data cut short (3 frames)", false},
        {"MIDI tune", current_file("MIDI", midi({0x90, 60, 64, 0})), "", false},
        {"MIDI track cut short", current_file("MIDI", cat({be16(96), be32(40), filled(8)})),
         "object 1: MIDI track 0 cut short", false},
        // Fonts: fixed (224 glyphs of 8 x height), glyph bitmaps (negative
        // height), ranges of mono or colour glyphs.
        {"fixed font", current_file("FONT", cat({be16(8), filled(224 * 8)})), "", false},
        {"font of glyph bitmaps",
         current_file("FONT", cat({be16(-1), glyph(2, 2, filled(4)), glyph(1, 3, filled(3))})), "",
         false},
        {"mono font of ranges",
         current_file("FONT", range_font(2, cat({range(1, 32, 33), glyph(8, 2, filled(2)),
                                                 glyph(9, 1, filled(2)), range(255, 65, 65),
                                                 glyph(3, 3, filled(3))}))),
         "", false},
        {"colour font of every depth",
         current_file("FONT", range_font(3, cat({range(0, 32, 32), glyph(2, 2, filled(4)),
                                                 range(16, 33, 33), glyph(2, 1, filled(4)),
                                                 range(32, 34, 34), glyph(1, 1, filled(3))}))),
         "", false},
        {"colour range of no glyphs", current_file("FONT", range_font(1, range(0, 32, 31))), "",
         false},
        {"font without ranges", current_file("FONT", range_font(0, {})),
         "object 1: font without glyph ranges", true},
        {"font mixing mono and colour ranges",
         current_file("FONT", range_font(2, cat({range(1, 32, 32), glyph(8, 1, filled(1)),
                                                 range(8, 33, 33), glyph(1, 1, filled(1))}))),
         "object 1: font mixes mono and colour ranges", true},
        {"font range of an unknown depth",
         current_file("FONT", range_font(1, cat({range(7, 32, 32), glyph(1, 1, filled(1))}))),
         "object 1: font range of unknown colour depth 7", true},
        {"font range ending before it begins",
         current_file("FONT", range_font(1, range(1, 40, 30))),
         "object 1: font range 40..30 ends before it begins", true},
        {"mono glyph cut short",
         current_file("FONT", range_font(1, cat({range(1, 32, 32), glyph(16, 4, filled(7))}))),
         "object 1: font cut short", false},
        {"font of no glyph bitmaps", current_file("FONT", be16(-1)),
         "object 1: font without glyphs", false},
        // Run-length sprites: 8-bit data as it stands; deeper data as
        // control words and pixels, within the size it declares.
        {"8-bit run-length sprite",
         current_file("RLE ",
                      cat({be16(8), be16(3), be16(1), be32(4), {2, 5, 6, (unsigned char)-1}})),
         "", false},
        {"16-bit run-length sprite",
         current_file("RLE ", cat({be16(16), be16(3), be16(1), be32(10), le16(2), le16(0x1234),
                                   le16(0x4321), le16(-1), le16(END16)})),
         "", false},
        {"32-bit run-length sprite with alpha",
         current_file("RLE ", cat({be16(-32), be16(1), be16(2), be32(20), le32(1), filled(4),
                                   le32(END32), le32(-1), le32(END32)})),
         "", false},
        {"24-bit run-length sprite",
         current_file("RLE ",
                      cat({be16(24), be16(1), be16(1), be32(12), le32(1), filled(3), le32(END32)})),
         "", false},
        {"run-length sprite writing past its size",
         current_file("RLE ", cat({be16(16), be16(3), be16(1), be32(4), le16(2), le16(1), le16(2),
                                   le16(END16)})),
         "object 1: run-length sprite data longer than its size of 4 bytes", false},
        {"16-bit run-length line without its end",
         current_file("RLE ", cat({be16(16), be16(3), be16(1), be32(8), le16(-3)})),
         "object 1: run-length sprite cut short", true},
        {"run-length sprite of an unknown depth",
         current_file("RLE ", cat({be16(12), be16(1), be16(1), be32(1), {0}})),
         "object 1: run-length sprite of unknown colour depth 12", true},
        {"16-bit run-length sprite with alpha",
         current_file("RLE ", cat({be16(-16), be16(1), be16(1), be32(2), le16(END16)})),
         "object 1: run-length sprite of unknown colour depth -16", true},
        {"run-length sprite of a negative size",
         current_file("RLE ", cat({be16(8), be16(1), be16(1), be32(-2), {0}})),
         "object 1: run-length sprite of -2 bytes", false},
        // Bitmaps and compiled sprites: 32 bits are three bytes a pixel,
        // four with alpha; 24 bits with alpha cannot be kept.
        {"compiled sprite", current_file("CMP ", cat({be16(8), be16(2), be16(1), {1, 2}})), "",
         false},
        {"mode-X compiled sprite", current_file("XCMP", cat({be16(8), be16(1), be16(1), {3}})), "",
         false},
        {"32-bit bitmap", current_file("BMP ", cat({be16(32), be16(2), be16(1), filled(6)})), "",
         false},
        {"32-bit bitmap with alpha",
         current_file("BMP ", cat({be16(-32), be16(2), be16(1), filled(8)})), "", false},
        {"24-bit bitmap with alpha",
         current_file("BMP ", cat({be16(-24), be16(1), be16(1), filled(4)})),
         "object 1: bitmap of unknown colour depth -24", true},
        {"compiled sprite of an unknown depth",
         current_file("CMP ", cat({be16(4), be16(2), be16(2), filled(4)})),
         "object 1: bitmap of unknown colour depth 4", true},
        // Compressed, the same payloads are checked after expanding.
        {"compressed font",
         current_file("FONT", range_font(1, cat({range(0, 32, 32), glyph(2, 2, filled(4))})), true),
         "", false},
        {"compressed font without ranges", current_file("FONT", range_font(0, {}), true),
         "object 1: font without glyph ranges", true},
        // The pre-3.0 format's sounds, tunes, fonts and sprites.
        {"old sample", old_file(12, cat({be16(8), be16(8000), be32(2), {1, 2}})), "", false},
        {"old MIDI tune", old_file(13, midi({1, 2, 3})), "", false},
        {"old run-length sprite", old_file(14, cat({be16(2), be16(1), be32(2), {1, 9}})), "",
         false},
        {"old 8 x 8 font", old_file(1, filled(95 * 8)), "", false},
        {"old font of glyph bitmaps, to the end of the file",
         old_file(9, cat({glyph(2, 1, filled(2)), glyph(1, 1, filled(1))})), "", false},
        {"old font of glyph bitmaps, last glyph cut short",
         old_file(9, cat({glyph(2, 1, filled(2)), glyph(2, 2, filled(1))})),
         "object 0: font glyph pixels cut short", false},
        {"old sample cut short", old_file(12, cat({be16(16), be16(8000), be32(2), {1, 2}})),
         "object 0: sample data cut short", false},
    };
    return c;
}

class DatafileObjectTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(host_start_library());
        folder = make_temp_folder();
        ASSERT_FALSE(folder.empty());
    }
    void TearDown() override { remove_folder(folder); }
    std::string folder;
};

} // namespace

TEST_F(DatafileObjectTest, CheckAcceptsWhatAllegroLoadsAndNamesTheRest) {
    for (const Case &c : cases()) {
        SCOPED_TRACE(c.what);
        std::string fault = check_datafile_bytes(c.file);
        std::string path = folder + "/t.dat";
        ASSERT_TRUE(write_file(path, c.file));
        if (*c.fault == 0) {
            EXPECT_EQ(fault, "");
            // Loaded and freed again in a child, sanitizers and all.
            EXPECT_EQ(load_in_child(path), CHILD_LOADED);
        } else {
            EXPECT_NE(fault.find(c.fault), std::string::npos) << "\"" << fault << "\"";
            if (c.crashes) {
                EXPECT_EQ(load_in_child(path), CHILD_CRASHED);
            }
        }
    }
}
