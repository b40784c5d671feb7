/*
 * The window's size: the picture at the largest whole scale that fits,
 * centred with a black border, and the pointer mapped from the picture's
 * corner, so a cell is the same cell at every size; F11's full screen on
 * the desktop's own resolution.
 */
#include "pointer.h"
#include "pointer_latch.h"
#include "window_parts.h"

// ---------------------------------------------------------------------------
// Size and full screen
// ---------------------------------------------------------------------------

// A new size: the fit, the X image made again at it (SDL's surface follows
// by itself), the pointer's mapping and the next present.
void window_resized() {
    WindowHost &w = window_host;
    if (!w.window)
        return;
    int width = 0, height = 0;
    SDL_GetWindowSize(w.window, &width, &height);
    // On X11 the window's own size: SDL gives full screen's size as soon
    // as it is asked for, before (or, with no window manager to grant it,
    // without) the window taking it.
    XWindowAttributes a;
    if (w.x_display && w.x_window && XGetWindowAttributes(w.x_display, w.x_window, &a)) {
        width = a.width;
        height = a.height;
    }
    PictureFit fit = fit_picture(width, height);
    if (width == w.window_w && height == w.window_h && fit.scale == w.scale)
        return;
    bool own_image = x_image_in_use();
    w.window_w = width;
    w.window_h = height;
    w.scale = fit.scale;
    w.picture_x = fit.x;
    w.picture_y = fit.y;
    if (own_image) {
        x_image_close();
        x_image_open();
    }
    latch_set_picture_place(w.scale, w.picture_x, w.picture_y);
    present_window_changed();
}

// The desktop's own resolution, no mode change; the size events that follow
// place the picture.
void toggle_full_screen() {
    WindowHost &w = window_host;
    if (!w.window)
        return;
    bool full = !w.full_screen;
    if (SDL_SetWindowFullscreen(w.window, full ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0)
        w.full_screen = full;
    window_resized();
}
