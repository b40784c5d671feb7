/*
 * The world file: the saved image byte for byte, the round trip, longer
 * files, and every way a save or a load can fail, with the old file, the
 * folder and the world checked untouched.  The commands run through the
 * real main loop: the command key held for a pass, the file name typed.
 */
#include "support/editor_fixture.h"
#include "support/entry_keys.h"
#include "support/file_command_fixture.h"
#include "support/scratch_mounts.h"
#include "support/screen_text.h"
#include "support/world_snapshot.h"

#include "editor/base/text_entry.h"
#include "editor/commands/file_commands.h"
#include "editor/document/document.h"
#include "editor/loop/main_loop.h"
#include "sample_data.h"
#include "world/file_stamp.h"
#include "world/world.h"
#include "world/world_file.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Everything a save or a load may touch: the tables and the editor's
// variables a file may set.
struct WorldCopy : WorldSnapshot {
    uint32_t location;
    int32_t state, mode, tile, monster;

    static WorldCopy take() {
        return WorldCopy{take_world_snapshot(), rom_location, placement_state, tool_mode,
                         current_tile, current_monster};
    }
    bool operator==(const WorldCopy &o) const {
        return WorldSnapshot::operator==(o) && location == o.location && state == o.state &&
               mode == o.mode && tile == o.tile && monster == o.monster;
    }
};

// "Can't save NAME: why" as the prompt line shows it: the whole 32-cell
// line, the name left out where it does not fit.
std::string failure_line(const char *verb, const std::string &typed, const std::string &why) {
    std::string line = std::string("Can't ") + verb + (typed.empty() ? "" : " " + typed) + ": " + why;
    if (line.size() > 32)
        line = typed + ": " + why;
    if (line.size() > 32)
        line = std::string("Can't ") + verb + ": " + why;
    return prompt_line_for(line);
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

class WorldFileTest : public FileCommandTest {};

const std::vector<unsigned char> OLD_FILE(1000, 'o');

// A world file whose every byte differs from the start world's, the
// neighbour slots of every room among them.
std::vector<unsigned char> other_world_file() {
    std::vector<unsigned char> bytes(WORLD_FILE_SIZE);
    for (size_t i = 0; i < bytes.size(); i++)
        bytes[i] = (unsigned char)((i * 31 + 7) & 0xFF);
    return bytes;
}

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
    // A save says nothing and asks nothing; the name line shows the room's
    // name again.
    EXPECT_TRUE(shows_text(0, 140, std::string(32, ' '), 8));
    EXPECT_EQ(asked, "");
    EXPECT_TRUE(shows_text(0, 130, std::string(default_name.begin(), default_name.end()), 4));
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
    ASSERT_EQ(write_world_file("rt.dat"), 0);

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

// Any run of the file's bytes, across its sections' borders too, is what
// the whole image holds there.
TEST_F(WorldFileTest, APartOfTheImageIsTheImagesBytesThere) {
    fill_world();
    cell_table[WORLD_NAMES_OFFSET - 1] = 300; // 44, the last cell byte
    room_names[0] = 'N';
    room_names[ROOM_NAMES_SIZE - 1] = 'Z';
    monster_table[0] = 257;                   // 1
    monster_table[WORLD_MONSTERS_STORED - 1] = 9;
    monster_count[0] = 3;
    monster_count[ROOM_SLOTS - 1] = 511;      // 255
    std::vector<unsigned char> whole(WORLD_FILE_SIZE);
    encode_world(whole.data());
    const size_t RUNS[][2] = {{0, WORLD_FILE_SIZE},
                              {WORLD_NAMES_OFFSET - 3, 6},
                              {WORLD_MONSTERS_OFFSET - 2, 5},
                              {WORLD_COUNTS_OFFSET - 1, WORLD_FILE_SIZE - WORLD_COUNTS_OFFSET + 1},
                              {1234, 1}};
    for (const auto &run : RUNS) {
        std::vector<unsigned char> part(run[1], 0xEE);
        encode_world_part(part.data(), run[0], run[1]);
        EXPECT_TRUE(std::equal(part.begin(), part.end(), whole.begin() + (long)run[0]))
            << "bytes " << run[0] << " on, " << run[1] << " of them";
    }
    EXPECT_EQ(whole[WORLD_NAMES_OFFSET - 1], 44);
    EXPECT_EQ(whole[WORLD_MONSTERS_OFFSET], 1);
    EXPECT_EQ(whole[WORLD_FILE_SIZE - 1], 255);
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

    save_as("w.dat", KEY_Y);

    EXPECT_EQ(asked, "Overwrite w.dat? Y/N");
    EXPECT_EQ(read_file("w.dat"), image);
    struct stat st;
    ASSERT_EQ(stat("w.dat", &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(entries_of("."), before);
}

// Files of the user's beside the world, named as a temporary once was
// (".NAME." and six letters), stay through saves.
TEST_F(WorldFileTest, SaveLeavesTheUsersDotFilesBesideTheWorld) {
    const std::vector<std::string> planted = {".castle.rom.backup", ".castle.rom.before", ".castle.rom.Backup",
                                              ".castle.rom.abc123"};
    for (const std::string &name : planted)
        ASSERT_TRUE(write_file(name, OLD_FILE));
    std::vector<std::string> want = entries_of(".");
    want.push_back("castle.rom");
    std::sort(want.begin(), want.end());
    for (int round = 0; round < 2; round++) {
        fill_world();
        save_as("castle.rom", KEY_Y);
        EXPECT_EQ(entries_of("."), want);
    }
    for (const std::string &name : planted)
        EXPECT_EQ(read_file(name), OLD_FILE) << name;
}

TEST_F(WorldFileTest, SaveThroughALinkReplacesTheFileItNames) {
    ASSERT_EQ(mkdir("keep", 0755), 0);
    ASSERT_TRUE(write_file("keep/real.dat", OLD_FILE));
    ASSERT_EQ(symlink("keep/real.dat", "link.dat"), 0);

    save_as("link.dat", KEY_Y);

    EXPECT_EQ(asked, "Overwrite keep/real.dat? Y/N"); // where the link leads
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
        const char *why;
    };
    const std::vector<Case> cases = {
        {"an empty name", "", [] {}, SAVE_STEP_NONE, 0, "no name"},
        {"a name naming a folder", "dir", [] { mkdir("dir", 0755); }, SAVE_STEP_NONE, 0, "a folder"},
        {"a name ending in a slash", "w.dat/", [] {}, SAVE_STEP_NONE, 0, "a folder"},
        {"a folder that does not exist", "nodir/w.dat", [] {}, SAVE_STEP_NONE, 0, "not found"},
        {"a pipe", "fifo", [] { mkfifo("fifo", 0644); }, SAVE_STEP_NONE, 0, "not a file"},
        {"a read-only file", "w.dat", [] { chmod("w.dat", 0444); }, SAVE_STEP_NONE, 0, "read-only"},
        {"no permission in the folder for a new file", "new.dat", [] {}, SAVE_STEP_CREATE, EACCES,
         "no permission"},
        {"a full disk part-way through", "w.dat", [] {}, SAVE_STEP_WRITE, ENOSPC, "disk full"},
        {"the disk fails to sync", "w.dat", [] {}, SAVE_STEP_SYNC, EIO, "disk error"},
        {"a delayed write error at close", "w.dat", [] {}, SAVE_STEP_CLOSE, EIO, "disk error"},
        {"the rename is refused", "w.dat", [] {}, SAVE_STEP_RENAME, EACCES, "no permission"},
    };
    fill_world();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        chmod("w.dat", 0644);
        ASSERT_TRUE(write_file("w.dat", OLD_FILE));
        c.make();
        save_fault_step = c.step;
        save_fault_errno = c.error;
        std::vector<std::string> before = entries_of(".");
        WorldCopy world = WorldCopy::take();
        show_prompt("#######################################", 67);

        save_as(c.typed, KEY_Y); // w.dat is no world file: Y to its question

        save_fault_step = SAVE_STEP_NONE;
        EXPECT_EQ(read_file("w.dat"), OLD_FILE);
        EXPECT_EQ(entries_of("."), before);
        if (c.typed == "dir") {
            EXPECT_TRUE(entries_of("dir").empty());
        }
        EXPECT_TRUE(WorldCopy::take() == world);
        EXPECT_TRUE(shows_text(0, 140, failure_line("save", c.typed, c.why), 68));
        // The write itself gives that fault.
        save_fault_step = c.step;
        EXPECT_STREQ(file_fault_words(write_world_file(c.typed.c_str())), c.why);
        save_fault_step = SAVE_STEP_NONE;
    }
    chmod("w.dat", 0644);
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

    for (auto [typed, why] : {std::pair<const char *, const char *>{"ro/w.dat", "read-only"},
                              std::pair<const char *, const char *>{"ro/new.dat", "read-only"},
                              std::pair<const char *, const char *>{"m/w.dat", "disk full"}}) {
        SCOPED_TRACE(typed);
        std::string dir = std::string(typed).substr(0, std::string(typed).find('/'));
        std::vector<std::string> before = entries_of(dir);
        WorldCopy world = WorldCopy::take();

        save_as(typed, KEY_Y);

        if (std::string(typed).find("new") == std::string::npos) {
            EXPECT_EQ(read_file(typed), OLD_FILE);
        }
        EXPECT_EQ(entries_of(dir), before);
        EXPECT_TRUE(WorldCopy::take() == world);
        EXPECT_TRUE(shows_text(0, 140, failure_line("save", typed, why), 68));
    }
    EXPECT_EQ(write_world_file("m/w.dat"), ENOSPC);
}

// ---------------------------------------------------------------------------
// Loads that fail
// ---------------------------------------------------------------------------

TEST_F(WorldFileTest, FailedLoadChangesNothing) {
    struct Case {
        const char *what;
        std::string typed;
        std::function<void()> make;
        const char *why;
    };
    const std::vector<Case> cases = {
        {"a missing file", "none.dat", [] {}, "not found"},
        {"a file one byte short", "short.dat",
         [] { write_file("short.dat", std::vector<unsigned char>(WORLD_FILE_SIZE - 1, 9)); }, "too short"},
        {"an empty file", "empty.dat", [] { write_file("empty.dat", {}); }, "too short"},
        {"an empty name", "", [] {}, "no name"},
        {"a folder", "dir", [] { mkdir("dir", 0755); }, "a folder"},
        {"a pipe without a writer", "fifo", [] { mkfifo("fifo", 0644); }, "not a file"},
        {"a device", "/dev/zero", [] {}, "not a file"},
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
        EXPECT_TRUE(shows_text(0, 140, failure_line("load", c.typed, c.why), 68));
        // The name line shows the room's (unchanged) name again.
        EXPECT_TRUE(shows_text(0, 130, std::string((const char *)&room_names[3 * 32], 32), 4));
    }
}

// Waits for the placement wizard: a load that replaces the counts must give
// up a placement waiting for its start click.
TEST_F(WorldFileTest, LoadGivesUpAPlacementWaitingForItsStart) {
    ASSERT_EQ(write_world_file("w.dat"), 0);
    placement_state = 1;
    monster_count[0] = 1;
    load_from("w.dat");
    EXPECT_EQ(placement_state, 0);
    EXPECT_EQ(monster_count[0], 0);
}

// ---------------------------------------------------------------------------
// What a save may write over
// ---------------------------------------------------------------------------

TEST_F(WorldFileTest, SaveAsksBeforeReplacingAFileTheWorldIsNotFrom) {
    fill_world();
    std::vector<unsigned char> image(WORLD_FILE_SIZE);
    encode_world(image.data());
    const std::vector<unsigned char> other_world(WORLD_FILE_SIZE, 7);

    // Another world's file, then a file that is no world file: both asked.
    for (auto [name, there] : {std::make_pair("v.rom", other_world), std::make_pair("w.rom", OLD_FILE)}) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(write_file(name, there));
        save_as(name, KEY_N);
        EXPECT_EQ(asked, "Overwrite " + std::string(name) + "? Y/N");
        EXPECT_EQ(read_file(name), there); // N: nothing written
        EXPECT_TRUE(shows_text(0, 140, std::string(20, ' '), 68));
        save_as(name, KEY_Y);
        EXPECT_EQ(asked, "Overwrite " + std::string(name) + "? Y/N");
        EXPECT_EQ(read_file(name), image);
    }
    EXPECT_STREQ(document_path(), "w.rom");

    // The world's own file: saved again without a word, also by another
    // name that leads to it.
    fill_world();
    cell_table[5] = 99;
    save_as("w.rom");
    EXPECT_EQ(asked, "");
    EXPECT_EQ(read_file("w.rom")[5], 99);
    save_as("./w.rom");
    EXPECT_EQ(asked, "");

    // ... unless it is no longer a world file.
    ASSERT_TRUE(write_file("w.rom", OLD_FILE));
    save_as("w.rom", KEY_N);
    EXPECT_EQ(asked, "Overwrite w.rom? Y/N");
    EXPECT_EQ(read_file("w.rom"), OLD_FILE);

    // A file loaded is the world's file too.
    ASSERT_TRUE(write_file("other.rom", other_world));
    load_from("other.rom");
    EXPECT_STREQ(document_path(), "other.rom");
    save_as("other.rom");
    EXPECT_EQ(asked, "");
    // A new file is written without a question.
    save_as("new.rom");
    EXPECT_EQ(asked, "");
    EXPECT_EQ(read_file("new.rom").size(), (size_t)WORLD_FILE_SIZE);
}

TEST_F(WorldFileTest, QuestionNamesWhereALinkLeads) {
    std::string outside = make_temp_folder();
    ASSERT_FALSE(outside.empty());
    ASSERT_TRUE(write_file(outside + "/castle.rom", OLD_FILE));
    ASSERT_EQ(symlink((outside + "/castle.rom").c_str(), "castle.rom"), 0);
    save_as("castle.rom", KEY_N);
    // The question fits the line's 32 characters: a longer path keeps its end.
    std::string path = outside + "/castle.rom";
    std::string shown = path.size() <= 17 ? path : "..." + path.substr(path.size() - 14);
    EXPECT_EQ(asked, "Overwrite " + shown + "? Y/N");
    EXPECT_EQ(read_file(outside + "/castle.rom"), OLD_FILE);
    remove_folder(outside);
}

TEST_F(WorldFileTest, EditorsOwnFilesAreNeverSavedOver) {
    ASSERT_TRUE(write_file("names.rom", std::vector<unsigned char>(32, 'n')));
    ASSERT_EQ(symlink("qordata.dat", "tiles.rom"), 0);
    ASSERT_EQ(link("monsters.dat", "hard.rom"), 0);
    const char *own[] = {"qordata.dat", "monsters.dat", "rope.dat", "empty.rom", "names.rom"};
    std::vector<std::vector<unsigned char>> before;
    for (const char *f : own)
        before.push_back(read_file(f));
    for (const char *typed : {"qordata.dat", "monsters.dat", "rope.dat", "empty.rom", "names.rom",
                              "./rope.dat", "./empty.rom", "tiles.rom", "hard.rom"}) {
        SCOPED_TRACE(typed);
        save_as(typed, KEY_Y);
        EXPECT_EQ(asked, "");
        EXPECT_TRUE(shows_text(0, 140, failure_line("save", typed, "editor's file"), 68));
        for (size_t i = 0; i < before.size(); i++)
            EXPECT_EQ(read_file(own[i]), before[i]) << own[i];
    }
    // names.rom is still there for the name command.
    struct stat st;
    EXPECT_EQ(lstat("tiles.rom", &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
}

TEST_F(WorldFileTest, ReadOnlyWorldFileIsRefusedWithAMessage) {
    save_as("castle.rom");
    const std::vector<unsigned char> saved = read_file("castle.rom");
    ASSERT_EQ(chmod("castle.rom", 0444), 0);
    cell_table[3] = 50;
    save_as("castle.rom");
    EXPECT_EQ(asked, "");
    EXPECT_TRUE(shows_prompt("Can't save castle.rom: read-only", 68));
    EXPECT_EQ(read_file("castle.rom"), saved);
}

TEST_F(WorldFileTest, EscCancelsAndTheNameLineShowsTheRoomAgain) {
    ASSERT_TRUE(write_file("w.rom", OLD_FILE));
    for (int command : {KEY_S, KEY_L}) {
        SCOPED_TRACE(command);
        WorldCopy world = WorldCopy::take();
        std::vector<std::string> before = entries_of(".");
        press_command(command);
        entry_keys(std::vector<int>{key_of('w'), key_of('.'), (KEY_ESC << 8) | 27});
        script_waits.clear();
        pass();
        script_release_all_keys();
        EXPECT_EQ(script_waits, (std::vector<int>{5, 500}));
        EXPECT_EQ(entries_of("."), before);
        EXPECT_EQ(read_file("w.rom"), OLD_FILE);
        EXPECT_TRUE(WorldCopy::take() == world);
        EXPECT_TRUE(shows_text(0, 130, std::string((const char *)room_names, 32), 4));
        EXPECT_TRUE(shows_prompt("", 8));
    }
}

TEST_F(WorldFileTest, FailureMessageStandsUntilTheNextCommand) {
    load_from("none.rom");
    ASSERT_TRUE(shows_text(0, 140, failure_line("load", "none.rom", "not found"), 68));
    pass(); // no key: it stands
    EXPECT_TRUE(shows_text(0, 140, failure_line("load", "none.rom", "not found"), 68));
    script_key(KEY_F, true);
    pass();
    script_key(KEY_F, false);
    EXPECT_TRUE(shows_prompt("", 8));
}

// ---------------------------------------------------------------------------
// The world's own file through undo and redo
// ---------------------------------------------------------------------------

TEST_F(WorldFileTest, UndoOfALoadGivesBackEveryByteItReplaced) {
    fill_world();
    // The panel has shown a few rooms: their exits are as it wrote them.
    for (int i = 0; i < 3; i++)
        pass_holding({KEY_RIGHT});
    pass_holding({KEY_DOWN});
    pass();
    ASSERT_TRUE(write_file("other.rom", other_world_file()));
    WorldCopy before = WorldCopy::take();
    load_from("other.rom");
    ASSERT_EQ(cell_table[20 * ROOM_BLOCK + SLOT_RL], other_world_file()[20 * ROOM_BLOCK + SLOT_RL]);
    pass_holding({KEY_LCONTROL, KEY_Z});
    pass(); // the panel shows the room again and writes its exits
    EXPECT_TRUE(WorldCopy::take() == before);
    pass_holding({KEY_LCONTROL, KEY_Y});
    pass();
    // Every byte of the file again, but for the shown room's exits, which
    // the panel writes on sight.
    std::vector<unsigned char> now(WORLD_FILE_SIZE);
    encode_world(now.data());
    std::vector<unsigned char> want = other_world_file();
    for (int slot : {SLOT_RL, SLOT_RR, SLOT_RD, SLOT_RU})
        now[room_number() * ROOM_BLOCK + slot] = want[room_number() * ROOM_BLOCK + slot];
    EXPECT_TRUE(now == want);
}

TEST_F(WorldFileTest, TheOwnFileFollowsUndoAndRedoAndOnlyItIsSavedWithoutAQuestion) {
    ASSERT_TRUE(write_file("b.rom", other_world_file()));
    cell_table[5] = 40;
    save_as("a.rom");
    load_from("b.rom");
    EXPECT_STREQ(world_title_name(), "b.rom");
    // Each key, then a pass back to the room view.
    auto undo = [this] { pass_holding({KEY_LCONTROL, KEY_Z}); pass(); };
    auto redo = [this] { pass_holding({KEY_LCONTROL, KEY_Y}); pass(); };
    const struct {
        const char *what;
        std::function<void()> act;
        const char *title;
        bool unsaved;
    } steps[] = {
        {"undo of the load", undo, "a.rom", false},
        {"S, Enter: to a.rom, no question", [this] { save_as(""); }, "a.rom", false},
        {"S b.rom asks, N", [this] { save_as("b.rom", KEY_N); }, "a.rom", false},
        {"redo of the load", redo, "b.rom", false},
        {"undo, S c.rom", [&] { undo(); save_as("c.rom"); }, "c.rom", false},
        {"redo", redo, "b.rom", false},
        {"undo: the save made there stays with it", undo, "c.rom", false},
    };
    for (const auto &s : steps) {
        SCOPED_TRACE(s.what);
        s.act();
        EXPECT_STREQ(world_title_name(), s.title);
        EXPECT_EQ(world_has_unsaved_changes(), s.unsaved);
    }
    EXPECT_EQ(read_file("b.rom"), other_world_file());
    std::vector<unsigned char> a = read_file("a.rom");
    ASSERT_EQ(a.size(), (size_t)WORLD_FILE_SIZE);
    EXPECT_EQ(a[5], 40);
    EXPECT_EQ(read_file("c.rom"), a);
}

// Another program's write in place, of the same size, with the file's
// mtime put back afterwards (touch -d, a copy keeping times): the change
// time still tells, and the save asks.
TEST_F(WorldFileTest, AnOwnFileRewrittenWithItsMtimePutBackIsAskedAbout) {
    save_as("w.rom");
    struct stat before;
    ASSERT_EQ(stat("w.rom", &before), 0);
    int fd = open("w.rom", O_WRONLY);
    ASSERT_GE(fd, 0);
    const std::vector<unsigned char> other = other_world_file();
    ASSERT_EQ(pwrite(fd, other.data(), other.size(), 0), (ssize_t)other.size());
    const struct timespec times[2] = {before.st_atim, before.st_mtim};
    ASSERT_EQ(futimens(fd, times), 0);
    close(fd);
    struct stat after;
    ASSERT_EQ(stat("w.rom", &after), 0);
    ASSERT_EQ(after.st_ino, before.st_ino);
    ASSERT_EQ(after.st_size, before.st_size);
    ASSERT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
    ASSERT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
    save_as("", KEY_N);
    EXPECT_EQ(asked, "Overwrite w.rom? Y/N");
    EXPECT_EQ(read_file("w.rom"), other);
}

// A stamp tells a file from the same file changed in any of its fields,
// and comes back from its text unchanged.
TEST(FileStamp, EveryFieldTellsAndTheTextComesBack) {
    FileStamp base;
    base.known = true;
    base.device = 2049;
    base.inode = 1234567;
    base.size = 68810;
    base.modified_s = 1700000000;
    base.modified_ns = 123456789;
    base.changed_s = 1700000001;
    base.changed_ns = 987654321;
    const struct {
        const char *what;
        void (*change)(FileStamp &);
    } cases[] = {
        {"device", [](FileStamp &s) { s.device++; }},
        {"inode", [](FileStamp &s) { s.inode++; }},
        {"size", [](FileStamp &s) { s.size--; }},
        {"mtime seconds", [](FileStamp &s) { s.modified_s++; }},
        {"mtime nanoseconds", [](FileStamp &s) { s.modified_ns++; }},
        {"ctime seconds", [](FileStamp &s) { s.changed_s++; }},
        {"ctime nanoseconds", [](FileStamp &s) { s.changed_ns++; }},
        {"not known", [](FileStamp &s) { s.known = false; }},
    };
    EXPECT_TRUE(same_stamp(base, base));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        FileStamp other = base;
        c.change(other);
        EXPECT_FALSE(same_stamp(base, other));
    }
    FileStamp back;
    ASSERT_TRUE(parse_stamp(stamp_text(base).c_str(), &back));
    EXPECT_TRUE(same_stamp(back, base));
    EXPECT_EQ(stamp_text(base), "2049 1234567 68810 1700000000.123456789 1700000001.987654321");
    // An older editor's stamp, without the change time, is no stamp.
    EXPECT_FALSE(parse_stamp("2049 1234567 68810 1700000000.123456789", &back));
}

TEST_F(WorldFileTest, AnOwnFileWrittenByAnotherProgramSinceIsAskedAbout) {
    save_as("w.rom");
    EXPECT_EQ(asked, "");
    save_as("");
    EXPECT_EQ(asked, "") << "unchanged since the save";
    // Another program writes it (a new file at the name, as a safe save does).
    ASSERT_EQ(unlink("w.rom"), 0);
    ASSERT_TRUE(write_file("w.rom", other_world_file()));
    save_as("", KEY_N);
    EXPECT_EQ(asked, "Overwrite w.rom? Y/N");
    EXPECT_EQ(read_file("w.rom"), other_world_file());
}
