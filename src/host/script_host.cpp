/*
 * The script host: the platform layer without a window or a clock, for
 * headless tests, benchmarks, fuzzers and the monkey run.
 *
 * Keys and buttons are whatever the script says; waits are logged and return
 * at once; the display is a memory bitmap and a palette record.
 */
#include "host.h"
#include "pacing.h"
#include "pointer.h"
#include "script_host.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <deque>

BITMAP *editor_screen = nullptr;
int cursor_col = 0;
int cursor_row = 0;
int pointer_x = 0;
int pointer_y = 0;

std::function<void(int)> script_on_wait;
std::function<int()> script_on_empty_readkey;
std::vector<int> script_waits;
std::vector<PaletteWrite> script_palette_writes;
long script_yields = 0;
long script_presents = 0;
long script_yield_limit = 100000;
std::string script_title;
std::vector<std::string> script_titles;
bool script_system_cursor_shown = false;

static bool key_down[KEY_MAX];
static std::deque<int> key_buffer;
static int held_by_read = -1;      // scan code held by the last readkey, until the next wait
static int reported_col, reported_row, reported_buttons;
static int reported_x, reported_y;
static bool reported_over_room = true;
static bool pointer_reported;
static int latched_buttons;
static int reported_releases, sampled_releases; // buttons let go, before and after a sample
static bool over_room = true;
static int wheel_notches;
static bool close_request;
static PALETTE palette_record;
static bool paced = false;          // waits go through pacing (script_start_pacing)
static long yields_in_a_row;
static HostEnd end_cause = HOST_END_NONE; // an end asked for from outside
static int end_signal = 0;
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
    paced = false;
    end_cause = HOST_END_NONE;
    end_signal = 0;
    host_last_words = nullptr;
    for (bool &k : key_down)
        k = false;
    key_buffer.clear();
    held_by_read = -1;
    reported_col = reported_row = reported_buttons = 0;
    reported_x = reported_y = 0;
    reported_over_room = over_room = true;
    pointer_reported = false;
    latched_buttons = 0;
    reported_releases = sampled_releases = 0;
    wheel_notches = 0;
    cursor_col = cursor_row = 0;
    pointer_x = pointer_y = 0;
    script_title.clear();
    script_titles.clear();
    script_system_cursor_shown = false;
    close_request = false;
    for (RGB &c : palette_record)
        c = RGB{0, 0, 0, 0};
    script_on_wait = nullptr;
    script_on_empty_readkey = nullptr;
    script_waits.clear();
    script_palette_writes.clear();
    script_yields = 0;
    script_presents = 0;
    script_yield_limit = 100000;
    yields_in_a_row = 0;
    if (editor_screen)
        clear_to_color(editor_screen, 0);
}

// ---------------------------------------------------------------------------
// Input
// ---------------------------------------------------------------------------

void script_key(int scancode, bool down) {
    if (scancode > 0 && scancode < KEY_MAX)
        key_down[scancode] = down;
}

void script_release_all_keys() {
    for (bool &k : key_down)
        k = false;
}

void script_pointer(int col, int row) {
    reported_col = col;
    reported_row = row;
    // The middle of the cell the editor will see, so that a position past
    // the room's edge still means its edge cell and never a strip.
    int c = col < 0 ? 0 : col > 31 ? 31 : col;
    int r = row < 0 ? 0 : row > 15 ? 15 : row;
    reported_x = c * 8 + 4;
    reported_y = r * 8 + 4;
    reported_over_room = true;
    pointer_reported = true;
}

// A position in picture pixels: its cell, and over the room or not.
void script_pointer_pixel(int x, int y) {
    PointerCell p = pointer_cell(x, y, 1);
    reported_col = p.col;
    reported_row = p.row;
    reported_x = x;
    reported_y = y;
    reported_over_room = p.over_room;
    pointer_reported = true;
}

// Notches for the next host_take_wheel.
void script_wheel(int notches) { wheel_notches += notches; }

void script_buttons(int buttons) {
    reported_releases |= reported_buttons & ~buttons;
    reported_buttons = buttons;
    pointer_reported = true;
}

void script_type(int value) { key_buffer.push_back(value); }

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

void script_type_char(char c) { key_buffer.push_back(script_char_value(c)); }

int script_pending_keys() { return (int)key_buffer.size(); }

void script_request_close() { close_request = true; }


void script_request_end(HostEnd cause, int signal) {
    end_cause = cause;
    end_signal = signal;
}

HostEnd host_end_cause() { return end_cause; }
int host_end_signal() { return end_signal; }

// The waits are where an end asked for is taken.
static void end_if_asked() {
    if (end_cause != HOST_END_NONE)
        throw HostEndRequested();
}

int host_key(int scancode) {
    return (scancode > 0 && scancode < KEY_MAX && key_down[scancode]) ? -1 : 0;
}

void host_sample_pointer() {
    if (!pointer_reported)
        return;
    pointer_reported = false;
    cursor_col = reported_col < 0 ? 0 : reported_col > 31 ? 31 : reported_col;
    cursor_row = reported_row < 0 ? 0 : reported_row > 15 ? 15 : reported_row;
    pointer_x = reported_x;
    pointer_y = reported_y;
    over_room = reported_over_room;
    latched_buttons = reported_buttons & 3;
    sampled_releases |= reported_releases & 3;
    reported_releases = 0;
    script_system_cursor_shown = !over_room;
}

// Over the room view as last sampled (script_pointer always is).
bool host_pointer_over_room() { return over_room; }

// The buttons, counted only over the room view.
int host_buttons() { return over_room ? latched_buttons : 0; }

// The buttons wherever the pointer is.
int host_picture_buttons() { return latched_buttons; }

// The buttons let go by the samples since the last call.
int host_take_releases() {
    int released = sampled_releases;
    sampled_releases = 0;
    return released;
}

// The notches the script turned since the last call.
int host_take_wheel() {
    int n = wheel_notches;
    wheel_notches = 0;
    return n;
}

void host_set_cursor(int col, int row) {
    cursor_col = col;
    cursor_row = row;
}

int host_readkey() {
    end_if_asked();
    yields_in_a_row = 0;
    int value;
    if (!key_buffer.empty()) {
        value = key_buffer.front();
        key_buffer.pop_front();
    } else if (script_on_empty_readkey) {
        value = script_on_empty_readkey();
    } else {
        throw ScriptExhausted("the editor reads a key but the script has none left");
    }
    if (held_by_read > 0)
        key_down[held_by_read] = false;
    held_by_read = (value >> 8) & 0xFF;
    if (held_by_read > 0 && held_by_read < KEY_MAX)
        key_down[held_by_read] = true;
    else
        held_by_read = -1;
    return value;
}

void host_clear_keybuf() {
    key_buffer.clear();
    for (bool &k : key_down)
        k = false;
    held_by_read = -1;
}

// Every title set is kept, in order.
void host_set_title(const char *title) {
    script_titles.push_back(title);
    script_title = title;
}

bool host_close_requested() { return close_request; }
void host_clear_close_request() { close_request = false; }

// ---------------------------------------------------------------------------
// Paced runs: the window host's sleeping on the script's own clock
// ---------------------------------------------------------------------------

struct Arrival {
    int64_t at;
    std::function<void()> input;
};

static int64_t clock_now_us = 0;      // the script's clock
static int64_t work_per_wait_us = 0;  // what each stretch of work between waits takes
static std::deque<Arrival> to_come;   // not yet come, in time order
static std::deque<Arrival> come;      // come, not yet taken in
std::vector<size_t> script_arrivals_taken;
long script_sleeps = 0;
long script_shows = 0;

// The picture and palette at the last paced present.
static std::vector<unsigned char> presented_screen;
static PALETTE presented_palette;

static int64_t script_clock() { return clock_now_us; }

// Files the arrivals whose time has come.
static void file_arrivals() {
    while (!to_come.empty() && to_come.front().at <= clock_now_us) {
        come.push_back(std::move(to_come.front()));
        to_come.pop_front();
        pacing_arrived();
    }
}

// Sleeps: the clock jumps to `until`, or to the next arrival before it.
static void script_sleep(int64_t until) {
    script_sleeps++;
    if (!to_come.empty() && (until < 0 || to_come.front().at <= until))
        clock_now_us = std::max(clock_now_us, to_come.front().at);
    else if (until < 0)
        throw ScriptExhausted("the editor sleeps for input the script never gives");
    else
        clock_now_us = std::max(clock_now_us, until);
    file_arrivals();
}

static void script_show() { script_shows++; }

static const PacingPlatform SCRIPT_PACING = {script_clock, file_arrivals, script_sleep,
                                             script_show};

void script_start_pacing(int64_t work_us) {
    paced = true;
    clock_now_us = 0;
    work_per_wait_us = work_us;
    to_come.clear();
    come.clear();
    script_arrivals_taken.clear();
    script_sleeps = script_shows = 0;
    presented_screen.clear();
    pacing_start(&SCRIPT_PACING);
}

void script_stop_pacing() { paced = false; }

void script_arrive(int64_t at_us, std::function<void()> input) {
    auto later = std::upper_bound(to_come.begin(), to_come.end(), at_us,
                                  [](int64_t t, const Arrival &a) { return t < a.at; });
    to_come.insert(later, Arrival{at_us, std::move(input)});
}

int64_t script_clock_us() { return clock_now_us; }

int64_t script_editor_clock_us() { return pacing_editor_now(); }

// A paced present: whether it shows anything new, a pixel of another
// index or an entry in view of another colour, as the window would.
static bool paced_present() {
    std::vector<unsigned char> now;
    for (int y = 0; editor_screen && y < PICTURE_H; y++)
        now.insert(now.end(), editor_screen->line[y], editor_screen->line[y] + PICTURE_W);
    bool showed = now != presented_screen;
    for (size_t i = 0; !showed && i < now.size(); i++) {
        const RGB &a = palette_record[now[i]], &b = presented_palette[now[i]];
        showed = a.r != b.r || a.g != b.g || a.b != b.b;
    }
    presented_screen.swap(now);
    std::copy(palette_record, palette_record + PAL_SIZE, presented_palette);
    return showed;
}

// A paced wait: the pass's work, the present when one is due, then the
// wait, taking in what came by its end.
static void paced_wait(int ms) {
    clock_now_us += work_per_wait_us;
    if (pacing_present_due(ms)) {
        pacing_presented(paced_present());
        script_presents++;
    }
    for (int n = pacing_wait(ms); n > 0 && !come.empty(); n--) {
        come.front().input();
        come.pop_front();
        script_arrivals_taken.push_back(script_waits.size() - 1);
    }
}

// ---------------------------------------------------------------------------
// Time
// ---------------------------------------------------------------------------

// A key typed into the buffer is a tap: up again by the time the editor
// waits after reading it.
static void release_key_read() {
    if (held_by_read > 0)
        key_down[held_by_read] = false;
    held_by_read = -1;
}

void host_rest(int ms) {
    release_key_read();
    yields_in_a_row = 0;
    script_waits.push_back(ms);
    if (paced)
        paced_wait(ms);
    if (script_on_wait)
        script_on_wait(ms);
    host_sample_pointer();
    end_if_asked();
}

void host_yield() {
    release_key_read();
    script_yields++;
    if (++yields_in_a_row > script_yield_limit)
        throw ScriptExhausted("the editor waits for a key the script never gives");
    if (paced)
        paced_wait(1);
    if (script_on_wait)
        script_on_wait(0);
    end_if_asked();
}

// ---------------------------------------------------------------------------
// Palette and picture
// ---------------------------------------------------------------------------

void host_set_palette(const RGB *palette) {
    for (int i = 0; i < PAL_SIZE; i++)
        palette_record[i] = palette[i];
}

void host_set_palette_entry(int entry, int r, int g, int b) {
    palette_record[entry].r = (unsigned char)r;
    palette_record[entry].g = (unsigned char)g;
    palette_record[entry].b = (unsigned char)b;
    palette_record[entry].filler = 0;
    script_palette_writes.push_back(PaletteWrite{entry, r, g, b});
}

const RGB *host_palette() { return palette_record; }

void host_present() { script_presents++; }
