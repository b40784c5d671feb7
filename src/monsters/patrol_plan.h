/*
 * A placed monster as the user sees it: its start cell, the two ends of its
 * patrol, its four frames, speed and direction - cells as clicked and
 * frames as the strip shows them, not the stored offsets.  Read from a
 * record, changed by dragging its handles or stepping its fields, and
 * written back exactly as the wizard writes a placement.
 */
#pragma once

#include <cstddef>

enum {
    PATROL_ALONG_ROW = 0,    // boundary_axis 0: ends are columns
    PATROL_ALONG_COLUMN = 1, // boundary_axis 1: ends are rows
    PLAN_FRAMES = 4,
};

// The frames in the order the wizard asks for them.
enum { PLAN_START_FRAME, PLAN_LAST_LEFT_FRAME, PLAN_LAST_RIGHT_FRAME, PLAN_FIRST_RIGHT_FRAME };

struct MonsterPlan {
    int start_col, start_row;
    int axis;          // PATROL_ALONG_ROW or PATROL_ALONG_COLUMN
    int first, second; // the patrol's ends along the axis, as clicked
    int frames[PLAN_FRAMES]; // monsters.dat entries
    int speed;         // 1..6
    int direction;     // DIRECTION_LEFT or DIRECTION_RIGHT
};

// What a drag can hold on to.
enum PatrolHandle { HANDLE_NONE, HANDLE_FIRST_END, HANDLE_SECOND_END, HANDLE_START };

// ---------------------------------------------------------------------------
// Records
// ---------------------------------------------------------------------------

// Slot `slot` of room `room` as a plan.  A patrol along the column is one
// whose boundary columns both name the start column while a boundary row
// differs from the start row; everything else reads as along the row.
// False when the slot holds no placed monster.
bool read_monster_plan(int room, int slot, MonsterPlan *plan);

// Writes `plan` into slot `slot` of room `room` as the wizard would have
// stored that start, those boundaries, frames, speed and direction.
void write_monster_plan(int room, int slot, const MonsterPlan &plan);

bool same_plan(const MonsterPlan &a, const MonsterPlan &b);

// ---------------------------------------------------------------------------
// Changes, each giving a plan the wizard's clicks could have made
// ---------------------------------------------------------------------------

// The last cell along the plan's axis: column 31 or row 15.
int last_cell_along(const MonsterPlan &plan);

// The plan kept inside the room with its start inside its patrol: start
// cell in the room, ends in 0..last_cell_along, first <= start <= second
// along the axis.  Frames, speed and direction are left as they are.
MonsterPlan settled_plan(const MonsterPlan &plan);

// `handle` dragged to cell (col, row), under the wizard's confinement: an
// end moves along the patrol's row or column, the first never past the
// start towards the second and the second never past it towards the
// first.  The start dragged onto another cell of its patrol moves alone;
// dragged anywhere off it, it takes the patrol along, the same length and
// the start at the same place in it, slid back inside the room where it
// would leave it.
MonsterPlan drag_plan_handle(const MonsterPlan &plan, int handle, int col, int row);

// The whole monster moved so that it starts at (col, row): the patrol
// moved with it and slid back inside the room where it would leave it.
MonsterPlan moved_plan(const MonsterPlan &plan, int col, int row);

// The handles on cell (col, row) as a bit set (1 << handle).
int handles_at(const MonsterPlan &plan, int col, int row);

// Which of the handles pressed at (press_col, press_row) a drag now at
// (col, row) holds.  One handle is itself; where several share the cell
// (a patrol end on the start cell), the way the drag went decides: back
// along the axis the first end, on along it the second, off the axis the
// start.  HANDLE_NONE while none was pressed or the drag has not yet
// left a shared cell.
int chosen_handle(const MonsterPlan &plan, int press_col, int press_row, int col, int row);

// ---------------------------------------------------------------------------
// Words
// ---------------------------------------------------------------------------

// "monster K: start C,R - patrol columns A..B - frames F1 F2 F3 F4 -
// speed S - left" (or "rows A..B", "right"), for slot `slot`.
void describe_monster(const MonsterPlan &plan, int slot, char *out, size_t size);
