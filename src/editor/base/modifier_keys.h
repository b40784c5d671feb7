/*
 * Keys as the plain commands see them: a key pressed while Ctrl or Alt is
 * held belongs to that combination until it is let go, so that Ctrl let go
 * a moment before C never leaves a plain C to ask for a clear.
 */
#pragma once

#include <allegro.h>

// Which keys were seen down while Ctrl or Alt was held, and have not been
// let go since.  Only this module reads it; the start state assigns a fresh
// one.
struct ModifierKeys {
    bool taken[KEY_MAX] = {};
    bool any_taken = false; // false: none of `taken` is set
};
extern ModifierKeys modifier_keys;

// Either Ctrl key / either Alt key (Alt or AltGr) held.
bool control_held();
bool alt_held();

// Either Shift key held: the tile keys page by a whole strip, Ctrl+Shift+Z
// redoes, Shift with a click fills.
bool shift_held();

// Takes in which keys are held with Ctrl or Alt: run after every pass wait
// and before the command keys.
void look_at_modifier_keys();

// Key `scancode` held, and not pressed with Ctrl or Alt (nor held while
// one was): what a plain command key tests.
bool plain_key(int scancode);

// Whether any key is held that was pressed with Ctrl or Alt (or Ctrl or
// Alt itself is held): the wizard's keys wait while one is.
bool combination_held();
