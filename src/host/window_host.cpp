/*
 * The window host: the platform layer on a Linux desktop, through SDL2 (the
 * files it is made of are listed in window_parts.h).  This file starts and
 * ends it, sets the window's title, and runs the waits.
 *
 * The window can be resized, maximised or made full screen (F11):
 * window_size.cpp fits the picture to it.
 *
 * Allegro still does everything the editor draws with (datafiles, memory
 * bitmaps, blits, the font), started without a system driver, so it opens
 * no window and runs no thread of its own.  SDL2 gives the window, the keys
 * and mouse and the presenting: one thread, woken only by input and by the
 * presents that can show something.
 *
 * Time is the editor's own (pacing.h): the thread sleeps only until the
 * next present that can show something or until input comes, and then runs
 * the passes owed back to back, each seeing the input it would have seen.
 */
#include "pacing.h"
#include "pointer.h"
#include "pointer_latch.h"
#include "window_parts.h"

#include <SDL_syswm.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

enum {
    TITLE_MAX = 256,     // the longest title shown, with its end
    FEWEST_BYTES = 2,    // a pixel of the window: 2 or 4 bytes
    MOST_BYTES = 4,
};

static const PacingPlatform WINDOW_PACING = {clock_us, look_for_input, sleep_for_input,
                                             update_display};

// ---------------------------------------------------------------------------
// Start and end
// ---------------------------------------------------------------------------

// Allegro without a system driver, the end signals the editor's own.
bool host_start_library() {
    set_uformat(U_ASCII);
    note_inherited_signals();
    if (install_allegro(SYSTEM_NONE, &errno, atexit) != 0) {
        std::fprintf(stderr, "roomedit: cannot start Allegro: %s\n", allegro_error);
        return false;
    }
    own_signals();
    set_color_depth(8);
    set_color_conversion(COLORCONV_NONE);
    return true;
}

// Why the display could not be opened, naming it.
static void report_no_display(const char *what) {
    const char *display = std::getenv("DISPLAY");
    std::fprintf(stderr, "roomedit: %s: %s (DISPLAY=%s)\n", what, SDL_GetError(),
                 display ? display : "unset");
}

// The window at the largest scale that fits the desktop; on X11 its
// connection and the X image too.  False, with a message, when it fails.
static bool open_window() {
    SDL_DisplayMode desktop;
    int dw = PICTURE_W, dh = PICTURE_H;
    if (SDL_GetDesktopDisplayMode(0, &desktop) == 0) {
        dw = desktop.w;
        dh = desktop.h;
    }
    WindowHost &w = window_host;
    w.scale = window_scale(dw, dh);
    w.window_w = PICTURE_W * w.scale;
    w.window_h = PICTURE_H * w.scale;
    w.window = SDL_CreateWindow("Room Editor", 0, 0, w.window_w, w.window_h, SDL_WINDOW_RESIZABLE);
    if (w.window)
        SDL_SetWindowMinimumSize(w.window, PICTURE_W, PICTURE_H);
    SDL_SysWMinfo wm;
    SDL_VERSION(&wm.version);
    bool own_image = false;
    if (w.window && SDL_GetWindowWMInfo(w.window, &wm) && wm.subsystem == SDL_SYSWM_X11) {
        w.x_display = wm.info.x11.display;
        w.x_window = wm.info.x11.window;
        own_image = x_image_open();
    }
    SDL_Surface *surface = w.window && !own_image ? SDL_GetWindowSurface(w.window) : nullptr;
    if (!w.window || (!own_image && !surface)) {
        std::fprintf(stderr, "roomedit: cannot open a %d x %d window: %s\n", PICTURE_W * w.scale,
                     PICTURE_H * w.scale, SDL_GetError());
        return false;
    }
    if (surface && surface->format->BytesPerPixel < FEWEST_BYTES) {
        std::fprintf(stderr, "roomedit: the desktop has too few colours (%d bits a pixel)\n",
                     surface->format->BitsPerPixel);
        return false;
    }
    // Packed 3-byte pixels: no X server since 1.20 has them.
    if (surface && surface->format->BytesPerPixel != FEWEST_BYTES &&
        surface->format->BytesPerPixel != MOST_BYTES) {
        std::fprintf(stderr, "roomedit: the desktop's pixels are %d bytes, not 2 or 4\n",
                     surface->format->BytesPerPixel);
        return false;
    }
    return true;
}

// How often the window's display refreshes, as SDL reads it from the
// display's mode; 0 when it does not say (pacing then takes 60).
static int display_refresh_hz() {
    SDL_DisplayMode mode;
    int display = SDL_GetWindowDisplayIndex(window_host.window);
    if (display < 0 || SDL_GetCurrentDisplayMode(display, &mode) != 0)
        return 0;
    return mode.refresh_rate;
}

// SDL's video, the window, then what the parts of the host hold.
bool host_open_display() {
    // A plain framebuffer, not OpenGL (window_present.cpp); no signal
    // handlers of SDL's own (a SIGTERM ends the editor as before); the
    // desktop's screen saver and compositor left to do their work.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        report_no_display("cannot open the display");
        return false;
    }
    // Without a desktop SDL falls back to drawing nowhere.
    const char *driver = SDL_GetCurrentVideoDriver();
    if (!driver || std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0) {
        SDL_SetError("no X display could be opened");
        report_no_display("cannot open the display");
        SDL_Quit();
        return false;
    }
    window_host = WindowHost{};
    if (!open_window())
        return false;
    window_input_reset();
    latch_reset(window_host.scale);
    watch_the_display();

    editor_screen = create_bitmap_ex(8, PICTURE_W, PICTURE_H);
    if (!present_open() || !editor_screen) {
        std::fprintf(stderr, "roomedit: out of memory for the screen\n");
        return false;
    }
    clear_to_color(editor_screen, 0);
    pacing_start(&WINDOW_PACING, display_refresh_hz());
    return true;
}

// Everything host_open_display made, in the other order.
void host_close_display() {
    // A window or display that went away is left as it is: taking it down
    // would only raise X errors, with Xlib's own handlers back in charge.
    if (!display_gone())
        x_image_close();
    present_close();
    if (editor_screen)
        destroy_bitmap(editor_screen);
    editor_screen = nullptr;
    if (!display_gone()) {
        if (window_host.window)
            SDL_DestroyWindow(window_host.window);
        SDL_Quit();
    }
    window_host = WindowHost{};
}

// ---------------------------------------------------------------------------
// The title
// ---------------------------------------------------------------------------

// Only a change reaches the display.
void host_set_title(const char *title) {
    static char shown_title[TITLE_MAX];
    if (std::strncmp(shown_title, title, sizeof shown_title - 1) == 0)
        return;
    std::snprintf(shown_title, sizeof shown_title, "%s", title);
    if (window_host.window)
        SDL_SetWindowTitle(window_host.window, shown_title);
}

// ---------------------------------------------------------------------------
// Time
// ---------------------------------------------------------------------------

// Asked of pacing without noting anything.
bool host_rest_presents(int ms) { return window_host.window && pacing_present_would_be_due(ms); }

bool host_paced() { return true; }

// A present when one is due, the wait, the input it owes, a sample.
void host_rest(int ms) {
    if (!window_host.window)
        return;
    if (pacing_present_due(ms))
        present_picture();
    take_in_oldest(pacing_wait(ms), ms);
    host_sample_pointer();
    end_if_asked();
}
