/*
 * The main loop: the command keys' test order, limits and jumps, the waits
 * they lead to, the selection strips, the clear and quit questions.
 */
#include "support/editor_fixture.h"

#include "assets/datafiles.h"
#include "editor/loop/main_loop.h"
#include "world/world.h"

#include <functional>

namespace {

// Runs the editor's loop one pass at a time with scripted keys and waits, then checks the editor's
// global state, the step the next pass starts from and the drawn pixels. Keys go down before a
// pass or from inside script_on_wait, which is called during the loop's waits and so can answer a
// question while that pass is still running. A key's effect on the strips or panel shows one pass
// later, because the key just sets loop_state.entry. Each test starts after one complete pass,
// with the loop ready at the room view.
class MainLoopTest : public EditorTest {
  protected:
    void SetUp() override {
        EditorTest::SetUp();
        pass(); // the first pass: strips, panel, room view
        ASSERT_EQ(loop_state.entry, STEP_DRAW_ROOM_VIEW);
        // Drops the waits of the first pass, so that a test compares script_waits with its own
        // passes alone.
        script_waits.clear();
    }

};

// One row of the key table: `before` sets the state, `keys` are held together for one pass, and
// `after` must then hold. next_step is compared with loop_state.entry: 1 redraws the strips, 2
// starts at the map panel, 3 goes straight to the room view.
struct KeyCase {
    const char *what;
    std::vector<int> keys;
    std::function<void()> before;
    std::function<bool()> after;
    int next_step; // where the pass leaves to
};

// A room's block is 1000 cells long, so room 7 starts at cell 7000 of cell_table.
void room(int n) { rom_location = (uint32_t)n * 1000; }

// Limits are tested from both sides where a step could overshoot: DOWN adds 9 rooms, so 50 goes to
// 59, while 51 would give 60 and is refused. Cases with two keys pin the order of the tests, as
// when A and Q together turn tile 30 into 29.
const std::vector<KeyCase> &key_cases() {
    // Built on the first call and then shared. The lambdas capture nothing and touch the globals
    // only when the test calls them, so building the table changes no state.
    static const std::vector<KeyCase> cases = {
        {"Q pages the tiles back", {KEY_Q}, [] { current_tile = 26; }, [] { return current_tile == 25; }, 1},
        {"Q stops at 17", {KEY_Q}, [] { current_tile = 17; }, [] { return current_tile == 17; }, 1},
        {"A pages the tiles on", {KEY_A}, [] { current_tile = 254; }, [] { return current_tile == 255; }, 1},
        {"A stops at 255", {KEY_A}, [] { current_tile = 255; }, [] { return current_tile == 255; }, 1},
        {"E pages the frames back", {KEY_E}, [] { current_monster = 5; }, [] { return current_monster == 4; }, 1},
        {"E stops at 0", {KEY_E}, [] { current_monster = 0; }, [] { return current_monster == 0; }, 1},
        {"D pages the frames on", {KEY_D}, [] { current_monster = 170; }, [] { return current_monster == 171; }, 1},
        {"D stops at 171", {KEY_D}, [] { current_monster = 171; }, [] { return current_monster == 171; }, 1},
        {"T jumps five on", {KEY_T}, [] { current_monster = 166; }, [] { return current_monster == 171; }, 1},
        {"T refuses past 171", {KEY_T}, [] { current_monster = 167; }, [] { return current_monster == 167; }, 1},
        {"T selects no tile", {KEY_T}, [] { current_tile = 30; }, [] { return current_tile == 30 && current_monster == 5; }, 1},
        {"R jumps five back", {KEY_R}, [] { current_monster = 5; }, [] { return current_monster == 0; }, 1},
        {"R refuses below 5", {KEY_R}, [] { current_monster = 3; }, [] { return current_monster == 3; }, 1},
        {"F picks tile 26", {KEY_F}, [] { current_tile = 200; }, [] { return current_tile == 26; }, 1},
        {"W picks tile 99", {KEY_W}, [] { current_tile = 20; }, [] { return current_tile == 99; }, 1},
        {"RIGHT moves a room on", {KEY_RIGHT}, [] { room(0); }, [] { return rom_location == 1000; }, 2},
        {"RIGHT stops at room 59", {KEY_RIGHT}, [] { room(59); }, [] { return rom_location == 59000; }, 2},
        {"LEFT moves a room back", {KEY_LEFT}, [] { room(5); }, [] { return rom_location == 4000; }, 2},
        {"LEFT stops at room 0", {KEY_LEFT}, [] { room(0); }, [] { return rom_location == 0; }, 2},
        {"DOWN moves a map row down", {KEY_DOWN}, [] { room(50); }, [] { return rom_location == 59000; }, 2},
        {"DOWN refuses from room 51", {KEY_DOWN}, [] { room(51); }, [] { return rom_location == 51000; }, 2},
        {"DOWN refuses from room 53", {KEY_DOWN}, [] { room(53); }, [] { return rom_location == 53000; }, 2},
        {"UP moves a map row up", {KEY_UP}, [] { room(9); }, [] { return rom_location == 0; }, 2},
        {"UP refuses from room 8", {KEY_UP}, [] { room(8); }, [] { return rom_location == 8000; }, 2},
        {"RIGHT wins over LEFT", {KEY_RIGHT, KEY_LEFT}, [] { room(5); }, [] { return rom_location == 6000; }, 2},
        {"Q ends the tests before A", {KEY_A, KEY_Q}, [] { current_tile = 30; }, [] { return current_tile == 29; }, 1},
        {"Q ends the tests before an arrow", {KEY_RIGHT, KEY_Q}, [] { room(3); current_tile = 30; },
         [] { return current_tile == 29 && rom_location == 3000; }, 1},
        {"digit 1 stores option 0", {KEY_1}, [] { room(7); room_slot(SLOT_ROOM_OPTION) = 4; },
         [] { return cell_table[7000 + SLOT_ROOM_OPTION] == 0; }, 3},
        {"digit 6 stores option 5", {KEY_6}, [] { room(7); }, [] { return cell_table[7000 + SLOT_ROOM_OPTION] == 5; }, 3},
        {"the highest of 1 and 4 wins", {KEY_1, KEY_4}, [] { room(2); },
         [] { return cell_table[2000 + SLOT_ROOM_OPTION] == 3; }, 3},
        {"a digit goes on to the next keys", {KEY_3, KEY_F}, [] { current_tile = 40; },
         [] { return room_slot(SLOT_ROOM_OPTION) == 2 && current_tile == 26; }, 1},
        {"B steps the background", {KEY_B}, [] { room_slot(SLOT_BACKGROUND) = 3; },
         [] { return room_slot(SLOT_BACKGROUND) == 4; }, 1},
        {"B wraps 255 to 0", {KEY_B}, [] { room_slot(SLOT_BACKGROUND) = 255; },
         [] { return room_slot(SLOT_BACKGROUND) == 0; }, 1},
        {"B comes after W", {KEY_B, KEY_W}, [] { room_slot(SLOT_BACKGROUND) = 9; },
         [] { return room_slot(SLOT_BACKGROUND) == 9 && current_tile == 99; }, 1},
        {"Shift+B steps the background back", {KEY_LSHIFT, KEY_B},
         [] { room_slot(SLOT_BACKGROUND) = 4; }, [] { return room_slot(SLOT_BACKGROUND) == 3; }, 1},
        {"Shift+B wraps 0 to 255", {KEY_RSHIFT, KEY_B}, [] { room_slot(SLOT_BACKGROUND) = 0; },
         [] { return room_slot(SLOT_BACKGROUND) == 255; }, 1},
        {"Shift+A pages the tiles on by 16", {KEY_LSHIFT, KEY_A}, [] { current_tile = 26; },
         [] { return current_tile == 42; }, 1},
        {"Shift+A stops at 255", {KEY_LSHIFT, KEY_A}, [] { current_tile = 250; },
         [] { return current_tile == 255; }, 1},
        {"Shift+Q pages the tiles back by 16", {KEY_RSHIFT, KEY_Q}, [] { current_tile = 60; },
         [] { return current_tile == 44; }, 1},
        {"Shift+Q stops at 17", {KEY_LSHIFT, KEY_Q}, [] { current_tile = 30; },
         [] { return current_tile == 17; }, 1},
        {"Shift alone changes nothing", {KEY_LSHIFT}, [] { current_tile = 30; },
         [] { return current_tile == 30 && room_slot(SLOT_BACKGROUND) == 0; }, 3},
    };
    return cases;
}

} // namespace

TEST_F(MainLoopTest, CommandKeysKeepTheirOrderLimitsAndJumps) {
    for (const KeyCase &c : key_cases()) {
        SCOPED_TRACE(c.what);
        // Cases rely on fresh values they do not set: "T selects no tile" expects frame 5, which
        // is five on from a start at 0.
        reset_world_state();
        init_world();
        // The case before may have left the entry at the strips or the panel, whose 40 and 100 ms
        // waits would then precede the expected 5.
        loop_state.entry = STEP_DRAW_ROOM_VIEW;
        c.before();
        script_waits.clear();
        // All keys are down before the pass begins, so their order in the list has no effect; the
        // loop's own order of tests decides which one acts.
        for (int k : c.keys)
            script_key(k, true);
        pass();
        // Let go before the next case, or these keys would act in its pass as well.
        for (int k : c.keys)
            script_key(k, false);
        EXPECT_TRUE(c.after());
        EXPECT_EQ(loop_state.entry, c.next_step);
        // Every key is read after the pass's own 5 ms wait.
        EXPECT_EQ(script_waits, std::vector<int>{5});
    }
}

TEST_F(MainLoopTest, WaitsBeforeTheKeysAreReadAgain) {
    // A strip key: 40 in the strips, 100 in the panel, 5 in the pass wait.
    pass_holding({KEY_A});
    // Forgets the pass that first saw the key; the next one starts at the strips and shows the
    // full wait between two steps.
    script_waits.clear();
    pass_holding({KEY_A});
    EXPECT_EQ(script_waits, (std::vector<int>{40, 100, 5}));
    // One step for each of the two passes: 26 to 27, then 28.
    EXPECT_EQ(current_tile, 28);
    // An arrow key: 100 in the panel and 5.
    pass_holding({KEY_RIGHT});
    EXPECT_EQ(loop_state.entry, STEP_DRAW_MAP_PANEL);
    script_waits.clear();
    pass_holding({KEY_RIGHT});
    EXPECT_EQ(script_waits, (std::vector<int>{100, 5}));
    // Two passes with the arrow held, two rooms on: 0, 1000, 2000.
    EXPECT_EQ(rom_location, 2000u);
    // Released: the panel once more, then ordinary passes with only 5 ms.
    script_waits.clear();
    // The last arrow left the entry at the panel, so this pass waits 100 and 5; the one after
    // starts at the room view and waits 5.
    pass();
    pass();
    EXPECT_EQ(script_waits, (std::vector<int>{100, 5, 5}));
}

TEST_F(MainLoopTest, HeldRightArrowWalksToRoom59AndStops) {
    script_key(KEY_RIGHT, true);
    // 59 passes reach room 59 from room 0; the other 11 push against the limit.
    for (int i = 0; i < 70; i++)
        pass();
    script_key(KEY_RIGHT, false);
    EXPECT_EQ(rom_location, 59000u);
}

TEST_F(MainLoopTest, TileStripShowsTheEntriesFromCurrentTile) {
    // Compares one 8 x 8 cell of the strip, at x 270 and 8 pixels further down for each i, with
    // the tile's own bitmap.
    auto strip_cell_matches = [&](int i, int entry) {
        BITMAP *b = tile_bitmap(entry);
        for (int y = 0; y < 8; y++)
            for (int x = 0; x < 8; x++)
                if (pixel(270 + x, 16 + 8 * i + y) != getpixel(b, x, y))
                    return false;
        return true;
    };
    for (int i = 0; i < 16; i++)
        EXPECT_TRUE(strip_cell_matches(i, 26 + i)) << "cell " << i;
    // From 240 on the cells past entry 254 keep what they showed.
    current_tile = 245;
    // Moves 245 to 246 but draws nothing new yet: the strip follows in the next pass, which starts
    // at the strips.
    pass_holding({KEY_A});
    pass();
    EXPECT_EQ(current_tile, 246);
    for (int i = 0; i < 16; i++) {
        // Cell 8 shows entry 254. Cell 9 would need 255, so it still shows 35, its tile from the
        // first drawing at 26.
        int want = 246 + i <= 254 ? 246 + i : 26 + i;
        EXPECT_TRUE(strip_cell_matches(i, want)) << "cell " << i;
    }
}

TEST_F(MainLoopTest, MonsterStripShowsNineFramesEvery18Pixels) {
    current_monster = 163;
    pass_holding({KEY_D});
    pass();
    ASSERT_EQ(current_monster, 164);
    for (int i = 0; i < 9; i++) {
        // Cell 7 shows frame 171; cell 8 would need 172 and so still shows frame 8 from the strip
        // drawn at frame 0.
        int frame = 164 + i <= 171 ? 164 + i : i; // past 171 the cell keeps the start image
        BITMAP *b = monster_bitmap(frame);
        int mismatches = 0;
        for (int y = 0; y < 16; y++)
            for (int x = 0; x < 16; x++)
                mismatches += pixel(310 + x, 16 + 18 * i + y) != getpixel(b, x, y);
        EXPECT_EQ(mismatches, 0) << "cell " << i;
    }
}

// ---------------------------------------------------------------------------
// Clear and quit questions
// ---------------------------------------------------------------------------

namespace {

// Answers the next question with `keys` when its 500 ms wait ends, held
// for `looks` of the question's looks at the keys, then let go.
void answer_with(std::initializer_list<int> keys, int looks = 3) {
    // The list's storage ends with the caller's statement, but the callback runs later, so it
    // needs its own copy of the keys.
    std::vector<int> held(keys);
    int since = -1;
    // `mutable` lets the callback keep its count in its own `since` from one wait to the next; -1
    // means no answer is being held.
    script_on_wait = [held, looks, since](int ms) mutable {
        if (ms == 500) {
            for (int k : held)
                script_key(k, true);
            since = 0;
        } else if (ms == 0 && since >= 0 && ++since == looks) {
            // With looks = 3 the keys stay down through two zero-length waits and go up during the
            // third.
            for (int k : held)
                script_key(k, false);
            since = -1;
        }
    };
}

// Text colour of the character cell at (x, 140): the first non-zero pixel.
int text_colour_at(int x) {
    for (int y = 140; y < 148; y++)
        for (int i = 0; i < 8; i++)
            if (int c = getpixel(editor_screen, x + i, y))
                return c;
    // A blank cell gives 0, so a comparison with the question's colour fails when no text is
    // there.
    return 0;
}

} // namespace

TEST_F(MainLoopTest, ClearQuestionAnsweredYesEmptiesTheRoom) {
    room(4);
    monster_count[4] = 3;
    for (int i = 0; i < 512; i++)
        cell_table[4000 + i] = 30;
    // The option's slot lies beyond the 512 tile cells filled above, and the clear must leave it
    // alone.
    cell_table[4000 + SLOT_ROOM_OPTION] = 2;
    monster_field(4, 1, FIELD_START_COL) = 7;
    answer_with({KEY_Y});
    bool asked = false;
    // There is one callback at a time, so the answering one is copied and called from the new one.
    auto previous = script_on_wait;
    script_on_wait = [&](int ms) {
        // The colour has to be read here, before the answer goes down, because the question is
        // blanked by the end of the pass.
        if (ms == 500)
            asked = text_colour_at(0) == 68; // "C" of the question in colour 68
        previous(ms);
    };
    pass_holding({KEY_C});
    EXPECT_TRUE(asked);
    for (int i = 0; i < 512; i++)
        ASSERT_EQ(cell_table[4000 + i], 0);
    // Clearing resets the tiles and the count; the monster records stay in storage, as the kept
    // start column below shows.
    EXPECT_EQ(monster_count[4], 0);
    EXPECT_EQ(cell_table[4000 + SLOT_ROOM_OPTION], 2);
    EXPECT_EQ(monster_field(4, 1, FIELD_START_COL), 7);
    EXPECT_EQ(loop_state.entry, STEP_DRAW_STRIPS);
    // The question is blanked: the line's 32 cells of colour 0 only, and
    // the strip frames beside it keep their lines.
    for (int x = 0; x < 32 * 8; x++)
        for (int y = 140; y < 148; y++)
            ASSERT_EQ(pixel(x, y), 0) << x << "," << y;
    for (int x : {260, 288, 305})
        for (int y = 140; y < 148; y++)
            ASSERT_EQ(pixel(x, y), 12) << x << "," << y;
}

TEST_F(MainLoopTest, ClearQuestionAnsweredNoOrBothLeavesTheRoom) {
    // With both keys down Y must not win: the room is cleared on a plain yes alone.
    for (auto keys : {std::vector<int>{KEY_N}, std::vector<int>{KEY_Y, KEY_N}}) {
        room(4);
        monster_count[4] = 3;
        cell_table[4000 + 17] = 30;
        int since = -1;
        // Written out here because answer_with takes a braced list and cannot be given a vector.
        script_on_wait = [keys, since](int ms) mutable {
            if (ms == 500) {
                for (int k : keys)
                    script_key(k, true);
                since = 0;
            } else if (ms == 0 && since >= 0 && ++since == 3) {
                for (int k : keys)
                    script_key(k, false);
            }
        };
        // Both rounds start at the room view, whatever step the round before left to.
        loop_state.entry = STEP_DRAW_ROOM_VIEW;
        pass_holding({KEY_C});
        // Neither held keys nor the old callback may reach the second round.
        script_release_all_keys();
        script_on_wait = nullptr;
        EXPECT_EQ(cell_table[4000 + 17], 30);
        EXPECT_EQ(monster_count[4], 3);
    }
}

TEST_F(MainLoopTest, ClearQuestionWaitsWithoutSpinning) {
    int looks = 0;
    script_on_wait = [&](int ms) {
        // Counts the question's looks at the keys, each a wait of 0 ms; N goes down at the 50th
        // and up at the 53rd.
        if (ms == 0 && ++looks == 50)
            script_key(KEY_N, true);
        if (ms == 0 && looks == 53)
            script_key(KEY_N, false);
    };
    pass_holding({KEY_C});
    EXPECT_GE(script_yields, 50);
    // The zero-length waits are counted in script_yields and do not appear in this list.
    EXPECT_EQ(script_waits, (std::vector<int>{5, 500}));
}

TEST_F(MainLoopTest, EscapeAsksToQuitAndYesEnds) {
    answer_with({KEY_Y});
    pass_holding({KEY_ESC});
    EXPECT_TRUE(loop_state.quit_confirmed);
    // After a yes the question is still on the screen; a no blanks it.
    EXPECT_EQ(text_colour_at(0), 68);
}

TEST_F(MainLoopTest, QuitAnsweredNoCarriesOn) {
    answer_with({KEY_N});
    script_request_close();
    pass();
    EXPECT_FALSE(loop_state.quit_confirmed);
    // The no also withdraws the close request, which would otherwise bring the question back in
    // the next pass.
    EXPECT_FALSE(host_close_requested());
    // The question is blanked.
    for (int x = 0; x < 20 * 8; x++)
        ASSERT_EQ(pixel(x, 143), 0);
}

TEST_F(MainLoopTest, CloseRequestWaitsForAnEditingState) {
    script_request_close();
    placement_state = 2; // a boundary click is awaited: nothing is asked
    pass();
    pass();
    EXPECT_TRUE(host_close_requested());
    // No yields means that no question was waiting for keys in those two passes.
    EXPECT_EQ(script_yields, 0);
    // The request is not made again: the one still pending leads to the question once the state is
    // 0.
    placement_state = 0;
    answer_with({KEY_Y});
    pass();
    EXPECT_TRUE(loop_state.quit_confirmed);
}

TEST_F(MainLoopTest, MainLoopReturnsOnlyAfterQuit) {
    int passes = 0;
    // main_loop does not return between passes, so the close request and the answer both have to
    // come from its waits.
    script_on_wait = [&](int ms) {
        if (ms == 5 && ++passes == 20)
            script_request_close();
        if (ms == 500)
            script_key(KEY_Y, true);
        if (ms == 0)
            script_key(KEY_Y, false); // a tap: let go at the next look
    };
    main_loop();
    EXPECT_TRUE(loop_state.quit_confirmed);
    // The question is asked and answered within the 20th pass, and no further pass begins after
    // the yes.
    EXPECT_EQ(passes, 20);
}
