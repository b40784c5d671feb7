/*
 * Pointer-to-cell mapping and the choice of window scale.
 */
#include "pointer.h"

#include "host.h"

PointerCell pointer_cell(int window_x, int window_y, int scale) {
    if (scale < 1)
        scale = 1;
    int cell = 8 * scale;
    PointerCell p;
    // Divide as floor so that negative pixels (a pointer left of the
    // window) land in cell 0 rather than rounding towards it.
    int col = window_x >= 0 ? window_x / cell : -1;
    int row = window_y >= 0 ? window_y / cell : -1;
    p.over_room = col >= 0 && col < 32 && row >= 0 && row < 16;
    p.col = col < 0 ? 0 : col > 31 ? 31 : col;
    p.row = row < 0 ? 0 : row > 15 ? 15 : row;
    return p;
}

int window_scale(int desktop_w, int desktop_h) {
    int scale = 1;
    while (PICTURE_W * (scale + 1) * 10 <= desktop_w * 9 &&
           PICTURE_H * (scale + 1) * 10 <= desktop_h * 9)
        scale++;
    return scale;
}
