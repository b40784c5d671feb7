/*
 * The file-command fixture: the commands through the main loop, their
 * questions answered.
 */
#include "support/file_command_fixture.h"

#include "support/entry_keys.h"
#include "support/screen_text.h"

#include "editor/document/document.h"
#include "editor/loop/main_loop.h"
#include "world/file_io.h"

#include <vector>

void FileCommandTest::SetUp() {
    EditorTest::SetUp();
    pass(); // the first pass draws the panel: room 0's exits are stored
    script_waits.clear();
}

void FileCommandTest::TearDown() {
    save_fault_step = SAVE_STEP_NONE;
    save_fault_errno = 0;
    EditorTest::TearDown();
}

std::string FileCommandTest::prompt_text() { return text_shown(0, 140, 32, 68); }

void FileCommandTest::command_through_the_loop(int scancode, const std::string &typed, int answer) {
    std::vector<int> keys = line_keys(typed);
    press_command(scancode);
    // A load over unsaved changes asks first; these tests answer Y
    // (let go while that question waits for its release).
    bool load_asked = scancode == KEY_L && world_has_unsaved_changes();
    if (load_asked)
        script_key(KEY_Y, true);
    entry_keys(keys);
    script_waits.clear();
    asked.clear();
    int looks = 0;
    script_on_wait = [&, answer](int ms) {
        if (ms != 0)
            return;
        std::string question = prompt_text();
        if (question.rfind("World not saved", 0) == 0) {
            script_key(KEY_Y, false);
            return;
        }
        if (looks == 0)
            asked = question;
        if (answer)
            script_key(answer, ++looks < 3);
    };
    pass();
    script_on_wait = nullptr;
    script_release_all_keys();
    EXPECT_EQ(entry_keys_left(), 0);
    EXPECT_EQ(loop_state.entry, STEP_DRAW_ROOM_VIEW);
    if (load_asked)
        EXPECT_EQ(script_waits, (std::vector<int>{5, 500, 500, 500, 100}));
    else
        EXPECT_EQ(script_waits, (std::vector<int>{5, 500, 500, 100}));
}
