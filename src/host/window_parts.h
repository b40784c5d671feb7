/*
 * What the files of the window host share (none of it is seen outside
 * src/host; the editor sees only host.h): the window itself, and each
 * file's functions the others call.  window_parts.cpp holds the window's
 * record, so that every file can read it without depending on the file
 * that starts them all.
 *
 * The window host is the platform layer on a Linux desktop, through SDL2,
 * in files of one concern each:
 *   window_host.cpp    starting and ending, its title, the waits
 *   window_size.cpp    the window's size and full screen: the picture's fit
 *   window_present.cpp the palette record and presenting the picture
 *   x_image.cpp        on X11, the image in shared memory presented from
 *   window_input.cpp   input events as they come and as the editor takes
 *                      them in: keys, the key buffer, the mouse
 *   key_table.cpp      SDL's keys to the editor's scan codes and characters
 *   display_wait.cpp   the one place the thread sleeps: on the X connection,
 *                      or in SDL's wait elsewhere
 *   window_ends.cpp    ends from outside: signals, X errors, the X
 *                      connection lost
 */
#pragma once

#include "host.h"

#include <SDL.h>
#include <X11/Xlib.h>

#include <cstdint>

// The window, as host_open_display made it; host_close_display assigns a
// fresh value.
struct WindowHost {
    SDL_Window *window = nullptr;
    int scale = 1;                 // each picture pixel is scale x scale window pixels
    // The window's size and where the picture's top-left pixel is in it:
    // the picture is centred in a window resized larger than it.
    int window_w = 0, window_h = 0;
    int picture_x = 0, picture_y = 0;
    bool full_screen = false;
    // On X11, the display's connection and the window on it: the host
    // waits on the connection itself, since every look SDL takes costs
    // some ten system calls.
    Display *x_display = nullptr;
    Window x_window = 0;
};
extern WindowHost window_host;

// ---------------------------------------------------------------------------
// The window's size (window_size.cpp)
// ---------------------------------------------------------------------------

// The window took a new size (resized, maximised, full screen): the picture
// at the largest whole scale that fits, centred, the pointer mapped to it.
void window_resized();
// F11: full screen on the desktop's own resolution, or back to a window.
void toggle_full_screen();

// ---------------------------------------------------------------------------
// Presenting (window_present.cpp)
// ---------------------------------------------------------------------------

// Makes the record of what was shown; false when out of memory.  Nothing is
// shown yet: the first present shows the whole picture.
bool present_open();
void present_close();
// Brings the window's pixels up to date with editor_screen and the palette
// record; the display sees them at the next update_display.
void present_picture();
// Hands the display the rows presented since the last update.
void update_display();
// Shows the whole frame again, as it was last presented.
void show_whole_frame();
// The window's size or the picture's place changed: the next present
// blanks the whole frame and converts the whole picture.
void present_window_changed();

// ---------------------------------------------------------------------------
// The X image (x_image.cpp)
// ---------------------------------------------------------------------------

// Makes the X image to present through, in shared memory, of one size
// whatever the window's; false, and SDL's window surface is used, when the
// server or its pixels do not allow it.
bool x_image_open();
void x_image_close();
bool x_image_in_use();
// The image's pixels and the bytes of one of its rows.
uint8_t *x_image_pixels(int *pitch);
// Its size in pixels.
void x_image_size(int *w, int *h);
// The image's pixel value of a colour (8-bit components).
uint32_t x_image_colour(int r, int g, int b);
// Queues the request that shows the image's w x h pixels at sx, sy at the
// window's dx, dy; the display reads them when it takes the request.
void x_image_put(int sx, int sy, int dx, int dy, int w, int h);
// Sends the queued requests, without waiting.
void x_image_flush();
// Waits until the display has read every put sent before.
void x_image_wait_read();
// Fills a rectangle of the window black.
void x_image_fill_black(int x, int y, int w, int h);

// ---------------------------------------------------------------------------
// Input (window_input.cpp)
// ---------------------------------------------------------------------------

// Forgets every input not yet taken in; nothing held.
void window_input_reset();
// Files one event as it comes: input waits for its time, the window's own
// events are handled at once.
void file_event(const SDL_Event &e);
// Files what SDL has already read from the display.
void file_queued_events();
// Takes in the oldest `n` inputs that came, at the end of a wait of
// `wait_ms`.
void take_in_oldest(int n, int wait_ms);
// host_yield is here too: a question loop's wait is a look at the keys.

// ---------------------------------------------------------------------------
// Waiting for the display (display_wait.cpp)
// ---------------------------------------------------------------------------

// The system's monotonic clock in microseconds.
int64_t clock_us();
// Files everything the window has reported, without waiting.
void look_for_input();
// Sleeps until the clock reads `until` (for ever when negative), or until
// input comes, filing it.
void sleep_for_input(int64_t until);

// ---------------------------------------------------------------------------
// Ends from outside (window_ends.cpp)
// ---------------------------------------------------------------------------

// Before Allegro starts: which end signals the editor was started with
// ignored (they stay ignored).
void note_inherited_signals();
// After it: the editor's own handlers for the others.
void own_signals();
// Takes X's errors over from Xlib's defaults (window_host.x_window is known
// by now) and asks SDL for the window's own X events.
void watch_the_display();
// The display went away under the editor (the window destroyed).
void note_display_gone();
bool display_gone();
// The waits are the editor's safe points: throws HostEndRequested once an
// end has been asked for.
void end_if_asked();
