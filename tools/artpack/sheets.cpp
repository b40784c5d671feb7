/*
 * Cutting sheets into cells and putting cells back into sheets.
 */
#include "sheets.h"

#include <algorithm>

// Copies square cells between one row-by-row index buffer and a buffer for each cell. Cell k lies
// at row k / columns and column k % columns in both directions, so cutting a made sheet at the
// same cell size gives back its cells, less any blank ones at the end. The cell size and column
// count are divisors here and must be above zero.
std::string cut_sheet(const IndexedImage &sheet, int cell, std::vector<Cell> &cells) {
    cells.clear();
    if (sheet.w % cell != 0 || sheet.h % cell != 0 || sheet.w == 0 || sheet.h == 0)
        return std::to_string(sheet.w) + " x " + std::to_string(sheet.h) +
               " is not a whole number of " + std::to_string(cell) + " x " + std::to_string(cell) +
               " cells";
    int columns = sheet.w / cell, rows = sheet.h / cell;
    for (int r = 0; r < rows; r++)
        for (int c = 0; c < columns; c++) {
            Cell one((size_t)cell * cell);
            for (int y = 0; y < cell; y++)
                for (int x = 0; x < cell; x++)
                    one[y * cell + x] =
                        sheet.pixels[(size_t)(r * cell + y) * sheet.w + c * cell + x];
            cells.push_back(one);
        }
    // Blank cells before a painted one stay, so an index still gives its place on the sheet.
    while (!cells.empty() && std::all_of(cells.back().begin(), cells.back().end(),
                                         [](unsigned char p) { return p == 0; }))
        cells.pop_back();
    return "";
}

IndexedImage make_sheet(const std::vector<Cell> &cells, int cell, int columns,
                        const std::vector<unsigned char> &palette) {
    IndexedImage sheet;
    // Rounds up: 17 cells in 8 columns need (17 + 7) / 8 = 3 rows.
    int rows = ((int)cells.size() + columns - 1) / columns;
    sheet.w = columns * cell;
    // An empty list still makes one blank row, as cut_sheet refuses a zero height.
    sheet.h = (rows > 0 ? rows : 1) * cell;
    sheet.pixels.assign((size_t)sheet.w * sheet.h, 0);
    sheet.palette = palette;
    for (size_t k = 0; k < cells.size(); k++) {
        int r = (int)k / columns, c = (int)k % columns;
        for (int y = 0; y < cell; y++)
            for (int x = 0; x < cell; x++)
                sheet.pixels[(size_t)(r * cell + y) * sheet.w + c * cell + x] =
                    cells[k][y * cell + x];
    }
    return sheet;
}

Cell cell_of(int w, int h, const std::vector<unsigned char> &pixels, int cell) {
    Cell one((size_t)cell * cell, 0);
    for (int y = 0; y < cell && y < h; y++)
        for (int x = 0; x < cell && x < w; x++)
            one[y * cell + x] = pixels[(size_t)y * w + x];
    return one;
}
