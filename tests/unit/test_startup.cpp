/*
 * Start-up: the world's start values and the fixed screen.
 */
#include "support/editor_fixture.h"

#include "assets/datafiles.h"
#include "editor/loop/main_loop.h"
#include "world/world.h"

#include <cstring>

TEST_F(EditorTest, WorldHasItsStartValues) {
    for (int i = 0; i < CELL_TABLE_SIZE; i++)
        ASSERT_EQ(cell_table[i], 0) << "cell_table[" << i << "]";
    for (int i = 0; i < MONSTER_TABLE_SIZE; i++)
        ASSERT_EQ(monster_table[i], -5) << "monster_table[" << i << "]";
    for (int r = 0; r < ROOM_SLOTS; r++)
        ASSERT_EQ(monster_count[r], 0);
    EXPECT_EQ(current_tile, 26);
    EXPECT_EQ(current_monster, 0);
    EXPECT_EQ(rom_location, 0u);
    EXPECT_EQ(placement_state, 0);
    EXPECT_EQ(tool_mode, 0);
    EXPECT_EQ(loop_state.entry, STEP_DRAW_STRIPS);
}

TEST_F(EditorTest, FixedScreenFramesAreInColour12) {
    // Corners and mid-points of the three frames.
    const int points[][2] = {{260, 6}, {288, 6}, {260, 156}, {288, 156}, {274, 156},
                             {305, 6}, {340, 180 - 1}, {305, 180}, {256, 128}, {256, 64},
                             {128, 128}};
    for (auto &p : points)
        EXPECT_EQ(pixel(p[0], p[1]), 12) << "(" << p[0] << ", " << p[1] << ")";
    // The palette of entry 297 is in the record.
    const RGB *pal = host_palette();
    const RGB *want = tile_palette();
    for (int i = 0; i < 256; i++)
        ASSERT_TRUE(pal[i].r == want[i].r && pal[i].g == want[i].g && pal[i].b == want[i].b);
}

namespace {

struct Placed {
    BITMAP *image;
    int x, y;
};

// True when every non-zero pixel of `image` shows at (x, y) on the screen.
bool sprite_shows(const Placed &p) {
    for (int y = 0; y < p.image->h; y++)
        for (int x = 0; x < p.image->w; x++) {
            int c = getpixel(p.image, x, y);
            if (c != 0 && getpixel(editor_screen, p.x + x, p.y + y) != c)
                return false;
        }
    return true;
}

} // namespace

TEST_F(EditorTest, FixedScreenHoldsOnlyItsOwnPartsBeforeTheFirstPass) {
    std::vector<Placed> sprites = {
        {tile_bitmap(0), 280, 16},     {tile_bitmap(0), 330, 16},
        {panel_bitmap(29), 267, 0},    {panel_bitmap(28), 267, 145},
        {panel_bitmap(31), 311, 0},    {panel_bitmap(30), 311, 180},
        {panel_bitmap(40), 0, 150},    {panel_bitmap(36), 50, 150},
        {panel_bitmap(33), 100, 150},  {panel_bitmap(38), 150, 150},
        {panel_bitmap(34), 200, 150},  {panel_bitmap(42), 0, 161},
        {panel_bitmap(41), 50, 161},   {panel_bitmap(35), 100, 161},
        {panel_bitmap(32), 152, 161},  {panel_bitmap(37), 226, 161},
    };
    // The panel images come last but two, so they are whole unless a later
    // caption covers them; the caps and markers come before the captions.
    for (const Placed &p : sprites)
        EXPECT_TRUE(sprite_shows(p)) << "image at (" << p.x << ", " << p.y << ")";

    // Captions in colour 4, each character cell opaque.
    struct Caption {
        const char *text;
        int x, y;
    } captions[] = {{"Use the Arrow to move round map", 0, 180}, {"<- You are there", 85, 195}};
    for (const Caption &c : captions) {
        BITMAP *expect = create_bitmap_ex(8, 8 * (int)strlen(c.text), 8);
        textout_ex(expect, font, c.text, 0, 0, 4, 0);
        int mismatches = 0;
        for (int y = 0; y < 8; y++)
            for (int x = 0; x < expect->w; x++)
                mismatches += getpixel(expect, x, y) != pixel(c.x + x, c.y + y);
        destroy_bitmap(expect);
        EXPECT_EQ(mismatches, 0) << c.text;
    }

    // Nothing yet where the first pass will draw: the room view, both strips,
    // the map and the panel lines, the name and prompt lines.
    struct Area {
        int x0, y0, x1, y1;
    } empty_areas[] = {{1, 1, 255, 127}, {270, 16, 277, 143}, {310, 34, 325, 175},
                       {10, 190, 81, 233}, {85, 205, 359, 239}, {0, 130, 255, 147}};
    for (const Area &a : empty_areas)
        for (int y = a.y0; y <= a.y1; y++)
            for (int x = a.x0; x <= a.x1; x++)
                ASSERT_EQ(pixel(x, y), 0) << "(" << x << ", " << y << ")";
}
