/*
 * Palette cycling: the eight steps of entries 240..247 with the order of
 * their writes, the counter, and the animation standing still outside the
 * editing states.
 */
#include "support/editor_fixture.h"

#include "assets/datafiles.h"
#include "canvas/palette_cycle.h"
#include "editor/loop/main_loop.h"
#include "world/world.h"

#include <vector>

// ---------------------------------------------------------------------------
// The table of steps
// ---------------------------------------------------------------------------

struct Colour {
    int r, g, b;
};

struct Step {
    Colour entry[8];         // 240..247 after the step
    std::vector<int> writes; // entries written, in order
};

static const Colour B0{0, 0, 20}, B1{0, 0, 30}, B2{0, 0, 40}, B3{0, 0, 50};
static const Colour P0{29, 0, 29}, P1{40, 0, 40}, P2{29, 0, 29}, P3{0, 0, 0};

// Row n: the entries after a step made with counter n.
static const Step STEPS[8] = {
    {{B0, B1, B2, B3, P0, P1, P2, P3}, {244, 245, 246, 247, 240, 241, 242, 243}},
    {{B0, B1, B2, B3, P3, P0, P1, P2}, {245, 246, 247, 244}},
    {{B3, B0, B1, B2, P2, P3, P0, P1}, {246, 247, 244, 245, 241, 242, 243, 240}},
    {{B3, B0, B1, B2, P1, P2, P3, P0}, {247, 244, 245, 246}},
    {{B2, B3, B0, B1, P0, P1, P2, P3}, {244, 245, 246, 247, 242, 243, 240, 241}},
    {{B2, B3, B0, B1, P3, P0, P1, P2}, {245, 246, 247, 244}},
    {{B1, B2, B3, B0, P2, P3, P0, P1}, {246, 247, 244, 245, 243, 240, 241, 242}},
    {{B1, B2, B3, B0, P1, P2, P3, P0}, {247, 244, 245, 246}},
};

// ---------------------------------------------------------------------------
// Checks
// ---------------------------------------------------------------------------

// The writes of the last pass are those of row n, in its order and with its
// values.
static ::testing::AssertionResult wrote_row(int n) {
    const Step &step = STEPS[n];
    if (script_palette_writes.size() != step.writes.size())
        return ::testing::AssertionFailure()
               << script_palette_writes.size() << " writes, row " << n << " has "
               << step.writes.size();
    for (size_t i = 0; i < step.writes.size(); i++) {
        const PaletteWrite &w = script_palette_writes[i];
        const Colour &c = step.entry[step.writes[i] - 240];
        if (w.entry != step.writes[i] || w.r != c.r || w.g != c.g || w.b != c.b)
            return ::testing::AssertionFailure()
                   << "write " << i << " is entry " << w.entry << " (" << w.r << ", " << w.g
                   << ", " << w.b << "), row " << n << " wants entry " << step.writes[i]
                   << " (" << c.r << ", " << c.g << ", " << c.b << ")";
    }
    return ::testing::AssertionSuccess();
}

// The palette record holds row n at 240..247 and the datafile's palette
// everywhere else.
static ::testing::AssertionResult record_holds_row(int n) {
    const RGB *record = host_palette();
    const RGB *loaded = tile_palette();
    for (int e = 0; e < 256; e++) {
        Colour want{loaded[e].r, loaded[e].g, loaded[e].b};
        if (e >= 240 && e <= 247)
            want = STEPS[n].entry[e - 240];
        if (record[e].r != want.r || record[e].g != want.g || record[e].b != want.b ||
            (e >= 240 && e <= 247 && record[e].filler != 0))
            return ::testing::AssertionFailure()
                   << "entry " << e << " is (" << (int)record[e].r << ", " << (int)record[e].g
                   << ", " << (int)record[e].b << "), want (" << want.r << ", " << want.g
                   << ", " << want.b << ")";
    }
    return ::testing::AssertionSuccess();
}

// ---------------------------------------------------------------------------
// Tests
// ---------------------------------------------------------------------------

class PaletteTest : public EditorTest {
  protected:
    // A pass whose palette writes are the only ones logged.
    void logged_pass() {
        script_palette_writes.clear();
        pass();
    }
};

TEST_F(PaletteTest, StepsFollowTheTableRoundTwice) {
    // Until the first step the entries hold the loaded colours.
    const RGB *record = host_palette();
    for (int e = 240; e <= 247; e++)
        ASSERT_TRUE(record[e].r == tile_palette()[e].r && record[e].g == tile_palette()[e].g &&
                    record[e].b == tile_palette()[e].b);
    for (int step = 0; step < 16; step++) {
        SCOPED_TRACE(::testing::Message() << "step " << step);
        logged_pass();
        int n = step % 8;
        EXPECT_TRUE(wrote_row(n));
        EXPECT_TRUE(record_holds_row(n));
        EXPECT_EQ(palette_cycle, (n + 1) % 8);
    }
}

TEST_F(PaletteTest, StandsStillInStatesTwoToEightAndResumes) {
    for (int i = 0; i < 3; i++)
        logged_pass();
    ASSERT_EQ(palette_cycle, 3);
    // State 1 steps like state 0.
    placement_state = 1;
    logged_pass();
    EXPECT_TRUE(wrote_row(3));
    for (int state = 2; state <= 8; state++) {
        SCOPED_TRACE(::testing::Message() << "state " << state);
        placement_state = state;
        loop_state.entry = state >= 4 ? STEP_WIZARD_KEYS : STEP_DRAW_ROOM_VIEW;
        for (int i = 0; i < 3; i++) {
            logged_pass();
            EXPECT_TRUE(script_palette_writes.empty());
        }
        EXPECT_EQ(palette_cycle, 4);
        EXPECT_TRUE(record_holds_row(3));
    }
    placement_state = 0;
    loop_state.entry = STEP_DRAW_ROOM_VIEW;
    logged_pass();
    EXPECT_TRUE(wrote_row(4));
    EXPECT_TRUE(record_holds_row(4));
    EXPECT_EQ(palette_cycle, 5);
}

TEST_F(PaletteTest, StandsStillWhileAKeyEndsThePassEarly) {
    logged_pass();
    ASSERT_EQ(palette_cycle, 1);
    script_key(KEY_F, true);
    for (int i = 0; i < 3; i++) {
        logged_pass();
        EXPECT_TRUE(script_palette_writes.empty());
    }
    script_key(KEY_F, false);
    EXPECT_EQ(palette_cycle, 1);
    // The pass after the key goes round by the strips and steps again.
    logged_pass();
    EXPECT_TRUE(wrote_row(1));
    EXPECT_EQ(palette_cycle, 2);
}
