/*
 * Fixture worlds and in-process runs of the world tool.
 */
#include "worldtool_fixture.h"

#include "world/world.h"
#include "world/world_file.h"
#include "worldtool/worldtool.h"

#include <loadpng.h>

#include <cstring>

// Runs the tool in-process and keeps what it printed.
ToolRun run_worldtool(std::initializer_list<std::string> args) {
    std::vector<const char *> argv{"worldtool"};
    for (const std::string &a : args)
        argv.push_back(a.c_str());
    ToolRun run;
    run.status = worldtool_run((int)argv.size(), argv.data(), run.out, run.err);
    return run;
}

void place_monster(int r, int k, int col, int row, int col1, int row1, int col2, int row2,
                   std::initializer_list<int> frames, int speed, int direction) {
    // The offsets the wizard stores: boundary columns plus one, rows minus one.
    monster_field(r, k, FIELD_START_COL) = col;
    monster_field(r, k, FIELD_START_ROW) = row - 1;
    monster_field(r, k, FIELD_LEFT_TOP_COL) = col1 + 1;
    monster_field(r, k, FIELD_LEFT_TOP_ROW) = row1 - 1;
    monster_field(r, k, FIELD_RIGHT_LOW_COL) = col2 + 1;
    monster_field(r, k, FIELD_RIGHT_LOW_ROW) = row2 - 1;
    const int *f = frames.begin();
    monster_field(r, k, FIELD_START_FRAME) = f[0] + 1;
    monster_field(r, k, FIELD_LAST_LEFT_FRAME) = f[1] + 1;
    monster_field(r, k, FIELD_LAST_RIGHT_FRAME) = f[2] + 1;
    monster_field(r, k, FIELD_FIRST_RIGHT_FRAME) = f[3] + 1;
    monster_field(r, k, FIELD_SPEED) = speed;
    monster_field(r, k, FIELD_START_DIRECTION) = direction;
}

// The fixture rooms, on top of whatever the tables hold.
void build_fixture_world() {
    int32_t *room = &cell_table[FIXTURE_ROOM * ROOM_BLOCK];
    // A diagonal of tiles, a filled row, and the highest tile drawn.
    for (int i = 0; i < 16; i++)
        room[i * ROOM_COLS + i] = 17 + i;
    for (int col = 0; col < ROOM_COLS; col++)
        room[15 * ROOM_COLS + col] = 26;
    room[3 * ROOM_COLS + 20] = 254;
    room[SLOT_BACKGROUND] = 5;
    room[SLOT_ROOM_OPTION] = 3;
    room[SLOT_MARK_COL] = 4;
    room[SLOT_MARK_ROW] = 5;
    room[SLOT_MARK_TAG] = 32;
    const char name[] = "Cave of \"Tests\"\x01 back\\slash";
    unsigned char *n = &room_names[FIXTURE_ROOM * NAME_LENGTH];
    std::memset(n, ' ', NAME_LENGTH);
    std::memcpy(n, name, sizeof name - 1);
    n[NAME_LENGTH - 1] = 0;
    monster_count[FIXTURE_ROOM] = 2;
    place_monster(FIXTURE_ROOM, 1, 10, 6, 5, 6, 20, 6, {0, 1, 2, 3}, 3, 1);
    place_monster(FIXTURE_ROOM, 2, 25, 8, 25, 2, 25, 14, {10, 11, 12, 13}, 6, 0);

    int32_t *edge = &cell_table[FIXTURE_EDGE_ROOM * ROOM_BLOCK];
    for (int col = 0; col < ROOM_COLS; col += 3)
        edge[7 * ROOM_COLS + col] = 40 + col;
    edge[SLOT_BACKGROUND] = 9;
    monster_count[FIXTURE_EDGE_ROOM] = 1;
    place_monster(FIXTURE_EDGE_ROOM, 1, 31, 4, 31, 0, 31, 15, {100, 101, 102, 103}, 1, 1);

    cell_table[SLOT_RL] = -1;
    cell_table[SLOT_RR] = 1;
    cell_table[SLOT_RD] = 9;
    cell_table[SLOT_RU] = -9;
}

void save_tables_as(const std::string &path) { ASSERT_TRUE(write_file(path, world_bytes())); }

// Frees the picture.
PngPicture::~PngPicture() {
    if (bitmap)
        destroy_bitmap(bitmap);
}

// Loads a PNG as palette indices and its palette.
bool read_png(const std::string &path, PngPicture &picture) {
    // Keep the file's palette indices: an 8-bit picture, no conversion.
    set_color_depth(8);
    set_color_conversion(COLORCONV_NONE);
    picture.bitmap = load_png(path.c_str(), picture.palette);
    return picture.bitmap && bitmap_color_depth(picture.bitmap) == 8;
}
