/*
 * Presses too quick for the editor's waits, one piece for both hosts.
 *
 * The editor polls held keys and buttons between waits of up to a second
 * (the placement steps), so a key or button that goes down and up again
 * inside one wait would never be seen held, and the user's click or key
 * would be lost.  Such a press is kept, in order with the others, and shown
 * held from the end of a wait, as if it had been held then, until a wait
 * ends after a test of the editor's found it (or a few waits without one):
 * one press at a time, with one wait shown released between two, so that
 * each press is one step, as a slow user's would be.  A press a test of
 * the editor's found held, or that was held when a test found another key
 * held, is an ordinary held key or button and never one of these: only what
 * no step looked at while it was down is kept.  Keys read as
 * typed text are not presses: reading or flushing the key buffer forgets
 * them all.
 */
#pragma once

// A fresh start: nothing down, nothing kept.
void quick_reset();

// Whether presses now are made during one of the editor's waits (the
// window host's always are; the script host's only from its wait hooks).
void quick_watch(bool during_wait);

// A key went down (not a repeat), with `held` the keys held then (its
// modifiers go with it: Ctrl+S typed within a wait is Ctrl+S when shown),
// or up, as the host takes it in.  The modifiers alone are no presses.
// Every key going down is numbered in order (modifiers too); the number
// is returned, for quick_kept_before.
long quick_key_down(int scancode, const bool *held);
void quick_key_up(int scancode);
// The editor found the key held (and with it every key held now that went
// down before the presses still kept: those after them wait their turn).
void quick_key_seen(int scancode);
// Whether a press shown or kept went down before key-down number `order`:
// a key held since then waits until those presses have had their turn,
// so that presses act in the order they were made.
bool quick_kept_before(long order);

// Every key let go at once outside the events (the script host's reset of
// its keys): no modifier goes with a later press.
void quick_modifiers_up();

// Buttons went down at (x, y) in window pixels, with the modifiers held
// then (Shift+click kept inside a wait is shown with its Shift), or up.
void quick_buttons_down(int buttons, int x, int y);
void quick_buttons_up(int buttons);
// The editor read the buttons while these were held.
void quick_buttons_seen(int buttons);

// A wait of the editor's ended (its input taken in): the press shown ends
// if a test found it, and after one that ended the next is shown.
void quick_wait_ended();

// Every quick press forgotten, and no key down now becomes one: the keys
// went to typed text instead.
void quick_forget();

// Whether the press shown now is key `scancode`, or a modifier held with
// it (a test of the editor's: the press ends at the next wait).
bool quick_shows_key(int scancode);
// Whether the press shown now shows any key held: its own, or a modifier
// held with it.
bool quick_shows_any_key();
// Whether a press is shown or kept to be shown.
bool quick_pending();
// Whether the press shown now is key `scancode` made with Ctrl or Alt.
bool quick_shows_combination(int scancode);
// The buttons of the press shown now (0 for none), and where it was made.
int quick_shown_buttons(int *x, int *y);
// The editor read the buttons: a press of them shown ends at the next wait.
void quick_buttons_tested();
