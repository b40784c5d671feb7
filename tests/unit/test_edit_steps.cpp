/*
 * Undo and redo through the real main loop: what makes one step (a stroke,
 * a mark, a clear, a name, the colour and option keys, a placement, a
 * load), what is not a step (moving between rooms), the room an undo shows,
 * the redo steps a new change drops, where undo is refused, and the
 * document's unsaved state with the quit and load questions it changes.
 */
#include "support/entry_keys.h"
#include "support/screen_text.h"
#include "support/wizard_fixture.h"
#include "support/world_snapshot.h"

#include "assets/datafiles.h"
#include "editor/base/text_entry.h"
#include "editor/document/document.h"
#include "editor/document/undo_steps.h"
#include "editor/loop/main_loop.h"
#include "editor/loop/startup.h"
#include "world/undo_history.h"
#include "world/world.h"
#include "world/world_file.h"

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

using World = WorldSnapshot;

// The world without the neighbour slots, which the panel rewrites on sight.
World world() {
    World w = take_world_snapshot();
    for (int r = 0; r < ROOM_COUNT; r++)
        for (int s : {SLOT_RL, SLOT_RR, SLOT_RD, SLOT_RU})
            w.cells[r * ROOM_BLOCK + s] = 0;
    return w;
}

void room(int n) { rom_location = (uint32_t)n * ROOM_BLOCK; }

class EditStepsTest : public WizardTest {
  protected:
    void SetUp() override {
        WizardTest::SetUp();
        pass(); // the first pass: strips, panel, room view
        script_waits.clear();
    }

  public: // the table cases below call these through a reference
    void pass_once() { pass(); }
    using WizardTest::click_at;
    using WizardTest::hold_key_for_waits;
    using WizardTest::press_m_for_a_pass;
    using WizardTest::start_click_pass;
    void undo() { pass_holding({KEY_LCONTROL, KEY_Z}); }
    void redo() { pass_holding({KEY_RCONTROL, KEY_Y}); }
    void redo_with_shift() { pass_holding({KEY_LCONTROL, KEY_LSHIFT, KEY_Z}); }

    // A stroke: the button held over `cells` (col, row pairs), one pass each,
    // then let go for a pass.
    void stroke(int buttons, std::initializer_list<std::pair<int, int>> cells) {
        for (auto [c, r] : cells) {
            script_pointer(c, r);
            script_buttons(buttons);
            pass();
        }
        script_buttons(0);
        pass();
    }

    void place_one() { place(10, 8, 6, 8, 14, 8, 2, 3, 4, KEY_L, KEY_3); }

    // The answer is let go while the question waits for its release.
    void clear_with(int answer) {
        after_waits(4, [answer] { script_key(answer, false); });
        pass_holding({KEY_C, answer});
    }

    // KEY_N and 32 characters of name, then Enter.
    void name_as(const char *name) {
        std::string text(name);
        text.resize(ROOM_NAME_KEYS, 'x');
        std::vector<int> keys = line_keys(text);
        press_command(KEY_N);
        entry_keys(keys);
        pass();
        script_release_all_keys();
    }

    // KEY_S or KEY_L with `typed` and Enter; `answer` held too (for a load's
    // question), 0 for none.
    void file_command(int scancode, const char *typed, int answer = 0) {
        std::vector<int> keys = line_keys(typed);
        press_command(scancode);
        if (answer) {
            script_key(answer, true);
            after_waits(4, [answer] { script_key(answer, false); });
        }
        entry_keys(keys);
        pass();
        script_release_all_keys();
        script_on_empty_readkey = nullptr;
    }
};

// ---------------------------------------------------------------------------
// What one step is
// ---------------------------------------------------------------------------

TEST_F(EditStepsTest, AStrokeIsOneStepFromButtonDownToUp) {
    World before = world();
    stroke(1, {{3, 4}, {4, 4}, {5, 4}, {5, 5}});
    World painted = world();
    ASSERT_EQ(cell_table[4 * 32 + 5], current_tile);
    stroke(2, {{4, 4}, {5, 4}});
    World erased = world();
    ASSERT_EQ(cell_table[4 * 32 + 5], 0);

    undo();
    EXPECT_TRUE(world() == painted);
    undo();
    EXPECT_TRUE(world() == before);
    undo(); // nothing further back
    EXPECT_TRUE(world() == before);
    redo();
    EXPECT_TRUE(world() == painted);
    redo_with_shift();
    EXPECT_TRUE(world() == erased);
}

TEST_F(EditStepsTest, EveryKindOfChangeIsOneStep) {
    struct Case {
        const char *what;
        std::function<void(EditStepsTest &)> change;
        bool saved_after = false; // a load is the saved state
    };
    const std::vector<Case> cases = {
        {"a mark", [](EditStepsTest &t) {
             script_pointer(7, 3);
             t.pass_holding({KEY_X});
             t.stroke(1, {{9, 6}});
         }},
        {"a clear", [](EditStepsTest &t) { t.clear_with(KEY_Y); }},
        {"a room name", [](EditStepsTest &t) { t.name_as("The Long Hall"); }},
        {"the background colour", [](EditStepsTest &t) { t.pass_holding({KEY_B}); }},
        {"the room option", [](EditStepsTest &t) { t.pass_holding({KEY_4}); }},
        {"a whole placement",
         [](EditStepsTest &t) { t.place_one(); }},
        {"a load", [](EditStepsTest &t) { t.file_command(KEY_L, "other.rom", KEY_Y); }, true},
    };
    // A world file to load: something in every table.
    for (int i = 0; i < ROOM_CELLS; i++)
        cell_table[20000 + i] = 40;
    std::memcpy(room_names + 3 * NAME_LENGTH, "Elsewhere", 9);
    file_command(KEY_S, "other.rom");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        restart();
        pass();
        room(2);
        pass_holding({KEY_RIGHT}); // to room 3, which the load also changes
        stroke(1, {{1, 1}, {2, 1}}); // something in the room first
        World before = world();
        c.change(*this);
        World after = world();
        ASSERT_NE(after, before);
        EXPECT_EQ(world_has_unsaved_changes(), !c.saved_after);
        undo();
        EXPECT_TRUE(world() == before);
        redo();
        EXPECT_TRUE(world() == after);
        undo();
        undo();
        EXPECT_EQ(cell_table[3000 + 33], 0) << "the stroke before it is a step of its own";
    }
}

TEST_F(EditStepsTest, MovingBetweenRoomsIsNoStepAndUndoShowsTheRoomItChanged) {
    room(5);
    stroke(1, {{0, 0}});
    pass_holding({KEY_RIGHT});
    pass_holding({KEY_DOWN});
    ASSERT_EQ(rom_location, 15000u);
    EXPECT_EQ(history_undo_steps(), 1);
    undo();
    EXPECT_EQ(rom_location, 5000u);
    EXPECT_EQ(cell_table[5000], 0);
    pass_holding({KEY_LEFT});
    redo();
    EXPECT_EQ(rom_location, 5000u);
    EXPECT_EQ(cell_table[5000], current_tile);
}

TEST_F(EditStepsTest, AStrokeDraggedAcrossARoomChangeIsTwoSteps) {
    script_pointer(2, 2);
    script_buttons(1);
    pass();
    pass_holding({KEY_RIGHT});
    pass();
    script_buttons(0);
    pass();
    ASSERT_EQ(cell_table[2 * 32 + 2], current_tile);
    ASSERT_EQ(cell_table[1000 + 2 * 32 + 2], current_tile);
    undo();
    EXPECT_EQ(cell_table[1000 + 2 * 32 + 2], 0);
    EXPECT_EQ(cell_table[2 * 32 + 2], current_tile);
    undo();
    EXPECT_EQ(rom_location, 0u);
    EXPECT_EQ(cell_table[2 * 32 + 2], 0);
}

TEST_F(EditStepsTest, ANewChangeAfterUndoDropsTheRedoSteps) {
    stroke(1, {{1, 1}});
    stroke(1, {{2, 2}});
    undo();
    stroke(1, {{3, 3}});
    redo();
    EXPECT_EQ(cell_table[2 * 32 + 2], 0);
    EXPECT_EQ(cell_table[3 * 32 + 3], current_tile);
    EXPECT_EQ(history_redo_steps(), 0);
}

// ---------------------------------------------------------------------------
// Where undo is refused
// ---------------------------------------------------------------------------

TEST_F(EditStepsTest, UndoInEveryPlacementStateGivesTheWholePlacementUp) {
    // The steps that take a placement from state 1 to state 8, in order.
    const std::function<void(EditStepsTest &)> to_next[] = {
        [](EditStepsTest &t) { t.press_m_for_a_pass(); },
        [](EditStepsTest &t) { t.click_at(10, 8, 2); t.start_click_pass(); },
        [](EditStepsTest &t) { t.click_at(6, 8); t.pass_once(); },
        [](EditStepsTest &t) { t.click_at(14, 8); t.pass_once(); },
        [](EditStepsTest &t) { t.hold_key_for_waits(KEY_ENTER, 1); t.pass_once(); },
        [](EditStepsTest &t) { t.hold_key_for_waits(KEY_ENTER, 1); t.pass_once(); },
        [](EditStepsTest &t) { t.hold_key_for_waits(KEY_ENTER, 1); t.pass_once(); },
        [](EditStepsTest &t) { t.hold_key_for_waits(KEY_L, 1); t.pass_once(); },
    };
    // A monster already placed in the slot the clear left: its fields come
    // back too.
    place_one();
    clear_with(KEY_Y);
    pass_until_idle();
    stroke(1, {{1, 1}});
    pass(); // the stroke closed as its step
    for (int state = 1; state <= 8; state++) {
        SCOPED_TRACE(state);
        unsigned char before[WORLD_FILE_SIZE], after[WORLD_FILE_SIZE];
        encode_world(before);
        int steps = history_undo_steps();
        for (int i = 0; i < state; i++)
            to_next[i](*this);
        ASSERT_EQ(placement_state, state);
        undo();
        EXPECT_EQ(placement_state, PLACEMENT_NONE);
        EXPECT_TRUE(prompt_line_shows(editor_screen, "", 69) || state == 1);
        pass_until_idle();
        encode_world(after);
        EXPECT_EQ(std::memcmp(before, after, WORLD_FILE_SIZE), 0) << "the world is not as before M";
        EXPECT_EQ(history_undo_steps(), steps) << "giving up made a step";
        EXPECT_EQ(cell_table[32 + 1], current_tile) << "the stroke before it stays";
    }
    // The next Ctrl+Z takes the stroke back; Ctrl+Y is refused meanwhile.
    press_m_for_a_pass();
    redo();
    EXPECT_EQ(placement_state, PLACEMENT_AWAITS_START);
    undo();
    pass_until_idle();
    undo();
    EXPECT_EQ(cell_table[32 + 1], 0);
}

TEST_F(EditStepsTest, APlacementFinishedIsOneStepUndoTakesWhole) {
    stroke(1, {{1, 1}});
    reach_frame_keys(10, 8, 6, 8, 14, 8);
    ASSERT_EQ(placement_state, 4);
    for (int key : {KEY_ENTER, KEY_ENTER, KEY_ENTER, KEY_R, KEY_2}) {
        hold_key_for_waits(key, 1);
        pass();
    }
    ASSERT_EQ(placement_state, 0);
    ASSERT_EQ(monster_count[0], 1);
    undo();
    EXPECT_EQ(monster_count[0], 0);
    EXPECT_EQ(field(0, 1, FIELD_START_COL), EMPTY_MONSTER_FIELD);
    EXPECT_EQ(cell_table[32 + 1], current_tile);
}

TEST_F(EditStepsTest, UndoInStateOneTakesBackTheKeyM) {
    press_m_for_a_pass();
    ASSERT_EQ(placement_state, 1);
    ASSERT_EQ(monster_count[0], 1);
    undo();
    EXPECT_EQ(placement_state, 0);
    EXPECT_EQ(monster_count[0], 0);
    EXPECT_FALSE(world_has_unsaved_changes());
}

TEST_F(EditStepsTest, UndoIsRefusedInsideAQuestion) {
    stroke(1, {{1, 1}});
    // Ctrl+Z held while the clear question stands, which N then answers
    // (on its own: N with Ctrl answers nothing).
    after_waits(2, [] {
        script_key(KEY_LCONTROL, true);
        script_key(KEY_Z, true);
    });
    after_waits(5, [] {
        script_key(KEY_LCONTROL, false);
        script_key(KEY_Z, false);
    });
    after_waits(6, [] { script_key(KEY_N, true); });
    after_waits(8, [] { script_key(KEY_N, false); });
    pass_holding({KEY_C});
    script_release_all_keys();
    EXPECT_EQ(cell_table[32 + 1], current_tile);
    EXPECT_EQ(history_undo_steps(), 1);
}

// ---------------------------------------------------------------------------
// Unsaved changes and the questions
// ---------------------------------------------------------------------------

TEST_F(EditStepsTest, TheUnsavedMarkFollowsTheSavedState) {
    EXPECT_STREQ(world_title_name(), "untitled");
    EXPECT_FALSE(world_has_unsaved_changes());
    script_pointer(4, 4);
    script_buttons(1);
    pass();
    EXPECT_TRUE(world_has_unsaved_changes()) << "a stroke still under way";
    script_buttons(0);
    pass();
    file_command(KEY_S, "castle.rom");
    EXPECT_STREQ(world_title_name(), "castle.rom");
    EXPECT_STREQ(document_path(), "castle.rom");
    EXPECT_FALSE(world_has_unsaved_changes());
    undo();
    EXPECT_TRUE(world_has_unsaved_changes());
    redo();
    EXPECT_FALSE(world_has_unsaved_changes()) << "back at the saved state";
    pass_holding({KEY_B});
    EXPECT_TRUE(world_has_unsaved_changes());
    undo();
    EXPECT_FALSE(world_has_unsaved_changes());
    // A room change alone changes nothing.
    pass_holding({KEY_RIGHT});
    EXPECT_FALSE(world_has_unsaved_changes());
}

TEST_F(EditStepsTest, ALoadTakesItsNameAndIsTheSavedState) {
    file_command(KEY_S, "sub.rom");
    stroke(1, {{4, 4}});
    ASSERT_TRUE(world_has_unsaved_changes());
    file_command(KEY_L, "sub.rom", KEY_Y);
    EXPECT_EQ(cell_table[4 * 32 + 4], 0);
    EXPECT_FALSE(world_has_unsaved_changes());
    EXPECT_STREQ(world_title_name(), "sub.rom");
    undo(); // the load is a step: the stroke comes back
    EXPECT_EQ(cell_table[4 * 32 + 4], current_tile);
    EXPECT_TRUE(world_has_unsaved_changes());
}

// The history made fresh after loads: none of their own files comes back,
// by undo or by the redo of a later load.
TEST_F(EditStepsTest, AFreshHistoryKeepsNoOwnFileOfTheLoadsBeforeIt) {
    file_command(KEY_S, "a.rom");
    file_command(KEY_L, "a.rom");
    stroke(1, {{4, 4}});
    file_command(KEY_S, "b.rom");
    file_command(KEY_L, "b.rom");
    ASSERT_STREQ(document_path(), "b.rom");
    reset_edit_steps();
    EXPECT_STREQ(document_path(), "");
    EXPECT_STREQ(world_title_name(), "untitled");
    EXPECT_FALSE(world_has_unsaved_changes());
    undo();
    EXPECT_STREQ(document_path(), "") << "nothing to take back";
    file_command(KEY_L, "a.rom");
    EXPECT_STREQ(document_path(), "a.rom");
    undo();
    EXPECT_STREQ(document_path(), "") << "below the load: the fresh start's own file";
    EXPECT_FALSE(world_has_unsaved_changes());
    redo();
    EXPECT_STREQ(document_path(), "a.rom");
    EXPECT_FALSE(world_has_unsaved_changes());
    redo();
    EXPECT_STREQ(document_path(), "a.rom") << "no load of before the reset to redo";
}

TEST_F(EditStepsTest, ALoadOverUnsavedChangesAsksAndNLeavesEverything) {
    file_command(KEY_S, "a.rom");
    stroke(1, {{4, 4}});
    World before = world();
    bool question_seen = false;
    observe_wait = [&](int ms) {
        if (ms == 500 && shows_text(0, 140, "World not saved. Load? Y/N", 68))
            question_seen = true;
    };
    script_waits.clear();
    after_waits(2, [] { script_key(KEY_N, true); });
    after_waits(4, [] { script_key(KEY_N, false); });
    pass_holding({KEY_L});
    script_release_all_keys();
    EXPECT_TRUE(question_seen);
    EXPECT_TRUE(world() == before);
    EXPECT_EQ(script_pending_keys(), 0);
    EXPECT_EQ(loop_state.entry, STEP_DRAW_ROOM_VIEW);
    EXPECT_EQ(script_waits, (std::vector<int>{5, 500}));
    EXPECT_TRUE(world_has_unsaved_changes());
    EXPECT_STREQ(world_title_name(), "a.rom");
}

TEST_F(EditStepsTest, TheQuitQuestionSaysWhenTheWorldIsNotSaved) {
    const struct {
        const char *what;
        bool change;
        const char *question;
    } cases[] = {
        {"nothing changed", false, "Quit the editor? Y/N"},
        {"a stroke not saved", true, "World not saved. Quit? Y/N"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        restart();
        pass();
        if (c.change)
            stroke(1, {{6, 6}});
        bool seen = false;
        observe_wait = [&](int ms) {
            if (ms == 500 && shows_text(0, 140, c.question, 68))
                seen = true;
        };
        after_waits(2, [] { script_key(KEY_N, true); });
        after_waits(4, [] { script_key(KEY_N, false); });
        pass_holding({KEY_ESC});
        script_release_all_keys();
        EXPECT_TRUE(seen);
        EXPECT_FALSE(loop_state.quit_confirmed);
        after_waits(2, [] { script_key(KEY_Y, true); });
        after_waits(4, [] { script_key(KEY_Y, false); });
        pass_holding({KEY_ESC});
        script_release_all_keys();
        EXPECT_TRUE(loop_state.quit_confirmed);
    }
}

} // namespace

namespace {

// The world named on the command line is where the history starts.
class StartWorldTest : public EditStepsTest {};

TEST_F(StartWorldTest, TheWorldLoadedAtStartUpIsNoStepToTakeBack) {
    cell_table[3 * ROOM_BLOCK + 5] = 77;
    ASSERT_EQ(write_world_file("castle.rom"), 0);
    script_reset();
    unload_datafiles();
    ASSERT_EQ(open_editor("", "castle.rom"), 0);
    pass();
    EXPECT_FALSE(world_has_unsaved_changes());
    EXPECT_STREQ(world_title_name(), "castle.rom");
    EXPECT_EQ(history_undo_steps(), 0);
    undo();
    EXPECT_EQ(cell_table[3 * ROOM_BLOCK + 5], 77);
    EXPECT_STREQ(world_title_name(), "castle.rom");
    EXPECT_FALSE(world_has_unsaved_changes());
}

} // namespace
