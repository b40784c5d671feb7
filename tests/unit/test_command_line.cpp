/*
 * The editor's command line, headless: which arguments run the editor with
 * which folder and world, which end it with which status and line; and
 * start-up with --data and a WORLD on the script host (the world loaded as
 * KEY_L loads one, the datafiles and empty.rom from the named folder, a
 * start that cannot work stopped before the display opens).
 */
#include "support/editor_fixture.h"
#include "support/entry_keys.h"
#include "support/screen_text.h"

#include "editor/commands/file_commands.h"
#include "editor/document/document.h"
#include "editor/loop/command_line.h"
#include "editor/loop/main_loop.h"
#include "editor/loop/startup.h"
#include "sample_data.h"
#include "world/world.h"
#include "world/world_file.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstring>

enum { NAME_COLOUR = 4 };

// ---------------------------------------------------------------------------
// Reading the arguments
// ---------------------------------------------------------------------------

namespace {

struct ArgumentCase {
    std::vector<const char *> argv; // after "roomedit"
    int status;                     // -1: the editor runs
    const char *data_dir, *world;   // when it runs
    const char *out, *err;          // a part of each ("" for nothing at all)
};

const ArgumentCase ARGUMENT_CASES[] = {
    {{}, -1, "", "", "", ""},
    {{"castle.rom"}, -1, "", "castle.rom", "", ""},
    {{"--data", "art"}, -1, "art", "", "", ""},
    {{"--data=art", "levels/castle.rom"}, -1, "art", "levels/castle.rom", "", ""},
    {{"castle.rom", "--data", "art"}, -1, "art", "castle.rom", "", ""},
    {{"--", "--data"}, -1, "", "--data", "", ""},
    {{"-"}, -1, "", "-", "", ""},
    {{"--help"}, 0, "", "", "usage: roomedit [--data DIR] [WORLD]\n", ""},
    {{"-h"}, 0, "", "", "--data DIR", ""},
    {{"--version"}, 0, "", "", "roomedit ", ""},
    {{"--bogus"}, 2, "", "", "", "roomedit: unknown option '--bogus' (see roomedit --help)\n"},
    {{"-x", "castle.rom"}, 2, "", "", "", "unknown option '-x'"},
    {{"--data"}, 2, "", "", "", "--data needs the datafiles' folder"},
    {{"--data="}, 2, "", "", "", "--data needs the datafiles' folder"},
    {{"--data", "a", "--data", "b"}, 2, "", "", "", "--data given twice"},
    {{"a.rom", "b.rom"}, 2, "", "", "", "one world file at a time, not also 'b.rom'"},
    {{""}, 2, "", "", "", "the world file's name is empty"},
};

} // namespace

TEST(EditorArguments, TableOfCommandLines) {
    for (const ArgumentCase &c : ARGUMENT_CASES) {
        std::vector<const char *> argv = {"roomedit"};
        argv.insert(argv.end(), c.argv.begin(), c.argv.end());
        std::string shown;
        for (const char *a : c.argv)
            shown += std::string(" '") + a + "'";
        EditorArguments args;
        std::string out, err;
        int status = read_editor_arguments((int)argv.size(), argv.data(), args, out, err);
        EXPECT_EQ(status, c.status) << shown;
        if (c.status < 0) {
            EXPECT_EQ(args.data_dir, c.data_dir) << shown;
            EXPECT_EQ(args.world, c.world) << shown;
        }
        if (c.out[0])
            EXPECT_NE(out.find(c.out), std::string::npos) << shown << ": " << out;
        else
            EXPECT_EQ(out, "") << shown;
        if (c.err[0]) {
            EXPECT_NE(err.find(c.err), std::string::npos) << shown << ": " << err;
            // One line, naming the editor.
            EXPECT_EQ(err.compare(0, 10, "roomedit: "), 0) << err;
            EXPECT_EQ(err.find('\n'), err.size() - 1) << err;
        } else {
            EXPECT_EQ(err, "") << shown;
        }
    }
}

TEST(EditorArguments, VersionIsTheProjectsOwn) {
    const char *argv[] = {"roomedit", "--version"};
    EditorArguments args;
    std::string out, err;
    ASSERT_EQ(read_editor_arguments(2, argv, args, out, err), 0);
    EXPECT_EQ(out.find("roomedit unknown"), std::string::npos) << out;
    // "roomedit " then a dotted number, one line.
    ASSERT_GT(out.size(), 10u);
    EXPECT_TRUE(out[9] >= '0' && out[9] <= '9') << out;
    EXPECT_EQ(out.back(), '\n');
}

// ---------------------------------------------------------------------------
// Start-up with a folder and a world
// ---------------------------------------------------------------------------

// A test folder with no datafiles of its own: the sample data is in "art",
// and the editor is opened by each test.
class DataFolderTest : public EditorTest {
  protected:
    void write_data() override {
        ASSERT_EQ(mkdir("art", 0755), 0);
        ASSERT_EQ(write_sample_data("art", DatFormat{}), "");
    }
    bool open_at_setup() override { return false; }

    void SetUp() override {
        EditorTest::SetUp();
        host_close_display();
    }

    int open_with(const std::string &data_dir, const char *world) {
        testing::internal::CaptureStderr();
        int status = open_editor(data_dir, world);
        err = testing::internal::GetCapturedStderr();
        return status;
    }

    // A world file with cell 5 of room 3 painted with tile 77 and room 3
    // holding one monster, written with the world's own writer.
    void write_test_world(const char *path) {
        init_world();
        cell_table[3 * ROOM_BLOCK + 5] = 77;
        monster_count[3] = 1;
        ASSERT_EQ(write_world_file(path), 0);
        init_world();
    }

    std::string err;
};

TEST_F(DataFolderTest, DatafilesAndDefaultNameComeFromTheNamedFolder) {
    // empty.rom of the folder, not of the current one.
    std::string name = "From The Art Folder";
    name.resize(NAME_LENGTH, ' ');
    ASSERT_TRUE(write_file("art/empty.rom", std::vector<unsigned char>(name.begin(), name.end())));
    ASSERT_EQ(open_with("art", nullptr), 0) << err;
    EXPECT_EQ(err, "");
    for (int room : {0, 59})
        EXPECT_EQ(std::memcmp(&room_names[room * NAME_LENGTH], name.data(), NAME_LENGTH), 0);
    run_pass();
    EXPECT_TRUE(shows_text(0, 130, name, NAME_COLOUR));
}

TEST_F(DataFolderTest, WorldIsLoadedAsTheLoadCommandLoadsIt) {
    write_test_world("castle.rom");
    ASSERT_EQ(open_with("art", "castle.rom"), 0) << err;
    EXPECT_EQ(err, "");
    EXPECT_EQ(cell_table[3 * ROOM_BLOCK + 5], 77);
    EXPECT_EQ(monster_count[3], 1);
    // What the L command makes of the same file.
    std::vector<int> cells(cell_table, cell_table + CELL_TABLE_SIZE);
    init_world();
    ASSERT_TRUE(load_world_file("castle.rom"));
    EXPECT_TRUE(std::equal(cells.begin(), cells.end(), cell_table));
    // The editor then runs on it from its first step, the prompt line clear.
    EXPECT_EQ(loop_state.entry, STEP_DRAW_STRIPS);
    for (int x = 0; x < 20 * 8; x += 8)
        EXPECT_TRUE(cell_filled(x, 140, 0)) << x;
}

TEST_F(DataFolderTest, WorldNamedAtStartIsWhereAnEmptySaveEntryGoes) {
    ASSERT_EQ(mkdir("levels", 0755), 0);
    write_test_world("levels/castle.rom");
    ASSERT_EQ(open_with("art", "levels/castle.rom"), 0) << err;
    EXPECT_STREQ(document_path(), "levels/castle.rom");
    EXPECT_FALSE(world_has_unsaved_changes());
    cell_table[3 * ROOM_BLOCK + 6] = 88;
    // S, then Enter with nothing typed.
    press_command(KEY_S);
    entry_keys(std::vector<int>{enter_key()});
    save_world();
    script_release_all_keys();
    std::vector<unsigned char> saved = read_file("levels/castle.rom");
    ASSERT_EQ(saved.size(), (size_t)WORLD_FILE_SIZE);
    EXPECT_EQ(saved[3 * ROOM_BLOCK + 6], 88);
    EXPECT_EQ(saved[3 * ROOM_BLOCK + 5], 77);
    // A typed name still wins, and becomes the world's file.
    std::vector<int> typed;
    for (char c : std::string("copy.rom"))
        typed.push_back(key_of(c));
    typed.push_back(enter_key());
    press_command(KEY_S);
    entry_keys(typed);
    save_world();
    script_release_all_keys();
    EXPECT_EQ(read_file("copy.rom"), saved);
    EXPECT_STREQ(document_path(), "copy.rom");
}

TEST_F(DataFolderTest, SavesNeverReachTheDatafilesFolder) {
    // A folder name short enough for paths into it in the 12-character entry.
    ASSERT_EQ(mkdir("d", 0755), 0);
    ASSERT_EQ(write_sample_data("d", DatFormat{}), "");
    ASSERT_EQ(open_with("d", nullptr), 0) << err;
    std::vector<unsigned char> panel = read_file("d/rope.dat");
    std::vector<unsigned char> name = read_file("d/empty.rom");
    for (const char *typed : {"d/rope.dat", "d/empty.rom", "./d/rope.dat"}) {
        std::vector<int> keys = line_keys(typed);
        press_command(KEY_S);
        entry_keys(keys);
        save_world();
        script_release_all_keys();
        // The line holds 32 characters: a long one leaves out "Can't save ".
        std::string line = std::string("Can't save ") + typed + ": editor's file";
        if (line.size() > 32)
            line = std::string(typed) + ": editor's file";
        EXPECT_TRUE(shows_text(0, 140, line, 68)) << typed;
    }
    EXPECT_EQ(read_file("d/rope.dat"), panel);
    EXPECT_EQ(read_file("d/empty.rom"), name);
}

TEST_F(DataFolderTest, AnEmptySaveEntryWithoutAWorldFileStillFails) {
    ASSERT_EQ(open_with("art", nullptr), 0) << err;
    press_command(KEY_S);
    entry_keys(std::vector<int>{enter_key()});
    save_world();
    script_release_all_keys();
    EXPECT_TRUE(shows_text(0, 140, "Can't save: ", 68));
}

TEST_F(DataFolderTest, StartsThatCannotWorkEndBeforeTheDisplayOpens) {
    write_test_world("castle.rom");
    ASSERT_TRUE(write_file("short.rom", std::vector<unsigned char>(WORLD_FILE_SIZE - 1, 0)));
    ASSERT_EQ(mkdir("levels", 0755), 0);
    struct Case {
        const char *data_dir, *world, *line;
    } cases[] = {
        // No datafiles in the current folder: where to look and what to run.
        {"", nullptr,
         "roomedit: qordata.dat: cannot open: No such file or directory (name the datafiles' "
         "folder with --data DIR, or write sample ones with make-sample-data DIR)\n"},
        {"nowhere", "castle.rom",
         "roomedit: nowhere/qordata.dat: cannot open: No such file or directory (write sample "
         "ones there with make-sample-data DIR)\n"},
        {"art", "missing.rom",
         "roomedit: cannot load missing.rom: No such file or directory (start without it for a "
         "new world, and save it with S)\n"},
        {"art", "short.rom", "roomedit: cannot load short.rom: shorter than a world file\n"},
        {"art", "levels", "roomedit: cannot load levels: Is a directory\n"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(open_with(c.data_dir, c.world), 1) << c.line;
        EXPECT_EQ(err, c.line);
        EXPECT_EQ(editor_screen, nullptr) << c.line;
    }
}

TEST_F(DataFolderTest, BrokenDatafileGetsNoHintAboutAMissingOne) {
    std::vector<unsigned char> bytes = read_file("art/monsters.dat");
    bytes.resize(bytes.size() / 2);
    ASSERT_TRUE(write_file("art/monsters.dat", bytes));
    ASSERT_EQ(open_with("art", nullptr), 1);
    EXPECT_EQ(err.compare(0, 27, "roomedit: art/monsters.dat:"), 0) << err;
    EXPECT_EQ(err.find("make-sample-data"), std::string::npos) << err;
    EXPECT_EQ(err.find('\n'), err.size() - 1) << err;
}
