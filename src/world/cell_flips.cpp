/*
 * Flipping a block of cells in place, by swapping each cell with its mirror
 * across the middle column or row (the middle one of an odd count stays).
 */
#include "cell_flips.h"

#include <utility>

// ---------------------------------------------------------------------------
// Flips
// ---------------------------------------------------------------------------

void flip_cells(int32_t *cells, int cols, int rows, FlipAxis axis) {
    if (!cells || cols <= 0 || rows <= 0)
        return;
    if (axis == FLIP_LEFT_RIGHT) {
        for (int r = 0; r < rows; r++)
            for (int c = 0; c < cols / 2; c++)
                std::swap(cells[r * cols + c], cells[r * cols + cols - 1 - c]);
        return;
    }
    for (int r = 0; r < rows / 2; r++)
        for (int c = 0; c < cols; c++)
            std::swap(cells[r * cols + c], cells[(rows - 1 - r) * cols + c]);
}
