/*
 * Ends from outside, on the window host.
 *
 * SIGTERM, SIGHUP and SIGINT only set a flag (those the editor was started
 * with ignored stay ignored), and the next wait throws HostEndRequested for
 * the main loop to catch; more of them while it ends are only counted.  The window destroyed under the editor (a
 * DestroyNotify, or an X error naming it) does the same.  The X connection
 * lost (the server gone, the client killed) cannot come back: Xlib calls its
 * I/O error handler and would exit; ours lets the editor write its recovery
 * file (host_last_words) and ends with its status.
 */
#include "exit_status.h"
#include "window_parts.h"

#include <csignal>
#include <cstring>
#include <unistd.h>

static const int END_SIGNALS[] = {SIGTERM, SIGHUP, SIGINT};
enum { END_SIGNAL_COUNT = sizeof END_SIGNALS / sizeof END_SIGNALS[0] };

// Set from signal and X error handlers, so plain flags rather than a struct
// assigned afresh: they live as long as the process.
static bool ignored_at_start[END_SIGNAL_COUNT];
static volatile sig_atomic_t end_signal = 0;        // the first end signal
static volatile sig_atomic_t later_end_signals = 0; // those after it ...
static volatile sig_atomic_t last_later_signal = 0; // ... and the last of them
static volatile sig_atomic_t gone = 0;
int (*host_last_words)(HostEnd, int) = nullptr;

// ---------------------------------------------------------------------------
// Signals
// ---------------------------------------------------------------------------

// Only a flag: everything else happens at the editor's next wait.  The
// handler stays for the whole run: a second signal while the editor ends
// (a shell's SIGHUP passed on before the terminal's own, a supervisor's
// impatient repeat) must not cut the recovery write short, so it is only
// counted for the last line.  SIGKILL still ends a hung editor.
static void on_end_signal(int signal) {
    if (!end_signal) {
        end_signal = signal;
        return;
    }
    later_end_signals = later_end_signals + 1;
    last_later_signal = signal;
}

// An ignored signal is a background job's: it stays ignored.
void note_inherited_signals() {
    for (int i = 0; i < END_SIGNAL_COUNT; i++) {
        struct sigaction old;
        ignored_at_start[i] = sigaction(END_SIGNALS[i], nullptr, &old) == 0 && old.sa_handler == SIG_IGN;
    }
}

// The editor's own handlers, over whatever a library put there.
void own_signals() {
    for (int i = 0; i < END_SIGNAL_COUNT; i++) {
        struct sigaction action;
        std::memset(&action, 0, sizeof action);
        sigemptyset(&action.sa_mask);
        // The handlers do not interrupt each other, so the first signal is
        // the one recorded as first.
        for (int signal : END_SIGNALS)
            sigaddset(&action.sa_mask, signal);
        action.sa_handler = ignored_at_start[i] ? SIG_IGN : on_end_signal;
        action.sa_flags = ignored_at_start[i] ? 0 : SA_RESTART;
        sigaction(END_SIGNALS[i], &action, nullptr);
    }
}

// ---------------------------------------------------------------------------
// The display going away
// ---------------------------------------------------------------------------

// Taken at the next wait.
void note_display_gone() { gone = 1; }

// Whether the window or the X connection went away.
bool display_gone() { return gone != 0; }

// An X error about our own window means it is gone; any other is of no
// consequence to the editor (Xlib's default handler would exit on it).
static int on_x_error(Display *, XErrorEvent *error) {
    Window own = window_host.x_window;
    if (own && error->resourceid == own &&
        (error->error_code == BadWindow || error->error_code == BadDrawable))
        gone = 1;
    return 0;
}

// The X connection is lost: nothing of the window can be used again, and
// Xlib ends the process if this returns, so the editor's last words come
// here and the process ends with their status.
static int on_x_io_error(Display *) {
    gone = 1;
    int status = host_last_words ? host_last_words(HOST_END_DISPLAY, 0) : EXIT_DISPLAY_GONE;
    _exit(status);
}

// Xlib's default handlers would end the process.
void watch_the_display() {
    XSetErrorHandler(on_x_error);
    XSetIOErrorHandler(on_x_io_error);
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
}

// ---------------------------------------------------------------------------
// Taking an end
// ---------------------------------------------------------------------------

// The display going away counts over a signal.
HostEnd host_end_cause() {
    if (gone)
        return HOST_END_DISPLAY;
    return end_signal ? HOST_END_SIGNAL : HOST_END_NONE;
}

// The signal that asked, 0 for none.
int host_end_signal() { return end_signal; }

// The signals that came once one had asked.
int host_later_end_signals(int *last) {
    *last = last_later_signal;
    return later_end_signals;
}

// Thrown out of whatever wait the editor is in.
void end_if_asked() {
    if (end_signal || gone)
        throw HostEndRequested();
}
