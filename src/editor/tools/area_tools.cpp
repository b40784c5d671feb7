/*
 * The area tools: fill, the cell selection, copy, cut, empty and paste.
 *
 * Each change is one undo step of its own, closed before and after it as
 * the other commands do, so a stroke still being painted stays apart from
 * it.  They change cells only (the selection holds no monsters).  In state
 * 1, where the commands stay open, a change gives a placement waiting for
 * its start click up first, as a room change or a clear does, so that the
 * change is its own step and not part of the placement's.
 *
 * The clicks: a press counts where the buttons were seen up at the look
 * before (after every pass wait, in every state, so a button still held
 * from the wizard's last click is no press), over the room view, with the
 * modifier keys as they were at that moment.  From a tool's press until both
 * buttons are let go the tool owns the buttons: a fill never paints the
 * cell as well, a selection drag never paints its path.
 */
#include "area_tools.h"

#include "editor/base/loop_steps.h"
#include "editor/base/modifier_keys.h"
#include "editor/document/edit_steps.h"
#include "host/host.h"
#include "monsters/wizard.h"
#include "world/world.h"

#include <cstring>

enum {
    BUTTON_LEFT = 1,
    BUTTON_RIGHT = 2,
    PAINT_BUTTONS = BUTTON_LEFT | BUTTON_RIGHT,
    CELL_SIZE = 8,
    OUTLINE_LIGHT = 14, // the map's "you are here" colour
    OUTLINE_DARK = 0,
};

AreaTools area_tools;

// ---------------------------------------------------------------------------
// On the world
// ---------------------------------------------------------------------------

int fill_area(int room, int col, int row, int32_t value) {
    if (room < 0 || room >= ROOM_COUNT || col < 0 || col >= ROOM_COLS || row < 0 || row >= ROOM_ROWS)
        return 0;
    int32_t *cells = &cell_table[room * ROOM_BLOCK];
    const int32_t was = cells[row * ROOM_COLS + col];
    if (was == value)
        return 0;
    // Each cell goes on the stack once: it is written as it is pushed.
    int stack[ROOM_CELLS];
    int top = 0, changed = 0;
    stack[top++] = row * ROOM_COLS + col;
    cells[row * ROOM_COLS + col] = value;
    while (top > 0) {
        int i = stack[--top];
        changed++;
        int c = i % ROOM_COLS, r = i / ROOM_COLS;
        const int next[4][2] = {{c - 1, r}, {c + 1, r}, {c, r - 1}, {c, r + 1}};
        for (const auto &n : next) {
            if (n[0] < 0 || n[0] >= ROOM_COLS || n[1] < 0 || n[1] >= ROOM_ROWS)
                continue;
            int j = n[1] * ROOM_COLS + n[0];
            if (cells[j] != was)
                continue;
            cells[j] = value;
            stack[top++] = j;
        }
    }
    return changed;
}

void copy_area(int room, const CellArea &area) {
    AreaTools &a = area_tools;
    a.copy_cols = area.col1 - area.col0 + 1;
    a.copy_rows = area.row1 - area.row0 + 1;
    for (int r = 0; r < a.copy_rows; r++)
        for (int c = 0; c < a.copy_cols; c++)
            a.copy_cells[r * a.copy_cols + c] =
                cell_table[room * ROOM_BLOCK + (area.row0 + r) * ROOM_COLS + area.col0 + c];
    a.copy_held = true;
}

void empty_area(int room, const CellArea &area) {
    for (int r = area.row0; r <= area.row1; r++)
        for (int c = area.col0; c <= area.col1; c++)
            cell_table[room * ROOM_BLOCK + r * ROOM_COLS + c] = 0;
}

int paste_copy_at(int room, int col, int row) {
    const AreaTools &a = area_tools;
    if (!a.copy_held || room < 0 || room >= ROOM_COUNT)
        return 0;
    // The copy's rows and columns that land inside the room.
    int c0 = col < 0 ? -col : 0, r0 = row < 0 ? -row : 0;
    int c1 = ROOM_COLS - col < a.copy_cols ? ROOM_COLS - col : a.copy_cols;
    int r1 = ROOM_ROWS - row < a.copy_rows ? ROOM_ROWS - row : a.copy_rows;
    int written = 0;
    for (int r = r0; r < r1; r++)
        for (int c = c0; c < c1; c++) {
            cell_table[room * ROOM_BLOCK + (row + r) * ROOM_COLS + col + c] = a.copy_cells[r * a.copy_cols + c];
            written++;
        }
    return written;
}

// ---------------------------------------------------------------------------
// The selection
// ---------------------------------------------------------------------------

// The rectangle between the anchor and (col, row).
static CellArea spanned(int col, int row) {
    const AreaTools &a = area_tools;
    CellArea s;
    s.col0 = a.anchor_col < col ? a.anchor_col : col;
    s.col1 = a.anchor_col < col ? col : a.anchor_col;
    s.row0 = a.anchor_row < row ? a.anchor_row : row;
    s.row1 = a.anchor_row < row ? row : a.anchor_row;
    return s;
}

bool selection_in_view() {
    return area_tools.selection_shown && area_tools.selection_room == room_number();
}

// The selection goes (its outline with it, at the next room view).
static void drop_selection() {
    area_tools.selection_shown = false;
    area_tools.dragging = false;
}

void selection_after_command() {
    if (!area_tools.kept_by_command)
        drop_selection();
    area_tools.kept_by_command = false;
}

// A line of the outline, its pixels light and dark by turns so that it
// shows over any tile.
static void outline_line(int x0, int y0, int x1, int y1) {
    for (int y = y0; y <= y1; y++)
        for (int x = x0; x <= x1; x++)
            putpixel(editor_screen, x, y, ((x + y) & 1) ? OUTLINE_DARK : OUTLINE_LIGHT);
}

void draw_selection_outline() {
    if (!selection_in_view() || placement_state != PLACEMENT_NONE)
        return;
    // Drawn inside the room view's clipping, which the outline never leaves.
    const CellArea &s = area_tools.selection;
    int x0 = s.col0 * CELL_SIZE, y0 = s.row0 * CELL_SIZE;
    int x1 = s.col1 * CELL_SIZE + CELL_SIZE - 1, y1 = s.row1 * CELL_SIZE + CELL_SIZE - 1;
    outline_line(x0, y0, x1, y0);
    outline_line(x0, y1, x1, y1);
    outline_line(x0, y0, x0, y1);
    outline_line(x1, y0, x1, y1);
}

// ---------------------------------------------------------------------------
// The clicks
// ---------------------------------------------------------------------------

void look_at_tool_buttons() {
    AreaTools &a = area_tools;
    int down = host_picture_buttons() & PAINT_BUTTONS;
    a.pressed = a.could_press && host_pointer_over_room() ? down & ~a.buttons_were : 0;
    a.buttons_were = down;
    a.could_press = placement_allows_editing();
    a.shift_at_press = shift_held();
    a.control_at_press = control_held();
}

// A change to the world by a tool: the placement waiting for its start
// click given up, and the step closed before it.
static void begin_change() {
    give_up_placement(false);
    step_boundary();
}

bool take_tool_clicks() {
    AreaTools &a = area_tools;
    int pressed = a.pressed;
    a.pressed = 0;
    int down = host_picture_buttons() & PAINT_BUTTONS;
    if (a.owns_buttons) {
        if (a.dragging) {
            a.selection = spanned(cursor_col, cursor_row);
            if (!(down & BUTTON_LEFT))
                a.dragging = false;
        }
        a.owns_buttons = down != 0;
        return true;
    }
    // The start click of state 1 and the marking click are not the tools'.
    if (!pressed || placement_state != PLACEMENT_NONE || tool_mode != TOOL_PAINT)
        return false;
    if (a.shift_at_press && !a.control_at_press) {
        // Shift with right empties, as the right button does; with both,
        // the erase wins as in painting.
        begin_change();
        fill_area(room_number(), cursor_col, cursor_row,
                  (pressed & BUTTON_RIGHT) ? 0 : current_tile);
        step_boundary();
        drop_selection();
        a.owns_buttons = true;
        return true;
    }
    if (a.control_at_press && (pressed & BUTTON_LEFT)) {
        a.anchor_col = cursor_col;
        a.anchor_row = cursor_row;
        a.selection = spanned(cursor_col, cursor_row);
        a.selection_room = room_number();
        a.selection_shown = true;
        a.dragging = (down & BUTTON_LEFT) != 0;
        a.owns_buttons = true;
        return true;
    }
    if (a.control_at_press)
        return false;
    // A plain press paints: the selection goes.
    drop_selection();
    return false;
}

// ---------------------------------------------------------------------------
// The keys
// ---------------------------------------------------------------------------

int copy_selection_key() {
    if (!selection_in_view())
        return 0;
    copy_area(room_number(), area_tools.selection);
    area_tools.kept_by_command = true;
    return STEP_DRAW_ROOM_VIEW;
}

int cut_selection_key() {
    if (!selection_in_view())
        return 0;
    copy_area(room_number(), area_tools.selection);
    begin_change();
    empty_area(room_number(), area_tools.selection);
    step_boundary();
    area_tools.kept_by_command = true;
    return STEP_DRAW_STRIPS;
}

int delete_selection_key() {
    if (!selection_in_view())
        return 0;
    begin_change();
    empty_area(room_number(), area_tools.selection);
    step_boundary();
    area_tools.kept_by_command = true;
    return STEP_DRAW_STRIPS;
}

int paste_key() {
    if (!area_tools.copy_held || !host_pointer_over_room())
        return 0;
    begin_change();
    paste_copy_at(room_number(), cursor_col, cursor_row);
    step_boundary();
    // A paste beside the selection leaves it, to be copied or cut again.
    area_tools.kept_by_command = true;
    return STEP_DRAW_STRIPS;
}

int escape_selection_key() {
    AreaTools &a = area_tools;
    bool held = plain_key(KEY_ESC);
    if (a.escape_taken && !held)
        a.escape_taken = false;
    if (a.escape_taken)
        return STEP_DRAW_ROOM_VIEW;
    if (!held || !selection_in_view())
        return 0;
    drop_selection();
    a.escape_taken = true;
    return STEP_DRAW_ROOM_VIEW;
}
