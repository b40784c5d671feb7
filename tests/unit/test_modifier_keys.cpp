/*
 * Keys with Ctrl or Alt never run the plain key's command (Ctrl+C once
 * opened the clear question) nor answer a question (Ctrl+Y once quit
 * without saving), and Ctrl+S saves the world to its own file at
 * once, or opens the save entry when it has none.
 */
#include "support/editor_fixture.h"
#include "support/entry_keys.h"
#include "support/world_bytes.h"

#include "editor/document/document.h"
#include "editor/loop/main_loop.h"
#include "screen/prompt_line.h"
#include "world/world.h"
#include "world/world_file.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

class ModifierKeysTest : public EditorTest {
  protected:
    void SetUp() override {
        EditorTest::SetUp();
        pass_until_idle();
    }
};

} // namespace

TEST_F(ModifierKeysTest, NoPlainKeyRunsWithCtrlOrAltHeld) {
    struct Case {
        int modifier, key;
    };
    // Every command letter, digit and arrow, with each of the four keys.
    const int plain[] = {KEY_M, KEY_X, KEY_Q, KEY_E, KEY_RIGHT, KEY_DOWN, KEY_A, KEY_D,
                         KEY_T, KEY_R, KEY_1, KEY_4, KEY_N, KEY_C, KEY_F, KEY_W,
                         KEY_B, KEY_S, KEY_L, KEY_ESC, KEY_DEL, KEY_TAB, KEY_F2};
    for (int modifier : {KEY_LCONTROL, KEY_RCONTROL, KEY_ALT, KEY_ALTGR}) {
        for (int key : plain) {
            // Ctrl+S saves by design; it is tested below.
            if (key == KEY_S && (modifier == KEY_LCONTROL || modifier == KEY_RCONTROL))
                continue;
            SCOPED_TRACE(std::to_string(modifier) + " with " + std::to_string(key));
            const WorldBytes before = world_bytes();
            const int32_t tile = current_tile, frame = current_monster;
            const uint32_t location = rom_location;
            script_key(modifier, true);
            script_key(key, true);
            for (int i = 0; i < 3; i++)
                pass(); // a question or an entry would wait for keys and throw
            script_release_all_keys();
            pass_until_idle();
            EXPECT_EQ(world_difference(world_bytes(), before), "");
            EXPECT_EQ(current_tile, tile);
            EXPECT_EQ(current_monster, frame);
            EXPECT_EQ(rom_location, location);
            EXPECT_EQ(placement_state, PLACEMENT_NONE);
            EXPECT_EQ(tool_mode, TOOL_PAINT);
            EXPECT_FALSE(loop_state.quit_confirmed);
        }
    }
}

TEST_F(ModifierKeysTest, AQuestionTakesYAndNOnlyWithoutCtrlOrAlt) {
    struct Question {
        const char *what;
        int key;
    };
    // The clear asks about a room with something in it; Esc asks to quit.
    const Question questions[] = {{"the clear question", KEY_C}, {"the quit question", KEY_ESC}};
    const std::vector<int> combinations[] = {
        {KEY_LCONTROL, KEY_Y}, {KEY_RCONTROL, KEY_Y}, {KEY_LCONTROL, KEY_LSHIFT, KEY_Y},
        {KEY_ALT, KEY_Y},      {KEY_ALTGR, KEY_Y},    {KEY_LCONTROL, KEY_N},
    };
    for (const Question &q : questions) {
        for (const std::vector<int> &held : combinations) {
            SCOPED_TRACE(std::string(q.what) + " with " + std::to_string(held.front()) + "+" +
                         std::to_string(held.back()));
            room_slot(3 * ROOM_COLS + 4) = 99;
            const WorldBytes before = world_bytes();
            // The question looks: the combination held for a while, let go,
            // then a plain N, which must be what answers.
            int looks = 0;
            bool stood = false;
            script_on_wait = [&](int ms) {
                if (ms != 0)
                    return;
                looks++;
                if (looks == 3)
                    for (int k : held)
                        script_key(k, true);
                if (looks == 12) {
                    stood = std::string(prompt_line_text()).find("Y/N") != std::string::npos;
                    script_release_all_keys();
                }
                if (looks == 14)
                    script_key(KEY_N, true);
                if (looks == 16)
                    script_key(KEY_N, false);
            };
            script_key(q.key, true);
            pass();
            script_key(q.key, false);
            pass_until_idle();
            script_on_wait = nullptr;
            script_release_all_keys();
            pass_until_idle();
            EXPECT_TRUE(stood) << "the question did not stand through the combination";
            EXPECT_GE(looks, 16);
            EXPECT_FALSE(loop_state.quit_confirmed);
            EXPECT_EQ(world_difference(world_bytes(), before), "");
        }
    }
}

TEST_F(ModifierKeysTest, AKeyPressedWithCtrlStaysTheCombinationsUntilLetGo) {
    // Ctrl+C, Ctrl let go first: C alone held for some passes opens no
    // question; pressed again alone, it does.
    for (int key : {KEY_C, KEY_N, KEY_L, KEY_RIGHT}) {
        SCOPED_TRACE(key);
        const uint32_t location = rom_location;
        script_key(KEY_LCONTROL, true);
        script_key(key, true);
        pass();
        pass_until_idle();
        script_key(KEY_LCONTROL, false);
        for (int i = 0; i < 4; i++)
            pass(); // a question or an entry would wait for keys and throw
        script_release_all_keys();
        pass_until_idle();
        EXPECT_EQ(rom_location, location);
    }
    // Ctrl down, C down and Ctrl up again all within one wait: no pass saw
    // them together, the host saw the order.
    bool given = false;
    script_on_wait = [&given](int) {
        if (given)
            return;
        script_key(KEY_LCONTROL, true);
        script_key(KEY_C, true);
        script_key(KEY_LCONTROL, false);
        given = true;
    };
    for (int i = 0; i < 4; i++)
        pass();
    script_on_wait = nullptr;
    script_release_all_keys();
    pass_until_idle();
    script_key(KEY_RIGHT, true);
    pass();
    script_key(KEY_RIGHT, false);
    pass_until_idle();
    EXPECT_EQ(room_number(), 1) << "the plain key after it was let go";
    // In the wizard's states too: Ctrl+Enter, Ctrl let go first.
    placement_state = PLACEMENT_AWAITS_LAST_LEFT;
    loop_state.entry = STEP_WIZARD_KEYS;
    script_key(KEY_LCONTROL, true);
    script_key(KEY_ENTER, true);
    pass();
    script_key(KEY_LCONTROL, false);
    pass();
    pass();
    EXPECT_EQ(placement_state, PLACEMENT_AWAITS_LAST_LEFT);
    script_key(KEY_ENTER, false);
    pass();
    tap_in_next_pass(KEY_ENTER);
    pass();
    EXPECT_EQ(placement_state, PLACEMENT_AWAITS_LAST_RIGHT) << "Enter alone";
    placement_state = PLACEMENT_NONE;
}

TEST_F(ModifierKeysTest, TheWizardsKeysDoNothingWithCtrlOrAltHeld) {
    placement_state = PLACEMENT_AWAITS_LAST_LEFT;
    loop_state.entry = STEP_WIZARD_KEYS;
    for (int modifier : {KEY_LCONTROL, KEY_ALT}) {
        for (int key : {KEY_ENTER, KEY_D, KEY_E}) {
            const int32_t frame = current_monster;
            script_key(modifier, true);
            script_key(key, true);
            pass();
            pass();
            script_release_all_keys();
            EXPECT_EQ(placement_state, PLACEMENT_AWAITS_LAST_LEFT);
            EXPECT_EQ(current_monster, frame);
        }
    }
    placement_state = PLACEMENT_NONE;
}

TEST_F(ModifierKeysTest, CtrlSSavesToTheWorldsOwnFileAtOnceOrOpensTheEntry) {
    // No file of its own yet: the S entry, and the name typed is saved.
    room_slot(3) = 40;
    press_command(KEY_S);
    script_key(KEY_LCONTROL, true);
    entry_keys(line_keys("first.rom"));
    pass();
    script_release_all_keys();
    pass_until_idle();
    EXPECT_STREQ(document_path(), "first.rom");
    WorldBytes saved = read_file("first.rom");
    ASSERT_EQ(saved.size(), (size_t)WORLD_FILE_SIZE);
    EXPECT_EQ(saved[3], 40);
    // With its own file: saved there at once, no entry read (none queued).
    room_slot(4) = 41;
    pass();
    script_key(KEY_LCONTROL, true);
    script_key(KEY_S, true);
    pass();
    script_release_all_keys();
    pass_until_idle();
    saved = read_file("first.rom");
    ASSERT_EQ(saved.size(), (size_t)WORLD_FILE_SIZE);
    EXPECT_EQ(world_difference(saved, world_bytes()), "");
    EXPECT_FALSE(world_has_unsaved_changes());
    EXPECT_EQ(entries_of("."), (std::vector<std::string>{"empty.rom", "first.rom", "monsters.dat",
                                                          "qordata.dat", "rope.dat"}));
}
