/*
 * The prompt line: whatever is written there is the whole line, leaving no
 * character of an earlier text (the tails seen on screen: "Now Select Speed
 * 1-6          ?", "Type file nameed 1-6 ?", "Quit the editor? Y/Nrom"),
 * never reaching the strips' frames; a command's failure stands until the
 * next command.
 */
#include "support/entry_keys.h"
#include "support/screen_text.h"
#include "support/wizard_fixture.h"

#include "editor/loop/main_loop.h"
#include "screen/prompt_line.h"

#include <string>
#include <vector>

namespace {

// The texts the editor writes on the line, longest and shortest among them.
const char *const TEXTS[] = {
    "Select Start Position",
    "Select LEFT/TOP boundry",
    "         Now Select LOW boundry",
    "       Now Select RIGHT boundry",
    "   Now Select Last LEFT Frame   ",
    "Now Select *LAST* Right Frame      ",
    "     Now Select *FIRST* Right Frame",
    "Start Direction [L]eft/[R]ight?    ",
    "Now Select Speed 1-6          ",
    "Clear this Room you sure? Y/N",
    "                                       ",
    "Type name & press enter",
    "Type file name",
    "Please Type file name",
    "      Thank You!       ",
    "Quit the editor? Y/N",
    "Can't load nosuch.rom: not found",
    "",
};

// The picture right of the line (x 256..359, y 140..147): the strip
// frames' lines and the tile strip's last cell.
std::vector<int> beside_the_line() {
    std::vector<int> p;
    for (int y = 140; y < 148; y++)
        for (int x = 256; x < PICTURE_W; x++)
            p.push_back(getpixel(editor_screen, x, y));
    return p;
}

// KEY_L through the loop with `typed` and Enter for its entry.
void load_through_the_loop(const std::string &typed) {
    std::vector<int> keys = line_keys(typed);
    press_command(KEY_L);
    entry_keys(keys);
    run_pass();
    script_release_all_keys();
}

} // namespace

TEST_F(WizardTest, EveryTextAfterEveryOtherIsTheWholeLineAndStaysBesideTheStrips) {
    pass(); // the strips and the panel
    const std::vector<int> beside = beside_the_line();
    for (const char *first : TEXTS)
        for (const char *second : TEXTS) {
            SCOPED_TRACE(std::string("\"") + second + "\" after \"" + first + "\"");
            show_prompt(first, 67);
            show_prompt(second, 68);
            ASSERT_TRUE(shows_prompt(second, 68));
            ASSERT_TRUE(beside_the_line() == beside);
        }
    // Every character of the texts stays on the line: only padding goes.
    EXPECT_EQ(prompt_line_for("     Now Select *FIRST* Right Frame"),
              "  Now Select *FIRST* Right Frame");
    EXPECT_EQ(prompt_line_for("Start Direction [L]eft/[R]ight?    "),
              "Start Direction [L]eft/[R]ight? ");
    show_prompt("     Now Select *FIRST* Right Frame", 67);
    EXPECT_EQ(std::string(prompt_line_text()), "  Now Select *FIRST* Right Frame");
}

TEST_F(WizardTest, TheSpeedPromptAndTheNextPlacementLeaveNoTail) {
    pass();
    place(10, 5, 4, 5, 20, 5, 1, 2, 3, KEY_R, KEY_4);
    ASSERT_FALSE(HasFatalFailure());
    // Seen on screen: "Now Select Speed 1-6          ?".
    EXPECT_TRUE(shows_text(0, 140, "Now Select Speed 1-6" + std::string(12, ' '), 67));
    press_m_for_a_pass();
    // And then: "Select Start Position         ?".
    EXPECT_TRUE(shows_text(0, 140, "Select Start Position" + std::string(11, ' '), 69));
}

TEST_F(WizardTest, AFailureStandsUntilTheNextCommandHasRun) {
    pass_until_idle();
    load_through_the_loop("nosuch.rom");
    ASSERT_TRUE(shows_prompt("Can't load nosuch.rom: not found", 68));
    // Passes without a command leave it.
    for (int i = 0; i < 3; i++) {
        script_pointer(4 + i, 4);
        pass();
    }
    EXPECT_TRUE(shows_prompt("Can't load nosuch.rom: not found", 68));
    // The next command blanks it.
    script_key(KEY_F, true);
    pass();
    script_key(KEY_F, false);
    EXPECT_TRUE(shows_prompt("", 8));
    pass_until_idle();
    // A command that writes its own text replaces it, whole.
    load_through_the_loop("nosuch.rom");
    ASSERT_TRUE(shows_prompt("Can't load nosuch.rom: not found", 68));
    // Esc, and N once the question stands.
    script_key(KEY_ESC, true);
    bool asked = false;
    // The pass's own wait, then the question's.
    after_waits(2, [&] {
        asked = shows_prompt("Quit the editor? Y/N", 68);
        script_key(KEY_ESC, false);
        script_key(KEY_N, true);
    });
    // N let go while the question waits for its release.
    after_waits(4, [] { script_key(KEY_N, false); });
    pass();
    script_release_all_keys();
    EXPECT_TRUE(asked);
    // The quit question, answered no, is blanked: "Quit the editor? Y/Nrom"
    // was seen while it stood.
    EXPECT_TRUE(shows_prompt("", 68));
}
