/*
 * Monster plans: a record read back as the user's cells and frames and
 * written again with exactly the bytes the wizard gives the same clicks;
 * dragged ends and starts kept inside the wizard's confinement, as a table;
 * which handle a drag holds; which monster's picture covers a cell.
 */
#include "support/wizard_fixture.h"

#include "monsters/monster_records.h"
#include "monsters/patrol_plan.h"
#include "monsters/record_encoding.h"
#include "world/world.h"

#include <array>
#include <string>

namespace {

using Record = std::array<int32_t, MONSTER_FIELDS>;

// Copies the slot's fields out as one value, so that whole records compare in a single EXPECT_EQ
// and a record can be kept while its slot is written again.
Record record_of(int room, int slot) {
    Record r;
    for (int f = 0; f < MONSTER_FIELDS; f++)
        r[f] = monster_field(room, slot, f);
    return r;
}

// Writes straight into the slot through monster_field with no range check, so a test can store
// what a world file could hold, such as a row of 255. The room's monster_count is left alone and
// has to be set by the caller before the slot counts as placed.
void put_record(int room, int slot, const Record &r) {
    for (int f = 0; f < MONSTER_FIELDS; f++)
        monster_field(room, slot, f) = r[f];
}

// A plan along a row or column with frames 1 2 3 4, speed 2, left.
MonsterPlan plan_of(int axis, int col, int row, int first, int second) {
    // The ends are columns on a row patrol and rows on a column patrol. They are stored as given,
    // neither put in order nor confined, so a caller can pass 12 and 6 to get a plan that still
    // needs settling.
    MonsterPlan p = {};
    p.start_col = col;
    p.start_row = row;
    p.axis = axis;
    p.first = first;
    p.second = second;
    for (int i = 0; i < PLAN_FRAMES; i++)
        p.frames[i] = i + 1;
    p.speed = 2;
    p.direction = DIRECTION_LEFT;
    return p;
}

// The title is built for monster number 1, so every expected text begins with it. The local
// buffer's size goes along with it, and the text is copied into the returned string before the
// buffer goes out of scope.
std::string text_of(const MonsterPlan &p) {
    char s[160];
    describe_monster(p, 1, s, sizeof s);
    return s;
}

} // namespace

// ---------------------------------------------------------------------------
// Reading and writing records
// ---------------------------------------------------------------------------

// Each placement made by the wizard reads back as the cells clicked (after
// the confinement) and writes back byte for byte into an empty slot.
TEST_F(WizardTest, PlansReadAndWriteTheWizardsOwnBytes) {
    // The first line of fields is what is clicked and pressed, the second what the plan must then
    // read. In the first row the ends are clicked at 4,9 and 25,2 while the start is on row 5:
    // only the columns 4 and 25 count, because the patrol stays on the start's row. In the second
    // the clicks 3,2 and 20,13 leave the rows 2 and 13 of column 6.
    struct Case {
        const char *name;
        int sc, sr, c1, r1, c2, r2, f1, f2, f3, direction_key, speed_key;
        int axis, first, second, frame, speed, direction;
    } cases[] = {
        {"along a row", 10, 5, 4, 9, 25, 2, 9, 12, 11, KEY_R, KEY_3, 0, 4, 25, 7, 3, 0},
        {"along a column", 6, 8, 3, 2, 20, 13, 2, 5, 5, KEY_L, KEY_6, 1, 2, 13, 7, 6, 1},
        {"top row, column 31", 20, 0, 3, 0, 31, 0, 0, 0, 0, KEY_R, KEY_1, 0, 3, 31, 7, 1, 0},
        {"all on the start cell", 0, 0, 0, 0, 0, 15, 4, 4, 4, KEY_L, KEY_2, 0, 0, 0, 7, 2, 1},
        {"column reaching row 15", 31, 7, 31, 0, 31, 15, 1, 2, 3, KEY_R, KEY_5, 1, 0, 15, 7, 5, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        // This number comes back as the plan's start frame, the 7 in every row of the table.
        current_monster = 7;
        pass();
        place(c.sc, c.sr, c.c1, c.r1, c.c2, c.r2, c.f1, c.f2, c.f3, c.direction_key, c.speed_key);
        // A failed ASSERT inside place would return from place only, so the test has to stop here
        // itself or it would go on with a record that was never finished.
        ASSERT_FALSE(HasFatalFailure());
        Record wizard = record_of(0, 1);

        MonsterPlan p;
        ASSERT_TRUE(read_monster_plan(0, 1, &p));
        EXPECT_EQ(p.start_col, c.sc);
        EXPECT_EQ(p.start_row, c.sr);
        EXPECT_EQ(p.axis, c.axis);
        EXPECT_EQ(p.first, c.first);
        EXPECT_EQ(p.second, c.second);
        EXPECT_EQ(p.frames[PLAN_START_FRAME], c.frame);
        EXPECT_EQ(p.frames[PLAN_LAST_LEFT_FRAME], c.f1);
        EXPECT_EQ(p.frames[PLAN_LAST_RIGHT_FRAME], c.f2);
        EXPECT_EQ(p.frames[PLAN_FIRST_RIGHT_FRAME], c.f3);
        EXPECT_EQ(p.speed, c.speed);
        EXPECT_EQ(p.direction, c.direction);

        // With the empty value in every field first, a field that write_monster_plan skipped would
        // differ from the wizard's. Comparing with the wizard's own record also catches a mistake
        // that reading and writing share, which a plain round trip would hide.
        Record empty;
        empty.fill(EMPTY_MONSTER_FIELD);
        put_record(0, 2, empty);
        monster_count[0] = 2;
        write_monster_plan(0, 2, p);
        EXPECT_EQ(record_of(0, 2), wizard);
    }
}

// A patrol whose ends are both the start cell reads as along the row,
// and writes the same bytes either way, since both name the same cells.
TEST_F(WizardTest, ZeroLengthPatrolWritesTheSameBytesEitherWay) {
    // The order is start column, two column ends stored one higher, three row fields stored one
    // lower, four frames stored one higher, speed and direction. Here the ends are 6 - 1 = 5 and
    // the row is 2 + 1 = 3, so the start and both ends are the cell 5,3.
    Record r = {5, 6, 6, 2, 2, 2, 1, 2, 3, 4, 1, 0};
    put_record(3, 1, r);
    monster_count[3] = 1;
    MonsterPlan p;
    ASSERT_TRUE(read_monster_plan(3, 1, &p));
    EXPECT_EQ(p.axis, PATROL_ALONG_ROW);
    // Zeroed so that the equality below can come only from what write_monster_plan stores.
    put_record(3, 1, Record{});
    write_monster_plan(3, 1, p);
    EXPECT_EQ(record_of(3, 1), r);
    p.axis = PATROL_ALONG_COLUMN;
    // Ends along a column are rows, so they have to follow the change of axis: left at 5 they
    // would name row 5 instead of the start's row 3.
    p.first = p.second = p.start_row;
    write_monster_plan(3, 1, p);
    EXPECT_EQ(record_of(3, 1), r);
}

// A record read back from a world file keeps its bytes: the top row's -1
// reads 255, and writes back as -1, whose file byte is 255 again.
TEST_F(WizardTest, TopRowReadBackFromAFileIsRowZero) {
    put_record(0, 1, Record{7, 3, 12, 255, 255, 255, 5, 6, 7, 8, 4, 1});
    monster_count[0] = 1;
    MonsterPlan p;
    ASSERT_TRUE(read_monster_plan(0, 1, &p));
    EXPECT_EQ(p.start_row, 0);
    EXPECT_EQ(p.first, 2);
    EXPECT_EQ(p.second, 11);
    write_monster_plan(0, 1, p);
    Record back = record_of(0, 1);
    // The fields are wider than a byte, so -1 and 255 differ as numbers although they are the same
    // file byte. The mask turns both into 255 and leaves the small values as they are.
    for (int f = 0; f < MONSTER_FIELDS; f++)
        EXPECT_EQ(back[f] & 0xFF, (Record{7, 3, 12, 255, 255, 255, 5, 6, 7, 8, 4, 1}[f]) & 0xFF) << f;
    EXPECT_EQ(text_of(p), "monster 1: start 7,0 - patrol columns 2..11 - frames 4 5 6 7 - speed 4 - left");
}

TEST_F(WizardTest, OnlyPlacedSlotsReadAsPlans) {
    MonsterPlan p;
    // Slots are numbered from 1: with a count of 2, slot 2 is the last that reads, 3 is past the
    // count and 0 is no slot at all.
    monster_count[0] = 2;
    EXPECT_TRUE(read_monster_plan(0, 2, &p));
    EXPECT_FALSE(read_monster_plan(0, 3, &p));
    EXPECT_FALSE(read_monster_plan(0, 0, &p));
    // A count beyond the slots does not open more of them. Slot 8 is still the last that reads,
    // and 9 is refused although it is below 200.
    monster_count[0] = 200;
    EXPECT_TRUE(read_monster_plan(0, 8, &p));
    EXPECT_FALSE(read_monster_plan(0, 9, &p));
}

TEST(PatrolPlanWords, TitleNamesCellsAndFramesAsSeen) {
    EXPECT_EQ(text_of(plan_of(PATROL_ALONG_ROW, 10, 5, 4, 25)),
              "monster 1: start 10,5 - patrol columns 4..25 - frames 1 2 3 4 - speed 2 - left");
    MonsterPlan c = plan_of(PATROL_ALONG_COLUMN, 6, 8, 2, 13);
    c.direction = DIRECTION_RIGHT;
    c.speed = 6;
    EXPECT_EQ(text_of(c), "monster 1: start 6,8 - patrol rows 2..13 - frames 1 2 3 4 - speed 6 - right");
}

// ---------------------------------------------------------------------------
// Dragging
// ---------------------------------------------------------------------------

TEST(PatrolPlanDrags, EveryResultKeepsTheWizardsConfinement) {
    const int R = PATROL_ALONG_ROW, C = PATROL_ALONG_COLUMN;
    // An end uses only the coordinate along its patrol and stops at the start or the wall. A start
    // that leaves its patrol shifts both ends by its own step, and the patrol is then slid back
    // into the room without being cut: from 10 to 27 is 17 on, 4..25 becomes 21..42, and 11 back
    // gives 10..31.
    struct Case {
        const char *name;
        int axis, col, row, first, second; // the plan before
        int handle, to_col, to_row;        // the drag
        int want_col, want_row, want_first, want_second;
    } cases[] = {
        // Row patrol 4..25 starting at 10,5.
        {"first end left", R, 10, 5, 4, 25, HANDLE_FIRST_END, 1, 5, 10, 5, 1, 25},
        {"first end off the row stays on it", R, 10, 5, 4, 25, HANDLE_FIRST_END, 7, 12, 10, 5, 7, 25},
        {"first end stops at the start", R, 10, 5, 4, 25, HANDLE_FIRST_END, 18, 5, 10, 5, 10, 25},
        {"first end stops at column 0", R, 10, 5, 4, 25, HANDLE_FIRST_END, -3, 5, 10, 5, 0, 25},
        {"second end right", R, 10, 5, 4, 25, HANDLE_SECOND_END, 31, 2, 10, 5, 4, 31},
        {"second end stops at the start", R, 10, 5, 4, 25, HANDLE_SECOND_END, 2, 5, 10, 5, 4, 10},
        {"second end stops at column 31", R, 10, 5, 4, 25, HANDLE_SECOND_END, 40, 5, 10, 5, 4, 31},
        {"start within its patrol moves alone", R, 10, 5, 4, 25, HANDLE_START, 20, 5, 20, 5, 4, 25},
        {"start onto an end moves alone", R, 10, 5, 4, 25, HANDLE_START, 4, 5, 4, 5, 4, 25},
        {"start past the second end takes the patrol", R, 10, 5, 4, 25, HANDLE_START, 27, 5, 27, 5,
         10, 31},
        {"start to another row takes the patrol", R, 10, 5, 4, 25, HANDLE_START, 12, 9, 12, 9, 6, 27},
        {"start to another row, slid back at the right", R, 10, 5, 4, 25, HANDLE_START, 20, 9, 20, 9,
         10, 31},
        {"start to another row, slid back at the left", R, 10, 5, 4, 25, HANDLE_START, 2, 14, 2, 14,
         0, 21},
        {"start kept in the room", R, 10, 5, 4, 25, HANDLE_START, 35, -2, 31, 0, 10, 31},
        // Column patrol rows 2..13 starting at 6,8.
        {"column: first end up", C, 6, 8, 2, 13, HANDLE_FIRST_END, 20, 0, 6, 8, 0, 13},
        {"column: first end stops at the start", C, 6, 8, 2, 13, HANDLE_FIRST_END, 6, 11, 6, 8, 8, 13},
        {"column: second end down", C, 6, 8, 2, 13, HANDLE_SECOND_END, 0, 15, 6, 8, 2, 15},
        {"column: second end stops at row 15", C, 6, 8, 2, 13, HANDLE_SECOND_END, 6, 22, 6, 8, 2, 15},
        {"column: second end stops at the start", C, 6, 8, 2, 13, HANDLE_SECOND_END, 6, 1, 6, 8, 2, 8},
        {"column: start along it", C, 6, 8, 2, 13, HANDLE_START, 6, 3, 6, 3, 2, 13},
        {"column: start to another column", C, 6, 8, 2, 13, HANDLE_START, 20, 9, 20, 9, 3, 14},
        {"column: slid back at the bottom", C, 6, 8, 2, 13, HANDLE_START, 1, 14, 1, 14, 4, 15},
        {"column: slid back at the top", C, 6, 8, 2, 13, HANDLE_START, 30, 0, 30, 0, 0, 11},
        // A patrol of one cell.
        {"one cell: an end cannot pass the start", R, 8, 3, 8, 8, HANDLE_FIRST_END, 12, 3, 8, 3, 8, 8},
        {"one cell: the start takes it along", R, 8, 3, 8, 8, HANDLE_START, 9, 3, 9, 3, 9, 9},
        // Odd records (a held button, a file) are first put right.
        {"start outside its patrol is settled first", R, 10, 5, 12, 6, HANDLE_SECOND_END, 14, 5, 10, 5,
         10, 14},
        {"start column 32 is settled first", R, 32, 5, 4, 33, HANDLE_FIRST_END, 2, 5, 31, 5, 2, 31},
        {"no handle changes nothing but settling", R, 10, 5, 4, 25, HANDLE_NONE, 0, 0, 10, 5, 4, 25},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The plan goes in unsettled, so the odd rows test what the drag does with them: start 10
        // with ends 12 and 6 first becomes 10..10, and pulling the second end to 14 then gives
        // 10..14.
        MonsterPlan before = plan_of(c.axis, c.col, c.row, c.first, c.second);
        MonsterPlan p = drag_plan_handle(before, c.handle, c.to_col, c.to_row);
        EXPECT_EQ(p.start_col, c.want_col);
        EXPECT_EQ(p.start_row, c.want_row);
        EXPECT_EQ(p.first, c.want_first);
        EXPECT_EQ(p.second, c.want_second);
        EXPECT_EQ(p.axis, c.axis);
        // What a drag never changes, and what every result obeys.
        EXPECT_EQ(p.speed, before.speed);
        EXPECT_EQ(p.direction, before.direction);
        for (int i = 0; i < PLAN_FRAMES; i++)
            EXPECT_EQ(p.frames[i], before.frames[i]);
        // The ends are compared with the start's coordinate on the same axis. The order 0, first,
        // start, second, last cell must hold, the last cell being 31 along a row and 15 along a
        // column.
        int along = c.axis == R ? p.start_col : p.start_row;
        EXPECT_LE(0, p.first);
        EXPECT_LE(p.first, along);
        EXPECT_LE(along, p.second);
        EXPECT_LE(p.second, last_cell_along(p));
        // Settling a result must change nothing, so one drag's plan can go into the next without a
        // jump.
        EXPECT_TRUE(same_plan(settled_plan(p), p));
    }
}

// A start dragged off its patrol keeps the patrol's length.
TEST(PatrolPlanDrags, AStartOffItsPatrolKeepsItsLength) {
    // Columns go by threes and never meet 10, rows go by twos and never meet 7, so on either axis
    // each target is off the line of the patrol and the start has to take it along.
    for (int axis : {PATROL_ALONG_ROW, PATROL_ALONG_COLUMN})
        for (int col = 0; col < ROOM_COLS; col += 3)
            for (int row = 0; row < ROOM_ROWS; row += 2) {
                // Start 10,7 lies within 6..12 both as a column and as a row, so the same numbers
                // give a settled plan on both axes.
                MonsterPlan p = drag_plan_handle(plan_of(axis, 10, 7, 6, 12), HANDLE_START, col, row);
                // The wall must move both ends together. With the start at column 0 the row patrol
                // goes 10 back to -4..2 and is slid to 0..6, still 6 apart.
                EXPECT_EQ(p.second - p.first, 6) << axis << " " << col << "," << row;
            }
}

TEST(PatrolPlanDrags, WhichHandleADragHolds) {
    const int R = PATROL_ALONG_ROW;
    MonsterPlan row = plan_of(R, 10, 5, 4, 25);
    // When the start shares a cell with the first end, a move back is taken as the end and a move
    // on as the start, since the end could not go that way: it stops at the start.
    MonsterPlan at_first = plan_of(R, 4, 5, 4, 25);     // start on the first end
    MonsterPlan one_cell = plan_of(R, 8, 3, 8, 8);      // all three on one cell
    MonsterPlan column = plan_of(PATROL_ALONG_COLUMN, 6, 8, 8, 13);
    // The press is where the button went down, and col,row is where the pointer is now. A cell
    // with one handle answers at once, while a shared cell waits for a move and goes by its longer
    // direction. From one_cell at 8,3, the cell 12,4 is 4 along and 1 across, so the second end is
    // held; 9,9 is 1 along and 6 across, so the start is.
    struct Case {
        const char *name;
        const MonsterPlan *plan;
        int press_col, press_row, col, row, want;
    } cases[] = {
        {"the first end", &row, 4, 5, 4, 5, HANDLE_FIRST_END},
        {"the second end", &row, 25, 5, 20, 5, HANDLE_SECOND_END},
        {"the start", &row, 10, 5, 10, 5, HANDLE_START},
        {"inside the patrol: none", &row, 12, 5, 14, 5, HANDLE_NONE},
        {"off the patrol: none", &row, 4, 6, 2, 6, HANDLE_NONE},
        {"shared, not yet moved", &at_first, 4, 5, 4, 5, HANDLE_NONE},
        {"shared, back along: the end", &at_first, 4, 5, 2, 5, HANDLE_FIRST_END},
        {"shared, on along: the start", &at_first, 4, 5, 7, 5, HANDLE_START},
        {"shared, across: the start", &at_first, 4, 5, 4, 9, HANDLE_START},
        {"one cell, back: the first end", &one_cell, 8, 3, 5, 3, HANDLE_FIRST_END},
        {"one cell, on: the second end", &one_cell, 8, 3, 12, 4, HANDLE_SECOND_END},
        {"one cell, across: the start", &one_cell, 8, 3, 9, 9, HANDLE_START},
        {"column, start on its first end, up", &column, 6, 8, 6, 5, HANDLE_FIRST_END},
        {"column, start on its first end, down", &column, 6, 8, 6, 10, HANDLE_START},
        {"column, the second end", &column, 6, 13, 9, 15, HANDLE_SECOND_END},
    };
    for (const Case &c : cases)
        EXPECT_EQ(chosen_handle(*c.plan, c.press_col, c.press_row, c.col, c.row), c.want) << c.name;
}

TEST(PatrolPlanDrags, MovingAWholeMonsterSlidesItsPatrolInside) {
    // Unlike a dragged start, which moves alone within its patrol, a moved monster takes the
    // patrol with it: 10 to 11 turns 4..25 into 5..26. A step across the axis leaves the ends as
    // they are. At the wall the length is kept: rows 2..13 moved by 4 would be 6..17 and are slid
    // back to 4..15.
    struct Case {
        int axis, col, row, first, second, to_col, to_row, want_first, want_second;
    } cases[] = {
        {PATROL_ALONG_ROW, 10, 5, 4, 25, 11, 5, 5, 26},
        {PATROL_ALONG_ROW, 30, 5, 24, 31, 31, 5, 24, 31},
        {PATROL_ALONG_COLUMN, 6, 8, 2, 13, 7, 8, 2, 13},
        {PATROL_ALONG_COLUMN, 6, 8, 2, 13, 6, 12, 4, 15},
    };
    for (const Case &c : cases) {
        MonsterPlan p = moved_plan(plan_of(c.axis, c.col, c.row, c.first, c.second), c.to_col, c.to_row);
        EXPECT_EQ(p.start_col, c.to_col);
        EXPECT_EQ(p.start_row, c.to_row);
        EXPECT_EQ(p.first, c.want_first) << c.to_col << "," << c.to_row;
        EXPECT_EQ(p.second, c.want_second) << c.to_col << "," << c.to_row;
    }
}

// ---------------------------------------------------------------------------
// The cells a picture covers
// ---------------------------------------------------------------------------

// The sample frames are 16 x 16: a monster covers its start cell and the
// three cells right of and below it; the newest is found first.
TEST_F(WizardTest, APictureCoversTwoByTwoCellsTheNewestOnTop) {
    put_record(0, 1, Record{10, 5, 26, 4, 4, 4, 8, 10, 13, 12, 3, 0}); // start 10,5
    put_record(0, 2, Record{11, 10, 16, 5, 5, 5, 1, 1, 1, 1, 1, 1});   // start 11,6
    put_record(0, 3, Record{0, 1, 1, 255, 255, 255, 2, 2, 2, 2, 1, 1}); // start 0,0 (from a file)
    put_record(0, 4, Record{20, 21, 21, 3, 3, 3, 900, 1, 1, 1, 1, 1}); // a frame that is not there
    monster_count[0] = 4;
    // The wanted value is a slot number, or 0 for no monster. Cell 11,6 lies in both monster 1,
    // columns 10..11 and rows 5..6, and monster 2, columns 11..12 and rows 6..7, and the higher
    // slot wins. Monster 4 has no picture to measure, so it is found on its start cell 20,4 alone.
    struct Case {
        int col, row, want;
    } cases[] = {
        {10, 5, 1}, {11, 5, 1}, {10, 6, 1}, {9, 5, 0},  {12, 5, 0},  {10, 7, 0},
        {11, 6, 2}, {12, 7, 2}, {12, 6, 2}, {11, 7, 2}, {13, 7, 0},  {0, 0, 3},
        {1, 1, 3},  {2, 0, 0},  {20, 4, 4}, {21, 4, 0}, {20, 5, 0},  {31, 15, 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(monster_covering(0, c.col, c.row), c.want) << c.col << "," << c.row;
    // Past the count nothing is placed, whatever the slots hold.
    monster_count[0] = 1;
    // Slot 2 still holds its record, but 12,7 is now free and the shared cell 11,6 falls to
    // monster 1 beneath.
    EXPECT_EQ(monster_covering(0, 12, 7), 0);
    EXPECT_EQ(monster_covering(0, 11, 6), 1);
}
