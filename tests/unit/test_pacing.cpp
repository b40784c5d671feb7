/*
 * Pacing: the window host's sleeping, run on the script host's own clock.
 * A run whose idle passes are slept through and caught up back to back
 * must end exactly as the same input given pass by pass: the same world,
 * screen and palette counter; every input taken in at the end of the first
 * wait that ends after it came; far fewer sleeps than waits; and with
 * nothing animated in view, hardly any sleeps at all.  And the presents
 * follow the display's refreshes, each showing the palette step current at
 * its refresh.
 */
#include "support/editor_fixture.h"

#include "canvas/palette_cycle.h"
#include "editor/loop/main_loop.h"
#include "editor/view/room_in_context.h"
#include "world/world.h"
#include "world/world_file.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <vector>

namespace {

// One input at a time on the script's clock (microseconds).
struct TimedInput {
    int64_t at;
    std::function<void()> input;
};

// Paging the tile strip, painting and erasing with the mouse, stepping the
// background colour, moving a room and back, then tile 99 (no animated
// colours in the strip any more) and a rest.
std::vector<TimedInput> session() {
    return {
        {30000, [] { script_key(KEY_A, true); }},
        {75000, [] { script_key(KEY_A, false); }},
        {200000, [] { script_pointer(3, 4); }},
        {210000, [] { script_buttons(1); }},
        {231000, [] { script_pointer(6, 4); }},
        {260000, [] { script_buttons(0); }},
        {400000, [] { script_key(KEY_B, true); }},
        {430000, [] { script_key(KEY_B, false); }},
        {600000, [] { script_key(KEY_RIGHT, true); }},
        {640000, [] { script_key(KEY_RIGHT, false); }},
        {900000, [] { script_key(KEY_LEFT, true); }},
        {930000, [] { script_key(KEY_LEFT, false); }},
        {1100000, [] { script_pointer(10, 2); }},
        {1105000, [] { script_buttons(2); }},
        {1150000, [] { script_buttons(0); }},
        {1300000, [] { script_key(KEY_W, true); }},
        {1330000, [] { script_key(KEY_W, false); }},
        {1400000, [] { script_pointer(31, 15); }},
    };
}

enum : int64_t { STILL_FROM_US = 2000000, RUN_US = 5000000 };

// Whether any pixel of the screen is drawn in the animated entries.
bool animated_colours_in_view() {
    for (int y = 0; y < PICTURE_H; y++)
        for (int x = 0; x < PICTURE_W; x++)
            if (editor_screen->line[y][x] >= 240 && editor_screen->line[y][x] <= 247)
                return true;
    return false;
}

// What a run leaves.
struct Outcome {
    std::vector<unsigned char> world, screen;
    int palette_counter = 0;
    size_t waits = 0;
    long presents = 0;
};

Outcome outcome() {
    Outcome o;
    o.world.resize(WORLD_FILE_SIZE);
    encode_world(o.world.data());
    for (int y = 0; y < PICTURE_H; y++)
        o.screen.insert(o.screen.end(), editor_screen->line[y], editor_screen->line[y] + PICTURE_W);
    o.palette_counter = palette_cycle;
    o.waits = script_waits.size();
    o.presents = script_presents;
    return o;
}

class PacingTest : public EditorTest {};

TEST_F(PacingTest, SleptIdlePassesEndAsTheSameInputPassByPass) {
    for (int64_t work_us : {0, 40}) {
        SCOPED_TRACE("work between waits " + std::to_string(work_us) + " us");
        ASSERT_TRUE(open_headless_editor());
        std::vector<TimedInput> inputs = session();
        Outcome start = outcome();

        // Paced: the window host's sleeping, on the script's clock.
        script_start_pacing(work_us);
        for (const TimedInput &t : inputs)
            script_arrive(t.at, t.input);
        std::vector<int64_t> wait_ends;
        long sleeps_when_still = -1;
        script_on_wait = [&](int) {
            wait_ends.push_back(script_editor_clock_us());
            if (sleeps_when_still < 0 && wait_ends.back() >= STILL_FROM_US)
                sleeps_when_still = script_sleeps;
        };
        long passes = 0;
        while (script_editor_clock_us() < RUN_US) {
            run_pass();
            passes++;
        }
        script_on_wait = nullptr;
        script_stop_pacing();
        Outcome paced = outcome();
        std::vector<size_t> taken = script_arrivals_taken;
        long sleeps = script_sleeps;
        ASSERT_EQ(taken.size(), inputs.size());

        // Each input at the end of the first wait that ends after it came
        // (with no work between waits a sleep wakes exactly at its time).
        for (size_t i = 0; i < inputs.size(); i++) {
            EXPECT_GE(wait_ends[taken[i]], inputs[i].at) << "input " << i;
            if (work_us == 0 && taken[i] > 0) {
                EXPECT_LT(wait_ends[taken[i] - 1], inputs[i].at) << "input " << i;
            }
        }
        // The editor slept through its idle passes: about one sleep for
        // every present, not one for every wait.
        EXPECT_LT(sleeps * 3, (long)paced.waits);
        EXPECT_LE(sleeps, paced.presents + 2 * (long)inputs.size() + 2);
        // With nothing animated in view the editor is steady: about one
        // sleep a second, where there were 50 presents a second.
        EXPECT_FALSE(animated_colours_in_view());
        EXPECT_LE(sleeps - sleeps_when_still, (RUN_US - STILL_FROM_US) / 1000000 + 2);

        // Pass by pass: the same input at the same waits, no clock at all.
        ASSERT_TRUE(open_headless_editor());
        size_t next = 0;
        script_on_wait = [&](int) {
            size_t index = script_waits.size() - 1;
            while (next < inputs.size() && taken[next] == index)
                inputs[next++].input();
        };
        for (long p = 0; p < passes; p++)
            run_pass();
        script_on_wait = nullptr;
        Outcome stepped = outcome();

        // The input did something: a stroke painted, a cell erased.
        EXPECT_FALSE(paced.world == start.world);
        EXPECT_EQ(next, inputs.size());
        EXPECT_EQ(stepped.waits, paced.waits);
        EXPECT_EQ(stepped.palette_counter, paced.palette_counter);
        EXPECT_TRUE(stepped.world == paced.world) << "the worlds differ";
        EXPECT_TRUE(stepped.screen == paced.screen) << "the screens differ";
    }
}

// The display refreshes SCRIPT_REFRESH_HZ times a second on the editor's
// clock.  At rest with the animation in view and under input alike, every
// refresh is presented, once, from the wait during which it comes (or, when
// it falls in the work between two waits, the wait after it): the picture
// and palette the display shows then.  Nothing else presents, and the steps
// of the cycle between presents are not locked to one of its groups.
TEST_F(PacingTest, EveryRefreshPresentsThePaletteStepCurrentAtIt) {
    enum : int64_t {
        FROM_US = 300000, INPUT_FROM_US = 1000000, INPUT_UNTIL_US = 2000000,
        UNTIL_US = 3000000, MOVE_EVERY_US = 8000, CYCLE_STEPS = 8,
    };
    for (int64_t work_us : {0, 40, 150}) {
        SCOPED_TRACE("work between waits " + std::to_string(work_us) + " us");
        ASSERT_TRUE(open_headless_editor());
        script_pointer(31, 15);
        script_start_pacing(work_us);
        // The pointer moving over the room view for a second, a stroke
        // painted in the middle of it.
        for (int64_t t = INPUT_FROM_US, i = 0; t < INPUT_UNTIL_US; t += MOVE_EVERY_US, i++)
            script_arrive(t, [i] { script_pointer((int)(i % 24) + 4, (int)(i / 24 % 8) + 4); });
        script_arrive(1300000, [] { script_buttons(1); });
        script_arrive(1500000, [] { script_buttons(0); });

        struct Wait {
            int64_t start, end;
            int counter;  // palette_cycle during the wait
            bool presented; // a present at its start
        };
        std::vector<Wait> waits;
        long presents_before = script_presents;
        script_on_wait = [&](int ms) {
            int64_t end = script_editor_clock_us();
            waits.push_back(Wait{end - (int64_t)ms * 1000, end, palette_cycle,
                                 script_presents != presents_before});
            presents_before = script_presents;
        };
        while (script_editor_clock_us() < UNTIL_US)
            run_pass();
        script_on_wait = nullptr;
        script_stop_pacing();
        ASSERT_TRUE(animated_colours_in_view());

        for (bool under_input : {false, true}) {
            SCOPED_TRACE(under_input ? "under input" : "at rest");
            int64_t from = under_input ? INPUT_FROM_US : FROM_US;
            int64_t until = under_input ? INPUT_UNTIL_US : INPUT_FROM_US;
            // Each refresh: the wait it comes in (or the next) presents.
            std::vector<size_t> presenting;
            for (int64_t k = from * SCRIPT_REFRESH_HZ / 1000000 + 1;
                 k * 1000000 / SCRIPT_REFRESH_HZ < until; k++) {
                int64_t at = k * 1000000 / SCRIPT_REFRESH_HZ;
                size_t i = 0;
                while (i < waits.size() && waits[i].end <= at)
                    i++;
                ASSERT_LT(i, waits.size());
                EXPECT_TRUE(waits[i].presented) << "refresh at " << at << " us";
                if (presenting.empty() || presenting.back() != i)
                    presenting.push_back(i);
            }
            // ... and no other wait does.
            for (size_t i = presenting.front(); i <= presenting.back(); i++) {
                bool refresh = std::find(presenting.begin(), presenting.end(), i) != presenting.end();
                EXPECT_EQ(waits[i].presented, refresh) << "wait at " << waits[i].start << " us";
            }
            // What the presents carry: the counter of the wait at the
            // refresh, as many steps on as passes ran, in no fixed stride.
            std::vector<int> strides;
            for (size_t j = 1; j < presenting.size(); j++)
                strides.push_back((waits[presenting[j]].counter - waits[presenting[j - 1]].counter +
                                   CYCLE_STEPS) % CYCLE_STEPS);
            ASSERT_GT(strides.size(), 30u);
            EXPECT_NE(std::count(strides.begin(), strides.end(), strides.front()),
                      (long)strides.size())
                << "every present " << strides.front() << " steps on";
            for (int stride : strides) {
                EXPECT_GE(stride, 2);
                EXPECT_LE(stride, 4);
            }
        }
    }
}

// A pass at rest repeats the one before it and leaves the room view alone:
// a pixel of it spoilt after a present (as nothing of the editor's own
// would) stays spoilt from present to present, until input comes; the
// first present of a pass wait after a key or a move of the pointer shows
// the room view drawn afresh.  (The strips' and the panel's own waits
// present before the room view is drawn, as ever.)  The room in context is
// composed from the whole screen: there every present of a pass wait shows
// the room view drawn for it, and only the passes between leave it alone.
TEST_F(PacingTest, PassesAtRestLeaveTheRoomViewAsItStands) {
    enum : int64_t { CONTEXT_AT_US = 300000, SETTLED_US = 500000, KEY_AT_US = 800000,
                     MOVE_AT_US = 1200000, UNTIL_US = 1500000 };
    enum { SPOILT_X = 12, SPOILT_Y = 12, SPOILT_COLOUR = 77 };
    for (bool in_context : {false, true})
        for (int64_t work_us : {0, 40}) {
            SCOPED_TRACE(std::string(in_context ? "room in context" : "room view") +
                         ", work between waits " + std::to_string(work_us) + " us");
            ASSERT_TRUE(open_headless_editor());
            // An empty cell under the spoilt pixel: the room view fills it.
            room_slot(ROOM_COLS + 1) = 0;
            script_pointer(31, 15);
            script_start_pacing(work_us);
            if (in_context) {
                script_arrive(CONTEXT_AT_US, [] { script_key(KEY_F3, true); });
                script_arrive(CONTEXT_AT_US + 30000, [] { script_key(KEY_F3, false); });
            }
            script_arrive(KEY_AT_US, [] { script_key(KEY_B, true); });
            script_arrive(KEY_AT_US + 30000, [] { script_key(KEY_B, false); });
            script_arrive(MOVE_AT_US, [] { script_pointer(20, 10); });
            long presents_before = script_presents;
            int spoilt_at_present = 0, spoilt_between = 0, presents = 0;
            bool spoilt = false;
            // The key going down and up again are two inputs.
            std::vector<int64_t> inputs = {KEY_AT_US, KEY_AT_US + 30000, MOVE_AT_US}, put_right_at;
            script_on_wait = [&](int ms) {
                int64_t now = script_editor_clock_us();
                bool presented = script_presents != presents_before;
                presents_before = script_presents;
                unsigned char &pixel = editor_screen->line[SPOILT_Y][SPOILT_X];
                if (now < SETTLED_US)
                    return;
                if (!presented) {
                    spoilt_between += spoilt && pixel == SPOILT_COLOUR;
                    return;
                }
                if (ms != PASS_WAIT_MS)
                    return;
                presents++;
                if (spoilt && pixel == SPOILT_COLOUR)
                    spoilt_at_present++;
                else if (spoilt)
                    put_right_at.push_back(now);
                pixel = SPOILT_COLOUR;
                spoilt = true;
            };
            while (script_editor_clock_us() < UNTIL_US)
                run_pass();
            script_on_wait = nullptr;
            script_stop_pacing();

            ASSERT_EQ(room_in_context_shown(), in_context);
            // The room in context covers the strips' animated tiles: with
            // nothing animated in view it presents only what input changes.
            EXPECT_GT(presents, in_context ? 3 : 40);
            EXPECT_GT(spoilt_between, presents) << "the passes between presents drew the room view";
            if (in_context) {
                EXPECT_EQ(spoilt_at_present, 0) << "a present showed a room view not drawn for it";
                continue;
            }
            // At rest it stood from present to present; soon after each
            // input a present put it right (after the strips' and the
            // panel's rests for the key), and only then.
            EXPECT_GT(spoilt_at_present, presents - 10);
            for (int64_t input : inputs) {
                auto after = std::find_if(put_right_at.begin(), put_right_at.end(),
                                          [&](int64_t t) { return t > input; });
                ASSERT_NE(after, put_right_at.end()) << "input at " << input;
                EXPECT_LT(*after, input + 200000) << "input at " << input;
            }
            for (int64_t t : put_right_at)
                EXPECT_TRUE(std::any_of(inputs.begin(), inputs.end(), [&](int64_t input) {
                    return t > input && t < input + 200000;
                })) << "put right at " << t << " us, with no input before it";
            EXPECT_EQ(cursor_col, 20);
        }
}

} // namespace
