/*
 * The monster editor's fields: each stepped and typed within what the
 * wizard can store, as tables; a start or end set by its field moves as
 * its drag would.
 */
#include "support/wizard_fixture.h"

#include "assets/datafiles.h"
#include "monsters/patrol_plan.h"
#include "monsters/plan_fields.h"
#include "monsters/record_encoding.h"

#include <initializer_list>

namespace {

// Start 10,5 on a row patrol 4..25, frames 1 2 3 4, speed 2, left.
MonsterPlan row_plan() {
    // This plan is already settled, and its start at column 10 sets the limits the tables below
    // rely on: the left end can reach 0..10 and the right end 10..31.
    MonsterPlan p = {};
    p.start_col = 10;
    p.start_row = 5;
    p.axis = PATROL_ALONG_ROW;
    p.first = 4;
    p.second = 25;
    for (int i = 0; i < PLAN_FRAMES; i++)
        p.frames[i] = i + 1;
    p.speed = 2;
    p.direction = DIRECTION_LEFT;
    return p;
}

} // namespace

// The sample monsters.dat holds every frame the strip reaches (0..171).
TEST_F(WizardTest, FieldsStepWithinWhatTheWizardStores) {
    // The frame rows below take 171 as the highest frame, so the test stops here if the strip ends
    // elsewhere.
    ASSERT_EQ(last_monster_frame(), 171);
    // The step is added first and the sum then brought to the nearest limit. A frame of 250 steps
    // to 249 and lands on 171; a speed of 251 steps to 252 and lands on 6. The direction goes by
    // the sign of the step and does not toggle, so Left pressed twice stays left.
    struct Case {
        const char *name;
        int field, value, delta, want;
    } cases[] = {
        {"start column on", PLAN_FIELD_START_COL, 10, 1, 11},
        {"start column at 31", PLAN_FIELD_START_COL, 31, 1, 31},
        {"start column at 0", PLAN_FIELD_START_COL, 0, -1, 0},
        {"start row at 15", PLAN_FIELD_START_ROW, 15, 1, 15},
        {"left end up to the start", PLAN_FIELD_FIRST_END, 10, 1, 10},
        {"left end at 0", PLAN_FIELD_FIRST_END, 0, -1, 0},
        {"right end down to the start", PLAN_FIELD_SECOND_END, 10, -1, 10},
        {"right end at 31", PLAN_FIELD_SECOND_END, 31, 1, 31},
        {"a frame on", PLAN_FIELD_LAST_LEFT_FRAME, 3, 1, 4},
        {"a frame at 0", PLAN_FIELD_START_FRAME, 0, -1, 0},
        {"a frame at the strip's last", PLAN_FIELD_FIRST_RIGHT_FRAME, 171, 1, 171},
        {"a frame from a file, past the strip", PLAN_FIELD_LAST_RIGHT_FRAME, 250, -1, 171},
        {"speed at 6", PLAN_FIELD_SPEED, 6, 1, 6},
        {"speed at 1", PLAN_FIELD_SPEED, 1, -1, 1},
        {"speed from a file, 251", PLAN_FIELD_SPEED, 251, 1, 6},
        {"direction: Right is right", PLAN_FIELD_DIRECTION, DIRECTION_LEFT, 1, DIRECTION_RIGHT},
        {"direction: Left is left", PLAN_FIELD_DIRECTION, DIRECTION_RIGHT, -1, DIRECTION_LEFT},
        {"direction: Left stays left", PLAN_FIELD_DIRECTION, DIRECTION_LEFT, -1, DIRECTION_LEFT},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        MonsterPlan p = row_plan();
        // Set the value as a record could hold it, bypassing the range.
        switch (c.field) {
        case PLAN_FIELD_START_COL: p.start_col = c.value; break;
        case PLAN_FIELD_START_ROW: p.start_row = c.value; break;
        case PLAN_FIELD_FIRST_END: p.first = c.value; break;
        case PLAN_FIELD_SECOND_END: p.second = c.value; break;
        case PLAN_FIELD_SPEED: p.speed = c.value; break;
        // The frame fields are left to the default, which uses their distance from
        // PLAN_FIELD_START_FRAME as the index into frames. They must therefore stay consecutive
        // and in the order of that array.
        case PLAN_FIELD_DIRECTION: p.direction = c.value; break;
        default: p.frames[c.field - PLAN_FIELD_START_FRAME] = c.value;
        }
        // With the patrol opened to the whole row, a start of 0 or 31 lies on it. On 4..25 it
        // would be outside its own patrol, and the row would test settling as well as the step.
        if (c.field == PLAN_FIELD_START_COL || c.field == PLAN_FIELD_START_ROW)
            p.first = 0, p.second = 31;
        MonsterPlan q = stepped_plan(p, c.field, c.delta);
        EXPECT_EQ(plan_field_value(q, c.field), c.want);
        // The limits are taken from the stepped plan, because those of an end depend on where the
        // start is.
        EXPECT_GE(plan_field_value(q, c.field), plan_field_lowest(q, c.field));
        EXPECT_LE(plan_field_value(q, c.field), plan_field_highest(q, c.field));
    }
}

// A start set by its field, on or off its patrol, moves as its drag does.
TEST_F(WizardTest, AStartSetByItsFieldMovesAsItsDrag) {
    // Only 12 lies on the patrol and moves the start alone; the other columns make it bring the
    // patrol along. The drag stays on row 5, since the field changes nothing but the column.
    for (int value : {0, 3, 12, 26, 31}) {
        MonsterPlan by_field = plan_with_field(row_plan(), PLAN_FIELD_START_COL, value);
        MonsterPlan by_drag = drag_plan_handle(row_plan(), HANDLE_START, value, 5);
        EXPECT_TRUE(same_plan(by_field, by_drag)) << "column " << value;
    }
    for (int value : {0, 5, 9, 15}) {
        MonsterPlan by_field = plan_with_field(row_plan(), PLAN_FIELD_START_ROW, value);
        MonsterPlan by_drag = drag_plan_handle(row_plan(), HANDLE_START, 10, value);
        EXPECT_TRUE(same_plan(by_field, by_drag)) << "row " << value;
    }
    // Off the patrol: the patrol came along.
    EXPECT_EQ(plan_with_field(row_plan(), PLAN_FIELD_START_COL, 31).first, 10);
    EXPECT_EQ(plan_with_field(row_plan(), PLAN_FIELD_START_ROW, 9).start_row, 9);
}

TEST_F(WizardTest, DigitsTypeANumberWithinTheFieldsRange) {
    // A digit extends the number while the result fits, and otherwise starts a new one: 1, 17,
    // then 172 is past 171, so 2 remains. A right end must be at least 10, so a first 2 is
    // accepted but waits, leaving 25 in place. After 27 a 4 is refused: 274 is too large, 4 is
    // below 10, and no number from 40 on fits.
    struct Case {
        const char *name;
        int field;
        const char *digits;
        int want;        // the value after the last digit
        int refused;     // how many digits were refused
    } cases[] = {
        {"a frame of three digits", PLAN_FIELD_LAST_LEFT_FRAME, "123", 123, 0},
        {"a frame past the strip starts again", PLAN_FIELD_LAST_LEFT_FRAME, "172", 2, 0},
        {"a frame typed with a leading 0", PLAN_FIELD_START_FRAME, "07", 7, 0},
        {"a speed", PLAN_FIELD_SPEED, "5", 5, 0},
        {"a speed of 7 is refused", PLAN_FIELD_SPEED, "7", 2, 1},
        {"a speed of 0 is refused", PLAN_FIELD_SPEED, "04", 4, 1},
        {"two speed digits: the second starts again", PLAN_FIELD_SPEED, "34", 4, 0},
        {"a start column", PLAN_FIELD_START_COL, "21", 21, 0},
        {"a start column past 31 starts again", PLAN_FIELD_START_COL, "35", 5, 0},
        {"a start row past 15 starts again", PLAN_FIELD_START_ROW, "19", 9, 0},
        {"a left end past the start starts again", PLAN_FIELD_FIRST_END, "12", 2, 0},
        {"a right end's first digit waits for its second", PLAN_FIELD_SECOND_END, "2", 25, 0},
        {"a right end typed", PLAN_FIELD_SECOND_END, "14", 14, 0},
        {"a right end of 27; a 4 can start none", PLAN_FIELD_SECOND_END, "274", 27, 1},
        {"a right end past 31 starts again and waits", PLAN_FIELD_SECOND_END, "3114", 14, 0},
        {"a right end of 0 is refused", PLAN_FIELD_SECOND_END, "0", 25, 1},
        {"the direction takes no digits", PLAN_FIELD_DIRECTION, "01", DIRECTION_LEFT, 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        MonsterPlan p = row_plan();
        // One typing state serves all digits of a row and is new for the next, so no half-typed
        // number carries over.
        FieldTyping typing;
        int refused = 0;
        for (const char *d = c.digits; *d; d++) {
            MonsterPlan before = p;
            // A waiting digit counts as accepted although the value has not changed yet; only a
            // refused one has to leave the whole plan as it was.
            if (!type_plan_digit(&p, &typing, c.field, *d - '0')) {
                refused++;
                EXPECT_TRUE(same_plan(before, p));
            }
        }
        EXPECT_EQ(plan_field_value(p, c.field), c.want);
        EXPECT_EQ(refused, c.refused);
    }
}

// Digits typed into one field and then another start a new number there.
TEST_F(WizardTest, TypingMovesOnWithTheField) {
    MonsterPlan p = row_plan();
    FieldTyping typing;
    // Frame 12 would be within the strip, so it is the change of field alone that makes the 2
    // start a new number instead of extending the 1.
    ASSERT_TRUE(type_plan_digit(&p, &typing, PLAN_FIELD_START_FRAME, 1));
    ASSERT_TRUE(type_plan_digit(&p, &typing, PLAN_FIELD_LAST_LEFT_FRAME, 2));
    EXPECT_EQ(p.frames[PLAN_START_FRAME], 1);
    EXPECT_EQ(p.frames[PLAN_LAST_LEFT_FRAME], 2);
}
