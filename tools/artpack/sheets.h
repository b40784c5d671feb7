/*
 * Sheets: many tiles or monster frames in one image, on a grid of square
 * cells read row by row from the top left.  A sheet is what a designer
 * paints; a cell is one datafile entry.
 */
#pragma once

#include "common/png_io.h"

#include <string>
#include <vector>

typedef std::vector<unsigned char> Cell; // cell x cell indices, rows from the top

// The sheet's cells, row by row.  Trailing cells of nothing but colour 0
// are dropped (a sheet's last row need not be full).  "" or the fault
// ("120 x 60 is not a whole number of 8 x 8 cells").
std::string cut_sheet(const IndexedImage &sheet, int cell, std::vector<Cell> &cells);

// A sheet `columns` cells wide holding `cells`, the rest colour 0.
IndexedImage make_sheet(const std::vector<Cell> &cells, int cell, int columns,
                        const std::vector<unsigned char> &palette);

// The top-left cell x cell of a w x h bitmap (colour 0 where it is smaller).
Cell cell_of(int w, int h, const std::vector<unsigned char> &pixels, int cell);
