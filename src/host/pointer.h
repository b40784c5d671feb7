/*
 * Mapping the real pointer to a room cell.
 *
 * The window shows the 360 x 240 picture at a whole scale, centred in it;
 * the cell under the pointer is its pixel from the picture's corner divided
 * by 8 x scale, kept inside the room's 32 x 16 cells.  The buttons count only over the room view itself, because
 * the original mouse could never leave it: a click on the strips must not
 * paint column 31.
 */
#pragma once

// The room view in the picture's top left: its cells and their size in
// picture pixels.
enum { VIEW_COLS = 32, VIEW_ROWS = 16, CELL_PIXELS = 8 };

struct PointerCell {
    int col, row;
    bool over_room; // the pointer is inside the room view
};

// The cell under window pixel (window_x, window_y), kept inside the view.
PointerCell pointer_cell(int window_x, int window_y, int scale);

// A cell index kept inside 0..count - 1.
int clamp_cell(int index, int count);

// The largest whole scale at which the picture fits in about 90 % of a
// desktop of the given size; at least 1.
int window_scale(int desktop_w, int desktop_h);

// Where the picture goes in a window of the given size: the largest whole
// scale at which it fits (at least 1), and its top-left window pixel, which
// centres it (0 where the window is smaller than the picture at scale 1).
struct PictureFit {
    int scale, x, y;
};
PictureFit fit_picture(int window_w, int window_h);
