/*
 * artpack: unpacking datafiles into images and packing them back - round
 * trips on the sample files and on files made by Allegro's dat, a painted
 * change reaching the editor, and the inputs it refuses with one line.
 */
#include "support/editor_fixture.h"

#include "artpack/artpack.h"
#include "artpack/datafile_objects.h"
#include "artpack/png_io.h"
#include "assets/datafiles.h"
#include "fixtures/dat_layout.h"
#include "sample_data.h"

#include <png.h>

#include <cstdio>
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

// An 8-bit paletted image of w x h in colour `c`.
void write_indexed(const std::string &path, int w, int h, int c) {
    IndexedImage img;
    img.w = w;
    img.h = h;
    img.pixels.assign((size_t)w * h, (unsigned char)c);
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
        if (e != 39)
            EXPECT_TRUE(same(panel_bitmap(e), panel[e])) << "panel " << e;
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
        std::string art = at(std::string("art-") + set.folder), out = at(std::string("out-") + set.folder);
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
    // Tile 26 is cell 25: row 1, column 9 of the 16-wide sheet.
    for (int y = 0; y < 8; y++)
        sheet.pixels[(size_t)(8 + y) * sheet.w + 9 * 8 + y] = 14;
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
        {"an RGB image", [&] { write_png(art + "/pointer.png", 8, 8, PNG_COLOR_TYPE_RGB, 8); },
         {"--base", sample},
         "artpack: ART/pointer.png: not an 8-bit paletted image (RGB, 8 bits a channel)\n"},
        {"a 4-bit paletted image",
         [&] { write_png(art + "/panel-33.png", 8, 8, PNG_COLOR_TYPE_PALETTE, 4); },
         {"--base", sample},
         "artpack: ART/panel-33.png: not an 8-bit paletted image (paletted, 4 bits a pixel)\n"},
        {"a sheet of part cells", [&] { write_indexed(art + "/tiles.png", 20, 16, 3); },
         {"--base", sample}, "artpack: ART/tiles.png: 20 x 16 is not a whole number of 8 x 8 cells\n"},
        {"more tiles than entries", [&] { write_indexed(art + "/tiles.png", 128, 136, 3); },
         {"--base", sample}, "artpack: ART/tiles.png: 272 tiles, more than the 255 tile entries\n"},
        {"more frames than the strip shows",
         [&] { write_indexed(art + "/monsters.png", 16, 16 * 173, 3); },
         {"--base", sample},
         "artpack: ART/monsters.png: 173 frames, more than the 172 the editor shows\n"},
        {"an image missing without a base", [&] { std::remove((art + "/panel-40.png").c_str()); },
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
    ASSERT_TRUE(write_datafile(sample + "/monsters.dat", frames, DatFormat{}));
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
    EXPECT_EQ(err, "artpack: " + at("nowhere") + "/qordata.dat: cannot open: No such file or directory\n");
}
