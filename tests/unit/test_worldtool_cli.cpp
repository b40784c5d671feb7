/*
 * worldtool's command line: help, usage errors (exit 2), unreadable files,
 * and the real program run as a process.
 */
#include "support/worldtool_fixture.h"

#include "world/world.h"

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

// Checks what worldtool prints and which exit status it gives, first through calls inside the test
// process and last by starting the built program through a shell. The tests write small world
// files into the current folder, run a command on them and compare status, standard output and
// standard error. Status 2 stands for a command that could not be carried out, 1 for one that ran
// and found a difference or problem, 0 for the rest. Paths are relative, so the files must be
// saved before a run and the working directory must be the expected one.
TEST_F(WorldToolTest, HelpAndUsageErrors) {
    build_fixture_world();
    save_tables_as("world.rom");
    // 100 bytes against the 68810 of a full world file, so the size alone makes info and diff
    // refuse it.
    ASSERT_TRUE(write_file("short.rom", std::vector<unsigned char>(100, 0)));
    struct Case {
        std::vector<std::string> args;
        int status;
        // A fragment, not the whole text: an empty one matches any output, which is why the loop
        // also tests the other stream for emptiness.
        const char *out; // found in the standard output
        const char *err; // found in the standard error
    } cases[] = {
        {{}, 2, "", "worldtool: needs a command\nusage: worldtool COMMAND"},
        {{"--help"}, 0, "worldtool render WORLD OUT.png", ""},
        {{"paint"}, 2, "", "worldtool: unknown command 'paint'"},
        {{"render", "--help"}, 0, "usage: worldtool render WORLD OUT.png [--data DIR] [--room N] [--scale K]", ""},
        {{"info", "--help"}, 0, "usage: worldtool info WORLD [--json]", ""},
        {{"check", "--help"}, 0, "usage: worldtool check WORLD [--data DIR]", ""},
        {{"diff", "--help"}, 0, "usage: worldtool diff A B", ""},
        {{"--help"}, 0,
         "  worldtool merge [--print | --inner] BASE OURS THEIRS\n"
         "  worldtool resolve --ours|--theirs|--list WORLD\n  worldtool git-setup\n", ""},
        {{"text", "--help"}, 0, "usage: worldtool text WORLD", ""},
        {{"merge", "--help"}, 0, "usage: worldtool merge [--print | --inner] BASE OURS THEIRS", ""},
        {{"resolve", "--help"}, 0, "usage: worldtool resolve --ours|--theirs|--list WORLD", ""},
        {{"git-setup", "--help"}, 0, "git config merge.roomworld.driver \"worldtool merge %O %A %B\"", ""},
        {{"git-setup", "--help"}, 0, "git config merge.roomworld.recursive roomworld-inner\n", ""},
        {{"text"}, 2, "", "worldtool text: needs a world file"},
        {{"git-setup", "x"}, 2, "", "worldtool git-setup: too many arguments: x"},
        {{"render", "world.rom"}, 2, "", "worldtool render: needs two files\nusage: worldtool render"},
        {{"render", "world.rom", "o.png", "--room", "60"}, 2, "", "--room must be a room number 0..59, not '60'"},
        {{"render", "world.rom", "o.png", "--room", "x"}, 2, "", "--room must be a room number 0..59, not 'x'"},
        {{"render", "world.rom", "o.png", "--scale", "0"}, 2, "", "--scale must be a whole number 1..8, not '0'"},
        {{"render", "world.rom", "o.png", "--scale"}, 2, "", "--scale needs a value"},
        {{"info", "world.rom", "--json=yes"}, 2, "", "--json takes no value"},
        {{"info", "world.rom", "--room", "3"}, 2, "", "worldtool info: unknown option --room"},
        {{"info", "world.rom", "--json", "--json"}, 2, "", "--json given twice"},
        {{"info"}, 2, "", "worldtool info: needs a world file"},
        {{"check", "world.rom", "extra"}, 2, "", "too many arguments: extra"},
        {{"diff", "world.rom"}, 2, "", "worldtool diff: needs two files"},
        {{"info", "missing.rom"}, 2, "", "worldtool: missing.rom: cannot read it: No such file or directory"},
        {{"check", "missing.rom"}, 2, "", "worldtool: missing.rom: cannot read it: No such file or directory"},
        {{"diff", "world.rom", "missing.rom"}, 2, "", "missing.rom: cannot read it"},
        {{"info", "."}, 2, "", "worldtool: .: is a folder, not a world file"},
        {{"check", "."}, 2, "", "worldtool: .: is a folder, not a world file"},
        {{"info", "short.rom"}, 2, "", "short.rom: is 100 bytes, too short for a world file (68810 bytes)"},
        {{"diff", "short.rom", "world.rom"}, 2, "", "short.rom: is 100 bytes, too short"},
        {{"check", "world.rom", "--data", "no-such-folder"}, 2, "", "no-such-folder/qordata.dat"},
    };
    for (const Case &c : cases) {
        std::string shown;
        for (const std::string &a : c.args)
            shown += " " + a;
        // Adds the command line to a failure message, since all rows share the same expectations
        // below.
        SCOPED_TRACE("worldtool" + shown);
        // The pointers borrow from c.args, which outlives the call. No null pointer follows the
        // last argument, so the count passed along is the only mark of the end.
        std::vector<const char *> argv{"worldtool"};
        for (const std::string &a : c.args)
            argv.push_back(a.c_str());
        std::string out, err;
        EXPECT_EQ(worldtool_run((int)argv.size(), argv.data(), out, err), c.status);
        EXPECT_NE(out.find(c.out), std::string::npos) << out;
        EXPECT_NE(err.find(c.err), std::string::npos) << err;
        // Output goes to one stream only: a command that succeeds leaves standard error empty, and
        // a refused one leaves standard output empty, so a script never reads half a result.
        if (c.status == 0)
            EXPECT_EQ(err, "");
        else
            EXPECT_EQ(out, "");
    }
}

TEST_F(WorldToolTest, WithoutDatafilesHereItSaysToUseData) {
    build_fixture_world();
    ASSERT_EQ(mkdir("bare", 0755), 0);
    save_tables_as("bare/world.rom");
    // The working directory belongs to the whole process. All five runs are therefore made first
    // and their results kept, and the test goes back before it judges any of them; a check that
    // ended the test in between would leave it inside "bare".
    ASSERT_EQ(chdir("bare"), 0);
    const char *hint = " (no datafiles in this folder: name their folder with --data DIR)\n";
    ToolRun render = run_worldtool({"render", "world.rom", "map.png"});
    ToolRun check = run_worldtool({"check", "world.rom"});
    ToolRun exported = run_worldtool({"export-tiled", "world.rom", "project"});
    // Names the same folder that lacks the datafiles, so the open fails as before but the advice
    // about --data must be gone.
    ToolRun named = run_worldtool({"render", "world.rom", "map.png", "--data", "."});
    // The parent folder holds the fixture's datafiles, which makes this the one render here that
    // succeeds.
    ToolRun found = run_worldtool({"render", "world.rom", "map.png", "--data", ".."});
    ASSERT_EQ(chdir(".."), 0);
    EXPECT_EQ(render.status, 2);
    EXPECT_EQ(render.err, std::string("worldtool: qordata.dat: cannot open: No such file or directory") + hint);
    EXPECT_EQ(exported.status, 2);
    // Export fails on the same first datafile with the same words, hint included.
    EXPECT_EQ(exported.err, render.err);
    // check reads datafiles only with --data; without it the world alone is
    // checked (the fixture's room name outside 32..126 is a problem found).
    EXPECT_EQ(check.status, 1) << check.err;
    EXPECT_EQ(check.err, "");
    // A folder that was named gets no advice to name one.
    EXPECT_EQ(named.status, 2);
    EXPECT_EQ(named.err.find("--data"), std::string::npos) << named.err;
    EXPECT_EQ(found.status, 0) << found.err;
}

TEST_F(WorldToolTest, TheProgramPrintsAndExitsAsTheToolSays) {
    build_fixture_world();
    save_tables_as("a.rom");
    // Column 3, row 4 of room 10: the row is multiplied by the row length, then the column added.
    // It goes from 0 to 26, which diff must report as (3,4).
    cell_table[FIXTURE_ROOM * ROOM_BLOCK + 4 * ROOM_COLS + 3] = 26;
    save_tables_as("b.rom");
    // Standard error joins the pipe so that a message from the program shows up in the failure
    // text.
    std::string command = std::string(ROOMEDIT_BINARY_DIR) + "/worldtool diff a.rom b.rom 2>&1";
    FILE *p = popen(command.c_str(), "r");
    ASSERT_NE(p, nullptr);
    std::string out;
    char buffer[512];
    size_t n;
    // Reads until the pipe ends before closing it, so the program can write all it has and is not
    // cut off by a closed pipe.
    while ((n = fread(buffer, 1, sizeof buffer, p)) > 0)
        out.append(buffer, n);
    int status = pclose(p);
    // The exit status has a meaning only if the program ended by itself and not by a signal.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
    EXPECT_NE(out.find("  cells: 1 changed: (3,4): 0 -> 26\n"), std::string::npos) << out;

    command = std::string(ROOMEDIT_BINARY_DIR) + "/worldtool render a.rom map.png";
    status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    PngPicture map;
    // Must stop the test on failure, because the next line follows the bitmap pointer.
    ASSERT_TRUE(read_png("map.png", map));
    EXPECT_EQ(map.bitmap->w, 2314);
}
