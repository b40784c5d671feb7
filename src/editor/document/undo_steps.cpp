/*
 * Undo and redo.  A step not yet closed is closed first, so that what undo
 * takes back is always a whole step; the document's own file follows the
 * history when the step was a load.
 */
#include "undo_steps.h"

#include "editor/document/document.h"
#include "editor/document/edit_steps.h"
#include "monsters/placement_give_up.h"
#include "monsters/wizard.h"
#include "world/undo_history.h"
#include "world/world.h"

// ---------------------------------------------------------------------------
// Where the history starts
// ---------------------------------------------------------------------------

void reset_edit_steps() {
    history_reset();
    document_reset();
    mark_world_saved();
}

void start_history_here() {
    history_reset();
    document_take_as_start();
}

// ---------------------------------------------------------------------------
// Undo and redo
// ---------------------------------------------------------------------------

// Shows room `room` after a step went back or forward there.
static void show_room(int room) {
    if (room >= 0 && room < ROOM_COUNT)
        rom_location = (uint32_t)room * ROOM_BLOCK;
}

bool undo_step() {
    // A placement under way is given up whole: the world as before its M.
    if (give_up_whole_placement())
        return true;
    // An armed mark is dropped; what X stored is closed as a step and goes
    // back with it.
    tool_mode = TOOL_PAINT;
    close_step();
    int room = 0;
    uint64_t from = history_state_serial();
    if (!history_undo(&room))
        return false;
    document_follow_history(from, history_state_serial());
    show_room(room);
    return true;
}

bool redo_step() {
    if (placement_state != PLACEMENT_NONE)
        return false;
    tool_mode = TOOL_PAINT;
    // A change not yet closed is a new step, which drops what could be
    // redone: closing it first keeps that rule.
    close_step();
    int room = 0;
    uint64_t from = history_state_serial();
    if (!history_redo(&room))
        return false;
    document_follow_history(from, history_state_serial());
    show_room(room);
    return true;
}
