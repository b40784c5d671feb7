/*
 * A monster plan's fields as the monster editor lists them, one value
 * each, with the range the wizard could store for it: stepped by one or
 * typed digit by digit, never left outside that range.
 */
#pragma once

#include "monsters/patrol_plan.h"

#include <cstddef>

enum PlanField {
    PLAN_FIELD_START_COL,
    PLAN_FIELD_START_ROW,
    PLAN_FIELD_FIRST_END,
    PLAN_FIELD_SECOND_END,
    PLAN_FIELD_START_FRAME,
    PLAN_FIELD_LAST_LEFT_FRAME,
    PLAN_FIELD_LAST_RIGHT_FRAME,
    PLAN_FIELD_FIRST_RIGHT_FRAME,
    PLAN_FIELD_SPEED,
    PLAN_FIELD_DIRECTION,
    PLAN_FIELD_COUNT,
};

// The field's name as listed: "start column", "left end" or "top end", ...
const char *plan_field_label(const MonsterPlan &plan, int field);

// The field's value: a cell, a monsters.dat entry, the speed, or the
// direction as stored (DIRECTION_LEFT, DIRECTION_RIGHT).
int plan_field_value(const MonsterPlan &plan, int field);

// The lowest and highest value the field can take in this plan: an end
// reaches from the room's edge to the start, a frame is one the monster
// strip selects, a speed 1..6.
int plan_field_lowest(const MonsterPlan &plan, int field);
int plan_field_highest(const MonsterPlan &plan, int field);

// The plan with the field set to `value`, kept within its range; a start
// or an end set moves as a drag of it to that cell would.
MonsterPlan plan_with_field(const MonsterPlan &plan, int field, int value);

// The plan with the field stepped by `delta` (Left -1, Right +1); the
// direction is set by it instead, Left to left and Right to right.
MonsterPlan stepped_plan(const MonsterPlan &plan, int field, int delta);

// A number being typed into one field.
struct FieldTyping {
    int field = -1;   // the field the digits went to; -1: none yet
    int number = 0;
};

// Digit `digit` typed into `field`: appended to the number typed there so
// far while more digits could still give a value in range, else the
// number starts again with it; a digit that cannot start one either (7
// for a speed, any for the direction) is refused.  The field takes the
// number once it lies in range (a right end of at least 10 typed as 14
// waits after the 1).  True when the digit was taken.
bool type_plan_digit(MonsterPlan *plan, FieldTyping *typing, int field, int digit);
