/*
 * Flipping a block of cells before a paste: each cell lands on its mirror
 * across the middle, the middle column or row of an odd count stays, and
 * flipping twice gives the block back.
 */
#include "world/cell_flips.h"

#include <gtest/gtest.h>

#include <vector>

// Runs a table of small blocks through flip_cells, which works in place on a flat int32_t buffer,
// and compares the whole buffer after one flip and again after a second. A separate test covers
// the blocks that have nothing to flip.
TEST(CellFlips, EachCellLandsOnItsMirror) {
    struct Case {
        const char *what;
        int cols, rows;
        FlipAxis axis;
        // Cells are listed row by row, so (col, row) sits at row * cols + col: in the 4 x 3 top to
        // bottom case, the 1 at index 0 moves to index 8, the start of row 2.
        std::vector<int32_t> before, after;
    } cases[] = {
        {"one cell", 1, 1, FLIP_LEFT_RIGHT, {7}, {7}},
        {"a row of three, left to right", 3, 1, FLIP_LEFT_RIGHT, {1, 2, 3}, {3, 2, 1}},
        {"a row of three, top to bottom", 3, 1, FLIP_TOP_BOTTOM, {1, 2, 3}, {1, 2, 3}},
        {"a column of three, top to bottom", 1, 3, FLIP_TOP_BOTTOM, {1, 2, 3}, {3, 2, 1}},
        {"a column of three, left to right", 1, 3, FLIP_LEFT_RIGHT, {1, 2, 3}, {1, 2, 3}},
        {"2 x 2, left to right", 2, 2, FLIP_LEFT_RIGHT, {1, 2, 3, 4}, {2, 1, 4, 3}},
        {"2 x 2, top to bottom", 2, 2, FLIP_TOP_BOTTOM, {1, 2, 3, 4}, {3, 4, 1, 2}},
        {"4 x 3, left to right", 4, 3, FLIP_LEFT_RIGHT,
         {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}, {4, 3, 2, 1, 8, 7, 6, 5, 12, 11, 10, 9}},
        {"4 x 3, top to bottom", 4, 3, FLIP_TOP_BOTTOM,
         {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}, {9, 10, 11, 12, 5, 6, 7, 8, 1, 2, 3, 4}},
        {"empties and tiles alike", 3, 2, FLIP_LEFT_RIGHT, {0, 26, 0, 99, 0, 255}, {0, 26, 0, 255, 0, 99}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<int32_t> cells = c.before;
        flip_cells(cells.data(), c.cols, c.rows, c.axis);
        EXPECT_EQ(cells, c.after);
        // Works on the buffer the first flip left, so a cell lost or copied twice there can't come
        // back.
        flip_cells(cells.data(), c.cols, c.rows, c.axis);
        EXPECT_EQ(cells, c.before);
    }
}

TEST(CellFlips, AnEmptyBlockIsLeftAlone) {
    int32_t cell = 5;
    flip_cells(&cell, 0, 1, FLIP_LEFT_RIGHT);
    flip_cells(&cell, 1, 0, FLIP_TOP_BOTTOM);
    // The size is a real 3 x 3 here, so only the null pointer can stop the flip before it touches
    // memory.
    flip_cells(nullptr, 3, 3, FLIP_LEFT_RIGHT);
    EXPECT_EQ(cell, 5);
}
