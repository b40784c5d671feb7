/*
 * Picking from the strips with the mouse: a click on a tile strip cell
 * selects its tile, on a monster strip cell its frame; the wheel pages a
 * strip one per notch; a held button picks once; nothing of the world
 * changes, and no pick is taken while the wizard waits for a boundary.
 */
#include "support/editor_fixture.h"
#include "support/wizard_fixture.h"

#include "assets/datafiles.h"
#include "editor/loop/main_loop.h"
#include "world/world.h"
#include "world/world_file.h"

#include <vector>

namespace {

// The middle of tile strip cell i and of monster strip cell i, in picture
// pixels.
int tile_cell_x() { return 274; }
int tile_cell_y(int i) { return 16 + 8 * i + 4; }
int monster_cell_x() { return 318; }
int monster_cell_y(int i) { return 16 + 18 * i + 8; }

// The world as file bytes, to see that picking changes none of it.
std::vector<unsigned char> world_bytes() {
    std::vector<unsigned char> bytes(WORLD_FILE_SIZE);
    encode_world(bytes.data());
    return bytes;
}

class PickTest : public WizardTest {
  protected:
    void SetUp() override {
        WizardTest::SetUp();
        // The first pass draws the panel, which stores the room's exits.
        pass_until_idle();
    }
    // A left click at picture pixel (x, y): down for one pass, then up for
    // one.
    void click_pixel(int x, int y) {
        script_pointer_pixel(x, y);
        script_buttons(1);
        pass_until_idle_or_keys();
        script_buttons(0);
        pass_until_idle_or_keys();
    }
    // Passes until the loop is back at the room view, or the wizard waits
    // for its keys.
    void pass_until_idle_or_keys() {
        for (int i = 0; i < 20; i++) {
            pass();
            if (placement_awaits_keys() ||
                (loop_state.entry == STEP_DRAW_ROOM_VIEW && placement_state <= 1))
                return;
        }
        FAIL() << "the loop did not settle";
    }
};

} // namespace

TEST_F(PickTest, AClickOnAStripCellSelectsWhatItShows) {
    struct Case {
        const char *what;
        int x, y;
        int tile_before, frame_before;
        int tile_after, frame_after;
    };
    const Case cases[] = {
        {"tile cell 0", tile_cell_x(), tile_cell_y(0), 26, 0, 26, 0},
        {"tile cell 5", tile_cell_x(), tile_cell_y(5), 26, 0, 31, 0},
        {"tile cell 15", tile_cell_x(), tile_cell_y(15), 100, 0, 115, 0},
        {"tile cell at the frame's left edge", 261, tile_cell_y(3), 26, 0, 29, 0},
        {"tile cell past tile 254 shows nothing", tile_cell_x(), tile_cell_y(10), 250, 0, 250, 0},
        {"monster cell 0", monster_cell_x(), monster_cell_y(0), 26, 7, 26, 7},
        {"monster cell 8", monster_cell_x(), monster_cell_y(8), 26, 7, 26, 15},
        {"the gap under monster cell 2", monster_cell_x(), 16 + 18 * 2 + 17, 26, 7, 26, 9},
        {"monster cell past frame 171", monster_cell_x(), monster_cell_y(6), 26, 166, 26, 166},
        {"between the strips", 296, 60, 26, 7, 26, 7},
        {"the panel", 100, 200, 26, 7, 26, 7},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        current_tile = c.tile_before;
        current_monster = c.frame_before;
        auto world = world_bytes();
        click_pixel(c.x, c.y);
        EXPECT_EQ(current_tile, c.tile_after);
        EXPECT_EQ(current_monster, c.frame_after);
        EXPECT_EQ(placement_state, 0);
        EXPECT_TRUE(world_bytes() == world) << "the world changed";
    }
}

TEST_F(PickTest, APickRedrawsTheStripAtOnceAndAHeldButtonPicksOnce) {
    current_tile = 26;
    pass_until_idle();
    script_pointer_pixel(tile_cell_x(), tile_cell_y(4));
    script_buttons(1);
    pass();
    EXPECT_EQ(current_tile, 30);
    EXPECT_EQ(loop_state.entry, STEP_DRAW_STRIPS);
    pass();
    // The strip's first cell shows the picked tile.
    BITMAP *tile = tile_bitmap(30);
    for (int y = 0; y < 8; y++)
        for (int x = 0; x < 8; x++)
            ASSERT_EQ(pixel(270 + x, 16 + y), getpixel(tile, x, y));
    // Still held over the strip, which moved under it: no second pick.
    for (int i = 0; i < 5; i++)
        pass();
    EXPECT_EQ(current_tile, 30);
    // Let go and click again: the next pick.
    script_buttons(0);
    pass();
    script_buttons(1);
    pass();
    EXPECT_EQ(current_tile, 34);
}

TEST_F(PickTest, TheWheelPagesTheStripUnderThePointerOnePerNotch) {
    struct Case {
        const char *what;
        int x, y, notches;
        int tile_before, frame_before;
        int tile_after, frame_after;
    };
    const Case cases[] = {
        {"three notches down on the tiles", tile_cell_x(), tile_cell_y(2), 3, 26, 0, 29, 0},
        {"two notches up on the tiles", tile_cell_x(), tile_cell_y(9), -2, 26, 0, 24, 0},
        {"up past tile 17", tile_cell_x(), tile_cell_y(0), -5, 19, 0, 17, 0},
        {"down past tile 255", tile_cell_x(), tile_cell_y(0), 9, 250, 0, 255, 0},
        {"down on the frames", monster_cell_x(), monster_cell_y(4), 4, 26, 10, 26, 14},
        {"up past frame 0", monster_cell_x(), monster_cell_y(0), -3, 26, 1, 26, 0},
        {"down past the last frame", monster_cell_x(), monster_cell_y(0), 5, 26, 169,
         26, MONSTER_STRIP_FRAMES - 1},
        {"over the room view", 100, 40, 3, 26, 10, 26, 10},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        current_tile = c.tile_before;
        current_monster = c.frame_before;
        auto world = world_bytes();
        script_pointer_pixel(c.x, c.y);
        pass_until_idle();
        script_wheel(c.notches);
        pass_until_idle();
        EXPECT_EQ(current_tile, c.tile_after);
        EXPECT_EQ(current_monster, c.frame_after);
        // Notches turned elsewhere are not kept for later.
        script_pointer_pixel(c.x, c.y);
        pass_until_idle();
        EXPECT_EQ(current_tile, c.tile_after);
        EXPECT_TRUE(world_bytes() == world) << "the world changed";
    }
}

TEST_F(PickTest, FramesArePickedWhileTheWizardWaitsForThemButNotBoundaries) {
    pass();
    current_monster = 3;
    press_m_for_a_pass();
    // State 1: a click on the strip picks, it is no start click.
    click_pixel(monster_cell_x(), monster_cell_y(2));
    EXPECT_EQ(current_monster, 5);
    EXPECT_EQ(placement_state, 1);
    click_at(10, 5, 2);
    start_click_pass();
    ASSERT_EQ(placement_state, 2);
    // States 2 and 3: a click on the strip is the boundary click at the
    // clamped cell, and picks nothing.
    script_pointer_pixel(monster_cell_x(), monster_cell_y(1));
    script_buttons(1);
    after_waits(1, [] { script_buttons(0); });
    pass();
    EXPECT_EQ(placement_state, 3);
    EXPECT_EQ(current_monster, 5);
    EXPECT_EQ(field(0, 1, FIELD_LEFT_TOP_COL), 10 + 1);
    // The second boundary's click is held into state 4: no pick either.
    script_pointer_pixel(monster_cell_x(), monster_cell_y(3));
    script_buttons(1);
    pass();
    ASSERT_EQ(placement_state, 4);
    pass();
    pass();
    EXPECT_EQ(current_monster, 5);
    script_buttons(0);
    pass();
    // States 4 to 8: a click and the wheel pick the frame Enter takes.
    script_buttons(1);
    pass();
    EXPECT_EQ(current_monster, 8);
    script_buttons(0);
    pass();
    script_wheel(2);
    pass();
    pass();
    EXPECT_EQ(current_monster, 10);
    hold_key_for_waits(KEY_ENTER, 1);
    pass();
    EXPECT_EQ(placement_state, 5);
    EXPECT_EQ(field(0, 1, FIELD_LAST_LEFT_FRAME), 11);
}
