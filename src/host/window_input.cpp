/*
 * The window host's input: events as they come, and as the editor takes
 * them in.
 *
 * Input is filed as it comes, in order, with pacing keeping the time each
 * happened (SDL's stamp on the event, pacing.h); it goes to the input model
 * (input_model.h) when pacing says, so that every pass sees what it would
 * have seen had each wait slept its own length.  The model holds the keys
 * and the key buffer (a held key's repeats go in too, as the keyboard's own
 * repeat did), and feeds the pointer latch (pointer_latch.h), which the
 * editor sees only at its samples.
 *
 * Keys are known by what the user's layout labels them (key_table.h), and
 * the characters typed come from the layout itself: SDL's text input,
 * joined to the key-down that typed them.  The system's pointer is hidden
 * over the room view, where the editor draws its own, and shown over the
 * strips and the panel.
 */
#include "input_model.h"
#include "key_table.h"
#include "pacing.h"
#include "pointer_latch.h"
#include "window_parts.h"

#include <SDL_syswm.h>

#include <deque>
#include <string>

enum {
    MS_US = 1000,
    YIELD_MS = 1,          // a question loop's look at the keys
};

// An input as it came; a key going down carries the text it typed.
struct Arrived {
    SDL_Event event;
    std::string text;
};

// The input side of the window host; window_input_reset assigns a fresh one.
struct WindowInput {
    std::deque<Arrived> arrived;   // as it came, in order, not yet taken in
    int code_down[SDL_NUM_SCANCODES] = {}; // the editor's code each key went down as
    int cursor_shown = -1;         // what the window shows: -1 not yet set
    bool close_request = false;
};
static WindowInput input;

// A fresh start: nothing filed, nothing held; text comes as it is typed.
void window_input_reset() {
    input = WindowInput{};
    input_reset();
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

// A key going down or up, as the code it went down as (whatever the
// layout says by the time it goes up), with the text it typed.
static void take_in_key(const SDL_KeyboardEvent &k, const std::string &text) {
    bool down = k.type == SDL_KEYDOWN;
    SDL_Scancode s = k.keysym.scancode;
    int code = down ? editor_scancode(k.keysym) : input.code_down[s];
    if (!down && code == 0)
        code = editor_scancode(k.keysym);
    // Ctrl or Alt with a key is a shortcut, never text; AltGr types.
    bool typed = (k.keysym.mod & (KMOD_CTRL | KMOD_LALT)) == 0;
    if (code == 0) {
        // A key the editor has no name for still types its text.
        if (down && typed)
            input_text(text);
        return;
    }
    if (!down) {
        input.code_down[s] = 0;
        input_key_up(code);
        return;
    }
    input.code_down[s] = code;
    input_key_down(code, (code << 8) | key_control_character(k.keysym),
                   typed ? text : std::string());
}

// Hands one input to the model.
static void take_in(const Arrived &a) {
    const SDL_Event &e = a.event;
    switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        take_in_key(e.key, a.text);
        break;
    case SDL_TEXTINPUT:
        input_text(e.text.text);
        break;
    case SDL_MOUSEMOTION:
        input_pointer(e.motion.x, e.motion.y);
        break;
    case SDL_MOUSEBUTTONDOWN:
        input_press(button_bit(e.button.button), e.button.x, e.button.y);
        break;
    case SDL_MOUSEBUTTONUP:
        input_release(button_bit(e.button.button), e.button.x, e.button.y);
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

// How long ago an event happened, by SDL's stamp on it (in milliseconds
// of SDL's own clock).
static int64_t happened_ago_us(const SDL_Event &e) {
    return ((int64_t)SDL_GetTicks() - (int64_t)e.common.timestamp) * MS_US;
}

// Input is stamped for pacing; the window's own events are handled now.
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
        pacing_arrived(e.type != SDL_MOUSEMOTION, happened_ago_us(e));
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

// The oldest `n` inputs that came, handed to the model in order.
static void hand_over_oldest(int n) {
    for (; n > 0 && !input.arrived.empty(); n--) {
        take_in(input.arrived.front());
        input.arrived.pop_front();
    }
}

// The callers are the ends of the editor's waits, where the model takes in
// what came in the order it was made, and quick presses move on.
void take_in_oldest(int n, int wait_ms) {
    hand_over_oldest(n);
    input_take_in_at_wait_end(wait_ms);
    input_wait_ended();
}

// What came by now, before the keys are read or flushed.
static void catch_up_input() { hand_over_oldest(pacing_came_by_now()); }

// The keys come by now are taken in and dropped.
void host_clear_keybuf() {
    catch_up_input();
    input_clear_keys();
}

// The flush before an entry (input_model.h), waiting as a question does.
void host_drop_keys_before_release() {
    catch_up_input();
    input_drop_begins();
    while (input_drop_waits())
        host_yield();
    input_drop_ends();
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

// Presents first: the editor waits on the user, who must see the picture.
// The keys typed by now first, then the input that comes, in order.
int host_readkey() {
    end_if_asked();
    present_picture();
    pacing_look();
    catch_up_input();
    input_take_in_all();
    int value = 0;
    while (!input_read_buffered(&value)) {
        pacing_next_input();
        hand_over_oldest(1);
        input_take_in_all();
    }
    return value;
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
    take_in_oldest(pacing_wait(YIELD_MS), YIELD_MS);
    end_if_asked();
}
