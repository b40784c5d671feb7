/*
 * Tools over areas of cells: the fill (Shift with a click), the rectangle
 * (Shift with a drag), the selection (Ctrl with a left drag) and what is
 * done with it - copy, cut, empty - and the floating paste: the last copy
 * following the pointer until a click places it.
 */
#pragma once

#include "world/world.h"

#include <cstdint>

// A rectangle of cells, both corners included, col0 <= col1, row0 <= row1.
struct CellArea {
    int col0 = 0, row0 = 0, col1 = 0, row1 = 0;
};

// What the area tools keep between passes.  Only this module reads it; the
// start state assigns a fresh one.
struct AreaTools {
    // The buttons (bit 0 left, bit 1 right) at the last look after a pass
    // wait, and those that went down over the room view at that look.
    int buttons_were = 3; // no press until the buttons were seen up
    bool could_press = false;
    int pressed = 0;
    bool shift_at_press = false, control_at_press = false;
    // From a tool's press until both buttons are let go the tool owns them,
    // so the press never paints as well.
    bool owns_buttons = false;
    bool dragging = false; // a selection follows the pointer
    // The selection, shown as an outline in its room.
    bool selection_shown = false;
    int selection_room = 0;
    int anchor_col = 0, anchor_row = 0;
    CellArea selection;
    // Whether the last command key that ran was one of the selection's own
    // (copy, cut, empty), a paste or Ctrl+S, which leave it shown.
    bool kept_by_command = false;
    // Esc that dropped the selection, until it is let go: not a quit.
    bool escape_taken = false;
    // The last copy: its size and its cells, row by row.
    bool copy_held = false;
    int copy_cols = 0, copy_rows = 0;
    int32_t copy_cells[ROOM_CELLS] = {};
    // A Shift press until its buttons are let go: where it was made, the
    // buttons seen with it, whether it became a rectangle (the pointer left
    // the cell with Shift still held), and the selection it was made in.
    bool shift_press = false, shift_rectangle = false, shift_in_selection = false;
    int shift_buttons = 0, shift_room = 0, shift_col = 0, shift_row = 0;
    // The floating paste: the copy as it will land (flipped or not), top
    // left at the pointer's cell, until a click places it or gives it up.
    bool floating = false;
    int float_cols = 0, float_rows = 0;
    int32_t float_cells[ROOM_CELLS] = {};
    bool flip_keys_were_down = true; // H or V: no press until seen up
    bool float_escape_taken = false;
};
extern AreaTools area_tools;

// ---------------------------------------------------------------------------
// On the world (no input): what the tools do, for the commands and tests
// ---------------------------------------------------------------------------

// Fills the 4-connected area of cells of room `room` that hold what cell
// (col, row) holds with `value`, inside `bounds` when it is given.  Returns
// the cells changed (0 when the cell already holds `value`).
int fill_area(int room, int col, int row, int32_t value, const CellArea *bounds = nullptr);

// Writes `value` into every cell of `area` of room `room`.
void fill_rectangle(int room, const CellArea &area, int32_t value);

// Copies the cells of `area` of room `room` as the last copy.
void copy_area(int room, const CellArea &area);

// Empties the cells of `area` of room `room`.
void empty_area(int room, const CellArea &area);

// Puts the last copy into room `room` with its top-left cell at (col, row),
// the cells past the room's edge left out.  Returns the cells written (0
// without a copy).
int paste_copy_at(int room, int col, int row);

// The same for any block of `cols` x `rows` cells held row by row.
int paste_cells_at(int room, int col, int row, const int32_t *cells, int cols, int rows);

// ---------------------------------------------------------------------------
// In the main loop
// ---------------------------------------------------------------------------

// After every pass wait, in every state: notes a press of the buttons over
// the room view, and the modifier keys with it.
void look_at_tool_buttons();

// The mouse step's first look, in states 0 and 1: a press with Shift fills
// (left: the selected tile, right: empty), a left press with Ctrl starts a
// selection and drags it; a plain press drops the selection.  True while a
// tool owns the buttons: the painting step is then not run.
bool take_tool_clicks();

// The selection's outline over the room view, while it is shown in the
// current room and no placement is under way; and the rectangle being
// dragged with Shift.
void draw_selection_outline();

// The floating paste over the room view at the pointer's cell, outlined,
// with the pointer marker on top.
void draw_floating_paste();

// Whether a paste floats.
bool paste_floating();

// While a paste floats: H flips it left to right, V top to bottom, Esc
// gives it up.  The step the loop goes to, or 0.
int floating_paste_keys();

// The selection's keys in the command keys: Ctrl+C copies it, Ctrl+X copies
// and empties it, Delete empties it, Ctrl+V floats the last copy at the
// pointer's cell (a left click places it, a right click gives it up), Esc
// drops it.  Return the step the loop goes to, or 0
// when the key did nothing here (no selection, no copy, pointer off the
// room).
int copy_selection_key();
int cut_selection_key();
int delete_selection_key();
int paste_key();
int escape_selection_key();

// After a command key that jumped: the selection goes unless that command
// was one of its own, a paste or Ctrl+S.
void selection_after_command();

// Whether a selection is shown in the current room.
bool selection_in_view();
