/*
 * The window host: the platform layer on a Linux desktop, through SDL2.
 *
 * Allegro still does everything the editor draws with (datafiles, memory
 * bitmaps, blits, the font), started without a system driver, so it opens
 * no window and runs no thread of its own.  SDL2 gives the window, the keys
 * and mouse and the presenting: one thread, woken only by input and by the
 * presents that can show something (Allegro's X11 driver woke a thread of
 * its own about a thousand times a second and made a round trip to the X
 * server every 10 ms).
 *
 * Time is the editor's own (pacing.h): the thread sleeps only until the
 * next present that can show something or until input comes, and then runs
 * the passes owed back to back, each seeing the input it would have seen.
 *
 * The editor draws into a 360 x 240 8-bit memory bitmap.  A present turns
 * what changed since the last one into the window's pixels, each picture
 * pixel a square of scale x scale: the pixels whose index changed and the
 * pixels of palette entries whose colour changed.  The display is handed
 * those rows when the thread goes to sleep, so the presents of passes run
 * back to back reach it once, showing the last of them.  The window surface
 * is a plain framebuffer in shared memory: SDL's accelerated path would go
 * through OpenGL, which without a GPU is a software renderer of many
 * threads costing far more than the editor.
 *
 * The pointer cell follows the real pointer, but only at the editor's sample
 * points, so that a cell the editor writes (the boundary clamping) holds
 * until the mouse next reports.  The system's pointer is hidden over the
 * room view, where the editor draws its own, and shown over the strips and
 * the panel.
 *
 * Ends from outside: SIGTERM, SIGHUP and SIGINT only set a flag (those the
 * editor was started with ignored stay ignored), and the next wait throws
 * HostEndRequested for the main loop to catch.  The window destroyed under
 * the editor (a DestroyNotify, or an X error naming it) does the same.  The
 * X connection lost (the server gone, the client killed) cannot come back:
 * Xlib calls its I/O error handler and would exit; ours lets the editor
 * write its recovery file (host_last_words) and ends with its status.
 */
#include "host.h"
#include "pacing.h"
#include "pointer.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <poll.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <csignal>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>

BITMAP *editor_screen = nullptr;
int cursor_col = 0;
int cursor_row = 0;
int pointer_x = 0;
int pointer_y = 0;

enum {
    YIELD_MS = 1,          // a question loop's look at the keys
    KEY_LOOK_MS = 50,      // the longest sleep: an end asked for is seen this soon
    X_LOOK_MS = 250,       // ... on X11, where a signal ends the poll at once and
                           // only one that lands just before it waits this long
    KEY_BUFFER_MAX = 64,   // keys typed ahead of the reads, as Allegro kept
    ENTRY_WORDS = PAL_SIZE / 64,
};

static SDL_Window *window = nullptr;
static int scale = 1;

// The picture and palette as last presented.
static BITMAP *shown = nullptr;
static bool shown_valid = false;
static uint32_t colour_of[PAL_SIZE];        // palette index to the window's pixel value
static uint64_t row_entries[PICTURE_H][ENTRY_WORDS]; // the entries each shown row uses
static PALETTE palette_record;
static bool palette_changed = false;
static int changed_from = 0, changed_to = PAL_SIZE - 1; // entries written since the last present

// What the display has not been handed yet: the bounding box of the rows
// presented since the last update.
enum { MAX_BANDS = PICTURE_H };
static SDL_Rect unsent[MAX_BANDS];
static int unsent_count = 0;

// On X11, the display's connection: the host waits on it itself, since
// every look SDL takes costs some ten system calls.
static Display *x_display = nullptr;

// On X11 the host also presents itself, from an image in shared memory,
// without the round trip SDL makes after every update (which woke the
// editor a second time for every present).  Elsewhere SDL's window surface.
static XImage *x_image = nullptr;
static XShmSegmentInfo x_segment;
static GC x_gc = nullptr;
static Window x_window = 0;
static int red_shift = 0, green_shift = 0, blue_shift = 0;

// Input as it came, in order, not yet taken in (pacing keeps the stamps).
static std::deque<SDL_Event> arrived;

// Input as the editor sees it.
static char key_held[KEY_MAX];
static std::deque<int> key_buffer;
static int reported_x = 0, reported_y = 0, reported_b = 0; // as the mouse last reported
static int seen_x = -1, seen_y = -1, seen_b = -1;
static int reported_releases = 0, sampled_releases = 0; // buttons let go, before and after a sample
static int latched_buttons = 0;
static bool over_room = true;
static int wheel_notches = 0;       // towards the user, since the last take
static int cursor_shown = -1;       // what the window shows: -1 not yet set
static bool close_request = false;

static const int END_SIGNALS[] = {SIGTERM, SIGHUP, SIGINT};
enum { END_SIGNAL_COUNT = sizeof END_SIGNALS / sizeof END_SIGNALS[0], DISPLAY_GONE_STATUS = 3 };
static bool ignored_at_start[END_SIGNAL_COUNT];
static volatile sig_atomic_t end_signal = 0;
static volatile sig_atomic_t display_gone = 0;
int (*host_last_words)(HostEnd, int) = nullptr;

// ---------------------------------------------------------------------------
// Keys: SDL's scan codes to the editor's, characters as Allegro gave them
// ---------------------------------------------------------------------------

struct KeyName {
    SDL_Scancode sdl;
    int editor;
};

// Every key other than the letters and digits that Allegro named.
static const KeyName NAMED_KEYS[] = {
    {SDL_SCANCODE_KP_0, KEY_0_PAD}, {SDL_SCANCODE_KP_1, KEY_1_PAD},
    {SDL_SCANCODE_KP_2, KEY_2_PAD}, {SDL_SCANCODE_KP_3, KEY_3_PAD},
    {SDL_SCANCODE_KP_4, KEY_4_PAD}, {SDL_SCANCODE_KP_5, KEY_5_PAD},
    {SDL_SCANCODE_KP_6, KEY_6_PAD}, {SDL_SCANCODE_KP_7, KEY_7_PAD},
    {SDL_SCANCODE_KP_8, KEY_8_PAD}, {SDL_SCANCODE_KP_9, KEY_9_PAD},
    {SDL_SCANCODE_F1, KEY_F1},      {SDL_SCANCODE_F2, KEY_F2},
    {SDL_SCANCODE_F3, KEY_F3},      {SDL_SCANCODE_F4, KEY_F4},
    {SDL_SCANCODE_F5, KEY_F5},      {SDL_SCANCODE_F6, KEY_F6},
    {SDL_SCANCODE_F7, KEY_F7},      {SDL_SCANCODE_F8, KEY_F8},
    {SDL_SCANCODE_F9, KEY_F9},      {SDL_SCANCODE_F10, KEY_F10},
    {SDL_SCANCODE_F11, KEY_F11},    {SDL_SCANCODE_F12, KEY_F12},
    {SDL_SCANCODE_ESCAPE, KEY_ESC}, {SDL_SCANCODE_GRAVE, KEY_TILDE},
    {SDL_SCANCODE_MINUS, KEY_MINUS}, {SDL_SCANCODE_EQUALS, KEY_EQUALS},
    {SDL_SCANCODE_BACKSPACE, KEY_BACKSPACE}, {SDL_SCANCODE_TAB, KEY_TAB},
    {SDL_SCANCODE_LEFTBRACKET, KEY_OPENBRACE}, {SDL_SCANCODE_RIGHTBRACKET, KEY_CLOSEBRACE},
    {SDL_SCANCODE_RETURN, KEY_ENTER}, {SDL_SCANCODE_SEMICOLON, KEY_COLON},
    {SDL_SCANCODE_APOSTROPHE, KEY_QUOTE}, {SDL_SCANCODE_BACKSLASH, KEY_BACKSLASH},
    {SDL_SCANCODE_NONUSBACKSLASH, KEY_BACKSLASH2}, {SDL_SCANCODE_COMMA, KEY_COMMA},
    {SDL_SCANCODE_PERIOD, KEY_STOP}, {SDL_SCANCODE_SLASH, KEY_SLASH},
    {SDL_SCANCODE_SPACE, KEY_SPACE}, {SDL_SCANCODE_INSERT, KEY_INSERT},
    {SDL_SCANCODE_DELETE, KEY_DEL}, {SDL_SCANCODE_HOME, KEY_HOME},
    {SDL_SCANCODE_END, KEY_END},    {SDL_SCANCODE_PAGEUP, KEY_PGUP},
    {SDL_SCANCODE_PAGEDOWN, KEY_PGDN}, {SDL_SCANCODE_LEFT, KEY_LEFT},
    {SDL_SCANCODE_RIGHT, KEY_RIGHT}, {SDL_SCANCODE_UP, KEY_UP},
    {SDL_SCANCODE_DOWN, KEY_DOWN},  {SDL_SCANCODE_KP_DIVIDE, KEY_SLASH_PAD},
    {SDL_SCANCODE_KP_MULTIPLY, KEY_ASTERISK}, {SDL_SCANCODE_KP_MINUS, KEY_MINUS_PAD},
    {SDL_SCANCODE_KP_PLUS, KEY_PLUS_PAD}, {SDL_SCANCODE_KP_PERIOD, KEY_DEL_PAD},
    {SDL_SCANCODE_KP_ENTER, KEY_ENTER_PAD}, {SDL_SCANCODE_PRINTSCREEN, KEY_PRTSCR},
    {SDL_SCANCODE_PAUSE, KEY_PAUSE}, {SDL_SCANCODE_KP_EQUALS, KEY_EQUALS_PAD},
    {SDL_SCANCODE_LSHIFT, KEY_LSHIFT}, {SDL_SCANCODE_RSHIFT, KEY_RSHIFT},
    {SDL_SCANCODE_LCTRL, KEY_LCONTROL}, {SDL_SCANCODE_RCTRL, KEY_RCONTROL},
    {SDL_SCANCODE_LALT, KEY_ALT},   {SDL_SCANCODE_RALT, KEY_ALTGR},
    {SDL_SCANCODE_LGUI, KEY_LWIN},  {SDL_SCANCODE_RGUI, KEY_RWIN},
    {SDL_SCANCODE_APPLICATION, KEY_MENU}, {SDL_SCANCODE_SCROLLLOCK, KEY_SCRLOCK},
    {SDL_SCANCODE_NUMLOCKCLEAR, KEY_NUMLOCK}, {SDL_SCANCODE_CAPSLOCK, KEY_CAPSLOCK},
};

// The editor's scan code of an SDL key, 0 for a key it has no name for.
static int editor_scancode(SDL_Scancode s) {
    if (s >= SDL_SCANCODE_A && s <= SDL_SCANCODE_Z)
        return KEY_A + (s - SDL_SCANCODE_A);
    if (s >= SDL_SCANCODE_1 && s <= SDL_SCANCODE_9)
        return KEY_1 + (s - SDL_SCANCODE_1);
    if (s == SDL_SCANCODE_0)
        return KEY_0;
    for (const KeyName &k : NAMED_KEYS)
        if (k.sdl == s)
            return k.editor;
    return 0;
}

// The character a key types (0 for none): the key's own character, with
// Shift (and Caps Lock for letters) as a US keyboard gives them.
static int key_character(const SDL_Keysym &k) {
    static const char UNSHIFTED[] = "`1234567890-=[]\\;',./";
    static const char SHIFTED[] = "~!@#$%^&*()_+{}|:\"<>?";
    SDL_Keycode sym = k.sym;
    if (sym == SDLK_KP_ENTER)
        return '\r';
    if (sym >= SDLK_KP_1 && sym <= SDLK_KP_9 && (k.mod & KMOD_NUM))
        return '1' + (sym - SDLK_KP_1);
    if (sym == SDLK_KP_0 && (k.mod & KMOD_NUM))
        return '0';
    if (sym <= 0 || sym > 126)
        return 0;
    // Alt with a key is a shortcut, never text.
    if (k.mod & KMOD_ALT)
        return 0;
    if (k.mod & KMOD_CTRL)
        return (sym >= 'a' && sym <= 'z') ? sym - 'a' + 1 : 0;
    bool shift = (k.mod & KMOD_SHIFT) != 0;
    if (sym >= 'a' && sym <= 'z')
        return (shift != ((k.mod & KMOD_CAPS) != 0)) ? sym - 'a' + 'A' : sym;
    if (shift)
        if (const char *p = std::strchr(UNSHIFTED, (int)sym))
            return SHIFTED[p - UNSHIFTED];
    return sym;
}

// ---------------------------------------------------------------------------
// Events
// ---------------------------------------------------------------------------

// The system's monotonic clock in microseconds.
static int64_t clock_us() {
    return std::chrono::duration_cast<std::chrono::microseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Takes in one input event: the editor sees it from now on.
static void take_in(const SDL_Event &e) {
    switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        int code = editor_scancode(e.key.keysym.scancode);
        if (code == 0)
            break;
        key_held[code] = e.type == SDL_KEYDOWN;
        // A held key's repeats go into the buffer too, as the keyboard's
        // own repeat did.
        if (e.type == SDL_KEYDOWN && key_buffer.size() < KEY_BUFFER_MAX)
            key_buffer.push_back((code << 8) | key_character(e.key.keysym));
        break;
    }
    case SDL_MOUSEMOTION:
        reported_x = e.motion.x;
        reported_y = e.motion.y;
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        int bit = e.button.button == SDL_BUTTON_LEFT    ? 1
                  : e.button.button == SDL_BUTTON_RIGHT ? 2
                  : e.button.button == SDL_BUTTON_MIDDLE ? 4
                                                         : 0;
        reported_x = e.button.x;
        reported_y = e.button.y;
        if (e.type == SDL_MOUSEBUTTONDOWN) {
            reported_b |= bit;
        } else {
            reported_b &= ~bit;
            reported_releases |= bit;
        }
        break;
    }
    case SDL_MOUSEWHEEL: {
        // SDL counts a notch away from the user as +1.
        int notches = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y;
        wheel_notches -= notches;
        break;
    }
    case SDL_QUIT:
        close_request = true;
        break;
    default:
        break;
    }
}

// Whether an event is input the editor sees (the rest is the window's own).
static bool is_input(const SDL_Event &e) {
    switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
    case SDL_MOUSEMOTION:
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
    case SDL_MOUSEWHEEL:
    case SDL_QUIT:
        return true;
    default:
        return false;
    }
}

static void show_whole_frame();

// Files one event as it comes: input waits for its time, the window's own
// events are handled at once.
static void file_event(const SDL_Event &e) {
    if (is_input(e)) {
        arrived.push_back(e);
        pacing_arrived();
        return;
    }
    // The display threw the window's pixels away; the frame still holds
    // what was last shown.
    if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_EXPOSED && window)
        show_whole_frame();
    // The window destroyed under the editor: the display is gone for it.
    if (e.type == SDL_SYSWMEVENT && e.syswm.msg && e.syswm.msg->subsystem == SDL_SYSWM_X11) {
        const XEvent &x = e.syswm.msg->msg.x11.event;
        if (x.type == DestroyNotify && x_window && x.xdestroywindow.window == x_window)
            display_gone = 1;
    }
}

// Files what SDL has already read from the display.
static void file_queued_events() {
    SDL_Event e;
    while (SDL_PeepEvents(&e, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0)
        file_event(e);
}

// Whether the display has sent anything, waiting at most `timeout_ms` (for
// ever when negative).  Requests are not flushed here (a flush also reads):
// SDL flushes its own, the presents theirs.
static bool display_has_news(int timeout_ms) {
    if (XEventsQueued(x_display, QueuedAlready) > 0 ||
        SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0)
        return true;
    pollfd connection{ConnectionNumber(x_display), POLLIN, 0};
    return poll(&connection, 1, timeout_ms) > 0;
}

// Files everything the window has reported: one look at the display, then
// what it brought (SDL_PollEvent would look again for every event).
static void look_for_input() {
    if (x_display && !display_has_news(0))
        return;
    SDL_PumpEvents();
    file_queued_events();
}

static void end_if_asked();

// Sleeps until the clock reads `until` (for ever when negative), or until
// input comes.  Never long at a time, so that an end asked for is seen
// soon: it is thrown from here, out of whatever wait is sleeping.
static void sleep_for_input(int64_t until) {
    end_if_asked();
    int timeout_ms = x_display ? X_LOOK_MS : KEY_LOOK_MS;
    if (until >= 0) {
        int64_t left = until - clock_us();
        if (left <= 0)
            return;
        if ((left + 999) / 1000 < timeout_ms)
            timeout_ms = (int)((left + 999) / 1000);
    }
    if (x_display) {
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

// Takes in the oldest `n` inputs that came.
static void take_in_oldest(int n) {
    for (; n > 0 && !arrived.empty(); n--) {
        take_in(arrived.front());
        arrived.pop_front();
    }
}

static void update_display();

static const PacingPlatform WINDOW_PACING = {clock_us, look_for_input, sleep_for_input,
                                             update_display};

// ---------------------------------------------------------------------------
// Ends from outside
// ---------------------------------------------------------------------------

// Only a flag: everything else happens at the editor's next wait.  The
// handler is reset by its first signal, so a second one ends the editor
// the system's way (still without a core) if the first end hangs.
static void on_end_signal(int signal) { end_signal = signal; }

// Which of the signals the editor was started with ignored (a background
// job of a script): they stay ignored.
static void note_inherited_signals() {
    for (int i = 0; i < END_SIGNAL_COUNT; i++) {
        struct sigaction old;
        ignored_at_start[i] = sigaction(END_SIGNALS[i], nullptr, &old) == 0 && old.sa_handler == SIG_IGN;
    }
}

// The editor's own handlers, over whatever a library put there.
static void own_signals() {
    for (int i = 0; i < END_SIGNAL_COUNT; i++) {
        struct sigaction action;
        std::memset(&action, 0, sizeof action);
        sigemptyset(&action.sa_mask);
        action.sa_handler = ignored_at_start[i] ? SIG_IGN : on_end_signal;
        action.sa_flags = ignored_at_start[i] ? 0 : (SA_RESETHAND | SA_RESTART);
        sigaction(END_SIGNALS[i], &action, nullptr);
    }
}

// An X error about our own window means it is gone; any other is of no
// consequence to the editor (Xlib's default handler would exit on it).
static int on_x_error(Display *, XErrorEvent *error) {
    if (x_window && error->resourceid == x_window &&
        (error->error_code == BadWindow || error->error_code == BadDrawable))
        display_gone = 1;
    return 0;
}

// The X connection is lost: nothing of the window can be used again, and
// Xlib ends the process if this returns, so the editor's last words come
// here and the process ends with their status.
static int on_x_io_error(Display *) {
    display_gone = 1;
    int status = host_last_words ? host_last_words(HOST_END_DISPLAY, 0) : DISPLAY_GONE_STATUS;
    _exit(status);
}

// Takes X's errors over from Xlib's defaults (x_window is known by now).
static void watch_the_display() {
    XSetErrorHandler(on_x_error);
    XSetIOErrorHandler(on_x_io_error);
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
}

HostEnd host_end_cause() {
    if (display_gone)
        return HOST_END_DISPLAY;
    return end_signal ? HOST_END_SIGNAL : HOST_END_NONE;
}

int host_end_signal() { return end_signal; }

// The waits are the editor's safe points: an end asked for is taken there.
static void end_if_asked() {
    if (end_signal || display_gone)
        throw HostEndRequested();
}

// ---------------------------------------------------------------------------
// Start and end
// ---------------------------------------------------------------------------

bool host_start_library() {
    set_uformat(U_ASCII);
    note_inherited_signals();
    if (install_allegro(SYSTEM_NONE, &errno, atexit) != 0) {
        std::fprintf(stderr, "roomedit: cannot start Allegro: %s\n", allegro_error);
        return false;
    }
    own_signals();
    set_color_depth(8);
    set_color_conversion(COLORCONV_NONE);
    return true;
}

// The shift of an 8-bit channel in a pixel value, or -1 if the mask is not
// 8 bits in a row.
static int channel_shift(unsigned long mask) {
    for (int shift = 0; shift <= 24; shift++)
        if (mask == 0xFFul << shift)
            return shift;
    return -1;
}

// Ignores the error a failed attach of the shared memory gives.
static bool x_attach_failed = false;
static int note_attach_error(Display *, XErrorEvent *) {
    x_attach_failed = true;
    return 0;
}

// The X image to present from, in shared memory; none when the server or
// its pixels do not allow it (SDL's window surface is used then).
static void open_x_image() {
    if (!XShmQueryExtension(x_display))
        return;
    XWindowAttributes a;
    if (!XGetWindowAttributes(x_display, x_window, &a))
        return;
    int w = PICTURE_W * scale, h = PICTURE_H * scale;
    x_image = XShmCreateImage(x_display, a.visual, a.depth, ZPixmap, nullptr, &x_segment, w, h);
    if (!x_image)
        return;
    red_shift = channel_shift(x_image->red_mask);
    green_shift = channel_shift(x_image->green_mask);
    blue_shift = channel_shift(x_image->blue_mask);
    x_segment.shmid = -1;
    if (x_image->bits_per_pixel == 32 && red_shift >= 0 && green_shift >= 0 && blue_shift >= 0)
        x_segment.shmid = shmget(IPC_PRIVATE, (size_t)x_image->bytes_per_line * h, IPC_CREAT | 0600);
    if (x_segment.shmid >= 0) {
        x_segment.shmaddr = x_image->data = (char *)shmat(x_segment.shmid, nullptr, 0);
        x_segment.readOnly = False;
        if (x_segment.shmaddr != (char *)-1) {
            x_attach_failed = false;
            XErrorHandler before = XSetErrorHandler(note_attach_error);
            Status attached = XShmAttach(x_display, &x_segment);
            XSync(x_display, False);
            XSetErrorHandler(before);
            // Marked for removal now, so that it goes however the editor ends.
            shmctl(x_segment.shmid, IPC_RMID, nullptr);
            if (attached && !x_attach_failed) {
                std::memset(x_image->data, 0, (size_t)x_image->bytes_per_line * h);
                x_gc = XCreateGC(x_display, x_window, 0, nullptr);
                return;
            }
            shmdt(x_segment.shmaddr);
        } else {
            shmctl(x_segment.shmid, IPC_RMID, nullptr);
        }
    }
    x_image->data = nullptr;
    XDestroyImage(x_image);
    x_image = nullptr;
}

static void close_x_image() {
    if (!x_image)
        return;
    XShmDetach(x_display, &x_segment);
    XFreeGC(x_display, x_gc);
    XSync(x_display, False);
    shmdt(x_segment.shmaddr);
    x_image->data = nullptr;
    XDestroyImage(x_image);
    x_image = nullptr;
    x_gc = nullptr;
}

// Why the display could not be opened, naming it.
static void report_no_display(const char *what) {
    const char *display = std::getenv("DISPLAY");
    std::fprintf(stderr, "roomedit: %s: %s (DISPLAY=%s)\n", what, SDL_GetError(),
                 display ? display : "unset");
}

bool host_open_display() {
    // A plain framebuffer, not OpenGL (see above); no signal handlers of
    // SDL's own (a SIGTERM ends the editor as before); the desktop's screen
    // saver and compositor left to do their work.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        report_no_display("cannot open the display");
        return false;
    }
    // Without a desktop SDL falls back to drawing nowhere.
    const char *driver = SDL_GetCurrentVideoDriver();
    if (!driver || std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0) {
        SDL_SetError("no X display could be opened");
        report_no_display("cannot open the display");
        SDL_Quit();
        return false;
    }
    SDL_DisplayMode desktop;
    int dw = PICTURE_W, dh = PICTURE_H;
    if (SDL_GetDesktopDisplayMode(0, &desktop) == 0) {
        dw = desktop.w;
        dh = desktop.h;
    }
    scale = window_scale(dw, dh);
    window = SDL_CreateWindow("Room Editor", 0, 0, PICTURE_W * scale, PICTURE_H * scale, 0);
    SDL_SysWMinfo wm;
    SDL_VERSION(&wm.version);
    x_display = nullptr;
    if (window && SDL_GetWindowWMInfo(window, &wm) && wm.subsystem == SDL_SYSWM_X11) {
        x_display = wm.info.x11.display;
        x_window = wm.info.x11.window;
        open_x_image();
    }
    SDL_Surface *surface = window && !x_image ? SDL_GetWindowSurface(window) : nullptr;
    if (!window || (!x_image && !surface)) {
        std::fprintf(stderr, "roomedit: cannot open a %d x %d window: %s\n", PICTURE_W * scale,
                     PICTURE_H * scale, SDL_GetError());
        return false;
    }
    if (surface && surface->format->BytesPerPixel < 2) {
        std::fprintf(stderr, "roomedit: the desktop has too few colours (%d bits a pixel)\n",
                     surface->format->BitsPerPixel);
        return false;
    }
    cursor_shown = -1;
    wheel_notches = 0;
    watch_the_display();

    editor_screen = create_bitmap_ex(8, PICTURE_W, PICTURE_H);
    shown = create_bitmap_ex(8, PICTURE_W, PICTURE_H);
    if (!editor_screen || !shown) {
        std::fprintf(stderr, "roomedit: out of memory for the screen\n");
        return false;
    }
    clear_to_color(editor_screen, 0);
    shown_valid = false;
    unsent_count = 0;
    arrived.clear();
    pacing_start(&WINDOW_PACING);
    return true;
}

void host_close_display() {
    // A window or display that went away is left as it is: taking it down
    // would only raise X errors, with Xlib's own handlers back in charge.
    if (!display_gone)
        close_x_image();
    for (BITMAP **b : {&editor_screen, &shown}) {
        if (*b)
            destroy_bitmap(*b);
        *b = nullptr;
    }
    if (!display_gone) {
        if (window)
            SDL_DestroyWindow(window);
        SDL_Quit();
    }
    window = nullptr;
    x_display = nullptr;
    x_window = 0;
}

// ---------------------------------------------------------------------------
// Input
// ---------------------------------------------------------------------------

int host_key(int scancode) {
    return (scancode > 0 && scancode < KEY_MAX && key_held[scancode]) ? -1 : 0;
}

int host_buttons() { return over_room ? latched_buttons : 0; }

int host_picture_buttons() { return latched_buttons; }

bool host_pointer_over_room() { return over_room; }

// Shows the system pointer off the room view and hides it over it; only a
// change reaches the display.
static void show_system_cursor(bool shown) {
    if ((int)shown == cursor_shown)
        return;
    cursor_shown = shown;
    SDL_ShowCursor(shown ? SDL_ENABLE : SDL_DISABLE);
}

// Whole picture pixels, rounded down also left of the window.
static int picture_pixel(int window_pixel) {
    return window_pixel >= 0 ? window_pixel / scale : -((-window_pixel + scale - 1) / scale);
}

void host_sample_pointer() {
    int x = reported_x, y = reported_y, b = reported_b;
    sampled_releases |= reported_releases & 3;
    reported_releases = 0;
    if (x == seen_x && y == seen_y && b == seen_b)
        return;
    seen_x = x;
    seen_y = y;
    seen_b = b;
    PointerCell p = pointer_cell(x, y, scale);
    cursor_col = p.col;
    cursor_row = p.row;
    pointer_x = picture_pixel(x);
    pointer_y = picture_pixel(y);
    over_room = p.over_room;
    latched_buttons = b & 3;
    show_system_cursor(!over_room);
}

int host_take_releases() {
    int released = sampled_releases;
    sampled_releases = 0;
    return released;
}

int host_take_wheel() {
    int notches = wheel_notches;
    wheel_notches = 0;
    return notches;
}

void host_set_cursor(int col, int row) {
    cursor_col = col;
    cursor_row = row;
}

static void present_picture();

int host_readkey() {
    end_if_asked();
    present_picture();
    look_for_input();
    // The keys typed by now first, then the input that comes, in order.
    take_in_oldest(pacing_came_by_now());
    while (key_buffer.empty()) {
        pacing_next_input();
        take_in_oldest(1);
    }
    int value = key_buffer.front();
    key_buffer.pop_front();
    return value;
}

void host_clear_keybuf() {
    take_in_oldest(pacing_came_by_now());
    key_buffer.clear();
    // A flush also forgets the keys that are held.
    for (char &k : key_held)
        k = 0;
}

bool host_close_requested() { return close_request; }
void host_clear_close_request() { close_request = false; }

// ---------------------------------------------------------------------------
// The window
// ---------------------------------------------------------------------------

void host_set_title(const char *title) {
    static char shown_title[256];
    if (std::strncmp(shown_title, title, sizeof shown_title - 1) == 0)
        return;
    std::snprintf(shown_title, sizeof shown_title, "%s", title);
    if (window)
        SDL_SetWindowTitle(window, shown_title);
}

// ---------------------------------------------------------------------------
// Time
// ---------------------------------------------------------------------------

void host_rest(int ms) {
    if (!window)
        return;
    if (pacing_present_due(ms))
        present_picture();
    take_in_oldest(pacing_wait(ms));
    host_sample_pointer();
    end_if_asked();
}

void host_yield() {
    if (!window)
        return;
    if (pacing_present_due(YIELD_MS))
        present_picture();
    take_in_oldest(pacing_wait(YIELD_MS));
    end_if_asked();
}

// ---------------------------------------------------------------------------
// Palette
// ---------------------------------------------------------------------------

// Widens the range of entries the next present re-converts.
static void mark_changed(int from, int to) {
    if (!palette_changed) {
        changed_from = from;
        changed_to = to;
        palette_changed = true;
        return;
    }
    if (from < changed_from)
        changed_from = from;
    if (to > changed_to)
        changed_to = to;
}

void host_set_palette(const RGB *palette) {
    std::memcpy(palette_record, palette, sizeof palette_record);
    mark_changed(0, PAL_SIZE - 1);
}

void host_set_palette_entry(int entry, int r, int g, int b) {
    palette_record[entry].r = (unsigned char)r;
    palette_record[entry].g = (unsigned char)g;
    palette_record[entry].b = (unsigned char)b;
    palette_record[entry].filler = 0;
    mark_changed(entry, entry);
}

const RGB *host_palette() { return palette_record; }

// ---------------------------------------------------------------------------
// Presenting
// ---------------------------------------------------------------------------

// The entries whose colour on the display changed at this present.
static uint64_t recoloured[ENTRY_WORDS];
static bool any_recoloured = false;
static int recoloured_low = 0, recoloured_span = 0; // the range they lie in

// Converts the written entries to the window's pixel values and notes those
// whose value changed.
// The window's pixel value of a colour.
static uint32_t window_colour(const SDL_PixelFormat *format, int r, int g, int b) {
    if (x_image)
        return ((uint32_t)r << red_shift) | ((uint32_t)g << green_shift) |
               ((uint32_t)b << blue_shift);
    return SDL_MapRGB(format, (Uint8)r, (Uint8)g, (Uint8)b);
}

static void convert_changed_colours(const SDL_PixelFormat *format) {
    std::memset(recoloured, 0, sizeof recoloured);
    any_recoloured = false;
    int low = PAL_SIZE, high = -1;
    for (int e = changed_from; e <= changed_to; e++) {
        const RGB &c = palette_record[e];
        uint32_t v = window_colour(format, _rgb_scale_6[c.r & 63], _rgb_scale_6[c.g & 63],
                                   _rgb_scale_6[c.b & 63]);
        if (v != colour_of[e]) {
            colour_of[e] = v;
            recoloured[e / 64] |= (uint64_t)1 << (e % 64);
            any_recoloured = true;
            if (e < low)
                low = e;
            high = e;
        }
    }
    recoloured_low = low;
    recoloured_span = high - low;
}

static bool is_recoloured(unsigned char entry) {
    return (recoloured[entry / 64] >> (entry % 64)) & 1;
}

// Writes one window pixel of `bytes` bytes.
static inline void put_window_pixel(uint8_t *at, int bytes, uint32_t value) {
    switch (bytes) {
    case 4:
        std::memcpy(at, &value, 4);
        break;
    case 3:
        if (SDL_BYTEORDER == SDL_LIL_ENDIAN) {
            at[0] = (uint8_t)value;
            at[1] = (uint8_t)(value >> 8);
            at[2] = (uint8_t)(value >> 16);
        } else {
            at[0] = (uint8_t)(value >> 16);
            at[1] = (uint8_t)(value >> 8);
            at[2] = (uint8_t)value;
        }
        break;
    default: {
        uint16_t v = (uint16_t)value;
        std::memcpy(at, &v, 2);
        break;
    }
    }
}

// Works out which entries shown row y uses.
static void note_row_entries(int y) {
    const unsigned char *was = shown->line[y];
    uint64_t *used = row_entries[y];
    std::memset(used, 0, sizeof row_entries[y]);
    for (int x = 0; x < PICTURE_W; x++)
        used[was[x] / 64] |= (uint64_t)1 << (was[x] % 64);
}

// The window's pixels in memory: the X image or SDL's window surface.
struct Frame {
    uint8_t *pixels;
    int pitch, bytes;
    const SDL_PixelFormat *format; // SDL's only
};

// Converts columns x0..x1 of row y into the frame, scaled up, and
// remembers them as shown.
static void convert_row(const Frame &frame, int y, int x0, int x1) {
    int bytes = frame.bytes;
    const unsigned char *in = editor_screen->line[y];
    uint8_t *first = frame.pixels + (size_t)y * scale * frame.pitch;
    if (bytes == 4) {
        uint32_t *out = (uint32_t *)first + x0 * scale;
        for (int x = x0; x <= x1; x++) {
            uint32_t v = colour_of[in[x]];
            for (int k = 0; k < scale; k++)
                *out++ = v;
        }
    } else {
        for (int x = x0; x <= x1; x++)
            for (int k = 0; k < scale; k++)
                put_window_pixel(first + (size_t)(x * scale + k) * bytes, bytes, colour_of[in[x]]);
    }
    // The other rows of the square are copies of the first.
    for (int k = 1; k < scale; k++)
        std::memcpy(first + (size_t)k * frame.pitch + (size_t)x0 * scale * bytes,
                    first + (size_t)x0 * scale * bytes, (size_t)(x1 - x0 + 1) * scale * bytes);
    unsigned char *was = shown->line[y];
    bool indices_changed = std::memcmp(was + x0, in + x0, x1 - x0 + 1) != 0;
    std::memcpy(was + x0, in + x0, x1 - x0 + 1);
    if (indices_changed)
        note_row_entries(y);
}

enum { SCAN_CHUNK = 32 };

// Sixteen pixels at once, in the compiler's portable vectors.
typedef unsigned char PixelVector __attribute__((vector_size(16)));

// Whether pixels x0..x0 + SCAN_CHUNK - 1 hold an entry in the recoloured
// range.
static bool chunk_in_range(const unsigned char *row, int x0) {
    PixelVector low, span, hit = {};
    for (int k = 0; k < 16; k++) {
        low[k] = (unsigned char)recoloured_low;
        span[k] = (unsigned char)recoloured_span;
    }
    for (int k = 0; k < SCAN_CHUNK; k += 16) {
        PixelVector v;
        std::memcpy(&v, row + x0 + k, sizeof v);
        hit |= (PixelVector)((PixelVector)(v - low) <= span);
    }
    uint64_t half[2];
    std::memcpy(half, &hit, sizeof half);
    return (half[0] | half[1]) != 0;
}

// The leftmost x below `end` whose pixel is a recoloured entry, or `end`.
static int first_recoloured(const unsigned char *row, int end) {
    int x = 0;
    for (; x + SCAN_CHUNK <= end; x += SCAN_CHUNK) {
        if (!chunk_in_range(row, x))
            continue;
        for (int k = x; k < x + SCAN_CHUNK; k++)
            if (is_recoloured(row[k]))
                return k;
    }
    for (; x < end; x++)
        if (is_recoloured(row[x]))
            return x;
    return end;
}

// The rightmost x above `start` whose pixel is a recoloured entry, or
// `start`.
static int last_recoloured(const unsigned char *row, int start) {
    int x = PICTURE_W;
    for (; x - SCAN_CHUNK > start; x -= SCAN_CHUNK) {
        if (!chunk_in_range(row, x - SCAN_CHUNK))
            continue;
        for (int k = x - 1; k >= x - SCAN_CHUNK; k--)
            if (is_recoloured(row[k]))
                return k;
    }
    for (x--; x > start; x--)
        if (is_recoloured(row[x]))
            return x;
    return start;
}

// Whether shown row y holds a pixel of a recoloured entry.
static bool row_recoloured(int y) {
    uint64_t hit = 0;
    for (int w = 0; w < ENTRY_WORDS; w++)
        hit |= row_entries[y][w] & recoloured[w];
    return hit != 0;
}

// The columns of row y that must be shown again: those whose index changed
// since the last present and those of a recoloured entry.  False when there
// are none.
static bool row_span(int y, int *left, int *right) {
    const unsigned char *now = editor_screen->line[y], *was = shown->line[y];
    int l = PICTURE_W, r = -1;
    if (std::memcmp(now, was, PICTURE_W) != 0) {
        l = 0;
        r = PICTURE_W - 1;
        while (now[l] == was[l])
            l++;
        while (now[r] == was[r])
            r--;
    }
    if (any_recoloured && row_recoloured(y)) {
        // The row as shown holds the entry; where the index also changed,
        // the span above already covers the pixel.
        l = first_recoloured(was, l);
        if (r < 0)
            r = l - 1;
        r = last_recoloured(was, r);
    }
    *left = l;
    *right = r;
    return l <= r;
}

// Adds a band of window pixels to what the display is handed next.
static void add_unsent(int x0, int y0, int x1, int y1) {
    SDL_Rect band{x0 * scale, y0 * scale, (x1 - x0 + 1) * scale, (y1 - y0 + 1) * scale};
    // Bands of presents run back to back mostly repeat: keep one of each.
    for (int i = 0; i < unsent_count; i++) {
        SDL_Rect &u = unsent[i];
        if (u.y == band.y && u.h == band.h) {
            int right = u.x + u.w > band.x + band.w ? u.x + u.w : band.x + band.w;
            if (band.x < u.x)
                u.x = band.x;
            u.w = right - u.x;
            return;
        }
    }
    if (unsent_count == MAX_BANDS) {
        unsent[0] = SDL_Rect{0, 0, PICTURE_W * scale, PICTURE_H * scale};
        unsent_count = 1;
        return;
    }
    unsent[unsent_count++] = band;
}

// Brings the frame up to date with editor_screen and the palette record;
// the display sees it at the next update_display.
static void present_picture() {
    if (!editor_screen || !window)
        return;
    SDL_Surface *surface = x_image ? nullptr : SDL_GetWindowSurface(window);
    if (!x_image && !surface) {
        pacing_presented(false);
        return;
    }
    Frame frame;
    if (x_image) {
        frame = Frame{(uint8_t *)x_image->data, x_image->bytes_per_line, 4, nullptr};
    } else {
        if (SDL_MUSTLOCK(surface))
            SDL_LockSurface(surface);
        frame = Frame{(uint8_t *)surface->pixels, surface->pitch, surface->format->BytesPerPixel,
                      surface->format};
    }
    bool showed = false;
    if (palette_changed) {
        convert_changed_colours(frame.format);
        palette_changed = false;
    }
    if (!shown_valid) {
        for (int y = 0; y < PICTURE_H; y++) {
            convert_row(frame, y, 0, PICTURE_W - 1);
            note_row_entries(y);
        }
        unsent[0] = SDL_Rect{0, 0, PICTURE_W * scale, PICTURE_H * scale};
        unsent_count = 1;
        shown_valid = true;
        showed = true;
    } else {
        // Bands of rows that need showing, each with the columns they need:
        // an ordinary pass redraws the room view with the same pixels, and
        // the palette animation touches only the pixels of its colours.
        int y = 0;
        while (y < PICTURE_H) {
            int x0, x1;
            if (!row_span(y, &x0, &x1)) {
                y++;
                continue;
            }
            int y0 = y, l, r;
            convert_row(frame, y++, x0, x1);
            int bx0 = x0, bx1 = x1;
            while (y < PICTURE_H && row_span(y, &l, &r)) {
                convert_row(frame, y++, l, r);
                if (l < bx0)
                    bx0 = l;
                if (r > bx1)
                    bx1 = r;
            }
            add_unsent(bx0, y0, bx1, y - 1);
            showed = true;
        }
    }
    any_recoloured = false;
    if (surface && SDL_MUSTLOCK(surface))
        SDL_UnlockSurface(surface);
    pacing_presented(showed);
}

// Hands the display the rows presented since the last update.
static void update_display() {
    if (unsent_count == 0 || !window)
        return;
    if (x_image) {
        // No wait for the server: it reads the image before it reads the
        // next present's requests, which come a frame later.
        for (int i = 0; i < unsent_count; i++) {
            const SDL_Rect &r = unsent[i];
            XShmPutImage(x_display, x_window, x_gc, x_image, r.x, r.y, r.x, r.y, r.w, r.h, False);
        }
        XFlush(x_display);
    } else {
        SDL_UpdateWindowSurfaceRects(window, unsent, unsent_count);
    }
    unsent_count = 0;
}

// Shows the whole frame again, as it was last presented.
static void show_whole_frame() {
    if (x_image) {
        XShmPutImage(x_display, x_window, x_gc, x_image, 0, 0, 0, 0, PICTURE_W * scale,
                     PICTURE_H * scale, False);
        XFlush(x_display);
    } else if (window) {
        SDL_UpdateWindowSurface(window);
    }
}

void host_present() {
    present_picture();
    update_display();
}
