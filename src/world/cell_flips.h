/*
 * Turning a block of cells over before it is pasted: left to right, or top
 * to bottom.  Cells are held row by row, `cols` to a row.
 */
#pragma once

#include <cstdint>

enum FlipAxis { FLIP_LEFT_RIGHT, FLIP_TOP_BOTTOM };

// Flips the `cols` x `rows` block `cells` in place about `axis`.
void flip_cells(int32_t *cells, int cols, int rows, FlipAxis axis);
