/*
 * Pointer-to-cell mapping, the choice of window scale, and where the picture
 * goes in a window of any size.
 */
#include "pointer.h"

#include "host.h"

// ---------------------------------------------------------------------------
// The cell under the pointer
// ---------------------------------------------------------------------------

// Below 0 to 0, past the end to the last.
int clamp_cell(int index, int count) { return index < 0 ? 0 : index >= count ? count - 1 : index; }

PointerCell pointer_cell(int window_x, int window_y, int scale) {
    if (scale < 1)
        scale = 1;
    int cell = CELL_PIXELS * scale;
    PointerCell p;
    // Divide as floor so that negative pixels (a pointer left of the
    // window) land in cell 0 rather than rounding towards it.
    int col = window_x >= 0 ? window_x / cell : -1;
    int row = window_y >= 0 ? window_y / cell : -1;
    p.over_room = col >= 0 && col < VIEW_COLS && row >= 0 && row < VIEW_ROWS;
    p.col = clamp_cell(col, VIEW_COLS);
    p.row = clamp_cell(row, VIEW_ROWS);
    return p;
}

// ---------------------------------------------------------------------------
// The window's scale
// ---------------------------------------------------------------------------

// Whole steps up while the next still fits in nine tenths of the desktop.
int window_scale(int desktop_w, int desktop_h) {
    int scale = 1;
    while (PICTURE_W * (scale + 1) * 10 <= desktop_w * 9 &&
           PICTURE_H * (scale + 1) * 10 <= desktop_h * 9)
        scale++;
    return scale;
}

// The largest scale both sides take, the rest shared on both sides.
PictureFit fit_picture(int window_w, int window_h) {
    PictureFit f;
    int by_width = window_w / PICTURE_W, by_height = window_h / PICTURE_H;
    f.scale = by_width < by_height ? by_width : by_height;
    if (f.scale < 1)
        f.scale = 1;
    int spare_w = window_w - PICTURE_W * f.scale, spare_h = window_h - PICTURE_H * f.scale;
    f.x = spare_w > 0 ? spare_w / 2 : 0;
    f.y = spare_h > 0 ? spare_h / 2 : 0;
    return f;
}
