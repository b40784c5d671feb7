/*
 * The input model, one piece for both hosts: held keys and the keys that
 * went down with Ctrl or Alt, the key buffer in the order keys came, the
 * releases a typed entry's flush waits for, and the order in which the
 * editor takes input in.  The host.h calls that read keys (host_key,
 * host_key_in_combination, host_clear_keybuf, host_drop_keys_before_release)
 * live here, and the rules of the flushes each host's host_clear_keybuf and
 * host_drop_keys_before_release run; each host only turns its own input
 * into the events below (the window host SDL's, the script host a test's)
 * and says when its waits end.
 *
 * Input that came during a wait is taken in at the wait's end in the order
 * it was made, but a button pressed then and still held stops the take-in
 * right after the press, so that the editor's mouse step finds the button
 * down where it went down; what came after (the drag on from there, keys
 * let go, the release) follows once that step has run, one cell of the drag
 * a pass.  A stroke, drag, selection or fill begun during a wait thus
 * starts at its own place and follows its own path.  Presses that go down
 * and up within one wait are kept for the waits after it (quick_presses.h);
 * the pointer and buttons go to the latch (pointer_latch.h).
 */
#pragma once

#include <string>

// ---------------------------------------------------------------------------
// Start
// ---------------------------------------------------------------------------

// A fresh start: nothing held, nothing buffered, nothing waiting, nothing
// kept; input made from now on counts as made during a wait (the window
// host's always is).
void input_reset();

// Whether input coming now is made during one of the editor's waits (the
// script host's only from its wait hooks; outside them a test sets input
// between two steps, where the editor would see it at once).
void input_watch(bool during_wait);

// ---------------------------------------------------------------------------
// Events from the host
// ---------------------------------------------------------------------------

// A key went down.  `buffered` is what goes into the key buffer with it
// ((scan code << 8) | control character; -1 for nothing, a held key with
// no typing of its own), `text` the characters the layout typed with it
// (joined to it, or standing alone after it).  A key already held only
// buffers: a repeat.
void input_key_down(int scancode, int buffered, const std::string &text);
// A key went up.
void input_key_up(int scancode);
// Characters typed without a key the editor knows.
void input_text(const std::string &text);
// A key typed into the buffer without being held (the script host's typing).
void input_typed(int value);
// The script host's tap: held now, let go at the start of the first wait
// after the editor has found it held.
void input_tap(int scancode);
// The mouse moved to (x, y) in window pixels; buttons went down or up there.
void input_pointer(int x, int y);
void input_press(int buttons, int x, int y);
void input_release(int buttons, int x, int y);
// The buttons down once every event so far is taken in.
int input_buttons_coming();

// ---------------------------------------------------------------------------
// Taking input in
// ---------------------------------------------------------------------------

// Takes in the events that have come, in order: outside a wait (and for
// typed entries, which read keys only) all of them; at the end of a wait
// of `wait_ms` up to a press still held, or one cell of a drag, at a time.
void input_take_in_all();
void input_take_in_at_wait_end(int wait_ms);
// A wait of the editor's begins: tapped keys it found held go up.
void input_wait_begins();
// A wait of the editor's ended, its input taken in: quick presses move on.
void input_wait_ended();

// Every key let go at once outside the events (the script host's reset of
// its keys): no modifier goes with a later press.
void input_release_all();

// ---------------------------------------------------------------------------
// The key buffer, for each host's host_readkey
// ---------------------------------------------------------------------------

bool input_buffer_empty();
int input_buffered_count();
// Takes the oldest key typed into *value; false when there is none.
// Either way every quick press is forgotten: keys go to typed text now.
bool input_read_buffered(int *value);

// ---------------------------------------------------------------------------
// Flushing the keys, for each host's host_clear_keybuf and
// host_drop_keys_before_release
// ---------------------------------------------------------------------------

// Takes in everything come, empties the buffer and releases every key.
void input_clear_keys();

// The flush before a typed entry, around the host's own waits:
//   input_drop_begins(); while (input_drop_waits()) host_yield(); input_drop_ends();
// The keys held as it begins (no modifiers) are the command's that opened
// it; once they are up, every key that went down before that is dropped
// from the buffer, and every key is released.  With none held, every key
// typed so far goes.
void input_drop_begins();
bool input_drop_waits();
void input_drop_ends();
