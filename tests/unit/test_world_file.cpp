/*
 * The world file: the saved image byte for byte, the round trip, longer
 * files, and every way a save or a load can fail, with the old file, the
 * folder and the world checked untouched.  The commands run through the
 * real main loop: the command key held for a pass, the file name typed.
 */
#include "support/editor_fixture.h"
#include "support/entry_keys.h"
#include "support/scratch_mounts.h"
#include "support/screen_text.h"

#include "editor/document.h"
#include "editor/main_loop.h"
#include "editor/text_entry.h"
#include "sample_data.h"
#include "world/world.h"
#include "world/world_file.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Everything a save or a load may touch.
struct WorldCopy {
    std::vector<int32_t> cells, counts, monsters;
    std::vector<unsigned char> names;
    uint32_t location;
    int32_t state, mode, tile, monster;

    static WorldCopy take() {
        return WorldCopy{std::vector<int32_t>(cell_table, cell_table + CELL_TABLE_SIZE),
                         std::vector<int32_t>(monster_count, monster_count + ROOM_SLOTS),
                         std::vector<int32_t>(monster_table, monster_table + MONSTER_TABLE_SIZE),
                         std::vector<unsigned char>(room_names, room_names + ROOM_NAMES_SIZE),
                         rom_location, placement_state, tool_mode, current_tile, current_monster};
    }
    bool operator==(const WorldCopy &o) const {
        return cells == o.cells && counts == o.counts && monsters == o.monsters && names == o.names &&
               location == o.location && state == o.state && mode == o.mode && tile == o.tile &&
               monster == o.monster;
    }
};

std::vector<std::string> entries_of(const std::string &dir) {
    std::vector<std::string> names;
    if (DIR *d = opendir(dir.c_str())) {
        while (dirent *e = readdir(d))
            if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0)
                names.push_back(e->d_name);
        closedir(d);
    }
    std::sort(names.begin(), names.end());
    return names;
}

std::string failure_line(const char *what, const std::string &typed) {
    return prompt_line_for(what + typed);
}

// A world with something different in every table, values outside 0..255
// included.
void fill_world() {
    for (int i = 0; i < CELL_TABLE_SIZE; i++)
        cell_table[i] = (i * 7) % 300 - 20;
    for (int i = 0; i < ROOM_NAMES_SIZE; i++)
        room_names[i] = (unsigned char)(i * 13);
    for (int i = 0; i < MONSTER_TABLE_SIZE; i++)
        monster_table[i] = (i % 11 == 0) ? EMPTY_MONSTER_FIELD : (i * 5) % 260;
    for (int r = 0; r < ROOM_SLOTS; r++)
        monster_count[r] = r % 9;
}

class WorldFileTest : public EditorTest {
  protected:
    void SetUp() override {
        EditorTest::SetUp();
        pass(); // the first pass draws the panel: room 0's exits are stored
        script_waits.clear();
    }
    void TearDown() override {
        save_fault_step = SAVE_STEP_NONE;
        save_fault_errno = 0;
        EditorTest::TearDown();
    }

    // One pass with `scancode` held and `typed` then Enter given to the entry.
    void command_through_the_loop(int scancode, const std::string &typed) {
        std::vector<int> keys;
        for (char c : typed)
            keys.push_back(key_of(c));
        keys.push_back(enter_key());
        press_command(scancode);
        // A load over unsaved changes asks first; these tests answer Y.
        bool asked = scancode == KEY_L && world_has_unsaved_changes();
        if (asked)
            script_key(KEY_Y, true);
        entry_keys(keys);
        script_waits.clear();
        pass();
        script_release_all_keys();
        EXPECT_EQ(entry_keys_left(), 0);
        EXPECT_EQ(loop_entry, STEP_DRAW_ROOM_VIEW);
        if (asked)
            EXPECT_EQ(script_waits, (std::vector<int>{5, 500, 500, 500, 100}));
        else
            EXPECT_EQ(script_waits, (std::vector<int>{5, 500, 500, 100}));
    }
    void save_as(const std::string &typed) { command_through_the_loop(KEY_S, typed); }
    void load_from(const std::string &typed) { command_through_the_loop(KEY_L, typed); }
};

const std::vector<unsigned char> OLD_FILE(1000, 'o');

} // namespace

// ---------------------------------------------------------------------------
// The image
// ---------------------------------------------------------------------------

TEST_F(WorldFileTest, SaveRightAfterStartUpIsTheImageByteForByte) {
    std::vector<unsigned char> want(60000, 0);
    want[514] = 255; // room 0's exits, stored by the first panel: RL -1,
    want[516] = 1;   // RR 1, RD 9, RU -9
    want[517] = 9;
    want[518] = 247;
    const std::vector<unsigned char> default_name = sample_default_name();
    for (int n = 0; n < 60; n++)
        want.insert(want.end(), default_name.begin(), default_name.end());
    want.insert(want.end(), 320, 0);
    want.insert(want.end(), 6500, 251);
    want.insert(want.end(), 70, 0);
    ASSERT_EQ(want.size(), 68810u);
    std::vector<std::string> before = entries_of(".");

    save_as("w.dat");

    EXPECT_EQ(read_file("w.dat"), want);
    before.push_back("w.dat");
    std::sort(before.begin(), before.end());
    EXPECT_EQ(entries_of("."), before); // and no temporary file
    // A save says nothing; the name line keeps the box and the typed name.
    EXPECT_TRUE(shows_text(0, 140, std::string(32, ' '), 8));
    EXPECT_TRUE(shows_text(0, 130, "w.dat", 4));
    EXPECT_TRUE(cell_filled(40, 130, 69));
}

TEST_F(WorldFileTest, RoundTripWrapsValuesOutsideAByte) {
    fill_world();
    cell_table[100] = 255;                 // the last tile
    cell_table[1000 + SLOT_BACKGROUND] = 200;
    cell_table[2000 + 5] = 300;            // comes back as 44
    cell_table[1000 + 1] = -5;             // 251
    cell_table[3000 + SLOT_RL] = -1;       // room 3 on the map's left edge
    monster_count[3] = 8;                  // a full room
    for (int k = 1; k <= 8; k++)
        for (int f = 0; f < MONSTER_FIELDS; f++)
            monster_field(3, k, f) = k * 12 + f;
    monster_field(3, 2, FIELD_START_ROW) = -1; // start cell in the top row
    monster_field(4, 1, FIELD_SPEED) = -5;     // an empty slot
    room_names[2 * 32 + 0] = 0;
    room_names[2 * 32 + 1] = 13;
    room_names[2 * 32 + 2] = 255;
    WorldCopy saved = WorldCopy::take();
    ASSERT_TRUE(write_world_file("rt.dat"));

    // Something else in memory, and the variables a load must keep.
    init_world();
    std::memset(room_names, 'q', sizeof room_names);
    std::memset(monster_count, 0, sizeof monster_count);
    for (int i = WORLD_MONSTERS_STORED; i < MONSTER_TABLE_SIZE; i++)
        monster_table[i] = 77;
    rom_location = 2000;
    current_tile = 40;
    current_monster = 9;
    tool_mode = TOOL_MARK;

    load_from("rt.dat");

    for (int i = 0; i < CELL_TABLE_SIZE; i++)
        ASSERT_EQ(cell_table[i], saved.cells[i] & 0xFF) << "cell " << i;
    for (int i = 0; i < WORLD_MONSTERS_STORED; i++)
        ASSERT_EQ(monster_table[i], saved.monsters[i] & 0xFF) << "monster entry " << i;
    for (int i = WORLD_MONSTERS_STORED; i < MONSTER_TABLE_SIZE; i++)
        ASSERT_EQ(monster_table[i], 77) << "monster entry " << i;
    for (int r = 0; r < ROOM_SLOTS; r++)
        ASSERT_EQ(monster_count[r], saved.counts[r]) << "room " << r;
    EXPECT_EQ(std::vector<unsigned char>(room_names, room_names + ROOM_NAMES_SIZE), saved.names);
    EXPECT_EQ(cell_table[100], 255);
    EXPECT_EQ(cell_table[1000 + SLOT_BACKGROUND], 200);
    EXPECT_EQ(cell_table[2000 + 5], 44);
    EXPECT_EQ(cell_table[1000 + 1], 251);
    EXPECT_EQ(cell_table[3000 + SLOT_RL], 255);
    EXPECT_EQ(monster_count[3], 8);
    for (int k = 1; k <= 8; k++)
        EXPECT_EQ(monster_field(3, k, FIELD_START_COL), k * 12);
    EXPECT_EQ(monster_field(3, 2, FIELD_START_ROW), 255);
    EXPECT_EQ(monster_field(4, 1, FIELD_SPEED), 251);
    EXPECT_EQ(rom_location, 2000u);
    EXPECT_EQ(current_tile, 40);
    EXPECT_EQ(current_monster, 9);
    EXPECT_EQ(tool_mode, TOOL_MARK);
    EXPECT_EQ(placement_state, 0);
    // The current room's name is drawn at once; its 0, 13 and 255 as blanks.
    EXPECT_TRUE(shows_text(0, 130, std::string((const char *)&room_names[64], 32), 4));
    EXPECT_TRUE(cell_filled(0, 130, 0));
    EXPECT_TRUE(shows_text(0, 140, std::string(32, ' '), 8)); // no message
}

TEST_F(WorldFileTest, LongerFileLoadsItsFirstBytes) {
    fill_world();
    std::vector<unsigned char> image(WORLD_FILE_SIZE);
    encode_world(image.data());
    std::vector<unsigned char> longer = image;
    longer.insert(longer.end(), 500, 0xAA);
    ASSERT_TRUE(write_file("long.dat", longer));
    init_world();

    load_from("long.dat");

    std::vector<unsigned char> again(WORLD_FILE_SIZE);
    encode_world(again.data());
    EXPECT_EQ(again, image);
    EXPECT_EQ(monster_count[69], 69 % 9);
}

TEST_F(WorldFileTest, SaveReplacesAnExistingFileKeepingItsMode) {
    ASSERT_TRUE(write_file("w.dat", OLD_FILE));
    ASSERT_EQ(chmod("w.dat", 0640), 0);
    fill_world();
    std::vector<unsigned char> image(WORLD_FILE_SIZE);
    encode_world(image.data());
    std::vector<std::string> before = entries_of(".");

    save_as("w.dat");

    EXPECT_EQ(read_file("w.dat"), image);
    struct stat st;
    ASSERT_EQ(stat("w.dat", &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(entries_of("."), before);
}

TEST_F(WorldFileTest, SaveThroughALinkReplacesTheFileItNames) {
    ASSERT_EQ(mkdir("keep", 0755), 0);
    ASSERT_TRUE(write_file("keep/real.dat", OLD_FILE));
    ASSERT_EQ(symlink("keep/real.dat", "link.dat"), 0);

    save_as("link.dat");

    struct stat st;
    ASSERT_EQ(lstat("link.dat", &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    EXPECT_EQ(read_file("keep/real.dat").size(), (size_t)WORLD_FILE_SIZE);
    EXPECT_EQ(entries_of("keep"), std::vector<std::string>{"real.dat"});
}

TEST_F(WorldFileTest, TypedNameWithASlashIsTakenAsItIs) {
    ASSERT_EQ(mkdir("sub", 0755), 0);
    std::vector<std::string> before = entries_of(".");
    save_as("sub/w.dat");
    EXPECT_EQ(read_file("sub/w.dat").size(), (size_t)WORLD_FILE_SIZE);
    EXPECT_EQ(entries_of("sub"), std::vector<std::string>{"w.dat"});
    EXPECT_EQ(entries_of("."), before);
}

// ---------------------------------------------------------------------------
// Saves that fail
// ---------------------------------------------------------------------------

TEST_F(WorldFileTest, FailedSaveLeavesFileFolderAndWorldAsTheyWere) {
    struct Case {
        const char *what;
        std::string typed;
        std::function<void()> make;
        SaveStep step;
        int error;
    };
    const std::vector<Case> cases = {
        {"an empty name", "", [] {}, SAVE_STEP_NONE, 0},
        {"a name naming a folder", "dir", [] { mkdir("dir", 0755); }, SAVE_STEP_NONE, 0},
        {"a name ending in a slash", "w.dat/", [] {}, SAVE_STEP_NONE, 0},
        {"a folder that does not exist", "nodir/w.dat", [] {}, SAVE_STEP_NONE, 0},
        {"a pipe", "fifo", [] { mkfifo("fifo", 0644); }, SAVE_STEP_NONE, 0},
        {"no permission in the folder", "w.dat", [] {}, SAVE_STEP_CREATE, EACCES},
        {"a full disk part-way through", "w.dat", [] {}, SAVE_STEP_WRITE, ENOSPC},
        {"the disk fails to sync", "w.dat", [] {}, SAVE_STEP_SYNC, EIO},
        {"a delayed write error at close", "w.dat", [] {}, SAVE_STEP_CLOSE, EIO},
        {"the rename is refused", "w.dat", [] {}, SAVE_STEP_RENAME, EACCES},
    };
    fill_world();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(write_file("w.dat", OLD_FILE));
        c.make();
        save_fault_step = c.step;
        save_fault_errno = c.error;
        std::vector<std::string> before = entries_of(".");
        WorldCopy world = WorldCopy::take();
        show_prompt("#######################################", 67);

        save_as(c.typed);

        save_fault_step = SAVE_STEP_NONE;
        EXPECT_EQ(read_file("w.dat"), OLD_FILE);
        EXPECT_EQ(entries_of("."), before);
        if (c.typed == "dir") {
            EXPECT_TRUE(entries_of("dir").empty());
        }
        EXPECT_TRUE(WorldCopy::take() == world);
        EXPECT_TRUE(shows_text(0, 140, failure_line("Cannot save ", c.typed), 68));
        EXPECT_NE(world_file_error, 0);
    }
}

TEST_F(WorldFileTest, SaveOntoAReadOnlyOrFullFileSystemFails) {
    if (!private_mounts())
        GTEST_SKIP() << "mounts are not allowed here; the injected faults cover these paths";
    ASSERT_EQ(mkdir("ro", 0755), 0);
    ASSERT_EQ(mkdir("m", 0755), 0);
    ASSERT_TRUE(write_file("ro/w.dat", OLD_FILE));
    ASSERT_TRUE(mount_read_only(folder + "/ro"));
    MountGuard ro_guard{folder + "/ro"};
    ASSERT_TRUE(mount_tmpfs(folder + "/m", 128));
    MountGuard m_guard{folder + "/m"};
    ASSERT_TRUE(write_file("m/w.dat", OLD_FILE));
    // Fill the tmpfs until less than a world's worth is left.
    ASSERT_TRUE(write_file("m/fill", std::vector<unsigned char>(80 * 1024, 'f')));
    fill_world();

    for (const char *typed : {"ro/w.dat", "m/w.dat"}) {
        SCOPED_TRACE(typed);
        std::string dir = std::string(typed).substr(0, std::string(typed).find('/'));
        std::vector<std::string> before = entries_of(dir);
        WorldCopy world = WorldCopy::take();

        save_as(typed);

        EXPECT_EQ(read_file(typed), OLD_FILE);
        EXPECT_EQ(entries_of(dir), before);
        EXPECT_TRUE(WorldCopy::take() == world);
        EXPECT_TRUE(shows_text(0, 140, failure_line("Cannot save ", typed), 68));
    }
    EXPECT_EQ(world_file_error, ENOSPC);
}

// ---------------------------------------------------------------------------
// Loads that fail
// ---------------------------------------------------------------------------

TEST_F(WorldFileTest, FailedLoadChangesNothing) {
    struct Case {
        const char *what;
        std::string typed;
        std::function<void()> make;
    };
    const std::vector<Case> cases = {
        {"a missing file", "none.dat", [] {}},
        {"a file one byte short", "short.dat",
         [] { write_file("short.dat", std::vector<unsigned char>(WORLD_FILE_SIZE - 1, 9)); }},
        {"an empty file", "empty.dat", [] { write_file("empty.dat", {}); }},
        {"an empty name", "", [] {}},
        {"a folder", "dir", [] { mkdir("dir", 0755); }},
        {"a pipe without a writer", "fifo", [] { mkfifo("fifo", 0644); }},
        {"a device", "/dev/zero", [] {}},
    };
    fill_world();
    rom_location = 3000;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        c.make();
        WorldCopy world = WorldCopy::take();
        show_prompt("#######################################", 67);

        load_from(c.typed);

        EXPECT_TRUE(WorldCopy::take() == world);
        EXPECT_TRUE(shows_text(0, 140, failure_line("Cannot load ", c.typed), 68));
        // The name line shows the room's (unchanged) name again.
        EXPECT_TRUE(shows_text(0, 130, std::string((const char *)&room_names[3 * 32], 32), 4));
    }
}

// Waits for the placement wizard: a load that replaces the counts must give
// up a placement waiting for its start click.
TEST_F(WorldFileTest, LoadGivesUpAPlacementWaitingForItsStart) {
    ASSERT_TRUE(write_world_file("w.dat"));
    placement_state = 1;
    monster_count[0] = 1;
    load_from("w.dat");
    EXPECT_EQ(placement_state, 0);
    EXPECT_EQ(monster_count[0], 0);
}
