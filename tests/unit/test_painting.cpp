/*
 * Painting, erasing and marking with the mouse, one pass at a time, and the
 * way out of marking mode armed around a monster placement.
 */
#include "support/canvas_checks.h"
#include "support/editor_fixture.h"

#include "editor/loop/main_loop.h"
#include "monsters/wizard.h"

#include <algorithm>
#include <cstdlib>
#include <utility>
#include <vector>

enum { LEFT = 1, RIGHT = 2, BOTH = 3 };

// Reports the pointer cell and buttons, taken in at the next pass's start.
static void mouse(int col, int row, int buttons) {
    script_pointer(col, row);
    script_buttons(buttons);
}

// The marking slots of room `room`, as (arm col, arm row, mark col, mark
// row, mark tag).
static std::vector<int32_t> marking_slots(int room) {
    std::vector<int32_t> slots;
    for (int s = SLOT_ARM_COL; s <= SLOT_MARK_TAG; s++)
        slots.push_back(cell_table[room * ROOM_BLOCK + s]);
    return slots;
}

// ---------------------------------------------------------------------------
// Painting and erasing
// ---------------------------------------------------------------------------

// The cells of the current room holding `value`, as (col, row) pairs.
static std::vector<std::pair<int, int>> cells_holding(int32_t value) {
    std::vector<std::pair<int, int>> found;
    for (int row = 0; row < ROOM_ROWS; row++)
        for (int col = 0; col < ROOM_COLS; col++)
            if (cell_at(col, row) == value)
                found.push_back({col, row});
    return found;
}

// A quick drag moves several cells between two passes; the stroke covers
// the straight line between them: one cell for every step along the longer
// axis, each within half a cell of the exact line, and nothing else.
TEST_F(EditorTest, DragPaintsEveryCellOnTheLineBetweenPasses) {
    struct Case {
        int col0, row0, col1, row1;
    };
    const Case cases[] = {
        {2, 3, 6, 3},    // along a row
        {9, 1, 9, 12},   // along a column
        {0, 0, 5, 5},    // a diagonal
        {10, 1, 12, 9},  // steep
        {31, 15, 0, 9},  // right to left, bottom to top, corner to edge
        {20, 10, 20, 10} // no move: the one cell
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(::testing::Message() << "(" << c.col0 << ", " << c.row0 << ") to ("
                                          << c.col1 << ", " << c.row1 << ")");
        for (int i = 0; i < ROOM_CELLS; i++)
            room_slot(i) = 0;
        mouse(c.col0, c.row0, LEFT);
        pass();
        mouse(c.col1, c.row1, LEFT);
        pass();
        mouse(c.col1, c.row1, 0);
        pass();
        int dx = std::abs(c.col1 - c.col0), dy = std::abs(c.row1 - c.row0);
        auto painted = cells_holding(current_tile);
        EXPECT_EQ((int)painted.size(), std::max(dx, dy) + 1);
        EXPECT_EQ(cell_at(c.col0, c.row0), current_tile);
        EXPECT_EQ(cell_at(c.col1, c.row1), current_tile);
        for (auto [col, row] : painted) {
            // Distance from the exact line along the shorter axis.
            double off;
            if (dx >= dy) {
                double t = dx == 0 ? 0.0 : double(col - c.col0) / (c.col1 - c.col0);
                off = std::abs(c.row0 + t * (c.row1 - c.row0) - row);
                EXPECT_TRUE(t >= 0.0 && t <= 1.0) << "cell (" << col << ", " << row << ")";
            } else {
                double t = double(row - c.row0) / (c.row1 - c.row0);
                off = std::abs(c.col0 + t * (c.col1 - c.col0) - col);
                EXPECT_TRUE(t >= 0.0 && t <= 1.0) << "cell (" << col << ", " << row << ")";
            }
            EXPECT_LE(off, 0.5) << "cell (" << col << ", " << row << ")";
        }
    }
}

TEST_F(EditorTest, AStrokeEndsWhenItsButtonIsLetGoOrTheRoomChanges) {
    // Let go between two cells: two dots, no line.
    mouse(2, 3, LEFT);
    pass();
    mouse(2, 3, 0);
    pass();
    mouse(8, 3, LEFT);
    pass();
    mouse(8, 3, 0);
    pass();
    EXPECT_EQ(cells_holding(current_tile).size(), 2u);
    // Let go and pressed again between two passes (a quick second click, or
    // a pass slowed down): the button is down at both passes, yet these are
    // two clicks, not a line.
    mouse(2, 6, LEFT);
    pass();
    mouse(2, 6, 0);
    mouse(8, 6, LEFT);
    pass();
    mouse(8, 6, 0);
    pass();
    EXPECT_EQ(cells_holding(current_tile).size(), 4u);
    EXPECT_EQ(cell_at(2, 6), current_tile);
    EXPECT_EQ(cell_at(8, 6), current_tile);
    cell_at(2, 6) = cell_at(8, 6) = 0;
    // Erasing is a stroke too, and the room view shows the stroke.
    mouse(1, 3, RIGHT);
    pass();
    mouse(9, 3, RIGHT);
    pass();
    mouse(9, 3, 0);
    pass();
    EXPECT_EQ(first_painted_cell(), -1);
    EXPECT_TRUE(cell_area_is(5, 3, 0));
    // A stroke held across a room change starts afresh in the new room.
    mouse(4, 4, LEFT);
    pass();
    script_key(KEY_RIGHT, true);
    mouse(12, 4, LEFT);
    pass();
    script_key(KEY_RIGHT, false);
    pass_until_idle();
    ASSERT_EQ(room_number(), 1);
    pass();
    EXPECT_EQ(cell_of(0, 4, 4), current_tile);
    EXPECT_EQ(cell_of(1, 12, 4), current_tile);
    for (int col = 0; col < ROOM_COLS; col++) {
        if (col != 12) {
            EXPECT_EQ(cell_of(1, col, 4), 0) << "column " << col;
        }
    }
}

TEST_F(EditorTest, ButtonsSetTheCellUnderThePointer) {
    struct Case {
        int32_t before;
        int buttons;
        int32_t after;
    };
    const Case cases[] = {
        {0, LEFT, 40},  {50, LEFT, 40}, {50, RIGHT, 0},
        {0, RIGHT, 0},  {50, BOTH, 0},  {0, BOTH, 0},
        {50, 0, 50},
    };
    current_tile = 40;
    for (const Case &c : cases) {
        SCOPED_TRACE(::testing::Message() << "before " << c.before << ", buttons " << c.buttons);
        cell_at(9, 4) = c.before;
        mouse(9, 4, c.buttons);
        pass();
        EXPECT_EQ(cell_at(9, 4), c.after);
        EXPECT_EQ(cell_at(10, 4), 0);
    }
}

TEST_F(EditorTest, Tile255IsPaintedButNeverDrawn) {
    current_tile = 255;
    mouse(4, 4, LEFT);
    pass();
    ASSERT_EQ(cell_at(4, 4), 255);
    // The pointer image drawn there in that pass is what the cell keeps.
    unsigned char before[64];
    for (int i = 0; i < 64; i++)
        before[i] = (unsigned char)pixel(32 + i % 8, 32 + i / 8);
    EXPECT_FALSE(cell_area_is(4, 4, 0));
    mouse(20, 10, 0);
    pass();
    pass();
    for (int i = 0; i < 64; i++)
        ASSERT_EQ(pixel(32 + i % 8, 32 + i / 8), before[i]) << "pixel " << i;
}

TEST_F(EditorTest, KeysThatEndThePassEarlyStopTheButtons) {
    struct Case {
        int key;
        bool paints;
    };
    const Case cases[] = {
        {KEY_Q, false}, {KEY_A, false},     {KEY_E, false},  {KEY_F, false},
        {KEY_W, false}, {KEY_RIGHT, false}, {KEY_DOWN, false},
        // The room option keys go on to the mouse step.
        {KEY_1, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(::testing::Message() << "key " << c.key);
        script_key(c.key, true);
        mouse(7, 7, LEFT);
        pass();
        script_key(c.key, false);
        mouse(7, 7, 0);
        pass_until_idle();
        if (c.paints)
            EXPECT_EQ(cell_at(7, 7), current_tile);
        else
            EXPECT_EQ(first_painted_cell(), -1);
        cell_at(7, 7) = 0;
    }
}

TEST_F(EditorTest, NoButtonPaintsOutsidePlacementStateZero) {
    cell_at(7, 7) = 50;
    for (int state = 1; state <= 8; state++)
        for (int buttons : {LEFT, RIGHT, BOTH}) {
            SCOPED_TRACE(::testing::Message() << "state " << state << ", buttons " << buttons);
            placement_state = state;
            tool_mode = TOOL_PAINT;
            loop_state.entry = state >= 4 ? STEP_WIZARD_KEYS : STEP_DRAW_ROOM_VIEW;
            mouse(7, 7, buttons);
            pass();
            EXPECT_EQ(cell_at(7, 7), 50);
            for (int i = 0; i < ROOM_CELLS; i++)
                if (i != 7 * 32 + 7) {
                    ASSERT_EQ(cell_table[rom_location + i], 0) << "cell " << i;
                }
        }
}

// ---------------------------------------------------------------------------
// Marking
// ---------------------------------------------------------------------------

TEST_F(EditorTest, MarkingClickRecordsTheCellWithoutPainting) {
    mouse(4, 5, 0);
    script_key(KEY_X, true);
    pass();
    script_key(KEY_X, false);
    EXPECT_EQ(tool_mode, TOOL_MARK);
    EXPECT_EQ(marking_slots(0), (std::vector<int32_t>{4, 5, 0, 0, 0}));
    // Marking mode: neither button paints or erases, the right one does
    // nothing at all.
    cell_at(7, 8) = 50;
    mouse(7, 8, RIGHT);
    pass();
    EXPECT_EQ(cell_at(7, 8), 50);
    EXPECT_EQ(tool_mode, TOOL_MARK);
    cell_at(7, 8) = 0;
    mouse(7, 8, LEFT);
    pass();
    EXPECT_EQ(marking_slots(0), (std::vector<int32_t>{4, 5, 7, 8, 32}));
    EXPECT_EQ(cell_at(7, 8), 0);
    EXPECT_EQ(tool_mode, TOOL_PAINT);
    // The marking click is still held in the next passes: it paints nothing,
    // also when it is dragged on.
    pass();
    mouse(9, 8, LEFT);
    pass();
    EXPECT_EQ(first_painted_cell(), -1);
    EXPECT_EQ(marking_slots(0), (std::vector<int32_t>{4, 5, 7, 8, 32}));
    // Once it is let go, the next click paints again.
    mouse(9, 8, 0);
    pass();
    mouse(7, 8, LEFT);
    pass();
    EXPECT_EQ(cell_at(7, 8), current_tile);
    EXPECT_EQ(cell_at(9, 8), 0);
}

TEST_F(EditorTest, XHeldForSeveralPassesKeepsTheLastCell) {
    script_key(KEY_X, true);
    for (int i = 1; i <= 3; i++) {
        mouse(i, 2 * i, 0);
        pass();
    }
    script_key(KEY_X, false);
    EXPECT_EQ(tool_mode, TOOL_MARK);
    EXPECT_EQ(marking_slots(0), (std::vector<int32_t>{3, 6, 0, 0, 0}));
}

TEST_F(EditorTest, XWithTheLeftButtonAlreadyDownMarksInThatPass) {
    mouse(9, 4, LEFT);
    pass();
    ASSERT_EQ(cell_at(9, 4), current_tile);
    mouse(10, 4, LEFT);
    script_key(KEY_X, true);
    pass();
    script_key(KEY_X, false);
    EXPECT_EQ(marking_slots(0), (std::vector<int32_t>{10, 4, 10, 4, 32}));
    EXPECT_EQ(tool_mode, TOOL_PAINT);
    EXPECT_EQ(cell_at(10, 4), 0);
    // The button that marked is still down: no paint until it is let go.
    pass();
    EXPECT_EQ(cell_at(10, 4), 0);
    mouse(10, 4, 0);
    pass();
    mouse(10, 4, LEFT);
    pass();
    EXPECT_EQ(cell_at(10, 4), current_tile);
}

TEST_F(EditorTest, MarkingSlotsGoToTheRoomCurrentAtEachStep) {
    mouse(3, 3, 0);
    script_key(KEY_X, true);
    pass();
    script_key(KEY_X, false);
    script_key(KEY_RIGHT, true);
    pass();
    script_key(KEY_RIGHT, false);
    pass_until_idle();
    ASSERT_EQ(room_number(), 1);
    mouse(5, 6, LEFT);
    pass();
    EXPECT_EQ(marking_slots(0), (std::vector<int32_t>{3, 3, 0, 0, 0}));
    EXPECT_EQ(marking_slots(1), (std::vector<int32_t>{0, 0, 5, 6, 32}));
    EXPECT_EQ(first_painted_cell(), -1);
}

// ---------------------------------------------------------------------------
// Marking armed around a monster placement
// ---------------------------------------------------------------------------

// X then M, or M then X, leaves marking armed in placement state 1; the
// start click must still be taken and must end marking mode.
TEST_F(EditorTest, StartClickEndsMarkingArmedAroundM) {
    for (bool x_first : {true, false}) {
        SCOPED_TRACE(x_first ? "X then M" : "M then X");
        placement_state = 0;
        monster_count[0] = 0;
        anchor_col = anchor_row = boundary_axis = 0;
        wizard_state = WizardState{};
        tool_mode = TOOL_PAINT;
        loop_state.entry = STEP_DRAW_ROOM_VIEW;
        for (int s = SLOT_ARM_COL; s <= SLOT_MARK_TAG; s++)
            room_slot(s) = 0;
        mouse(3, 2, 0);
        for (int key : x_first ? std::vector<int>{KEY_X, KEY_M} : std::vector<int>{KEY_M, KEY_X}) {
            script_key(key, true);
            pass();
            script_key(key, false);
        }
        ASSERT_EQ(placement_state, 1);
        ASSERT_EQ(tool_mode, TOOL_MARK);
        // The left click is the start click, not a mark: the wizard goes on.
        mouse(6, 7, LEFT);
        pass();
        EXPECT_EQ(tool_mode, TOOL_PAINT);
        EXPECT_EQ(placement_state, 2);
        EXPECT_EQ(monster_field(0, 1, FIELD_START_COL), 6);
        // The armed mark is dropped, not taken.
        EXPECT_EQ(marking_slots(0), (std::vector<int32_t>{3, 2, 0, 0, 0}));
        EXPECT_EQ(first_painted_cell(), -1);
    }
}
