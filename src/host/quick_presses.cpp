/*
 * The quick presses kept for the editor's waits (see quick_presses.h): what
 * is down and not yet seen, the presses kept in order, and the one shown.
 */
#include "quick_presses.h"

#include <allegro.h>

#include <deque>

enum {
    QUICK_PRESSES_MAX = 64, // a user does not get further ahead of the waits
    // A press no test looks at goes after this many waits: every step of
    // the editor looks at its keys within a few waits.
    SHOWN_WAITS_MAX = 4,
};

// One press: a key with the modifiers held when it went down, or buttons
// with the place they were pressed.
struct QuickPress {
    long order = 0; // the number of its key-down among all presses
    int scancode = 0;
    bool with[KEY_MAX - KEY_MODIFIERS] = {}; // Shift, Ctrl, Alt ... held with it
    int buttons = 0;
    int x = 0, y = 0;
};

// Everything kept; quick_reset assigns a fresh one.
struct QuickPresses {
    bool key_unseen[KEY_MAX] = {};   // down, and no test has found it held yet
    bool key_with[KEY_MAX][KEY_MAX - KEY_MODIFIERS] = {}; // the modifiers held as each went down
    long key_order[KEY_MAX] = {};    // the number of each key's last key-down
    long button_order[3] = {};       // ... and each button's
    long downs = 0;                  // the last number given
    int buttons_unseen = 0;
    int press_x[3] = {}, press_y[3] = {}; // where each button went down
    bool modifier_down[KEY_MAX - KEY_MODIFIERS] = {}; // Shift, Ctrl, Alt ... held now
    bool button_with[3][KEY_MAX - KEY_MODIFIERS] = {}; // the modifiers held as each button went down
    std::deque<QuickPress> kept;
    bool watching = true;            // presses now are made during a wait
    QuickPress shown;
    bool showing = false;
    bool shown_tested = false;       // a test has found the press shown held
    int shown_waits = 0;             // waits ended while it was shown
};
static QuickPresses quick;

void quick_reset() { quick = QuickPresses{}; }

// ---------------------------------------------------------------------------
// Presses as they come
// ---------------------------------------------------------------------------

// Kept while there is room.
static void keep(const QuickPress &p) {
    if (quick.kept.size() < QUICK_PRESSES_MAX)
        quick.kept.push_back(p);
}

void quick_watch(bool during_wait) { quick.watching = during_wait; }

long quick_key_down(int scancode, const bool *held) {
    long order = ++quick.downs;
    if (scancode >= KEY_MODIFIERS && scancode < KEY_MAX)
        quick.modifier_down[scancode - KEY_MODIFIERS] = true;
    if (scancode <= 0 || scancode >= KEY_MODIFIERS || !quick.watching)
        return order;
    quick.key_unseen[scancode] = true;
    quick.key_order[scancode] = order;
    for (int m = KEY_MODIFIERS; m < KEY_MAX; m++)
        quick.key_with[scancode][m - KEY_MODIFIERS] = held[m];
    return order;
}

// Up before anything saw it: a quick press.
void quick_key_up(int scancode) {
    if (scancode >= KEY_MODIFIERS && scancode < KEY_MAX)
        quick.modifier_down[scancode - KEY_MODIFIERS] = false;
    if (scancode <= 0 || scancode >= KEY_MAX || !quick.key_unseen[scancode])
        return;
    quick.key_unseen[scancode] = false;
    QuickPress p;
    p.order = quick.key_order[scancode];
    p.scancode = scancode;
    for (int m = 0; m < KEY_MAX - KEY_MODIFIERS; m++)
        p.with[m] = quick.key_with[scancode][m];
    keep(p);
}

// The number of the first key-down still waiting its turn as a press
// shown or kept (past every number when none is).
static long first_kept_order() {
    long first = quick.downs + 1;
    if (quick.showing && quick.shown.order < first)
        first = quick.shown.order;
    for (const QuickPress &p : quick.kept)
        if (p.order < first)
            first = p.order;
    return first;
}

bool quick_kept_before(long order) { return first_kept_order() < order; }

// A key found held is acted on: every key held with it was down when the
// editor looked (two digits held together give one speed, not two), but
// one that went down after a press still waiting is a press of its own.
void quick_key_seen(int) {
    long first = first_kept_order();
    for (int code = 0; code < KEY_MAX; code++)
        if (quick.key_order[code] < first)
            quick.key_unseen[code] = false;
}

// The bit's index among the three buttons.
static int button_index(int bit) { return bit == 1 ? 0 : bit == 2 ? 1 : 2; }

void quick_buttons_down(int buttons, int x, int y) {
    for (int bit = 1; bit <= 4; bit <<= 1)
        if ((buttons & bit) && quick.watching) {
            quick.buttons_unseen |= bit;
            quick.button_order[button_index(bit)] = ++quick.downs;
            quick.press_x[button_index(bit)] = x;
            quick.press_y[button_index(bit)] = y;
            // Shift+click made inside a wait is still a fill when shown.
            for (int m = 0; m < KEY_MAX - KEY_MODIFIERS; m++)
                quick.button_with[button_index(bit)][m] = quick.modifier_down[m];
        }
}

// Each button up before a sample saw it is a press of its own.
void quick_buttons_up(int buttons) {
    for (int bit = 1; bit <= 4; bit <<= 1)
        if (buttons & bit & quick.buttons_unseen) {
            quick.buttons_unseen &= ~bit;
            QuickPress p;
            p.order = quick.button_order[button_index(bit)];
            p.buttons = bit;
            p.x = quick.press_x[button_index(bit)];
            p.y = quick.press_y[button_index(bit)];
            for (int m = 0; m < KEY_MAX - KEY_MODIFIERS; m++)
                p.with[m] = quick.button_with[button_index(bit)][m];
            keep(p);
        }
}

void quick_buttons_seen(int buttons) { quick.buttons_unseen &= ~buttons; }

// ---------------------------------------------------------------------------
// Showing them, one wait each
// ---------------------------------------------------------------------------

// A press is shown until a wait ends after a test found it held (or after
// a few waits without one), as a key let go once the editor saw it; the
// wait after it shows none, so that two presses of one key or button are
// two steps.
void quick_wait_ended() {
    if (quick.showing) {
        if (quick.shown_tested || ++quick.shown_waits >= SHOWN_WAITS_MAX)
            quick.showing = false;
    } else if (!quick.kept.empty()) {
        quick.shown = quick.kept.front();
        quick.kept.pop_front();
        quick.showing = true;
        quick.shown_tested = false;
        quick.shown_waits = 0;
    }
}

void quick_modifiers_up() {
    for (bool &m : quick.modifier_down)
        m = false;
}

// The keys down now went to typed text too: none becomes a press when it
// goes up.
void quick_forget() {
    quick.kept.clear();
    quick.showing = false;
    for (bool &k : quick.key_unseen)
        k = false;
}

bool quick_shows_key(int scancode) {
    if (!quick.showing || scancode <= 0 || scancode >= KEY_MAX)
        return false;
    // A modifier shows with the key or the buttons it was held with.
    if (scancode >= KEY_MODIFIERS)
        return quick.shown.with[scancode - KEY_MODIFIERS];
    if (quick.shown.scancode == 0)
        return false;
    bool shows = quick.shown.scancode == scancode;
    quick.shown_tested |= shows;
    return shows;
}

bool quick_shows_any_key() {
    if (!quick.showing)
        return false;
    bool any = quick.shown.scancode != 0;
    for (bool with : quick.shown.with)
        any |= with;
    return any;
}

bool quick_pending() { return quick.showing || !quick.kept.empty(); }

bool quick_shows_combination(int scancode) {
    const bool *w = quick.shown.with;
    return quick_shows_key(scancode) &&
           (w[KEY_LCONTROL - KEY_MODIFIERS] || w[KEY_RCONTROL - KEY_MODIFIERS] ||
            w[KEY_ALT - KEY_MODIFIERS] || w[KEY_ALTGR - KEY_MODIFIERS]);
}

void quick_buttons_tested() {
    if (quick.showing && quick.shown.buttons != 0)
        quick.shown_tested = true;
}

int quick_shown_buttons(int *x, int *y) {
    if (!quick.showing || quick.shown.buttons == 0)
        return 0;
    *x = quick.shown.x;
    *y = quick.shown.y;
    return quick.shown.buttons;
}
