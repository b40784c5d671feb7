/*
 * artpack: unpacking datafiles into images and packing them back - round
 * trips on the sample files and on files made by Allegro's dat, a painted
 * change reaching the editor, the inputs it refuses with one line, and
 * images mapped by colour to the game palette whatever a paint program did
 * to their own palette.
 */
#include "support/editor_fixture.h"

#include "artpack/artpack.h"
#include "artpack/colour_map.h"
#include "artpack/datafile_objects.h"
#include "common/png_io.h"
#include "assets/datafiles.h"
#include "fixtures/dat_layout.h"
#include "sample_data.h"
#include "worldtool/worldtool.h"

#include <png.h>
#include <zlib.h>

#include <cstdio>
#include <cstring>
#include <functional>

namespace {

const char *const FILE_NAMES[3] = {"qordata.dat", "monsters.dat", "rope.dat"};

// Runs artpack with `args`; its status, and what it printed on stderr.
int artpack(std::vector<std::string> args, std::string *err = nullptr) {
    args.insert(args.begin(), "artpack");
    std::vector<const char *> argv;
    for (const std::string &a : args)
        argv.push_back(a.c_str());
    std::string out, e;
    int status = artpack_run((int)argv.size(), argv.data(), out, e);
    if (err)
        *err = e;
    return status;
}

// A PNG of colour type `type` and `depth` bits, w x h, all pixels 1.
void write_png(const std::string &path, int w, int h, int type, int depth) {
    FILE *f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_init_io(png, f);
    png_set_IHDR(png, info, w, h, depth, type, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_color colours[16] = {};
    if (type == PNG_COLOR_TYPE_PALETTE)
        png_set_PLTE(png, info, colours, 1 << (depth < 4 ? depth : 4));
    png_write_info(png, info);
    int channels = type == PNG_COLOR_TYPE_RGB ? 3 : 1;
    std::vector<unsigned char> row((size_t)w * channels * depth / 8 + 1, 0x11);
    for (int y = 0; y < h; y++)
        png_write_row(png, row.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    std::fclose(f);
}

// The 8-bit colours of the sample palette, so that images of its indices
// show its colours (pack maps pixels by colour).
std::vector<unsigned char> sample_palette_8bit() {
    std::vector<DatObject> tiles = sample_tile_objects();
    std::vector<unsigned char> rgb8;
    for (int i = 0; i < 256; i++)
        for (int c = 0; c < 3; c++) {
            unsigned char c6 = tiles[297].bytes[i * 3 + c];
            rgb8.push_back((unsigned char)(c6 << 2 | c6 >> 4));
        }
    return rgb8;
}

// An 8-bit paletted image of w x h in colour `c` of the sample palette.
void write_indexed(const std::string &path, int w, int h, int c) {
    IndexedImage img;
    img.w = w;
    img.h = h;
    img.pixels.assign((size_t)w * h, (unsigned char)c);
    img.palette = sample_palette_8bit();
    ASSERT_EQ(write_indexed_png(path, img), "");
}

std::vector<DatObject> objects_of(const std::string &path) {
    std::vector<DatObject> objects;
    EXPECT_EQ(read_datafile_objects(path, objects), "") << path;
    return objects;
}

class ArtpackTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(start_datafile_library());
        folder = make_temp_folder();
        ASSERT_FALSE(folder.empty());
        sample = folder + "/sample";
        ASSERT_EQ(std::system(("mkdir -p '" + sample + "'").c_str()), 0);
        ASSERT_EQ(write_sample_data(sample, DatFormat{}), "");
    }
    void TearDown() override {
        unload_datafiles();
        remove_folder(folder);
    }
    std::string at(const std::string &name) { return folder + "/" + name; }
    std::string folder, sample;
};

} // namespace

// Unpacked and packed again on the files it came from, the sample data
// comes back byte for byte; packed with no files to start from, it loads
// to the same pixels, palette and entry order; a pack of a pack is the same.
TEST_F(ArtpackTest, SampleDataRoundTrips) {
    ASSERT_EQ(artpack({"unpack", sample, at("art")}), 0);
    ASSERT_EQ(artpack({"pack", at("art"), at("kept"), "--base", sample}), 0);
    for (const char *name : FILE_NAMES)
        EXPECT_EQ(read_file(at("kept/") + name), read_file(sample + "/" + name)) << name;

    ASSERT_EQ(artpack({"pack", at("art"), at("fresh")}), 0);
    ASSERT_EQ(load_datafiles(at("fresh"), NEED_ALL), "");
    std::vector<DatObject> tiles = sample_tile_objects(), frames = sample_monster_objects(),
                           panel = sample_panel_objects();
    auto same = [](BITMAP *b, const DatObject &o) {
        if (!b || b->w != o.w || b->h != o.h)
            return false;
        for (int y = 0; y < o.h; y++)
            for (int x = 0; x < o.w; x++)
                if (getpixel(b, x, y) != o.bytes[y * o.w + x])
                    return false;
        return true;
    };
    for (int e = 0; e <= 255; e++)
        EXPECT_TRUE(same(tile_bitmap(e), tiles[e])) << "tile " << e;
    for (int i = 0; i < 768; i++)
        ASSERT_EQ(((const unsigned char *)tile_palette())[i / 3 * 4 + i % 3], tiles[297].bytes[i])
            << "palette component " << i;
    EXPECT_EQ(monster_frame_count, 172);
    for (int e = 0; e < 172; e++)
        EXPECT_TRUE(same(monster_bitmap(e), frames[e])) << "frame " << e;
    for (int e = 28; e <= 42; e++) {
        if (e != 39) {
            EXPECT_TRUE(same(panel_bitmap(e), panel[e])) << "panel " << e;
        }
    }
    unload_datafiles();

    ASSERT_EQ(artpack({"pack", at("art"), at("again")}), 0);
    ASSERT_EQ(artpack({"unpack", at("again"), at("art2")}), 0);
    ASSERT_EQ(artpack({"pack", at("art2"), at("again2"), "--base", at("again")}), 0);
    for (const char *name : FILE_NAMES) {
        EXPECT_EQ(read_file(at("again/") + name), read_file(at("fresh/") + name)) << name;
        EXPECT_EQ(read_file(at("again2/") + name), read_file(at("fresh/") + name)) << name;
    }
}

// Files made by Allegro's dat: after unpack and pack every object is there
// in its place with its type, properties and payload - sounds, tunes,
// fonts, sprites, the grabber's own object - and packing the result again
// changes no byte.
TEST_F(ArtpackTest, DatMadeFilesKeepEveryObject) {
    for (const DatFixtureSet &set : DAT_FIXTURE_SETS) {
        SCOPED_TRACE(set.folder);
        std::string base = std::string(ROOMEDIT_SOURCE_DIR) + "/tests/fixtures/dat/" + set.folder;
        std::string art = at(std::string("art-") + set.folder),
                    out = at(std::string("out-") + set.folder);
        ASSERT_EQ(artpack({"unpack", base, art}), 0);
        ASSERT_EQ(artpack({"pack", art, out, "--base", base}), 0);
        for (const char *name : FILE_NAMES) {
            std::vector<DatObject> was = objects_of(base + "/" + name),
                                   now = objects_of(out + "/" + name);
            ASSERT_EQ(now.size(), was.size()) << name;
            for (size_t e = 0; e < was.size(); e++) {
                EXPECT_EQ(now[e].type, was[e].type) << name << " " << e;
                EXPECT_EQ(now[e].properties, was[e].properties) << name << " " << e;
                EXPECT_EQ(now[e].bytes, was[e].bytes) << name << " " << e;
            }
        }
        ASSERT_EQ(artpack({"pack", art, out + "-again", "--base", out}), 0);
        for (const char *name : FILE_NAMES)
            EXPECT_EQ(read_file(out + "-again/" + name), read_file(out + "/" + name)) << name;
    }
}

// A tile painted in the sheet reaches the editor's tile, and nothing else
// changes: the other tiles, the palette, the sound beside them.
TEST_F(ArtpackTest, PaintedTileReachesTheEditor) {
    std::string base = std::string(ROOMEDIT_SOURCE_DIR) + "/tests/fixtures/dat/file-compressed";
    ASSERT_EQ(artpack({"unpack", base, at("art")}), 0);
    IndexedImage sheet;
    ASSERT_EQ(read_indexed_png(at("art/tiles.png"), sheet), "");
    // Tile 26 is cell 25: row 1, column 10 of the 15-wide sheet.
    ASSERT_EQ(sheet.w, 15 * 8);
    for (int y = 0; y < 8; y++)
        sheet.pixels[(size_t)(8 + y) * sheet.w + 10 * 8 + y] = 14;
    ASSERT_EQ(write_indexed_png(at("art/tiles.png"), sheet), "");
    ASSERT_EQ(artpack({"pack", at("art"), at("out"), "--base", base}), 0);

    ASSERT_EQ(load_datafiles(at("out"), NEED_ALL), "");
    std::vector<DatObject> tiles = sample_tile_objects();
    for (int y = 0; y < 8; y++)
        for (int x = 0; x < 8; x++)
            ASSERT_EQ(getpixel(tile_bitmap(26), x, y), x == y ? 14 : tiles[26].bytes[y * 8 + x]);
    for (int x = 0; x < 8; x++)
        EXPECT_EQ(getpixel(tile_bitmap(25), x, x), tiles[25].bytes[x * 9]);
    EXPECT_EQ(tile_data[256].type, DAT_SAMPLE);
    EXPECT_EQ(((SAMPLE *)tile_data[256].dat)->len, 300u);
    unload_datafiles();
}

TEST_F(ArtpackTest, RefusesBadInputsWithOneLine) {
    ASSERT_EQ(artpack({"unpack", sample, at("art")}), 0);
    struct Case {
        const char *what;
        std::function<void()> make;
        std::vector<std::string> args; // after "pack ART OUT"
        const char *line;              // stderr, the folder's path replaced by "ART"
    };
    std::string art = at("art");
    const Case cases[] = {
        {"an RGB image of a colour not in the palette",
         [&] { write_png(art + "/pointer.png", 8, 8, PNG_COLOR_TYPE_RGB, 8); },
         {"--base", sample},
         "artpack: ART/pointer.png: pixel (0, 0) is #111111, not a colour of the palette\n"},
        {"a grey image",
         [&] { write_png(art + "/pointer.png", 8, 8, PNG_COLOR_TYPE_GRAY, 8); },
         {"--base", sample},
         "artpack: ART/pointer.png: not an 8-bit paletted, RGB or RGBA image (grey, 8 bits a "
         "channel)\n"},
        {"a 4-bit paletted image",
         [&] { write_png(art + "/panel-33.png", 8, 8, PNG_COLOR_TYPE_PALETTE, 4); },
         {"--base", sample},
         "artpack: ART/panel-33.png: not an 8-bit paletted, RGB or RGBA image (paletted, 4 bits "
         "a pixel)\n"},
        {"a sheet of part cells",
         [&] { write_indexed(art + "/tiles.png", 20, 16, 3); },
         {"--base", sample},
         "artpack: ART/tiles.png: 20 x 16 is not a whole number of 8 x 8 cells\n"},
        {"more tiles than entries",
         [&] { write_indexed(art + "/tiles.png", 128, 136, 3); },
         {"--base", sample},
         "artpack: ART/tiles.png: 272 tiles, more than the 255 tile entries\n"},
        {"more frames than the strip shows",
         [&] { write_indexed(art + "/monsters.png", 16, 16 * 173, 3); },
         {"--base", sample},
         "artpack: ART/monsters.png: 173 frames, more than the 172 the editor shows\n"},
        {"an image missing without a base",
         [&] { std::remove((art + "/panel-40.png").c_str()); },
         {},
         "artpack: ART/panel-40.png: missing (give --base DIR to keep the entries of existing "
         "datafiles)\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(std::system(("rm -rf '" + art + "'").c_str()), 0);
        ASSERT_EQ(artpack({"unpack", sample, art}), 0);
        c.make();
        std::vector<std::string> args = {"pack", art, at("out")};
        args.insert(args.end(), c.args.begin(), c.args.end());
        std::string err;
        EXPECT_EQ(artpack(args, &err), 1);
        std::string line = c.line;
        line.replace(line.find("ART"), 3, art);
        EXPECT_EQ(err, line);
    }

    // Frames may not overwrite what follows a base's frames.
    std::vector<DatObject> frames = sample_monster_objects();
    frames.resize(20);
    frames.push_back(dat_palette(std::vector<unsigned char>(768, 1)));
    ASSERT_EQ(write_datafile(sample + "/monsters.dat", frames, DatFormat{}), 0);
    ASSERT_EQ(std::system(("rm -rf '" + art + "'").c_str()), 0);
    ASSERT_EQ(artpack({"unpack", sample, art}), 0);
    write_indexed(art + "/monsters.png", 16, 16 * 22, 3);
    std::string err;
    EXPECT_EQ(artpack({"pack", art, at("out"), "--base", sample}, &err), 1);
    EXPECT_EQ(err, "artpack: " + art + "/monsters.png: frame 20 would replace entry 20 of " +
                       sample + "/monsters.dat, a \"PAL \" object\n");

    // Usage errors and help.
    EXPECT_EQ(artpack({}), 2);
    EXPECT_EQ(artpack({"pack", art}), 2);
    EXPECT_EQ(artpack({"frobnicate", "a", "b"}), 2);
    EXPECT_EQ(artpack({"pack", art, at("out"), "--base"}), 2);
    EXPECT_EQ(artpack({"--help"}), 0);
    EXPECT_EQ(artpack({"unpack", at("nowhere"), at("x")}, &err), 1);
    EXPECT_EQ(err, "artpack: " + at("nowhere") +
                       "/qordata.dat: cannot open: No such file or directory\n");
}

namespace {

std::vector<unsigned char> be(long x, int bytes) {
    std::vector<unsigned char> v;
    for (int i = bytes - 1; i >= 0; i--)
        v.push_back((unsigned char)(x >> (8 * i)));
    return v;
}

// Draws every character 32..126 of `f`, for comparing fonts.
std::vector<int> drawn_text(FONT *f) {
    std::string text;
    for (int c = 32; c <= 126; c++)
        text += (char)c;
    BITMAP *b = create_bitmap_ex(8, 95 * 10, 20);
    clear_to_color(b, 0);
    textout_ex(b, f, text.c_str(), 0, 0, 15, 0);
    std::vector<int> px;
    for (int y = 0; y < b->h; y++)
        for (int x = 0; x < b->w; x++)
            px.push_back(getpixel(b, x, y));
    destroy_bitmap(b);
    return px;
}

} // namespace

// A pre-3.0 file kept as the base: each object becomes the current object
// Allegro makes of it - the same pixels, colours, sound, tune, glyphs.
TEST_F(ArtpackTest, OldFormatObjectsBecomeTheObjectsAllegroMakes) {
    std::vector<std::vector<unsigned char>> objects = {
        {0, 3, 0, 3, 0, 2, 1, 2, 3, 4, 5, 6},                    // 3: a bitmap
        {0, 2, 0, 16, 0, 1, 0x80, 0x01, 0, 0, 0xFF, 0, 0, 0x0F}, // 2: planar
        {0, 12, 0, 8, 0x1F, 0x40, 0, 0, 0, 3, 9, 8, 7},          // 12: a sample
        {0, 14, 0, 2, 0, 1, 0, 0, 0, 4, 2, 5, 6, 0},             // 14: a run-length sprite
        {0, 15, 0, 0, 0, 2, 0xAB, 0xCD},                         // 15: FLI data
        {0, 8},                                                  // 8: an 8 x 8 font
        {0, 7},                                                  // 7: a palette
        {0, 13, 0, 96},                                          // 13: a MIDI tune
        {0, 9, 0, 2, 0, 3, 1, 2, 3, 4, 5, 6, 0, 1, 0, 1, 9},     // 9: glyph bitmaps, to the end
    };
    for (int i = 0; i < 95 * 8; i++)
        objects[5].push_back((unsigned char)(i * 13));
    for (int i = 0; i < 768; i++)
        objects[6].push_back((unsigned char)(i % 256));
    for (int t = 0; t < 32; t++) {
        std::vector<unsigned char> len = be(t == 3 ? 2 : 0, 4);
        objects[7].insert(objects[7].end(), len.begin(), len.end());
        if (t == 3)
            objects[7].insert(objects[7].end(), {0x90, 0x40});
    }
    std::vector<unsigned char> body = datafile_header((long)objects.size(), true);
    for (const auto &o : objects)
        append_bytes(body, o);
    std::string old_path = at("old.dat"), new_path = at("new.dat");
    ASSERT_TRUE(write_file(old_path, packfile_bytes(body, false)));
    std::vector<DatObject> read;
    ASSERT_EQ(read_datafile_objects(old_path, read), "");
    ASSERT_EQ(write_datafile(new_path, read, DatFormat{}), 0);

    DATAFILE *was = load_datafile(old_path.c_str()), *now = load_datafile(new_path.c_str());
    ASSERT_NE(was, nullptr);
    ASSERT_NE(now, nullptr);
    for (size_t e = 0; e < objects.size(); e++) {
        SCOPED_TRACE("object " + std::to_string(e));
        ASSERT_EQ(now[e].type, was[e].type);
        void *a = was[e].dat, *b = now[e].dat;
        switch (was[e].type) {
        case DAT_BITMAP: {
            BITMAP *x = (BITMAP *)a, *y = (BITMAP *)b;
            ASSERT_EQ(x->w, y->w);
            ASSERT_EQ(x->h, y->h);
            for (int py = 0; py < x->h; py++)
                for (int px = 0; px < x->w; px++)
                    EXPECT_EQ(getpixel(x, px, py), getpixel(y, px, py));
            break;
        }
        case DAT_SAMPLE: {
            SAMPLE *x = (SAMPLE *)a, *y = (SAMPLE *)b;
            EXPECT_EQ(x->bits, y->bits);
            EXPECT_EQ(x->freq, y->freq);
            ASSERT_EQ(x->len, y->len);
            EXPECT_EQ(std::memcmp(x->data, y->data, x->len), 0);
            break;
        }
        case DAT_RLE_SPRITE: {
            RLE_SPRITE *x = (RLE_SPRITE *)a, *y = (RLE_SPRITE *)b;
            EXPECT_EQ(x->w, y->w);
            ASSERT_EQ(x->size, y->size);
            EXPECT_EQ(std::memcmp(x->dat, y->dat, x->size), 0);
            break;
        }
        case DAT_FONT:
            EXPECT_EQ(drawn_text((FONT *)a), drawn_text((FONT *)b));
            break;
        case DAT_MIDI: {
            MIDI *x = (MIDI *)a, *y = (MIDI *)b;
            EXPECT_EQ(x->divisions, y->divisions);
            for (int t = 0; t < MIDI_TRACKS; t++) {
                ASSERT_EQ(x->track[t].len, y->track[t].len) << t;
                if (x->track[t].len > 0) {
                    EXPECT_EQ(std::memcmp(x->track[t].data, y->track[t].data, x->track[t].len), 0);
                }
            }
            break;
        }
        default: // the palette and the FLI data: bytes
            ASSERT_EQ(now[e].size, was[e].size);
            if (was[e].type == DAT_PALETTE) {
                for (int i = 0; i < 256; i++) {
                    EXPECT_EQ(((RGB *)a)[i].r, ((RGB *)b)[i].r);
                    EXPECT_EQ(((RGB *)a)[i].g, ((RGB *)b)[i].g);
                    EXPECT_EQ(((RGB *)a)[i].b, ((RGB *)b)[i].b);
                }
            } else {
                EXPECT_EQ(std::memcmp(a, b, was[e].size), 0);
            }
        }
    }
    unload_datafile(was);
    unload_datafile(now);
}

// The tile and monster sheets of worldtool's Tiled export are art sheets
// too: packed on the files they came from, those come back byte for byte.
TEST_F(ArtpackTest, TiledExportSheetsPackBack) {
    ASSERT_TRUE(write_file(at("w.rom"), std::vector<unsigned char>(68810, 0)));
    std::string out, err;
    std::vector<std::string> args = {"worldtool", "export-tiled", at("w.rom"),
                                     at("tiled"), "--data",       sample};
    std::vector<const char *> argv;
    for (const std::string &a : args)
        argv.push_back(a.c_str());
    ASSERT_EQ(worldtool_run((int)argv.size(), argv.data(), out, err), 0) << err;
    ASSERT_TRUE(start_datafile_library());
    ASSERT_EQ(artpack({"unpack", sample, at("art")}), 0);
    for (const char *sheet : {"tiles.png", "monsters.png"})
        ASSERT_TRUE(write_file(at("art/") + sheet, read_file(at("tiled/") + sheet)));
    ASSERT_EQ(artpack({"pack", at("art"), at("out"), "--base", sample}), 0);
    for (const char *name : FILE_NAMES)
        EXPECT_EQ(read_file(at("out/") + name), read_file(sample + "/" + name)) << name;
}

// A tile or frame larger than its cell is cut to the cell by unpack; packed
// back unpainted it keeps its whole bitmap, as the pointer image and the
// markers draw it whole.
TEST_F(ArtpackTest, LargerTilesAndFramesSurviveUnpainted) {
    std::vector<DatObject> tiles = sample_tile_objects(), frames = sample_monster_objects();
    std::vector<unsigned char> big(10 * 10);
    for (size_t i = 0; i < big.size(); i++)
        big[i] = (unsigned char)(i % 7 + 1);
    tiles[5] = dat_bitmap(10, 10, big);
    frames[3] = dat_bitmap(20, 18, std::vector<unsigned char>(360, 9));
    ASSERT_EQ(write_datafile(sample + "/qordata.dat", tiles, DatFormat{}), 0);
    ASSERT_EQ(write_datafile(sample + "/monsters.dat", frames, DatFormat{}), 0);
    ASSERT_EQ(artpack({"unpack", sample, at("art")}), 0);
    ASSERT_EQ(artpack({"pack", at("art"), at("out"), "--base", sample}), 0);
    for (const char *name : FILE_NAMES)
        EXPECT_EQ(read_file(at("out/") + name), read_file(sample + "/" + name)) << name;
}

// ---------------------------------------------------------------------------
// Pixels mapped by colour
// ---------------------------------------------------------------------------

namespace {

// Writes `image` as an 8-bit RGB (alpha false) or RGBA PNG.
void write_truecolour(const std::string &path, const ColourImage &image, bool alpha) {
    FILE *f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_init_io(png, f);
    png_set_IHDR(png, info, image.w, image.h, 8, alpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    std::vector<unsigned char> row;
    for (int y = 0; y < image.h; y++) {
        row.clear();
        for (int x = 0; x < image.w; x++) {
            unsigned char rgba[4];
            colour_at(image, x, y, rgba);
            row.insert(row.end(), rgba, rgba + (alpha ? 4 : 3));
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    std::fclose(f);
}

// An unpacked image read back as colours.
ColourImage colours_of(const std::string &path) {
    IndexedImage indexed;
    EXPECT_EQ(read_indexed_png(path, indexed), "") << path;
    ColourImage c;
    c.w = indexed.w;
    c.h = indexed.h;
    c.paletted = true;
    c.pixels = indexed.pixels;
    c.palette = indexed.palette;
    return c;
}

// The same picture with its palette in reverse order: what a paint program
// that sorts or rebuilds the palette saves.
IndexedImage reordered(const IndexedImage &image) {
    IndexedImage r = image;
    for (int i = 0; i < 256; i++)
        for (int c = 0; c < 3; c++)
            r.palette[(255 - i) * 3 + c] = image.palette[i * 3 + c];
    for (unsigned char &p : r.pixels)
        p = (unsigned char)(255 - p);
    return r;
}

// A PNG of w x h whose image data holds no pixels at all.
std::vector<unsigned char> header_only_png(unsigned long w, unsigned long h) {
    std::vector<unsigned char> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    auto chunk = [&](const char *type, std::vector<unsigned char> data) {
        std::vector<unsigned char> typed(type, type + 4);
        typed.insert(typed.end(), data.begin(), data.end());
        for (unsigned char b : be((long)data.size(), 4))
            png.push_back(b);
        png.insert(png.end(), typed.begin(), typed.end());
        unsigned long crc = crc32(0, typed.data(), (unsigned)typed.size());
        for (unsigned char b : be((long)crc, 4))
            png.push_back(b);
    };
    std::vector<unsigned char> ihdr = be((long)w, 4);
    for (unsigned char b : be((long)h, 4))
        ihdr.push_back(b);
    ihdr.insert(ihdr.end(), {8, PNG_COLOR_TYPE_PALETTE, 0, 0, 0});
    chunk("IHDR", ihdr);
    chunk("PLTE", std::vector<unsigned char>(768, 0));
    // An empty zlib stream: the reader stops at the first IDAT to decode.
    chunk("IDAT", {0x78, 0x9c, 0x03, 0x00, 0x00, 0x00, 0x00, 0x01});
    chunk("IEND", {});
    return png;
}

} // namespace

// The rules, one pixel at a time: colours by their 6-bit components; of
// equal entries the base's, else a paletted image's own index, else the
// lowest; clear pixels colour 0; anything else refused with the pixel.
TEST(ColourMap, EachPixelGetsTheEntryItsColourAndTheBaseSay) {
    std::vector<unsigned char> rgb6(768, 0);
    auto set = [&](int i, int r, int g, int b) {
        rgb6[i * 3] = (unsigned char)r;
        rgb6[i * 3 + 1] = (unsigned char)g;
        rgb6[i * 3 + 2] = (unsigned char)b;
    };
    for (int i = 0; i < 256; i++)
        set(i, i / 4 % 64, 0, 32); // (0, 0, 32) .. (63, 0, 32): four entries each
    set(1, 63, 0, 0);
    set(2, 63, 0, 0);
    set(5, 63, 0, 0);
    set(3, 0, 63, 0);
    PaletteByColour palette = palette_by_colour(rgb6);
    struct Case {
        const char *what;
        std::vector<unsigned char> rgba; // truecolour when `own` < 0
        int own;                         // a paletted pixel's index, -1 for truecolour
        int hint;                        // the base's entry, -2 for no base
        int entry;                       // -1: refused with `line`
        const char *line;
    };
    const Case cases[] = {
        {"one entry", {0, 252, 0, 255}, -1, -2, 3, ""},
        {"8-bit components to 6", {1, 254, 3, 255}, -1, -2, 3, ""},
        {"equal entries: the lowest", {255, 0, 0, 255}, -1, -2, 1, ""},
        {"equal entries: the base's", {255, 0, 0, 255}, -1, 5, 5, ""},
        {"the base's entry another colour", {255, 0, 0, 255}, -1, 3, 1, ""},
        {"a paletted image's own index", {255, 0, 0, 255}, 2, -2, 2, ""},
        {"the base's over the image's", {255, 0, 0, 255}, 2, 5, 5, ""},
        {"an own index of another colour", {255, 0, 0, 255}, 7, -2, 1, ""},
        {"clear: colour 0", {9, 9, 9, 0}, -1, 3, 0, ""},
        {"not in the palette", {0, 0, 252, 255}, -1, -2, -1,
         "pixel (0, 0) is #0000fc, not a colour of the palette"},
        {"half clear", {255, 0, 0, 128}, -1, -2, -1,
         "pixel (0, 0) is #ff000080, neither opaque nor clear"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ColourImage image;
        image.w = image.h = 1;
        if (c.own >= 0) {
            image.paletted = true;
            image.pixels = {(unsigned char)c.own};
            image.palette.assign(768, 0);
            std::copy(c.rgba.begin(), c.rgba.begin() + 3, image.palette.begin() + c.own * 3);
        } else {
            image.rgba = c.rgba;
        }
        std::vector<int> hint;
        if (c.hint != -2)
            hint = {c.hint};
        IndexedImage out;
        std::string fault = map_to_palette(image, palette, hint, out);
        if (c.entry < 0) {
            EXPECT_EQ(fault, c.line);
        } else {
            ASSERT_EQ(fault, "");
            EXPECT_EQ(out.pixels[0], c.entry);
        }
    }
}

// Sheets saved by a paint program - the palette in another order, RGB,
// RGBA with clear pixels of any colour - pack to the very same files.
TEST_F(ArtpackTest, ReorderedAndTruecolourImagesPackToTheSameFiles) {
    std::string art = at("art");
    ASSERT_EQ(artpack({"unpack", sample, art}), 0);
    std::vector<std::pair<std::string, std::vector<unsigned char>>> originals;
    for (const char *image : {"palette.png", "pointer.png", "tiles.png", "monsters.png", "panel-33.png"})
        originals.push_back({image, read_file(art + "/" + image)});
    struct Case {
        const char *what;
        std::function<void(const std::string &)> save; // writes the image at the path
    };
    const Case cases[] = {
        {"the palette reversed",
         [&](const std::string &path) {
             IndexedImage img;
             ASSERT_EQ(read_indexed_png(path, img), "");
             ASSERT_EQ(write_indexed_png(path, reordered(img)), "");
         }},
        {"RGB", [&](const std::string &path) { write_truecolour(path, colours_of(path), false); }},
        {"RGBA, colour 0 clear and of another colour",
         [&](const std::string &path) {
             ColourImage c = colours_of(path);
             ColourImage rgba;
             rgba.w = c.w;
             rgba.h = c.h;
             for (int y = 0; y < c.h; y++)
                 for (int x = 0; x < c.w; x++) {
                     unsigned char px[4];
                     colour_at(c, x, y, px);
                     bool clear = c.pixels[(size_t)y * c.w + x] == 0;
                     if (clear)
                         px[0] = px[1] = px[2] = 77, px[3] = 0;
                     rgba.rgba.insert(rgba.rgba.end(), px, px + 4);
                 }
             write_truecolour(path, rgba, true);
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        for (const auto &o : originals) {
            SCOPED_TRACE(o.first);
            // palette.png has no colour 0 pixel to make clear.
            if (o.first == "palette.png" && std::strncmp(c.what, "RGBA", 4) == 0)
                continue;
            ASSERT_TRUE(write_file(art + "/" + o.first, o.second));
            c.save(art + "/" + o.first);
            ASSERT_NE(read_file(art + "/" + o.first), o.second);
            std::string err;
            ASSERT_EQ(artpack({"pack", art, at("out"), "--base", sample}, &err), 0) << err;
            for (const char *name : FILE_NAMES)
                EXPECT_EQ(read_file(at("out/") + name), read_file(sample + "/" + name)) << name;
            ASSERT_TRUE(write_file(art + "/" + o.first, o.second));
        }
    }
}

// Where two entries hold the same colour, an RGB sheet keeps the entry
// the base has at each pixel; a pixel painted anew, or a pack without a
// base, gets the lowest.  A colour of no entry is refused with the file,
// the pixel and the colour.
TEST_F(ArtpackTest, EqualColoursKeepTheBasesEntryAndForeignColoursAreRefused) {
    std::vector<DatObject> tiles = sample_tile_objects();
    std::vector<unsigned char> &rgb6 = tiles[297].bytes; // 256 (r, g, b) of 0..63
    // Colours of no entry: the first for entries 40 and 41 to share, the
    // second to paint with.
    std::vector<int> used(1 << 18, 0);
    for (int i = 0; i < 256; i++)
        used[rgb6[i * 3] << 12 | rgb6[i * 3 + 1] << 6 | rgb6[i * 3 + 2]] = 1;
    int shared = 0;
    while (used[shared])
        shared++;
    int foreign = shared + 1;
    while (used[foreign])
        foreign++;
    for (int e : {40, 41}) {
        rgb6[e * 3] = (unsigned char)(shared >> 12);
        rgb6[e * 3 + 1] = (unsigned char)(shared >> 6 & 63);
        rgb6[e * 3 + 2] = (unsigned char)(shared & 63);
    }
    // Tile 1 uses 41, then 40, then another colour.
    tiles[1].bytes[0] = 41;
    tiles[1].bytes[1] = 40;
    tiles[1].bytes[2] = 7;
    ASSERT_EQ(write_datafile(sample + "/qordata.dat", tiles, DatFormat{}), 0);
    std::string art = at("art");
    ASSERT_EQ(artpack({"unpack", sample, art}), 0);
    ColourImage sheet = colours_of(art + "/tiles.png");
    sheet.pixels[2] = 41; // a pixel painted in the shared colour
    write_truecolour(art + "/tiles.png", sheet, false);

    ASSERT_EQ(artpack({"pack", art, at("out"), "--base", sample}), 0);
    std::vector<DatObject> packed = objects_of(at("out/qordata.dat"));
    int w, h;
    std::vector<unsigned char> px;
    ASSERT_TRUE(bitmap_of_object(packed[1], w, h, px));
    EXPECT_EQ(px[0], 41) << "the base's entry";
    EXPECT_EQ(px[1], 40) << "the base's entry";
    EXPECT_EQ(px[2], 40) << "painted anew: the lowest";

    ASSERT_EQ(artpack({"pack", art, at("fresh")}), 0);
    packed = objects_of(at("fresh/qordata.dat"));
    ASSERT_TRUE(bitmap_of_object(packed[1], w, h, px));
    EXPECT_EQ(px[0], 40) << "no base: the lowest";

    // A colour of no entry, at (13, 9).
    ColourImage rgb;
    rgb.w = sheet.w;
    rgb.h = sheet.h;
    for (int y = 0; y < sheet.h; y++)
        for (int x = 0; x < sheet.w; x++) {
            unsigned char c[4];
            colour_at(sheet, x, y, c);
            if (x == 13 && y == 9)
                c[0] = (unsigned char)((foreign >> 12) << 2), c[1] = (unsigned char)((foreign >> 6 & 63) << 2),
                c[2] = (unsigned char)((foreign & 63) << 2);
            rgb.rgba.insert(rgb.rgba.end(), c, c + 4);
        }
    write_truecolour(art + "/tiles.png", rgb, false);
    char colour[16];
    std::snprintf(colour, sizeof colour, "#%02x%02x%02x", (foreign >> 12) << 2,
                  (foreign >> 6 & 63) << 2, (foreign & 63) << 2);
    std::string err;
    EXPECT_EQ(artpack({"pack", art, at("out2"), "--base", sample}, &err), 1);
    EXPECT_EQ(err, "artpack: " + art + "/tiles.png: pixel (13, 9) is " + colour +
                       ", not a colour of the palette\n");
}

// A sheet or image larger than it can ever be is refused on its header,
// before any pixel memory is taken; so is a side no datafile bitmap holds.
TEST_F(ArtpackTest, OversizedImagesAreRefusedBeforeTheirPixels) {
    std::string art = at("art");
    ASSERT_EQ(artpack({"unpack", sample, art}), 0);
    struct Case {
        const char *image;
        unsigned long w, h;
        const char *line;
    };
    const Case cases[] = {
        {"tiles.png", 100000, 100000, "100000 x 100000 is larger than 2048 x 2048, the most it can hold"},
        {"monsters.png", 16, 4112, "16 x 4112 is larger than 4096 x 4096, the most it can hold"},
        {"pointer.png", 65536, 1,
         "65536 x 1 is larger than 65535 x 65535 (16777216 pixels), the most it can hold"},
        {"panel-40.png", 8192, 4096,
         "8192 x 4096 is larger than 65535 x 65535 (16777216 pixels), the most it can hold"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.image);
        std::vector<unsigned char> was = read_file(art + "/" + c.image);
        ASSERT_TRUE(write_file(art + "/" + c.image, header_only_png(c.w, c.h)));
        std::string err;
        EXPECT_EQ(artpack({"pack", art, at("out"), "--base", sample}, &err), 1);
        EXPECT_EQ(err, "artpack: " + art + "/" + c.image + ": " + c.line + "\n");
        ASSERT_TRUE(write_file(art + "/" + c.image, was));
    }
}
