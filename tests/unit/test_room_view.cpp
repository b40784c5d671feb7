/*
 * The room view: the cells of the current room as the passes draw them,
 * the pointer image for each tool and placement state, and the drawing of
 * any room into a bitmap of its own.
 */
#include "support/canvas_checks.h"
#include "support/editor_fixture.h"

#include "canvas/room_cells.h"
#include "canvas/room_view.h"
#include "editor/loop/main_loop.h"
#include "monsters/wizard.h"

#include <climits>
#include <utility>
#include <vector>

// ---------------------------------------------------------------------------
// Helpers
// ---------------------------------------------------------------------------

// Colours no sample image uses at the places looked at, so a pixel tells
// which image put it there.
enum { OLD = 77, MARKER = 201, TILE = 202, FRAME = 203, BELOW = 204 };

// Gives the pointer marker a single pixel at its top-left corner, the tile
// `tile` a solid colour with a colour-0 hole at (2, 2), and the same for
// monster frame `frame`: what shows at a pixel then says which image is on
// top there.
static void make_readable_pointer_images(int tile, int frame) {
    clear_to_color(tile_bitmap(POINTER_MARKER), 0);
    putpixel(tile_bitmap(POINTER_MARKER), 0, 0, MARKER);
    clear_to_color(tile_bitmap(tile), TILE);
    putpixel(tile_bitmap(tile), 2, 2, 0);
    clear_to_color(monster_bitmap(frame), FRAME);
    putpixel(monster_bitmap(frame), 2, 2, 0);
}

// Puts tile `entry`, made solid BELOW, into the 2 x 2 cells from (col, row).
static void lay_solid_cells(int col, int row, int entry) {
    clear_to_color(tile_bitmap(entry), BELOW);
    for (int dy = 0; dy < 2; dy++)
        for (int dx = 0; dx < 2; dx++)
            cell_at(col + dx, row + dy) = entry;
}

// Turns a tile entry into something other than a bitmap for as long as it
// lives, as a damaged or foreign datafile could.
struct NotABitmap {
    explicit NotABitmap(int entry) : object(&tile_data[entry]), type(object->type) {
        object->type = DAT_ID('N', 'O', 'P', 'E');
    }
    ~NotABitmap() { object->type = type; }
    DATAFILE *object;
    int type;
};

// ---------------------------------------------------------------------------
// Cells
// ---------------------------------------------------------------------------

TEST_F(EditorTest, FreshRoomIsColourZeroInsideTheFrame) {
    script_pointer(31, 15);
    pass();
    for (int row = 0; row < ROOM_ROWS; row++)
        for (int col = 0; col < ROOM_COLS; col++)
            if (col != 31 || row != 15) {
                ASSERT_TRUE(cell_area_is(col, row, 0));
            }
    // The view stops at x 255 and y 127: the frame's right and bottom lines
    // stay.
    for (int y = 0; y <= 128; y++)
        ASSERT_EQ(pixel(256, y), 12) << "y " << y;
    for (int x = 0; x <= 256; x++)
        ASSERT_EQ(pixel(x, 128), 12) << "x " << x;
}

TEST_F(EditorTest, CellValuesDrawAsBackgroundTileOrNothing) {
    enum Shows { BACKGROUND, TILE_IMAGE, NOTHING };
    struct Case {
        int32_t value;
        int32_t background;
        Shows shows;
    };
    const Case cases[] = {
        {0, 0, BACKGROUND},        {0, 9, BACKGROUND},       {0, 200, BACKGROUND},
        {0, 255, BACKGROUND},      {1, 200, TILE_IMAGE},     {17, 0, TILE_IMAGE},
        {254, 200, TILE_IMAGE},    {255, 9, NOTHING},        {256, 9, NOTHING},
        {-1, 9, NOTHING},          {INT32_MIN, 9, NOTHING},  {INT32_MAX, 9, NOTHING},
    };
    script_pointer(31, 15);
    for (const Case &c : cases) {
        SCOPED_TRACE(::testing::Message() << "value " << c.value << ", background "
                                          << c.background);
        cell_at(5, 3) = c.value;
        room_slot(SLOT_BACKGROUND) = c.background;
        paint_cell_area(5, 3, OLD);
        paint_cell_area(6, 3, OLD);
        pass();
        if (c.shows == BACKGROUND)
            EXPECT_TRUE(cell_area_is(5, 3, c.background));
        else if (c.shows == TILE_IMAGE)
            EXPECT_TRUE(cell_area_shows_tile(5, 3, c.value));
        else
            EXPECT_TRUE(cell_area_is(5, 3, OLD));
        // Its empty neighbour takes the background in the same pass.
        EXPECT_TRUE(cell_area_is(6, 3, c.background));
    }
}

TEST_F(EditorTest, EveryCellIsDrawnAtItsPlace) {
    for (int i = 0; i < ROOM_CELLS; i++)
        cell_table[rom_location + i] = 1 + i % 254;
    script_pointer(31, 15);
    pass();
    for (int row = 0; row < ROOM_ROWS; row++)
        for (int col = 0; col < ROOM_COLS; col++)
            if (col != 31 || row != 15) {
                ASSERT_TRUE(cell_area_shows_tile(col, row, 1 + (row * 32 + col) % 254));
            }
}

TEST_F(EditorTest, TileColourZeroPixelsAreCopied) {
    putpixel(tile_bitmap(5), 3, 3, 0);
    cell_at(5, 3) = 5;
    paint_cell_area(5, 3, OLD);
    script_pointer(31, 15);
    pass();
    EXPECT_EQ(pixel(5 * 8 + 3, 3 * 8 + 3), 0);
    EXPECT_TRUE(cell_area_shows_tile(5, 3, 5));
}

TEST_F(EditorTest, RoomChangeShowsTheOtherRoom) {
    cell_of(1, 4, 4) = 40;
    cell_of(0, 4, 4) = 41;
    script_pointer(31, 15);
    pass();
    EXPECT_TRUE(cell_area_shows_tile(4, 4, 41));
    rom_location = 1000;
    pass();
    EXPECT_TRUE(cell_area_shows_tile(4, 4, 40));
}

// ---------------------------------------------------------------------------
// Pointer
// ---------------------------------------------------------------------------

TEST_F(EditorTest, PointerImageFollowsToolAndPlacementState) {
    enum Image { TILE_AND_MARKER, FRAME_AND_MARKER, MARKER_ALONE };
    struct Case {
        int tool, state;
        Image image;
    };
    const Case cases[] = {
        {TOOL_PAINT, 0, TILE_AND_MARKER}, {TOOL_PAINT, 1, FRAME_AND_MARKER},
        {TOOL_PAINT, 2, FRAME_AND_MARKER}, {TOOL_PAINT, 3, FRAME_AND_MARKER},
        // Marking armed around KEY_M: the start click is taken all the
        // same, so the pointer shows the frame it would place.
        {TOOL_MARK, 0, MARKER_ALONE},      {TOOL_MARK, 1, FRAME_AND_MARKER},
    };
    current_tile = 40;
    current_monster = 3;
    make_readable_pointer_images(40, 3);
    lay_solid_cells(10, 6, 41);
    // The clamping keeps a pointer that stands on the start cell.
    anchor_col = 10;
    anchor_row = 6;
    script_pointer(10, 6);
    for (const Case &c : cases) {
        SCOPED_TRACE(::testing::Message() << "tool_mode " << c.tool << ", placement_state "
                                          << c.state);
        tool_mode = c.tool;
        placement_state = c.state;
        loop_state.entry = STEP_DRAW_ROOM_VIEW;
        pass();
        int px = 80, py = 48;
        // The marker is on top in every case.
        EXPECT_EQ(pixel(px, py), MARKER);
        // Colour 0 of either image lets the cell show through.
        EXPECT_EQ(pixel(px + 2, py + 2), BELOW);
        int inside = c.image == TILE_AND_MARKER ? TILE : c.image == FRAME_AND_MARKER ? FRAME : BELOW;
        EXPECT_EQ(pixel(px + 4, py + 4), inside);
        // Only the 16 x 16 frame reaches into the next cells.
        EXPECT_EQ(pixel(px + 12, py + 12), c.image == FRAME_AND_MARKER ? FRAME : BELOW);
    }
}

TEST_F(EditorTest, PointerStandsStillWhileTheWizardTakesKeys) {
    current_tile = 40;
    make_readable_pointer_images(40, 0);
    script_pointer(10, 6);
    pass();
    ASSERT_EQ(pixel(84, 52), TILE);
    // As after the second boundary click: the wizard's keys come next.
    for (int state = 4; state <= 8; state++) {
        placement_state = state;
        loop_state.entry = STEP_WIZARD_KEYS;
        script_pointer(20, 10);
        pass();
        EXPECT_EQ(pixel(84, 52), TILE) << "state " << state;
        EXPECT_TRUE(cell_area_is(20, 10, 0)) << "state " << state;
    }
}

// The room view redraws only x 0..255, y 0..127, so nothing it draws may
// land beside it: a pixel there would stay for good.
TEST_F(EditorTest, TheRoomViewDrawsNothingOutsideItself) {
    make_readable_pointer_images(40, 3);
    clear_to_color(monster_bitmap(3), FRAME);
    current_monster = 3;
    // A placed monster in the last column of the bottom row (its frame
    // reaches x 263, y 135), its line 2 ending at x 264 and a column patrol
    // whose line runs down off the view; and the frame as the pointer there.
    monster_count[0] = 2;
    const int32_t edge[MONSTER_FIELDS] = {31, 31, 32, 14, 14, 14, 4, 4, 4, 4, 1, 0};
    const int32_t column[MONSTER_FIELDS] = {3, 4, 4, 2, 1, 40, 4, 4, 4, 4, 1, 0};
    for (int f = 0; f < MONSTER_FIELDS; f++) {
        monster_field(0, 1, f) = edge[f];
        monster_field(0, 2, f) = column[f];
    }
    placement_state = 1;
    loop_state.entry = STEP_DRAW_ROOM_VIEW;
    script_pointer(31, 15);
    // Everything beside and below the view as the rest of the screen left it.
    std::vector<int> outside;
    auto outside_pixels = [&]() {
        std::vector<int> p;
        for (int y = 0; y < PICTURE_H; y++)
            for (int x = 0; x < PICTURE_W; x++)
                if (x > 255 || y > 127)
                    p.push_back(pixel(x, y));
        return p;
    };
    outside = outside_pixels();
    pass();
    EXPECT_EQ(pixel(252, 124), FRAME);
    EXPECT_EQ(pixel(256, 128), 12) << "the view's frame keeps its corner";
    EXPECT_TRUE(outside == outside_pixels());
    // The column patrol's line is drawn down to the view's edge all the same.
    int on_bottom_row = 0;
    for (int x = 0; x < 256; x++)
        on_bottom_row += pixel(x, 127) == 4;
    EXPECT_GT(on_bottom_row, 0);
}

// Off the room view a click paints nothing, so no pointer image promises
// it; the boundary clicks of states 2 and 3 are taken at the clamped cell
// wherever the pointer is, so there it stays shown.
TEST_F(EditorTest, PointerOffTheRoomViewIsShownOnlyWhileABoundaryIsPicked) {
    struct Case {
        int state;
        bool shown;
    };
    const Case cases[] = {{0, false}, {1, false}, {2, true}, {3, true}};
    current_tile = 40;
    current_monster = 3;
    make_readable_pointer_images(40, 3);
    anchor_col = 31;
    anchor_row = 6;
    for (const Case &c : cases) {
        SCOPED_TRACE(::testing::Message() << "placement_state " << c.state);
        placement_state = c.state;
        loop_state.entry = STEP_DRAW_ROOM_VIEW;
        // Over the tile strip, right of row 6 of the room.
        script_pointer_pixel(274, 52);
        pass();
        EXPECT_FALSE(host_pointer_over_room());
        EXPECT_EQ(cursor_col, 31);
        EXPECT_EQ(cursor_row, 6);
        EXPECT_EQ(pixel(248, 48), c.shown ? MARKER : 0);
        EXPECT_EQ(pixel(252, 52), c.shown ? FRAME : 0);
        // Back over the room, every state shows it.
        script_pointer_pixel(250, 50);
        pass();
        EXPECT_EQ(pixel(248, 48), MARKER);
    }
}

// The X key's mark shows as a small outline in colour 14 while painting;
// the cell itself and the world stay as they were.
TEST_F(EditorTest, MarkedCellShowsAsASmallOutlineWhilePainting) {
    script_pointer(0, 0);
    script_key(KEY_X, true);
    pass();
    script_key(KEY_X, false);
    script_pointer(9, 4);
    script_buttons(1);
    pass();
    script_buttons(0);
    script_pointer(20, 12);
    pass();
    ASSERT_EQ(room_slot(SLOT_MARK_TAG), 32);
    EXPECT_EQ(cell_at(9, 4), 0);
    // A 4 x 4 outline in the middle of the cell, the rest of it background.
    for (int y = 0; y < 8; y++)
        for (int x = 0; x < 8; x++) {
            bool edge = x >= 2 && x <= 5 && y >= 2 && y <= 5 &&
                        (x == 2 || x == 5 || y == 2 || y == 5);
            EXPECT_EQ(pixel(72 + x, 32 + y), edge ? 14 : 0) << "(" << x << ", " << y << ")";
        }
    // Not while a monster is placed, nor in a room without a mark.
    placement_state = 1;
    pass();
    EXPECT_TRUE(cell_area_is(9, 4, 0));
    placement_state = 0;
    rom_location = 1000;
    pass();
    EXPECT_TRUE(cell_area_is(9, 4, 0));
    // A mark a file put out of the room draws nothing, even on a target
    // that would not clip it.
    BITMAP *wide = create_bitmap_ex(8, 512, 256);
    for (auto [col, row] : {std::pair<int, int>{32, 4}, {4, 16}, {-1, 4}, {255, 255}}) {
        clear_to_color(wide, 0);
        room_slot(SLOT_MARK_TAG) = 32;
        room_slot(SLOT_MARK_COL) = col;
        room_slot(SLOT_MARK_ROW) = row;
        draw_mark_outline_of(wide, 1);
        int inked = 0;
        for (int y = 0; y < 256; y++)
            for (int x = 0; x < 512; x++)
                inked += getpixel(wide, x, y) != 0;
        EXPECT_EQ(inked, 0) << "mark at (" << col << ", " << row << ")";
    }
    destroy_bitmap(wide);
}

TEST_F(EditorTest, MissingImagesDrawNothing) {
    make_readable_pointer_images(40, 0);
    lay_solid_cells(10, 6, 41);
    script_pointer(10, 6);
    // A monster frame beyond the datafile.
    current_monster = monster_frame_count;
    placement_state = 1;
    pass();
    EXPECT_EQ(pixel(80, 48), MARKER);
    EXPECT_EQ(pixel(84, 52), BELOW);
    EXPECT_EQ(pixel(92, 60), BELOW);
    // A tile entry that is no bitmap, in a cell and as the pointer.
    placement_state = 0;
    current_tile = 40;
    cell_at(14, 6) = 40;
    paint_cell_area(14, 6, OLD);
    {
        NotABitmap gone(40);
        pass();
    }
    EXPECT_EQ(pixel(80, 48), MARKER);
    EXPECT_EQ(pixel(84, 52), BELOW);
    EXPECT_TRUE(cell_area_is(14, 6, OLD));
}

// ---------------------------------------------------------------------------
// Any room into any bitmap
// ---------------------------------------------------------------------------

TEST_F(EditorTest, RoomCellsDrawIntoASubBitmapClipped) {
    BITMAP *parent = create_bitmap_ex(8, 300, 200);
    ASSERT_NE(parent, nullptr);
    BITMAP *sub = create_sub_bitmap(parent, 20, 10, 64, 32);
    ASSERT_NE(sub, nullptr);
    clear_to_color(parent, OLD);
    cell_of(3, 0, 0) = 5;
    cell_of(3, 7, 3) = 6;
    cell_of(3, 8, 0) = 7;
    cell_table[3 * ROOM_BLOCK + SLOT_BACKGROUND] = 9;
    // The current room's own background must not be used.
    room_slot(SLOT_BACKGROUND) = 11;
    draw_room_cells_of(sub, 3);
    for (int y = 0; y < 8; y++)
        for (int x = 0; x < 8; x++) {
            ASSERT_EQ(getpixel(parent, 20 + x, 10 + y), getpixel(tile_bitmap(5), x, y));
            ASSERT_EQ(getpixel(parent, 20 + 56 + x, 10 + 24 + y), getpixel(tile_bitmap(6), x, y));
        }
    EXPECT_EQ(getpixel(parent, 20 + 8, 10 + 8), 9);
    EXPECT_EQ(getpixel(parent, 20 + 55, 10 + 31), 9);
    // Nothing outside the sub-bitmap.
    EXPECT_EQ(getpixel(parent, 84, 10), OLD);
    EXPECT_EQ(getpixel(parent, 20, 42), OLD);
    EXPECT_EQ(getpixel(parent, 19, 10), OLD);
    EXPECT_EQ(getpixel(parent, 20, 9), OLD);
    destroy_bitmap(sub);
    destroy_bitmap(parent);
}

TEST_F(EditorTest, RoomCellsOutsideTheWorldDrawNothing) {
    BITMAP *target = create_bitmap_ex(8, 256, 128);
    ASSERT_NE(target, nullptr);
    clear_to_color(target, OLD);
    for (int room : {-1, (int)ROOM_COUNT, (int)ROOM_SLOTS})
        draw_room_cells_of(target, room);
    draw_room_cells_of(nullptr, 0);
    for (int y = 0; y < 128; y++)
        for (int x = 0; x < 256; x++)
            ASSERT_EQ(getpixel(target, x, y), OLD) << "(" << x << ", " << y << ")";
    destroy_bitmap(target);
}
