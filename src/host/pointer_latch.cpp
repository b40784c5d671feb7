/*
 * The pointer and button latch shared by both hosts (see pointer_latch.h):
 * what the mouse reported, what the last sample took in, and the host.h
 * calls that read it.
 */
#include "pointer_latch.h"

#include "host.h"
#include "pointer.h"
#include "quick_presses.h"

int cursor_col = 0;
int cursor_row = 0;
int pointer_x = 0;
int pointer_y = 0;

// Everything the latch holds; latch_reset assigns a fresh one.
struct PointerLatch {
    int scale = 1;
    int picture_x = 0, picture_y = 0; // the picture's top-left window pixel
    // As the mouse last reported.
    int reported_x = 0, reported_y = 0, reported_buttons = 0;
    int reported_releases = 0; // buttons let go since the last sample
    // As the last sample saw it (-1: nothing seen yet).
    int seen_x = -1, seen_y = -1, seen_buttons = -1;
    int sampled_releases = 0;  // buttons let go by the samples since the last take
    int latched_buttons = 0;
    bool over_room = true;
    int wheel_notches = 0;     // towards the user, since the last take
    int room_x = 0, room_y = 0; // the room view's place in the picture
};
static PointerLatch latch;

// ---------------------------------------------------------------------------
// What the mouse reports
// ---------------------------------------------------------------------------

// A fresh latch at the window's scale.
void latch_reset(int scale) {
    latch = PointerLatch{};
    latch.scale = scale < 1 ? 1 : scale;
}

// The same window pixel is now another picture pixel: nothing seen yet.
void latch_set_picture_place(int scale, int x, int y) {
    latch.scale = scale < 1 ? 1 : scale;
    latch.picture_x = x;
    latch.picture_y = y;
    latch.seen_x = latch.seen_y = latch.seen_buttons = -1;
}

// The mouse is at (x, y) now; the editor sees it at its next sample.
void latch_report_position(int x, int y) {
    latch.reported_x = x;
    latch.reported_y = y;
}

// Buttons went down, where the mouse is now.
void latch_report_press(int buttons) {
    quick_buttons_down(buttons & ~latch.reported_buttons, latch.reported_x, latch.reported_y);
    latch.reported_buttons |= buttons;
}

// Buttons went up: kept apart for host_take_releases, and a press no
// read saw held kept for the waits (quick_presses.h).
void latch_report_release(int buttons) {
    quick_buttons_up(buttons & latch.reported_buttons);
    latch.reported_buttons &= ~buttons;
    latch.reported_releases |= buttons;
}

// As the mouse last reported them.
int latch_reported_buttons() { return latch.reported_buttons; }

void latch_reported_position(int *x, int *y) {
    *x = latch.reported_x;
    *y = latch.reported_y;
}

// The cells as a sample would map them.
bool latch_same_cell(int x0, int y0, int x1, int y1) {
    PointerCell a = pointer_cell(x0 - latch.picture_x, y0 - latch.picture_y, latch.scale);
    PointerCell b = pointer_cell(x1 - latch.picture_x, y1 - latch.picture_y, latch.scale);
    return a.col == b.col && a.row == b.row && a.over_room == b.over_room;
}

// Notches add up until the editor takes them.
void latch_report_wheel(int notches) { latch.wheel_notches += notches; }

bool latch_wheel_turned() { return latch.wheel_notches != 0; }

// ---------------------------------------------------------------------------
// Samples
// ---------------------------------------------------------------------------

// Whole picture pixels, rounded down also left of the window.
static int picture_pixel(int window_pixel) {
    int scale = latch.scale;
    return window_pixel >= 0 ? window_pixel / scale : -((-window_pixel + scale - 1) / scale);
}

// Releases are taken in at every sample; the rest only when it changed.
// A quick press shown for this wait (quick_presses.h) stands where it was
// made, held.
bool latch_sample() {
    PointerLatch &l = latch;
    l.sampled_releases |= l.reported_releases & EDITOR_BUTTONS;
    l.reported_releases = 0;
    int x = l.reported_x, y = l.reported_y, buttons = l.reported_buttons;
    if (int quick_buttons = quick_shown_buttons(&x, &y))
        buttons |= quick_buttons;
    else
        x = l.reported_x, y = l.reported_y;
    if (x == l.seen_x && y == l.seen_y && buttons == l.seen_buttons)
        return false;
    l.seen_x = x;
    l.seen_y = y;
    l.seen_buttons = buttons;
    // From the picture's corner, wherever the window puts it.
    x -= l.picture_x;
    y -= l.picture_y;
    PointerCell p = pointer_cell(x - l.room_x * l.scale, y - l.room_y * l.scale, l.scale);
    cursor_col = p.col;
    cursor_row = p.row;
    pointer_x = picture_pixel(x);
    pointer_y = picture_pixel(y);
    l.over_room = p.over_room;
    l.latched_buttons = buttons & EDITOR_BUTTONS;
    return true;
}

// ---------------------------------------------------------------------------
// The editor's reads
// ---------------------------------------------------------------------------

// A read of the buttons: those held are seen (no quick presses), and a
// quick press shown ends at the next wait.
static void buttons_read() {
    quick_buttons_seen(latch.latched_buttons & latch.reported_buttons);
    quick_buttons_tested();
}

// The buttons, counted only over the room view; a read ends a quick press
// shown (quick_presses.h) at the next wait.
int host_buttons() {
    buttons_read();
    return latch.over_room ? latch.latched_buttons : 0;
}

// The buttons wherever the pointer is.
int host_picture_buttons() {
    buttons_read();
    return latch.latched_buttons;
}

// Over the room view as last sampled.
bool host_pointer_over_room() { return latch.over_room; }

// The buttons let go by the samples since the last call.
int host_take_releases() {
    int released = latch.sampled_releases;
    latch.sampled_releases = 0;
    return released;
}

// The notches turned since the last call.
int host_take_wheel() {
    int notches = latch.wheel_notches;
    latch.wheel_notches = 0;
    return notches;
}

// The same pointer is now over another cell: the next sample maps it afresh.
void host_set_room_place(int x, int y) {
    if (latch.room_x == x && latch.room_y == y)
        return;
    latch.room_x = x;
    latch.room_y = y;
    latch.seen_x = latch.seen_y = latch.seen_buttons = -1;
}

void latch_room_place(int *x, int *y) {
    *x = latch.room_x;
    *y = latch.room_y;
}

// The editor's own cell: it holds until a sample takes in a change.
void host_set_cursor(int col, int row) {
    cursor_col = col;
    cursor_row = row;
}
