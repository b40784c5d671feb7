/*
 * Pacing: the editor's clock and the sleeps of a host with real time (see
 * pacing.h).  All times are in microseconds on the host's clock, less the
 * time the editor lost while it could not run.
 */
#include "pacing.h"

#include "host.h"

#include <deque>

enum : int64_t {
    PASS_US = PASS_WAIT_MS * 1000, // the editor's pass: its wait, and little work
    FRAME_US = 16000,        // the shortest time between two presents after input
    // ... with no input since the last one: only the palette animation can
    // have moved.  It takes a step every pass and repeats after a cycle;
    // this is the pass after two cycles (the 17th), less half a pass of
    // slack, so each such present shows the cycle's next step: the
    // animation is seen in order, about 12 steps a second.
    ANIMATION_FRAME_US = (2 * PALETTE_CYCLE_STEPS + 1) * PASS_US - PASS_US / 2,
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

// Everything pacing holds; pacing_start assigns a fresh one.
struct Pacing {
    const PacingPlatform *platform = nullptr;
    int64_t lost_us = 0;         // host clock time the editor did not run
    int64_t virtual_us = 0;      // the editor's time when it came back from a wait
    int64_t back_us = 0;         // ... at this clock time
    int64_t last_present_us = 0; // the editor's time of the last present
    int64_t last_look_us = 0;    // clock time input was last looked for
    std::deque<int64_t> stamps;  // filed input, the clock time each came

    // Whether the editor is steady: its last presents showed nothing new, no
    // input was taken in over them, and the waits between them were alike.
    // Then nothing will show until input comes, and it sleeps until then.
    int quiet_presents = 0;
    bool input_since_present = false;
    uint64_t waits_since_present = 0; // the lengths of the waits, hashed
    uint64_t waits_before = 0;        // ... between the two presents before
};
static Pacing pacing;

// ---------------------------------------------------------------------------
// Clocks
// ---------------------------------------------------------------------------

// The host's clock less the time lost.
static int64_t clock_now() { return pacing.platform->now_us() - pacing.lost_us; }

int64_t pacing_editor_now() { return pacing.virtual_us + (clock_now() - pacing.back_us); }

// Forgets `us` of clock time, as if the clock had stood still.
static void lose_time(int64_t us) {
    pacing.lost_us += us;
    pacing.back_us -= us;
    pacing.last_look_us -= us;
    for (int64_t &s : pacing.stamps)
        s -= us;
}

// Looks for input.
static void look() {
    pacing.last_look_us = clock_now();
    pacing.platform->look();
}

// ---------------------------------------------------------------------------
// Start, presents and input
// ---------------------------------------------------------------------------

void pacing_start(const PacingPlatform *p) {
    pacing = Pacing{};
    pacing.platform = p;
    pacing.lost_us = p->now_us();
}

// The shortest time from the last present to the next.
static int64_t frame_us() { return pacing.input_since_present ? FRAME_US : ANIMATION_FRAME_US; }

bool pacing_present_due(int wait_ms) {
    return wait_ms >= SEEN_WAIT_MS || pacing_editor_now() - pacing.last_present_us >= frame_us();
}

void pacing_presented(bool showed_something) {
    pacing.last_present_us = pacing_editor_now();
    bool alike = pacing.waits_since_present == pacing.waits_before;
    if (showed_something || pacing.input_since_present || !alike)
        pacing.quiet_presents = 0;
    else
        pacing.quiet_presents++;
    pacing.waits_before = pacing.waits_since_present;
    pacing.waits_since_present = 0;
    pacing.input_since_present = false;
}

bool pacing_steady() { return pacing.quiet_presents >= STEADY_PRESENTS; }

void pacing_arrived() { pacing.stamps.push_back(clock_now()); }

// Pops the pacing.stamps that came by `t`; their count.
static int take_until(int64_t t) {
    int n = 0;
    while (!pacing.stamps.empty() && pacing.stamps.front() <= t) {
        pacing.stamps.pop_front();
        n++;
    }
    if (n > 0) {
        pacing.input_since_present = true;
        pacing.quiet_presents = 0;
    }
    return n;
}

int pacing_came_by_now() { return take_until(pacing_editor_now()); }

void pacing_next_input() {
    int64_t now = pacing_editor_now();
    if (pacing.stamps.empty()) {
        pacing.platform->show();
        while (pacing.stamps.empty()) {
            pacing.platform->sleep(-1);
        }
    }
    // Input that came while the editor was behind is read at its time.
    if (pacing.stamps.front() > now)
        now = pacing.stamps.front();
    pacing.stamps.pop_front();
    pacing.input_since_present = true;
    pacing.quiet_presents = 0;
    pacing.virtual_us = now;
    pacing.back_us = clock_now();
}

// ---------------------------------------------------------------------------
// The wait
// ---------------------------------------------------------------------------

// The editor's time of the next present if the waits to come are as long as
// this one (ending at `end`, `wait_us` long): the first wait to begin a
// frame after the last present.
static int64_t next_present(int64_t end, int64_t wait_us) {
    int64_t due = pacing.last_present_us + frame_us();
    if (end >= due || wait_us <= 0)
        return end;
    return end + (due - end + wait_us - 1) / wait_us * wait_us;
}

int pacing_wait(int wait_ms) {
    pacing.waits_since_present = pacing.waits_since_present * 31 + (uint64_t)wait_ms + 1;
    int64_t wait_us = (int64_t)wait_ms * 1000;
    int64_t end = pacing_editor_now() + wait_us;
    pacing.virtual_us = end;
    int64_t now = clock_now();
    // A sleep looks for input itself; catching up looks now and then.
    if (end <= now && now - pacing.last_look_us >= LOOK_EVERY_US)
        look();
    if (end > now) {
        pacing.platform->show();
        int64_t wake = pacing_steady() ? end + REST_US : next_present(end, wait_us) + WAKE_LATE_US;
        for (;;) {
            now = clock_now();
            // Input that came before the end is seen at the end; input after
            // it wakes the editor to catch up to it.
            if (!pacing.stamps.empty() && pacing.stamps.back() >= end && now >= end)
                break;
            int64_t until = pacing.stamps.empty() ? (wake > end ? wake : end) : end;
            if (now >= until)
                break;
            pacing.platform->sleep(until + pacing.lost_us);
            pacing.last_look_us = clock_now();
            int64_t late = pacing.last_look_us - until;
            if (late > MOST_BEHIND_US)
                lose_time(late);
        }
    }
    int n = take_until(end);
    pacing.back_us = clock_now();
    return n;
}
