/*
 * The input model shared by both hosts (see input_model.h): the events not
 * yet taken in, the held keys, the key buffer numbered in the order keys
 * came, and the host.h calls that read the keys.
 */
#include "input_model.h"

#include "host.h"
#include "pointer_latch.h"
#include "quick_presses.h"

#include <cstring>
#include <deque>

enum {
    KEY_BUFFER_MAX = 64, // keys typed ahead of the reads, as Allegro kept
    FIRST_TYPED = 32,    // the characters a name takes: printable ASCII
    LAST_TYPED = 126,
    HOLD_WAITS_MAX = 8,  // a stopped take-in goes on after this many waits
    REDRAW_WAIT_MAX_MS = 100, // the longest wait of the strips' and the panel's redraw
};

// One event as it came, not yet taken in.
enum EventKind {
    EVENT_KEY_DOWN, EVENT_KEY_UP, EVENT_TEXT, EVENT_TYPED, EVENT_TAP,
    EVENT_POINTER, EVENT_PRESS, EVENT_RELEASE,
};
struct InputEvent {
    EventKind kind = EVENT_TEXT;
    int code = 0;       // scan code, typed value or buttons
    int buffered = -1;  // a key-down's buffer entry
    std::string text;
    int x = 0, y = 0;
    bool during_wait = true;
};

// An event of `kind`, its fields to be filled.
static InputEvent event(EventKind kind) {
    InputEvent e;
    e.kind = kind;
    return e;
}

// A key in the buffer, numbered in the order keys went down and up.
struct BufferedKey {
    int value; // (scan code << 8) | character
    long order;
};

// Everything the model holds; input_reset assigns a fresh one.
struct InputModel {
    std::deque<InputEvent> coming;  // come, not yet taken in
    bool watching = true;           // input now is made during a wait
    int buttons_coming = 0;         // the buttons once `coming` is taken in
    bool held[KEY_MAX] = {};
    bool in_combination[KEY_MAX] = {}; // went down with Ctrl or Alt held
    bool seen[KEY_MAX] = {};        // found held by a test since it went down
    long down_order[KEY_MAX] = {};  // each held key's number among the key-downs
    bool tapped[KEY_MAX] = {};      // goes up at the first wait after it is seen
    std::deque<BufferedKey> buffer;
    long order = 0;                 // the last number given to a key event
    long released_at[KEY_MAX] = {}; // the number of each key's last release
    // Where the pointer stood when the last take-in ended: a drag taken in
    // after a wait moves on one cell from here at each wait's end.
    int taken_x = 0, taken_y = 0;
    // A take-in stopped at a press or a new cell of a drag: the rest waits
    // until a pass has ended since (its mouse step has seen the stop).
    bool holding = false;
    bool pass_ended = false;
    int waits_held = 0;
    // The flush before an entry: the command's keys held as it began, and
    // the order number before which typed keys are dropped.
    bool drop_held[KEY_MAX] = {};
    bool drop_any = false;
    long drop_cut = 0;
    unsigned long taken = 0;        // events taken in so far (host_input_serial)
};
static InputModel model;

void input_reset() {
    model = InputModel{};
    quick_reset();
    quick_watch(true);
}

void input_watch(bool during_wait) { model.watching = during_wait; }

// ---------------------------------------------------------------------------
// Taking one event in
// ---------------------------------------------------------------------------

// Whether scan code `code` is one the editor holds.
static bool known_key(int code) { return code > 0 && code < KEY_MAX; }

static bool control_or_alt_held() {
    const bool *h = model.held;
    return h[KEY_LCONTROL] || h[KEY_RCONTROL] || h[KEY_ALT] || h[KEY_ALTGR];
}

// Puts a key into the buffer, while there is room; whether it went in.
static bool buffer_key(int value) {
    if (model.buffer.size() >= KEY_BUFFER_MAX)
        return false;
    model.buffer.push_back(BufferedKey{value, ++model.order});
    return true;
}

// Typed text as the layout gives it: each character 32..126 joins the key
// that typed it (`joins`: the buffer's last key, without a character yet),
// or stands alone (no key, or a second character).
static void buffer_text(const std::string &text, bool joins) {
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
        if (joins && !model.buffer.empty())
            model.buffer.back().value |= c;
        else
            buffer_key(c);
        joins = false;
    }
}

// A key going down: held, with the modifiers held then (for a quick press
// and for the combinations), and its buffer entry and text.
static void take_key_down(const InputEvent &e) {
    int code = e.code;
    if (!model.held[code]) {
        model.down_order[code] = quick_key_down(code, model.held);
        model.in_combination[code] = control_or_alt_held();
        model.seen[code] = false;
        model.order++;
    }
    model.held[code] = true;
    bool joins = e.buffered >= 0 && buffer_key(e.buffered) && (e.buffered & 0xFF) == 0;
    buffer_text(e.text, joins);
}

// A key going up is numbered, for the flush before an entry; one that went
// down and up before a test found it is a quick press.
static void take_key_up(int code) {
    if (!model.held[code])
        return;
    quick_key_up(code);
    model.taken++; // also when a tapped key goes up at a wait's start
    model.held[code] = false;
    model.in_combination[code] = false;
    model.tapped[code] = false;
    model.released_at[code] = ++model.order;
}

static void take_in(const InputEvent &e) {
    model.taken++;
    quick_watch(e.during_wait);
    switch (e.kind) {
    case EVENT_KEY_DOWN:
        take_key_down(e);
        break;
    case EVENT_TAP:
        take_key_down(e);
        model.tapped[e.code] = true;
        break;
    case EVENT_KEY_UP:
        take_key_up(e.code);
        break;
    case EVENT_TEXT:
        buffer_text(e.text, false);
        break;
    case EVENT_TYPED:
        buffer_key(e.code);
        break;
    case EVENT_POINTER:
        latch_report_position(e.x, e.y);
        break;
    case EVENT_PRESS:
        latch_report_position(e.x, e.y);
        latch_report_press(e.code);
        break;
    case EVENT_RELEASE:
        latch_report_position(e.x, e.y);
        latch_report_release(e.code);
        break;
    }
    quick_watch(model.watching);
}

// ---------------------------------------------------------------------------
// Events as they come
// ---------------------------------------------------------------------------

// Waits for its take-in; input set outside a wait is taken in at once.
static void come(InputEvent e) {
    e.during_wait = model.watching;
    model.coming.push_back(e);
    if (!model.watching)
        input_take_in_all();
}

void input_key_down(int scancode, int buffered, const std::string &text) {
    if (!known_key(scancode))
        return;
    InputEvent e = event(EVENT_KEY_DOWN);
    e.code = scancode;
    e.buffered = buffered;
    e.text = text;
    come(e);
}

void input_key_up(int scancode) {
    if (!known_key(scancode))
        return;
    InputEvent e = event(EVENT_KEY_UP);
    e.code = scancode;
    come(e);
}

void input_text(const std::string &text) {
    InputEvent e = event(EVENT_TEXT);
    e.text = text;
    come(e);
}

void input_typed(int value) {
    InputEvent e = event(EVENT_TYPED);
    e.code = value;
    come(e);
}

void input_tap(int scancode) {
    if (!known_key(scancode))
        return;
    InputEvent e = event(EVENT_TAP);
    e.code = scancode;
    come(e);
}

void input_pointer(int x, int y) {
    InputEvent e = event(EVENT_POINTER);
    e.x = x;
    e.y = y;
    come(e);
}

void input_press(int buttons, int x, int y) {
    InputEvent e = event(EVENT_PRESS);
    e.code = buttons;
    e.x = x;
    e.y = y;
    model.buttons_coming |= buttons;
    come(e);
}

void input_release(int buttons, int x, int y) {
    InputEvent e = event(EVENT_RELEASE);
    e.code = buttons;
    e.x = x;
    e.y = y;
    model.buttons_coming &= ~buttons;
    come(e);
}

int input_buttons_coming() { return model.buttons_coming; }

// ---------------------------------------------------------------------------
// Taking input in
// ---------------------------------------------------------------------------

// The pointer's place once the events taken in so far are in.
static void note_place() { latch_reported_position(&model.taken_x, &model.taken_y); }

void input_take_in_all() {
    model.holding = false;
    while (!model.coming.empty()) {
        InputEvent e = model.coming.front();
        model.coming.pop_front();
        take_in(e);
    }
    note_place();
}

// Whether an event still coming lets go of any of `buttons`.
static bool released_later(int buttons) {
    for (const InputEvent &e : model.coming)
        if (e.kind == EVENT_RELEASE && (e.code & buttons))
            return true;
    return false;
}

// Whether what stopped the last take-in has been through the editor's
// mouse step: a pass's wait (or an overlay's yield) has ended since, after
// which the buttons are looked at.  Only the redraw steps' waits come
// between a wait's end and the mouse step; a longer wait follows a step
// that has acted on the press (a placement's click), and ends the hold, as
// a few waits always do.
static bool hold_over(int wait_ms) {
    if (!model.holding)
        return true;
    if (model.pass_ended || wait_ms > REDRAW_WAIT_MAX_MS ||
        ++model.waits_held > HOLD_WAITS_MAX) {
        model.holding = false;
        return true;
    }
    if (wait_ms <= PASS_WAIT_MS)
        model.pass_ended = true;
    return false;
}

// A press still held stops the take-in at once: the editor looks at the
// buttons where they went down.  While a button is held, each new cell of
// the drag stops it too (with more to come), so the drag is seen cell by
// cell, as it went.  What comes after a stop waits until the editor's
// mouse step has seen it.
void input_take_in_at_wait_end(int wait_ms) {
    if (!hold_over(wait_ms))
        return;
    while (!model.coming.empty()) {
        InputEvent e = model.coming.front();
        model.coming.pop_front();
        take_in(e);
        bool stop = (e.kind == EVENT_PRESS && !released_later(e.code)) ||
                    (e.kind == EVENT_POINTER && latch_reported_buttons() != 0 &&
                     !model.coming.empty() &&
                     !latch_same_cell(e.x, e.y, model.taken_x, model.taken_y));
        if (stop) {
            model.holding = true;
            model.pass_ended = wait_ms <= PASS_WAIT_MS;
            model.waits_held = 0;
            break;
        }
    }
    note_place();
}

void input_wait_begins() {
    for (int code = 1; code < KEY_MAX; code++)
        if (model.tapped[code] && model.seen[code])
            take_key_up(code);
}

void input_wait_ended() { quick_wait_ended(); }

void input_release_all() {
    input_take_in_all();
    model.taken++;
    for (int code = 0; code < KEY_MAX; code++) {
        model.held[code] = model.in_combination[code] = false;
        model.tapped[code] = model.seen[code] = false;
    }
    quick_modifiers_up();
}

// ---------------------------------------------------------------------------
// The key buffer
// ---------------------------------------------------------------------------

bool input_buffer_empty() { return model.buffer.empty(); }
int input_buffered_count() { return (int)model.buffer.size(); }

bool input_read_buffered(int *value) {
    quick_forget();
    if (model.buffer.empty())
        return false;
    *value = model.buffer.front().value;
    model.buffer.pop_front();
    return true;
}

// ---------------------------------------------------------------------------
// The keys as the editor polls them (host.h)
// ---------------------------------------------------------------------------

// Whether a held key waits for the turn of a press made before it (the
// modifiers never wait: they go with whatever they are held with).
static bool waits_its_turn(int code) {
    return code < KEY_MODIFIERS && quick_kept_before(model.down_order[code]);
}

// As Allegro's key[]: -1 while held, or while a quick press of it is shown.
// A key held since after a press still kept waits for that press's turn.
int host_key(int scancode) {
    if (!known_key(scancode))
        return 0;
    if (model.held[scancode] && !waits_its_turn(scancode)) {
        quick_key_seen(scancode);
        model.seen[scancode] = true;
        return -1;
    }
    return quick_shows_key(scancode) ? -1 : 0;
}

// Any key held, or a quick press of one shown: what every host_key would
// tell, found at once.
bool host_any_key() {
    static_assert(sizeof(bool) == 1, "held keys are looked for as bytes");
    return std::memchr(model.held + 1, true, KEY_MAX - 1) != nullptr || quick_shows_any_key();
}

unsigned long host_input_serial() { return model.taken; }

// Nothing down, nothing still to come in at a wait's end; the wheel comes
// to the editor outside the events.
bool host_input_idle() {
    return model.coming.empty() && model.buffer.empty() && latch_reported_buttons() == 0 &&
           !latch_wheel_turned() && !quick_pending() && !host_any_key();
}

// Held, and went down while Ctrl or Alt was held (in the order the events
// came, also within a wait).
int host_key_in_combination(int scancode) {
    if (known_key(scancode) &&
        (!model.held[scancode] || waits_its_turn(scancode)))
        return quick_shows_combination(scancode) ? -1 : 0;
    return (host_key(scancode) && model.in_combination[scancode]) ? -1 : 0;
}

// ---------------------------------------------------------------------------
// Flushing the keys (each host's host_clear_keybuf and
// host_drop_keys_before_release run these)
// ---------------------------------------------------------------------------

// Everything come is taken in, then dropped, and every key released.
void input_clear_keys() {
    input_take_in_all();
    model.buffer.clear();
    input_release_all();
    quick_forget();
}

// Whether a key held now is one that types or commands (no modifier).
static bool command_key_held(int code) { return code < KEY_MODIFIERS && host_key(code); }

// The keys held now are the command's; a tapped one is let go by now.
void input_drop_begins() {
    input_take_in_all();
    InputModel &m = model;
    m.drop_any = false;
    for (int code = 1; code < KEY_MODIFIERS; code++)
        m.drop_any |= m.drop_held[code] = command_key_held(code);
    m.drop_cut = m.order + 1;
    for (int code = 1; code < KEY_MODIFIERS; code++)
        if (m.drop_held[code] && m.tapped[code])
            take_key_up(code);
}

// A quick press shown is up already.
bool input_drop_waits() {
    for (int code = 1; code < KEY_MODIFIERS; code++)
        if (model.drop_held[code] && model.held[code])
            return true;
    return false;
}

// What went down before the last of the command's keys went up is dropped
// (with none held, every key typed so far).
void input_drop_ends() {
    InputModel &m = model;
    if (m.drop_any) {
        m.drop_cut = 0;
        for (int code = 1; code < KEY_MODIFIERS; code++)
            if (m.drop_held[code] && m.released_at[code] >= m.drop_cut)
                m.drop_cut = m.released_at[code] + 1;
    }
    while (!m.buffer.empty() && m.buffer.front().order < m.drop_cut)
        m.buffer.pop_front();
    input_release_all();
    quick_forget();
}

// The waits' quick presses go; what is held stays.
void host_drop_quick_presses() { quick_forget(); }
