/*
 * Monster plans.  A record holds its start and boundaries with the
 * wizard's offsets, and a record read from a world file may hold anything;
 * a plan holds the cells themselves, so that dragging and stepping work on
 * what the user sees and the record is written back through the wizard's
 * own encoding (record_encoding.h).
 *
 * Every change settles the plan first: the start in the room, the ends
 * inside the room and on either side of the start, as the wizard's
 * confinement leaves every placement it takes click by click.  A plan read
 * and not changed is never written, so an odd record (one a held button
 * made, or a file brought) stays as it is until the user changes it.
 */
#include "patrol_plan.h"

#include "monsters/monster_records.h"
#include "monsters/record_encoding.h"
#include "world/world.h"

#include <cstdio>
#include <cstdlib>
#include <initializer_list>

// ---------------------------------------------------------------------------
// Records
// ---------------------------------------------------------------------------

bool read_monster_plan(int room, int slot, MonsterPlan *plan) {
    if (slot < 1 || slot > placed_monster_slots(room))
        return false;
    auto field = [&](int f) { return monster_field(room, slot, f); };
    MonsterPlan p = {};
    p.start_col = field(FIELD_START_COL);
    p.start_row = clicked_row(field(FIELD_START_ROW));
    int first_col = clicked_boundary_col(field(FIELD_LEFT_TOP_COL));
    int second_col = clicked_boundary_col(field(FIELD_RIGHT_LOW_COL));
    int first_row = clicked_row(field(FIELD_LEFT_TOP_ROW));
    int second_row = clicked_row(field(FIELD_RIGHT_LOW_ROW));
    bool on_start_column = first_col == p.start_col && second_col == p.start_col;
    bool off_start_row = first_row != p.start_row || second_row != p.start_row;
    if (on_start_column && off_start_row) {
        p.axis = PATROL_ALONG_COLUMN;
        p.first = first_row;
        p.second = second_row;
    } else {
        p.axis = PATROL_ALONG_ROW;
        p.first = first_col;
        p.second = second_col;
    }
    p.frames[PLAN_START_FRAME] = picked_frame(field(FIELD_START_FRAME));
    p.frames[PLAN_LAST_LEFT_FRAME] = picked_frame(field(FIELD_LAST_LEFT_FRAME));
    p.frames[PLAN_LAST_RIGHT_FRAME] = picked_frame(field(FIELD_LAST_RIGHT_FRAME));
    p.frames[PLAN_FIRST_RIGHT_FRAME] = picked_frame(field(FIELD_FIRST_RIGHT_FRAME));
    p.speed = field(FIELD_SPEED);
    p.direction = field(FIELD_START_DIRECTION);
    *plan = p;
    return true;
}

void write_monster_plan(int room, int slot, const MonsterPlan &p) {
    if (room < 0 || room >= ROOM_COUNT || slot < 1 || slot > MAX_MONSTERS)
        return;
    auto field = [&](int f) -> int32_t & { return monster_field(room, slot, f); };
    // Which cells the two boundary clicks were on.
    bool along_row = p.axis == PATROL_ALONG_ROW;
    int first_col = along_row ? p.first : p.start_col;
    int second_col = along_row ? p.second : p.start_col;
    int first_row = along_row ? p.start_row : p.first;
    int second_row = along_row ? p.start_row : p.second;
    field(FIELD_START_COL) = stored_start_col(p.start_col);
    field(FIELD_LEFT_TOP_COL) = stored_boundary_col(first_col);
    field(FIELD_RIGHT_LOW_COL) = stored_boundary_col(second_col);
    field(FIELD_START_ROW) = stored_row(p.start_row);
    field(FIELD_LEFT_TOP_ROW) = stored_row(first_row);
    field(FIELD_RIGHT_LOW_ROW) = stored_row(second_row);
    field(FIELD_START_FRAME) = stored_frame(p.frames[PLAN_START_FRAME]);
    field(FIELD_LAST_LEFT_FRAME) = stored_frame(p.frames[PLAN_LAST_LEFT_FRAME]);
    field(FIELD_LAST_RIGHT_FRAME) = stored_frame(p.frames[PLAN_LAST_RIGHT_FRAME]);
    field(FIELD_FIRST_RIGHT_FRAME) = stored_frame(p.frames[PLAN_FIRST_RIGHT_FRAME]);
    field(FIELD_SPEED) = p.speed;
    field(FIELD_START_DIRECTION) = p.direction;
}

bool same_plan(const MonsterPlan &a, const MonsterPlan &b) {
    if (a.start_col != b.start_col || a.start_row != b.start_row || a.axis != b.axis ||
        a.first != b.first || a.second != b.second || a.speed != b.speed ||
        a.direction != b.direction)
        return false;
    for (int i = 0; i < PLAN_FRAMES; i++)
        if (a.frames[i] != b.frames[i])
            return false;
    return true;
}

// ---------------------------------------------------------------------------
// Changes
// ---------------------------------------------------------------------------

// `v` kept within lo..hi.
static int within(int v, int lo, int hi) { return v < lo ? lo : v > hi ? hi : v; }

// The start's place along the plan's axis.
static int start_along(const MonsterPlan &p) {
    return p.axis == PATROL_ALONG_ROW ? p.start_col : p.start_row;
}

int last_cell_along(const MonsterPlan &p) {
    return p.axis == PATROL_ALONG_ROW ? ROOM_COLS - 1 : ROOM_ROWS - 1;
}

MonsterPlan settled_plan(const MonsterPlan &plan) {
    MonsterPlan p = plan;
    if (p.axis != PATROL_ALONG_COLUMN)
        p.axis = PATROL_ALONG_ROW;
    p.start_col = within(p.start_col, 0, ROOM_COLS - 1);
    p.start_row = within(p.start_row, 0, ROOM_ROWS - 1);
    int s = start_along(p);
    p.first = within(p.first, 0, s);
    p.second = within(p.second, s, last_cell_along(p));
    return p;
}

MonsterPlan moved_plan(const MonsterPlan &plan, int col, int row) {
    MonsterPlan p = settled_plan(plan);
    int before = start_along(p);
    p.start_col = within(col, 0, ROOM_COLS - 1);
    p.start_row = within(row, 0, ROOM_ROWS - 1);
    int shift = start_along(p) - before;
    p.first += shift;
    p.second += shift;
    // The patrol fits in the room (it did before), so sliding it back
    // inside keeps both its length and the start within it.
    if (p.first < 0) {
        p.second -= p.first;
        p.first = 0;
    }
    int last = last_cell_along(p);
    if (p.second > last) {
        p.first -= p.second - last;
        p.second = last;
    }
    return p;
}

MonsterPlan drag_plan_handle(const MonsterPlan &plan, int handle, int col, int row) {
    MonsterPlan p = settled_plan(plan);
    bool along_row = p.axis == PATROL_ALONG_ROW;
    int along = along_row ? col : row;
    switch (handle) {
    case HANDLE_FIRST_END:
        p.first = within(along, 0, start_along(p));
        return p;
    case HANDLE_SECOND_END:
        p.second = within(along, start_along(p), last_cell_along(p));
        return p;
    case HANDLE_START: {
        col = within(col, 0, ROOM_COLS - 1);
        row = within(row, 0, ROOM_ROWS - 1);
        bool on_line = along_row ? row == p.start_row : col == p.start_col;
        int at = along_row ? col : row;
        if (on_line && at >= p.first && at <= p.second) {
            p.start_col = col;
            p.start_row = row;
            return p;
        }
        return moved_plan(p, col, row);
    }
    default:
        return p;
    }
}

int handles_at(const MonsterPlan &plan, int col, int row) {
    const MonsterPlan p = plan;
    bool along_row = p.axis == PATROL_ALONG_ROW;
    bool on_line = along_row ? row == p.start_row : col == p.start_col;
    int at = along_row ? col : row;
    int set = 0;
    if (on_line && at == p.first)
        set |= 1 << HANDLE_FIRST_END;
    if (on_line && at == p.second)
        set |= 1 << HANDLE_SECOND_END;
    if (col == p.start_col && row == p.start_row)
        set |= 1 << HANDLE_START;
    return set;
}

int chosen_handle(const MonsterPlan &plan, int press_col, int press_row, int col, int row) {
    int set = handles_at(plan, press_col, press_row);
    for (int h : {HANDLE_FIRST_END, HANDLE_SECOND_END, HANDLE_START})
        if (set == 1 << h)
            return h;
    if (set == 0 || (col == press_col && row == press_row))
        return HANDLE_NONE;
    bool along_row = plan.axis == PATROL_ALONG_ROW;
    int moved_along = along_row ? col - press_col : row - press_row;
    int moved_across = along_row ? row - press_row : col - press_col;
    bool mostly_along = std::abs(moved_along) >= std::abs(moved_across);
    if (mostly_along && moved_along < 0 && (set & 1 << HANDLE_FIRST_END))
        return HANDLE_FIRST_END;
    if (mostly_along && moved_along > 0 && (set & 1 << HANDLE_SECOND_END))
        return HANDLE_SECOND_END;
    if (set & 1 << HANDLE_START)
        return HANDLE_START;
    return (set & 1 << HANDLE_FIRST_END) ? HANDLE_FIRST_END : HANDLE_SECOND_END;
}

// ---------------------------------------------------------------------------
// Words
// ---------------------------------------------------------------------------

void describe_monster(const MonsterPlan &p, int slot, char *out, size_t size) {
    std::snprintf(out, size,
                  "monster %d: start %d,%d - patrol %s %d..%d - frames %d %d %d %d - speed %d - %s",
                  slot, p.start_col, p.start_row, p.axis == PATROL_ALONG_ROW ? "columns" : "rows",
                  p.first, p.second, p.frames[0], p.frames[1], p.frames[2], p.frames[3], p.speed,
                  p.direction == DIRECTION_LEFT ? "left" : "right");
}
