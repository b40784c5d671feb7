/*
 * Monster frames looked for on a picture.
 */
#include "frame_checks.h"

#include "assets/datafiles.h"

// Counts the opaque pixels of `frame` at (x, y) that lie on the picture
// within the columns and differ from `under`; with `shown`, only those the
// picture shows.
static int count_pixels(BITMAP *picture, int frame, int x, int y, int min_x, int max_x, int under,
                        bool shown) {
    BITMAP *f = monster_bitmap(frame);
    BITMAP *u = under >= 0 ? monster_bitmap(under) : nullptr;
    if (!f || !picture)
        return 0;
    int n = 0;
    for (int dy = 0; dy < f->h; dy++)
        for (int dx = 0; dx < f->w; dx++) {
            int c = getpixel(f, dx, dy);
            int px = x + dx, py = y + dy;
            if (c == 0 || px < min_x || px > max_x || px < 0 || py < 0 || px >= picture->w ||
                py >= picture->h)
                continue;
            if (u && dx < u->w && dy < u->h && getpixel(u, dx, dy) == c)
                continue;
            if (!shown || getpixel(picture, px, py) == c)
                n++;
        }
    return n;
}

int frame_pixels_shown(BITMAP *picture, int frame, int x, int y, int min_x, int max_x, int under) {
    return count_pixels(picture, frame, x, y, min_x, max_x, under, true);
}

int frame_pixels_in(BITMAP *picture, int frame, int x, int y, int min_x, int max_x, int under) {
    return count_pixels(picture, frame, x, y, min_x, max_x, under, false);
}

bool transparent_pixel(int frame, int x, int y, int *px, int *py) {
    BITMAP *f = monster_bitmap(frame);
    if (!f)
        return false;
    for (int dy = 0; dy < f->h; dy++)
        for (int dx = 0; dx < f->w; dx++)
            if (getpixel(f, dx, dy) == 0) {
                *px = x + dx;
                *py = y + dy;
                return true;
            }
    return false;
}
