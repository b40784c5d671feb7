/*
 * Waiting for the display: the one place the window host's thread sleeps.
 *
 * On X11 the host waits on the display's connection itself (a poll on its
 * socket), and takes SDL's events only when the display has sent
 * something: every look SDL takes costs some ten system calls.  Elsewhere
 * SDL's own wait.  A sleep is never long, so that an end asked for from
 * outside is seen soon: it is thrown from here, out of whatever wait is
 * sleeping.
 */
#include "window_parts.h"

#include <poll.h>

#include <chrono>

enum {
    KEY_LOOK_MS = 50,      // the longest sleep: an end asked for is seen this soon
    X_LOOK_MS = 250,       // ... on X11, where a signal ends the poll at once and
                           // only one that lands just before it waits this long
};

// ---------------------------------------------------------------------------
// The clock
// ---------------------------------------------------------------------------

// steady_clock: never set back.
int64_t clock_us() {
    return std::chrono::duration_cast<std::chrono::microseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// ---------------------------------------------------------------------------
// Looks and sleeps
// ---------------------------------------------------------------------------

// Whether the display has sent anything, waiting at most `timeout_ms` (for
// ever when negative).  Requests are not flushed here (a flush also reads):
// SDL flushes its own, the presents theirs.
static bool display_has_news(int timeout_ms) {
    Display *x_display = window_host.x_display;
    if (XEventsQueued(x_display, QueuedAlready) > 0 ||
        SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0)
        return true;
    pollfd connection{ConnectionNumber(x_display), POLLIN, 0};
    return poll(&connection, 1, timeout_ms) > 0;
}

// One look at the display, then what it brought (SDL_PollEvent would look
// again for every event).
void look_for_input() {
    if (window_host.x_display && !display_has_news(0))
        return;
    SDL_PumpEvents();
    file_queued_events();
}

// At most X_LOOK_MS (KEY_LOOK_MS off X11) at a time.
void sleep_for_input(int64_t until) {
    end_if_asked();
    bool on_x = window_host.x_display != nullptr;
    int timeout_ms = on_x ? X_LOOK_MS : KEY_LOOK_MS;
    if (until >= 0) {
        int64_t left = until - clock_us();
        if (left <= 0)
            return;
        if ((left + 999) / 1000 < timeout_ms)
            timeout_ms = (int)((left + 999) / 1000);
    }
    if (on_x) {
        if (display_has_news(timeout_ms)) {
            SDL_PumpEvents();
            file_queued_events();
        }
        end_if_asked();
        return;
    }
    SDL_Event e;
    if (!SDL_WaitEventTimeout(&e, timeout_ms)) {
        end_if_asked();
        return;
    }
    file_event(e);
    file_queued_events();
}
