/*
 * The whole-room copy.  A room is more than its cells: its name, settings,
 * mark and monsters go with it, so a room built once can be the start of
 * others.  The neighbour numbers stay those of the room's own place (the map
 * panel writes them from it), and the slots the editor gives no meaning
 * stay as they are.  Putting a room over another is one undo step; a
 * placement waiting for its start click is given up first, as a clear
 * gives it up, since the count it raised is replaced.
 */
#include "room_clipboard.h"

#include "editor/base/loop_steps.h"
#include "editor/document/edit_steps.h"
#include "monsters/wizard.h"

#include <cstring>

RoomClipboard room_clipboard;

// ---------------------------------------------------------------------------
// Copy and paste
// ---------------------------------------------------------------------------

// The first entry of slot 1 of room `room`: its eight records follow.
static int32_t *records_of(int room) { return &monster_field(room, 1, 0); }

void copy_room(int room) {
    if (room < 0 || room >= ROOM_COUNT)
        return;
    RoomClipboard &c = room_clipboard;
    const int32_t *block = &cell_table[room * ROOM_BLOCK];
    std::memcpy(c.cells, block, sizeof c.cells);
    c.background = block[SLOT_BACKGROUND];
    c.option = block[SLOT_ROOM_OPTION];
    std::memcpy(c.marks, block + SLOT_ARM_COL, sizeof c.marks);
    std::memcpy(c.name, &room_names[room * NAME_LENGTH], sizeof c.name);
    c.count = monster_count[room];
    std::memcpy(c.records, records_of(room), sizeof c.records);
    c.held = true;
}

bool paste_room(int room) {
    const RoomClipboard &c = room_clipboard;
    if (!c.held || room < 0 || room >= ROOM_COUNT)
        return false;
    int32_t *block = &cell_table[room * ROOM_BLOCK];
    std::memcpy(block, c.cells, sizeof c.cells);
    block[SLOT_BACKGROUND] = c.background;
    block[SLOT_ROOM_OPTION] = c.option;
    std::memcpy(block + SLOT_ARM_COL, c.marks, sizeof c.marks);
    std::memcpy(&room_names[room * NAME_LENGTH], c.name, sizeof c.name);
    monster_count[room] = c.count;
    std::memcpy(records_of(room), c.records, sizeof c.records);
    return true;
}

// ---------------------------------------------------------------------------
// The keys
// ---------------------------------------------------------------------------

int copy_room_key() {
    copy_room(room_number());
    return STEP_DRAW_ROOM_VIEW;
}

int paste_room_key() {
    if (!room_clipboard.held)
        return 0;
    give_up_placement(false);
    step_boundary();
    paste_room(room_number());
    step_boundary();
    // The panel shows the new count and name.
    return STEP_DRAW_STRIPS;
}
