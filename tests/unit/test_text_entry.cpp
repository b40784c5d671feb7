/*
 * The prompt line and text entry: the prompts as they stand, the input box,
 * the flush, the file-name entry and the room-name entry with their ends,
 * and the thank-you.
 */
#include "support/editor_fixture.h"
#include "support/entry_keys.h"
#include "support/screen_text.h"

#include "editor/base/text_entry.h"
#include "editor/commands/file_commands.h"
#include "world/room_names.h"
#include "world/world.h"
#include "world/world_file.h"

#include <algorithm>
#include <cstring>
#include <functional>

namespace {

std::vector<int> keys_of(const char *text) {
    std::vector<int> v;
    for (const char *p = text; *p; p++)
        v.push_back(key_of(*p));
    return v;
}

std::vector<int> operator+(std::vector<int> a, const std::vector<int> &b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Puts a command's own key press in the buffer, as the flush expects.
void queue_command_press() { script_type((KEY_S << 8) | 's'); }

struct PromptCase {
    const char *text;
    int colour;
    const char *caller;
    std::function<void()> run;
    int at_wait; // the text stands during this 500 ms wait (0 = the first)
};

} // namespace

TEST_F(EditorTest, PromptsStandAtTheLineInTheirColours) {
    const std::vector<int> name32 = keys_of("abcdefghijklmnopqrstuvwxyz012345") + std::vector<int>{enter_key()};
    const std::vector<PromptCase> cases = {
        {"Type name & press enter", 8, "name_room", [&] { entry_keys(name32); name_room(); }, 0},
        {"      Thank You!       ", 8, "name_room", [&] { entry_keys(name32); name_room(); }, 1},
        {"Type file name", 8, "save_world",
         [] { entry_keys(keys_of("w") + std::vector<int>{enter_key()}); save_world(); }, 0},
        {"      Thank You!       ", 8, "save_world",
         [] { entry_keys(keys_of("w") + std::vector<int>{enter_key()}); save_world(); }, 1},
        // Loads "w", saved by the rows above, so no failure covers the line.
        {"Please Type file name", 8, "load_world",
         [] { entry_keys(keys_of("w") + std::vector<int>{enter_key()}); load_world(); }, 0},
        {"      Thank You!       ", 8, "finish_entry", [] { finish_entry(); }, 0},
    };
    for (const PromptCase &c : cases) {
        SCOPED_TRACE(std::string(c.caller) + ": \"" + c.text + "\"");
        // Something as long as the line under it first, in another colour.
        show_prompt("################################", 67);
        queue_command_press();
        int waits_of_500 = 0;
        bool stood = false;
        script_on_wait = [&](int ms) {
            if (ms == 500 && waits_of_500++ == c.at_wait)
                stood = shows_prompt(c.text, c.colour);
        };
        c.run();
        script_on_wait = nullptr;
        EXPECT_TRUE(stood);
        // Every entry ends with the whole line blank: nothing of the text
        // before it stays.
        EXPECT_TRUE(shows_prompt("", 8));
    }
}

TEST_F(EditorTest, APromptOverALongerOneLeavesNothingOfIt) {
    show_prompt("Now Select Speed 1-6          ", 67);
    queue_command_press();
    entry_keys(std::vector<int>{enter_key()});
    bool whole = false;
    script_on_wait = [&](int ms) {
        if (ms == 500 && !whole)
            whole = shows_text(0, 140, "Type file name" + std::string(18, ' '), 8);
    };
    type_file_name("Type file name");
    EXPECT_TRUE(whole);
}

TEST_F(EditorTest, InputBoxCoversTheNameLine) {
    std::memset(room_names, 'N', NAME_LENGTH);
    echo_x = 120;
    open_input_box();
    EXPECT_EQ(echo_x, 0);
    for (int x = 0; x <= 255; x++)
        for (int y = 130; y <= 137; y++)
            ASSERT_EQ(pixel(x, y), 69) << x << "," << y;
    for (int x = 0; x <= 256; x++)
        ASSERT_EQ(pixel(x, 138), 4) << x;
    for (int y = 130; y <= 138; y++)
        ASSERT_EQ(pixel(256, y), 4) << y;
    EXPECT_EQ(pixel(257, 134), 0);
    EXPECT_EQ(pixel(100, 139), 0);
}

// What the flush before an entry keeps: every key that went down after the
// command key was let go, in order; the command key, its repeats and all
// typed before its release go; every key is released afterwards.
TEST_F(EditorTest, FlushKeepsEveryKeyTypedAfterTheCommandKeyWentUp) {
    struct Case {
        const char *what;
        std::function<void()> before;   // typed and held before the flush
        std::function<void()> at_yield; // at the flush's first yield
        std::string kept;               // the characters left in the buffer
        long yields;                    // yields the flush waits
    };
    const std::vector<Case> cases = {
        {"S held, its repeats and keys typed meanwhile go, keys after its release stay",
         [] {
             script_key(KEY_S, true);
             script_type((KEY_S << 8) | 's');
             script_type_char('q');
             script_type((KEY_S << 8) | 's'); // a repeat
         },
         [] {
             script_type_char('w');
             script_key(KEY_S, false);
             script_type_char('c');
             script_type_char('a');
         },
         "ca", 1},
        {"no key held: everything typed so far goes",
         [] {
             script_type((KEY_S << 8) | 's');
             script_type_char('q');
         },
         nullptr, "", 0},
        {"a modifier held is no command key: nothing is waited for",
         [] {
             script_key(KEY_LCONTROL, true);
             script_type((KEY_S << 8) | 19);
         },
         nullptr, "", 0},
        {"S tapped within a wait: what came after its release stays",
         [] {
             // Down and up within one wait: shown as held when it ends.
             script_on_wait = [](int) {
                 script_key(KEY_S, true);
                 script_type((KEY_S << 8) | 's');
                 script_key(KEY_S, false);
                 script_type_char('c');
             };
             host_rest(5);
             script_on_wait = nullptr;
             ASSERT_TRUE(host_key(KEY_S));
         },
         nullptr, "c", 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        script_reset();
        c.before();
        script_waits.clear();
        long yields_before = script_yields;
        bool yielded = false;
        script_on_wait = [&](int ms) {
            if (ms == 0 && !yielded && c.at_yield) {
                yielded = true;
                c.at_yield();
            }
        };
        flush_keys();
        script_on_wait = nullptr;
        EXPECT_EQ(script_yields - yields_before, c.yields);
        EXPECT_EQ(script_waits, std::vector<int>{500});
        std::string kept;
        while (script_pending_keys() > 0)
            kept += (char)(host_readkey() & 0xFF);
        EXPECT_EQ(kept, c.kept);
        EXPECT_FALSE(host_key(KEY_S));
        EXPECT_FALSE(host_key(KEY_LCONTROL));
    }
}

namespace {

int pad_enter_key() { return (KEY_ENTER_PAD << 8) | 13; }
// The longest file name an entry takes: 255 characters, a folder's name in
// it ("sub/"), the end different from the rest.
const std::string LONGEST = "sub/" + std::string(FILE_NAME_MAX - 4 - 6, 'n') + "end.rm";
int esc_key() { return (KEY_ESC << 8) | 27; }
// Keys that carry no printable character: Ctrl+M (13), Tab, Delete, Alt+A
// (no character), a Latin-1 letter, and one Allegro had no byte for.
const std::vector<int> UNPRINTABLE = {(KEY_M << 8) | 13, (KEY_TAB << 8) | 9, (KEY_DEL << 8) | 127,
                                      KEY_A << 8, (KEY_E << 8) | 0xE9, KEY_E << 8};

} // namespace

TEST_F(EditorTest, FileNameEntryTakesPrintableCharactersUntilEnter) {
    struct Case {
        const char *what;
        std::vector<int> keys;
        bool done;
        std::string name;
        int unread;
    };
    const std::vector<Case> cases = {
        {"Enter first gives an empty name", {enter_key(), key_of('z')}, true, "", 1},
        {"letters then Enter", keys_of("abc") + std::vector<int>{enter_key(), key_of('z')}, true, "abc", 1},
        {"keypad Enter ends it too", keys_of("w1") + std::vector<int>{pad_enter_key()}, true, "w1", 0},
        {"a 256th character is refused, the entry goes on",
         keys_of(LONGEST.c_str()) + keys_of("xb2") + std::vector<int>{enter_key()}, true, LONGEST, 0},
        {"Backspace makes room again",
         keys_of(LONGEST.c_str()) + keys_of("x") + std::vector<int>{backspace_key()} + keys_of("q") +
             std::vector<int>{enter_key()},
         true, LONGEST.substr(0, FILE_NAME_MAX - 1) + "q", 0},
        {"castle-new.rom fits", keys_of("castle-new.rom") + std::vector<int>{enter_key()}, true,
         "castle-new.rom", 0},
        {"Backspace on nothing does nothing",
         std::vector<int>{backspace_key(), key_of('a'), backspace_key(), backspace_key(), key_of('b'), enter_key()},
         true, "b", 0},
        {"keys without a printable character add nothing",
         keys_of("c") + UNPRINTABLE + std::vector<int>{arrow_key()} + keys_of("d") + std::vector<int>{enter_key()},
         true, "cd", 0},
        {"slash and dot are kept as typed", keys_of("sub/w.dat") + std::vector<int>{enter_key()}, true,
         "sub/w.dat", 0},
        {"Esc cancels", keys_of("abc") + std::vector<int>{esc_key(), key_of('z')}, false, "", 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        script_waits.clear();
        queue_command_press();
        entry_keys(c.keys);
        EXPECT_EQ(type_file_name("Type file name"), c.done);
        EXPECT_EQ(std::string(typed_file_name), c.name);
        EXPECT_EQ(entry_keys_left(), c.unread);
        // The flush, then the thank-you after Enter; nothing after Esc.
        EXPECT_EQ(script_waits, c.done ? (std::vector<int>{500, 500}) : (std::vector<int>{500}));
        if (c.done) {
            // The box holds 32 characters: a longer name shows its end.
            EXPECT_EQ(echo_x, 8 * std::min((int)c.name.size(), 32));
        }
    }
}

TEST_F(EditorTest, FullFileNameShowsASignUntilBackspace) {
    queue_command_press();
    bool sign = false, after_backspace = false, end_shown = false;
    int reads = 0;
    const int full = FILE_NAME_MAX;
    std::vector<int> keys = keys_of(LONGEST.c_str()) + keys_of("x") +
                            std::vector<int>{backspace_key(), key_of('m'), enter_key()};
    const std::string end_of_name = LONGEST.substr(LONGEST.size() - 32);
    script_on_empty_readkey = [&]() {
        if (reads == full) // the name is full: its end fills the box
            end_shown = shows_text(0, 130, end_of_name, 4);
        if (reads == full + 1) // the 256th character has been taken
            sign = shows_text(0, 140, "Name full: Enter or Backspace", 68) &&
                   shows_text(0, 130, end_of_name, 4);
        if (reads == full + 2) // Backspace has been taken
            after_backspace = shows_text(0, 140, "Type file name               ", 8) &&
                              shows_text(8, 130, end_of_name.substr(0, 31), 4);
        return keys[reads++];
    };
    EXPECT_TRUE(type_file_name("Type file name"));
    EXPECT_TRUE(end_shown);
    EXPECT_TRUE(sign);
    EXPECT_TRUE(after_backspace);
    std::string want = LONGEST.substr(0, full - 1) + "m";
    EXPECT_EQ(std::string(typed_file_name), want);
    EXPECT_TRUE(shows_text(0, 130, want.substr(want.size() - 32), 4));
    // Nothing of the box's right edge or bottom row is drawn over.
    for (int y = 130; y <= 138; y++)
        ASSERT_EQ(pixel(256, y), 4) << y;
    for (int x = 0; x <= 256; x++)
        ASSERT_EQ(pixel(x, 138), 4) << x;
}

TEST_F(EditorTest, FileNameEchoShowsEachCharacterInItsCell) {
    queue_command_press();
    entry_keys(std::vector<int>{key_of('a'), arrow_key(), key_of('b'), key_of('c'), backspace_key(), enter_key()});
    type_file_name("Type file name");
    EXPECT_TRUE(shows_text(0, 130, "ab", 4));
    EXPECT_TRUE(cell_filled(16, 130, 69)); // "c" taken back: the box shows again
    EXPECT_EQ(echo_x, 16);
}

// Typed before the command: dropped; typed while the prompt waits: kept,
// before what comes later.
TEST_F(EditorTest, KeysTypedBeforeTheFileNameEntryNeverReachItAndLaterOnesDo) {
    queue_command_press();
    script_type_char('q');
    script_type_char('w');
    script_on_wait = [](int ms) {
        if (ms == 500)
            script_type_char('e');
    };
    entry_keys(keys_of("ok") + std::vector<int>{enter_key()});
    type_file_name("Type file name");
    EXPECT_STREQ(typed_file_name, "eok");
}

TEST_F(EditorTest, RoomNameEntryEndsAtEnterAndIsFilledWithSpaces) {
    struct Case {
        const char *what;
        std::vector<int> keys;
        bool done;
        std::string name; // all 32 bytes when done
    };
    const std::string full = "abcdefghijklmnopqrstuvwxyz012345";
    const std::vector<Case> cases = {
        {"a short name and Enter", keys_of("Cave Entrance") + std::vector<int>{enter_key()}, true,
         "Cave Entrance" + std::string(19, ' ')},
        {"keypad Enter", keys_of("x") + std::vector<int>{pad_enter_key()}, true, "x" + std::string(31, ' ')},
        {"Enter first: all spaces", {enter_key()}, true, std::string(32, ' ')},
        {"32 characters wait for Enter, a 33rd is refused",
         keys_of((full + "!").c_str()) + std::vector<int>{enter_key()}, true, full},
        {"Backspace deletes", keys_of("Cavf") + std::vector<int>{backspace_key()} + keys_of("e") +
                                   std::vector<int>{enter_key()}, true, "Cave" + std::string(28, ' ')},
        {"control keys add nothing", keys_of("a") + UNPRINTABLE + std::vector<int>{arrow_key(), enter_key()}, true,
         "a" + std::string(31, ' ')},
        {"Esc keeps the old name", keys_of("New") + std::vector<int>{esc_key()}, false, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        queue_command_press();
        entry_keys(c.keys);
        unsigned char name[ROOM_NAME_KEYS];
        std::memset(name, 'o', sizeof name);
        EXPECT_EQ(type_room_name(name), c.done);
        EXPECT_EQ(entry_keys_left(), 0);
        std::string got((const char *)name, sizeof name);
        EXPECT_EQ(got, c.done ? c.name : std::string(32, 'o'));
    }
}

TEST_F(EditorTest, RoomNameEchoIsTheTypedText) {
    queue_command_press();
    entry_keys(keys_of("Cave Entrance") + std::vector<int>{backspace_key(), enter_key()});
    unsigned char name[ROOM_NAME_KEYS];
    ASSERT_TRUE(type_room_name(name));
    EXPECT_TRUE(shows_text(0, 130, "Cave Entranc", 4));
    EXPECT_TRUE(cell_filled(96, 130, 69));
    EXPECT_EQ(echo_x, 96);
    EXPECT_EQ(script_waits, std::vector<int>{500});
}

TEST_F(EditorTest, FinishEntryThanksWaitsAndBlanks) {
    show_prompt("     Now Select *FIRST* Right Frame", 67);
    bool thanked = false;
    script_on_wait = [&](int) { thanked = shows_prompt("      Thank You!       ", 8); };
    finish_entry();
    EXPECT_TRUE(thanked);
    EXPECT_EQ(script_waits, std::vector<int>{500});
    EXPECT_TRUE(shows_prompt("", 8)); // no tail of the old prompt
}
