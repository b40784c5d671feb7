/*
 * The placement wizard, pass by pass: whole placements along a row and a
 * column, the slots it fills and refuses, keys and buttons held past the
 * step waits, the prompts and waits of every step, and how a placement
 * waiting for its start click is given up.
 */
#include "support/screen_text.h"
#include "support/wizard_fixture.h"

#include "assets/datafiles.h"
#include "editor/loop/main_loop.h"
#include "monsters/markers.h"
#include "monsters/wizard.h"
#include "sample_data.h"
#include "world/world.h"

#include <algorithm>
#include <array>
#include <climits>

namespace {

using Record = std::array<int32_t, MONSTER_FIELDS>;

Record record_of(int room, int slot) {
    Record r;
    for (int f = 0; f < MONSTER_FIELDS; f++)
        r[f] = monster_field(room, slot, f);
    return r;
}

// The entries of slot k of room r in monster_table.
std::vector<int> slot_entries(int room, int slot) {
    std::vector<int> e;
    for (int f = 0; f < MONSTER_FIELDS; f++)
        e.push_back(room * MONSTER_ROOM_STRIDE + slot * MONSTER_FIELDS + f);
    return e;
}

const char START_PROMPT[] = "Select Start Position";
const char FIRST_PROMPT[] = "Select LEFT/TOP boundry";
const char LOW_PROMPT[] = "         Now Select LOW boundry";
const char RIGHT_PROMPT[] = "       Now Select RIGHT boundry";
const char LAST_LEFT_PROMPT[] = "   Now Select Last LEFT Frame   ";
const char LAST_RIGHT_PROMPT[] = "Now Select *LAST* Right Frame      ";
const char FIRST_RIGHT_PROMPT[] = "     Now Select *FIRST* Right Frame";
const char DIRECTION_PROMPT[] = "Start Direction [L]eft/[R]ight?    ";
const char SPEED_PROMPT[] = "Now Select Speed 1-6          ";
const char GIVE_UP_BLANK[] = "                       ";
const char CLEAR_BLANK[] = "                                       ";

} // namespace

// ---------------------------------------------------------------------------
// Whole placements
// ---------------------------------------------------------------------------

TEST_F(WizardTest, PlacementAlongARowFillsEveryFieldOfSlotOne) {
    rom_location = 12000;
    current_monster = 7;
    pass();
    auto before = monster_table_copy();

    // Mouse below-left of the start cell for the first boundary, above-right
    // for the second: both land on the start row.
    place(10, 5, 4, 9, 25, 2, 9, 12, 11, KEY_R, KEY_3);
    ASSERT_FALSE(HasFatalFailure());

    Record want = {10, 5, 26, 4, 4, 4, 8, 10, 13, 12, 3, 0};
    EXPECT_EQ(record_of(12, 1), want);
    EXPECT_EQ(changed_entries(before, monster_table_copy()), slot_entries(12, 1));
    EXPECT_EQ(monster_count[12], 1);
    EXPECT_EQ(boundary_axis, 0);
    EXPECT_EQ(anchor_col, 10);
    EXPECT_EQ(anchor_row, 5);
    // The speed key was let go in its wait: the room option is untouched.
    EXPECT_EQ(cell_table[12000 + SLOT_ROOM_OPTION], 0);
    // Nothing writes the prompt line when the placement ends.
    EXPECT_TRUE(prompt_line_shows(editor_screen, SPEED_PROMPT, 67));

    // The row patrol relation of a finished record.
    Record r = record_of(12, 1);
    EXPECT_EQ(r[FIELD_LEFT_TOP_ROW], r[FIELD_START_ROW]);
    EXPECT_EQ(r[FIELD_RIGHT_LOW_ROW], r[FIELD_START_ROW]);
    EXPECT_LE(r[FIELD_LEFT_TOP_COL] - 1, r[FIELD_START_COL]);
    EXPECT_LE(r[FIELD_START_COL], r[FIELD_RIGHT_LOW_COL] - 1);
}

TEST_F(WizardTest, PlacementAlongAColumnFillsEveryField) {
    current_monster = 3;
    pass();
    auto before = monster_table_copy();

    // Mouse above-left for the first boundary (onto the start column), then
    // below-right for the second (onto it again).
    place(6, 8, 3, 2, 20, 13, 2, 5, 5, KEY_L, KEY_6);
    ASSERT_FALSE(HasFatalFailure());

    Record want = {6, 7, 7, 7, 1, 12, 4, 3, 6, 6, 6, 1};
    EXPECT_EQ(record_of(0, 1), want);
    EXPECT_EQ(changed_entries(before, monster_table_copy()), slot_entries(0, 1));
    EXPECT_EQ(boundary_axis, 1);
    EXPECT_EQ(monster_count[0], 1);
    // KEY_6 let go in the wait: no room option, and it chose no digit.
    EXPECT_EQ(cell_table[SLOT_ROOM_OPTION], 0);
}

TEST_F(WizardTest, TopRowStartAndColumn31BoundaryStoreMinusOneAnd32) {
    pass();
    place(20, 0, 3, 0, 31, 0, 0, 0, 0, KEY_R, KEY_1);
    ASSERT_FALSE(HasFatalFailure());
    Record r = record_of(0, 1);
    EXPECT_EQ(r[FIELD_START_ROW], -1);
    EXPECT_EQ(r[FIELD_LEFT_TOP_COL], 4);
    EXPECT_EQ(r[FIELD_RIGHT_LOW_COL], 32);
    EXPECT_EQ(r[FIELD_RIGHT_LOW_ROW], -1);
}

TEST_F(WizardTest, EighthMonsterFillsSlotEightAndTheNinthIsRefused) {
    rom_location = 3000;
    monster_count[3] = 7;
    pass();
    auto before = monster_table_copy();
    place(12, 9, 2, 9, 30, 9, 4, 4, 4, KEY_L, KEY_2);
    ASSERT_FALSE(HasFatalFailure());

    EXPECT_EQ(monster_count[3], 8);
    // Slot 8 of room 3 is entries 3 x 96 + 96 .. + 107; room 4's first slot
    // (from 3 x 96 + 108) is not touched.
    std::vector<int> slot8 = slot_entries(3, 8);
    EXPECT_EQ(slot8.front(), 3 * 96 + 96);
    EXPECT_EQ(changed_entries(before, monster_table_copy()), slot8);
    EXPECT_EQ(record_of(3, 8), (Record{12, 3, 31, 8, 8, 8, 1, 5, 5, 5, 2, 1}));

    // Stored, not drawn: slots 1..7 hold nothing, slot 8 is never shown.
    BITMAP *picture = blank_picture();
    draw_monster_markers_of(picture, 3);
    EXPECT_TRUE(all_blank(picture));
    destroy_bitmap(picture);

    // With eight monsters KEY_M does nothing and shows nothing.
    auto prompt = prompt_line_pixels(editor_screen);
    auto table = monster_table_copy();
    script_key(KEY_M, true);
    pass();
    pass();
    script_key(KEY_M, false);
    EXPECT_EQ(placement_state, 0);
    EXPECT_EQ(monster_count[3], 8);
    EXPECT_EQ(prompt_line_pixels(editor_screen), prompt);
    EXPECT_EQ(monster_table_copy(), table);
}

TEST_F(WizardTest, KeyMIsRefusedForCountsOutsideZeroToSeven) {
    // 8 placed by the editor; 9 and 255 only from a loaded file.
    pass();
    for (int count : {8, 9, 255}) {
        SCOPED_TRACE(count);
        monster_count[0] = count;
        auto prompt = prompt_line_pixels(editor_screen);
        auto table = monster_table_copy();
        press_m_for_a_pass();
        hold_left_at(5, 5);
        start_click_pass();
        release_left();
        pass();
        EXPECT_EQ(placement_state, 0);
        EXPECT_EQ(monster_count[0], count);
        EXPECT_EQ(prompt_line_pixels(editor_screen), prompt);
        EXPECT_EQ(monster_table_copy(), table);
    }
}

TEST_F(WizardTest, SecondPlacementFillsTheNextSlotAndKeepsTheFirst) {
    pass();
    place(10, 5, 4, 5, 20, 5, 1, 2, 3, KEY_R, KEY_4);
    ASSERT_FALSE(HasFatalFailure());
    Record first = record_of(0, 1);
    auto before = monster_table_copy();
    place(8, 10, 8, 3, 8, 14, 9, 9, 9, KEY_L, KEY_5);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(monster_count[0], 2);
    EXPECT_EQ(record_of(0, 1), first);
    EXPECT_EQ(changed_entries(before, monster_table_copy()), slot_entries(0, 2));
    EXPECT_EQ(record_of(0, 2), (Record{8, 9, 9, 9, 2, 13, 4, 10, 10, 10, 5, 1}));
}

// ---------------------------------------------------------------------------
// Prompts, colours and waits of each step
// ---------------------------------------------------------------------------

struct StepCase {
    const char *name;
    int state_after;
    const char *prompt; // nullptr: the step writes none
    int colour;
    std::vector<int> waits;
    int step_wait;      // the step's own wait
    bool prompt_first;  // the prompt is on screen when that wait starts
};

TEST_F(WizardTest, EachStepShowsItsPromptInItsColourAndWaitsAfterOrBefore) {
    current_monster = 20;
    pass();
    const StepCase cases[] = {
        {"KEY_M", 1, START_PROMPT, 69, {5}, 0, true},
        {"start click", 2, FIRST_PROMPT, 69, {5, 500}, 500, true},
        {"first boundary", 3, RIGHT_PROMPT, 68, {500, 5}, 500, true},
        {"second boundary", 4, LAST_LEFT_PROMPT, 67, {500, 5}, 500, true},
        {"last left frame", 5, LAST_RIGHT_PROMPT, 67, {500, 5}, 500, false},
        {"last right frame", 6, FIRST_RIGHT_PROMPT, 67, {500, 5}, 500, false},
        {"first right frame", 7, DIRECTION_PROMPT, 67, {500, 5}, 500, false},
        {"direction", 8, SPEED_PROMPT, 67, {500, 5}, 500, false},
        {"speed", 0, nullptr, 0, {1000, 5}, 1000, false},
    };
    for (const StepCase &c : cases) {
        SCOPED_TRACE(c.name);
        script_waits.clear();
        bool checked = false, shown_at_wait = false;
        observe_wait = [&](int ms) {
            if (c.prompt && ms == c.step_wait && !checked) {
                checked = true;
                shown_at_wait = prompt_line_shows(editor_screen, c.prompt, c.colour);
            }
        };
        auto prompt_before = prompt_line_pixels(editor_screen);
        switch (c.state_after) {
        case 1:
            press_m_for_a_pass();
            break;
        case 2:
            click_at(10, 5, 2);
            start_click_pass();
            break;
        case 3:
            click_at(2, 5);
            pass();
            break;
        case 4:
            click_at(28, 5);
            pass();
            break;
        case 5:
        case 6:
        case 7:
            hold_key_for_waits(KEY_ENTER, 1);
            pass();
            break;
        case 8:
            hold_key_for_waits(KEY_L, 1);
            pass();
            break;
        default:
            hold_key_for_waits(KEY_2, 1);
            pass();
        }
        observe_wait = nullptr;
        EXPECT_EQ(placement_state, c.state_after);
        EXPECT_EQ(script_waits, c.waits);
        if (c.prompt) {
            EXPECT_TRUE(prompt_line_shows(editor_screen, c.prompt, c.colour));
            if (c.step_wait) {
                EXPECT_EQ(shown_at_wait, c.prompt_first);
            }
        } else {
            EXPECT_EQ(prompt_line_pixels(editor_screen), prompt_before);
        }
    }
    EXPECT_EQ(record_of(0, 1), (Record{10, 3, 29, 4, 4, 4, 21, 21, 21, 21, 2, 1}));
}

TEST_F(WizardTest, FirstBoundaryAboveTheStartAsksForTheLowBoundary) {
    pass();
    press_m_for_a_pass();
    click_at(10, 5, 2);
    start_click_pass();
    click_at(10, 1);
    pass();
    EXPECT_EQ(boundary_axis, 1);
    EXPECT_TRUE(prompt_line_shows(editor_screen, LOW_PROMPT, 68));
}

TEST_F(WizardTest, StripKeysInTheFrameStatesPassThroughTheStripsOnly) {
    pass();
    reach_frame_keys(10, 5, 4, 5, 20, 5);
    ASSERT_FALSE(HasFatalFailure());
    current_monster = 50;
    for (int key : {KEY_D, KEY_E}) {
        SCOPED_TRACE(key == KEY_D ? "KEY_D" : "KEY_E");
        int before = current_monster;
        script_waits.clear();
        hold_key_for_waits(key, 1);
        pass();
        // Leaves at once, without the pass wait...
        EXPECT_EQ(loop_state.entry, STEP_DRAW_STRIPS);
        EXPECT_TRUE(script_waits.empty());
        pass();
        // ...then the strips (40 ms), another 40 ms and the wizard's keys.
        EXPECT_EQ(script_waits, (std::vector<int>{40, 40, 5}));
        EXPECT_EQ(current_monster, before + (key == KEY_D ? 1 : -1));
        EXPECT_EQ(loop_state.entry, STEP_WIZARD_KEYS);
        EXPECT_EQ(placement_state, 4);
    }
}

// ---------------------------------------------------------------------------
// Buttons and keys held past the waits
// ---------------------------------------------------------------------------

TEST_F(WizardTest, ButtonHeldFromTheStartClickTakesBothBoundariesThere) {
    boundary_axis = 1; // as a previous column placement left it
    pass();
    press_m_for_a_pass();
    hold_left_at(10, 5);
    start_click_pass();
    ASSERT_EQ(placement_state, 2);
    script_waits.clear();
    pass();
    // Both boundaries in one pass, at the start cell: the axis is kept.
    EXPECT_EQ(placement_state, 4);
    EXPECT_EQ(script_waits, (std::vector<int>{500, 500, 5}));
    EXPECT_EQ(boundary_axis, 1);
    Record r = record_of(0, 1);
    EXPECT_EQ(r[FIELD_LEFT_TOP_COL], r[FIELD_START_COL] + 1);
    EXPECT_EQ(r[FIELD_LEFT_TOP_ROW], r[FIELD_START_ROW]);
    EXPECT_EQ(r[FIELD_RIGHT_LOW_COL], 11);
    EXPECT_EQ(r[FIELD_RIGHT_LOW_ROW], 4);
    EXPECT_TRUE(prompt_line_shows(editor_screen, LAST_LEFT_PROMPT, 67));
}

TEST_F(WizardTest, ButtonHeldFromTheFirstBoundaryTakesTheSecondUnconfined) {
    pass();
    press_m_for_a_pass();
    click_at(10, 5, 2);
    start_click_pass();
    hold_left_at(4, 9); // confined to (4, 5) for the first boundary
    pass();
    EXPECT_EQ(placement_state, 4);
    Record r = record_of(0, 1);
    EXPECT_EQ(r[FIELD_LEFT_TOP_COL], 5);
    EXPECT_EQ(r[FIELD_LEFT_TOP_ROW], 4);
    // Taken where the pointer stood, left of the start cell.
    EXPECT_EQ(r[FIELD_RIGHT_LOW_COL], 5);
    EXPECT_EQ(r[FIELD_RIGHT_LOW_ROW], 4);
}

TEST_F(WizardTest, EnterHeldThroughTheWaitsTakesTheNextFrameSteps) {
    // Let go in wait 1: one step.  Held through one wait: two.  Held
    // through two waits: all three, with the same frame.
    struct Case {
        int waits_held;
        int state_after;
    } cases[] = {{1, 5}, {2, 6}, {3, 7}, {10, 7}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.waits_held);
        restart();
        current_monster = 33;
        pass();
        reach_frame_keys(10, 5, 4, 5, 20, 5);
        ASSERT_FALSE(HasFatalFailure());
        hold_key_for_waits(KEY_ENTER, c.waits_held);
        pass();
        EXPECT_EQ(placement_state, c.state_after);
        int taken = c.state_after - 4;
        for (int i = 0; i < 3; i++)
            EXPECT_EQ(field(0, 1, FIELD_LAST_LEFT_FRAME + i), i < taken ? 34 : -5) << i;
        script_release_all_keys();
    }
}

TEST_F(WizardTest, DirectionKeysTogetherGiveLeft) {
    struct Case {
        std::vector<int> keys;
        int direction;
    } cases[] = {{{KEY_L}, 1}, {{KEY_R}, 0}, {{KEY_L, KEY_R}, 1}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.keys.size() == 2 ? "L+R" : c.keys[0] == KEY_L ? "L" : "R");
        restart();
        pass();
        reach_frame_keys(10, 5, 4, 5, 20, 5);
        ASSERT_FALSE(HasFatalFailure());
        for (int i = 0; i < 3; i++) {
            hold_key_for_waits(KEY_ENTER, 1);
            pass();
        }
        ASSERT_EQ(placement_state, 7);
        script_waits.clear();
        for (int k : c.keys)
            hold_key_for_waits(k, 1);
        pass();
        EXPECT_EQ(placement_state, 8);
        EXPECT_EQ(field(0, 1, FIELD_START_DIRECTION), c.direction);
        EXPECT_EQ(script_waits, (std::vector<int>{500, 5}));
    }
}

TEST_F(WizardTest, TheLowestHeldDigitIsTheSpeedAndAHeldDigitSetsTheRoomOption) {
    struct Case {
        std::vector<int> digits;
        int waits_held;  // 1: let go in the 1000 ms wait, 3: in the next pass
        int speed;
        int room_option; // slot 519 after the pass
    } cases[] = {
        {{2, 4}, 1, 2, 0},
        {{6, 1}, 1, 1, 0},
        {{3, 4, 5, 6}, 1, 3, 0},
        // Still held after the wait and the pass wait: also the room
        // option, where the highest held digit wins.
        {{5}, 3, 5, 4},
        {{2, 4}, 3, 2, 3},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "digits " << c.digits[0] << " held " << c.waits_held);
        restart();
        rom_location = 7000;
        pass();
        reach_frame_keys(10, 5, 4, 5, 20, 5);
        ASSERT_FALSE(HasFatalFailure());
        for (int key : {KEY_ENTER, KEY_ENTER, KEY_ENTER, KEY_R}) {
            hold_key_for_waits(key, 1);
            pass();
        }
        ASSERT_EQ(placement_state, 8);
        script_waits.clear();
        for (int d : c.digits)
            hold_key_for_waits(KEY_1 + d - 1, c.waits_held);
        pass();
        EXPECT_EQ(placement_state, 0);
        EXPECT_EQ(field(7, 1, FIELD_SPEED), c.speed);
        EXPECT_EQ(cell_table[7000 + SLOT_ROOM_OPTION], c.room_option);
        EXPECT_EQ(script_waits, (std::vector<int>{1000, 5}));
        script_release_all_keys();
    }
}

TEST_F(WizardTest, TheKeysOfStatesSevenAndEightAreTestedBeforeTheFrameKeys) {
    struct Case {
        const char *name;
        int from_state;
        std::vector<int> keys;
        int waits_held;
        int state_after;
        int direction, speed;
        std::vector<int> waits;
    } cases[] = {
        // Direction and speed keys count only in their own states.
        {"L and 3 in state 4", 4, {KEY_L, KEY_3}, 1, 4, -5, -5, {5}},
        // L is tested before ENTER: held with it in state 6, it waits for
        // the next pass (where it is no longer held).
        {"ENTER and L in state 6", 6, {KEY_ENTER, KEY_L}, 2, 7, -5, -5, {500, 5}},
        // The digits come right after L: direction and speed in one pass.
        {"L and 3 in state 7", 7, {KEY_L, KEY_3}, 2, 0, 1, 3, {500, 1000, 5}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        pass();
        reach_frame_keys(10, 5, 4, 5, 20, 5);
        ASSERT_FALSE(HasFatalFailure());
        while (placement_state < c.from_state) {
            hold_key_for_waits(KEY_ENTER, 1);
            pass();
        }
        ASSERT_EQ(placement_state, c.from_state);
        script_waits.clear();
        for (int k : c.keys)
            hold_key_for_waits(k, c.waits_held);
        pass();
        EXPECT_EQ(placement_state, c.state_after);
        EXPECT_EQ(field(0, 1, FIELD_START_DIRECTION), c.direction);
        EXPECT_EQ(field(0, 1, FIELD_SPEED), c.speed);
        EXPECT_EQ(script_waits, c.waits);
        pass();
        EXPECT_EQ(placement_state, c.state_after);
    }
}

TEST_F(WizardTest, KeyMHeldPastTheSpeedWaitStartsTheNextPlacementInTheSamePass) {
    pass();
    reach_frame_keys(10, 5, 4, 5, 20, 5);
    ASSERT_FALSE(HasFatalFailure());
    for (int key : {KEY_ENTER, KEY_ENTER, KEY_ENTER, KEY_L}) {
        hold_key_for_waits(key, 1);
        pass();
    }
    hold_key_for_waits(KEY_1, 1);
    press_m_for_a_pass();
    EXPECT_EQ(field(0, 1, FIELD_SPEED), 1);
    EXPECT_EQ(placement_state, 1);
    EXPECT_EQ(monster_count[0], 2);
    EXPECT_TRUE(prompt_line_shows(editor_screen, START_PROMPT, 69));
}

// ---------------------------------------------------------------------------
// The monster strip in the frame states
// ---------------------------------------------------------------------------

TEST_F(WizardTest, KeyDStopsAt170AndKeyEAt0WhileFramesArePicked) {
    pass();
    reach_frame_keys(10, 5, 4, 5, 20, 5);
    ASSERT_FALSE(HasFatalFailure());
    current_monster = 167;
    script_key(KEY_D, true);
    for (int i = 0; i < 8; i++)
        pass();
    EXPECT_EQ(current_monster, 170);
    script_key(KEY_D, false);
    pass(); // back at the wizard's keys
    current_monster = 2;
    script_key(KEY_E, true);
    for (int i = 0; i < 8; i++)
        pass();
    EXPECT_EQ(current_monster, 0);
    script_key(KEY_E, false);
    pass();
    // 171, reachable in the editing states, is not raised; KEY_E lowers it.
    ASSERT_EQ(loop_state.entry, STEP_WIZARD_KEYS);
    current_monster = 171;
    hold_key_for_waits(KEY_D, 1);
    pass();
    EXPECT_EQ(loop_state.entry, STEP_DRAW_STRIPS); // KEY_D was seen
    pass();
    EXPECT_EQ(current_monster, 171);
    hold_key_for_waits(KEY_E, 1);
    pass();
    pass();
    EXPECT_EQ(current_monster, 170);
    EXPECT_EQ(placement_state, 4);
}

class WizardShortMonsterFileTest : public WizardTest {
  protected:
    void write_data() override {
        WizardTest::write_data();
        std::vector<DatObject> frames = sample_monster_objects();
        frames.resize(20);
        ASSERT_EQ(write_datafile(folder + "/monsters.dat", frames, DatFormat{}), 0);
    }
};

TEST_F(WizardShortMonsterFileTest, KeyDStopsAtTheDatafilesLastFrame) {
    ASSERT_EQ(monster_frame_count, 20);
    pass();
    reach_frame_keys(10, 5, 4, 5, 20, 5);
    ASSERT_FALSE(HasFatalFailure());
    current_monster = 16;
    script_key(KEY_D, true);
    for (int i = 0; i < 12; i++)
        pass();
    script_key(KEY_D, false);
    EXPECT_EQ(current_monster, 19);
}

// ---------------------------------------------------------------------------
// What the other states let through
// ---------------------------------------------------------------------------

TEST_F(WizardTest, CommandKeysDoNothingWhileTheWizardHoldsTheLoop) {
    pass();
    press_m_for_a_pass();
    click_at(10, 5, 2);
    start_click_pass();
    const int keys[] = {KEY_C, KEY_Y, KEY_RIGHT, KEY_DOWN, KEY_M, KEY_1, KEY_X, KEY_Q, KEY_S};
    for (int state : {2, 3, 4}) {
        SCOPED_TRACE(state);
        ASSERT_EQ(placement_state, state);
        int tile = current_tile;
        for (int k : keys)
            script_key(k, true);
        script_waits.clear();
        pass();
        script_release_all_keys();
        EXPECT_EQ(placement_state, state);
        EXPECT_EQ(script_waits, (std::vector<int>{5}));
        EXPECT_EQ(tool_mode, TOOL_PAINT);
        EXPECT_EQ(rom_location, 0u);
        EXPECT_EQ(monster_count[0], 1);
        EXPECT_EQ(cell_table[SLOT_ROOM_OPTION], 0);
        EXPECT_EQ(current_tile, tile);
        if (state == 2)
            click_at(4, 5);
        if (state == 3)
            click_at(20, 5);
        if (state < 4)
            pass();
    }
}

// ---------------------------------------------------------------------------
// Giving up a placement that waits for its start click
// ---------------------------------------------------------------------------

TEST_F(WizardTest, RoomChangeInStateOneGivesUpAndLowersTheCount) {
    monster_count[0] = 3;
    pass();
    auto table = monster_table_copy();
    press_m_for_a_pass();
    ASSERT_EQ(monster_count[0], 4);
    script_key(KEY_RIGHT, true);
    pass();
    script_key(KEY_RIGHT, false);
    EXPECT_EQ(rom_location, 1000u);
    EXPECT_EQ(placement_state, 0);
    EXPECT_EQ(monster_count[0], 3);
    EXPECT_EQ(monster_count[1], 0);
    EXPECT_TRUE(prompt_line_shows(editor_screen, GIVE_UP_BLANK, 69));
    // A click in the new room paints (state 0); it places nothing.
    pass();
    click_at(7, 7, 2);
    start_click_pass();
    pass();
    EXPECT_EQ(placement_state, 0);
    EXPECT_EQ(monster_table_copy(), table);
}

TEST_F(WizardTest, ClearInStateOneGivesUpWithoutLoweringTheClearedCount) {
    monster_count[0] = 2;
    pass();
    auto table = monster_table_copy();
    press_m_for_a_pass();
    script_key(KEY_C, true);
    script_key(KEY_Y, true);
    // Y let go while the question waits for its release.
    after_waits(4, [] { script_key(KEY_Y, false); });
    pass();
    script_release_all_keys();
    EXPECT_EQ(placement_state, 0);
    EXPECT_EQ(monster_count[0], 0);
    // The clear blanks its question last.
    EXPECT_TRUE(prompt_line_shows(editor_screen, CLEAR_BLANK, 68));
    pass();
    click_at(7, 7, 2);
    start_click_pass();
    EXPECT_EQ(monster_table_copy(), table);
}

TEST_F(WizardTest, ClearAnsweredNoKeepsThePlacement) {
    monster_count[0] = 2;
    pass();
    press_m_for_a_pass();
    // N answers during the question's wait (held with C it would start the
    // name command first).
    script_key(KEY_C, true);
    after_waits(2, [] {
        script_key(KEY_C, false);
        script_key(KEY_N, true);
    });
    after_waits(4, [] { script_key(KEY_N, false); });
    pass();
    script_release_all_keys();
    EXPECT_EQ(placement_state, 1);
    EXPECT_EQ(monster_count[0], 3);
    pass(); // back from the strips to the room view
    click_at(7, 7, 2);
    start_click_pass();
    EXPECT_EQ(placement_state, 2);
    EXPECT_EQ(field(0, 3, FIELD_START_COL), 7);
}

TEST_F(WizardTest, GivingUpAfterALoadKeepsTheLoadedCount) {
    // A load in state 1 replaces the count, then gives the placement up.
    pass();
    press_m_for_a_pass();
    ASSERT_EQ(monster_count[0], 1);
    monster_count[0] = 1; // the loaded file happens to hold the same count
    give_up_placement(true);
    EXPECT_EQ(placement_state, 0);
    EXPECT_EQ(monster_count[0], 1);
    EXPECT_TRUE(prompt_line_shows(editor_screen, GIVE_UP_BLANK, 69));
}

TEST_F(WizardTest, GivingUpLowersOnlyTheCountKeyMSet) {
    pass();
    press_m_for_a_pass();
    monster_count[0] = 6; // changed behind the wizard's back
    give_up_placement(false);
    EXPECT_EQ(placement_state, 0);
    EXPECT_EQ(monster_count[0], 6);
}

TEST_F(WizardTest, GivingUpDoesNothingOutsideStateOne) {
    pass();
    auto prompt = prompt_line_pixels(editor_screen);
    give_up_placement(false);
    EXPECT_EQ(placement_state, 0);
    EXPECT_EQ(prompt_line_pixels(editor_screen), prompt);

    press_m_for_a_pass();
    click_at(10, 5, 2);
    start_click_pass();
    ASSERT_EQ(placement_state, 2);
    prompt = prompt_line_pixels(editor_screen);
    give_up_placement(false);
    give_up_placement(true);
    EXPECT_EQ(placement_state, 2);
    EXPECT_EQ(monster_count[0], 1);
    EXPECT_EQ(prompt_line_pixels(editor_screen), prompt);
}

TEST_F(WizardTest, StartClickIsTakenInMarkingModeAndEndsIt) {
    pass();
    press_m_for_a_pass();
    tool_mode = TOOL_MARK; // KEY_X pressed after KEY_M
    hold_left_at(9, 4);
    host_sample_pointer();
    take_start_click();
    release_left();
    EXPECT_EQ(placement_state, 2);
    EXPECT_EQ(tool_mode, TOOL_PAINT);
    EXPECT_EQ(field(0, 1, FIELD_START_COL), 9);
}

TEST_F(WizardTest, StartClickWritesNothingWhenTheReservationNoLongerHolds) {
    struct Case {
        const char *name;
        uint32_t room_location; // where the editor is at the click
        int count;              // room 0's count at the click; -1: as KEY_M left it
        int count_after;
    } cases[] = {
        {"room changed", 2000, -1, 0}, // the count is still the one KEY_M set
        {"count replaced", 0, 200, 200},
        {"count cleared", 0, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        pass();
        auto table = monster_table_copy();
        press_m_for_a_pass();
        rom_location = c.room_location;
        if (c.count >= 0)
            monster_count[0] = c.count;
        hold_left_at(5, 5);
        host_sample_pointer();
        take_start_click();
        EXPECT_EQ(placement_state, 0);
        EXPECT_EQ(monster_count[0], c.count_after);
        EXPECT_EQ(monster_count[2], 0);
        EXPECT_EQ(monster_table_copy(), table);
    }
}

TEST_F(WizardTest, StartClickNeedsStateOneAndTheLeftButton) {
    pass();
    auto table = monster_table_copy();
    hold_left_at(5, 5);
    host_sample_pointer();
    take_start_click(); // state 0
    EXPECT_EQ(placement_state, 0);
    release_left();
    press_m_for_a_pass();
    script_buttons(2); // the right button only
    host_sample_pointer();
    take_start_click();
    EXPECT_EQ(placement_state, 1);
    EXPECT_EQ(monster_table_copy(), table);
    EXPECT_EQ(std::count(script_waits.begin(), script_waits.end(), 500), 0);
}

// ---------------------------------------------------------------------------
// What the screen shows during a placement
// ---------------------------------------------------------------------------

TEST_F(WizardTest, TheCountLabelShowsTheNewCountAtOnce) {
    pass();
    ASSERT_TRUE(shows_text(340, 20, " 0 ", 4));
    press_m_for_a_pass();
    ASSERT_EQ(placement_state, 1);
    EXPECT_TRUE(shows_text(340, 20, " 1 ", 4));
    // Given up by a room change: the count of the room now shown, and
    // room 0's count back to 0.
    script_key(KEY_RIGHT, true);
    pass();
    script_key(KEY_RIGHT, false);
    pass();
    EXPECT_EQ(monster_count[0], 0);
    EXPECT_TRUE(shows_text(340, 20, " 0 ", 4));
}

// States 4 to 8 never draw the room view; the pass of the second boundary
// click draws it once more, so both lines show while the frames, direction
// and speed are chosen.
TEST_F(WizardTest, BothBoundaryLinesShowWhileFramesAreChosen) {
    pass();
    reach_frame_keys(10, 5, 4, 5, 20, 5);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_EQ(placement_state, 4);
    // Line 2 runs from (72, 48) to (176, 48): between the start frame's 16
    // pixels and the pointer at (20, 5), every pixel of it in colour 4.
    for (int x = 100; x < 160; x++)
        ASSERT_EQ(pixel(x, 48), 4) << "x " << x;
    // And line 1 left of the start cell.
    for (int x = 32; x <= 72; x++)
        ASSERT_EQ(pixel(x, 48), 4) << "x " << x;
    hold_key_for_waits(KEY_ENTER, 1);
    pass();
    ASSERT_EQ(placement_state, 5);
    for (int x = 100; x < 160; x++)
        ASSERT_EQ(pixel(x, 48), 4) << "x " << x;
}

// The pointer shows the clamped boundary cell while the real pointer is off
// the room view; a click there takes that cell.
TEST_F(WizardTest, BoundaryClicksOffTheRoomViewAreTakenAtTheClampedCell) {
    pass();
    press_m_for_a_pass();
    click_at(28, 5, 2);
    start_click_pass();
    ASSERT_EQ(placement_state, 2);
    // Below the room view, left of the start: on the start row, column 12.
    script_pointer_pixel(100, 180);
    script_buttons(1);
    after_waits(1, [] { script_buttons(0); });
    pass();
    ASSERT_EQ(placement_state, 3);
    EXPECT_EQ(field(0, 1, FIELD_LEFT_TOP_COL), 12 + 1);
    EXPECT_EQ(field(0, 1, FIELD_LEFT_TOP_ROW), 5 - 1);
    // Over the tile strip, right of the start: clamped to column 31.
    script_pointer_pixel(274, 44);
    pass();
    EXPECT_FALSE(host_pointer_over_room());
    EXPECT_EQ(cursor_col, 31);
    EXPECT_EQ(cursor_row, 5);
    script_buttons(1);
    after_waits(1, [] { script_buttons(0); });
    pass();
    ASSERT_EQ(placement_state, 4);
    EXPECT_EQ(field(0, 1, FIELD_RIGHT_LOW_COL), 31 + 1);
    EXPECT_EQ(field(0, 1, FIELD_RIGHT_LOW_ROW), 5 - 1);
}
