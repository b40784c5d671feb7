/*
 * The document's saved state through undo and redo of every kind of step,
 * through the real main loop: after each step is saved, taken back past
 * that save and done again, the unsaved mark in the title and the quit
 * question say exactly whether the world differs from the bytes of the
 * file the title names; so do they where two own files along the history
 * name one file and a save or load of one changes what it holds.
 */
#include "support/entry_keys.h"
#include "support/screen_text.h"
#include "support/wizard_fixture.h"
#include "support/world_bytes.h"

#include "assets/datafiles.h"
#include "editor/base/text_entry.h"
#include "editor/document/document.h"
#include "editor/document/recovery.h"
#include "editor/loop/main_loop.h"
#include "editor/loop/startup.h"
#include "world/world.h"
#include "world/world_file.h"

#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

const char WORLD[] = "castle.rom";
const char OTHER[] = "other.rom";
const char RECOVERY[] = "castle.rcv";
const char QUIT_QUESTION[] = "Quit the editor? Y/N";
const char UNSAVED_QUIT_QUESTION[] = "World not saved. Quit? Y/N";
enum { QUESTION_COLOUR = 68 }; // the prompt line's colour for questions

// World bytes with every room's neighbour slots at 0: the map panel
// rewrites them on sight, and they are no part of what a user edits.
WorldBytes without_neighbours(WorldBytes bytes) {
    for (int r = 0; r < ROOM_COUNT; r++)
        for (int s : {SLOT_RL, SLOT_RR, SLOT_RD, SLOT_RU})
            bytes[slot_byte(r, s)] = 0;
    return bytes;
}

class SavedStateTest : public WizardTest {
  public: // the table cases call these through a reference
    using WizardTest::place;

    void keys(std::initializer_list<int> held) {
        pass_holding(held);
        pass_until_idle();
        pass();
    }

    // A stroke of the left button over `cells`, one pass each, then let go.
    void stroke(std::initializer_list<std::pair<int, int>> cells) {
        for (auto [c, r] : cells) {
            script_pointer(c, r);
            script_buttons(1);
            pass();
        }
        script_buttons(0);
        pass();
        pass();
    }

    // A click at (col, row) with `modifier` held round it.
    void click_with(int modifier, int col, int row) {
        script_key(modifier, true);
        script_pointer(col, row);
        pass();
        script_buttons(1);
        pass();
        script_buttons(0);
        pass();
        script_key(modifier, false);
        pass();
    }

    // Ctrl and a left drag from one cell to another.
    void select(int col0, int row0, int col1, int row1) {
        script_key(KEY_LCONTROL, true);
        script_pointer(col0, row0);
        pass();
        script_buttons(1);
        pass();
        script_pointer(col1, row1);
        pass();
        script_buttons(0);
        pass();
        script_key(KEY_LCONTROL, false);
        pass();
    }

    // The next question is answered with `answer` (held for two looks for
    // a key, then let go) and its text kept in `asked`.
    void answer_next_question(int answer) {
        asked.clear();
        auto looks = std::make_shared<int>(0);
        observe_wait = [this, answer, looks](int ms) {
            if (ms != 0)
                return;
            if (*looks == 0)
                asked = text_shown(0, 140, 32, QUESTION_COLOUR);
            ++*looks;
            script_key(answer, *looks < 3);
        };
    }

    // KEY_S or KEY_L with `typed` and Enter; a question on the way is
    // answered with `answer`.
    void file_command(int scancode, const std::string &typed, int answer = KEY_N) {
        std::vector<int> typed_keys = line_keys(typed);
        answer_next_question(answer);
        press_command(scancode);
        entry_keys(typed_keys);
        pass();
        observe_wait = nullptr;
        script_release_all_keys();
        script_on_empty_readkey = nullptr;
        pass_until_idle();
    }

    // KEY_N and a room name of 32 characters, then Enter.
    void name_as(const char *name) {
        std::string text(name);
        text.resize(ROOM_NAME_KEYS, 'x');
        std::vector<int> typed_keys = line_keys(text);
        press_command(KEY_N);
        entry_keys(typed_keys);
        pass();
        script_release_all_keys();
        pass_until_idle();
    }

    // KEY_C answered Y.
    void clear_room_now() {
        answer_next_question(KEY_Y);
        pass_holding({KEY_C});
        observe_wait = nullptr;
        script_release_all_keys();
        pass_until_idle();
    }

    // The editor's next start, on the world file.
    void start_on_world_file() {
        restart();
        unload_datafiles();
        ASSERT_EQ(open_editor("", WORLD), 0);
        pass_until_idle();
        ASSERT_STREQ(document_path(), WORLD);
    }

    // Esc answered N: the quit question's text.
    std::string quit_question() {
        answer_next_question(KEY_N);
        pass_holding({KEY_ESC});
        observe_wait = nullptr;
        script_release_all_keys();
        pass_until_idle();
        EXPECT_FALSE(loop_state.quit_confirmed);
        return asked;
    }

    // The unsaved state, the title's mark and the quit question against
    // whether the world differs from the bytes of the file the title names.
    // Returns whether it does.
    bool check_against_file(const char *where) {
        SCOPED_TRACE(where);
        pass();
        bool differs = without_neighbours(world_bytes()) != without_neighbours(read_file(document_path()));
        EXPECT_EQ(world_has_unsaved_changes(), differs);
        std::string title_start = std::string(world_title_name()) + (differs ? "* - " : " - ");
        EXPECT_EQ(script_title.rfind(title_start, 0), 0u) << script_title;
        EXPECT_EQ(quit_question(), differs ? UNSAVED_QUIT_QUESTION : QUIT_QUESTION);
        return differs;
    }

    std::string asked;
};

// ---------------------------------------------------------------------------
// Every kind of step, saved, then taken back past the save and done again
// ---------------------------------------------------------------------------

TEST_F(SavedStateTest, TheUnsavedMarkSaysWhetherTheWorldDiffersFromItsFile) {
    using Action = std::function<void(SavedStateTest &)>;
    const Action ctrl_s = [](SavedStateTest &t) { t.keys({KEY_LCONTROL, KEY_S}); };
    const Action save_as_copy = [](SavedStateTest &t) { t.file_command(KEY_S, "copy.rom"); };
    // Over the world file the start loaded, which is not the shown own
    // file after a load: the overwrite question answered Y.
    const Action save_over_world = [](SavedStateTest &t) {
        t.file_command(KEY_S, WORLD, KEY_Y);
        EXPECT_EQ(t.asked, "Overwrite castle.rom? Y/N");
    };
    struct Case {
        const char *what;
        Action prepare; // before the world file is saved
        Action step;
        Action save;
        bool past_save_unsaved; // undone past the save: the world differs from its file
    };
    const std::vector<Case> cases = {
        {"a paint stroke", nullptr, [](SavedStateTest &t) { t.stroke({{5, 5}, {6, 5}}); }, ctrl_s, true},
        {"an erase stroke, saved as another name", nullptr,
         [](SavedStateTest &t) {
             script_pointer(1, 1);
             script_buttons(2);
             t.pass_holding({});
             script_buttons(0);
             t.pass_holding({});
         },
         save_as_copy, true},
        {"a fill", nullptr, [](SavedStateTest &t) { t.click_with(KEY_LSHIFT, 20, 10); }, ctrl_s, true},
        {"an area emptied",
         [](SavedStateTest &t) { t.stroke({{10, 3}, {11, 3}, {12, 3}}); },
         [](SavedStateTest &t) {
             t.select(10, 3, 12, 3);
             t.keys({KEY_DEL});
             t.keys({KEY_ESC}); // the selection dropped
         },
         ctrl_s, true},
        {"a room copied over the next", nullptr,
         [](SavedStateTest &t) {
             t.keys({KEY_LCONTROL, KEY_LSHIFT, KEY_C});
             t.keys({KEY_RIGHT});
             t.keys({KEY_LCONTROL, KEY_LSHIFT, KEY_V});
         },
         ctrl_s, true},
        {"a monster placed", nullptr,
         [](SavedStateTest &t) { t.place(10, 8, 6, 8, 14, 8, 2, 3, 4, KEY_L, KEY_3); }, ctrl_s, true},
        {"a monster taken out",
         [](SavedStateTest &t) { t.place(10, 8, 6, 8, 14, 8, 2, 3, 4, KEY_L, KEY_3); },
         [](SavedStateTest &t) {
             ASSERT_EQ(monster_count[0], 1);
             script_pointer(10, 8);
             t.pass_holding({});
             t.keys({KEY_DEL});
             ASSERT_EQ(monster_count[0], 0);
         },
         ctrl_s, true},
        {"a room name", nullptr, [](SavedStateTest &t) { t.name_as("The Long Hall"); }, ctrl_s, true},
        {"a clear", nullptr, [](SavedStateTest &t) { t.clear_room_now(); }, ctrl_s, true},
        {"the room option", nullptr, [](SavedStateTest &t) { t.keys({KEY_4}); }, ctrl_s, true},
        {"the background colour", nullptr, [](SavedStateTest &t) { t.keys({KEY_B}); }, ctrl_s, true},
        {"a mark", nullptr,
         [](SavedStateTest &t) {
             script_pointer(7, 3);
             t.pass_holding({KEY_X});
             t.stroke({{9, 6}});
         },
         ctrl_s, true},
        // Undone past a load, the world file the start loaded comes back:
        // still what it was unless the save went over it.
        {"a load, saved to its file", nullptr, [](SavedStateTest &t) { t.file_command(KEY_L, OTHER); },
         ctrl_s, false},
        {"a load, saved over the world before it", nullptr,
         [](SavedStateTest &t) { t.file_command(KEY_L, OTHER); }, save_over_world, true},
        {"a recovery load, saved to its world file", nullptr,
         [](SavedStateTest &t) { t.file_command(KEY_L, RECOVERY); }, ctrl_s, true},
        {"a recovery load, saved as another name", nullptr,
         [](SavedStateTest &t) { t.file_command(KEY_L, RECOVERY); }, save_as_copy, false},
    };
    // A world file to load: something in every table.
    for (int i = 0; i < ROOM_CELLS; i++)
        cell_table[20000 + i] = 40;
    std::memcpy(room_names, "Elsewhere", 9);
    file_command(KEY_S, OTHER);
    ASSERT_EQ(read_file(OTHER).size(), (size_t)WORLD_FILE_SIZE);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        std::remove("copy.rom");
        std::remove(RECOVERY);
        restart();
        pass_until_idle();
        stroke({{1, 1}, {2, 1}}); // something in the room to copy or clear
        if (c.prepare)
            c.prepare(*this);
        file_command(KEY_S, WORLD, KEY_Y);
        // Work on it left in a recovery file, as an autosave would.
        stroke({{3, 12}});
        ASSERT_TRUE(write_recovery_now());
        start_on_world_file();
        EXPECT_FALSE(check_against_file("at the start"));

        const WorldBytes before = without_neighbours(world_bytes());
        c.step(*this);
        ASSERT_NE(without_neighbours(world_bytes()), before) << "the step changed nothing";
        check_against_file("after the step");
        c.save(*this);
        EXPECT_FALSE(check_against_file("after the save"));
        keys({KEY_B}); // a change since, which every room takes
        EXPECT_TRUE(check_against_file("after a change since"));
        keys({KEY_LCONTROL, KEY_Z});
        EXPECT_FALSE(check_against_file("undone to the save"));
        keys({KEY_LCONTROL, KEY_Z});
        EXPECT_EQ(check_against_file("undone past the save"), c.past_save_unsaved);
        keys({KEY_LCONTROL, KEY_Y});
        EXPECT_FALSE(check_against_file("done again to the save"));
        keys({KEY_LCONTROL, KEY_Y});
        EXPECT_TRUE(check_against_file("done again past it"));
    }
}

// ---------------------------------------------------------------------------
// Files that two own files along the history share
// ---------------------------------------------------------------------------

// What one own file's save or load finds in a file holds for every own
// file that redo or undo brings back at that name, and a save from one of
// them goes there without a question: the editor wrote it.
TEST_F(SavedStateTest, ASaveOrLoadTellsEveryOwnFileAtThatNameWhatItHolds) {
    struct Case {
        const char *what;
        std::function<void(SavedStateTest &)> before; // from the world file the start loaded
        bool unsaved_after_undo, unsaved_after_redo, unsaved_at_last;
    };
    const std::vector<Case> cases = {
        {"saved over the file of a load that redo brings back",
         [](SavedStateTest &t) {
             t.file_command(KEY_L, OTHER);
             t.keys({KEY_LCONTROL, KEY_Z});
             ASSERT_STREQ(document_path(), WORLD);
             t.file_command(KEY_S, OTHER, KEY_Y);
             EXPECT_EQ(t.asked, "Overwrite other.rom? Y/N");
         },
         false, true, true},
        {"the world file written from outside, then loaded again",
         [](SavedStateTest &t) {
             std::vector<unsigned char> outside(WORLD_FILE_SIZE, 0);
             outside[cell_byte(0, 8, 8)] = 44;
             ASSERT_TRUE(write_file(WORLD, outside));
             t.file_command(KEY_L, WORLD);
             t.keys({KEY_LCONTROL, KEY_Z});
         },
         true, false, true},
        {"the world file loaded again as it was",
         [](SavedStateTest &t) {
             t.file_command(KEY_L, WORLD);
             t.keys({KEY_LCONTROL, KEY_Z});
         },
         false, false, false},
        {"a copy of the world file loaded and saved over it",
         [](SavedStateTest &t) {
             ASSERT_TRUE(write_file("copy.rom", read_file(WORLD)));
             t.file_command(KEY_L, "copy.rom");
             t.file_command(KEY_S, WORLD, KEY_Y);
             EXPECT_EQ(t.asked, "Overwrite castle.rom? Y/N");
             t.keys({KEY_LCONTROL, KEY_Z});
         },
         false, false, false},
    };
    for (int i = 0; i < ROOM_CELLS; i++)
        cell_table[20000 + i] = 40;
    file_command(KEY_S, OTHER);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        restart();
        pass_until_idle();
        stroke({{1, 1}});
        file_command(KEY_S, WORLD, KEY_Y);
        start_on_world_file();
        c.before(*this);
        EXPECT_EQ(check_against_file("undone past the load"), c.unsaved_after_undo);
        keys({KEY_LCONTROL, KEY_Y});
        EXPECT_EQ(check_against_file("the load done again"), c.unsaved_after_redo);
        if (c.unsaved_after_redo) {
            file_command(KEY_S, "");
            EXPECT_EQ(asked, "") << "the file is as this run's save left it";
            EXPECT_FALSE(check_against_file("saved again"));
        }
        keys({KEY_LCONTROL, KEY_Z});
        EXPECT_EQ(check_against_file("undone past the load once more"), c.unsaved_at_last);
    }
}

} // namespace
