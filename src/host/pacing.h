/*
 * Pacing: the editor's own clock, when the picture is presented, and when a
 * host with real time lets the editor's thread sleep.
 *
 * The editor runs in passes separated by waits.  A wait of ms milliseconds
 * moves the editor's clock on by ms plus the work done since the last wait,
 * as real time would move.  The editor may fall behind real time but never
 * runs ahead of it: a wait that ends later than now sleeps, and it sleeps
 * on past its end until the display's next refresh or until a key or button
 * comes (the pointer's motion is stamped and waits for the refresh).  The
 * passes owed for that time then run back to back.  A key or button ends
 * the sleep of a wait too short to be seen at once: the editor reaches the
 * end of that wait ahead of real time (by less than the wait) and the next
 * sleep gives it back, and the wait after the step that took it in
 * presents what it did at once, refresh or not.  Input is stamped with the time
 * it came and taken in at the end of the first wait that ends at or after
 * it, so every pass sees what it would have seen had each wait slept its
 * own length: the same keys and pointer, the same waits, the same palette
 * steps and animation phase at every present.
 *
 * Presents follow the display: its refreshes are moments on the editor's
 * clock, one every 1/rate of a second, and the picture is presented at the
 * start of the wait during which a refresh comes.  Nothing is drawn during
 * a wait, so that present is the picture, palette and all, as it stands at
 * the refresh, at rest and under input alike.  A refresh that real time
 * has already left behind when the editor catches up is not presented: the
 * display would only be handed a later one in the same breath.
 *
 * Once presents in a row show nothing new, with no input and the same kinds
 * of waits between them (the editor idles with nothing animated in view, or
 * waits in a question or the placement steps), the editor is steady: it
 * sleeps until input comes, or a second at most, and catches up then.  A
 * present that shows something, or any input, ends it.
 *
 * The host owns the input itself, in the order it came; pacing keeps only
 * its stamps and says how many to take in.  The window host runs this on
 * the system's clock; the script host can run it on a clock of its own, so
 * that tests see the window host's sleeping.
 */
#pragma once

#include <cstdint>

// What pacing needs of a host.
struct PacingPlatform {
    int64_t (*now_us)();             // a monotonic clock
    void (*look)();                  // files the input that has come, without waiting
    void (*sleep)(int64_t until_us); // waits until now_us() >= until_us or input comes
                                     // (until_us < 0: until input comes), filing it
    void (*show)();                  // hands the display what was presented
};

// Starts the editor's clock at 0, now, with a display that refreshes
// `refresh_hz` times a second (the first refresh at 0); nothing filed.
void pacing_start(const PacingPlatform *platform, int refresh_hz);

// The editor's time now, in microseconds.
int64_t pacing_editor_now();

// Whether a wait of `wait_ms` beginning now shows the picture first: a wait
// long enough to be seen, or one during which the display refreshes (and
// not one real time has left behind).
bool pacing_present_due(int wait_ms);
// The same answer, for a wait that has not begun: nothing is noted.  The
// clock only runs on, so a wait that would not present now will not when
// it begins either, input aside.
bool pacing_present_would_be_due(int wait_ms);
// The picture was presented now; whether that showed anything new (a pixel
// of another colour).
void pacing_presented(bool showed_something);
// Whether the editor is steady: its last presents showed nothing new, no
// input came over them and the waits between them were alike.  A steady
// editor sleeps past the presents until input comes (at most a second).
bool pacing_steady();

// The host files one input, which happened `ago_us` before now (filed in
// the order they happened).  An input that
// `wakes` (a key, a button) wakes a sleeping editor to take it in at once,
// so that what it does shows as soon as it can; one that does not (the
// pointer moving) waits for the next refresh, which shows it, so that a
// refresh's one wake serves all the motion between.
void pacing_arrived(bool wakes, int64_t ago_us);

// The wait of `wait_ms`, beginning now.  Returns how many of the filed
// inputs (the oldest first) the host takes in at its end.
int pacing_wait(int wait_ms);

// Files the input that has come by now, without waiting (the platform's
// look): a wait on the user looks before it takes what came.
void pacing_look();

// How many filed inputs came by the editor's time now (for a flush of the
// keys).
int pacing_came_by_now();

// The next input, waiting for one if none is filed: the editor's clock moves
// on to the time it came.  The host takes in exactly one.
void pacing_next_input();
