/*
 * The window host's input: events as they come, and as the editor takes
 * them in.
 *
 * Input is filed as it comes, in order, with pacing keeping the time each
 * came (pacing.h); it is taken in when pacing says, so that every pass sees
 * what it would have seen had each wait slept its own length.  Taken in,
 * keys set the held keys and go into the key buffer (with their repeats, as
 * the keyboard's own repeat did); the mouse feeds the pointer latch
 * (pointer_latch.h), which the editor sees only at its samples.  The
 * system's pointer is hidden over the room view, where the editor draws its
 * own, and shown over the strips and the panel.
 */
#include "key_table.h"
#include "pacing.h"
#include "pointer_latch.h"
#include "window_host.h"

#include <SDL_syswm.h>

#include <deque>

enum { KEY_BUFFER_MAX = 64 }; // keys typed ahead of the reads, as Allegro kept

// The input side of the window host; input_reset assigns a fresh one.
struct WindowInput {
    std::deque<SDL_Event> arrived; // as it came, in order, not yet taken in
    char key_held[KEY_MAX] = {};
    char key_in_combination[KEY_MAX] = {}; // went down with Ctrl or Alt held
    std::deque<int> key_buffer;
    int cursor_shown = -1;         // what the window shows: -1 not yet set
    bool close_request = false;
};
static WindowInput input;

// A fresh start: nothing filed, nothing held.
void input_reset() { input = WindowInput{}; }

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

// Takes in one input event: the editor sees it from now on.
static void take_in(const SDL_Event &e) {
    switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        int code = editor_scancode(e.key.keysym.scancode);
        if (code == 0)
            break;
        if (e.type == SDL_KEYDOWN && !input.key_held[code])
            input.key_in_combination[code] = input.key_held[KEY_LCONTROL] || input.key_held[KEY_RCONTROL] ||
                                             input.key_held[KEY_ALT] || input.key_held[KEY_ALTGR];
        input.key_held[code] = e.type == SDL_KEYDOWN;
        if (e.type == SDL_KEYUP)
            input.key_in_combination[code] = 0;
        // A held key's repeats go into the buffer too, as the keyboard's
        // own repeat did.
        if (e.type == SDL_KEYDOWN && input.key_buffer.size() < KEY_BUFFER_MAX)
            input.key_buffer.push_back((code << 8) | key_character(e.key.keysym));
        break;
    }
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
    if (is_input(e)) {
        input.arrived.push_back(e);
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

// In the order they came.
void take_in_oldest(int n) {
    for (; n > 0 && !input.arrived.empty(); n--) {
        take_in(input.arrived.front());
        input.arrived.pop_front();
    }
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

// As Allegro's key[]: -1 while held.
int host_key(int scancode) {
    return (scancode > 0 && scancode < KEY_MAX && input.key_held[scancode]) ? -1 : 0;
}

// Held, and went down while Ctrl or Alt was held (in the order the events
// came, also within a wait).
int host_key_in_combination(int scancode) {
    return (host_key(scancode) && input.key_in_combination[scancode]) ? -1 : 0;
}

// Presents first: the editor waits on the user, who must see the picture.
int host_readkey() {
    end_if_asked();
    present_picture();
    look_for_input();
    // The keys typed by now first, then the input that comes, in order.
    take_in_oldest(pacing_came_by_now());
    while (input.key_buffer.empty()) {
        pacing_next_input();
        take_in_oldest(1);
    }
    int value = input.key_buffer.front();
    input.key_buffer.pop_front();
    return value;
}

// The keys come by now are taken in and dropped.
void host_clear_keybuf() {
    take_in_oldest(pacing_came_by_now());
    input.key_buffer.clear();
    // A flush also forgets the keys that are held.
    for (char &k : input.key_held)
        k = 0;
    for (char &k : input.key_in_combination)
        k = 0;
}

// The window's close button, until cleared.
bool host_close_requested() { return input.close_request; }
void host_clear_close_request() { input.close_request = false; }
