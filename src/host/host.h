/*
 * The platform layer: our stand-in for the DOS machine the editor was made
 * for - a 360 x 240 screen of 256 palette colours drawn on directly, palette
 * entries that change while the picture stays, a keyboard and a mouse that
 * report held keys and buttons, and waits in milliseconds.
 *
 * The editor draws only into `editor_screen`, a 360 x 240 8-bit memory
 * bitmap; the host shows it.  Two hosts implement this interface:
 *   - the window host (window_host.cpp and the files window_host.h lists): a
 *     desktop window through SDL2, the picture scaled up by a whole
 *     factor, real time;
 *   - the script host (script_host.cpp): no window and no clock, keys,
 *     pointer and waits driven by a test, a benchmark or a fuzzer.
 * Nothing outside src/host knows which one it runs on.
 */
#pragma once

#include <allegro.h>

enum { PICTURE_W = 360, PICTURE_H = 240 };

// The picture the editor draws on; what the editor's drawing calls call
// `screen`.  Valid between host_open_display and host_close_display.
extern BITMAP *editor_screen;

// The pointer cell (column 0..31, row 0..15): the mouse position in cells.
// Changed by the host when the pointer moves, and by host_set_cursor.
extern int cursor_col;
extern int cursor_row;

// ---------------------------------------------------------------------------
// Start and end
// ---------------------------------------------------------------------------

// Starts the library without opening anything (datafiles can be loaded after
// this).  Returns false, with a message on stderr, when it cannot start.
bool host_start_library();

// Opens the display, keyboard, mouse and timer.  Returns false, with a
// message on stderr, when the display cannot be opened.
bool host_open_display();

// Closes the display and everything host_open_display opened.
void host_close_display();

// ---------------------------------------------------------------------------
// Input, as the editor polls it
// ---------------------------------------------------------------------------

// Non-zero while key `scancode` (KEY_Q, KEY_ENTER, ...) is held.  A letter
// is the key the user's layout labels with it.  A key pressed and let go
// within one wait counts as held from the end of that wait until a wait
// ends after a test found it, one such press at a time, each followed by a
// wait without it; so do the buttons (quick_presses.h).
int host_key(int scancode);

// Non-zero while key `scancode` is held and went down while Ctrl or Alt
// was held: a key of a combination, which the plain commands leave alone
// even after Ctrl or Alt is let go (the host sees the order the keys came
// in, also those that came during a wait).
int host_key_in_combination(int scancode);

// Whether any key is held, or a quick press shows one: false means every
// host_key is 0, found at once.
bool host_any_key();

// Moves on with every input taken in (a key, a button, the pointer, typed
// text): two equal values mean nothing came in between.
unsigned long host_input_serial();

// Whether nothing is down or on its way: no key or button held, no quick
// press shown or kept, nothing typed unread, no event still to take in, no
// wheel notch untaken.  (The close button is host_close_requested's.)
// A pass that finds this, with no input taken in since the last one, does
// what that pass did.
bool host_input_idle();

// The latched mouse buttons: bit 0 left, bit 1 right, bit 2 middle.
// Sampled together with the pointer cell.
int host_buttons();

// Takes in the pointer cell and buttons if the mouse has reported anything
// since the last sample.  The room view calls this at its start; every wait
// does it when it ends.
void host_sample_pointer();

// Writes the pointer cell; it holds until the mouse next reports a movement.
void host_set_cursor(int col, int row);

// Where the pointer was at the last sample, in picture pixels: over the
// strips and the panel too, and outside 0..359 x 0..239 when it is off the
// picture.
extern int pointer_x;
extern int pointer_y;

// Whether the pointer was over the room view (x 0..255, y 0..127) at the
// last sample.  host_buttons counts the buttons only there.
bool host_pointer_over_room();

// Where the room view's top-left corner is in the picture: (0, 0), unless
// the editor shows the room elsewhere (the room in context).  From the next
// sample on, the pointer cell, host_pointer_over_room and host_buttons are
// taken from there; pointer_x and pointer_y stay picture pixels.
void host_set_room_place(int x, int y);

// The latched buttons wherever the pointer is on the picture (bit 0 left,
// bit 1 right, bit 2 middle), for clicks on the strips.  Sampled with the
// pointer.
int host_picture_buttons();

// The buttons (bit 0 left, bit 1 right) let go at least once, as taken in
// by the samples since the last call: a release and a new press between two
// samples leave host_buttons down, and only this tells the two clicks apart.
int host_take_releases();

// Mouse-wheel notches turned since the last call: positive towards the user
// (down), negative away from the user (up).
int host_take_wheel();

// The system's own pointer is shown while the pointer is off the room view
// and hidden over it, where the editor draws its own; the host keeps this up
// by itself at every sample.

// Takes one key from the key buffer, waiting for one if it is empty.  The
// value is (scan code << 8) | character code.  The character is what the
// user's layout typed, 32..126 (0 for a key that typed none or a character
// outside ASCII, and for Ctrl or Alt with a key), or the control code of
// Enter (13), Backspace (8), Tab (9), Esc (27) or Delete (127); a
// character typed without a key of its own has scan code 0.
int host_readkey();

// Empties the key buffer and marks every key released.
void host_clear_keybuf();

// Drops every quick press kept or shown: keys and clicks pressed and let
// go during the waits so far.  Keys and buttons still held stay held.
void host_drop_quick_presses();

// The flush before a typed entry: the keys held now (no modifiers) are the
// command's that opened it.  Waits until they are let go, then drops from
// the key buffer every key that went down before that, their own presses
// and repeats among them, and marks every key released; what was typed
// after keeps its order.  With no key held, every key typed so far goes.
void host_drop_keys_before_release();

// True once the user has asked to close the window; stays true until
// host_clear_close_request.
bool host_close_requested();
void host_clear_close_request();

// ---------------------------------------------------------------------------
// Ends from outside
// ---------------------------------------------------------------------------

// What asked the editor to end without the user's quit: SIGTERM, SIGHUP or
// SIGINT (those not ignored when the editor was started), or the display
// going away (the X server, or the window destroyed under the editor).
enum HostEnd { HOST_END_NONE, HOST_END_SIGNAL, HOST_END_DISPLAY };

// Thrown by host_rest, host_yield and host_readkey once an end has been
// asked for: the editor's own waits are its safe points, and the main loop
// catches it there.
struct HostEndRequested {};

// What asked (HOST_END_NONE while nothing did), and for a signal its number.
HostEnd host_end_cause();
int host_end_signal();

// End signals that came after the end was asked for: they do not end the
// editor (it is writing its recovery file; SIGKILL still ends it at once)
// but are counted.  How many, and in *last the number of the last one.
int host_later_end_signals(int *last);

// Where the display goes away inside the window library in a way that
// cannot come back to the editor (the X connection lost), the host calls
// this, if set, and then ends the process at once with the status it
// returns (EXIT_DISPLAY_GONE, exit_status.h, when it is not set).  It must
// only write files: the display is gone.
extern int (*host_last_words)(HostEnd cause, int signal);

// ---------------------------------------------------------------------------
// The window
// ---------------------------------------------------------------------------

// The window's title, where the editor shows its status.  Setting the title
// the window already has does nothing.
void host_set_title(const char *title);

// ---------------------------------------------------------------------------
// Time
// ---------------------------------------------------------------------------

// The editor's rhythm, which the host's pacing is built around: every
// editing pass ends with a wait of PASS_WAIT_MS, and the palette animation
// takes one step a pass and repeats after PALETTE_CYCLE_STEPS steps.
enum { PASS_WAIT_MS = 5, PALETTE_CYCLE_STEPS = 8 };

// Waits `ms` milliseconds.  The picture is brought up to date first when the
// wait is long enough to be seen (40 ms or more) or a frame is due.
void host_rest(int ms);

// Whether host_rest(ms) called now would bring the picture up to date
// first; a picture drawn now for a wait that will not is never seen, as
// the next wait's present shows what stands then.
bool host_rest_presents(int ms);

// Whether the passes run on a clock: the window host's always do, the
// script host's when a test paces them.  Unpaced, a test steps the editor
// pass by pass and may change the tables between passes itself.
bool host_paced();

// A short pause (about 1 ms) for loops that watch the keys, keeping the
// picture up to date.
void host_yield();

// ---------------------------------------------------------------------------
// Palette
// ---------------------------------------------------------------------------

// Sets the whole palette (components 0..63).  The record changes at once,
// the display at the next present.
void host_set_palette(const RGB *palette);

// Sets one entry (components 0..63): the record at once, the display at the
// next present.
void host_set_palette_entry(int entry, int r, int g, int b);

// The palette record: what the display shows after the next present.
const RGB *host_palette();

// Brings the display up to date with editor_screen and the palette record.
void host_present();

// The picture the display shows: editor_screen, or while `picture` is not
// null that one instead, editor_screen still drawn out of sight (the room in
// context).  null gives editor_screen back; shown at the next present.
void host_show_picture(BITMAP *picture);
