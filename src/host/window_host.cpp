/*
 * The window host: the platform layer on a Linux desktop, through Allegro's
 * X11 driver.
 *
 * The editor draws into a 360 x 240 8-bit memory bitmap.  Presenting copies
 * what changed since the last present into the window, scaled up by a whole
 * factor.  On a true-colour desktop the window has the desktop's depth and
 * the host turns palette indices into colours itself, so a palette change
 * re-converts only the pixels that use the changed entries (with Allegro's
 * 8-bit emulation every palette change re-converts the whole window, which
 * at scale 3 cost more than the rest of the editor together).  On an 8-bit
 * desktop the window is 8-bit and the palette goes to the display as it is.
 *
 * Presents happen before every wait long enough to be seen, before every
 * key read and in question loops, and otherwise at most about 60 times a
 * second, so the window is never more than a frame behind the picture.
 *
 * The pointer cell follows the real pointer, but only at the editor's sample
 * points, so that a cell the editor writes (the boundary clamping) holds
 * until the mouse next reports.
 *
 * Allegro hides the system pointer over the whole window; the host shows it
 * again whenever the pointer is off the room view (over the strips and the
 * panel the editor draws no pointer of its own).  Allegro's show_os_cursor
 * would warp the pointer back to where Allegro last saw it each time, so the
 * window's cursor is set through Xlib, under Allegro's X lock.
 */
#include "host.h"
#include "pointer.h"

#include <xalleg.h>
#include <X11/cursorfont.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <thread>

BITMAP *editor_screen = nullptr;
int cursor_col = 0;
int cursor_row = 0;
int pointer_x = 0;
int pointer_y = 0;

static int scale = 1;
static BITMAP *shown = nullptr;   // the picture as last presented
static bool shown_valid = false;
static int window_depth = 8;
static BITMAP *staging = nullptr; // true colour: the picture converted, unscaled
static int colour_of[PAL_SIZE];   // true colour: palette index to pixel value
static PALETTE palette_record;
static bool palette_changed = false;
static int changed_from = 0, changed_to = PAL_SIZE - 1; // entries changed since the last present
static int seen_x = -1, seen_y = -1, seen_b = -1;
static int latched_buttons = 0;
static bool over_room = true;
static int seen_z = 0;
static Cursor hidden_cursor = None; // Allegro's invisible cursor
static Cursor arrow_cursor = None;
static int cursor_shown = -1;       // what the window shows: -1 not yet set
static volatile int close_request = 0;
static std::chrono::steady_clock::time_point last_present;

enum { FRAME_MS = 16 };

static void on_close_button() { close_request = 1; }

// ---------------------------------------------------------------------------
// Start and end
// ---------------------------------------------------------------------------

bool host_start_library() {
    set_uformat(U_ASCII);
    if (allegro_init() != 0) {
        const char *display = std::getenv("DISPLAY");
        std::fprintf(stderr, "roomedit: cannot start Allegro: %s (DISPLAY=%s)\n",
                     allegro_error[0] ? allegro_error : "no X display could be opened",
                     display ? display : "unset");
        return false;
    }
    set_color_depth(8);
    set_color_conversion(COLORCONV_NONE);
    return true;
}

bool host_open_display() {
    if (install_mouse() < 0) {
        std::fprintf(stderr, "roomedit: no mouse: %s\n", allegro_error);
        return false;
    }
    install_keyboard();
    install_timer();

    int dw = 0, dh = 0;
    if (get_desktop_resolution(&dw, &dh) != 0) {
        dw = PICTURE_W;
        dh = PICTURE_H;
    }
    scale = window_scale(dw, dh);
    set_window_title("Room Editor");
    window_depth = desktop_color_depth();
    if (window_depth != 15 && window_depth != 16 && window_depth != 24 && window_depth != 32)
        window_depth = 8;
    set_color_depth(window_depth);
    if (set_gfx_mode(GFX_AUTODETECT_WINDOWED, PICTURE_W * scale, PICTURE_H * scale, 0, 0) != 0) {
        std::fprintf(stderr, "roomedit: cannot open a %d x %d window: %s\n", PICTURE_W * scale,
                     PICTURE_H * scale, allegro_error);
        return false;
    }
    set_close_button_callback(on_close_button);
    XLOCK();
    hidden_cursor = _xwin.cursor;
    arrow_cursor = XCreateFontCursor(_xwin.display, XC_left_ptr);
    XUNLOCK();
    cursor_shown = -1;
    seen_z = mouse_z;
    // Bitmaps the editor makes, and datafiles, stay 8-bit.
    set_color_depth(8);

    editor_screen = create_bitmap_ex(8, PICTURE_W, PICTURE_H);
    shown = create_bitmap_ex(8, PICTURE_W, PICTURE_H);
    if (window_depth != 8)
        staging = create_bitmap_ex(window_depth, PICTURE_W, PICTURE_H);
    if (!editor_screen || !shown || (window_depth != 8 && !staging)) {
        std::fprintf(stderr, "roomedit: out of memory for the screen\n");
        return false;
    }
    clear_to_color(editor_screen, 0);
    clear_to_color(screen, 0);
    shown_valid = false;
    last_present = std::chrono::steady_clock::now();
    return true;
}

void host_close_display() {
    if (arrow_cursor != None && _xwin.display) {
        XLOCK();
        if (hidden_cursor != None)
            XDefineCursor(_xwin.display, _xwin.window, hidden_cursor);
        XFreeCursor(_xwin.display, arrow_cursor);
        XUNLOCK();
    }
    arrow_cursor = hidden_cursor = None;
    for (BITMAP **b : {&editor_screen, &shown, &staging}) {
        if (*b)
            destroy_bitmap(*b);
        *b = nullptr;
    }
    set_gfx_mode(GFX_TEXT, 0, 0, 0, 0);
}

// ---------------------------------------------------------------------------
// Input
// ---------------------------------------------------------------------------

int host_key(int scancode) { return key[scancode]; }

int host_buttons() { return over_room ? latched_buttons : 0; }

int host_picture_buttons() { return latched_buttons; }

bool host_pointer_over_room() { return over_room; }

// Shows the system pointer off the room view and hides it over it; only a
// change reaches the display.
static void show_system_cursor(bool shown) {
    if ((int)shown == cursor_shown || arrow_cursor == None)
        return;
    cursor_shown = shown;
    XLOCK();
    XDefineCursor(_xwin.display, _xwin.window, shown ? arrow_cursor : hidden_cursor);
    XFlush(_xwin.display);
    XUNLOCK();
}

// Whole picture pixels, rounded down also left of the window.
static int picture_pixel(int window_pixel) {
    return window_pixel >= 0 ? window_pixel / scale : -((-window_pixel + scale - 1) / scale);
}

void host_sample_pointer() {
    if (mouse_needs_poll())
        poll_mouse();
    int x = mouse_x, y = mouse_y, b = mouse_b;
    if (x == seen_x && y == seen_y && b == seen_b)
        return;
    seen_x = x;
    seen_y = y;
    seen_b = b;
    PointerCell p = pointer_cell(x, y, scale);
    cursor_col = p.col;
    cursor_row = p.row;
    pointer_x = picture_pixel(x);
    pointer_y = picture_pixel(y);
    over_room = p.over_room;
    latched_buttons = b & 3;
    show_system_cursor(!over_room);
}

int host_take_wheel() {
    if (mouse_needs_poll())
        poll_mouse();
    // Allegro counts a notch away from the user as +1.
    int z = mouse_z;
    int notches = seen_z - z;
    seen_z = z;
    return notches;
}

void host_set_title(const char *title) {
    static char shown_title[256];
    if (std::strncmp(shown_title, title, sizeof shown_title - 1) == 0)
        return;
    std::snprintf(shown_title, sizeof shown_title, "%s", title);
    set_window_title(shown_title);
}

void host_set_cursor(int col, int row) {
    cursor_col = col;
    cursor_row = row;
}

int host_readkey() {
    host_present();
    // Sleep between looks rather than in Allegro's readkey, so that every
    // wait of the editor goes through the system's clock alike.
    while (!keypressed())
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    return readkey();
}

void host_clear_keybuf() {
    clear_keybuf();
    // Allegro's clear_keybuf leaves the key state alone; a flush must also
    // forget the keys that are held.
    for (int k = 0; k < KEY_MAX; k++)
        key[k] = 0;
}

bool host_close_requested() { return close_request != 0; }
void host_clear_close_request() { close_request = 0; }

// ---------------------------------------------------------------------------
// Time
// ---------------------------------------------------------------------------

static bool frame_due() {
    auto now = std::chrono::steady_clock::now();
    return now - last_present >= std::chrono::milliseconds(FRAME_MS);
}

void host_rest(int ms) {
    if (ms >= 40 || frame_due())
        host_present();
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    host_sample_pointer();
}

void host_yield() {
    if (frame_due())
        host_present();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

// ---------------------------------------------------------------------------
// Palette and presenting
// ---------------------------------------------------------------------------

// Widens the range of entries the next present hands to the display.
static void mark_changed(int from, int to) {
    if (!palette_changed) {
        changed_from = from;
        changed_to = to;
        palette_changed = true;
        return;
    }
    if (from < changed_from)
        changed_from = from;
    if (to > changed_to)
        changed_to = to;
}

void host_set_palette(const RGB *palette) {
    std::memcpy(palette_record, palette, sizeof palette_record);
    mark_changed(0, PAL_SIZE - 1);
}

void host_set_palette_entry(int entry, int r, int g, int b) {
    palette_record[entry].r = (unsigned char)r;
    palette_record[entry].g = (unsigned char)g;
    palette_record[entry].b = (unsigned char)b;
    palette_record[entry].filler = 0;
    mark_changed(entry, entry);
}

const RGB *host_palette() { return palette_record; }

// True colour: the pixel values of the changed palette entries.
static void convert_changed_colours() {
    for (int e = changed_from; e <= changed_to; e++) {
        const RGB &c = palette_record[e];
        colour_of[e] = makecol_depth(window_depth, _rgb_scale_6[c.r & 63], _rgb_scale_6[c.g & 63],
                                     _rgb_scale_6[c.b & 63]);
    }
}

// Copies rows y0..y1, columns x0..x1 of the picture to the window.
static void present_area(int x0, int y0, int x1, int y1) {
    int w = x1 - x0 + 1, h = y1 - y0 + 1;
    BITMAP *source = editor_screen;
    if (staging) {
        for (int y = y0; y <= y1; y++) {
            const unsigned char *in = editor_screen->line[y];
            if (window_depth == 32) {
                uint32_t *out = (uint32_t *)staging->line[y];
                for (int x = x0; x <= x1; x++)
                    out[x] = (uint32_t)colour_of[in[x]];
            } else {
                for (int x = x0; x <= x1; x++)
                    putpixel(staging, x, y, colour_of[in[x]]);
            }
        }
        source = staging;
    }
    stretch_blit(source, screen, x0, y0, w, h, x0 * scale, y0 * scale, w * scale, h * scale);
    for (int y = y0; y <= y1; y++)
        std::memcpy(shown->line[y] + x0, editor_screen->line[y] + x0, w);
}

// Whether a row holds any of the changed palette entries (written so that
// the compiler can vectorise it: most rows hold none).
static bool row_uses_changed_entries(const unsigned char *row) {
    unsigned span = (unsigned)(changed_to - changed_from);
    int hit = 0;
    for (int x = 0; x < PICTURE_W; x++)
        hit |= (unsigned)(row[x] - changed_from) <= span;
    return hit != 0;
}

// The columns of row y that must be shown again: those whose index changed
// since the last present and, after a palette change, those whose index is
// one of the changed entries.  False when there are none.
static bool row_span(int y, bool palette_too, int *left, int *right) {
    const unsigned char *now = editor_screen->line[y], *was = shown->line[y];
    int l = PICTURE_W, r = -1;
    if (std::memcmp(now, was, PICTURE_W) != 0) {
        l = 0;
        r = PICTURE_W - 1;
        while (now[l] == was[l])
            l++;
        while (now[r] == was[r])
            r--;
    }
    if (palette_too && row_uses_changed_entries(now)) {
        for (int x = 0; x < l; x++)
            if (now[x] >= changed_from && now[x] <= changed_to) {
                l = x;
                break;
            }
        if (r < 0)
            r = l - 1;
        for (int x = PICTURE_W - 1; x > r; x--)
            if (now[x] >= changed_from && now[x] <= changed_to) {
                r = x;
                break;
            }
    }
    *left = l;
    *right = r;
    return l <= r;
}

void host_present() {
    if (!editor_screen)
        return;
    last_present = std::chrono::steady_clock::now();
    bool recolour = false;
    if (palette_changed) {
        if (staging) {
            convert_changed_colours();
            recolour = shown_valid;
        } else {
            // One call for every entry changed since the last present, since
            // the driver re-converts the window for each call; and no wait
            // for a retrace, which the X11 driver can only imitate by sleeping.
            set_palette_range(palette_record, changed_from, changed_to, FALSE);
        }
        palette_changed = false;
    }
    acquire_screen();
    if (!shown_valid) {
        present_area(0, 0, PICTURE_W - 1, PICTURE_H - 1);
        shown_valid = true;
    } else {
        // Bands of rows that need showing, each with the columns they need:
        // an ordinary pass redraws the room view with the same pixels, and
        // the palette animation touches only the pixels of its colours.
        int y = 0;
        while (y < PICTURE_H) {
            int x0, x1;
            if (!row_span(y, recolour, &x0, &x1)) {
                y++;
                continue;
            }
            int y0 = y++, l, r;
            while (y < PICTURE_H && row_span(y, recolour, &l, &r)) {
                if (l < x0)
                    x0 = l;
                if (r > x1)
                    x1 = r;
                y++;
            }
            present_area(x0, y0, x1, y - 1);
        }
    }
    release_screen();
}
