/*
 * Room names: the default name from empty.rom, and the name command through
 * the main loop, with names.rom working or not.
 */
#include "support/editor_fixture.h"
#include "support/entry_keys.h"
#include "support/scratch_mounts.h"
#include "support/screen_text.h"

#include "editor/loop/main_loop.h"
#include "editor/loop/startup.h"
#include "sample_data.h"
#include "editor/commands/file_commands.h"
#include "screen/prompt_line.h"
#include "world/room_names.h"
#include "world/world.h"

#include <cstdio>
#include <cstring>
#include <functional>
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::vector<unsigned char> name_of(int room) {
    return std::vector<unsigned char>(&room_names[room * NAME_LENGTH], &room_names[(room + 1) * NAME_LENGTH]);
}

int open_descriptors() {
    int n = 0;
    DIR *d = opendir("/proc/self/fd");
    if (!d)
        return -1;
    while (readdir(d))
        n++;
    closedir(d);
    return n;
}

// A name typed with an arrow key and a Backspace among its letters, ended
// by Enter; `last` is its last letter.
std::vector<int> typed_name_keys(char last = '2') {
    std::vector<int> keys;
    for (char c : std::string("Cave"))
        keys.push_back(key_of(c));
    keys.push_back(arrow_key());
    keys.push_back(key_of('x'));
    keys.push_back(backspace_key());
    for (char c : std::string(" of the Nine Winds "))
        keys.push_back(key_of(c));
    keys.push_back(key_of(last));
    keys.push_back(enter_key());
    return keys;
}

// What the name entry makes of typed_name_keys: the letters, spaces after.
std::vector<unsigned char> name_typed(char last = '2') {
    std::string name = std::string("Cave of the Nine Winds ") + last;
    name.resize(NAME_LENGTH, ' ');
    return std::vector<unsigned char>(name.begin(), name.end());
}

class RoomNamesTest : public EditorTest {
  protected:
    void SetUp() override {
        EditorTest::SetUp();
        pass(); // the first pass
        script_waits.clear();
    }

    // KEY_N in room `room` through the main loop, with the 32 keys.
    void name_room_through_the_loop(int room, const std::vector<int> &keys) {
        rom_location = (uint32_t)room * 1000;
        press_command(KEY_N);
        entry_keys(keys);
        script_waits.clear();
        pass();
        script_release_all_keys(); // the user lets go of the last key typed
    }
};

} // namespace

TEST_F(EditorTest, StartUpGivesEveryRoomTheDefaultName) {
    std::vector<unsigned char> want = sample_default_name();
    for (int n = 0; n < ROOM_COUNT; n++)
        ASSERT_EQ(name_of(n), want) << "room " << n;
    for (int n = ROOM_COUNT; n < ROOM_SLOTS; n++)
        ASSERT_EQ(name_of(n), std::vector<unsigned char>(NAME_LENGTH, 0)) << "room " << n;
}

TEST_F(EditorTest, DefaultNameFileOfEveryShape) {
    struct Case {
        const char *what;
        int kind; // 0 a file with `bytes`, 1 missing, 2 a folder, 3 a pipe
        std::string bytes;
        std::string name; // what every room 0..59 gets ("" = left as it was)
    };
    const Case cases[] = {
        {"32 spaces", 0, std::string(32, ' '), std::string(32, ' ')},
        {"short: the rest is 255", 0, "abcdefghij", "abcdefghij" + std::string(22, '\xff')},
        {"empty: all 255", 0, "", std::string(32, '\xff')},
        {"longer: its first 32", 0, std::string(32, 'k') + "ignored!", std::string(32, 'k')},
        {"missing", 1, "", ""},
        {"a folder", 2, "", ""},
        {"a pipe without a writer", 3, "", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        unlink("empty.rom");
        rmdir("empty.rom");
        if (c.kind == 0) {
            ASSERT_TRUE(write_file("empty.rom", std::vector<unsigned char>(c.bytes.begin(), c.bytes.end())));
        }
        if (c.kind == 2) {
            ASSERT_EQ(mkdir("empty.rom", 0755), 0);
        }
        if (c.kind == 3) {
            ASSERT_EQ(mkfifo("empty.rom", 0644), 0);
        }
        std::memset(room_names, 'x', sizeof room_names);
        load_default_names();
        std::string want = c.name.empty() ? std::string(32, 'x') : c.name;
        for (int n = 0; n < ROOM_COUNT; n++)
            ASSERT_EQ(name_of(n), std::vector<unsigned char>(want.begin(), want.end())) << "room " << n;
        for (int n = ROOM_COUNT; n < ROOM_SLOTS; n++)
            ASSERT_EQ(name_of(n), std::vector<unsigned char>(NAME_LENGTH, 'x')) << "room " << n;
    }
}

class StartUpWithoutDefaultName : public EditorTest {
  protected:
    bool open_at_setup() override { return false; }
};

TEST_F(StartUpWithoutDefaultName, GoesOnWithZeroNames) {
    ASSERT_EQ(unlink("empty.rom"), 0);
    ASSERT_EQ(open_editor(), 0);
    for (int n = 0; n < ROOM_SLOTS; n++)
        ASSERT_EQ(name_of(n), std::vector<unsigned char>(NAME_LENGTH, 0)) << "room " << n;
    pass();
    EXPECT_TRUE(shows_text(0, 130, std::string(32, ' '), 4));
}

TEST_F(RoomNamesTest, NameCommandNamesTheCurrentRoomOnly) {
    std::memset(room_names, 'z', sizeof room_names);
    std::vector<int> keys = typed_name_keys();
    std::vector<unsigned char> want = name_typed();

    name_room_through_the_loop(5, keys);

    EXPECT_EQ(loop_state.entry, STEP_DRAW_STRIPS);
    EXPECT_EQ(script_waits, (std::vector<int>{5, 500, 500}));
    EXPECT_EQ(read_file("names.rom"), want);
    for (int i = 0; i < ROOM_NAMES_SIZE; i++) {
        unsigned char expected = (i >= 160 && i < 192) ? want[i - 160] : 'z';
        ASSERT_EQ(room_names[i], expected) << "byte " << i;
    }
    EXPECT_TRUE(shows_text(0, 140, std::string(23, ' '), 8));
    // The next pass goes through the panel, which shows the new name.
    pass();
    EXPECT_TRUE(shows_text(0, 130, std::string(want.begin(), want.end()), 4));
}

// Files of the user's beside names.rom, named as a temporary once was,
// stay when a room is named.
TEST_F(RoomNamesTest, NamingARoomLeavesTheUsersDotFilesBesideIt) {
    const std::vector<std::string> planted = {".names.rom.Backup", ".names.rom.backup", ".names.rom.x1y2z3"};
    const std::vector<unsigned char> mine = {'m', 'i', 'n', 'e'};
    for (const std::string &name : planted)
        ASSERT_TRUE(write_file(name, mine));
    name_room_through_the_loop(5, typed_name_keys());
    EXPECT_EQ(read_file("names.rom"), name_typed());
    for (const std::string &name : planted)
        EXPECT_EQ(read_file(name), mine) << name;
}

TEST_F(RoomNamesTest, UnusableNameFileStillNamesTheRoom) {
    struct Case {
        const char *what;
        int kind; // 0 a folder, 1 a link to /dev/null, 2 a pipe
    };
    const Case cases[] = {{"a folder", 0}, {"a link to /dev/null", 1}, {"a pipe without a reader", 2}};
    std::vector<int> keys = typed_name_keys();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        unlink("names.rom");
        rmdir("names.rom");
        if (c.kind == 0) {
            ASSERT_EQ(mkdir("names.rom", 0755), 0);
        }
        if (c.kind == 1) {
            ASSERT_EQ(symlink("/dev/null", "names.rom"), 0);
        }
        if (c.kind == 2) {
            ASSERT_EQ(mkfifo("names.rom", 0644), 0);
        }
        std::memset(room_names, 'z', sizeof room_names);
        name_room_through_the_loop(7, keys);
        EXPECT_EQ(name_of(7), name_typed());
        EXPECT_EQ(name_of(6), std::vector<unsigned char>(NAME_LENGTH, 'z'));
        EXPECT_EQ(loop_state.entry, STEP_DRAW_STRIPS);
    }
}

// names.rom where it cannot be written for real: a read-only file system,
// and one so full that not even 32 bytes fit.  The room still gets what was
// typed.
TEST_F(RoomNamesTest, NameFileOnAReadOnlyOrFullFileSystemStillNamesTheRoom) {
    if (!private_mounts())
        GTEST_SKIP() << "mounts are not allowed here; the unusable files above cover these paths";
    ASSERT_EQ(mkdir("ro", 0755), 0);
    ASSERT_EQ(mkdir("full", 0755), 0);
    ASSERT_TRUE(mount_read_only(folder + "/ro"));
    MountGuard ro_guard{folder + "/ro"};
    ASSERT_TRUE(mount_tmpfs(folder + "/full", 16));
    MountGuard full_guard{folder + "/full"};
    // Fill what is left, block by block, until the disk refuses.
    FILE *fill = std::fopen("full/fill", "wb");
    ASSERT_NE(fill, nullptr);
    std::vector<unsigned char> block(512, 'f');
    while (std::fwrite(block.data(), 1, block.size(), fill) == block.size() && std::fflush(fill) == 0)
        ;
    std::fclose(fill);

    std::vector<int> keys = typed_name_keys();
    for (const char *dir : {"ro", "full"}) {
        SCOPED_TRACE(dir);
        ASSERT_EQ(chdir(dir), 0);
        std::memset(room_names, 'z', sizeof room_names);
        name_room_through_the_loop(4, keys);
        ASSERT_EQ(chdir(folder.c_str()), 0);
        EXPECT_EQ(name_of(4), name_typed());
        EXPECT_EQ(name_of(5), std::vector<unsigned char>(NAME_LENGTH, 'z'));
        EXPECT_EQ(loop_state.entry, STEP_DRAW_STRIPS);
    }
    struct stat st;
    EXPECT_NE(stat("ro/names.rom", &st), 0);
    // The full disk took no new file: a safe write leaves nothing of it.
    EXPECT_NE(stat("full/names.rom", &st), 0);
}

TEST_F(RoomNamesTest, NameCommandManyTimesLeavesNothingOpen) {
    int before = open_descriptors();
    ASSERT_GT(before, 0);
    for (int i = 0; i < 5; i++) {
        char last = (char)('a' + i);
        name_room_through_the_loop(i, typed_name_keys(last));
        EXPECT_EQ(name_of(i), name_typed(last));
        EXPECT_EQ(read_file("names.rom"), name_typed(last));
        pass(); // the strips and panel after the command
    }
    EXPECT_EQ(open_descriptors(), before);
}

// names.rom is checked before anything is written: what a user's folder
// holds under that name is never cut short or written through to another
// folder, and the command says why it could not keep the name there.
TEST_F(RoomNamesTest, NameFileIsCheckedBeforeItIsWritten) {
    const std::vector<unsigned char> victim(40, 'v');
    struct Case {
        const char *what;
        std::function<void()> make;
        const char *file;   // what must still hold `victim` afterwards ("" none)
        const char *said;   // the failure message ("" none)
        bool written;       // names.rom (through its link) holds the name
    };
    const Case cases[] = {
        {"a link to a file in another folder",
         [&] { mkdir("other", 0755); write_file("other/level.rom", victim); symlink("other/level.rom", "names.rom"); },
         "other/level.rom", "names.rom: link outside", false},
        {"a read-only file", [&] { write_file("names.rom", victim); chmod("names.rom", 0444); }, "names.rom",
         "Can't write names.rom: read-only", false},
        {"a link within the folder", [&] { write_file("kept.rom", victim); symlink("kept.rom", "names.rom"); }, "",
         "", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        unlink("names.rom");
        c.make();
        show_prompt("#######################################", 67);
        name_room_through_the_loop(3, typed_name_keys());
        EXPECT_EQ(name_of(3), name_typed()); // the room is named all the same
        if (c.file[0]) {
            EXPECT_EQ(read_file(c.file), victim);
        }
        EXPECT_TRUE(shows_prompt(c.said, c.said[0] ? 68 : 8));
        EXPECT_EQ(read_file("names.rom") == name_typed(), c.written);
        chmod("names.rom", 0644);
    }
}

TEST_F(RoomNamesTest, EscKeepsTheOldNameAndTheFile) {
    std::memset(&room_names[2 * NAME_LENGTH], 'k', NAME_LENGTH);
    ASSERT_TRUE(write_file("names.rom", std::vector<unsigned char>(32, 'p')));
    std::vector<int> keys = {key_of('N'), key_of('e'), key_of('w'), (KEY_ESC << 8) | 27};
    name_room_through_the_loop(2, keys);
    EXPECT_EQ(name_of(2), std::vector<unsigned char>(NAME_LENGTH, 'k'));
    EXPECT_EQ(read_file("names.rom"), std::vector<unsigned char>(32, 'p'));
    EXPECT_EQ(script_waits, (std::vector<int>{5, 500}));
    // The name line shows the room's name again, not the box.
    EXPECT_TRUE(shows_text(0, 130, std::string(NAME_LENGTH, 'k'), 4));
}
