/*
 * The area tools: fill, rectangles, the cell selection, copy, cut, empty
 * and the floating paste.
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
 *
 * A Shift press is taken when its buttons are let go: if the pointer left
 * the pressed cell while Shift was still held, the dragged rectangle is
 * filled (left: the selected tile, right: empty); otherwise it is the flood
 * fill from the pressed cell, kept inside the selection when it was made
 * in one.  A floating paste owns the buttons: a left press places it, a
 * right press gives it up, and nothing paints while it floats.
 */
#include "area_tools.h"

#include "assets/datafiles.h"
#include "editor/base/loop_steps.h"
#include "editor/base/modifier_keys.h"
#include "editor/document/edit_steps.h"
#include "host/host.h"
#include "monsters/wizard.h"
#include "world/cell_flips.h"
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

// Whether (col, row) lies inside `a`.
static bool inside(const CellArea &a, int col, int row) {
    return col >= a.col0 && col <= a.col1 && row >= a.row0 && row <= a.row1;
}

int fill_area(int room, int col, int row, int32_t value, const CellArea *bounds) {
    CellArea whole{0, 0, ROOM_COLS - 1, ROOM_ROWS - 1};
    const CellArea &b = bounds ? *bounds : whole;
    if (room < 0 || room >= ROOM_COUNT || !inside(whole, col, row) || !inside(b, col, row))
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
            if (!inside(whole, n[0], n[1]) || !inside(b, n[0], n[1]))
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

void fill_rectangle(int room, const CellArea &area, int32_t value) {
    for (int r = area.row0; r <= area.row1; r++)
        for (int c = area.col0; c <= area.col1; c++)
            cell_table[room * ROOM_BLOCK + r * ROOM_COLS + c] = value;
}

int paste_cells_at(int room, int col, int row, const int32_t *cells, int cols, int rows) {
    if (room < 0 || room >= ROOM_COUNT)
        return 0;
    // The block's rows and columns that land inside the room.
    int c0 = col < 0 ? -col : 0, r0 = row < 0 ? -row : 0;
    int c1 = ROOM_COLS - col < cols ? ROOM_COLS - col : cols;
    int r1 = ROOM_ROWS - row < rows ? ROOM_ROWS - row : rows;
    int written = 0;
    for (int r = r0; r < r1; r++)
        for (int c = c0; c < c1; c++) {
            cell_table[room * ROOM_BLOCK + (row + r) * ROOM_COLS + col + c] = cells[r * cols + c];
            written++;
        }
    return written;
}

int paste_copy_at(int room, int col, int row) {
    const AreaTools &a = area_tools;
    if (!a.copy_held)
        return 0;
    return paste_cells_at(room, col, row, a.copy_cells, a.copy_cols, a.copy_rows);
}

// ---------------------------------------------------------------------------
// The selection
// ---------------------------------------------------------------------------

// The rectangle between (col0, row0) and (col1, row1).
static CellArea between(int col0, int row0, int col1, int row1) {
    CellArea s;
    s.col0 = col0 < col1 ? col0 : col1;
    s.col1 = col0 < col1 ? col1 : col0;
    s.row0 = row0 < row1 ? row0 : row1;
    s.row1 = row0 < row1 ? row1 : row0;
    return s;
}

// The rectangle between the anchor and (col, row).
static CellArea spanned(int col, int row) {
    return between(area_tools.anchor_col, area_tools.anchor_row, col, row);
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

// The outline of cells `s`, drawn inside the room view's clipping (an
// area reaching past the room is cut there).
static void outline_cells(const CellArea &s) {
    int x0 = s.col0 * CELL_SIZE, y0 = s.row0 * CELL_SIZE;
    int x1 = s.col1 * CELL_SIZE + CELL_SIZE - 1, y1 = s.row1 * CELL_SIZE + CELL_SIZE - 1;
    outline_line(x0, y0, x1, y0);
    outline_line(x0, y1, x1, y1);
    outline_line(x0, y0, x0, y1);
    outline_line(x1, y0, x1, y1);
}

void draw_selection_outline() {
    const AreaTools &a = area_tools;
    if (placement_state != PLACEMENT_NONE)
        return;
    if (selection_in_view())
        outline_cells(a.selection);
    if (a.shift_press && a.shift_rectangle && a.shift_room == room_number())
        outline_cells(between(a.shift_col, a.shift_row, cursor_col, cursor_row));
}

// ---------------------------------------------------------------------------
// The floating paste
// ---------------------------------------------------------------------------

bool paste_floating() { return area_tools.floating; }

// The paste as it would land: its cells where they fall inside the room
// (empty ones in the room's background), an outline, the pointer marker.
void draw_floating_paste() {
    const AreaTools &a = area_tools;
    if (!a.floating || placement_state != PLACEMENT_NONE || !host_pointer_over_room())
        return;
    int background = room_slot(SLOT_BACKGROUND) & 0xFF;
    for (int r = 0; r < a.float_rows && cursor_row + r < ROOM_ROWS; r++)
        for (int c = 0; c < a.float_cols && cursor_col + c < ROOM_COLS; c++) {
            int x = (cursor_col + c) * CELL_SIZE, y = (cursor_row + r) * CELL_SIZE;
            int32_t v = a.float_cells[r * a.float_cols + c];
            if (v == 0)
                rectfill(editor_screen, x, y, x + CELL_SIZE - 1, y + CELL_SIZE - 1, background);
            else if ((uint32_t)v <= LAST_DRAWN_TILE)
                if (BITMAP *tile = tile_bitmap(v))
                    blit(tile, editor_screen, 0, 0, x, y, CELL_SIZE, CELL_SIZE);
        }
    outline_cells(CellArea{cursor_col, cursor_row, cursor_col + a.float_cols - 1, cursor_row + a.float_rows - 1});
    if (BITMAP *marker = tile_bitmap(POINTER_MARKER))
        draw_sprite(editor_screen, marker, cursor_col * CELL_SIZE, cursor_row * CELL_SIZE);
}

// The float goes, nothing written.
static void give_up_float() { area_tools.floating = false; }

int floating_paste_keys() {
    AreaTools &a = area_tools;
    bool escape = plain_key(KEY_ESC) != 0;
    if (a.float_escape_taken && !escape)
        a.float_escape_taken = false;
    if (a.float_escape_taken)
        return STEP_DRAW_ROOM_VIEW;
    if (!a.floating) {
        a.flip_keys_were_down = true;
        return 0;
    }
    if (escape) {
        give_up_float();
        a.float_escape_taken = true;
        return STEP_DRAW_ROOM_VIEW;
    }
    bool h = plain_key(KEY_H) != 0, v = plain_key(KEY_V) != 0;
    bool pressed = (h || v) && !a.flip_keys_were_down;
    a.flip_keys_were_down = h || v;
    if (!pressed)
        return 0;
    flip_cells(a.float_cells, a.float_cols, a.float_rows, h ? FLIP_LEFT_RIGHT : FLIP_TOP_BOTTOM);
    return STEP_DRAW_ROOM_VIEW;
}

// ---------------------------------------------------------------------------
// The clicks
// ---------------------------------------------------------------------------

void look_at_tool_buttons() {
    AreaTools &a = area_tools;
    int down = host_picture_buttons() & PAINT_BUTTONS;
    a.pressed = a.could_press && host_pointer_over_room() ? down & ~a.buttons_were : 0;
    a.buttons_were = down;
    // The frame, direction and speed steps take no clicks: a press made
    // in the wait after the speed key is the tools' once the placement ends.
    a.could_press = placement_allows_editing() || placement_awaits_keys();
    a.shift_at_press = shift_held();
    a.control_at_press = control_held();
}

// A change to the world by a tool: the placement waiting for its start
// click given up, and the step closed before it.
static void begin_change() {
    give_up_placement(false);
    step_boundary();
}

// The Shift press ends as its buttons are let go: the rectangle, or the
// flood fill from the pressed cell.  Right empties, as the right button
// does; with both, the erase wins as in painting.
static void finish_shift_press() {
    AreaTools &a = area_tools;
    a.shift_press = false;
    // A room changed under the press (an arrow key) takes nothing.
    if (a.shift_room != room_number())
        return;
    int32_t value = (a.shift_buttons & BUTTON_RIGHT) ? 0 : current_tile;
    begin_change();
    if (a.shift_rectangle) {
        fill_rectangle(room_number(), between(a.shift_col, a.shift_row, cursor_col, cursor_row), value);
        drop_selection();
    } else if (a.shift_in_selection) {
        // The selection stays, to be filled again or copied.
        fill_area(room_number(), a.shift_col, a.shift_row, value, &a.selection);
    } else {
        fill_area(room_number(), a.shift_col, a.shift_row, value);
        drop_selection();
    }
    step_boundary();
}

// The floating paste's own clicks: left places it as one step, right gives
// it up.
static void take_float_click(int pressed) {
    AreaTools &a = area_tools;
    if (pressed & BUTTON_RIGHT) {
        give_up_float();
        return;
    }
    begin_change();
    paste_cells_at(room_number(), cursor_col, cursor_row, a.float_cells, a.float_cols, a.float_rows);
    step_boundary();
    a.floating = false;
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
        if (a.shift_press) {
            a.shift_buttons |= down;
            if (!a.shift_rectangle && shift_held() &&
                (cursor_col != a.shift_col || cursor_row != a.shift_row))
                a.shift_rectangle = true;
            if (down == 0)
                finish_shift_press();
        }
        a.owns_buttons = down != 0;
        return true;
    }
    // The start click of state 1 and the marking click are not the tools'.
    if (placement_state != PLACEMENT_NONE || tool_mode != TOOL_PAINT)
        return false;
    if (a.floating) {
        if (pressed) {
            take_float_click(pressed);
            a.owns_buttons = true;
        }
        // Nothing paints under a floating paste.
        return true;
    }
    if (!pressed)
        return false;
    if (a.shift_at_press && !a.control_at_press) {
        a.shift_press = true;
        a.shift_rectangle = false;
        a.shift_buttons = pressed | down;
        a.shift_room = room_number();
        a.shift_col = cursor_col;
        a.shift_row = cursor_row;
        a.shift_in_selection = selection_in_view() && inside(a.selection, cursor_col, cursor_row);
        a.owns_buttons = true;
        // Let go already (a quick click): the fill at once.
        if (down == 0) {
            finish_shift_press();
            a.owns_buttons = false;
        }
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
    AreaTools &a = area_tools;
    if (!a.copy_held || !host_pointer_over_room())
        return 0;
    // Floats from the copy as it is; a press of Ctrl+V while one floats
    // starts it afresh, unflipped.
    a.floating = true;
    a.float_cols = a.copy_cols;
    a.float_rows = a.copy_rows;
    std::memcpy(a.float_cells, a.copy_cells, sizeof a.float_cells);
    // A paste beside the selection leaves it, to be copied or cut again.
    a.kept_by_command = true;
    return STEP_DRAW_ROOM_VIEW;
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
