/*
 * Pacing: the editor's clock and the sleeps of a host with real time (see
 * pacing.h).  All times are in microseconds on the host's clock, less the
 * time the editor lost while it could not run.
 */
#include "pacing.h"

#include "host.h"

#include <deque>

enum : int64_t {
    SEEN_WAIT_MS = 40,       // waits this long show the picture first
    LOOK_EVERY_US = 1000,    // while catching up, look for input this often
    MOST_BEHIND_US = 250000, // a sleep this much longer than meant: the
                             // editor could not run (stopped, the machine
                             // asleep), and as with waits of real length
                             // that time is not made up
    STEADY_PRESENTS = 2,     // presents in a row showing nothing, alike
    REST_US = 1000000,       // a steady editor sleeps this long at most
    US_PER_SECOND = 1000000,
    FALLBACK_HZ = 60,        // a display that does not say its rate
    WAIT_KINDS = 64,         // wait lengths told apart by the steady check
};

// One filed input: the clock time it came, and whether it wakes the editor.
struct Stamp {
    int64_t at;
    bool wakes;
};

// Everything pacing holds; pacing_start assigns a fresh one.
struct Pacing {
    const PacingPlatform *platform = nullptr;
    int64_t lost_us = 0;         // host clock time the editor did not run
    int64_t virtual_us = 0;      // the editor's time when it came back from a wait
    int64_t back_us = 0;         // ... at this clock time
    int64_t last_look_us = 0;    // clock time input was last looked for
    std::deque<Stamp> stamps;    // filed input, oldest first
    bool waking_input = false;   // among them a key or button
    bool show_at_once = false;   // a key or button was taken in: the next
                                 // wait presents, refresh or not

    // The display's refreshes: refresh k comes at k / refresh_hz seconds of
    // the editor's clock.
    int refresh_hz = FALLBACK_HZ;
    int64_t next_refresh = 0;    // the first refresh no present has shown
    int64_t due_until = -1;      // the end of the wait a present was found due
                                 // for, until it is made (-1: none)

    // Whether the editor is steady: its last presents showed nothing new, no
    // input was taken in over them, and the waits between them were of the
    // same lengths.  Then nothing will show until input comes, and it
    // sleeps until then.
    int quiet_presents = 0;
    bool input_since_present = false;
    uint64_t waits_since_present = 0; // the lengths of the waits, one bit each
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
    for (Stamp &s : pacing.stamps)
        s.at -= us;
}

// Looks for input.
static void look() {
    pacing.last_look_us = clock_now();
    pacing.platform->look();
}

// ---------------------------------------------------------------------------
// The display's refreshes
// ---------------------------------------------------------------------------

// The editor's time of refresh k.
static int64_t refresh_at(int64_t k) { return k * US_PER_SECOND / pacing.refresh_hz; }

// The first refresh at or after editor time `t` (t >= 0).
static int64_t refresh_from(int64_t t) {
    int64_t k = t * pacing.refresh_hz / US_PER_SECOND;
    while (refresh_at(k) < t)
        k++;
    return k;
}

// ---------------------------------------------------------------------------
// Start, presents and input
// ---------------------------------------------------------------------------

void pacing_start(const PacingPlatform *p, int refresh_hz) {
    pacing = Pacing{};
    pacing.platform = p;
    pacing.lost_us = p->now_us();
    pacing.refresh_hz = refresh_hz > 0 ? refresh_hz : (int)FALLBACK_HZ;
}

bool pacing_present_would_be_due(int wait_ms) {
    int64_t end = pacing_editor_now() + (int64_t)wait_ms * 1000;
    // The last refresh before the wait ends: the picture the display shows
    // then is the one standing now.
    int64_t last = refresh_from(end) - 1;
    // What a key or button did is sent as soon as its step ends.
    if (wait_ms >= SEEN_WAIT_MS || pacing.show_at_once)
        return true;
    // Catching up, a later refresh already past in real time is presented
    // by a later wait, in the same breath as this one.
    return last >= pacing.next_refresh && refresh_at(last + 1) > clock_now();
}

bool pacing_present_due(int wait_ms) {
    bool due = pacing_present_would_be_due(wait_ms);
    pacing.due_until = due ? pacing_editor_now() + (int64_t)wait_ms * 1000 : -1;
    return due;
}

void pacing_presented(bool showed_something) {
    // A present not asked for by a wait (before a read of the keys) shows
    // what stands now.
    int64_t shown_until = pacing.due_until >= 0 ? pacing.due_until : pacing_editor_now() + 1;
    pacing.next_refresh = refresh_from(shown_until);
    pacing.due_until = -1;
    pacing.show_at_once = false;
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

void pacing_arrived(bool wakes, int64_t ago_us) {
    // In order, never ahead of now.
    int64_t now = clock_now(), at = ago_us > 0 ? now - ago_us : now;
    if (!pacing.stamps.empty() && at < pacing.stamps.back().at)
        at = pacing.stamps.back().at;
    pacing.stamps.push_back(Stamp{at, wakes});
    if (wakes)
        pacing.waking_input = true;
}

// Pops the pacing.stamps that came by `t`; their count.
static int take_until(int64_t t) {
    int n = 0;
    while (!pacing.stamps.empty() && pacing.stamps.front().at <= t) {
        if (pacing.stamps.front().wakes)
            pacing.show_at_once = true;
        pacing.stamps.pop_front();
        n++;
    }
    if (n > 0) {
        pacing.input_since_present = true;
        pacing.quiet_presents = 0;
    }
    return n;
}

void pacing_look() { look(); }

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
    if (pacing.stamps.front().at > now)
        now = pacing.stamps.front().at;
    if (pacing.stamps.front().wakes)
        pacing.show_at_once = true;
    pacing.stamps.pop_front();
    if (pacing.stamps.empty())
        pacing.waking_input = false;
    pacing.input_since_present = true;
    pacing.quiet_presents = 0;
    pacing.virtual_us = now;
    pacing.back_us = clock_now();
}

// ---------------------------------------------------------------------------
// The wait
// ---------------------------------------------------------------------------

int pacing_wait(int wait_ms) {
    int kind = wait_ms < 0 ? 0 : wait_ms >= WAIT_KINDS ? WAIT_KINDS - 1 : wait_ms;
    pacing.waits_since_present |= (uint64_t)1 << kind;
    int64_t wait_us = (int64_t)wait_ms * 1000;
    int64_t end = pacing_editor_now() + wait_us;
    pacing.virtual_us = end;
    int64_t now = clock_now();
    // A sleep looks for input itself; catching up looks now and then.
    if (end <= now && now - pacing.last_look_us >= LOOK_EVERY_US)
        look();
    if (end > now) {
        pacing.platform->show();
        // Awake at the next refresh: the passes up to it are caught up at
        // once and its present handed over.  The pointer's motion waits for
        // it: each of the passes owed takes in what came by its end, and the
        // refresh shows them, so one wake a refresh serves all the motion
        // between.  A key or button wakes the editor, as any input wakes a
        // steady one (which sleeps longer), to be taken in at the end of
        // this wait: a wait long enough to be seen is slept to its end, and
        // a shorter one (a pass's) is not, so that what the input does is
        // sent without the rest of the wait first.  The editor then reaches
        // that end ahead of real time, by less than a seen wait, and the
        // next sleep gives the time back.
        bool steady = pacing_steady();
        bool seen = wait_ms >= SEEN_WAIT_MS;
        int64_t wake = steady ? end + REST_US : refresh_at(pacing.next_refresh);
        if (wake < end)
            wake = end;
        for (;;) {
            now = clock_now();
            int64_t until = wake;
            if ((steady || pacing.waking_input) && !pacing.stamps.empty()) {
                if (!seen || now >= end)
                    break;
                until = end;
            }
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
    if (pacing.stamps.empty())
        pacing.waking_input = false;
    pacing.back_us = clock_now();
    return n;
}
