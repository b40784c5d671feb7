/*
 * Edit steps and the undo keys.
 *
 * The history compares the tables with the last step, so a step never has
 * to be told what changed; this file only says when one ends.  Between
 * passes that is cheap: only the current room's part of the tables is
 * looked at (history_room_differs), and a full record follows only when it
 * differs.
 */
#include "edit_steps.h"

#include "editor/command_keys.h"
#include "editor/document.h"
#include "editor/main_loop.h"
#include "host/host.h"
#include "monsters/placement_give_up.h"
#include "monsters/wizard.h"
#include "world/undo_history.h"
#include "world/world.h"

enum { BUTTONS_PAINTING = 3 };

// ---------------------------------------------------------------------------
// Closing steps
// ---------------------------------------------------------------------------

// True while no step spans passes: no placement, no armed mark.
static bool between_steps() { return placement_state == PLACEMENT_NONE && tool_mode == TOOL_PAINT; }

void close_step() { history_record(room_number()); }

void step_boundary() {
    if (between_steps())
        close_step();
}

void settle_step() {
    if (!between_steps() || (host_buttons() & BUTTONS_PAINTING) != 0)
        return;
    if (history_room_differs(room_number()))
        close_step();
}

void reset_edit_steps() {
    history_reset();
    document_state = DocumentState{};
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

// ---------------------------------------------------------------------------
// The keys
// ---------------------------------------------------------------------------

int undo_keys() {
    if (!control_held())
        return 0;
    if (host_key(KEY_Z)) {
        if (shift_held())
            redo_step();
        else
            undo_step();
        return STEP_SHOW_UNDONE;
    }
    if (host_key(KEY_Y)) {
        redo_step();
        return STEP_SHOW_UNDONE;
    }
    return 0;
}

int placement_undo_key() {
    if (placement_allows_editing() || !control_held() || !host_key(KEY_Z) || shift_held())
        return 0;
    give_up_whole_placement();
    return STEP_SHOW_UNDONE;
}
