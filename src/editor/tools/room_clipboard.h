/*
 * The whole-room copy: Ctrl+Shift+C copies the current room, Ctrl+Shift+V
 * puts it over the current room.
 */
#pragma once

#include "world/world.h"

#include <cstdint>

enum { ROOM_MARK_SLOTS = SLOT_MARK_TAG - SLOT_ARM_COL + 1 }; // 530..534

// A room as copied: its cells, background colour, room option, mark slots
// (530..534), name, monster count and the records of its eight slots.  Not
// its neighbour numbers, which the map place of the room it is put in
// gives, nor the slots without a meaning in the editor.  Only this module
// reads it; the start state assigns a fresh one.
struct RoomClipboard {
    bool held = false;
    int32_t cells[ROOM_CELLS] = {};
    int32_t background = 0, option = 0;
    int32_t marks[ROOM_MARK_SLOTS] = {};
    unsigned char name[NAME_LENGTH] = {};
    int32_t count = 0;
    int32_t records[MAX_MONSTERS * MONSTER_FIELDS] = {};
};
extern RoomClipboard room_clipboard;

// Copies room `room` (0..59).
void copy_room(int room);

// Puts the copy over room `room` (0..59).  False without a copy.
bool paste_room(int room);

// The keys in the command keys: return the step the loop goes to, or 0 when
// nothing was done (no copy yet).
int copy_room_key();
int paste_room_key();
