/*
 * The questions' answers: an answering key held on after the question must
 * not run as a command once the loop goes on, and a placement waiting for
 * its start click gets its prompt back after the answer.  Through the real
 * main loop, with the answer held for many looks as a slow finger holds it.
 */
#include "support/editor_fixture.h"
#include "support/screen_text.h"

#include "editor/commands/questions.h"
#include "editor/loop/main_loop.h"
#include "screen/prompt_line.h"
#include "world/world.h"

#include <sys/stat.h>

namespace {

class QuestionTest : public EditorTest {
  protected:
    void SetUp() override {
        EditorTest::SetUp();
        pass();
    }

    // One pass with `command` held until the question's wait ends; the
    // answer then held for `looks` looks at the keys and let go.
    void ask_and_answer(int command, int answer, int looks) {
        script_key(command, true);
        int since = -1;
        script_on_wait = [=](int ms) mutable {
            if (ms == 500) {
                script_key(command, false);
                script_key(answer, true);
                since = 0;
            } else if (ms == 0 && since >= 0 && ++since == looks) {
                script_key(answer, false);
            }
        };
        pass();
        script_on_wait = nullptr;
    }
};

} // namespace

TEST_F(QuestionTest, AnAnswerHeldLongDoesNotRunAsACommand) {
    struct Case {
        const char *what;
        int command;
        int answer;
        bool start_pending; // a placement waits for its start click
    };
    const Case cases[] = {
        {"quit, N", KEY_ESC, KEY_N, false},
        {"clear, N", KEY_C, KEY_N, false},
        {"clear, Y", KEY_C, KEY_Y, false},
        {"quit, N, over the start prompt", KEY_ESC, KEY_N, true},
        {"clear, N, over the start prompt", KEY_C, KEY_N, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        if (c.start_pending) {
            script_key(KEY_M, true);
            pass();
            script_key(KEY_M, false);
            ASSERT_EQ(placement_state, PLACEMENT_AWAITS_START);
        }
        std::vector<unsigned char> name(&room_names[0], &room_names[NAME_LENGTH]);
        ask_and_answer(c.command, c.answer, 400);
        EXPECT_FALSE(loop_state.quit_confirmed);
        EXPECT_FALSE(host_key(c.answer)) << "the question returned with its answer held";
        // The passes after it: nothing but editing (an entry would read a
        // key the script has not given, and throw).
        script_waits.clear();
        for (int i = 0; i < 3; i++)
            pass();
        for (int ms : script_waits)
            EXPECT_NE(ms, 500);
        EXPECT_EQ(std::vector<unsigned char>(&room_names[0], &room_names[NAME_LENGTH]), name);
        struct stat st;
        EXPECT_NE(stat("names.rom", &st), 0);
        if (c.start_pending) {
            EXPECT_EQ(placement_state, PLACEMENT_AWAITS_START);
            // The start prompt as KEY_M showed it, with no tail of the question.
            EXPECT_TRUE(shows_text(0, 140, "Select Start Position   ", 69));
            script_key(KEY_RIGHT, true); // a room change gives the placement up
            pass();
            script_key(KEY_RIGHT, false);
            rom_location = 0;
            pass();
        }
    }
}

TEST_F(QuestionTest, YesNoQuestionBlanksItselfAndWaitsForTheRelease) {
    int looks = 0;
    script_on_wait = [&](int ms) {
        if (ms != 0)
            return;
        looks++;
        if (looks == 5)
            script_key(KEY_Y, true);
        if (looks == 40)
            script_key(KEY_Y, false);
    };
    EXPECT_TRUE(ask_yes_no("Overwrite w.rom? Y/N"));
    EXPECT_EQ(looks, 40);
    EXPECT_TRUE(shows_text(0, 140, std::string(20, ' '), 68));
    looks = 0;
    script_on_wait = [&](int ms) {
        if (ms == 0 && ++looks == 2)
            script_key(KEY_N, true);
        if (ms == 0 && looks == 3)
            script_key(KEY_N, false);
    };
    show_prompt("Overwrite w.rom? Y/N", 68);
    EXPECT_FALSE(ask_yes_no("Overwrite w.rom? Y/N"));
}
