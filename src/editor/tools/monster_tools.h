/*
 * Taking out and copying the placed monster under the pointer, from any
 * cell its picture covers.
 */
#pragma once

// Delete over a monster: that monster out, as one step.  0 when there is
// none under the pointer.
int delete_monster_key();

// Ctrl+D over a monster: a copy of it one cell to the right (or in the
// nearest free start cell of its row) in the same room, while the room
// holds fewer than eight; one step, once a press.  0 when not over one
// (also while a placement is under way).
int copy_monster_key();

// Whether Ctrl+D has acted in this press.  Only this module reads it; the
// start state assigns a fresh one.
struct MonsterKeys {
    bool copy_taken = false;
};
extern MonsterKeys monster_keys;
