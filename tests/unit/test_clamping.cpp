/*
 * The pointer confinement of the boundary clicks: the rules as a table of
 * (state, axis, anchor, mouse) -> cell, every mouse cell checked against
 * the line it must land on, and the confined cell holding until the mouse
 * next reports.
 */
#include "support/wizard_fixture.h"

#include "editor/loop/main_loop.h"
#include "monsters/clamping.h"
#include "monsters/wizard.h"
#include "world/world.h"

namespace {

// The cell clamp_pointer gives for the mouse at (col, row).
std::pair<int, int> clamped(int state, int axis, int ac, int ar, int col, int row) {
    placement_state = state;
    boundary_axis = axis;
    anchor_col = ac;
    anchor_row = ar;
    host_set_cursor(col, row);
    clamp_pointer();
    return {cursor_col, cursor_row};
}

} // namespace

TEST_F(WizardTest, ClampingRulesInTheirOrder) {
    struct Case {
        const char *name;
        int state, axis, ac, ar, col, row, want_col, want_row;
    } cases[] = {
        // State 2: left along the start row or up the start column.
        {"below left: onto the row", 2, 0, 10, 5, 4, 9, 4, 5},
        {"above left: onto the column", 2, 0, 10, 5, 4, 2, 10, 2},
        {"above right: onto the column", 2, 0, 10, 5, 15, 2, 10, 2},
        {"below right: the start cell", 2, 0, 10, 5, 15, 9, 10, 5},
        {"on the row, left", 2, 1, 10, 5, 0, 5, 0, 5},
        {"on the column, top", 2, 1, 10, 5, 10, 0, 10, 0},
        {"the start cell", 2, 0, 10, 5, 10, 5, 10, 5},
        {"axis plays no part", 2, 1, 10, 5, 4, 9, 4, 5},
        {"start in column 0: up only", 2, 0, 0, 7, 5, 3, 0, 3},
        {"start in column 0, below", 2, 0, 0, 7, 5, 12, 0, 7},
        {"start in row 0: left only", 2, 0, 9, 0, 3, 6, 3, 0},
        {"start in row 0, right", 2, 0, 9, 0, 15, 6, 9, 0},
        {"start at (0, 0)", 2, 0, 0, 0, 31, 15, 0, 0},
        {"start at (0, 0), along the row", 2, 1, 0, 0, 5, 0, 0, 0},
        // State 3, axis 0: right along the start row.
        {"row: above right", 3, 0, 10, 5, 25, 2, 25, 5},
        {"row: below right", 3, 0, 10, 5, 25, 12, 25, 5},
        {"row: below left", 3, 0, 10, 5, 4, 9, 10, 5},
        {"row: far corner", 3, 0, 10, 5, 31, 15, 31, 5},
        {"row: start in column 31", 3, 0, 31, 5, 20, 9, 31, 5},
        {"row: start in column 31, above", 3, 0, 31, 5, 31, 0, 31, 5},
        // State 3, axis 1: down the start column.
        {"column: below right", 3, 1, 6, 8, 20, 13, 6, 13},
        {"column: above left", 3, 1, 6, 8, 3, 2, 6, 8},
        {"column: below left", 3, 1, 6, 8, 0, 15, 6, 15},
        {"column: start in row 15", 3, 1, 4, 15, 10, 3, 4, 15},
        // No other state moves the pointer.
        {"state 0", 0, 0, 10, 5, 25, 2, 25, 2},
        {"state 1", 1, 1, 10, 5, 25, 12, 25, 12},
        {"state 4", 4, 0, 10, 5, 3, 14, 3, 14},
        {"state 8", 8, 1, 10, 5, 31, 0, 31, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto cell = clamped(c.state, c.axis, c.ac, c.ar, c.col, c.row);
        EXPECT_EQ(cell.first, c.want_col);
        EXPECT_EQ(cell.second, c.want_row);
    }
}

TEST_F(WizardTest, EveryMouseCellLandsOnThePermittedLineAndStaysThere) {
    const int anchors[][2] = {{10, 5}, {0, 0}, {31, 15}, {0, 15}, {31, 0}, {17, 9}};
    for (auto &a : anchors) {
        for (int state = 2; state <= 3; state++) {
            for (int axis = 0; axis <= 1; axis++) {
                // The line the boundary asked for must lie on.
                auto permitted = [&](int col, int row) {
                    if (state == 2)
                        return (row == a[1] && col <= a[0]) || (col == a[0] && row <= a[1]);
                    if (axis == 0)
                        return row == a[1] && col >= a[0];
                    return col == a[0] && row >= a[1];
                };
                for (int col = 0; col < 32; col++) {
                    for (int row = 0; row < 16; row++) {
                        auto cell = clamped(state, axis, a[0], a[1], col, row);
                        SCOPED_TRACE(testing::Message()
                                     << "state " << state << " axis " << axis << " anchor "
                                     << a[0] << "," << a[1] << " mouse " << col << "," << row);
                        ASSERT_TRUE(permitted(cell.first, cell.second));
                        // A mouse already on the line is not moved...
                        if (permitted(col, row)) {
                            ASSERT_EQ(cell, std::make_pair(col, row));
                        }
                        // ...so the rules applied again change nothing.
                        ASSERT_EQ(clamped(state, axis, a[0], a[1], cell.first, cell.second),
                                  cell);
                    }
                }
            }
        }
    }
}

TEST_F(WizardTest, TheConfinedCellHoldsUntilTheMouseNextReports) {
    placement_state = 3;
    boundary_axis = 0;
    anchor_col = 10;
    anchor_row = 5;
    loop_state.entry = STEP_DRAW_ROOM_VIEW; // a pass of state 3: room view, click, wait
    script_pointer(25, 2);
    pass();
    EXPECT_EQ(cursor_col, 25);
    EXPECT_EQ(cursor_row, 5);
    // The mouse reports nothing: the confined cell stays through the waits
    // and the samples of the next pass.
    host_rest(500);
    EXPECT_EQ(cursor_row, 5);
    pass();
    EXPECT_EQ(cursor_row, 5);
    // Once the wizard has moved on, the next report puts the pointer where
    // the mouse is.
    placement_state = 4;
    host_sample_pointer();
    EXPECT_EQ(cursor_row, 5);
    script_pointer(26, 2);
    host_sample_pointer();
    EXPECT_EQ(cursor_col, 26);
    EXPECT_EQ(cursor_row, 2);
}

TEST_F(WizardTest, TheBoundaryClickTakesTheConfinedCell) {
    pass();
    press_m_for_a_pass();
    click_at(10, 5, 2);
    start_click_pass();
    // The mouse far below and to the right: the first boundary is the start
    // cell itself; then far above and to the left for the second.
    click_at(30, 15);
    pass();
    EXPECT_EQ(field(0, 1, FIELD_LEFT_TOP_COL), 11);
    EXPECT_EQ(field(0, 1, FIELD_LEFT_TOP_ROW), 4);
    click_at(0, 0);
    pass();
    EXPECT_EQ(field(0, 1, FIELD_RIGHT_LOW_COL), 11);
    EXPECT_EQ(field(0, 1, FIELD_RIGHT_LOW_ROW), 4);
    EXPECT_EQ(placement_state, 4);
}
