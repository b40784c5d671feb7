/*
 * The script host: the platform layer without a window or a clock, for
 * headless tests, benchmarks, fuzzers and the monkey run.
 *
 * Keys and buttons are whatever the script says; waits are logged and return
 * at once; the display is a memory bitmap and a palette record.  Keys,
 * typing, the pointer and the buttons are events of the input model the
 * window host feeds too (input_model.h), the pointer as picture pixels at
 * scale 1: input set between two steps is taken in at once, input set in a
 * wait hook at the wait's end, as the window takes it in.
 */
#include "script_host.h"

#include "host.h"
#include "input_model.h"
#include "pacing.h"
#include "pointer.h"
#include "pointer_latch.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <deque>
#include <string>

BITMAP *editor_screen = nullptr;

// Input that comes at its time in a paced run.
struct Arrival {
    int64_t at;
    std::function<void()> input;
};

// Everything the script host holds between two script_reset calls; the
// reset assigns a fresh one.  What tests read is reached through the
// references below, by its old names.
struct ScriptHost {
    std::function<void(int)> on_wait;
    std::function<int()> on_empty_readkey;
    std::vector<int> waits;
    std::vector<PaletteWrite> palette_writes;
    long yields = 0;
    long presents = 0;
    long yield_limit = 100000;
    std::string title;
    std::vector<std::string> titles;
    bool system_cursor_shown = false;
    BITMAP *shown_instead = nullptr; // host_show_picture

    int held_by_read = -1;         // scan code held by the last readkey, until the next wait
    int pointer_at_x = 0, pointer_at_y = 0; // where the mouse last moved to, picture pixels
    bool close_request = false;
    PALETTE palette_record = {};
    bool paced = false;            // waits go through pacing (script_start_pacing)
    long yields_in_a_row = 0;
    HostEnd end_cause = HOST_END_NONE; // an end asked for from outside
    int end_signal = 0;
    int later_end_signals = 0;     // signals asked for after the first ...
    int last_later_signal = 0;     // ... and the last of them

    // Paced runs (script_start_pacing).
    int64_t clock_now_us = 0;      // the script's clock
    int64_t work_per_wait_us = 0;  // what each stretch of work between waits takes
    std::deque<Arrival> to_come;   // not yet come, in time order
    std::deque<Arrival> come;      // come, not yet taken in
    std::vector<size_t> arrivals_taken;
    long sleeps = 0;
    long shows = 0;
    // The picture and palette at the last paced present.
    std::vector<unsigned char> presented_screen;
    PALETTE presented_palette = {};
};
static ScriptHost script;

std::function<void(int)> &script_on_wait = script.on_wait;
std::function<int()> &script_on_empty_readkey = script.on_empty_readkey;
std::vector<int> &script_waits = script.waits;
std::vector<PaletteWrite> &script_palette_writes = script.palette_writes;
long &script_yields = script.yields;
long &script_presents = script.presents;
long &script_yield_limit = script.yield_limit;
std::string &script_title = script.title;
std::vector<std::string> &script_titles = script.titles;
bool &script_system_cursor_shown = script.system_cursor_shown;
std::vector<size_t> &script_arrivals_taken = script.arrivals_taken;
long &script_sleeps = script.sleeps;
long &script_shows = script.shows;
int (*host_last_words)(HostEnd, int) = nullptr;

// ---------------------------------------------------------------------------
// Start and end
// ---------------------------------------------------------------------------

bool host_start_library() {
    static bool started = false;
    if (!started) {
        set_uformat(U_ASCII);
        if (install_allegro(SYSTEM_NONE, &errno, atexit) != 0) {
            std::fprintf(stderr, "roomedit: cannot start Allegro: %s\n", allegro_error);
            return false;
        }
        started = true;
    }
    set_color_depth(8);
    set_color_conversion(COLORCONV_NONE);
    return true;
}

bool host_open_display() {
    if (!editor_screen)
        editor_screen = create_bitmap_ex(8, PICTURE_W, PICTURE_H);
    clear_to_color(editor_screen, 0);
    return editor_screen != nullptr;
}

void host_close_display() {
    if (editor_screen)
        destroy_bitmap(editor_screen);
    editor_screen = nullptr;
}

void script_reset() {
    script = ScriptHost{};
    host_last_words = nullptr;
    // The pointer at (0, 0), already seen: a sample takes in nothing until
    // the script reports.
    latch_reset(1);
    input_reset();
    input_watch(false);
    latch_sample();
    cursor_col = cursor_row = 0;
    pointer_x = pointer_y = 0;
    if (editor_screen)
        clear_to_color(editor_screen, 0);
}

// ---------------------------------------------------------------------------
// Input
// ---------------------------------------------------------------------------

// As the window's keys: the model numbers and keeps them.
void script_key(int scancode, bool down) {
    if (down)
        input_key_down(scancode, -1, std::string());
    else
        input_key_up(scancode);
}

void script_release_all_keys() { input_release_all(); }

void script_tap_key(int scancode) { input_tap(scancode); }

void script_pointer(int col, int row) {
    // The middle of the cell the editor will see, so that a position past
    // the room's edge still means its edge cell and never a strip.
    int c = clamp_cell(col, VIEW_COLS), r = clamp_cell(row, VIEW_ROWS), x, y;
    latch_room_place(&x, &y);
    script_pointer_pixel(x + c * CELL_PIXELS + CELL_PIXELS / 2, y + r * CELL_PIXELS + CELL_PIXELS / 2);
}

// A position in picture pixels: the latch finds its cell, and whether it is
// over the room.
void script_pointer_pixel(int x, int y) {
    script.pointer_at_x = x;
    script.pointer_at_y = y;
    input_pointer(x, y);
}

// Notches for the next host_take_wheel.
void script_wheel(int notches) { latch_report_wheel(notches); }

// Where the pointer stands: releases first, as a test writes them.
void script_buttons(int buttons) {
    int was = input_buttons_coming();
    if (was & ~buttons)
        input_release(was & ~buttons, script.pointer_at_x, script.pointer_at_y);
    if (buttons & ~was)
        input_press(buttons & ~was, script.pointer_at_x, script.pointer_at_y);
}

// Typed keys are numbered as they go in.
void script_type(int value) { input_typed(value); }

int script_char_value(char c) {
    int scancode = 0;
    if (c >= 'a' && c <= 'z')
        scancode = KEY_A + (c - 'a');
    else if (c >= 'A' && c <= 'Z')
        scancode = KEY_A + (c - 'A');
    else if (c >= '0' && c <= '9')
        scancode = KEY_0 + (c - '0');
    else if (c == '.')
        scancode = KEY_STOP;
    else if (c == ' ')
        scancode = KEY_SPACE;
    else if (c == '/')
        scancode = KEY_SLASH;
    else if (c == 13)
        scancode = KEY_ENTER;
    return (scancode << 8) | (unsigned char)c;
}

void script_type_char(char c) { script_type(script_char_value(c)); }

int script_pending_keys() { return input_buffered_count(); }

void script_request_close() { script.close_request = true; }

void script_request_end(HostEnd cause, int signal) {
    // As in the window host: the first end asked for stays; signals after
    // it are only counted.
    if (script.end_cause != HOST_END_NONE) {
        if (cause == HOST_END_SIGNAL) {
            script.later_end_signals++;
            script.last_later_signal = signal;
        }
        return;
    }
    script.end_cause = cause;
    script.end_signal = signal;
}

HostEnd host_end_cause() { return script.end_cause; }
int host_end_signal() { return script.end_signal; }

int host_later_end_signals(int *last) {
    *last = script.last_later_signal;
    return script.later_end_signals;
}

// The waits are where an end asked for is taken.
static void end_if_asked() {
    if (script.end_cause != HOST_END_NONE)
        throw HostEndRequested();
}

// The system's pointer would be shown off the room view, as the window's.
void host_sample_pointer() {
    if (latch_sample())
        script.system_cursor_shown = !host_pointer_over_room();
}

int host_readkey() {
    end_if_asked();
    script.yields_in_a_row = 0;
    int value = 0;
    if (!input_read_buffered(&value)) {
        if (!script.on_empty_readkey)
            throw ScriptExhausted("the editor reads a key but the script has none left");
        value = script.on_empty_readkey();
    }
    // The key that typed it is held until the next read or wait.
    int &held = script.held_by_read;
    if (held > 0)
        input_key_up(held);
    held = (value >> 8) & 0xFF;
    if (held > 0 && held < KEY_MAX)
        input_key_down(held, -1, std::string());
    else
        held = -1;
    return value;
}

// The key the last read holds goes with the others.
void host_clear_keybuf() {
    input_clear_keys();
    script.held_by_read = -1;
}

// The flush before an entry (input_model.h), waiting as a question does.
void host_drop_keys_before_release() {
    input_drop_begins();
    while (input_drop_waits())
        host_yield();
    input_drop_ends();
    script.held_by_read = -1;
}

// Every title set is kept, in order.
void host_set_title(const char *title) {
    script.titles.push_back(title);
    script.title = title;
}

bool host_close_requested() { return script.close_request; }
void host_clear_close_request() { script.close_request = false; }

// ---------------------------------------------------------------------------
// Paced runs: the window host's sleeping on the script's own clock
// ---------------------------------------------------------------------------

static int64_t script_clock() { return script.clock_now_us; }

// Files the arrivals whose time has come.
static void file_arrivals() {
    while (!script.to_come.empty() && script.to_come.front().at <= script.clock_now_us) {
        script.come.push_back(std::move(script.to_come.front()));
        script.to_come.pop_front();
        // The script's input waits for the next refresh, as the pointer's
        // motion does in the window: the harder case for the rule that each
        // input is taken in at the end of its own wait.
        pacing_arrived(false, script.clock_now_us - script.come.back().at);
    }
}

// Sleeps: the clock jumps to `until`, or to the next arrival before it.
static void script_sleep(int64_t until) {
    script.sleeps++;
    int64_t &now = script.clock_now_us;
    if (!script.to_come.empty() && (until < 0 || script.to_come.front().at <= until))
        now = std::max(now, script.to_come.front().at);
    else if (until < 0)
        throw ScriptExhausted("the editor sleeps for input the script never gives");
    else
        now = std::max(now, until);
    file_arrivals();
}

// The display would be handed what was presented.
static void script_show() { script.shows++; }

static const PacingPlatform SCRIPT_PACING = {script_clock, file_arrivals, script_sleep,
                                             script_show};

void script_start_pacing(int64_t work_us) {
    script.paced = true;
    script.clock_now_us = 0;
    script.work_per_wait_us = work_us;
    script.to_come.clear();
    script.come.clear();
    script.arrivals_taken.clear();
    script.sleeps = script.shows = 0;
    script.presented_screen.clear();
    pacing_start(&SCRIPT_PACING, SCRIPT_REFRESH_HZ);
}

void script_stop_pacing() { script.paced = false; }

void script_arrive(int64_t at_us, std::function<void()> input) {
    auto later = std::upper_bound(script.to_come.begin(), script.to_come.end(), at_us,
                                  [](int64_t t, const Arrival &a) { return t < a.at; });
    script.to_come.insert(later, Arrival{at_us, std::move(input)});
}

int64_t script_editor_clock_us() { return pacing_editor_now(); }

void host_show_picture(BITMAP *picture) { script.shown_instead = picture; }

BITMAP *script_shown_picture() { return script.shown_instead ? script.shown_instead : editor_screen; }

// A paced present: whether it shows anything new, a pixel of another
// index or an entry in view of another colour, as the window would.
static bool paced_present() {
    std::vector<unsigned char> now;
    BITMAP *shown = script_shown_picture();
    for (int y = 0; shown && y < PICTURE_H; y++)
        now.insert(now.end(), shown->line[y], shown->line[y] + PICTURE_W);
    bool showed = now != script.presented_screen;
    for (size_t i = 0; !showed && i < now.size(); i++) {
        const RGB &a = script.palette_record[now[i]], &b = script.presented_palette[now[i]];
        showed = a.r != b.r || a.g != b.g || a.b != b.b;
    }
    script.presented_screen.swap(now);
    std::copy(script.palette_record, script.palette_record + PAL_SIZE, script.presented_palette);
    return showed;
}

// A paced wait: the pass's work, the present when one is due, then the
// wait, taking in what came by its end.
static void paced_wait(int ms) {
    script.clock_now_us += script.work_per_wait_us;
    if (pacing_present_due(ms)) {
        pacing_presented(paced_present());
        script.presents++;
    }
    for (int n = pacing_wait(ms); n > 0 && !script.come.empty(); n--) {
        input_watch(true);
        script.come.front().input();
        input_watch(false);
        script.come.pop_front();
        script.arrivals_taken.push_back(script.waits.size() - 1);
    }
}

// ---------------------------------------------------------------------------
// Time
// ---------------------------------------------------------------------------

// Unpaced, every wait counts as shown, so that a test reads the picture
// of every pass; paced, as pacing would decide now.
bool host_rest_presents(int ms) { return !script.paced || pacing_present_would_be_due(ms); }

bool host_paced() { return script.paced; }

// A key typed into the buffer is a tap: up again by the time the editor
// waits after reading it.
static void release_key_read() {
    if (script.held_by_read > 0)
        input_key_up(script.held_by_read);
    script.held_by_read = -1;
}

void host_rest(int ms) {
    release_key_read();
    input_wait_begins();
    script.yields_in_a_row = 0;
    script.waits.push_back(ms);
    if (script.paced)
        paced_wait(ms);
    if (script.on_wait) {
        // What a test does here is done during the wait.
        input_watch(true);
        script.on_wait(ms);
        input_watch(false);
    }
    input_take_in_at_wait_end(ms);
    input_wait_ended();
    host_sample_pointer();
    end_if_asked();
}

void host_yield() {
    release_key_read();
    input_wait_begins();
    script.yields++;
    if (++script.yields_in_a_row > script.yield_limit)
        throw ScriptExhausted("the editor waits for a key the script never gives");
    if (script.paced)
        paced_wait(1);
    if (script.on_wait) {
        input_watch(true);
        script.on_wait(0);
        input_watch(false);
    }
    input_take_in_at_wait_end(0);
    input_wait_ended();
    end_if_asked();
}

// ---------------------------------------------------------------------------
// Palette and picture
// ---------------------------------------------------------------------------

void host_set_palette(const RGB *palette) {
    for (int i = 0; i < PAL_SIZE; i++)
        script.palette_record[i] = palette[i];
}

void host_set_palette_entry(int entry, int r, int g, int b) {
    RGB &c = script.palette_record[entry];
    c.r = (unsigned char)r;
    c.g = (unsigned char)g;
    c.b = (unsigned char)b;
    c.filler = 0;
    script.palette_writes.push_back(PaletteWrite{entry, r, g, b});
}

const RGB *host_palette() { return script.palette_record; }

void host_present() { script.presents++; }
