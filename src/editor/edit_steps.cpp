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

// States 2 to 8: the placement is half written; a step back now would
// leave its record to steps that no longer know their slot.
static bool placement_half_done() { return placement_state >= PLACEMENT_AWAITS_FIRST_BOUNDARY; }

bool undo_step() {
    if (placement_half_done())
        return false;
    if (placement_state == PLACEMENT_AWAITS_START) {
        // What KEY_M did is still only the raised count: take that back.
        give_up_placement(false);
        return true;
    }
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
    if (placement_half_done() || placement_state == PLACEMENT_AWAITS_START)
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
        return STEP_DRAW_STRIPS;
    }
    if (host_key(KEY_Y)) {
        redo_step();
        return STEP_DRAW_STRIPS;
    }
    return 0;
}
