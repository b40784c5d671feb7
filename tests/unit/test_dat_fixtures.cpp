/*
 * Datafiles made by Allegro's own `dat` archiver (tests/fixtures/dat, see
 * make_dat_fixtures.sh): the sample art with sounds, tunes, fonts,
 * run-length and compiled sprites and other objects in the entries the
 * editor does not draw, palettes after the monster frames, the grabber's
 * own object at the end; plain, compressed object by object and compressed
 * whole, stripped and not.  The editor starts on every set and draws
 * exactly what it draws on the same art written by our own writer.
 */
#include "support/editor_fixture.h"

#include "assets/datafile_check.h"
#include "assets/datafiles.h"
#include "editor/loop/main_loop.h"
#include "editor/loop/startup.h"
#include "fixtures/dat_layout.h"
#include "sample_data.h"
#include "world/world.h"

#include <cstring>

namespace {

const char *const FILE_NAMES[3] = {"qordata.dat", "monsters.dat", "rope.dat"};

std::string fixture_folder(const DatFixtureSet &set) {
    return std::string(ROOMEDIT_SOURCE_DIR) + "/tests/fixtures/dat/" + set.folder;
}

int type_id(const char *t) { return DAT_ID(t[0], t[1], t[2], t[3]); }

int count_of(const DATAFILE *d) {
    int n = 0;
    while (d[n].type != DAT_END)
        n++;
    return n;
}

// Every pixel of an entry against the sample art.
void expect_same_bitmap(const DATAFILE *d, int entry, const DatObject &want) {
    ASSERT_EQ(d[entry].type, DAT_BITMAP) << "entry " << entry;
    BITMAP *b = (BITMAP *)d[entry].dat;
    ASSERT_EQ(bitmap_color_depth(b), 8) << "entry " << entry;
    ASSERT_EQ(b->w, want.w) << "entry " << entry;
    ASSERT_EQ(b->h, want.h) << "entry " << entry;
    for (int y = 0; y < b->h; y++)
        for (int x = 0; x < b->w; x++)
            ASSERT_EQ(getpixel(b, x, y), want.bytes[y * want.w + x])
                << "entry " << entry << " (" << x << ", " << y << ")";
}

class DatFixtureTest : public EditorTest {
  protected:
    bool open_at_setup() override { return false; }

    // Puts the set's three files (or the sample's own) in the folder.
    void use_files(const DatFixtureSet *set) {
        if (!set) {
            ASSERT_EQ(write_sample_data("", DatFormat{}), "");
            return;
        }
        for (const char *name : FILE_NAMES) {
            std::vector<unsigned char> bytes = read_file(fixture_folder(*set) + "/" + name);
            ASSERT_FALSE(bytes.empty()) << set->folder << "/" << name;
            ASSERT_TRUE(write_file(name, bytes));
        }
    }

    // Starts the editor, fills room 0 with every tile and seven monsters,
    // pages both strips through every tile and frame, and returns the
    // screen after each page.
    std::vector<int> start_and_draw() {
        std::vector<int> screens;
        script_reset();
        reset_editor_state();
        EXPECT_EQ(open_editor(), 0);
        for (int i = 0; i < ROOM_CELLS; i++)
            cell_table[i] = i % 256;
        monster_count[0] = 7;
        for (int k = 1; k <= 7; k++) {
            monster_field(0, k, FIELD_START_COL) = 4 * k;
            monster_field(0, k, FIELD_START_ROW) = 2 * k - 1;
            monster_field(0, k, FIELD_START_FRAME) = 20 * k + 3;
            monster_field(0, k, FIELD_LEFT_TOP_COL) = 0;
            monster_field(0, k, FIELD_RIGHT_LOW_COL) = 32;
        }
        for (int page = 0; page < 16; page++) {
            current_tile = 17 + page * 15;
            current_monster = page * 11;
            loop_state.entry = STEP_DRAW_STRIPS;
            run_pass();
            for (int y = 0; y < 240; y++)
                for (int x = 0; x < 360; x++)
                    screens.push_back(getpixel(editor_screen, x, y));
        }
        unload_datafiles();
        return screens;
    }
};

} // namespace

TEST_F(DatFixtureTest, EveryObjectLoadsAndTheDrawnEntriesAreTheSampleArt) {
    const std::vector<DatObject> art[3] = {sample_tile_objects(), sample_monster_objects(),
                                           sample_panel_objects()};
    ASSERT_TRUE(host_start_library());
    for (const DatFixtureSet &set : DAT_FIXTURE_SETS) {
        SCOPED_TRACE(set.folder);
        for (const char *name : FILE_NAMES)
            EXPECT_EQ(check_datafile_file(fixture_folder(set) + "/" + name), "") << name;
        ASSERT_EQ(load_datafiles(fixture_folder(set), NEED_ALL), "");
        DATAFILE *files[3] = {tile_data, monster_data, panel_data};

        for (int f = 0; f < 3; f++) {
            int extra = set.grabber_info ? 1 : 0;
            ASSERT_EQ(count_of(files[f]), DAT_FIXTURE_COUNTS[f] + extra) << FILE_NAMES[f];
            if (set.grabber_info) {
                const DATAFILE &info = files[f][DAT_FIXTURE_COUNTS[f]];
                EXPECT_EQ(info.type, type_id("info"));
                EXPECT_STREQ(get_datafile_property(&info, DAT_NAME), "GrabberInfo");
            }
            const char *name = get_datafile_property(&files[f][1], DAT_NAME);
            EXPECT_EQ(std::strlen(name) > 0, set.names) << FILE_NAMES[f] << ": " << name;
        }
        for (const DatFixtureExtra &e : DAT_FIXTURE_EXTRAS) {
            const DATAFILE &o = files[e.file][e.entry];
            EXPECT_EQ(o.type, type_id(e.type)) << FILE_NAMES[e.file] << " entry " << e.entry;
            ASSERT_NE(o.dat, nullptr);
        }
        // A look inside a few: what dat made of the inputs is what they
        // were.
        EXPECT_EQ(((FONT *)tile_data[264].dat)->height, 8);
        EXPECT_EQ(((SAMPLE *)tile_data[258].dat)->bits, 16);
        EXPECT_EQ(((SAMPLE *)tile_data[258].dat)->stereo, TRUE);
        EXPECT_EQ(((SAMPLE *)tile_data[258].dat)->len, 150u);
        EXPECT_EQ(((RLE_SPRITE *)tile_data[268].dat)->color_depth, 16);
        EXPECT_EQ(bitmap_color_depth((BITMAP *)tile_data[280].dat), 24);

        for (int e = 0; e <= 255; e++)
            expect_same_bitmap(tile_data, e, art[0][e]);
        const RGB *pal = tile_palette();
        for (int i = 0; i < PAL_SIZE; i++) {
            ASSERT_EQ(pal[i].r, art[0][297].bytes[i * 3]) << "colour " << i;
            ASSERT_EQ(pal[i].g, art[0][297].bytes[i * 3 + 1]) << "colour " << i;
            ASSERT_EQ(pal[i].b, art[0][297].bytes[i * 3 + 2]) << "colour " << i;
        }
        EXPECT_EQ(monster_frame_count, MONSTER_STRIP_FRAMES);
        for (int e = 0; e < MONSTER_STRIP_FRAMES; e++)
            expect_same_bitmap(monster_data, e, art[1][e]);
        for (int e = 28; e <= 42; e++)
            if (e != 39)
                expect_same_bitmap(panel_data, e, art[2][e]);
        unload_datafiles();
    }
}

TEST_F(DatFixtureTest, EditorDrawsExactlyWhatItDrawsOnTheSampleFiles) {
    use_files(nullptr);
    std::vector<int> want = start_and_draw();
    ASSERT_EQ(want.size(), 16u * 360 * 240);
    for (const DatFixtureSet &set : DAT_FIXTURE_SETS) {
        SCOPED_TRACE(set.folder);
        use_files(&set);
        std::vector<int> got = start_and_draw();
        ASSERT_EQ(got.size(), want.size());
        size_t differing = 0, first = 0;
        for (size_t i = 0; i < got.size(); i++)
            if (got[i] != want[i] && differing++ == 0)
                first = i;
        EXPECT_EQ(differing, 0u) << "first at page " << first / (360 * 240) << " (" << first % 360
                                 << ", " << first / 360 % 240 << ")";
    }
}

// The monster frames are the bitmaps from entry 0 up to the first object
// that is not one, at most 172: what follows them may be anything, of any
// size, and the strip keys stop at the last frame.
TEST_F(DatFixtureTest, MonsterFramesEndAtTheFirstObjectThatIsNoBitmap) {
    struct Case {
        const char *what;
        std::vector<DatObject> objects;
        int frames;        // -1: refused
        const char *fault; // then the line
    };
    std::vector<DatObject> frames = sample_monster_objects();
    auto with = [&](size_t n, std::vector<DatObject> more) {
        std::vector<DatObject> o(frames.begin(), frames.begin() + n);
        o.insert(o.end(), more.begin(), more.end());
        return o;
    };
    DatObject info = dat_data({1, 2, 3});
    info.type = "info";
    info.name = "GrabberInfo";
    DatObject small = dat_bitmap(8, 8, std::vector<unsigned char>(64, 5));
    const Case cases[] = {
        {"20 frames and the grabber's object", with(20, {info}), 20, nullptr},
        {"172 frames, a palette, a small bitmap",
         with(172, {dat_palette(std::vector<unsigned char>(768, 9)), small}), 172, nullptr},
        {"more than 172 bitmaps, small ones after", with(172, {small, small}), 172, nullptr},
        {"a small bitmap among the frames", with(30, {small, frames[31]}), -1,
         "monsters.dat: entry 30 is 8 x 8, smaller than 16 x 16"},
        {"no bitmap first", with(0, {info, frames[0]}), -1,
         "monsters.dat: holds no monster frames (entry 0 is not a bitmap)"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        use_files(nullptr);
        ASSERT_EQ(write_datafile("monsters.dat", c.objects, DatFormat{}), 0);
        ASSERT_TRUE(host_start_library());
        std::string fault = load_datafiles("", NEED_ALL);
        if (c.frames < 0) {
            EXPECT_EQ(fault, c.fault);
            continue;
        }
        ASSERT_EQ(fault, "");
        EXPECT_EQ(monster_frame_count, c.frames);
        EXPECT_EQ(last_monster_frame(), c.frames - 1);
        EXPECT_EQ(monster_bitmap(c.frames), nullptr);
        unload_datafiles();
    }
}
