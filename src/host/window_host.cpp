/*
 * The window host: the platform layer on a Linux desktop, through Allegro's
 * X11 driver.
 *
 * The editor draws into a 360 x 240 8-bit memory bitmap.  Presenting copies
 * what changed since the last present into the window, scaled up by a whole
 * factor, and hands a changed palette to the display in one call.  Presents
 * happen before every wait long enough to be seen, before every key read and
 * in question loops, and otherwise at most about 60 times a second, so the
 * window is never more than a frame behind the picture.
 *
 * The pointer cell follows the real pointer, but only at the editor's sample
 * points, so that a cell the editor writes (the boundary clamping) holds
 * until the mouse next reports.
 */
#include "host.h"
#include "pointer.h"

#include <chrono>
#include <cstdio>
#include <cstring>

BITMAP *editor_screen = nullptr;
int cursor_col = 0;
int cursor_row = 0;

static int scale = 1;
static BITMAP *shown = nullptr;   // the picture as last presented
static bool shown_valid = false;
static PALETTE palette_record;
static bool palette_changed = false;
static int changed_from = 0, changed_to = PAL_SIZE - 1; // entries changed since the last present
static int seen_x = -1, seen_y = -1, seen_b = -1;
static int latched_buttons = 0;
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
        std::fprintf(stderr, "roomedit: cannot start Allegro: %s\n", allegro_error);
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
    set_color_depth(8);
    if (set_gfx_mode(GFX_AUTODETECT_WINDOWED, PICTURE_W * scale, PICTURE_H * scale, 0, 0) != 0) {
        std::fprintf(stderr, "roomedit: cannot open a %d x %d window: %s\n", PICTURE_W * scale,
                     PICTURE_H * scale, allegro_error);
        return false;
    }
    set_close_button_callback(on_close_button);

    editor_screen = create_bitmap_ex(8, PICTURE_W, PICTURE_H);
    shown = create_bitmap_ex(8, PICTURE_W, PICTURE_H);
    if (!editor_screen || !shown) {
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
    if (editor_screen)
        destroy_bitmap(editor_screen);
    if (shown)
        destroy_bitmap(shown);
    editor_screen = shown = nullptr;
    set_gfx_mode(GFX_TEXT, 0, 0, 0, 0);
}

// ---------------------------------------------------------------------------
// Input
// ---------------------------------------------------------------------------

int host_key(int scancode) { return key[scancode]; }

int host_buttons() { return latched_buttons; }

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
    latched_buttons = p.over_room ? (b & 3) : 0;
}

void host_set_cursor(int col, int row) {
    cursor_col = col;
    cursor_row = row;
}

int host_readkey() {
    host_present();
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
    rest(ms);
    host_sample_pointer();
}

void host_yield() {
    if (frame_due())
        host_present();
    rest(1);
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

// Copies rows y0..y1, columns x0..x1 of the picture to the window.
static void present_area(int x0, int y0, int x1, int y1) {
    int w = x1 - x0 + 1, h = y1 - y0 + 1;
    stretch_blit(editor_screen, screen, x0, y0, w, h, x0 * scale, y0 * scale, w * scale,
                 h * scale);
    for (int y = y0; y <= y1; y++)
        std::memcpy(shown->line[y] + x0, editor_screen->line[y] + x0, w);
}

void host_present() {
    if (!editor_screen)
        return;
    last_present = std::chrono::steady_clock::now();
    if (palette_changed) {
        // One call for every entry changed since the last present, since the
        // driver re-converts the window for each call; and no wait for a
        // retrace, which the X11 driver can only imitate with a sleep.
        set_palette_range(palette_record, changed_from, changed_to, FALSE);
        palette_changed = false;
    }
    if (!shown_valid) {
        acquire_screen();
        present_area(0, 0, PICTURE_W - 1, PICTURE_H - 1);
        release_screen();
        shown_valid = true;
        return;
    }
    // Find bands of changed rows and the columns they change, and copy only
    // those: an ordinary pass redraws the room view with the same pixels.
    acquire_screen();
    int y = 0;
    while (y < PICTURE_H) {
        if (std::memcmp(editor_screen->line[y], shown->line[y], PICTURE_W) == 0) {
            y++;
            continue;
        }
        int y0 = y, x0 = PICTURE_W, x1 = -1;
        while (y < PICTURE_H && std::memcmp(editor_screen->line[y], shown->line[y], PICTURE_W) != 0) {
            const unsigned char *a = editor_screen->line[y], *b = shown->line[y];
            int l = 0, r = PICTURE_W - 1;
            while (a[l] == b[l])
                l++;
            while (a[r] == b[r])
                r--;
            if (l < x0)
                x0 = l;
            if (r > x1)
                x1 = r;
            y++;
        }
        present_area(x0, y0, x1, y - 1);
    }
    release_screen();
}
