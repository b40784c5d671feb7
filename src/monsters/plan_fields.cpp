/*
 * Plan fields.  The start and the ends are set through the same drag the
 * handles make (patrol_plan.h), so a typed or stepped cell obeys the same
 * confinement as a dragged one.  Frames reach as far as the strip keys
 * select: any frame the wizard can be given is one of them.
 */
#include "plan_fields.h"

#include "assets/datafiles.h"
#include "monsters/record_encoding.h"
#include "world/world.h"

enum { DECIMAL = 10 };

// ---------------------------------------------------------------------------
// Names, values and ranges
// ---------------------------------------------------------------------------

// Which frame of the plan a frame field is, or -1.
static int frame_index(int field) {
    return field >= PLAN_FIELD_START_FRAME && field <= PLAN_FIELD_FIRST_RIGHT_FRAME
               ? field - PLAN_FIELD_START_FRAME
               : -1;
}

const char *plan_field_label(const MonsterPlan &p, int field) {
    bool along_row = p.axis == PATROL_ALONG_ROW;
    switch (field) {
    case PLAN_FIELD_START_COL: return "start column";
    case PLAN_FIELD_START_ROW: return "start row";
    case PLAN_FIELD_FIRST_END: return along_row ? "left end column" : "top end row";
    case PLAN_FIELD_SECOND_END: return along_row ? "right end column" : "low end row";
    case PLAN_FIELD_START_FRAME: return "start frame";
    case PLAN_FIELD_LAST_LEFT_FRAME: return "last left frame";
    case PLAN_FIELD_LAST_RIGHT_FRAME: return "last right frame";
    case PLAN_FIELD_FIRST_RIGHT_FRAME: return "first right frame";
    case PLAN_FIELD_SPEED: return "speed";
    case PLAN_FIELD_DIRECTION: return "direction";
    default: return "";
    }
}

int plan_field_value(const MonsterPlan &p, int field) {
    switch (field) {
    case PLAN_FIELD_START_COL: return p.start_col;
    case PLAN_FIELD_START_ROW: return p.start_row;
    case PLAN_FIELD_FIRST_END: return p.first;
    case PLAN_FIELD_SECOND_END: return p.second;
    case PLAN_FIELD_SPEED: return p.speed;
    case PLAN_FIELD_DIRECTION: return p.direction;
    default: return frame_index(field) >= 0 ? p.frames[frame_index(field)] : 0;
    }
}

int plan_field_lowest(const MonsterPlan &plan, int field) {
    MonsterPlan p = settled_plan(plan);
    switch (field) {
    case PLAN_FIELD_SECOND_END: return p.axis == PATROL_ALONG_ROW ? p.start_col : p.start_row;
    case PLAN_FIELD_SPEED: return FIRST_SPEED;
    case PLAN_FIELD_DIRECTION: return DIRECTION_RIGHT;
    default: return 0;
    }
}

int plan_field_highest(const MonsterPlan &plan, int field) {
    MonsterPlan p = settled_plan(plan);
    switch (field) {
    case PLAN_FIELD_START_COL: return ROOM_COLS - 1;
    case PLAN_FIELD_START_ROW: return ROOM_ROWS - 1;
    case PLAN_FIELD_FIRST_END: return p.axis == PATROL_ALONG_ROW ? p.start_col : p.start_row;
    case PLAN_FIELD_SECOND_END: return last_cell_along(p);
    case PLAN_FIELD_SPEED: return LAST_SPEED;
    case PLAN_FIELD_DIRECTION: return DIRECTION_LEFT;
    default: return last_monster_frame();
    }
}

// ---------------------------------------------------------------------------
// Changing a field
// ---------------------------------------------------------------------------

MonsterPlan plan_with_field(const MonsterPlan &plan, int field, int value) {
    int lo = plan_field_lowest(plan, field), hi = plan_field_highest(plan, field);
    value = value < lo ? lo : value > hi ? hi : value;
    MonsterPlan p = plan;
    bool along_row = settled_plan(plan).axis == PATROL_ALONG_ROW;
    switch (field) {
    case PLAN_FIELD_START_COL: return drag_plan_handle(plan, HANDLE_START, value, p.start_row);
    case PLAN_FIELD_START_ROW: return drag_plan_handle(plan, HANDLE_START, p.start_col, value);
    case PLAN_FIELD_FIRST_END:
    case PLAN_FIELD_SECOND_END: {
        int handle = field == PLAN_FIELD_FIRST_END ? HANDLE_FIRST_END : HANDLE_SECOND_END;
        return along_row ? drag_plan_handle(plan, handle, value, p.start_row)
                         : drag_plan_handle(plan, handle, p.start_col, value);
    }
    case PLAN_FIELD_SPEED: p.speed = value; return p;
    case PLAN_FIELD_DIRECTION: p.direction = value; return p;
    default:
        if (frame_index(field) >= 0)
            p.frames[frame_index(field)] = value;
        return p;
    }
}

MonsterPlan stepped_plan(const MonsterPlan &plan, int field, int delta) {
    if (field == PLAN_FIELD_DIRECTION) {
        MonsterPlan p = plan;
        if (delta != 0)
            p.direction = delta < 0 ? DIRECTION_LEFT : DIRECTION_RIGHT;
        return p;
    }
    int lo = plan_field_lowest(plan, field), hi = plan_field_highest(plan, field);
    int v = plan_field_value(plan, field);
    // A value a file brought from outside the range steps from its edge.
    v = v < lo ? lo : v > hi ? hi : v + delta;
    return plan_with_field(plan, field, v);
}

// Whether digits typed after `n` can still give a number in lo..hi (a 0
// first is the number 0 alone).
static bool can_lead_to(long n, int lo, int hi) {
    if (n == 0)
        return lo <= 0 && 0 <= hi;
    for (long a = n, b = n; a <= hi; a = a * DECIMAL, b = b * DECIMAL + DECIMAL - 1)
        if (b >= lo)
            return true;
    return false;
}

bool type_plan_digit(MonsterPlan *plan, FieldTyping *typing, int field, int digit) {
    if (field == PLAN_FIELD_DIRECTION || digit < 0 || digit >= DECIMAL)
        return false;
    int lo = plan_field_lowest(*plan, field), hi = plan_field_highest(*plan, field);
    long longer = (long)typing->number * DECIMAL + digit;
    long number;
    if (typing->field == field && can_lead_to(longer, lo, hi))
        number = longer;
    else if (can_lead_to(digit, lo, hi))
        number = digit;
    else
        return false;
    typing->field = field;
    typing->number = (int)number;
    // Until the number reaches the range (1 on the way to 14) it waits.
    if (number >= lo && number <= hi)
        *plan = plan_with_field(*plan, field, (int)number);
    return true;
}
