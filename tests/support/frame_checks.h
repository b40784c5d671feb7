/*
 * Looking for a monster frame on a picture without knowing what the sample
 * art draws: its opaque pixels compared, at their places, with what the
 * picture shows.
 */
#pragma once

#include <allegro.h>

#include <climits>

// How many opaque pixels of monster frame `frame`, drawn with its top-left
// corner at (x, y), the picture shows at their places, counting only those
// whose picture x lies in min_x..max_x.  With `under` (another frame, or -1)
// only the pixels where the two frames differ count.
int frame_pixels_shown(BITMAP *picture, int frame, int x, int y, int min_x = INT_MIN,
                       int max_x = INT_MAX, int under = -1);

// How many such pixels there are: what frame_pixels_shown gives when the
// frame is shown whole.
int frame_pixels_in(BITMAP *picture, int frame, int x, int y, int min_x = INT_MIN,
                    int max_x = INT_MAX, int under = -1);

// The picture position of a transparent pixel of `frame` drawn at (x, y);
// false when it has none.
bool transparent_pixel(int frame, int x, int y, int *px, int *py);
