/*
 * Presenting on the window host: the palette record, and the picture turned
 * into the window's pixels.
 *
 * The editor draws into a 360 x 240 8-bit memory bitmap.  A present turns
 * what changed since the last one into the window's pixels, each picture
 * pixel a square of scale x scale at the picture's place in the window
 * (centred; the border black, drawn when the window takes a new size): the
 * pixels whose index changed and the pixels of palette entries whose colour
 * changed.  Finding them costs little at rest: only rows drawn on since the
 * last present are compared, and each row keeps the runs of its pixels
 * that show animated entries.  The display is handed
 * those rows when the thread goes to sleep (update_display, pacing's show),
 * so the presents of passes run back to back reach it once, showing the
 * last of them.  The window's pixels are the X image (x_image.cpp) or SDL's
 * window surface, a plain framebuffer in shared memory: SDL's accelerated
 * path would go through OpenGL, which without a GPU is a software renderer
 * of many threads costing far more than the editor.
 */
#include "pacing.h"
#include "window_parts.h"

#include <cstring>
#include <vector>

enum {
    ENTRY_WORDS = PAL_SIZE / 64, // palette entries as bits in 64-bit words
    MAX_BANDS = PICTURE_H,       // bands of rows the display is handed at most
    MAX_RUNS = 16,               // runs of animated pixels a row keeps apart
    MAX_PLACES = 256,            // tiles with a place in the X image at most
    ROW_WORDS = (PICTURE_H + 63) / 64, // picture rows as bits in 64-bit words
};

// A set of picture rows, one bit each.
struct RowSet {
    uint64_t bits[ROW_WORDS] = {};
};

static void add_row(RowSet &set, int y) { set.bits[y / 64] |= (uint64_t)1 << (y % 64); }
static void take_row(RowSet &set, int y) { set.bits[y / 64] &= ~((uint64_t)1 << (y % 64)); }
static bool has_row(const RowSet &set, int y) { return (set.bits[y / 64] >> (y % 64)) & 1; }

// The first row from `y` on in `a` or `b`; PICTURE_H when there is none.
static int next_row_in(const RowSet &a, const RowSet &b, int y) {
    for (int w = y / 64; w < ROW_WORDS; w++) {
        uint64_t word = a.bits[w] | b.bits[w];
        if (w == y / 64)
            word &= ~(uint64_t)0 << (y % 64);
        if (word)
            return w * 64 + __builtin_ctzll(word);
    }
    return PICTURE_H;
}

// A row's runs of pixels showing animated entries, columns x0[i]..x1[i];
// found for the animated entries of `generation` (-1: to be found).
struct AnimatedRuns {
    int generation = -1;
    int count = 0;
    short x0[MAX_RUNS] = {}, x1[MAX_RUNS] = {};
};

// The palette record: the editor's, kept over the windows it opens.
struct PaletteRecord {
    PALETTE entries = {};
    bool changed = false;
    int changed_from = 0, changed_to = PAL_SIZE - 1; // entries written since the last present
};
static PaletteRecord palette;

// One tile of a band in the X image: picture pixels x, y, w x h, at the
// image's sx, sy.
struct ImageTile {
    int x, y, w, h, sx, sy;
};

// Everything else presenting holds; present_open assigns a fresh one.
struct WindowPresent {
    // The picture and palette as last presented.
    BITMAP *shown = nullptr;
    bool shown_valid = false;
    uint32_t colour_of[PAL_SIZE] = {};               // palette index to the window's pixel value
    uint64_t row_entries[PICTURE_H][ENTRY_WORDS] = {}; // the entries each shown row uses
    // The window changed size since the last present: the whole frame is
    // blanked before the picture is converted into it.
    bool blank_frame = true;

    // The entries whose colour on the display changed at this 
    uint64_t recoloured[ENTRY_WORDS] = {};
    bool any_recoloured = false;
    // The entries recoloured by any present since the picture was first
    // shown, and each row's runs of pixels showing them.
    uint64_t animated[ENTRY_WORDS] = {};
    int animated_generation = 0;
    AnimatedRuns runs[PICTURE_H];
    // The shown rows that use an animated entry: a palette step looks at
    // no other row (nor at their records, which a wake would find cold).
    RowSet animated_rows;

    // The rows of editor_screen drawn on since the last present: only they
    // can hold pixels whose index changed.
    RowSet drawn;

    // What the display has not been handed yet: the bands of rows
    // presented since the last update.
    SDL_Rect unsent[MAX_BANDS] = {};
    int unsent_count = 0;
    bool unsent_blank = false; // the X image's window to be blanked first

    // The places of the tiles sent through the X image (send_through_image)
    // and where the next new one goes.
    std::vector<ImageTile> places;
    int free_x = 0, free_y = 0, free_shelf = 0;

    // The picture shown instead of editor_screen (host_show_picture), or null.
    BITMAP *instead = nullptr;
};

static WindowPresent present;

// What the display shows: editor_screen, or the picture named instead.
static BITMAP *picture_shown() { return present.instead ? present.instead : editor_screen; }

// Every row may differ from the one shown before.
void host_show_picture(BITMAP *picture) {
    present.instead = picture;
    for (uint64_t &word : present.drawn.bits)
        word = ~(uint64_t)0;
}

// ---------------------------------------------------------------------------
// Opening and closing
// ---------------------------------------------------------------------------

// Allegro's drawing asks a bitmap for each row it is about to write (its
// write_bank), and a memory bitmap answers with the row's pixels: the
// editor's screen answers so too and notes the row, so that a present
// compares only the rows drawn on since the last one.  Sub-bitmaps share
// the answer with their own row numbers, so the row is found from the
// pixels' place.
static uintptr_t note_row_drawn(BITMAP *bmp, int row) {
    unsigned char *pixels = bmp->line[row];
    if (editor_screen) {
        ptrdiff_t y = (pixels - editor_screen->line[0]) / PICTURE_W;
        if (y >= 0 && y < PICTURE_H)
            add_row(present.drawn, (int)y);
    }
    return (uintptr_t)pixels;
}

// The shown picture invalid: the first present converts it all.  The
// editor's screen notes the rows drawn on from now.
bool present_open() {
    present_close();
    present = WindowPresent{};
    present.shown = create_bitmap_ex(8, PICTURE_W, PICTURE_H);
    if (editor_screen && is_memory_bitmap(editor_screen))
        editor_screen->write_bank = (void *)note_row_drawn;
    return present.shown != nullptr;
}

// The record of what was shown goes with the window.
void present_close() {
    if (present.shown)
        destroy_bitmap(present.shown);
    present.shown = nullptr;
}

// ---------------------------------------------------------------------------
// Palette
// ---------------------------------------------------------------------------

// Widens the range of entries the next present re-converts.
static void mark_changed(int from, int to) {
    if (!palette.changed) {
        palette.changed_from = from;
        palette.changed_to = to;
        palette.changed = true;
        return;
    }
    if (from < palette.changed_from)
        palette.changed_from = from;
    if (to > palette.changed_to)
        palette.changed_to = to;
}

// The whole record at once; every entry re-converted at the next present.
void host_set_palette(const RGB *entries) {
    std::memcpy(palette.entries, entries, sizeof palette.entries);
    mark_changed(0, PAL_SIZE - 1);
}

// One entry; only it is re-converted.
void host_set_palette_entry(int entry, int r, int g, int b) {
    palette.entries[entry].r = (unsigned char)r;
    palette.entries[entry].g = (unsigned char)g;
    palette.entries[entry].b = (unsigned char)b;
    palette.entries[entry].filler = 0;
    mark_changed(entry, entry);
}

// What the display shows after the next present.
const RGB *host_palette() { return palette.entries; }

// ---------------------------------------------------------------------------
// Presenting
// ---------------------------------------------------------------------------

// The window's pixel value of a colour.
static uint32_t window_colour(const SDL_PixelFormat *format, int r, int g, int b) {
    if (x_image_in_use())
        return x_image_colour(r, g, b);
    return SDL_MapRGB(format, (Uint8)r, (Uint8)g, (Uint8)b);
}

// Converts the written entries to the window's pixel values and notes those
// whose value changed.
static void convert_changed_colours(const SDL_PixelFormat *format) {
    std::memset(present.recoloured, 0, sizeof present.recoloured);
    present.any_recoloured = false;
    for (int e = palette.changed_from; e <= palette.changed_to; e++) {
        const RGB &c = palette.entries[e];
        uint32_t v = window_colour(format, _rgb_scale_6[c.r & 63], _rgb_scale_6[c.g & 63],
                                   _rgb_scale_6[c.b & 63]);
        if (v != present.colour_of[e]) {
            present.colour_of[e] = v;
            present.recoloured[e / 64] |= (uint64_t)1 << (e % 64);
            present.any_recoloured = true;
        }
    }
}

// Notes whether shown row y uses an animated entry.
static void note_row_animated(int y) {
    uint64_t hit = 0;
    for (int w = 0; w < ENTRY_WORDS; w++)
        hit |= present.row_entries[y][w] & present.animated[w];
    if (hit)
        add_row(present.animated_rows, y);
    else
        take_row(present.animated_rows, y);
}

// Works out which entries shown row y uses.
static void note_row_entries(int y) {
    const unsigned char *was = present.shown->line[y];
    uint64_t *used = present.row_entries[y];
    std::memset(used, 0, sizeof present.row_entries[y]);
    for (int x = 0; x < PICTURE_W; x++)
        used[was[x] / 64] |= (uint64_t)1 << (was[x] % 64);
    note_row_animated(y);
}

// The window's pixels in memory: the X image or SDL's window surface, of 4
// or 2 bytes a pixel (host_open_display refuses the others).
struct Frame {
    uint8_t *pixels;
    int pitch, bytes;
    const SDL_PixelFormat *format; // SDL's only
    int w, h;                      // in pixels
};

// Every pixel of the frame black: the border round the picture.
static void blank(const Frame &frame) {
    uint32_t black = frame.format ? SDL_MapRGB(frame.format, 0, 0, 0) : x_image_colour(0, 0, 0);
    for (int y = 0; y < frame.h; y++) {
        uint8_t *row = frame.pixels + (size_t)y * frame.pitch;
        if (frame.bytes == 4)
            for (int x = 0; x < frame.w; x++)
                std::memcpy(row + (size_t)x * 4, &black, 4);
        else
            for (int x = 0; x < frame.w; x++) {
                uint16_t v = (uint16_t)black;
                std::memcpy(row + (size_t)x * 2, &v, 2);
            }
    }
}

// Writes `count` picture pixels of indices `in` as window pixels, each
// `Scale` wide: a fixed width the compiler unrolls.
template <int Scale, typename Pixel>
static Pixel *widen_fixed(Pixel *out, const unsigned char *in, int count) {
    for (int x = 0; x < count; x++) {
        Pixel v = (Pixel)present.colour_of[in[x]];
        for (int k = 0; k < Scale; k++)
            out[k] = v;
        out += Scale;
    }
    return out;
}

// The same for any scale; the common ones unrolled (a palette step at rest
// converts its pixels at every present).
template <typename Pixel>
static void widen(Pixel *out, const unsigned char *in, int count, int scale) {
    switch (scale) {
    case 1: widen_fixed<1>(out, in, count); return;
    case 2: widen_fixed<2>(out, in, count); return;
    case 3: widen_fixed<3>(out, in, count); return;
    case 4: widen_fixed<4>(out, in, count); return;
    case 5: widen_fixed<5>(out, in, count); return;
    case 6: widen_fixed<6>(out, in, count); return;
    case 7: widen_fixed<7>(out, in, count); return;
    case 8: widen_fixed<8>(out, in, count); return;
    case 9: widen_fixed<9>(out, in, count); return;
    case 10: widen_fixed<10>(out, in, count); return;
    }
    for (int x = 0; x < count; x++) {
        Pixel v = (Pixel)present.colour_of[in[x]];
        for (int k = 0; k < scale; k++)
            *out++ = v;
    }
}

// Converts columns x0..x1 of row y, as shown, into the frame, scaled up at
// the picture's place in the window.
static void convert_pixels(const Frame &frame, int y, int x0, int x1) {
    if (!frame.pixels)
        return;
    int bytes = frame.bytes, scale = window_host.scale;
    const unsigned char *in = present.shown->line[y];
    uint8_t *first = frame.pixels + (size_t)(window_host.picture_y + y * scale) * frame.pitch +
                     (size_t)window_host.picture_x * bytes;
    if (bytes == 4)
        widen((uint32_t *)first + x0 * scale, in + x0, x1 - x0 + 1, scale);
    else
        widen((uint16_t *)first + x0 * scale, in + x0, x1 - x0 + 1, scale);
    // The other rows of the square are copies of the first.
    for (int k = 1; k < scale; k++)
        std::memcpy(first + (size_t)k * frame.pitch + (size_t)x0 * scale * bytes,
                    first + (size_t)x0 * scale * bytes, (size_t)(x1 - x0 + 1) * scale * bytes);
}

// Takes columns x0..x1 of row y as shown and converts them into the frame.
static void convert_row(const Frame &frame, int y, int x0, int x1) {
    unsigned char *was = present.shown->line[y];
    const unsigned char *in = picture_shown()->line[y];
    bool indices_changed = std::memcmp(was + x0, in + x0, x1 - x0 + 1) != 0;
    std::memcpy(was + x0, in + x0, x1 - x0 + 1);
    if (indices_changed) {
        note_row_entries(y);
        present.runs[y].generation = -1;
    }
    convert_pixels(frame, y, x0, x1);
}

// The entries animated so far: those a present recoloured since the
// picture was first shown.  Each row keeps the runs of its pixels that show
// one, found again only when its indices or the animated entries change,
// so that a palette step converts those pixels without a look at the rest.
static void note_animated() {
    bool grew = false;
    for (int w = 0; w < ENTRY_WORDS; w++) {
        uint64_t added = present.recoloured[w] & ~present.animated[w];
        present.animated[w] |= added;
        grew |= added != 0;
    }
    if (!grew)
        return;
    present.animated_generation++;
    for (int y = 0; y < PICTURE_H; y++)
        note_row_animated(y);
}

// Whether an entry has been animated.
static bool is_animated(unsigned char entry) {
    return (present.animated[entry / 64] >> (entry % 64)) & 1;
}

// Row y's runs of animated pixels, as shown; where there are more than
// MAX_RUNS the last takes in the rest.
static const AnimatedRuns &animated_runs(int y) {
    AnimatedRuns &runs = present.runs[y];
    if (runs.generation == present.animated_generation)
        return runs;
    runs.count = 0;
    const unsigned char *was = present.shown->line[y];
    for (int x = 0; x < PICTURE_W; x++) {
        if (!is_animated(was[x]))
            continue;
        int x0 = x;
        while (x + 1 < PICTURE_W && is_animated(was[x + 1]))
            x++;
        if (runs.count == MAX_RUNS) {
            runs.x1[MAX_RUNS - 1] = (short)x;
            continue;
        }
        runs.x0[runs.count] = (short)x0;
        runs.x1[runs.count] = (short)x;
        runs.count++;
    }
    runs.generation = present.animated_generation;
    return runs;
}

// Whether shown row y holds a pixel of a recoloured entry.
static bool row_recoloured(int y) {
    uint64_t hit = 0;
    for (int w = 0; w < ENTRY_WORDS; w++)
        hit |= present.row_entries[y][w] & present.recoloured[w];
    return hit != 0;
}

// The first row from `y` on that may need showing again, found from the
// row sets alone; PICTURE_H when there is none.
static int next_row_to_look_at(int y) {
    if (present.instead)
        return y;
    static const RowSet none;
    return next_row_in(present.drawn, present.any_recoloured ? present.animated_rows : none, y);
}

// Shows again what row y needs: the columns whose index changed since the
// last present (only a row drawn on can have them; a picture shown instead
// of the editor's screen notes no rows), then the runs of recoloured
// entries outside them.  Gives the columns converted; false when there
// were none.  Most rows at rest are neither drawn on nor recoloured.
static bool present_row(const Frame &frame, int y, int *left, int *right) {
    bool drawn = has_row(present.drawn, y) || present.instead;
    bool recoloured = present.any_recoloured && has_row(present.animated_rows, y) &&
                      row_recoloured(y);
    if (!drawn && !recoloured)
        return false;
    const unsigned char *now = picture_shown()->line[y], *was = present.shown->line[y];
    int l = PICTURE_W, r = -1;
    if (drawn && std::memcmp(now, was, PICTURE_W) != 0) {
        l = 0;
        r = PICTURE_W - 1;
        while (now[l] == was[l])
            l++;
        while (now[r] == was[r])
            r--;
        convert_row(frame, y, l, r);
    }
    if (recoloured) {
        const AnimatedRuns &runs = animated_runs(y);
        // Into the X image the band is converted when it is sent: only its
        // columns are wanted here, from the first run to the last.
        if (!frame.pixels && runs.count > 0) {
            if (runs.x0[0] < l)
                l = runs.x0[0];
            if (runs.x1[runs.count - 1] > r)
                r = runs.x1[runs.count - 1];
        }
        for (int i = 0; frame.pixels && i < runs.count; i++) {
            int x0 = runs.x0[i], x1 = runs.x1[i];
            if (x0 >= l && x1 <= r)
                continue;
            convert_pixels(frame, y, x0, x1);
            if (x0 < l)
                l = x0;
            if (x1 > r)
                r = x1;
        }
    }
    *left = l;
    *right = r;
    return l <= r;
}

// The whole picture in window pixels.
static SDL_Rect whole_picture() {
    const WindowHost &w = window_host;
    return SDL_Rect{w.picture_x, w.picture_y, PICTURE_W * w.scale, PICTURE_H * w.scale};
}

// The whole frame: the window, or the X image where it is larger.
static SDL_Rect whole_frame(const Frame &frame) { return SDL_Rect{0, 0, frame.w, frame.h}; }

// Adds a band of picture pixels to what the display is handed next, in
// window pixels.
static void add_unsent(int x0, int y0, int x1, int y1) {
    const WindowHost &w = window_host;
    int scale = w.scale;
    SDL_Rect band{w.picture_x + x0 * scale, w.picture_y + y0 * scale, (x1 - x0 + 1) * scale,
                  (y1 - y0 + 1) * scale};
    // Bands of presents run back to back mostly repeat: keep one of each.
    for (int i = 0; i < present.unsent_count; i++) {
        SDL_Rect &u = present.unsent[i];
        if (u.y == band.y && u.h == band.h) {
            int right = u.x + u.w > band.x + band.w ? u.x + u.w : band.x + band.w;
            if (band.x < u.x)
                u.x = band.x;
            u.w = right - u.x;
            return;
        }
    }
    if (present.unsent_count == MAX_BANDS) {
        present.unsent[0] = whole_picture();
        present.unsent_count = 1;
        return;
    }
    present.unsent[present.unsent_count++] = band;
}

// The whole picture the first time, then bands of changed rows.
void present_picture() {
    SDL_Window *window = window_host.window;
    if (!picture_shown() || !window)
        return;
    bool own_image = x_image_in_use();
    SDL_Surface *surface = own_image ? nullptr : SDL_GetWindowSurface(window);
    if (!own_image && !surface) {
        pacing_presented(false);
        return;
    }
    // The X image is converted into when the display is handed the bands
    // (update_display): a present only notes them.
    Frame frame{nullptr, 0, 4, nullptr, 0, 0};
    if (!own_image) {
        // A window made smaller than the picture (no window manager keeps
        // to its minimum size) shows nothing until it is larger again.
        if (surface->w < PICTURE_W * window_host.scale || surface->h < PICTURE_H * window_host.scale) {
            pacing_presented(false);
            return;
        }
        if (SDL_MUSTLOCK(surface))
            SDL_LockSurface(surface);
        frame = Frame{(uint8_t *)surface->pixels, surface->pitch, surface->format->BytesPerPixel,
                      surface->format, surface->w, surface->h};
    }
    bool showed = false;
    if (palette.changed) {
        convert_changed_colours(frame.format);
        palette.changed = false;
        if (present.shown_valid)
            note_animated();
    }
    WindowPresent &p = present;
    if (!p.shown_valid) {
        if (p.blank_frame && frame.pixels)
            blank(frame);
        p.unsent_blank = p.blank_frame;
        for (int y = 0; y < PICTURE_H; y++) {
            convert_row(frame, y, 0, PICTURE_W - 1);
            note_row_entries(y);
        }
        p.unsent[0] = p.blank_frame && frame.pixels ? whole_frame(frame) : whole_picture();
        p.unsent_count = 1;
        p.blank_frame = false;
        p.shown_valid = true;
        showed = true;
    } else {
        // Bands of rows that need showing, each with the columns they need:
        // an ordinary pass redraws the room view with the same pixels, and
        // the palette animation touches only the pixels of its colours.
        int y = next_row_to_look_at(0);
        while (y < PICTURE_H) {
            int x0, x1;
            if (!present_row(frame, y, &x0, &x1)) {
                y = next_row_to_look_at(y + 1);
                continue;
            }
            int y0 = y++, l, r;
            int bx0 = x0, bx1 = x1;
            while (y < PICTURE_H && present_row(frame, y, &l, &r)) {
                y++;
                if (l < bx0)
                    bx0 = l;
                if (r > bx1)
                    bx1 = r;
            }
            add_unsent(bx0, y0, bx1, y - 1);
            showed = true;
        }
    }
    p.any_recoloured = false;
    p.drawn = RowSet{};
    if (surface && SDL_MUSTLOCK(surface))
        SDL_UnlockSurface(surface);
    pacing_presented(showed);
}

// Converts picture pixels x, y, w x h, as shown, into the X image at sx,
// sy, scaled up.
static void convert_tile(const ImageTile &t) {
    int pitch, scale = window_host.scale;
    uint8_t *pixels = x_image_pixels(&pitch);
    for (int y = t.y; y < t.y + t.h; y++) {
        const unsigned char *in = present.shown->line[y] + t.x;
        uint8_t *first = pixels + (size_t)(t.sy + (y - t.y) * scale) * pitch + (size_t)t.sx * 4;
        widen((uint32_t *)first, in, t.w, scale);
        for (int k = 1; k < scale; k++)
            std::memcpy(first + (size_t)k * pitch, first, (size_t)t.w * scale * 4);
    }
}

// The place in the X image of a tile of picture pixels, found again
// when the same tile is sent again.
static ImageTile *place_of(int x, int y, int w, int h) {
    for (ImageTile &t : present.places)
        if (t.x == x && t.y == y && t.w == w && t.h == h)
            return &t;
    int scale = window_host.scale, iw, ih;
    x_image_size(&iw, &ih);
    ImageTile t{x, y, w, h, present.free_x, present.free_y};
    if (t.sx + w * scale > iw) {
        t.sx = 0;
        t.sy += present.free_shelf;
        present.free_shelf = 0;
    }
    if (t.sy + h * scale > ih || present.places.size() == (size_t)MAX_PLACES) {
        // Full: once the display has read every place, they start afresh.
        x_image_wait_read();
        present.places.clear();
        t.sx = t.sy = present.free_shelf = 0;
    }
    present.free_x = t.sx + w * scale;
    present.free_y = t.sy;
    if (h * scale > present.free_shelf)
        present.free_shelf = h * scale;
    present.places.push_back(t);
    return &present.places.back();
}

// The X image is much smaller than a large window, so that memory grows
// little with the window (x_image.cpp): the bands are cut into tiles that
// fit it, and each tile has a place of its own in the image, kept while it
// is sent again (the palette animation sends the same few bands over and
// over), from which it is sent to its place in the window.  The display
// reads the image some time after the request, so a place is only ever
// written with its own tile's newer pixels, as a whole-window image would
// be, until the image is full; then the editor waits for the display once
// and the places start afresh.
static void send_through_image() {
    const WindowHost &w = window_host;
    int scale = w.scale, iw, ih;
    x_image_size(&iw, &ih);
    int most_w = iw / scale, most_h = ih / scale;
    if (present.unsent_blank)
        x_image_fill_black(0, 0, w.window_w, w.window_h);
    present.unsent_blank = false;
    for (int i = 0; i < present.unsent_count; i++) {
        const SDL_Rect &u = present.unsent[i];
        int x0 = (u.x - w.picture_x) / scale, y0 = (u.y - w.picture_y) / scale;
        int x1 = x0 + u.w / scale, y1 = y0 + u.h / scale;
        for (int y = y0; y < y1; y += most_h)
            for (int x = x0; x < x1; x += most_w) {
                const ImageTile &t = *place_of(x, y, x1 - x < most_w ? x1 - x : most_w,
                                               y1 - y < most_h ? y1 - y : most_h);
                convert_tile(t);
                x_image_put(t.sx, t.sy, w.picture_x + t.x * scale, w.picture_y + t.y * scale,
                            t.w * scale, t.h * scale);
            }
    }
    x_image_flush();
}

// The X image's requests, or SDL's update of its surface.
void update_display() {
    if (present.unsent_count == 0 || !window_host.window)
        return;
    if (x_image_in_use())
        send_through_image();
    else
        SDL_UpdateWindowSurfaceRects(window_host.window, present.unsent, present.unsent_count);
    present.unsent_count = 0;
}

// After an expose: the frame as it was.
void show_whole_frame() {
    if (x_image_in_use()) {
        present.unsent[0] = whole_picture();
        present.unsent_count = 1;
        present.unsent_blank = true;
        update_display();
    } else if (window_host.window) {
        SDL_UpdateWindowSurface(window_host.window);
    }
}

// Everything again at the next present, every colour converted afresh
// (the X image may have given way to SDL's surface, or back).
void present_window_changed() {
    present.shown_valid = false;
    present.blank_frame = true;
    present.unsent_count = 0;
    // The X image is made again, at the new scale.
    present.places.clear();
    present.free_x = present.free_y = present.free_shelf = 0;
    std::memset(present.colour_of, 0, sizeof present.colour_of);
    mark_changed(0, PAL_SIZE - 1);
}

// Converted and handed to the display at once.
void host_present() {
    present_picture();
    update_display();
}
