/*
 * Controls of the script host, the headless stand-in for the window host.
 *
 * There is no window and no clock.  A test (or a benchmark, a fuzzer, the
 * monkey run) sets which keys are held, where the mouse is and which buttons
 * are down, queues the keys that text entry will read, and watches what the
 * editor asked for: every wait, every palette write, every present.  Input
 * the test reports is taken in when the editor samples the pointer (at the
 * start of the room view and at the end of every wait), as the window host
 * does.
 */
#pragma once

#include "host/host.h"

#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

// Thrown when the editor wants input the script has not provided: a key from
// an empty buffer, or a question loop that would wait for ever.
struct ScriptExhausted : std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct PaletteWrite {
    int entry, r, g, b;
};

// Puts the host back to its start: no key or button down, pointer at (0, 0),
// empty key buffer, no hooks, empty logs, palette all black, picture all 0.
// The variables below are the script host's state under their own names;
// the reset assigns it fresh.
void script_reset();

// Holds or releases a key.
void script_key(int scancode, bool down);

// Releases every key.
void script_release_all_keys();

// Holds a key until the editor has seen it held: it is let go at the start
// of the next wait or yield after that, or at once when an entry's flush
// waits for it (a command key tapped).
void script_tap_key(int scancode);

// The mouse reports a position (in cells) and buttons; both are taken in at
// the editor's next sample point.
void script_pointer(int col, int row);
void script_buttons(int buttons);
// What a present would show: editor_screen, or the picture host_show_picture
// named instead.
BITMAP *script_shown_picture();

// The mouse reports a position in picture pixels, anywhere on the picture
// (the strips, the panel) or off it; the cell is the room cell nearest to
// it, and the buttons count over the room view only, as in the window.
// script_pointer, by contrast, is always over the room view.
void script_pointer_pixel(int x, int y);
// The wheel is turned by `notches` (positive towards the user).
void script_wheel(int notches);

// Queues a key for host_readkey: (scan code << 8) | character code.  When the
// editor reads it, its scan code is held down until the next read or wait.
void script_type(int value);
// The key value a character is typed with: its scan code and code.
int script_char_value(char c);
// Queues a character typed with its key (script_char_value).
void script_type_char(char c);
int script_pending_keys();

// Asks the host to close, as the window's close button does.
void script_request_close();

// An end from outside (a signal, or the display going away): the next
// host_rest, host_yield or host_readkey throws HostEndRequested.  Once one
// is asked for, further signals are only counted (host_later_end_signals).
void script_request_end(HostEnd cause, int signal);

// Called at every host_rest (after it is logged, before the pointer sample)
// and every host_yield (with ms = 0): the place where a test changes input
// "while the editor waits".
extern std::function<void(int ms)> &script_on_wait;
// Called by host_readkey when the buffer is empty; returns the key value.
// Without it an empty buffer throws ScriptExhausted.
extern std::function<int()> &script_on_empty_readkey;

// Paced runs: every wait goes through the window host's pacing on a clock
// of the script's own, so a test sees the window host's sleeping.  Each
// stretch of work between waits takes `work_us` on that clock; a sleep
// jumps it to the time pacing wakes at, or to the next arrival.  Input given
// with script_arrive comes at its time and is taken in where pacing says.
// Ended by script_stop_pacing or script_reset.
// The display of a paced run refreshes this often (pacing.h: a present at
// the start of the wait during which each refresh comes).
enum { SCRIPT_REFRESH_HZ = 60 };
void script_start_pacing(int64_t work_us);
void script_stop_pacing();
// Input that comes at `at_us` on the script's clock: `input` sets keys,
// buttons or the pointer, as a test would between passes.
void script_arrive(int64_t at_us, std::function<void()> input);
int64_t script_editor_clock_us(); // the editor's clock
// For every arrival taken in, in order: the index in script_waits of the
// wait at whose end it was taken in.
extern std::vector<size_t> &script_arrivals_taken;
extern long &script_sleeps; // sleeps of the paced run
extern long &script_shows; // times the display would have been updated

// What the editor did.
extern std::vector<int> &script_waits;                // every host_rest, in order
extern std::vector<PaletteWrite> &script_palette_writes; // every single-entry write
extern long &script_yields;                           // host_yield calls
extern long &script_presents;                         // host_present calls
extern std::string &script_title;                     // the window's title
extern std::vector<std::string> &script_titles;        // every host_set_title, in order
extern bool &script_system_cursor_shown;               // the system pointer is shown
// A question loop gives up (ScriptExhausted) after this many yields in a row
// with nothing else happening.
extern long &script_yield_limit;
