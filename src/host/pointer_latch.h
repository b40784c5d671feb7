/*
 * The pointer and the buttons as the editor sees them, one piece for both
 * hosts.
 *
 * The mouse reports whenever it likes (a position in window pixels, presses,
 * releases, wheel notches); the editor sees the pointer and the buttons only
 * at its samples (host_sample_pointer), so that a cell the editor writes
 * (the boundary clamping) holds until the mouse next reports a change.  A
 * release between two samples is kept apart (host_take_releases): a quick
 * release and press leave the buttons down at both samples.  The host.h
 * calls that read the latch (host_buttons, host_picture_buttons,
 * host_pointer_over_room, host_take_releases, host_take_wheel,
 * host_set_cursor) live here; each host feeds it from its own input.
 */
#pragma once

// The mouse buttons: bit 0 left, bit 1 right, bit 2 middle (the
// eyedropper's).
enum {
    BUTTON_LEFT = 1,
    BUTTON_RIGHT = 2,
    BUTTON_MIDDLE = 4,
    EDITOR_BUTTONS = BUTTON_LEFT | BUTTON_RIGHT | BUTTON_MIDDLE
};

// A fresh latch: nothing reported, nothing seen yet (the first sample takes
// in the pointer), positions in window pixels of the picture at `scale`.
void latch_reset(int scale);

// The window was resized: the picture is now at `scale` with its top-left
// corner at window pixel (x, y).  The next sample maps the pointer afresh;
// what was reported and not yet taken in stays.
void latch_set_picture_place(int scale, int x, int y);

// The mouse reports a position, in window pixels (outside the window too).
void latch_report_position(int x, int y);
// The mouse reports buttons going down or up.
void latch_report_press(int buttons);
void latch_report_release(int buttons);
// The buttons down as the mouse last reported them.
int latch_reported_buttons();
// Where the mouse last reported it was, in window pixels.
void latch_reported_position(int *x, int *y);
// Whether two window pixels lie in one room cell (or both off the room
// view on the same side of it), as the picture is placed now.
bool latch_same_cell(int x0, int y0, int x1, int y1);
// The wheel turned `notches` (positive towards the user).
void latch_report_wheel(int notches);
// Whether wheel notches wait for host_take_wheel.
bool latch_wheel_turned();

// The room view's place in the picture (host_set_room_place).
void latch_room_place(int *x, int *y);

// A sample: takes in what the mouse reported, if it differs from what the
// last sample saw.  Whether it did (the pointer cell and buttons are new).
bool latch_sample();
