/*
 * Plain keys and combinations.  The keys are polled, and a user lets the
 * keys of a combination go in any order: Ctrl+C let go Ctrl first leaves C
 * held for a pass or two, which the command keys would take as C.  So a key
 * seen down together with Ctrl or Alt, or that the host saw go down while
 * one was held (within a wait, where no pass looked), counts for the
 * combination alone until it is let go.  The modifier keys themselves, and Shift (a part of
 * several plain keys: Shift+B, Shift+Q), are never taken.
 */
#include "modifier_keys.h"

#include "host/host.h"

ModifierKeys modifier_keys;

// ---------------------------------------------------------------------------

bool control_held() { return host_key(KEY_LCONTROL) || host_key(KEY_RCONTROL); }

bool alt_held() { return host_key(KEY_ALT) || host_key(KEY_ALTGR); }

bool shift_held() { return host_key(KEY_LSHIFT) || host_key(KEY_RSHIFT); }

// The keys that make combinations, or that plain keys use with them.
static bool is_modifier(int k) {
    return k == KEY_LCONTROL || k == KEY_RCONTROL || k == KEY_ALT || k == KEY_ALTGR ||
           k == KEY_LSHIFT || k == KEY_RSHIFT;
}

void look_at_modifier_keys() {
    // At rest nothing is held: every key is let go, found in one look.
    if (!host_any_key()) {
        if (modifier_keys.any_taken)
            for (bool &taken : modifier_keys.taken)
                taken = false;
        modifier_keys.any_taken = false;
        return;
    }
    modifier_keys.any_taken = true;
    bool with = control_held() || alt_held();
    for (int k = 1; k < KEY_MAX; k++) {
        if (!host_key(k))
            modifier_keys.taken[k] = false;
        else if (with && !is_modifier(k))
            modifier_keys.taken[k] = true;
    }
}

bool plain_key(int scancode) {
    return host_key(scancode) && !host_key_in_combination(scancode) && !modifier_keys.taken[scancode] &&
           !control_held() && !alt_held();
}

bool combination_held() {
    if (control_held() || alt_held())
        return true;
    for (int k = 1; k < KEY_MAX; k++)
        if ((modifier_keys.taken[k] && host_key(k)) || host_key_in_combination(k))
            return true;
    return false;
}
