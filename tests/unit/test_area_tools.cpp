/*
 * The area tools through the real main loop: Shift with a click fills the
 * 4-connected area of equal cells, Ctrl with a left drag selects, Ctrl+C,
 * Ctrl+X and Delete copy, cut and empty the selection, Ctrl+V pastes the
 * last copy at the pointer clipped to the room, Esc drops the selection.
 * Each change is checked against the world file's bytes it must give, and
 * is one undo step.
 */
#include "support/editor_fixture.h"
#include "support/world_bytes.h"

#include "assets/datafiles.h"
#include "editor/document/undo_steps.h"
#include "editor/loop/main_loop.h"
#include "editor/tools/area_tools.h"
#include "screen/prompt_line.h"
#include "world/undo_history.h"
#include "world/world.h"

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

using Bytes = WorldBytes;

class AreaToolsTest : public EditorTest {
  protected:
    void SetUp() override {
        EditorTest::SetUp();
        pass_until_idle();
    }

  public: // table cases call these through a reference
    // A click at (col, row) with `buttons`, the modifier `modifier` (0 for
    // none) held around it; then a pass with everything let go.
    void click(int col, int row, int buttons, int modifier = 0) {
        if (modifier)
            script_key(modifier, true);
        script_pointer(col, row);
        pass();
        script_buttons(buttons);
        pass();
        script_buttons(0);
        pass();
        if (modifier)
            script_key(modifier, false);
        pass();
    }

    // Ctrl held, the left button pressed at one cell, dragged to another
    // and let go there.
    void select(int col0, int row0, int col1, int row1) {
        script_key(KEY_LCONTROL, true);
        script_pointer(col0, row0);
        pass();
        script_buttons(1);
        pass();
        script_pointer((col0 + col1) / 2, (row0 + row1) / 2);
        pass();
        script_pointer(col1, row1);
        pass();
        script_buttons(0);
        pass();
        script_key(KEY_LCONTROL, false);
        pass();
    }

    // Keys held for one pass, then passes until the loop is back at the
    // room view and one more, where the step is closed.
    void keys(std::initializer_list<int> held) {
        pass_holding(held);
        pass_until_idle();
        pass();
    }

    void undo() { keys({KEY_LCONTROL, KEY_Z}); }
};

} // namespace

// ---------------------------------------------------------------------------
// Fill
// ---------------------------------------------------------------------------

TEST_F(AreaToolsTest, FillTakesTheFourConnectedAreaOfEqualCellsAsOneStep) {
    struct Case {
        const char *what;
        std::function<void()> room;          // the room before the click
        int col, row, buttons, tile;
        std::function<void(Bytes &)> expect; // the bytes the fill must give
    };
    const int T = START_TILE;
    const Case cases[] = {
        {"a whole empty room", [] {}, 12, 5, 1, T,
         [T](Bytes &b) {
             for (int i = 0; i < ROOM_CELLS; i++)
                 b[i] = (unsigned char)T;
         }},
        {"inside a ring, which a diagonal gap does not leak through",
         [] {
             // A ring of tile 30 round columns 3..6, rows 3..5, its corner
             // cells left out: 4-connected, the inside is closed.
             for (int c = 3; c <= 6; c++)
                 room_slot(2 * ROOM_COLS + c) = room_slot(6 * ROOM_COLS + c) = 30;
             for (int r = 3; r <= 5; r++)
                 room_slot(r * ROOM_COLS + 2) = room_slot(r * ROOM_COLS + 7) = 30;
         },
         4, 4, 1, 99,
         [](Bytes &b) {
             for (int r = 3; r <= 5; r++)
                 for (int c = 3; c <= 6; c++)
                     b[cell_byte(0, c, r)] = 99;
         }},
        {"the ring's top edge: its corners left out, a diagonal joins nothing",
         [] {
             for (int c = 3; c <= 6; c++)
                 room_slot(2 * ROOM_COLS + c) = room_slot(6 * ROOM_COLS + c) = 30;
             for (int r = 3; r <= 5; r++)
                 room_slot(r * ROOM_COLS + 2) = room_slot(r * ROOM_COLS + 7) = 30;
         },
         3, 2, 1, 40,
         [](Bytes &b) {
             for (int c = 3; c <= 6; c++)
                 b[cell_byte(0, c, 2)] = 40;
         }},
        {"Shift+right empties the area",
         [] {
             for (int c = 0; c < ROOM_COLS; c++)
                 room_slot(9 * ROOM_COLS + c) = 55;
             room_slot(10 * ROOM_COLS + 31) = 55;
         },
         0, 9, 2, T,
         [](Bytes &b) {
             for (int c = 0; c < ROOM_COLS; c++)
                 b[cell_byte(0, c, 9)] = 0;
             b[cell_byte(0, 31, 10)] = 0;
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        for (int i = 0; i < ROOM_CELLS; i++)
            room_slot(i) = 0;
        c.room();
        current_tile = c.tile;
        pass_until_idle();
        pass();
        const Bytes before = world_bytes();
        const int steps = history_undo_steps();
        Bytes expected = before;
        c.expect(expected);
        click(c.col, c.row, c.buttons, KEY_LSHIFT);
        EXPECT_EQ(world_difference(world_bytes(), expected), "");
        EXPECT_EQ(history_undo_steps(), steps + 1);
        undo();
        EXPECT_EQ(world_difference(world_bytes(), before), "") << "undo";
        keys({KEY_LCONTROL, KEY_Y});
        EXPECT_EQ(world_difference(world_bytes(), expected), "") << "redo";
    }
}

TEST_F(AreaToolsTest, FillOverACellHoldingTheTileChangesNothingAndPaintsNothing) {
    // The pointer's own cell already holds the selected tile: no step, and
    // the press never paints as well, also when the pointer then moves.
    room_slot(5 * ROOM_COLS + 5) = START_TILE;
    pass();
    const Bytes before = world_bytes();
    const int steps = history_undo_steps();
    script_key(KEY_LSHIFT, true);
    script_pointer(5, 5);
    pass();
    script_buttons(1);
    pass();
    script_key(KEY_LSHIFT, false);
    script_pointer(8, 5);
    pass();
    pass();
    script_buttons(0);
    pass();
    pass();
    EXPECT_EQ(world_difference(world_bytes(), before), "");
    EXPECT_EQ(history_undo_steps(), steps);
    // The next plain click paints again.
    click(8, 5, 1);
    EXPECT_EQ(room_slot(5 * ROOM_COLS + 8), START_TILE);
}

TEST_F(AreaToolsTest, FillWaitsForAPressAndForTheEditingStates) {
    // A button already held (painting) when Shift goes down fills nothing:
    // the stroke goes on.
    script_pointer(2, 2);
    script_buttons(1);
    pass();
    script_key(KEY_LSHIFT, true);
    script_pointer(3, 2);
    pass();
    script_buttons(0);
    pass();
    script_key(KEY_LSHIFT, false);
    pass();
    EXPECT_EQ(room_slot(2 * ROOM_COLS + 3), START_TILE);
    EXPECT_EQ(room_slot(2 * ROOM_COLS + 4), 0) << "a fill ran";
    // Marking armed: the Shift click is the mark, not a fill.
    keys({KEY_X});
    click(9, 9, 1, KEY_LSHIFT);
    EXPECT_EQ(room_slot(SLOT_MARK_COL), 9);
    EXPECT_EQ(room_slot(9 * ROOM_COLS + 10), 0) << "a fill ran";
}

// ---------------------------------------------------------------------------
// Select, copy, cut, empty, paste
// ---------------------------------------------------------------------------

TEST_F(AreaToolsTest, ADragSelectsTheRectangleAndShowsItsOutline) {
    for (int i = 0; i < ROOM_CELLS; i++)
        room_slot(i) = 17 + i % 200;
    pass();
    const Bytes before = world_bytes();
    select(9, 6, 4, 2); // dragged up and to the left
    EXPECT_EQ(world_difference(world_bytes(), before), "") << "selecting changed the world";
    ASSERT_TRUE(selection_in_view());
    EXPECT_EQ(area_tools.selection.col0, 4);
    EXPECT_EQ(area_tools.selection.row0, 2);
    EXPECT_EQ(area_tools.selection.col1, 9);
    EXPECT_EQ(area_tools.selection.row1, 6);
    // The outline: the rectangle's edge pixels, light and dark by turns
    // (the pointer, drawn over it, moved away).
    script_pointer(20, 12);
    pass();
    EXPECT_EQ(pixel(4 * 8, 2 * 8), 14);
    EXPECT_EQ(pixel(4 * 8 + 1, 2 * 8), 0);
    EXPECT_EQ(pixel(9 * 8 + 7, 6 * 8 + 7), 14);
    // Esc drops it, without the quit question; the Esc held on is no quit.
    script_key(KEY_ESC, true);
    for (int i = 0; i < 5; i++)
        pass();
    script_key(KEY_ESC, false);
    script_pointer(20, 12);
    pass();
    EXPECT_FALSE(selection_in_view());
    EXPECT_FALSE(loop_state.quit_confirmed);
    EXPECT_EQ(pixel(4 * 8, 2 * 8), getpixel(tile_bitmap(room_slot(2 * ROOM_COLS + 4)), 0, 0));
}

TEST_F(AreaToolsTest, CopyCutEmptyAndPasteAreEachOneStepOfTheirCells) {
    for (int i = 0; i < ROOM_CELLS; i++)
        room_slot(i) = 17 + i % 200;
    pass();
    select(2, 1, 5, 3); // 4 x 3 cells
    const Bytes filled = world_bytes();
    int steps = history_undo_steps();

    // Ctrl+C: the world unchanged, no step, the selection kept.
    keys({KEY_LCONTROL, KEY_C});
    EXPECT_EQ(world_difference(world_bytes(), filled), "");
    EXPECT_EQ(history_undo_steps(), steps);
    EXPECT_TRUE(selection_in_view());

    // Ctrl+V in room 1 at (30, 14), placed with a click there: only the
    // 2 x 2 cells inside the room.
    keys({KEY_RIGHT});
    script_pointer(30, 14);
    pass();
    const Bytes room1 = world_bytes();
    keys({KEY_LCONTROL, KEY_V});
    EXPECT_EQ(world_difference(world_bytes(), room1), "") << "a floating paste writes nothing";
    click(30, 14, 1);
    Bytes expected = room1;
    for (int r = 0; r < 2; r++)
        for (int c = 0; c < 2; c++)
            expected[cell_byte(1, 30 + c, 14 + r)] = filled[cell_byte(0, 2 + c, 1 + r)];
    EXPECT_EQ(world_difference(world_bytes(), expected), "") << "paste over the room's edge";
    EXPECT_EQ(history_undo_steps(), steps + 1);
    undo();
    EXPECT_EQ(world_difference(world_bytes(), room1), "") << "undo of the paste";
    EXPECT_EQ(room_number(), 1);

    // A paste at the top left puts the whole copy.
    script_pointer(0, 0);
    pass();
    keys({KEY_LCONTROL, KEY_V});
    click(0, 0, 1);
    expected = room1;
    for (int r = 0; r < 3; r++)
        for (int c = 0; c < 4; c++)
            expected[cell_byte(1, c, r)] = filled[cell_byte(0, 2 + c, 1 + r)];
    EXPECT_EQ(world_difference(world_bytes(), expected), "");
    steps = history_undo_steps();

    // Back in room 0 the selection is gone (a room change is a command);
    // select again and cut: the cells emptied, the copy theirs.
    keys({KEY_LEFT});
    EXPECT_FALSE(selection_in_view());
    select(0, 0, 1, 0);
    const Bytes before_cut = world_bytes();
    keys({KEY_LCONTROL, KEY_X});
    expected = before_cut;
    expected[cell_byte(0, 0, 0)] = expected[cell_byte(0, 1, 0)] = 0;
    EXPECT_EQ(world_difference(world_bytes(), expected), "") << "cut";
    EXPECT_EQ(history_undo_steps(), steps + 1);
    EXPECT_EQ(area_tools.copy_cols, 2);
    EXPECT_EQ(area_tools.copy_rows, 1);
    EXPECT_EQ(area_tools.copy_cells[1], filled[cell_byte(0, 1, 0)]);

    // Delete empties the selection, and copies nothing.
    select(10, 10, 10, 12);
    const Bytes before_delete = world_bytes();
    keys({KEY_DEL});
    expected = before_delete;
    for (int r = 10; r <= 12; r++)
        expected[cell_byte(0, 10, r)] = 0;
    EXPECT_EQ(world_difference(world_bytes(), expected), "") << "delete";
    EXPECT_EQ(history_undo_steps(), steps + 2);
    EXPECT_EQ(area_tools.copy_cols, 2);
    undo();
    EXPECT_EQ(world_difference(world_bytes(), before_delete), "") << "undo of the delete";
    undo();
    EXPECT_EQ(world_difference(world_bytes(), before_cut), "") << "undo of the cut";
}

TEST_F(AreaToolsTest, WithoutASelectionOrACopyTheKeysDoNothing) {
    for (int i = 0; i < ROOM_CELLS; i++)
        room_slot(i) = 20;
    pass();
    const Bytes before = world_bytes();
    const int steps = history_undo_steps();
    for (auto held : {std::vector<int>{KEY_LCONTROL, KEY_V}, {KEY_LCONTROL, KEY_X},
                      {KEY_LCONTROL, KEY_C}, {KEY_DEL}}) {
        for (int k : held)
            script_key(k, true);
        pass();
        script_release_all_keys();
        pass_until_idle();
    }
    EXPECT_EQ(world_difference(world_bytes(), before), "");
    EXPECT_EQ(history_undo_steps(), steps);
    EXPECT_FALSE(area_tools.copy_held);
}

TEST_F(AreaToolsTest, APasteIsClippedToTheRoomOnEverySide) {
    // A 4 x 3 copy put with its top-left cell at each place: the cells
    // that land inside the room, and no other.
    for (int i = 0; i < ROOM_CELLS; i++)
        room_slot(i) = 17 + i % 200;
    copy_area(0, CellArea{2, 1, 5, 3});
    const Bytes filled = world_bytes();
    struct Case {
        int col, row, written;
    };
    for (const Case &c : {Case{0, 0, 12}, Case{30, 14, 4}, Case{31, 15, 1}, Case{-2, -1, 4},
                          Case{-4, 0, 0}, Case{0, 16, 0}, Case{29, 0, 9}}) {
        SCOPED_TRACE(std::to_string(c.col) + "," + std::to_string(c.row));
        for (int i = 0; i < ROOM_CELLS; i++)
            cell_table[ROOM_BLOCK + i] = 0;
        const Bytes before = world_bytes();
        EXPECT_EQ(paste_copy_at(1, c.col, c.row), c.written);
        Bytes expected = before;
        for (int r = 0; r < 3; r++)
            for (int k = 0; k < 4; k++)
                if (c.col + k >= 0 && c.col + k < ROOM_COLS && c.row + r >= 0 && c.row + r < ROOM_ROWS)
                    expected[cell_byte(1, c.col + k, c.row + r)] = filled[cell_byte(0, 2 + k, 1 + r)];
        EXPECT_EQ(world_difference(world_bytes(), expected), "");
    }
}

// ---------------------------------------------------------------------------
// Rectangles, fills inside a selection, the floating paste, replace
// ---------------------------------------------------------------------------

TEST_F(AreaToolsTest, ShiftDragsFillRectanglesAndAShiftClickInASelectionStaysInIt) {
    const int T = 99;
    struct Case {
        const char *what;
        bool with_selection; // columns 4..9, rows 2..6 selected first
        int col0, row0, col1, row1, buttons;
        std::function<void(Bytes &)> expect;
    };
    const Case cases[] = {
        {"left drag, down and right", false, 3, 4, 13, 6, 1,
         [T](Bytes &b) {
             for (int r = 4; r <= 6; r++)
                 for (int c = 3; c <= 13; c++)
                     b[cell_byte(0, c, r)] = T;
         }},
        {"left drag, up and left", false, 20, 9, 18, 2, 1,
         [T](Bytes &b) {
             for (int r = 2; r <= 9; r++)
                 for (int c = 18; c <= 20; c++)
                     b[cell_byte(0, c, r)] = T;
         }},
        {"right drag empties", false, 0, 0, 31, 1, 2,
         [](Bytes &b) {
             for (int r = 0; r <= 1; r++)
                 for (int c = 0; c <= 31; c++)
                     b[cell_byte(0, c, r)] = 0;
         }},
        {"a click without moving floods the open room", false, 25, 12, 25, 12, 1,
         [T](Bytes &b) {
             for (int i = 0; i < ROOM_CELLS; i++)
                 if (b[i] == 0)
                     b[i] = T;
         }},
        {"a click inside a selection floods only it, up to the wall", true, 5, 3, 5, 3, 1,
         [T](Bytes &b) {
             for (int r = 2; r <= 6; r++)
                 for (int c = 4; c <= 6; c++)
                     b[cell_byte(0, c, r)] = T;
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // An open room with one wall, which the flood goes round.
        for (int i = 0; i < ROOM_CELLS; i++)
            room_slot(i) = 0;
        for (int r = 0; r < 8; r++)
            room_slot(r * ROOM_COLS + 7) = 40;
        current_tile = T;
        pass_until_idle();
        if (c.with_selection)
            select(4, 2, 9, 6);
        pass();
        const Bytes before = world_bytes();
        const int steps = history_undo_steps();
        Bytes expected = before;
        c.expect(expected);
        script_key(KEY_LSHIFT, true);
        script_pointer(c.col0, c.row0);
        pass();
        script_buttons(c.buttons);
        pass();
        script_pointer((c.col0 + c.col1) / 2, (c.row0 + c.row1) / 2);
        pass();
        EXPECT_EQ(world_difference(world_bytes(), before), "") << "nothing while the drag goes on";
        script_pointer(c.col1, c.row1);
        pass();
        script_buttons(0);
        pass();
        script_key(KEY_LSHIFT, false);
        pass();
        pass();
        EXPECT_EQ(world_difference(world_bytes(), expected), "");
        EXPECT_EQ(history_undo_steps(), steps + 1);
        EXPECT_EQ(selection_in_view(), c.with_selection);
        undo();
        EXPECT_EQ(world_difference(world_bytes(), before), "") << "undo";
        area_tools.selection_shown = false;
    }
}

TEST_F(AreaToolsTest, AFloatingPasteFollowsThePointerFlipsAndIsPlacedOrGivenUp) {
    // A 3 x 2 copy: 17 18 19 / 20 21 22.
    for (int i = 0; i < ROOM_CELLS; i++)
        room_slot(i) = 0;
    for (int r = 0; r < 2; r++)
        for (int c = 0; c < 3; c++)
            room_slot(r * ROOM_COLS + c) = 17 + r * 3 + c;
    pass();
    select(0, 0, 2, 1);
    keys({KEY_LCONTROL, KEY_C});
    keys({KEY_ESC});
    struct Case {
        const char *what;
        std::vector<int> flips; // KEY_H, KEY_V, in order
        int col, row;           // where the click places it
        int buttons;
        std::vector<int> landed; // the cells from (col, row), row by row; empty: none
    };
    const Case cases[] = {
        {"as copied", {}, 10, 5, 1, {17, 18, 19, 20, 21, 22}},
        {"flipped left to right", {KEY_H}, 10, 5, 1, {19, 18, 17, 22, 21, 20}},
        {"flipped top to bottom", {KEY_V}, 10, 5, 1, {20, 21, 22, 17, 18, 19}},
        {"flipped both ways", {KEY_H, KEY_V}, 10, 5, 1, {22, 21, 20, 19, 18, 17}},
        {"flipped twice, back as copied", {KEY_H, KEY_H}, 10, 5, 1, {17, 18, 19, 20, 21, 22}},
        {"over the corner: the cells past the edge dropped", {}, 30, 15, 1, {17, 18}},
        {"a right click gives it up", {KEY_H}, 10, 5, 2, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        script_pointer(4, 9);
        pass();
        const Bytes before = world_bytes();
        const int steps = history_undo_steps();
        keys({KEY_LCONTROL, KEY_V});
        EXPECT_TRUE(paste_floating());
        // It follows the pointer: drawn where the pointer is now.
        script_pointer(20, 10);
        pass();
        EXPECT_EQ(pixel(21 * 8 + 3, 10 * 8 + 3), getpixel(tile_bitmap(18), 3, 3));
        for (int k : c.flips)
            keys({k});
        EXPECT_EQ(world_difference(world_bytes(), before), "") << "nothing written while it floats";
        click(c.col, c.row, c.buttons);
        EXPECT_FALSE(paste_floating());
        Bytes expected = before;
        for (size_t i = 0; i < c.landed.size(); i++) {
            int cols = c.col == 30 ? 2 : 3;
            expected[cell_byte(0, c.col + (int)i % cols, c.row + (int)i / cols)] = (unsigned char)c.landed[i];
        }
        EXPECT_EQ(world_difference(world_bytes(), expected), "");
        EXPECT_EQ(history_undo_steps(), steps + (c.landed.empty() ? 0 : 1));
        if (!c.landed.empty()) {
            undo();
            EXPECT_EQ(world_difference(world_bytes(), before), "") << "undo";
        }
    }
    // Esc gives it up too, and is no quit question.
    keys({KEY_LCONTROL, KEY_V});
    EXPECT_TRUE(paste_floating());
    keys({KEY_ESC});
    EXPECT_FALSE(paste_floating());
    EXPECT_FALSE(loop_state.quit_confirmed);
}

TEST_F(AreaToolsTest, ReplaceChangesEveryCellOfTheTileUnderThePointer) {
    struct Case {
        const char *what;
        bool every_room;
        int col, row;  // the pointer
        int changed;   // cells
        const char *prompt;
    };
    const Case cases[] = {
        {"Ctrl+H: tile 40 in room 0", false, 3, 3, 5, "5 cells replaced"},
        {"Ctrl+Shift+H: tile 40 everywhere", true, 3, 3, 8, "8 cells replaced, all rooms"},
        {"Ctrl+H on an empty cell fills every empty one", false, 20, 10, ROOM_CELLS - 5 - 2,
         "505 cells replaced"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        for (int r = 0; r < ROOM_COUNT; r++)
            for (int i = 0; i < ROOM_CELLS; i++)
                cell_table[r * ROOM_BLOCK + i] = 0;
        for (int i = 0; i < 5; i++)
            room_slot(3 * ROOM_COLS + i) = 40; // five in room 0
        room_slot(ROOM_COLS * 8) = room_slot(ROOM_COLS * 8 + 1) = 41;
        cell_table[7 * ROOM_BLOCK + 100] = cell_table[59 * ROOM_BLOCK + 511] = cell_table[30 * ROOM_BLOCK] = 40;
        current_tile = 99;
        script_pointer(c.col, c.row);
        pass_until_idle();
        pass();
        const Bytes before = world_bytes();
        const int steps = history_undo_steps();
        int32_t from = room_slot(c.row * ROOM_COLS + c.col);
        Bytes expected = before;
        int rooms = c.every_room ? ROOM_COUNT : 1;
        int count = 0;
        for (int r = 0; r < rooms; r++)
            for (int i = 0; i < ROOM_CELLS; i++)
                if (cell_table[r * ROOM_BLOCK + i] == from) {
                    expected[cell_byte(r, i % ROOM_COLS, i / ROOM_COLS)] = 99;
                    count++;
                }
        EXPECT_EQ(count, c.changed);
        if (c.every_room)
            keys({KEY_LCONTROL, KEY_LSHIFT, KEY_H});
        else
            keys({KEY_LCONTROL, KEY_H});
        EXPECT_EQ(world_difference(world_bytes(), expected), "");
        EXPECT_EQ(history_undo_steps(), steps + 1);
        EXPECT_EQ(std::string(prompt_line_text()).substr(0, std::strlen(c.prompt)), c.prompt);
        undo();
        EXPECT_EQ(world_difference(world_bytes(), before), "") << "undo";
    }
}
