/*
 * The window host's input: events as they come, and as the editor takes
 * them in.
 *
 * Input is filed as it comes, in order, with pacing keeping the time each
 * came (pacing.h); it is taken in when pacing says, so that every pass sees
 * what it would have seen had each wait slept its own length.  Taken in,
 * keys set the held keys and go into the key buffer (with their repeats, as
 * the keyboard's own repeat did); the mouse feeds the pointer latch
 * (pointer_latch.h), which the editor sees only at its samples.  Keys and
 * clicks too quick for a wait are kept for the next (quick_presses.h).
 *
 * Keys are known by what the user's layout labels them (key_table.h), and
 * the characters typed come from the layout itself: SDL's text input,
 * joined to the key-down that typed them.  The system's pointer is hidden
 * over the room view, where the editor draws its own, and shown over the
 * strips and the panel.
 */
#include "key_table.h"
#include "pacing.h"
#include "pointer_latch.h"
#include "quick_presses.h"
#include "window_parts.h"

#include <SDL_syswm.h>

#include <deque>
#include <string>

enum {
    KEY_BUFFER_MAX = 64,   // keys typed ahead of the reads, as Allegro kept
    FIRST_TYPED = 32,      // the characters a name takes: printable ASCII
    LAST_TYPED = 126,
    YIELD_MS = 1,          // a question loop's look at the keys
};

// A key in the buffer, numbered in the order keys went down and up.
struct BufferedKey {
    int value;             // (scan code << 8) | character
    long order;
};

// An input as it came; a key going down carries the text it typed.
struct Arrived {
    SDL_Event event;
    std::string text;
};

// The input side of the window host; input_reset assigns a fresh one.
struct WindowInput {
    std::deque<Arrived> arrived;   // as it came, in order, not yet taken in
    char key_held[KEY_MAX] = {};
    char key_in_combination[KEY_MAX] = {}; // went down with Ctrl or Alt held
    int code_down[SDL_NUM_SCANCODES] = {}; // the editor's code each key went down as
    std::deque<BufferedKey> key_buffer;
    long key_order = 0;            // the last number given to a key going down or up
    long released_at[KEY_MAX] = {}; // the number of each key's last release
    int cursor_shown = -1;         // what the window shows: -1 not yet set
    bool close_request = false;
};
static WindowInput input;

// A fresh start: nothing filed, nothing held; text comes as it is typed.
void input_reset() {
    input = WindowInput{};
    quick_reset();
    if (SDL_WasInit(SDL_INIT_VIDEO))
        SDL_StartTextInput();
}

// ---------------------------------------------------------------------------
// Events as they come
// ---------------------------------------------------------------------------

// The latch's bit of an SDL button, 0 for the others.
static int button_bit(Uint8 button) {
    return button == SDL_BUTTON_LEFT     ? BUTTON_LEFT
           : button == SDL_BUTTON_RIGHT  ? BUTTON_RIGHT
           : button == SDL_BUTTON_MIDDLE ? BUTTON_MIDDLE
                                         : 0;
}

// Puts a key into the buffer, while there is room; whether it went in.
static bool buffer_key(int value) {
    if (input.key_buffer.size() >= KEY_BUFFER_MAX)
        return false;
    input.key_buffer.push_back(BufferedKey{value, input.key_order});
    return true;
}

// Typed text as the layout gives it: each character 32..126 joins the key
// that typed it (`joins`: the buffer's last key, without a character yet),
// or stands alone (no key, or a second character).
static void take_in_text(const std::string &text, bool joins) {
    for (size_t i = 0; i < text.size(); i++) {
        unsigned char c = (unsigned char)text[i];
        if (c >= 0x80) {
            // A character outside ASCII: none of its bytes is typed.
            while (i + 1 < text.size() && ((unsigned char)text[i + 1] & 0xC0) == 0x80)
                i++;
            continue;
        }
        if (c < FIRST_TYPED || c > LAST_TYPED)
            continue;
        if (joins && !input.key_buffer.empty())
            input.key_buffer.back().value |= c;
        else
            buffer_key(c);
        joins = false;
    }
}

// A key going down or up: held keys, the buffer, the quick presses, and
// the text the key typed.
static void take_in_key(const SDL_KeyboardEvent &k, const std::string &text) {
    bool down = k.type == SDL_KEYDOWN;
    SDL_Scancode s = k.keysym.scancode;
    // Up as the code it went down as, whatever the layout says by now.
    int code = down ? editor_scancode(k.keysym) : input.code_down[s];
    if (!down && code == 0)
        code = editor_scancode(k.keysym);
    bool typed = (k.keysym.mod & (KMOD_CTRL | KMOD_LALT)) == 0;
    if (code == 0) {
        // A key the editor has no name for still types its text.
        if (down && typed)
            take_in_text(text, false);
        return;
    }
    input.key_order++;
    if (down) {
        input.code_down[s] = code;
        if (!input.key_held[code]) {
            bool held[KEY_MAX];
            for (int k = 0; k < KEY_MAX; k++)
                held[k] = input.key_held[k] != 0;
            quick_key_down(code, held);
            input.key_in_combination[code] = input.key_held[KEY_LCONTROL] || input.key_held[KEY_RCONTROL] ||
                                             input.key_held[KEY_ALT] || input.key_held[KEY_ALTGR];
        }
        input.key_held[code] = 1;
        // A held key's repeats go into the buffer too, as the keyboard's
        // own repeat did; its text follows it.
        int control = key_control_character(k.keysym);
        bool joins = buffer_key((code << 8) | control) && control == 0;
        // Ctrl or Alt with a key is a shortcut, never text; AltGr types.
        if (typed)
            take_in_text(text, joins);
        return;
    }
    input.code_down[s] = 0;
    if (input.key_held[code])
        quick_key_up(code);
    input.key_held[code] = 0;
    input.key_in_combination[code] = 0;
    input.released_at[code] = input.key_order;
}

// Takes in one input: the editor sees it from now on.
static void take_in(const Arrived &a) {
    const SDL_Event &e = a.event;
    switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        take_in_key(e.key, a.text);
        break;
    case SDL_TEXTINPUT:
        take_in_text(e.text.text, false);
        break;
    case SDL_MOUSEMOTION:
        latch_report_position(e.motion.x, e.motion.y);
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        latch_report_position(e.button.x, e.button.y);
        if (e.type == SDL_MOUSEBUTTONDOWN)
            latch_report_press(button_bit(e.button.button));
        else
            latch_report_release(button_bit(e.button.button));
        break;
    case SDL_MOUSEWHEEL: {
        // SDL counts a notch away from the user as +1.
        int notches = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y;
        latch_report_wheel(-notches);
        break;
    }
    case SDL_QUIT:
        input.close_request = true;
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
    case SDL_TEXTINPUT:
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

// Input is stamped by pacing; the window's own events are handled now.
void file_event(const SDL_Event &e) {
    // F11 is the window's own: full screen on or off at once; the editor
    // sees the key too, and has no command for it.
    if (e.type == SDL_KEYDOWN && e.key.keysym.scancode == SDL_SCANCODE_F11 && !e.key.repeat)
        toggle_full_screen();
    // The text a key typed comes right after its key-down: one input.
    if (e.type == SDL_TEXTINPUT && !input.arrived.empty() &&
        input.arrived.back().event.type == SDL_KEYDOWN) {
        input.arrived.back().text += e.text.text;
        return;
    }
    if (is_input(e)) {
        input.arrived.push_back(Arrived{e, std::string()});
        pacing_arrived(e.type != SDL_MOUSEMOTION);
        return;
    }
    // A new size, from the user, the window manager or full screen.
    if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
        window_resized();
    // The display threw the window's pixels away; the frame still holds
    // what was last shown.
    if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_EXPOSED &&
        window_host.window)
        show_whole_frame();
    // The window destroyed under the editor: the display is gone for it.
    if (e.type == SDL_SYSWMEVENT && e.syswm.msg && e.syswm.msg->subsystem == SDL_SYSWM_X11) {
        const XEvent &x = e.syswm.msg->msg.x11.event;
        if (x.type == DestroyNotify && window_host.x_window &&
            x.xdestroywindow.window == window_host.x_window)
            note_display_gone();
    }
}

// Everything SDL has read, in order.
void file_queued_events() {
    SDL_Event e;
    while (SDL_PeepEvents(&e, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0)
        file_event(e);
}

// In the order they came; the callers are the ends of the editor's waits,
// where quick presses move on.
void take_in_oldest(int n) {
    for (; n > 0 && !input.arrived.empty(); n--) {
        take_in(input.arrived.front());
        input.arrived.pop_front();
    }
    quick_wait_ended();
}

// ---------------------------------------------------------------------------
// The mouse as the editor sees it
// ---------------------------------------------------------------------------

// Shows the system pointer off the room view and hides it over it; only a
// change reaches the display.
static void show_system_cursor(bool shown) {
    if ((int)shown == input.cursor_shown)
        return;
    input.cursor_shown = shown;
    SDL_ShowCursor(shown ? SDL_ENABLE : SDL_DISABLE);
}

// The latch's sample, and the system pointer shown or hidden for it.
void host_sample_pointer() {
    if (latch_sample())
        show_system_cursor(!host_pointer_over_room());
}

// ---------------------------------------------------------------------------
// Keys as the editor sees them
// ---------------------------------------------------------------------------

// As Allegro's key[]: -1 while held, or while a quick press of it is shown.
int host_key(int scancode) {
    if (scancode <= 0 || scancode >= KEY_MAX)
        return 0;
    if (input.key_held[scancode]) {
        quick_key_seen(scancode);
        return -1;
    }
    return quick_shows_key(scancode) ? -1 : 0;
}

// Held, and went down while Ctrl or Alt was held (in the order the events
// came, also within a wait).
int host_key_in_combination(int scancode) {
    if (scancode > 0 && scancode < KEY_MAX && !input.key_held[scancode])
        return quick_shows_combination(scancode) ? -1 : 0;
    return (host_key(scancode) && input.key_in_combination[scancode]) ? -1 : 0;
}

// Presents first: the editor waits on the user, who must see the picture.
// Keys read as text are no quick presses.
int host_readkey() {
    end_if_asked();
    present_picture();
    pacing_look();
    // The keys typed by now first, then the input that comes, in order.
    take_in_oldest(pacing_came_by_now());
    while (input.key_buffer.empty()) {
        pacing_next_input();
        take_in_oldest(1);
    }
    int value = input.key_buffer.front().value;
    input.key_buffer.pop_front();
    quick_forget();
    return value;
}

// Forgets every key held, and every quick press.
static void release_every_key() {
    for (char &k : input.key_held)
        k = 0;
    for (char &k : input.key_in_combination)
        k = 0;
    quick_forget();
}

// The keys come by now are taken in and dropped.
void host_clear_keybuf() {
    take_in_oldest(pacing_came_by_now());
    input.key_buffer.clear();
    release_every_key();
}

// Whether a key held now is one that types or commands (no modifier).
static bool command_key_held(int code) { return code < KEY_MODIFIERS && host_key(code); }

// The keys held now are the command's: once they are up, what went down
// before the last of them went up is dropped.
void host_drop_keys_before_release() {
    take_in_oldest(pacing_came_by_now());
    bool held[KEY_MAX] = {};
    bool any = false;
    for (int code = 1; code < KEY_MODIFIERS; code++)
        any |= held[code] = command_key_held(code);
    long cut = input.key_order + 1;
    if (any) {
        for (int code = 1; code < KEY_MODIFIERS; code++)
            while (held[code] && input.key_held[code]) // a quick press shown is up already
                host_yield();
        cut = 0;
        for (int code = 1; code < KEY_MODIFIERS; code++)
            if (held[code] && input.released_at[code] >= cut)
                cut = input.released_at[code] + 1;
    }
    while (!input.key_buffer.empty() && input.key_buffer.front().order < cut)
        input.key_buffer.pop_front();
    release_every_key();
}

// The window's close button, until cleared.
bool host_close_requested() { return input.close_request; }
void host_clear_close_request() { input.close_request = false; }

// ---------------------------------------------------------------------------
// The question loops' wait
// ---------------------------------------------------------------------------

// As host_rest, without the sample: a question loop watches keys only.
void host_yield() {
    if (!window_host.window)
        return;
    if (pacing_present_due(YIELD_MS))
        present_picture();
    take_in_oldest(pacing_wait(YIELD_MS));
    end_if_asked();
}
