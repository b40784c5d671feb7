/*
 * The room in context through the real main loop on the script host: F3
 * shows the room view at (52, 56) with the neighbours' edges around it and
 * the pointer counted from there, a click on a neighbour's edge goes to
 * that room and keeps the view, F3 again or Esc shows the ordinary picture
 * once more, drawn out of sight meanwhile.
 */
#include "support/editor_fixture.h"
#include "support/world_bytes.h"

#include "canvas/room_context.h"
#include "assets/datafiles.h"
#include "editor/loop/main_loop.h"
#include "editor/tools/room_travel.h"
#include "editor/view/room_in_context.h"
#include "world/world.h"

#include <vector>

namespace {

class RoomInContextTest : public EditorTest {
  protected:
    void SetUp() override {
        EditorTest::SetUp();
        pass_until_idle();
    }

    // A key held for one pass, then passes until the loop is idle again.
    void tap(int key) {
        pass_holding({key});
        pass_until_idle();
        pass();
    }

    // A left click at picture pixel (x, y).
    void click_pixel(int x, int y, int buttons = 1) {
        script_pointer_pixel(x, y);
        pass();
        script_buttons(buttons);
        pass();
        script_buttons(0);
        pass();
        pass_until_idle();
        pass();
    }

    int shown(int x, int y) const { return getpixel(script_shown_picture(), x, y); }

    std::vector<int> picture(BITMAP *b) const {
        std::vector<int> p;
        for (int y = 0; y < PICTURE_H; y++)
            for (int x = 0; x < PICTURE_W; x++)
                p.push_back(getpixel(b, x, y));
        return p;
    }
};

} // namespace

TEST_F(RoomInContextTest, TheRoomViewShowsAtItsPlaceAndThePointerCountsFromThere) {
    script_pointer_pixel(300, 200);
    pass();
    const std::vector<int> ordinary = picture(editor_screen);
    tap(KEY_F3);
    ASSERT_TRUE(room_in_context_shown());
    ASSERT_NE(script_shown_picture(), editor_screen);
    // The room view's pixels, at (52, 56).
    for (auto xy : {std::pair<int, int>{0, 0}, {255, 127}, {100, 60}})
        EXPECT_EQ(shown(CONTEXT_ROOM_X + xy.first, CONTEXT_ROOM_Y + xy.second), pixel(xy.first, xy.second));
    // Picture pixels map to the room's cells from (52, 56): the cell at the
    // room's right edge.
    struct Case {
        int x, y;
        bool over_room;
        int col, row;
    } cases[] = {
        {52, 56, true, 0, 0},          {52 + 31 * 8 + 7, 56 + 7 * 8, true, 31, 7},
        {52 + 256, 56 + 7 * 8, false, 31, 7}, {51, 100, false, 0, 5},
        {200, 183, true, 18, 15},      {200, 184, false, 18, 15},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
        script_pointer_pixel(c.x, c.y);
        pass();
        EXPECT_EQ(host_pointer_over_room(), c.over_room);
        EXPECT_EQ(cursor_col, c.col);
        EXPECT_EQ(cursor_row, c.row);
    }
    // A click on cell (31, 7) paints it in the current room only.
    const WorldBytes before = world_bytes();
    click_pixel(52 + 31 * 8 + 3, 56 + 7 * 8 + 3);
    WorldBytes expected = before;
    expected[cell_byte(0, 31, 7)] = START_TILE;
    EXPECT_EQ(world_difference(world_bytes(), expected), "");
    // F3 again: the ordinary picture, the painted cell in it, shown again.
    script_pointer_pixel(300, 200);
    tap(KEY_F3);
    EXPECT_FALSE(room_in_context_shown());
    EXPECT_EQ(script_shown_picture(), editor_screen);
    const std::vector<int> now = picture(editor_screen);
    int elsewhere = 0;
    for (int y = 0; y < PICTURE_H; y++)
        for (int x = 0; x < PICTURE_W; x++) {
            bool in_cell = x >= 31 * 8 && x < 32 * 8 && y >= 7 * 8 && y < 8 * 8;
            if (in_cell)
                EXPECT_EQ(now[y * PICTURE_W + x], getpixel(tile_bitmap(START_TILE), x - 31 * 8, y - 7 * 8));
            else
                elsewhere += now[y * PICTURE_W + x] != ordinary[y * PICTURE_W + x];
        }
    EXPECT_EQ(elsewhere, 0) << "the ordinary picture changed beside the painted cell";
}

TEST_F(RoomInContextTest, NeighboursShowTheirEdgesAndAClickThereGoesToThem) {
    go_to_room(10);
    pass_until_idle();
    tap(KEY_F3);
    ASSERT_TRUE(room_in_context_shown());
    // Room 11's left column holds a tile at row 3, room 10's right column
    // does not: outlined on room 11's side; and gone once they agree.
    cell_table[11 * ROOM_BLOCK + 3 * ROOM_COLS] = START_TILE;
    pass();
    const int x = CONTEXT_ROOM_X + 256, y = CONTEXT_ROOM_Y + 3 * 8;
    const int marked = shown(x, y);
    EXPECT_NE(marked, shown(x + 3, y + 3)) << "no outline";
    room_slot(3 * ROOM_COLS + 31) = START_TILE;
    pass();
    EXPECT_NE(shown(x, y), marked) << "still outlined when both hold a tile";
    // Which neighbour's edge lies under a picture pixel.
    EXPECT_EQ(context_neighbour_at(10, 20, 100), 9);
    EXPECT_EQ(context_neighbour_at(10, 330, 100), 11);
    EXPECT_EQ(context_neighbour_at(10, 100, 20), 1);
    EXPECT_EQ(context_neighbour_at(10, 100, 220), 19);
    EXPECT_EQ(context_neighbour_at(10, 2, 100), -1) << "the margin";
    EXPECT_EQ(context_neighbour_at(10, 20, 20), -1) << "a corner";
    EXPECT_EQ(context_neighbour_at(0, 20, 100), -1);
    // A click on room 11's edge goes there and keeps the view.
    click_pixel(330, 100);
    EXPECT_EQ(room_number(), 11);
    EXPECT_TRUE(room_in_context_shown());
    // Esc: the ordinary picture, and no quit question.
    tap(KEY_ESC);
    EXPECT_FALSE(room_in_context_shown());
    EXPECT_EQ(script_shown_picture(), editor_screen);
    EXPECT_FALSE(loop_state.quit_confirmed);
}
