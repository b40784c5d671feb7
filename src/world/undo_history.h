/*
 * The undo history: every change to the world tables as one step that can be
 * taken back and done again.
 *
 * The history keeps a copy of the tables as the last step left them (the
 * base).  Recording compares the tables with the base; what differs becomes
 * one step: the XOR of before and after, deflated, so the same bytes serve
 * undo and redo and a step costs about what it changed.  Steps live in one
 * fixed arena; when it is full the oldest steps are dropped.  A new step
 * after an undo drops the steps that could have been redone.
 *
 * The neighbour slots (RL, RR, RD, RU) are not history while editing: the
 * map panel writes them from the room number whenever it shows a room, so
 * they are taken into the base as they stand and never make a step.  A load
 * replaces them in every room, though, so its step keeps every room's slots
 * as they were before and after it, and undo and redo of it put them back
 * exactly (not as an XOR, which a later write by the panel would spoil).
 *
 * Every state the tables reach through the history has a serial number, so
 * "is this the state that was saved" is one comparison.  World data only:
 * nothing here draws, prompts or knows about keys.
 */
#pragma once

#include <cstddef>
#include <cstdint>

// The fixed memory the history uses: the step arena, plus the base copy and
// the scratch buffers beside it (history_fixed_bytes).
enum {
    UNDO_ARENA_BYTES = 8 << 20,
    UNDO_MAX_STEPS = 8192,
};

// Forgets every step (and the count of dropped ones) and takes the tables as
// they are now as the base; the state serial moves on, so no earlier serial
// matches again.
void history_reset();

// Records what changed since the last step as a new step made in room
// `room` (0..59), the room an undo of it shows.  False when nothing changed
// (the neighbour slots are taken into the base either way).  Drops the
// steps that could have been redone.
bool history_record(int room);

// The same for a load, which replaced every byte: the step is recorded even
// when nothing changed (a load is something the user did), and it keeps
// every room's neighbour slots as they were before and after it.
void history_record_load(int room);

// Cheap look at the parts of the tables that editing in room `room` can
// change (its block, its monster records, the names and counts): true when
// any differs from the base.  A load or anything else that reaches other
// rooms is recorded with history_record directly.
bool history_room_differs(int room);

// Takes the newest step back / does the next undone step again.  False when
// there is none.  The tables must be at a step (history_record first).
// `room` receives the step's room.
bool history_undo(int *room);
bool history_redo(int *room);

// Steps that undo / redo can reach.
int history_undo_steps();
int history_redo_steps();

// The serial of the state the tables are in (at the last step, undo or
// redo).  Two equal serials mean the same tables, neighbour slots aside.
uint64_t history_state_serial();

// Bytes of the arena the steps use now.
size_t history_arena_used();

// All the memory the history holds, arena included (a fixed size).
size_t history_fixed_bytes();

// Steps dropped since the last history_reset because the arena or the step
// table was full.
long history_dropped_steps();
