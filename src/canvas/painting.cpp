/*
 * Painting and marking with the mouse.  (The placement wizard's start click,
 * taken in the same step of the main loop, is the wizard's own.)
 *
 * The buttons are polled once per editing pass and act on whatever they find
 * at that moment: there are no press or release events, so a held button
 * acts in every pass (painting by dragging).  A quick drag moves the pointer
 * several cells between two passes, so while a button stays down every cell
 * on the straight line from the last cell painted to the new one is painted
 * too: a stroke has no gaps.  A button let go and pressed again between two
 * passes starts a new stroke.  tool_mode 0 paints and erases; tool_mode 10,
 * armed by the X key, turns the next left click into a mark recorded in the
 * room's property slots.  The marking click never paints: the button that
 * made it must be let go before painting starts again.
 */
#include "painting.h"

#include "host/host.h"
#include "world/world.h"

enum { BUTTON_LEFT = 1, BUTTON_RIGHT = 2, MARK_TAG_VALUE = 32 };

PaintingState painting_state;

// ---------------------------------------------------------------------------
// Button state
// ---------------------------------------------------------------------------

// Each test reads the buttons afresh, as the mouse may have reported during
// a wait inside an earlier test of the same step.
static bool left_down() { return (host_buttons() & BUTTON_LEFT) != 0; }
static bool right_down() { return (host_buttons() & BUTTON_RIGHT) != 0; }

// ---------------------------------------------------------------------------
// Strokes
// ---------------------------------------------------------------------------

// Writes `value` into every cell of the current room on the straight line
// from (col0, row0) to (col1, row1), both ends included (Bresenham's line:
// each step moves to a neighbouring cell, diagonals included).
static void paint_line(int col0, int row0, int col1, int row1, int32_t value) {
    int dx = col1 > col0 ? col1 - col0 : col0 - col1;
    int dy = row1 > row0 ? row0 - row1 : row1 - row0; // minus the distance
    int step_col = col0 < col1 ? 1 : -1;
    int step_row = row0 < row1 ? 1 : -1;
    int error = dx + dy;
    for (;;) {
        room_slot(row0 * ROOM_COLS + col0) = value;
        if (col0 == col1 && row0 == row1)
            return;
        int twice = 2 * error;
        if (twice >= dy) {
            error += dy;
            col0 += step_col;
        }
        if (twice <= dx) {
            error += dx;
            row0 += step_row;
        }
    }
}

// Paints `value` at the pointer cell, and on the way to it from the last
// cell of the stroke under way.
static void stroke_to_pointer(int32_t value) {
    PaintingState &p = painting_state;
    if (p.stroke_active && p.stroke_room == room_number())
        paint_line(p.stroke_col, p.stroke_row, cursor_col, cursor_row, value);
    else
        room_slot(cursor_row * ROOM_COLS + cursor_col) = value;
    p.stroke_active = true;
    p.stroke_room = room_number();
    p.stroke_col = cursor_col;
    p.stroke_row = cursor_row;
}

// ---------------------------------------------------------------------------
// The mouse step
// ---------------------------------------------------------------------------

// Paints, erases, or ends marking, by the buttons held now.
void handle_mouse_buttons() {
    // A button let go since the last mouse step ends the stroke even when it
    // is down again now: two quick clicks are two cells, not a line.
    int released = host_take_releases();
    if (released)
        painting_state.stroke_active = false;
    if (painting_state.mark_click_held && (!left_down() || (released & BUTTON_LEFT)))
        painting_state.mark_click_held = false;
    bool painting = tool_mode == TOOL_PAINT && placement_state == PLACEMENT_NONE &&
                    !painting_state.mark_click_held;
    if (painting && (left_down() || right_down())) {
        // With both buttons down the erase wins, as it came second.
        stroke_to_pointer(right_down() ? 0 : current_tile);
    } else {
        painting_state.stroke_active = false;
    }
    if (tool_mode == TOOL_MARK && placement_state == PLACEMENT_NONE && left_down()) {
        room_slot(SLOT_MARK_COL) = cursor_col;
        room_slot(SLOT_MARK_ROW) = cursor_row;
        room_slot(SLOT_MARK_TAG) = MARK_TAG_VALUE;
        tool_mode = TOOL_PAINT;
        painting_state.mark_click_held = true;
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
