/*
 * worldtool render: a room's picture is the editor's own room view of it,
 * and the map puts every room in its map place with its caption.
 */
#include "support/frame_checks.h"
#include "support/scratch_mounts.h"
#include "support/worldtool_fixture.h"

#include "assets/datafiles.h"
#include "world/world.h"
#include "world/world_file.h"
#include "worldtool/render.h"
#include "worldtool/worldtool.h"

#include <allegro.h>

#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// The 256 x 128 room view area of the editor's picture, row by row.
std::vector<int> room_view_pixels() {
    std::vector<int> p;
    for (int y = 0; y < 128; y++)
        for (int x = 0; x < 256; x++)
            p.push_back(getpixel(editor_screen, x, y));
    return p;
}

// Whether the 8 x 8 character cell at (x, y) of `b` holds any pixel but 0.
bool has_ink(BITMAP *b, int x, int y) {
    for (int dy = 0; dy < 8; dy++)
        for (int dx = 0; dx < 8; dx++)
            if (getpixel(b, x + dx, y + dy) != 0)
                return true;
    return false;
}

} // namespace

TEST_F(WorldToolTest, RoomPictureIsTheEditorsRoomView) {
    build_fixture_world();
    // A cell the room view never draws, away from the pointer and the frame.
    cell_table[FIXTURE_ROOM * ROOM_BLOCK + 7 * ROOM_COLS + 12] = 255;
    save_tables_as("world.rom");

    // The editor's room view of each room as it was made, before the world
    // went through the file (a boundary in the top row still -1): the
    // pointer covers one cell, so each room is seen twice with the pointer
    // in two places.
    const int rooms[] = {FIXTURE_ROOM, FIXTURE_EDGE_ROOM};
    std::vector<int> editor_view[2];
    for (int i = 0; i < 2; i++) {
        rom_location = rooms[i] * ROOM_BLOCK;
        script_pointer(0, 0);
        pass();
        std::vector<int> with_pointer_top_left = room_view_pixels();
        script_pointer(31, 15);
        pass();
        std::vector<int> with_pointer_bottom_right = room_view_pixels();
        editor_view[i] = with_pointer_top_left;
        for (int y = 0; y < 8; y++)
            for (int x = 0; x < 8; x++)
                editor_view[i][y * 256 + x] = with_pointer_bottom_right[y * 256 + x];
    }
    // The datafile's own palette: the editor's record has 240..247 cycled.
    PALETTE datafile_palette;
    for (int c = 0; c < 256; c++)
        datafile_palette[c] = tile_palette()[c];

    for (int i = 0; i < 2; i++) {
        SCOPED_TRACE(rooms[i]);
        ToolRun run = run_worldtool({"render", "world.rom", "room.png", "--room", std::to_string(rooms[i])});
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.out, "");
        PngPicture png;
        ASSERT_TRUE(read_png("room.png", png));
        ASSERT_EQ(png.bitmap->w, 256);
        ASSERT_EQ(png.bitmap->h, 128);
        int differing = 0, first = -1;
        for (int y = 0; y < 128; y++)
            for (int x = 0; x < 256; x++)
                if (getpixel(png.bitmap, x, y) != editor_view[i][y * 256 + x] && differing++ == 0)
                    first = y * 256 + x;
        EXPECT_EQ(differing, 0) << "first at (" << first % 256 << ", " << first / 256 << ")";
        for (int c = 0; c < 256; c++)
            ASSERT_TRUE(png.palette[c].r == datafile_palette[c].r && png.palette[c].g == datafile_palette[c].g &&
                        png.palette[c].b == datafile_palette[c].b)
                << "palette entry " << c;
    }
}

TEST_F(WorldToolTest, PictureShowsBackgroundTilesAndMarkersClippedToTheRoom) {
    build_fixture_world();
    save_tables_as("world.rom");
    ToolRun run = run_worldtool({"render", "world.rom", "edge.png", "--room", "31"});
    ASSERT_EQ(run.status, 0) << run.err;
    PngPicture png;
    ASSERT_TRUE(read_png("edge.png", png));
    // Empty cells in the room's background colour; a painted cell's tile.
    EXPECT_EQ(getpixel(png.bitmap, 8 * 1 + 3, 8 * 2 + 3), 9);
    EXPECT_NE(getpixel(png.bitmap, 8 * 3, 8 * 7), 9);
    // The monster in the last column: the left half of its 16 x 16 frame is
    // in the room, the right half past x 255 is cut away.
    // (The tool ran here and let its datafiles go: load them back.)
    ASSERT_EQ(load_datafiles("", NEED_ALL), "");
    EXPECT_EQ(png.bitmap->w, 256);
    EXPECT_GT(frame_pixels_shown(png.bitmap, 100, 31 * 8, 4 * 8), 0);
    // Line 1 runs from (8c + 8, 8r + 8) = (256, 40) to (248, 8): inside the
    // room only its left part, ending at (248, 8).
    EXPECT_EQ(getpixel(png.bitmap, 248, 8), 4);
}

TEST_F(WorldToolTest, ScaleEnlargesEveryPixel) {
    build_fixture_world();
    save_tables_as("world.rom");
    ASSERT_EQ(run_worldtool({"render", "world.rom", "one.png", "--room", "10"}).status, 0);
    ToolRun run = run_worldtool({"render", "world.rom", "three.png", "--room=10", "--scale", "3"});
    ASSERT_EQ(run.status, 0) << run.err;
    PngPicture one, three;
    ASSERT_TRUE(read_png("one.png", one));
    ASSERT_TRUE(read_png("three.png", three));
    ASSERT_EQ(three.bitmap->w, 768);
    ASSERT_EQ(three.bitmap->h, 384);
    for (int y = 0; y < 384; y++)
        for (int x = 0; x < 768; x++)
            ASSERT_EQ(getpixel(three.bitmap, x, y), getpixel(one.bitmap, x / 3, y / 3))
                << "(" << x << ", " << y << ")";
}

TEST_F(WorldToolTest, MapPutsEveryRoomInItsPlaceWithItsCaption) {
    build_fixture_world();
    // A room of its own colour in the last map row, to see its place.
    cell_table[59 * ROOM_BLOCK + SLOT_BACKGROUND] = 77;
    save_tables_as("world.rom");
    ToolRun run = run_worldtool({"render", "world.rom", "map.png"});
    ASSERT_EQ(run.status, 0) << run.err;
    PngPicture map;
    ASSERT_TRUE(read_png("map.png", map));
    // 9 boxes of 256 and 10 grid lines across; 7 rows of box, caption and
    // grid line, and the last grid line, down.
    ASSERT_EQ(map.bitmap->w, 9 * 257 + 1);
    ASSERT_EQ(map.bitmap->h, 7 * (128 + MAP_CAPTION_H + 1) + 1);

    // Room 59 is the sixth box of the seventh row.
    EXPECT_EQ(map_room_x(59), 1 + 5 * 257);
    EXPECT_EQ(map_room_y(59), 1 + 6 * (128 + MAP_CAPTION_H + 1));
    for (int room : {0, (int)FIXTURE_ROOM, (int)FIXTURE_EDGE_ROOM, 59}) {
        SCOPED_TRACE(room);
        ASSERT_EQ(run_worldtool({"render", "world.rom", "room.png", "--room", std::to_string(room)}).status, 0);
        PngPicture alone;
        ASSERT_TRUE(read_png("room.png", alone));
        int x0 = map_room_x(room), y0 = map_room_y(room);
        for (int y = 0; y < 128; y++)
            for (int x = 0; x < 256; x++)
                ASSERT_EQ(getpixel(map.bitmap, x0 + x, y0 + y), getpixel(alone.bitmap, x, y))
                    << "(" << x << ", " << y << ")";
    }
    EXPECT_EQ(getpixel(map.bitmap, map_room_x(59) + 100, map_room_y(59) + 60), 77);
    EXPECT_NE(getpixel(map.bitmap, map_room_x(58) + 100, map_room_y(58) + 60), 77);

    // The grid between the boxes.
    for (int k = 0; k <= 9; k++)
        EXPECT_EQ(getpixel(map.bitmap, k * 257, 75), MAP_GRID_COLOUR) << "column line " << k;
    for (int k = 0; k <= 7; k++)
        EXPECT_EQ(getpixel(map.bitmap, 75, k * (128 + MAP_CAPTION_H + 1)), MAP_GRID_COLOUR) << "row line " << k;

    // Beneath room 10: "Room 10", then one character cell per name byte,
    // ink exactly where the byte is a printable character.
    int cx = map_room_x(FIXTURE_ROOM), cy = map_room_y(FIXTURE_ROOM) + 128;
    const char *number = "Room 10";
    for (int i = 0; i < 8; i++)
        EXPECT_EQ(has_ink(map.bitmap, cx + 8 * i, cy + 2), i < 7 && number[i] != ' ') << "number cell " << i;
    const unsigned char *name = &room_names[FIXTURE_ROOM * NAME_LENGTH];
    for (int i = 0; i < NAME_LENGTH; i++)
        EXPECT_EQ(has_ink(map.bitmap, cx + 8 * i, cy + 11), name[i] > 32 && name[i] < 127)
            << "name cell " << i << " (byte " << (int)name[i] << ")";

    // The three places after room 59 hold no room.
    for (int place = 60; place < 63; place++)
        for (int y = 0; y < 128 + MAP_CAPTION_H; y += 7)
            for (int x = 0; x < 256; x += 7)
                ASSERT_EQ(getpixel(map.bitmap, map_room_x(place) + x, map_room_y(place) + y), 0);
}

TEST_F(WorldToolTest, RenderSaysWhatItCannotDo) {
    build_fixture_world();
    save_tables_as("world.rom");
    struct Case {
        std::vector<std::string> args;
        const char *said;
    } cases[] = {
        {{"render", "world.rom", "no-such-folder/out.png"}, "no-such-folder/out.png: cannot write it"},
        {{"render", "world.rom", "out.png", "--data", "no-such-folder"}, "no-such-folder/qordata.dat"},
        {{"render", "missing.rom", "out.png"}, "missing.rom: cannot read it: No such file or directory"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.said);
        std::vector<const char *> argv{"worldtool"};
        for (const std::string &a : c.args)
            argv.push_back(a.c_str());
        std::string out, err;
        EXPECT_EQ(worldtool_run((int)argv.size(), argv.data(), out, err), 2);
        EXPECT_NE(err.find(c.said), std::string::npos) << err;
    }
}

TEST_F(WorldToolTest, RenderNeverWritesOverAnInput) {
    build_fixture_world();
    save_tables_as("world.rom");
    const std::vector<unsigned char> world = read_file("world.rom");
    const std::vector<unsigned char> tiles = read_file("qordata.dat");
    ASSERT_EQ(symlink("world.rom", "world-link.png"), 0);
    ASSERT_EQ(link("world.rom", "world-hard.png"), 0);
    struct Case {
        std::vector<std::string> args;
        const char *input;
    } cases[] = {
        {{"render", "world.rom", "world.rom"}, "world.rom"},
        {{"render", "world.rom", "./world.rom"}, "world.rom"},
        {{"render", "world.rom", "world-link.png"}, "world.rom"},
        {{"render", "world.rom", "world-hard.png"}, "world.rom"},
        {{"render", "world.rom", "qordata.dat", "--data", "."}, "./qordata.dat"},
        {{"render", "world.rom", "monsters.dat"}, "monsters.dat"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.args[2]);
        std::vector<const char *> argv{"worldtool"};
        for (const std::string &a : c.args)
            argv.push_back(a.c_str());
        std::string out, err;
        EXPECT_EQ(worldtool_run((int)argv.size(), argv.data(), out, err), 2);
        EXPECT_NE(err.find(c.args[2] + ": is an input (" + c.input + ")"), std::string::npos) << err;
    }
    EXPECT_EQ(read_file("world.rom"), world);
    EXPECT_EQ(read_file("qordata.dat"), tiles);
}

TEST_F(WorldToolTest, RenderReplacesALinkAndLeavesItsFileAlone) {
    build_fixture_world();
    save_tables_as("world.rom");
    const std::vector<unsigned char> keep(100, 'k');
    ASSERT_TRUE(write_file("keep.png", keep));
    ASSERT_EQ(symlink("keep.png", "out.png"), 0);
    ToolRun run = run_worldtool({"render", "world.rom", "out.png", "--room", "10"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(read_file("keep.png"), keep);
    struct stat st;
    ASSERT_EQ(lstat("out.png", &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
    PngPicture picture;
    EXPECT_TRUE(read_png("out.png", picture));
}

TEST_F(WorldToolTest, RenderOnAFullDiskLeavesTheOldPictureAndSaysWhy) {
    if (!private_mounts())
        GTEST_SKIP() << "mounts are not allowed here";
    build_fixture_world();
    save_tables_as("world.rom");
    ASSERT_EQ(mkdir("m", 0755), 0);
    ASSERT_TRUE(mount_tmpfs(folder + "/m", 64));
    MountGuard guard{folder + "/m"};
    ToolRun run = run_worldtool({"render", "world.rom", "m/map.png", "--room", "10"});
    ASSERT_EQ(run.status, 0) << run.err;
    const std::vector<unsigned char> good = read_file("m/map.png");
    // Fill the disk until less than the whole map's picture fits.
    ASSERT_TRUE(write_file("m/fill", std::vector<unsigned char>(60 * 1024 - good.size() - 4096, 'f')));
    run = run_worldtool({"render", "world.rom", "m/map.png", "--scale", "4"});
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find("m/map.png: cannot write it: No space left on device"), std::string::npos) << run.err;
    EXPECT_EQ(read_file("m/map.png"), good);
}
