/*
 * The prompt line and text entry: the prompts as they stand, the input box,
 * the flush, the file-name entry and the room-name entry with their ends,
 * and the thank-you.
 */
#include "support/editor_fixture.h"
#include "support/entry_keys.h"
#include "support/screen_text.h"

#include "editor/file_commands.h"
#include "editor/text_entry.h"
#include "world/room_names.h"
#include "world/world.h"
#include "world/world_file.h"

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
    const std::vector<int> name32 = keys_of("abcdefghijklmnopqrstuvwxyz012345");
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
    type_file_name("Type file name", false);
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

TEST_F(EditorTest, FlushDropsEveryKeyTypedBeforeAndReleasesAll) {
    script_type((KEY_S << 8) | 's');
    script_type_char('q');
    script_type_char('w');
    script_key(KEY_ENTER, true);
    script_on_wait = [](int) { script_type_char('e'); }; // typed during the wait
    flush_keys();
    EXPECT_EQ(script_waits, std::vector<int>{500});
    EXPECT_EQ(script_pending_keys(), 0);
    EXPECT_FALSE(host_key(KEY_ENTER));
    EXPECT_FALSE(host_key(KEY_S));
}

TEST_F(EditorTest, FileNameEntryEndsAsItShould) {
    struct Case {
        const char *what;
        std::vector<int> keys;
        bool load;
        std::string name;
        int unread;
    };
    const std::vector<Case> cases = {
        {"Enter first gives an empty name", {enter_key(), key_of('z')}, false, "", 1},
        {"letters then Enter", keys_of("abc") + std::vector<int>{enter_key(), key_of('z')}, false,
         "abc", 1},
        {"the 12th key ends the entry",
         keys_of("abcdefghijkl") + std::vector<int>{enter_key(), key_of('z')}, false, "abcdefghijkl", 2},
        {"an arrow key takes a place and adds nothing",
         std::vector<int>{key_of('a'), arrow_key(), key_of('b'), enter_key()}, false, "ab", 0},
        {"eleven keys and an arrow are twelve", keys_of("abcdefghijk") + std::vector<int>{arrow_key(), key_of('z')},
         false, "abcdefghijk", 1},
        {"backspace is character 8, no correction",
         std::vector<int>{key_of('a'), backspace_key(), key_of('b'), enter_key()}, false, "a\bb", 0},
        {"slash and dot are kept as typed", keys_of("sub/w.dat") + std::vector<int>{enter_key()}, false,
         "sub/w.dat", 0},
        {"the load entry ends on Enter too", keys_of("abc") + std::vector<int>{enter_key(), key_of('z')},
         true, "abc", 1},
        {"the load entry's 12th key ends it", keys_of("abcdefghijklm"), true, "abcdefghijkl", 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        script_waits.clear();
        queue_command_press();
        entry_keys(c.keys);
        type_file_name("Type file name", c.load);
        EXPECT_EQ(std::string(typed_file_name), c.name);
        EXPECT_EQ(entry_keys_left(), c.unread);
        EXPECT_EQ(script_waits, (std::vector<int>{500, 500}));
    }
}

TEST_F(EditorTest, KeyTypedWhileEnterIsHeldEndsTheEntryUnused) {
    queue_command_press();
    int reads = 0;
    script_on_empty_readkey = [&]() {
        reads++;
        if (reads == 1)
            return key_of('a');
        script_key(KEY_ENTER, true); // Enter still held as the next key comes
        return key_of('b');
    };
    type_file_name("Type file name", false);
    EXPECT_EQ(reads, 2);
    EXPECT_STREQ(typed_file_name, "a");
    EXPECT_TRUE(cell_filled(8, 130, 69)); // "b" was not echoed
}

TEST_F(EditorTest, FileNameEchoShowsEachKeyInItsCell) {
    queue_command_press();
    entry_keys(std::vector<int>{key_of('a'), arrow_key(), key_of('b'), backspace_key(), enter_key()});
    type_file_name("Type file name", false);
    EXPECT_TRUE(shows_text(0, 130, "a", 4));
    EXPECT_TRUE(cell_filled(8, 130, 69));  // the arrow: the box shows through
    EXPECT_TRUE(shows_text(16, 130, "b", 4));
    EXPECT_TRUE(cell_filled(24, 130, 0));  // backspace: a blank cell
    EXPECT_TRUE(cell_filled(32, 130, 69)); // Enter is not echoed
    EXPECT_EQ(echo_x, 32);
}

TEST_F(EditorTest, KeysTypedBeforeTheFileNameEntryNeverReachIt) {
    queue_command_press();
    script_type_char('q');
    script_type_char('w');
    script_on_wait = [](int ms) {
        if (ms == 500)
            script_type_char('e');
    };
    entry_keys(keys_of("ok") + std::vector<int>{enter_key()});
    type_file_name("Type file name", false);
    EXPECT_STREQ(typed_file_name, "ok");
}

TEST_F(EditorTest, RoomNameEntryTakesExactlyThirtyTwoKeysEnterIncluded) {
    queue_command_press();
    script_type_char('q'); // typed before: dropped
    std::vector<int> keys = keys_of("abc") + std::vector<int>{enter_key(), arrow_key()} +
                            keys_of("defghijklmnopqrstuvwxyz01") + std::vector<int>{key_of('2'), key_of('3')};
    keys.push_back(key_of('z')); // the 33rd: never read
    ASSERT_EQ(keys.size(), 33u);
    entry_keys(keys);
    unsigned char name[ROOM_NAME_KEYS];
    type_room_name(name);
    EXPECT_EQ(entry_keys_left(), 1);
    EXPECT_EQ(echo_x, 256);
    EXPECT_EQ(script_waits, std::vector<int>{500});
    const unsigned char want_start[] = {'a', 'b', 'c', 13, 0, 'd'};
    EXPECT_EQ(0, std::memcmp(name, want_start, sizeof want_start));
    EXPECT_EQ(name[31], '3');
    EXPECT_TRUE(shows_text(0, 130, "abc", 4));
    EXPECT_TRUE(cell_filled(24, 130, 0));  // Enter: a blank cell
    EXPECT_TRUE(cell_filled(32, 130, 69)); // the arrow: nothing drawn
    EXPECT_TRUE(shows_text(248, 130, "3", 4));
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
