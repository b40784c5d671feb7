/*
 * Datafiles: the writer and its LZSS stream, the structure check in front of
 * Allegro's loader, the entry checks of start-up, and the sample data.
 */
#include "support/datafile_fixtures.h"
#include "support/editor_fixture.h"

#include "datafile_writer.h"
#include "assets/datafile_check.h"
#include "assets/datafiles.h"
#include "editor/loop/main_loop.h"
#include "editor/loop/startup.h"
#include "editor/view/strips.h"
#include "sample_data.h"
#include "world/world.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <random>
#include <unistd.h>

namespace {

// Byte i holds i * step modulo 256. With an odd step the pattern repeats after 256 bytes, so
// ramp(9000, 3) gives the packer long repeats, while the short ramp(8, 1) and ramp(9, 1) have no
// repeated byte at all.
std::vector<unsigned char> ramp(size_t n, int step) {
    std::vector<unsigned char> v(n);
    for (size_t i = 0; i < n; i++)
        v[i] = (unsigned char)(i * step);
    return v;
}

// 256 colours of three components, each kept in 0..63, the 6-bit scale that the palettes here use.
// As 5 and 64 share no factor, neighbouring components differ, so a reader that slips by one byte
// shows up at once.
std::vector<unsigned char> test_palette() {
    std::vector<unsigned char> rgb(768);
    for (int i = 0; i < 768; i++)
        rgb[i] = (unsigned char)((i * 5) % 64);
    return rgb;
}

// A small datafile of every kind the checks know, for damaging.
std::vector<DatObject> small_objects(bool old_format) {
    // The order and number of these objects are built into the tests below: three in the old
    // format, five in the current one. The expected messages name the last object by its index (2
    // or 4), and other tests pick entries by position, so an object added here means changing
    // those too.
    std::vector<DatObject> o = {dat_bitmap(6, 5, ramp(30, 7)), dat_palette(test_palette()),
                                dat_data({1, 2, 3, 4, 5})};
    // Names, singly compressed objects and nested datafiles are used with the current format
    // alone, so the old-format list stops at the three plain objects.
    if (!old_format) {
        o[0].name = "FIRST";
        DatObject packed = dat_bitmap(9, 4, std::vector<unsigned char>(36, 3));
        packed.compressed = true;
        o.push_back(packed);
        o.push_back(dat_file({dat_bitmap(2, 2, {1, 2, 3, 4}), dat_data({9})}));
    }
    return o;
}

std::string with_folder(const std::string &folder, const char *name) { return folder + "/" + name; }

class DatafileTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(host_start_library());
        folder = make_temp_folder();
        ASSERT_FALSE(folder.empty());
    }
    void TearDown() override { remove_folder(folder); }

    // Writes `bytes` to a file of the folder and returns its path.
    std::string file_of(const std::vector<unsigned char> &bytes, const char *name = "t.dat") {
        // Calls that leave out the name share t.dat, so each one replaces the file before it. A
        // path must be used before the next call.
        std::string path = with_folder(folder, name);
        EXPECT_TRUE(write_file(path, bytes));
        return path;
    }

    std::string folder;
};

} // namespace

// ---------------------------------------------------------------------------
// LZSS
// ---------------------------------------------------------------------------

TEST(Lzss, StreamsExpandBackExactly) {
    // A fixed seed gives the same noise on every run, so a failure can be repeated. Noise has few
    // repeats to find and so exercises long runs of literals.
    std::mt19937 rng(7);
    std::vector<unsigned char> noise(20000);
    for (unsigned char &c : noise)
        c = (unsigned char)rng();
    std::string text;
    for (int i = 0; i < 300; i++)
        text += "the room editor draws tile " + std::to_string(i % 17) + "; ";
    // The inputs sit on the edges of the format: nothing, a single byte, then eight and nine
    // literals, which fill one flag byte exactly and spill into a second. After them come long
    // repeats, noise and text. The text must stay last, because the size check at the end takes it
    // with inputs.back().
    const std::vector<std::vector<unsigned char>> inputs = {
        {},
        {42},
        ramp(8, 1),
        ramp(9, 1),
        std::vector<unsigned char>(5000, 0xAB),
        ramp(9000, 3),
        noise,
        std::vector<unsigned char>(text.begin(), text.end()),
    };
    for (const auto &in : inputs) {
        std::vector<unsigned char> packed = lzss_compress(in);
        size_t consumed = 0;
        EXPECT_EQ(lzss_expand(packed.data(), packed.size(), in.size(), &consumed), in)
            << in.size() << " bytes";
        // Nothing after the last item: an object's stored size must be exact.
        EXPECT_EQ(consumed, packed.size()) << in.size() << " bytes";
        // With the largest size_t as the limit, the expander has to stop because the stream ends,
        // not because it has been told the expected length.
        EXPECT_EQ(lzss_expand(packed.data(), packed.size(), (size_t)-1), in);
    }
    // Repeats are found, not just copied as literals.
    // (A match copies at most 18 bytes in 2, so 5000 bytes need about 590.)
    EXPECT_LT(lzss_compress(std::vector<unsigned char>(5000, 0xAB)).size(), 600u);
    // The 300 phrases differ just in a number from 0 to 16, so nearly all of the text can be
    // copied from shortly before. A packer that missed those matches would not get below a quarter
    // of the size.
    EXPECT_LT(lzss_compress(inputs.back()).size(), text.size() / 4);
}

TEST(Lzss, LiteralOnlyStreamDecodes) {
    // The simplest stream Allegro reads: a flag of eight literals, then a
    // last short group.
    std::vector<unsigned char> stream = {0xFF, 1, 2, 3, 4, 5, 6, 7, 8, 0x03, 9, 10};
    // Each set bit of a flag byte announces one literal. 0xFF covers the values 1 to 8, and 0x03
    // has two set bits for 9 and 10. The limit of 100 lies well above the ten bytes produced, so
    // the end of the stream inside the second group has to end the decoding.
    std::vector<unsigned char> want = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    EXPECT_EQ(lzss_expand(stream.data(), stream.size(), 100), want);
}

// ---------------------------------------------------------------------------
// Allegro reads what the writer writes
// ---------------------------------------------------------------------------

// Both formats, plain and compressed: every object of the sample data comes
// back from load_datafile with the same pixels and palette.
TEST_F(DatafileTest, SampleDataLoadsIdenticallyInEveryFormat) {
    // The three lists hold bitmaps and palettes and no other kind. The comparison below relies on
    // that: whatever is not a bitmap is checked as a palette.
    const std::vector<DatObject> files[3] = {sample_tile_objects(), sample_monster_objects(),
                                             sample_panel_objects()};
    for (int old_format = 0; old_format < 2; old_format++)
        for (int compressed = 0; compressed < 2; compressed++) {
            DatFormat format{old_format != 0, compressed != 0};
            SCOPED_TRACE(std::string(old_format ? "all." : "ALL.") +
                         (compressed ? " slh!" : " slh."));
            for (const auto &objects : files) {
                std::string path = file_of(datafile_bytes(objects, format));
                // The structure check comes first, so a writer fault is reported as a message here
                // instead of as a crash of the test program inside load_datafile.
                ASSERT_EQ(check_datafile_file(path), "");
                DATAFILE *data = load_datafile(path.c_str());
                ASSERT_NE(data, nullptr);
                size_t n = 0;
                // The loaded array carries no count. It ends with an entry of type DAT_END, so its
                // length is found by walking to that entry.
                while (data[n].type != DAT_END)
                    n++;
                ASSERT_EQ(n, objects.size());
                for (size_t e = 0; e < n; e++) {
                    const DatObject &want = objects[e];
                    if (want.kind == DatObject::BITMAP) {
                        ASSERT_EQ(data[e].type, DAT_BITMAP) << "entry " << e;
                        BITMAP *b = (BITMAP *)data[e].dat;
                        ASSERT_EQ(bitmap_color_depth(b), 8);
                        ASSERT_EQ(b->w, want.w);
                        ASSERT_EQ(b->h, want.h);
                        // The writer's pixels are one row after another without padding, so pixel
                        // (x, y) is byte y * w + x. Comparing through getpixel keeps the test
                        // independent of how Allegro lays out a BITMAP.
                        for (int y = 0; y < b->h; y++)
                            for (int x = 0; x < b->w; x++)
                                ASSERT_EQ(getpixel(b, x, y), want.bytes[y * want.w + x])
                                    << "entry " << e << " (" << x << ", " << y << ")";
                    } else {
                        ASSERT_EQ(data[e].type, DAT_PALETTE) << "entry " << e;
                        // The sizes differ on purpose: a loaded PALETTE is 256 RGB structs, each
                        // with a filler byte, while the writer's object has three bytes a colour.
                        // That is why the colours are compared field by field and not as one block
                        // of memory.
                        ASSERT_EQ(data[e].size, (long)sizeof(PALETTE));
                        const RGB *rgb = (const RGB *)data[e].dat;
                        for (int i = 0; i < 256; i++) {
                            ASSERT_EQ(rgb[i].r, want.bytes[i * 3]) << "colour " << i;
                            ASSERT_EQ(rgb[i].g, want.bytes[i * 3 + 1]) << "colour " << i;
                            ASSERT_EQ(rgb[i].b, want.bytes[i * 3 + 2]) << "colour " << i;
                        }
                    }
                }
                unload_datafile(data);
            }
        }
}

TEST_F(DatafileTest, OldFormatStoresPaletteInEightBitScale) {
    std::vector<unsigned char> pal = test_palette();
    // Written without compression, so that the fields can be read at fixed offsets: the two tags
    // in bytes 0 to 7, the count in 8 and 9, the type code in 10 and 11, and the palette from byte
    // 12.
    std::vector<unsigned char> bytes = datafile_bytes({dat_palette(pal)}, DatFormat{true, false});
    // "slh." "all." count 1, code 7, then 768 components shifted left by 2.
    ASSERT_EQ(bytes.size(), 4u + 4 + 2 + 2 + 768);
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 8), "slh.all.");
    // Old-format numbers have the high byte first. The shift binds tighter than the bitwise or, so
    // this is (bytes[10] << 8) | bytes[11], here 0 and 7.
    EXPECT_EQ(bytes[10] << 8 | bytes[11], 7);
    // A component of 0..63 is stored as 0..252. For i = 1 the palette holds 5 and the file holds
    // 20.
    for (int i = 0; i < 768; i++)
        ASSERT_EQ(bytes[12 + i], pal[i] << 2);
}

// Names, compressed objects, nested datafiles and the other old type codes
// all load as the writer means them.
TEST_F(DatafileTest, NestedCompressedAndNamedObjectsLoad) {
    // The whole file is compressed here, and object 3 is compressed on its own as well, so the
    // loader has to undo two layers for that bitmap.
    std::string path = file_of(datafile_bytes(small_objects(false), DatFormat{false, true}));
    ASSERT_EQ(check_datafile_file(path), "");
    DATAFILE *data = load_datafile(path.c_str());
    ASSERT_NE(data, nullptr);
    EXPECT_STREQ(get_datafile_property(&data[0], DAT_ID('N', 'A', 'M', 'E')), "FIRST");
    EXPECT_EQ(data[2].type, DAT_DATA);
    EXPECT_EQ(data[2].size, 5);
    ASSERT_EQ(data[3].type, DAT_BITMAP);
    EXPECT_EQ(((BITMAP *)data[3].dat)->w, 9);
    // The far corner of the 9 x 4 bitmap. It is right only if the object expanded to its full 36
    // bytes.
    EXPECT_EQ(getpixel((BITMAP *)data[3].dat, 8, 3), 3);
    ASSERT_EQ(data[4].type, DAT_FILE);
    // A nested datafile loads as an array of its own with its own DAT_END entry. It belongs to the
    // outer file, so the single unload_datafile(data) below frees it too.
    DATAFILE *inner = (DATAFILE *)data[4].dat;
    EXPECT_EQ(inner[0].type, DAT_BITMAP);
    EXPECT_EQ(getpixel((BITMAP *)inner[0].dat, 1, 1), 4);
    EXPECT_EQ(inner[1].type, DAT_DATA);
    EXPECT_EQ(inner[2].type, DAT_END);
    unload_datafile(data);

    // Old codes: a sprite with its flags word, the other bitmap and palette
    // codes, and FLI data with its length.
    std::vector<DatObject> old;
    // The three codes store the same 3 x 2 picture, and each must come back as a plain DAT_BITMAP.
    // Pixel (2, 1) is byte 1 * 3 + 2 = 5, the last one, whose value is 6. If the payload were read
    // from the wrong offset, that pixel would be wrong.
    for (int code : {3, 5, 10}) {
        DatObject b = dat_bitmap(3, 2, {1, 2, 3, 4, 5, 6});
        b.old_code = code;
        old.push_back(b);
    }
    DatObject pal = dat_palette(test_palette());
    pal.old_code = 11;
    old.push_back(pal);
    DatObject fli = dat_data({7, 7, 7});
    fli.old_code = 15;
    old.push_back(fli);
    path = file_of(datafile_bytes(old, DatFormat{true, false}));
    ASSERT_EQ(check_datafile_file(path), "");
    data = load_datafile(path.c_str());
    ASSERT_NE(data, nullptr);
    for (int e = 0; e < 3; e++) {
        ASSERT_EQ(data[e].type, DAT_BITMAP) << e;
        EXPECT_EQ(getpixel((BITMAP *)data[e].dat, 2, 1), 6) << e;
    }
    EXPECT_EQ(data[3].type, DAT_PALETTE);
    // Green of colour 10 is component 10 * 3 + 1 = 31, which test_palette sets to 155 % 64 = 27.
    // The file holds it shifted left by 2, so a match also proves that the loader shifts it back.
    EXPECT_EQ(((RGB *)data[3].dat)[10].g, test_palette()[31]);
    EXPECT_EQ(data[4].size, 3);
    EXPECT_EQ(data[5].type, DAT_END);
    unload_datafile(data);
}

// ---------------------------------------------------------------------------
// The structure check
// ---------------------------------------------------------------------------

namespace {

// One input for the structure check. The bytes are a whole file with its wrapper, except where the
// wrapper itself is what is damaged.
struct Damage {
    const char *what;
    std::vector<unsigned char> bytes;
    const char *fault; // a part of the message; "" when the file is sound
};

// The body of a small file with its header count replaced.
std::vector<unsigned char> recounted(bool old_format, long count) {
    // The old header is 6 bytes (a 4-byte tag and a 2-byte count) and the current one 8 (a 4-byte
    // count). The body is copied from just behind its own header, so the new count is the sole
    // difference from a sound file. The result still needs packfile_bytes around it.
    std::vector<unsigned char> body = datafile_body(small_objects(old_format), old_format);
    std::vector<unsigned char> v = datafile_header(count, old_format);
    v.insert(v.end(), body.begin() + (old_format ? 6 : 8), body.end());
    return v;
}

// Takes its vector by value, so the caller's bytes stay whole. The drop must not exceed the size,
// as the unsigned subtraction would wrap round to a huge length.
std::vector<unsigned char> cut(std::vector<unsigned char> v, size_t drop) {
    v.resize(v.size() - drop);
    return v;
}

std::vector<unsigned char> plus(std::vector<unsigned char> v,
                                const std::vector<unsigned char> &more) {
    append_bytes(v, more);
    return v;
}

// A current-format file of one object given as its raw bytes.
std::vector<unsigned char> one_object(const std::vector<unsigned char> &object) {
    return packfile_bytes(plus(datafile_header(1, false), object), false);
}

// An object header: type, stored size, size.
std::vector<unsigned char> object_head(const char *type, long stored, long size) {
    // Takes exactly four characters and does not look for a terminator, so types such as "BMP "
    // need their trailing space, and a type of four 0xFF bytes works as well.
    std::vector<unsigned char> v(type, type + 4);
    v.resize(12);
    // Both numbers are written as given, even where they contradict the payload, which is how the
    // cases below build their faults. A negative size marks compressed data that expands to that
    // many bytes: -40 means 40.
    put_be32(v, 4, stored);
    put_be32(v, 8, size);
    return v;
}

// Builds the cases in two parts: first the same damage to both formats, plain and packed, then
// single files made by hand for faults that need one particular object.
std::vector<Damage> damages() {
    std::vector<Damage> d;
    for (int old_format = 0; old_format < 2; old_format++)
        for (int packed = 0; packed < 2; packed++) {
            bool o = old_format != 0, p = packed != 0;
            // 3 for the old format and 5 for the current one. The expected messages below spell
            // these numbers out, so they must change together with small_objects.
            long n = (long)small_objects(o).size();
            auto body = datafile_body(small_objects(o), o);
            d.push_back({"sound", packfile_bytes(body, p), ""});
            d.push_back({"one object too many", packfile_bytes(recounted(o, n + 1), p),
                         o ? "declares 4 objects but holds 3" : "declares 6 objects but holds 5"});
            // The object left over is complete, so the check counts it and reports how many the
            // file really holds. The stray bytes further down do not form an object and get a
            // message of their own.
            d.push_back({"one object too few", packfile_bytes(recounted(o, n - 1), p),
                         o ? "declares 2 objects but holds 3" : "declares 4 objects but holds 5"});
            // Kept apart from the case above because the message changes to the singular: "1
            // object", not "1 objects".
            d.push_back({"one object declared", packfile_bytes(recounted(o, 1), p),
                         o ? "declares 1 object but holds 3" : "declares 1 object but holds 5"});
            // The last byte of the body lies in the last object, so the fault must name index 2 or
            // 4 and not the header or an earlier object.
            d.push_back({"cut in the last object", packfile_bytes(cut(body, 1), p),
                         o ? "cut short in object 2" : "cut short in object 4"});
            // One byte less than a full header, 5 of 6 or 7 of 8, so the count itself is
            // incomplete.
            d.push_back({"cut in the header", packfile_bytes(cut(datafile_header(3, o), 1), p),
                         "cut short in its header"});
            d.push_back({"stray bytes", packfile_bytes(plus(body, {0, 0, 1}), p),
                         o ? "3 stray bytes after object 2" : "3 stray bytes after object 4"});
        }
    // Starts an old-format file: the header, then a type code in two bytes, high byte first. The
    // caller adds the payload of object 0.
    auto old_head = [](long count, long code) {
        std::vector<unsigned char> v = datafile_header(count, true);
        v.push_back((unsigned char)(code >> 8));
        v.push_back((unsigned char)code);
        return v;
    };
    d.push_back({"empty file", {}, "too short to be a datafile"});
    // Eight bytes, so that the file is long enough to get past the size test and is refused for
    // the missing wrapper tag instead.
    d.push_back({"no wrapper", {'A', 'L', 'L', '.', 0, 0, 0, 0}, "no packfile header"});
    d.push_back({"unknown format", {'s', 'l', 'h', '.', 'a', 'b', 'c', 'd'}, "unknown format"});
    // A code the old reader does not know is read as data with a length.
    d.push_back({"old unknown type code, data cut short",
                 packfile_bytes(plus(old_head(1, 99), {0, 0}), false), "cut short in object 0"});
    // The payload is a 4-byte length, here 2, followed by exactly two bytes. This makes it one of
    // the hand-made files that must pass, and it is therefore also loaded by Allegro in the test
    // below.
    d.push_back({"old unknown type code, data whole",
                 packfile_bytes(plus(old_head(1, 99), {0, 0, 0, 2, 7, 7}), false), ""});
    d.push_back({"old bitmap of 0 x 0", packfile_bytes(plus(old_head(1, 3), {0, 0, 0, 0}), false),
                 "object 0: bitmap of 0 x 0"});
    // Claims 0x7FFFFFFF bytes with one byte left. The "needs" in the expected text shows that the
    // claimed length was compared with what the file has, before anything of that size is read.
    d.push_back({"old data larger than the file",
                 packfile_bytes(plus(old_head(1, 0), {0x7F, 0xFF, 0xFF, 0xFF, 1}), false),
                 "cut short in object 0 (needs"});
    // Both sides are 0xFFFF. Taken as unsigned they ask for 65535 x 65535 = 4294836225 pixels,
    // which would wrap to -131071 in a signed 32-bit product. Taken as signed they would be -1 x
    // -1, a single pixel, and two bytes would be enough. The fault is found only if neither
    // happens.
    d.push_back({"old bitmap larger than the file",
                 packfile_bytes(plus(old_head(1, 3), {0xFF, 0xFF, 0xFF, 0xFF, 1, 2}), false),
                 "cut short in object 0"});
    // The stored size of 16 is plausible and the size is not. The message must quote the size,
    // 0x7FFFFFF0 = 2147483632, and nothing follows the header, so 0 bytes are left.
    d.push_back({"absurd object size", one_object(object_head("DATA", 16, 0x7FFFFFF0)),
                 "cut short in object 0 (needs 2147483632 bytes, 0 left)"});
    d.push_back({"negative count", packfile_bytes(datafile_header(-1, false), false),
                 "declares -1 objects"});
    d.push_back({"type of the end-of-file value",
                 one_object(plus(object_head("\xFF\xFF\xFF\xFF", 1, 1), {0})),
                 "object 0 has no valid type"});
    // A property is its tag, a 4-byte name, a 4-byte length and the value. This one promises 9
    // bytes and has one, and the object it belongs to never begins.
    d.push_back({"property cut short",
                 one_object({'p', 'r', 'o', 'p', 'N', 'A', 'M', 'E', 0, 0, 0, 9, 'x'}),
                 "cut short in a property of object 0"});
    // Depth 4, width 2 and height 2 take six bytes and the four pixels make ten, as the header
    // says. The sizes agree, so the depth is the one thing left to refuse.
    d.push_back({"bitmap of unknown depth",
                 one_object(plus(object_head("BMP ", 10, 10), {0, 4, 0, 2, 0, 2, 0, 0, 0, 0})),
                 "object 0: bitmap of unknown colour depth 4"});
    // The object's sizes are consistent, 6 bytes of fields and 2 of pixels, but 2 x 2 pixels at
    // depth 8 need 4. The fault lies inside the payload, where a check of object sizes alone would
    // miss it.
    d.push_back({"bitmap pixels missing",
                 one_object(plus(object_head("BMP ", 8, 8), {0, 8, 0, 2, 0, 2, 0, 0})),
                 "object 0: bitmap pixels cut short (2 x 2 at depth 8)"});
    d.push_back({"fixed font without its glyphs",
                 one_object(plus(object_head("FONT", 2, 2), {0, 8})), "object 0: font cut short"});
    {
        // The 40-byte ramp gives a valid stream to be wrapped wrongly in two ways. The stored size
        // is first made 2 too large, with 2 bytes added to fill it, and then the expanded size is
        // declared as 41 instead of 40.
        std::vector<unsigned char> stream = lzss_compress(ramp(40, 1));
        d.push_back({"compressed object longer than its stream",
                     one_object(plus(
                         plus(object_head("DATA", (long)stream.size() + 2, -40), stream), {0, 0})),
                     "object 0: compressed data ends 2 bytes before its stored size"});
        d.push_back({"compressed object expanding short",
                     one_object(plus(object_head("DATA", (long)stream.size(), -41), stream)),
                     "object 0: compressed data expands to 40 bytes, not 41"});
    }
    {
        std::vector<unsigned char> inner =
            plus(datafile_header(2, false), object_bytes(dat_data({5}), false));
        // A nested datafile has no format tag and begins directly with its count, so the first 4
        // bytes of the header go. What stays is a count of 2 followed by one object.
        inner.erase(inner.begin(), inner.begin() + 4);
        d.push_back(
            {"nested count too large",
             one_object(plus(object_head("FILE", (long)inner.size(), (long)inner.size()), inner)),
             "nested datafile 0 declares 2 objects but holds 1"});
    }
    {
        // A compressed wrapper whose stream is cut: the expanded file is
        // short.
        std::vector<unsigned char> v =
            packfile_bytes(datafile_body(small_objects(false), false), true);
        // The end of the stream holds the end of the body, so losing five bytes of it must still
        // be reported in the last object.
        d.push_back({"compressed file cut short", cut(v, 5), "cut short in object 4"});
    }
    return d;
}

} // namespace

TEST_F(DatafileTest, CheckNamesEachFault) {
    for (const Damage &damage : damages()) {
        std::string fault = check_datafile_bytes(damage.bytes);
        // An empty fault needs its own branch: find("") matches at position 0 of any text, so a
        // sound file that was wrongly refused would pass the substring test.
        if (*damage.fault == 0)
            EXPECT_EQ(fault, "") << damage.what;
        else
            EXPECT_NE(fault.find(damage.fault), std::string::npos)
                << damage.what << ": \"" << fault << "\"";
    }
}

// What the check refuses is what would crash Allegro: the loader, run in a
// child process, dies on a count one too large, on an unknown bitmap depth
// and on a type equal to its end marker, while it loads every file the
// check lets through.
TEST_F(DatafileTest, AllegroCrashesOnWhatTheCheckRefuses) {
    // small_objects(false) has five objects and the header now says six, so a loader that trusts
    // the count goes on reading behind the last one.
    std::vector<unsigned char> too_many = packfile_bytes(recounted(false, 6), false);
    ASSERT_NE(check_datafile_bytes(too_many), "");
    EXPECT_EQ(load_in_child(file_of(too_many)), CHILD_CRASHED);
    std::vector<unsigned char> bad_depth =
        one_object(plus(object_head("BMP ", 10, 10), {0, 4, 0, 2, 0, 2, 0, 0, 0, 0}));
    ASSERT_NE(check_datafile_bytes(bad_depth), "");
    EXPECT_EQ(load_in_child(file_of(bad_depth)), CHILD_CRASHED);
    std::vector<unsigned char> end_type =
        one_object(plus(object_head("\xFF\xFF\xFF\xFF", 1, 1), {0}));
    ASSERT_NE(check_datafile_bytes(end_type), "");
    EXPECT_EQ(load_in_child(file_of(end_type)), CHILD_CRASHED);

    // The check itself picks the files here, so a new sound case in damages() is loaded in the
    // child as well without any change to this test.
    for (const Damage &damage : damages()) {
        if (check_datafile_bytes(damage.bytes).empty()) {
            EXPECT_EQ(load_in_child(file_of(damage.bytes)), CHILD_LOADED) << damage.what;
        }
    }
}

// Random damage to small files of both formats: whatever the check accepts
// loads without harm.
TEST_F(DatafileTest, EveryAcceptedMutationLoads) {
    // The seed is fixed, so the round number in a failure message is enough to get the same file
    // again.
    std::mt19937 rng(2024);
    int accepted = 0, refused = 0;
    for (int round = 0; round < 160; round++) {
        // Four rounds make a cycle: current plain, old plain, current packed, old packed. The 160
        // rounds give each combination 40 tries.
        bool old_format = round % 2 != 0, packed = round % 4 >= 2;
        std::vector<unsigned char> body = datafile_body(small_objects(old_format), old_format);
        switch (rng() % 3) {
        case 0:
            // The new length is from 0 to size - 1, so at least one byte is lost each time.
            body.resize(rng() % body.size());
            break;
        case 1: // the headers, sizes and type codes are in the first bytes
            for (int k = 0; k < 2; k++)
                body[rng() % std::min<size_t>(body.size(), 64)] = (unsigned char)rng();
            break;
        default:
            // Between one and four copies of a single byte go in somewhere before the end, so that
            // everything after them is shifted.
            body.insert(body.begin() + rng() % body.size(), 1 + rng() % 4, (unsigned char)rng());
            break;
        }
        // The damage is done before packing. The compressed stream is therefore valid in itself,
        // and the fault sits in the datafile structure that it expands to.
        std::vector<unsigned char> bytes = packfile_bytes(body, packed);
        if (!check_datafile_bytes(bytes).empty()) {
            refused++;
            continue;
        }
        accepted++;
        // Asks only that the child does not crash, where the cases above must load: random damage
        // may leave a file that the loader turns down in an orderly way.
        ASSERT_NE(load_in_child(file_of(bytes)), CHILD_CRASHED) << "round " << round;
    }
    // Both sides of the check were exercised.
    EXPECT_GT(accepted, 10);
    // Without these two lower bounds the test would pass even if the check refused everything, as
    // then no file would ever be loaded.
    EXPECT_GT(refused, 10);
}

TEST_F(DatafileTest, CheckFileReportsMissingAndOversizedFiles) {
    EXPECT_EQ(check_datafile_file(with_folder(folder, "none.dat")),
              "cannot open: No such file or directory");
    std::string path = with_folder(folder, "huge.dat");
    FILE *f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    // Seeks 10 bytes past 64 MiB and writes one byte there, for a length of 67108875. The gap is
    // never written, so the file is quick to make and on most file systems takes little disk
    // space.
    ASSERT_EQ(std::fseek(f, (64L << 20) + 10, SEEK_SET), 0);
    std::fputc(0, f);
    std::fclose(f);
    EXPECT_EQ(check_datafile_file(path), "larger than 64 MiB");
}

// ---------------------------------------------------------------------------
// The sample tool and Allegro's dat utility
// ---------------------------------------------------------------------------

TEST_F(DatafileTest, DatListsTheSampleFilesOfEveryFormat) {
    const char *dat = "/usr/bin/dat";
    if (access(dat, X_OK) != 0)
        GTEST_SKIP() << "no " << dat;
    const std::string tool = std::string(ROOMEDIT_BINARY_DIR) + "/make-sample-data";
    const char *options[] = {"", " --old-format", " --compressed", " --old-format --compressed"};
    struct Listing {
        const char *file;
        int bitmaps;
        const char *bitmap_line;
        int palettes;
    };
    // The counts are what each file must list: 297 tiles and a palette make the 298 objects of
    // qordata.dat. The panel images differ in size, so their pattern stops at the bracket.
    const Listing listings[] = {{"qordata.dat", 297, "bitmap (8x8, 8 bit)", 1},
                                {"monsters.dat", 172, "bitmap (16x16, 8 bit)", 0},
                                {"rope.dat", 43, "bitmap (", 0}};
    for (const char *opt : options) {
        SCOPED_TRACE(opt);
        std::string dir = folder + "/out";
        int status = 0;
        // Each option starts with an empty folder, so a file that the tool failed to write cannot
        // be replaced by one from the run before.
        run_command("rm -rf '" + dir + "' && mkdir '" + dir + "'", &status);
        run_command("'" + tool + "' '" + dir + "'" + opt, &status);
        ASSERT_EQ(status, 0);
        EXPECT_EQ(read_file(dir + "/empty.rom"), sample_default_name());
        for (const Listing &l : listings) {
            std::string out =
                run_command(std::string(dat) + " -l '" + dir + "/" + l.file + "'", &status);
            ASSERT_EQ(status, 0) << l.file;
            int objects = 0, bitmaps = 0, palettes = 0;
            size_t at = 0;
            while (at < out.size()) {
                size_t end = out.find('\n', at);
                // The last line may lack a newline. Then end is npos, the rest of the text is
                // taken, and at moves to the size so that the loop ends.
                std::string line = out.substr(at, end == std::string::npos ? end : end - at);
                at = end == std::string::npos ? out.size() : end + 1;
                // rfind with position 0 can match only at the start, so this is a prefix test.
                // Lines that are not part of the object list are passed over.
                if (line.rfind("- ", 0) != 0)
                    continue;
                objects++;
                if (line.rfind("- BMP ", 0) == 0 && line.find(l.bitmap_line) != std::string::npos)
                    bitmaps++;
                if (line.rfind("- PAL ", 0) == 0 && line.find("Palette") != std::string::npos)
                    palettes++;
            }
            // Objects are counted whatever their type, so an entry of an unexpected kind or bitmap
            // size shows as a difference here or in the two counts below.
            EXPECT_EQ(objects, l.bitmaps + l.palettes) << l.file;
            EXPECT_EQ(bitmaps, l.bitmaps) << l.file;
            EXPECT_EQ(palettes, l.palettes) << l.file;
        }
    }
    int status = 0;
    run_command("'" + tool + "' 2>/dev/null", &status);
    EXPECT_EQ(status, 2); // no folder: usage
}

// ---------------------------------------------------------------------------
// The sample art
// ---------------------------------------------------------------------------

TEST(SampleData, TilesAndPaletteAreWhatTheEditorNeeds) {
    std::vector<DatObject> t = sample_tile_objects();
    ASSERT_EQ(t.size(), 298u);
    for (int e = 0; e <= 296; e++) {
        ASSERT_EQ(t[e].kind, DatObject::BITMAP) << e;
        ASSERT_EQ(t[e].w, 8) << e;
        ASSERT_EQ(t[e].h, 8) << e;
    }
    // The marker has 8 x 8 = 64 pixels, and colour 0 is the one draw_sprite leaves out. Between 17
    // and 55 clear pixels means a visible shape with the tile showing round it.
    const std::vector<unsigned char> &marker = t[POINTER_MARKER].bytes;
    int clear = (int)std::count(marker.begin(), marker.end(), 0);
    EXPECT_GT(clear, 16); // a sprite, not a square
    EXPECT_LT(clear, 56);

    const std::vector<unsigned char> &pal = t[TILE_PALETTE_ENTRY].bytes;
    ASSERT_EQ(t[TILE_PALETTE_ENTRY].kind, DatObject::PALETTE);
    ASSERT_EQ(pal.size(), 768u);
    // Components above 63 do not fit the 6-bit palette scale, and the old format's shift by 2
    // would take them past one byte: 64 << 2 is 256.
    EXPECT_TRUE(std::all_of(pal.begin(), pal.end(), [](unsigned char c) { return c <= 63; }));
    EXPECT_EQ(pal[0] + pal[1] + pal[2], 0);
    // The editor's text and frame colours stand out on black.
    for (int c : {4, 8, 12, 14, 67, 68, 69})
        EXPECT_GE(std::max({pal[c * 3], pal[c * 3 + 1], pal[c * 3 + 2]}), 40) << "colour " << c;
    // 240..243 start blue, 244..247 magenta or black.
    for (int c = 240; c <= 243; c++)
        EXPECT_TRUE(pal[c * 3] == 0 && pal[c * 3 + 1] == 0 && pal[c * 3 + 2] >= 20) << c;
    for (int c = 244; c <= 247; c++)
        EXPECT_TRUE(pal[c * 3] == pal[c * 3 + 2] && pal[c * 3 + 1] == 0) << c;

    // The strip at start-up (26..41) shows water in 240..243 and energy in
    // 244..247, so the animation can be seen at once.
    bool water = false, pulse = false;
    for (int e = 26; e <= 41; e++)
        for (unsigned char c : t[e].bytes) {
            // The flags gather over all 16 tiles of the strip, so one pixel of each range anywhere
            // in it is enough.
            water |= c >= 240 && c <= 243;
            pulse |= c >= 244 && c <= 247;
        }
    EXPECT_TRUE(water);
    EXPECT_TRUE(pulse);
    // Tiles 1..255 are drawings: no two of 17..255 are alike, and each has
    // at least two colours.
    for (int e = 1; e <= 255; e++) {
        const std::vector<unsigned char> &p = t[e].bytes;
        EXPECT_NE(std::count(p.begin(), p.end(), p[0]), 64) << "tile " << e << " is flat";
        // Starting at e + 1 compares each pair once and never a tile with itself. The test on e
        // keeps tiles 1 to 16 out of the comparison, as they may look alike; they are still
        // checked for being flat.
        for (int f = std::max(17, e + 1); e >= 17 && f <= 255; f++)
            EXPECT_NE(p, t[f].bytes) << "tiles " << e << " and " << f;
    }
}

TEST(SampleData, MonstersWalkLeftThenRight) {
    std::vector<DatObject> m = sample_monster_objects();
    ASSERT_EQ(m.size(), (size_t)MONSTER_STRIP_FRAMES);
    for (const DatObject &f : m) {
        ASSERT_EQ(f.w, 16);
        ASSERT_EQ(f.h, 16);
        // Of 256 pixels, 41 to 229 must be clear, which rules out both a filled square and a
        // nearly empty frame.
        int clear = (int)std::count(f.bytes.begin(), f.bytes.end(), 0);
        EXPECT_GT(clear, 40); // transparent round the figure
        EXPECT_LT(clear, 230);
    }
    // 21 kinds of eight frames: four walking left, the same four mirrored.
    for (int kind = 0; kind < 21; kind++)
        for (int f = 0; f < 4; f++) {
            // Frame f of a kind is at kind * 8 + f and its mirror image four further on: for kind
            // 2, frame 1, these are entries 17 and 21. Column x of one must equal column 15 - x of
            // the other.
            const DatObject &left = m[kind * 8 + f], &right = m[kind * 8 + 4 + f];
            for (int y = 0; y < 16; y++)
                for (int x = 0; x < 16; x++)
                    ASSERT_EQ(left.bytes[y * 16 + x], right.bytes[y * 16 + 15 - x])
                        << "kind " << kind << " frame " << f;
            // Compares each frame with the next of its cycle, frame 3 with frame 0 again, so that
            // every step of the walk changes the picture.
            EXPECT_NE(left.bytes, m[kind * 8 + (f + 1) % 4].bytes) << "kind " << kind;
        }
}

// The caps and panel images, at the places the fixed screen draws them,
// overlap neither each other, nor the strips, the prompt line and the
// captions, nor the frame lines the tests of the fixed screen look at.
TEST(SampleData, PanelImagesFitTheirPlaces) {
    std::vector<DatObject> p = sample_panel_objects();
    ASSERT_EQ(p.size(), 43u);
    struct Place {
        int entry, x, y;
    };
    const Place places[] = {{29, 267, 0},   {28, 267, 145}, {31, 311, 0},   {30, 311, 180},
                            {40, 0, 150},   {36, 50, 150},  {33, 100, 150}, {38, 150, 150},
                            {34, 200, 150}, {42, 0, 161},   {41, 50, 161},  {35, 100, 161},
                            {32, 152, 161}, {37, 226, 161}};
    struct Box {
        // Both corners belong to the box, so a single pixel has x1 equal to x2 and a box one pixel
        // wide can stand for a frame line.
        int x1, y1, x2, y2;
    };
    // What draw_sprite puts on the screen: the box round the image's
    // non-zero pixels.
    auto box_of = [&](const Place &pl) {
        const DatObject &o = p[pl.entry];
        // Starts inside out, so the first non-zero pixel sets all four sides. An image without
        // such a pixel keeps x2 at -1, which the ASSERT_GE below reports as empty.
        Box b{1000, 1000, -1, -1};
        for (int y = 0; y < o.h; y++)
            for (int x = 0; x < o.w; x++)
                if (o.bytes[y * o.w + x] != 0)
                    b = Box{std::min(b.x1, pl.x + x), std::min(b.y1, pl.y + y),
                            std::max(b.x2, pl.x + x), std::max(b.y2, pl.y + y)};
        return b;
    };
    auto meet = [](Box a, Box b) {
        // Uses <= because the corners are inclusive: boxes that share one column or row of pixels
        // count as overlapping.
        return a.x1 <= b.x2 && b.x1 <= a.x2 && a.y1 <= b.y2 && b.y1 <= a.y2;
    };
    const Box keep_clear[] = {
        {270, 16, 277, 143},  // the tile strip
        {310, 16, 325, 175},  // the monster strip
        {0, 0, 256, 138},     // the room view, its frame, the name line
        {0, 140, 311, 147},   // the prompt line, as far as its longest text
        {0, 170, 167, 177},   // "[B]g Color [M]onsters"
        {0, 180, 247, 187},   // "Use the Arrow to move round map"
        {10, 190, 81, 233},   // the room map
        {85, 195, 316, 227},  // "<- You are there", the location and exits lines
        {340, 20, 359, 27},   // the monster count label
        {260, 150, 260, 156}, // the left line of the tile strip frame
        {305, 150, 305, 180}, // the left line of the monster strip frame
        {274, 156, 274, 156}, // the tile frame's bottom line under its cap
    };
    for (const Place &a : places) {
        ASSERT_EQ(p[a.entry].kind, DatObject::BITMAP);
        Box ba = box_of(a);
        ASSERT_GE(ba.x2, 0) << "entry " << a.entry << " is empty";
        EXPECT_LE(ba.x2, 359);
        for (const Box &k : keep_clear)
            EXPECT_FALSE(meet(ba, k))
                << "entry " << a.entry << " covers (" << k.x1 << ", " << k.y1 << ")";
        for (const Place &b : places) {
            // Both references point into the same array, so comparing addresses orders them. Each
            // pair is tested once, and an image is not tested against itself.
            if (&a < &b) {
                EXPECT_FALSE(meet(ba, box_of(b)))
                    << "entries " << a.entry << " and " << b.entry << " overlap";
            }
        }
    }
}

// ---------------------------------------------------------------------------
// Start-up with damaged datafiles
// ---------------------------------------------------------------------------

namespace {

class DatafileStartupTest : public EditorTest {
  protected:
    // The editor must not be open before the damage is done. The test calls open_editor() itself
    // and looks at its status and output.
    bool open_at_setup() override { return false; }
};

// Rewrites one sample file with `objects` in the plain current format.
void rewrite(const char *name, const std::vector<DatObject> &objects) {
    // A failed ASSERT leaves only this helper, not the test that called it. The failure is still
    // recorded. The name is relative, so the file is written to the current folder.
    ASSERT_EQ(write_datafile(name, objects, DatFormat{}), 0);
}

} // namespace

TEST_F(DatafileStartupTest, EachFaultStopsStartUpWithOneLine) {
    struct Case {
        const char *what;
        std::function<void()> damage;
        const char *line; // the whole stderr line, without "roomedit: "
    };
    // The lambdas hold these lists by reference and change a copy, so damage from one case does
    // not reach the next.
    auto tiles = sample_tile_objects();
    auto monsters = sample_monster_objects();
    auto panel = sample_panel_objects();
    const Case cases[] = {
        {"missing file", [] { std::remove("qordata.dat"); },
         "qordata.dat: cannot open: No such file or directory (name the datafiles' folder with "
         "--data DIR, or write sample ones with make-sample-data DIR)"},
        {"truncated file",
         [] {
             auto v = read_file("monsters.dat");
             // The last frame, entry 171, takes 6 bytes of depth, width and height and 256 of
             // pixels. With 100 gone, 162 of its 262 bytes are left, which are the numbers in the
             // message.
             v.resize(v.size() - 100);
             write_file("monsters.dat", v);
         },
         "monsters.dat: cut short in object 171 (needs 262 bytes, 162 left)"},
        {"one object too many",
         [] {
             auto v = read_file("rope.dat");
             // Offset 8 is the count of an uncompressed current-format file, behind the two 4-byte
             // tags. This works because the sample data is written with DatFormat{} before each
             // case.
             put_be32(v, 8, 44);
             write_file("rope.dat", v);
         },
         "rope.dat: declares 44 objects but holds 43"},
        {"one object too few",
         [] {
             auto v = read_file("qordata.dat");
             put_be32(v, 8, 297);
             write_file("qordata.dat", v);
         },
         "qordata.dat: declares 297 objects but holds 298"},
        {"palette entry a bitmap",
         [&] {
             auto t = tiles;
             t[297] = dat_bitmap(8, 8, std::vector<unsigned char>(64, 1));
             rewrite("qordata.dat", t);
         },
         "qordata.dat: entry 297 is not a 256-colour palette"},
        {"tile smaller than 8 x 8",
         [&] {
             auto t = tiles;
             t[99] = dat_bitmap(8, 7, std::vector<unsigned char>(56, 1));
             rewrite("qordata.dat", t);
         },
         "qordata.dat: entry 99 is 8 x 7, smaller than 8 x 8"},
        {"16-bit tile",
         [&] {
             auto t = tiles;
             t[40].depth = 16;
             // At 16 bits the 64 pixels need 128 bytes. With the right length the file passes the
             // structure check, and it is the entry check that has to refuse it.
             t[40].bytes.resize(128);
             rewrite("qordata.dat", t);
         },
         "qordata.dat: entry 40 is not an 8-bit bitmap"},
        {"monster frame smaller than 16 x 16",
         [&] {
             auto m = monsters;
             m[10] = dat_bitmap(15, 16, std::vector<unsigned char>(240, 1));
             rewrite("monsters.dat", m);
         },
         "monsters.dat: entry 10 is 15 x 16, smaller than 16 x 16"},
        {"panel entries missing",
         [&] {
             auto p = panel;
             // The 40 objects left are sound and the count matches them, so the fault is found
             // only by comparing with the number the editor needs.
             p.resize(40);
             rewrite("rope.dat", p);
         },
         "rope.dat: holds 40 objects, needs 43"},
        {"panel entry not a bitmap",
         [&] {
             auto p = panel;
             p[35] = dat_data({1, 2, 3});
             rewrite("rope.dat", p);
         },
         "rope.dat: entry 35 is not a bitmap"},
        {"compressed file cut short",
         [&] {
             auto v = datafile_bytes(tiles, DatFormat{false, true});
             v.resize(v.size() / 2);
             write_file("qordata.dat", v);
         },
         nullptr}, // the position depends on the stream: only the file is named
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Writes the whole set afresh for each case, so the damage from the case before is gone
        // and each message comes from one fault.
        ASSERT_EQ(write_sample_data("", DatFormat{}), "");
        c.damage();
        testing::internal::CaptureStderr();
        int status = open_editor();
        std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(status, 1);
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
        // A null line marks the case whose position cannot be foretold. There, only the beginning
        // of the message is compared.
        if (c.line)
            EXPECT_EQ(err, std::string("roomedit: ") + c.line + "\n");
        else
            EXPECT_EQ(err.rfind("roomedit: qordata.dat: cut short in object", 0), 0u) << err;
        // Nothing stays loaded after a fault.
        EXPECT_EQ(tile_data, nullptr);
        EXPECT_EQ(monster_data, nullptr);
        EXPECT_EQ(panel_data, nullptr);
    }
    // And the sound files open.
    ASSERT_EQ(write_sample_data("", DatFormat{true, true}), "");
    // Opens with old-format compressed files, so the last step shows both that earlier faults left
    // nothing behind and that start-up takes this format too.
    EXPECT_EQ(open_editor(), 0);
}

namespace {

// A monster datafile of only 20 frames.
class ShortMonsterFileTest : public EditorTest {
  protected:
    void write_data() override {
        // The full sample set is written first and the monster file then replaced. The other way
        // round, the short file would be overwritten.
        EditorTest::write_data();
        auto m = sample_monster_objects();
        m.resize(20);
        ASSERT_EQ(write_datafile(folder + "/monsters.dat", m, DatFormat{}), 0);
    }

    // Holds `scancode` for one pass, starting at `from`, and returns
    // current_monster once the loop is back at the room view.
    int after_key(int scancode, int from) {
        current_monster = from;
        // Lets the loop settle on the new current_monster before the key goes down, so what is
        // returned comes from this key press alone.
        pass_until_idle();
        script_key(scancode, true);
        pass();
        // Released after a single pass, so the key moves the strip one step and is not seen as
        // held down.
        script_key(scancode, false);
        pass_until_idle();
        return current_monster;
    }
};

} // namespace

TEST_F(ShortMonsterFileTest, StripKeysStopAtTheLastFrame) {
    EXPECT_EQ(monster_frame_count, 20);
    EXPECT_EQ(last_monster_frame(), 19);
    EXPECT_EQ(monster_bitmap(19), (BITMAP *)monster_data[19].dat);
    // Entry 20 of the loaded array is its end marker and not a frame, so the accessor must give
    // null from there on.
    EXPECT_EQ(monster_bitmap(20), nullptr);
    EXPECT_EQ(after_key(KEY_D, 18), 19);
    EXPECT_EQ(after_key(KEY_D, 19), 19);
    // KEY_T moves five frames on: 14 becomes 19. From 15 it would reach 20, past the last frame,
    // and the strip stays where it is instead of going as far as it can. KEY_R goes back by the
    // same five.
    EXPECT_EQ(after_key(KEY_T, 14), 19);
    EXPECT_EQ(after_key(KEY_T, 15), 15);
    EXPECT_EQ(after_key(KEY_R, 19), 14);
    // The strip from frame 15 on draws 15..19 and leaves the last four cells
    // as they were.
    int before = pixel(317, 16 + 18 * 8 + 8);
    // The strip has nine cells, each 18 pixels below the last, starting at y = 16. From frame 15,
    // cells 0 to 4 show 15 to 19, and cells 5 to 8 have no frame. The pixel remembered above lies
    // in cell 8.
    current_monster = 15;
    draw_strips();
    EXPECT_EQ(pixel(317, 16 + 18 * 8 + 8), before);
    const BITMAP *frame19 = monster_bitmap(19);
    // Looks at the middle of cell 4: x = 310 + 8 and y = 16 + 72 + 8 = 96 on the screen must show
    // pixel (8, 8) of frame 19.
    EXPECT_EQ(pixel(310 + 8, 16 + 18 * 4 + 8), getpixel((BITMAP *)frame19, 8, 8));
}
