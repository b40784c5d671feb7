/*
 * Painting and marking with the mouse, and the hand-over of the placement
 * wizard's start click.
 *
 * The buttons are polled once per editing pass and act on whatever they find
 * at that moment: there are no press or release events, so a held button
 * acts in every pass (painting by dragging), and a cell the pointer crosses
 * between two passes is never touched.  tool_mode 0 paints and erases;
 * tool_mode 10, armed by the X key, turns the next left click into a mark
 * recorded in the room's property slots.
 */
#include "painting.h"

#include "host/host.h"
#include "monsters/wizard.h"
#include "world/world.h"

enum { BUTTON_LEFT = 1, BUTTON_RIGHT = 2, MARK_TAG_VALUE = 32 };

// ---------------------------------------------------------------------------
// Button state
// ---------------------------------------------------------------------------

// Each test reads the buttons afresh, as the mouse may have reported during
// a wait inside an earlier test of the same step.
static bool left_down() { return (host_buttons() & BUTTON_LEFT) != 0; }
static bool right_down() { return (host_buttons() & BUTTON_RIGHT) != 0; }

// The cell of the current room under the pointer.
static int32_t &pointer_cell_entry() { return room_slot(cursor_row * ROOM_COLS + cursor_col); }

// ---------------------------------------------------------------------------
// The mouse step
// ---------------------------------------------------------------------------

// Paints, erases, hands over the start click, or ends marking, by the
// buttons held now.
void handle_mouse_buttons() {
    if (tool_mode == TOOL_PAINT && placement_state == PLACEMENT_NONE) {
        // With both buttons down the erase comes second and wins.
        if (left_down())
            pointer_cell_entry() = current_tile;
        if (right_down())
            pointer_cell_entry() = 0;
    }
    // The start click is taken in marking mode too: X pressed around M would
    // otherwise leave marking armed in state 1, where neither click is
    // taken, with no key left to get out.  The armed mark is dropped;
    // arm_col and arm_row keep what X stored.
    if (placement_state == PLACEMENT_AWAITS_START && left_down()) {
        tool_mode = TOOL_PAINT;
        take_start_click();
    }
    if (tool_mode == TOOL_MARK && placement_state == PLACEMENT_NONE && left_down()) {
        room_slot(SLOT_MARK_COL) = cursor_col;
        room_slot(SLOT_MARK_ROW) = cursor_row;
        room_slot(SLOT_MARK_TAG) = MARK_TAG_VALUE;
        tool_mode = TOOL_PAINT;
    }
}

// ---------------------------------------------------------------------------
// Marking
// ---------------------------------------------------------------------------

// Arms marking and records where the pointer was while X was seen.
void start_marking() {
    tool_mode = TOOL_MARK;
    room_slot(SLOT_ARM_COL) = cursor_col;
    room_slot(SLOT_ARM_ROW) = cursor_row;
}
