/*
 * Pacing: the editor's clock and the sleeps of a host with real time (see
 * pacing.h).  All times are in microseconds on the host's clock, less the
 * time the editor lost while it could not run.
 */
#include "pacing.h"

#include <deque>

long pacing_waits = 0;
long pacing_sleeps = 0;

enum : int64_t {
    FRAME_US = 16000,        // the shortest time between two presents after input
    ANIMATION_FRAME_US = 82500, // ... with no input since the last one: only
                             // the palette animation can have moved.  It
                             // takes a step every 5 ms pass and repeats
                             // after eight; this is the 17th pass, two
                             // cycles and a step, so each such present
                             // shows the cycle's next step: the animation
                             // is seen in order, about 12 steps a second
    SEEN_WAIT_MS = 40,       // waits this long show the picture first
    WAKE_LATE_US = 1000,     // wake this much after a present is due, so that
                             // the work of the passes before it is caught up
    LOOK_EVERY_US = 1000,    // while catching up, look for input this often
    MOST_BEHIND_US = 250000, // a sleep this much longer than meant: the
                             // editor could not run (stopped, the machine
                             // asleep), and as with waits of real length
                             // that time is not made up
    STEADY_PRESENTS = 2,     // presents in a row showing nothing, alike
    REST_US = 1000000,       // a steady editor sleeps this long at most
};

static const PacingPlatform *platform = nullptr;
static int64_t lost_us = 0;         // host clock time the editor did not run
static int64_t virtual_us = 0;      // the editor's time when it came back from a wait
static int64_t back_us = 0;         // ... at this clock time
static int64_t last_present_us = 0; // the editor's time of the last present
static int64_t last_look_us = 0;    // clock time input was last looked for
static std::deque<int64_t> stamps;  // filed input, the clock time each came

// Whether the editor is steady: its last presents showed nothing new, no
// input was taken in over them, and the waits between them were alike.
// Then nothing will show until input comes, and it sleeps until then.
static int quiet_presents = 0;
static bool input_since_present = false;
static uint64_t waits_since_present = 0; // the lengths of the waits, hashed
static uint64_t waits_before = 0;        // ... between the two presents before

// ---------------------------------------------------------------------------
// Clocks
// ---------------------------------------------------------------------------

// The host's clock less the time lost.
static int64_t clock_now() { return platform->now_us() - lost_us; }

int64_t pacing_editor_now() { return virtual_us + (clock_now() - back_us); }

// Forgets `us` of clock time, as if the clock had stood still.
static void lose_time(int64_t us) {
    lost_us += us;
    back_us -= us;
    last_look_us -= us;
    for (int64_t &s : stamps)
        s -= us;
}

// Looks for input.
static void look() {
    last_look_us = clock_now();
    platform->look();
}

// ---------------------------------------------------------------------------
// Start, presents and input
// ---------------------------------------------------------------------------

void pacing_start(const PacingPlatform *p) {
    platform = p;
    lost_us = p->now_us();
    virtual_us = back_us = last_present_us = last_look_us = 0;
    stamps.clear();
    quiet_presents = 0;
    input_since_present = false;
    waits_since_present = waits_before = 0;
    pacing_waits = pacing_sleeps = 0;
}

// The shortest time from the last present to the next.
static int64_t frame_us() { return input_since_present ? FRAME_US : ANIMATION_FRAME_US; }

bool pacing_present_due(int wait_ms) {
    return wait_ms >= SEEN_WAIT_MS || pacing_editor_now() - last_present_us >= frame_us();
}

void pacing_presented(bool showed_something) {
    last_present_us = pacing_editor_now();
    bool alike = waits_since_present == waits_before;
    if (showed_something || input_since_present || !alike)
        quiet_presents = 0;
    else
        quiet_presents++;
    waits_before = waits_since_present;
    waits_since_present = 0;
    input_since_present = false;
}

bool pacing_steady() { return quiet_presents >= STEADY_PRESENTS; }

void pacing_arrived() { stamps.push_back(clock_now()); }

int pacing_filed() { return (int)stamps.size(); }

// Pops the stamps that came by `t`; their count.
static int take_until(int64_t t) {
    int n = 0;
    while (!stamps.empty() && stamps.front() <= t) {
        stamps.pop_front();
        n++;
    }
    if (n > 0) {
        input_since_present = true;
        quiet_presents = 0;
    }
    return n;
}

int pacing_came_by_now() { return take_until(pacing_editor_now()); }

void pacing_next_input() {
    int64_t now = pacing_editor_now();
    if (stamps.empty()) {
        platform->show();
        while (stamps.empty()) {
            pacing_sleeps++;
            platform->sleep(-1);
        }
    }
    // Input that came while the editor was behind is read at its time.
    if (stamps.front() > now)
        now = stamps.front();
    stamps.pop_front();
    input_since_present = true;
    quiet_presents = 0;
    virtual_us = now;
    back_us = clock_now();
}

// ---------------------------------------------------------------------------
// The wait
// ---------------------------------------------------------------------------

// The editor's time of the next present if the waits to come are as long as
// this one (ending at `end`, `wait_us` long): the first wait to begin a
// frame after the last present.
static int64_t next_present(int64_t end, int64_t wait_us) {
    int64_t due = last_present_us + frame_us();
    if (end >= due || wait_us <= 0)
        return end;
    return end + (due - end + wait_us - 1) / wait_us * wait_us;
}

int pacing_wait(int wait_ms) {
    pacing_waits++;
    waits_since_present = waits_since_present * 31 + (uint64_t)wait_ms + 1;
    int64_t wait_us = (int64_t)wait_ms * 1000;
    int64_t end = pacing_editor_now() + wait_us;
    virtual_us = end;
    int64_t now = clock_now();
    // A sleep looks for input itself; catching up looks now and then.
    if (end <= now && now - last_look_us >= LOOK_EVERY_US)
        look();
    if (end > now) {
        platform->show();
        int64_t wake = pacing_steady() ? end + REST_US : next_present(end, wait_us) + WAKE_LATE_US;
        for (;;) {
            now = clock_now();
            // Input that came before the end is seen at the end; input after
            // it wakes the editor to catch up to it.
            if (!stamps.empty() && stamps.back() >= end && now >= end)
                break;
            int64_t until = stamps.empty() ? (wake > end ? wake : end) : end;
            if (now >= until)
                break;
            pacing_sleeps++;
            platform->sleep(until + lost_us);
            last_look_us = clock_now();
            int64_t late = last_look_us - until;
            if (late > MOST_BEHIND_US)
                lose_time(late);
        }
    }
    int n = take_until(end);
    back_us = clock_now();
    return n;
}
