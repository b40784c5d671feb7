/*
 * Start-up: the world's start values and the fixed screen.
 */
#include "support/editor_fixture.h"

#include "editor/datafiles.h"
#include "editor/main_loop.h"
#include "world/world.h"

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
    EXPECT_EQ(loop_entry, STEP_DRAW_STRIPS);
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
