/*
 * The monster editor: one placed monster opened over the editor, its
 * patrol and handles in the room view and its fields listed below it.
 */
#pragma once

// Opens monster `slot` of room `room` (shown in the room view) until Enter
// or Esc: a left drag from a patrol end or the start cell moves it, Up and
// Down choose a field, Left and Right step it, digits type it.  Enter
// keeps every change as one undo step, Esc leaves the monster as it was.
// The editor owns the keys and the mouse meanwhile: nothing is painted and
// no command runs.  True when a change was kept.
bool edit_monster(int room, int slot);
