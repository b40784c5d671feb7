/*
 * What the tools write: every output of export-tiled, artpack unpack and
 * pack, render and the sample tool goes through the safe write, so a link,
 * a hard link, a dangling link or a pipe planted at an output's name never
 * lets a run write elsewhere or hang, and a full disk leaves the old files
 * whole.  export-tiled and unpack never replace a file that differs from
 * what they would write unless told to (--force); pack's three datafiles
 * change together or not at all; and artpack's datafile reader takes apart
 * the very bytes it checked, however fast the file is swapped.
 */
#include "support/editor_fixture.h"
#include "support/scratch_mounts.h"

#include "artpack/artpack.h"
#include "artpack/datafile_objects.h"
#include "assets/datafiles.h"
#include "common/png_io.h"
#include "datafile_writer.h"
#include "sample_data.h"
#include "world/file_io.h"
#include "world/file_set.h"
#include "world/writer_mark.h"
#include "worldtool/worldtool.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

const char *const DATAFILES[3] = {"qordata.dat", "monsters.dat", "rope.dat"};

// What a planted file outside the output folders holds; it must stay so.
const std::vector<unsigned char> VICTIM = {'k', 'e', 'e', 'p', ' ', 'm', 'e'};

// Runs a tool in-process: its status, and what it printed on stderr.
int run_tool(int (*tool)(int, const char *const *, std::string &, std::string &),
             const char *name, std::vector<std::string> args, std::string *err = nullptr) {
    args.insert(args.begin(), name);
    std::vector<const char *> argv;
    for (const std::string &a : args)
        argv.push_back(a.c_str());
    std::string out, e;
    int status = tool((int)argv.size(), argv.data(), out, e);
    if (err)
        *err = e;
    return status;
}

int artpack(const std::vector<std::string> &args, std::string *err = nullptr) {
    return run_tool(artpack_run, "artpack", args, err);
}

int worldtool(const std::vector<std::string> &args, std::string *err = nullptr) {
    return run_tool(worldtool_run, "worldtool", args, err);
}

// What is at `path`, links not followed: its mode, or 0 when nothing is.
mode_t kind_at(const std::string &path) {
    struct stat st;
    return lstat(path.c_str(), &st) == 0 ? (st.st_mode & S_IFMT) : 0;
}

// Hard links of the file at `path` (0 when there is none).
nlink_t links_of(const std::string &path) {
    struct stat st;
    return lstat(path.c_str(), &st) == 0 ? st.st_nlink : 0;
}

// Every file of a folder with its bytes (a folder's own entries by name).
std::vector<std::pair<std::string, std::vector<unsigned char>>> snapshot(const std::string &dir) {
    std::vector<std::pair<std::string, std::vector<unsigned char>>> files;
    for (const std::string &name : entries_of(dir))
        files.push_back({name, read_file(dir + "/" + name)});
    return files;
}

// Fills the file system of `dir` until nothing more fits.
void fill_disk(const std::string &dir) {
    int fd = open((dir + "/filler").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0);
    std::vector<char> block(4096, 'f');
    while (write(fd, block.data(), block.size()) > 0) {
    }
    // The last partial page too.
    while (write(fd, block.data(), 1) > 0) {
    }
    close(fd);
}

class ToolOutputTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(start_datafile_library());
        folder = make_temp_folder();
        ASSERT_FALSE(folder.empty());
        file_sync = false;
        sample = at("sample");
        ASSERT_EQ(mkdir(sample.c_str(), 0755), 0);
        ASSERT_EQ(write_sample_data(sample, DatFormat{}), "");
        ASSERT_TRUE(write_file(at("w.rom"), std::vector<unsigned char>(68810, 0)));
        ASSERT_EQ(artpack({"unpack", sample, at("art")}), 0);
        ASSERT_EQ(mkdir(at("outside").c_str(), 0755), 0);
    }
    void TearDown() override {
        file_sync = true;
        unload_datafiles();
        remove_folder(folder);
    }
    std::string at(const std::string &name) { return folder + "/" + name; }
    std::string folder, sample;

    // One output of each tool: the folder it writes into, the file planted,
    // and the run (replacing what it may, where it refuses by default).
    struct Output {
        const char *what;
        std::string dir, file;
        std::function<int(std::string *)> run;
    };
    std::vector<Output> outputs_in(const std::string &base) {
        std::string project = base + "/project", art = base + "/art", packed = base + "/packed",
                    pictures = base + "/pictures", made = base + "/made";
        std::string world = at("w.rom"), data = sample, art0 = at("art");
        return {
            {"export-tiled, a map", project, "room-00.tmx",
             [=](std::string *e) {
                 return worldtool({"export-tiled", world, project, "--data", data, "--force"}, e);
             }},
            {"export-tiled, a tile sheet", project, "tiles.png",
             [=](std::string *e) {
                 return worldtool({"export-tiled", world, project, "--data", data, "--force"}, e);
             }},
            {"artpack unpack, an image", art, "palette.png",
             [=](std::string *e) { return artpack({"unpack", data, art, "--force"}, e); }},
            {"artpack unpack, the listing", art, "listing.txt",
             [=](std::string *e) { return artpack({"unpack", data, art, "--force"}, e); }},
            {"artpack pack", packed, "qordata.dat",
             [=](std::string *e) { return artpack({"pack", art0, packed, "--base", data}, e); }},
            {"render", pictures, "map.png",
             [=](std::string *e) {
                 return worldtool({"render", world, pictures + "/map.png", "--data", data}, e);
             }},
            {"make-sample-data", made, "qordata.dat",
             [=](std::string *e) {
                 // The line the tool prints.
                 std::string fault = write_sample_data(made, DatFormat{});
                 *e = fault.empty() ? "" : "make-sample-data: " + fault + "\n";
                 return fault.empty() ? 0 : 1;
             }},
        };
    }
};

} // namespace

// ---------------------------------------------------------------------------
// Planted names
// ---------------------------------------------------------------------------

// A symbolic link, a hard link and a dangling link at an output's name are
// replaced by the output itself; the file they reach is left as it was
// and nothing is made where the dangling link points.  A pipe there is
// refused at once with one line, and stays a pipe.
TEST_F(ToolOutputTest, PlantedLinksAndPipesNeverLeadTheWriteElsewhere) {
    std::string victim = at("outside/victim"), nowhere = at("outside/made-through-the-link");
    struct Plant {
        const char *what;
        std::function<void(const std::string &)> plant;
        bool written; // the run must succeed and write a file of its own
    };
    const Plant plants[] = {
        {"a symbolic link", [&](const std::string &p) { ASSERT_EQ(symlink(victim.c_str(), p.c_str()), 0); },
         true},
        {"a hard link", [&](const std::string &p) { ASSERT_EQ(link(victim.c_str(), p.c_str()), 0); },
         true},
        {"a dangling link",
         [&](const std::string &p) { ASSERT_EQ(symlink(nowhere.c_str(), p.c_str()), 0); }, true},
        {"a pipe", [&](const std::string &p) { ASSERT_EQ(mkfifo(p.c_str(), 0644), 0); }, false},
    };
    int round = 0;
    for (const Plant &plant : plants) {
        for (const Output &o : outputs_in(at("round-" + std::to_string(round++)))) {
            SCOPED_TRACE(std::string(plant.what) + " at " + o.what);
            ASSERT_EQ(std::system(("mkdir -p '" + o.dir + "'").c_str()), 0);
            ASSERT_TRUE(write_file(victim, VICTIM));
            std::remove(nowhere.c_str());
            std::string path = o.dir + "/" + o.file;
            std::remove(path.c_str()); // an earlier output's run made it
            plant.plant(path);
            std::string err;
            int status = o.run(&err);
            EXPECT_EQ(read_file(victim), VICTIM);
            EXPECT_EQ(links_of(victim), 1u);
            EXPECT_EQ(kind_at(nowhere), 0u);
            if (plant.written) {
                EXPECT_EQ(status, 0) << err;
                EXPECT_EQ(kind_at(path), (mode_t)S_IFREG);
                EXPECT_EQ(links_of(path), 1u);
                EXPECT_NE(read_file(path), VICTIM);
            } else {
                EXPECT_NE(status, 0);
                EXPECT_NE(err.find(path), std::string::npos) << err;
                EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), err.empty() ? 0 : 1) << err;
                EXPECT_EQ(kind_at(path), (mode_t)S_IFIFO);
            }
            std::remove(path.c_str());
        }
    }
}

// On a full disk every tool fails with a line saying so, and the files of
// its last run are all still there, byte for byte, with nothing beside them.
TEST_F(ToolOutputTest, FullDiskLeavesTheLastRunsFilesWhole) {
    if (!private_mounts())
        GTEST_SKIP() << "mounts are not allowed here";
    std::string disk = at("disk");
    ASSERT_EQ(mkdir(disk.c_str(), 0755), 0);
    for (const Output &o : outputs_in(disk)) {
        SCOPED_TRACE(o.what);
        ASSERT_TRUE(mount_tmpfs(disk, 2048));
        MountGuard guard{disk};
        ASSERT_EQ(std::system(("mkdir -p '" + o.dir + "'").c_str()), 0);
        std::string err;
        ASSERT_EQ(o.run(&err), 0) << err;
        auto before = snapshot(o.dir);
        ASSERT_FALSE(before.empty());
        fill_disk(disk);
        EXPECT_NE(o.run(&err), 0);
        EXPECT_NE(err.find("No space left on device"), std::string::npos) << err;
        EXPECT_EQ(snapshot(o.dir), before);
    }
}

// ---------------------------------------------------------------------------
// Files the user made
// ---------------------------------------------------------------------------

// Unpack into an art folder holding a painted image refuses with one line
// naming it and writes nothing; the same files again are no change and
// go; --force replaces the painted one.
TEST_F(ToolOutputTest, UnpackKeepsAPaintedImageUnlessForced) {
    std::string art = at("art");
    std::vector<unsigned char> fresh = read_file(art + "/tiles.png");
    IndexedImage painted;
    painted.w = painted.h = 8;
    painted.pixels.assign(64, 3);
    ASSERT_EQ(write_indexed_png(art + "/tiles.png", painted), "");
    std::vector<unsigned char> paint = read_file(art + "/tiles.png");
    ASSERT_EQ(std::remove((art + "/listing.txt").c_str()), 0);

    std::string err;
    EXPECT_EQ(artpack({"unpack", sample, art}, &err), 2);
    EXPECT_EQ(err, "artpack: " + art +
                       "/tiles.png: is there and differs from what unpack writes; not replaced "
                       "(give --force to replace it)\n");
    EXPECT_EQ(read_file(art + "/tiles.png"), paint);
    EXPECT_EQ(kind_at(art + "/listing.txt"), 0u) << "a refused unpack wrote a file";

    EXPECT_EQ(artpack({"unpack", sample, art, "--force"}, &err), 0) << err;
    EXPECT_EQ(read_file(art + "/tiles.png"), fresh);
    EXPECT_EQ(artpack({"unpack", sample, art}, &err), 0) << "byte-identical files: " << err;
}

// Export over a project holding a map edited in Tiled, or a room's map in
// another format, refuses naming it; --force replaces the edited map and
// removes the other format's, so that import reads the folder again.
TEST_F(ToolOutputTest, ExportKeepsEditedMapsUnlessForced) {
    std::string project = at("project");
    ASSERT_EQ(worldtool({"export-tiled", at("w.rom"), project, "--data", sample}), 0);
    ASSERT_EQ(worldtool({"export-tiled", at("w.rom"), project, "--data", sample}), 0)
        << "an export over its own unchanged project";
    std::vector<unsigned char> map = read_file(project + "/room-05.tmx");
    std::vector<unsigned char> edited = map;
    edited.insert(edited.end() - 1, ' ');
    ASSERT_TRUE(write_file(project + "/room-05.tmx", edited));
    struct Case {
        const char *what, *file, *fault;
    };
    const Case cases[] = {
        {"an edited map", "room-05.tmx",
         ": is there and differs from what export-tiled writes; not replaced "
         "(give --force to replace it)\n"},
        {"a map in JSON", "room-02.tmj",
         ": is a map in another format beside the one export-tiled writes, which import would "
         "refuse; not removed (give --force to remove it)\n"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        if (std::strcmp(c.file, "room-02.tmj") == 0) {
            ASSERT_TRUE(write_file(project + "/room-05.tmx", map));
            ASSERT_TRUE(write_file(project + "/room-02.tmj", {'{', '}'}));
        }
        std::vector<unsigned char> world = read_file(project + "/world.world");
        std::string err;
        EXPECT_EQ(worldtool({"export-tiled", at("w.rom"), project, "--data", sample}, &err), 2);
        EXPECT_EQ(err, "worldtool: " + project + "/" + c.file + c.fault);
        EXPECT_EQ(read_file(project + "/world.world"), world);
    }
    EXPECT_EQ(read_file(project + "/room-05.tmx"), map);
    std::string err;
    ASSERT_EQ(worldtool({"export-tiled", at("w.rom"), project, "--data", sample, "--force"}, &err),
              0)
        << err;
    EXPECT_EQ(kind_at(project + "/room-02.tmj"), 0u);
    EXPECT_EQ(worldtool({"import-tiled", project, at("back.rom")}, &err), 0) << err;
    EXPECT_EQ(read_file(at("back.rom")), read_file(at("w.rom")));
}

// ---------------------------------------------------------------------------
// Pack's three files together
// ---------------------------------------------------------------------------

// A pack that the editor's check refuses, or that cannot write its third
// file, leaves all three old files as they were and no staging folder.
TEST_F(ToolOutputTest, PackChangesAllThreeFilesOrNone) {
    std::string out = at("packed");
    ASSERT_EQ(artpack({"pack", at("art"), out, "--base", sample}), 0);
    auto packed = snapshot(out);
    IndexedImage painted;
    ASSERT_EQ(read_indexed_png(at("art/tiles.png"), painted), "");
    painted.pixels[0] = painted.pixels[0] == 1 ? 2 : 1;
    ASSERT_EQ(write_indexed_png(at("art/tiles.png"), painted), "");

    // A base whose frame 0 is too small for the editor, and no frames
    // painted: the packed monsters.dat would be refused.
    std::string small = at("small");
    ASSERT_EQ(mkdir(small.c_str(), 0755), 0);
    for (const char *name : DATAFILES)
        ASSERT_TRUE(write_file(small + "/" + name, read_file(sample + "/" + name)));
    std::vector<DatObject> frames = sample_monster_objects();
    frames[0] = dat_bitmap(4, 4, std::vector<unsigned char>(16, 1));
    ASSERT_EQ(write_datafile(small + "/monsters.dat", frames, DatFormat{}), 0);
    ASSERT_EQ(std::rename(at("art/monsters.png").c_str(), at("monsters.png").c_str()), 0);
    std::string err;
    EXPECT_EQ(artpack({"pack", at("art"), out, "--base", small}, &err), 1);
    EXPECT_EQ(err.rfind("artpack: " + out + "/monsters.dat: ", 0), 0u) << err;
    EXPECT_NE(err.find("(the editor would refuse the packed files; none written)"),
              std::string::npos)
        << err;
    EXPECT_EQ(snapshot(out), packed);
    ASSERT_EQ(std::rename(at("monsters.png").c_str(), at("art/monsters.png").c_str()), 0);

    // rope.dat cannot be written: the other two stay old as well.
    ASSERT_EQ(std::remove((out + "/rope.dat").c_str()), 0);
    ASSERT_EQ(mkdir((out + "/rope.dat").c_str(), 0755), 0);
    packed = snapshot(out);
    EXPECT_EQ(artpack({"pack", at("art"), out, "--base", sample}, &err), 2);
    EXPECT_EQ(err, "artpack: " + out + "/rope.dat: cannot write it: Is a directory\n");
    EXPECT_EQ(snapshot(out), packed);

    // Written, all three are new together.
    ASSERT_EQ(rmdir((out + "/rope.dat").c_str()), 0);
    EXPECT_EQ(artpack({"pack", at("art"), out, "--base", sample}, &err), 0) << err;
    EXPECT_EQ(entries_of(out), (std::vector<std::string>{"monsters.dat", "qordata.dat", "rope.dat"}));
    EXPECT_NE(read_file(out + "/qordata.dat"), read_file(sample + "/qordata.dat"));
    EXPECT_EQ(read_file(out + "/monsters.dat"), read_file(sample + "/monsters.dat"));
}

// Files of the user's beside the outputs of merge and render, named as a
// temporary once was (".NAME." and six letters), stay.
TEST_F(ToolOutputTest, MergeAndRenderLeaveTheUsersDotFilesBesideTheirOutputs) {
    const std::vector<std::string> planted = {".w.rom.backup", ".w.rom.before", ".map.png.backup",
                                              ".map.png.abc123", ".ours.rom.Backup"};
    for (const std::string &name : planted)
        ASSERT_TRUE(write_file(at(name), VICTIM));
    std::vector<unsigned char> changed(68810, 0);
    changed[5] = 7;
    ASSERT_TRUE(write_file(at("ours.rom"), changed));
    ASSERT_TRUE(write_file(at("theirs.rom"), std::vector<unsigned char>(68810, 0)));
    std::string err;
    EXPECT_EQ(worldtool({"merge", at("w.rom"), at("ours.rom"), at("theirs.rom")}, &err), 0) << err;
    EXPECT_EQ(read_file(at("ours.rom")), changed);
    EXPECT_EQ(worldtool({"render", at("w.rom"), at("map.png"), "--data", sample}, &err), 0) << err;
    EXPECT_EQ(kind_at(at("map.png")), (mode_t)S_IFREG);
    for (const std::string &name : planted)
        EXPECT_EQ(read_file(at(name)), VICTIM) << name;
}

// The three datafiles of `dir` as one value, and whether `dir` holds
// nothing else.
std::vector<std::vector<unsigned char>> three_of(const std::string &dir) {
    std::vector<std::vector<unsigned char>> files;
    for (const char *name : DATAFILES)
        files.push_back(read_file(dir + "/" + name));
    return files;
}

// A pack killed between any two of its steps: the three files are the old
// set or the new one, never a mix; the staging folder it leaves is finished
// by the next start of recovery, and a later pack leaves only its files.
TEST_F(ToolOutputTest, PackKilledAtAnyStepLeavesOneWholeSetAndNoStagingFolder) {
    std::string out = at("packed"), expect = at("expect");
    ASSERT_EQ(artpack({"pack", at("art"), out, "--base", sample}), 0);
    const auto old_set = three_of(out);
    IndexedImage painted;
    ASSERT_EQ(read_indexed_png(at("art/tiles.png"), painted), "");
    painted.pixels[0] = painted.pixels[0] == 1 ? 2 : 1;
    ASSERT_EQ(write_indexed_png(at("art/tiles.png"), painted), "");
    ASSERT_EQ(artpack({"pack", at("art"), expect, "--base", sample}), 0);
    const auto new_set = three_of(expect);
    ASSERT_NE(old_set, new_set);
    const std::vector<std::string> only_three = {"monsters.dat", "qordata.dat", "rope.dat"};

    int steps = 0, killed_after_decided = 0;
    for (int kill_at = 1;; kill_at++) {
        ASSERT_LT(kill_at, 200) << "the pack never ended";
        SCOPED_TRACE(kill_at);
        for (size_t f = 0; f < 3; f++)
            ASSERT_TRUE(write_file(out + "/" + DATAFILES[f], old_set[f]));
        pid_t pid = fork();
        if (pid == 0) {
            write_steps_taken = 0;
            write_kill_at = kill_at;
            _exit(artpack({"pack", at("art"), out, "--base", sample}));
        }
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        auto now = three_of(out);
        EXPECT_TRUE(now == old_set || now == new_set);
        if (WIFEXITED(status)) {
            EXPECT_EQ(WEXITSTATUS(status), 0);
            EXPECT_EQ(now, new_set);
            EXPECT_EQ(entries_of(out), only_three);
            steps = kill_at - 1;
            break;
        }
        ASSERT_TRUE(WIFSIGNALED(status));
        std::vector<std::string> left = entries_of(out);
        EXPECT_LE(left.size(), 4u);
        for (const std::string &name : left)
            if (name.find(".dat") == std::string::npos) {
                EXPECT_EQ(name.rfind(".roomedit-set.", 0), 0u) << name;
            }
        // The recovery the editor's start makes: one whole set, no folder.
        recover_file_sets(out);
        auto recovered = three_of(out);
        EXPECT_TRUE(recovered == old_set || recovered == new_set);
        if (recovered == new_set && now == old_set)
            killed_after_decided++;
        EXPECT_EQ(entries_of(out), only_three);
    }
    // Staging, three staged files, the journal, three exchanges, the
    // clearing up: each with the steps of its own safe writes.
    EXPECT_GE(steps, 10);
    // Some kills came after the journal and before the last exchange: the
    // recovery finished those sets.
    EXPECT_GT(killed_after_decided, 0);
}

// Staging folders the recovery leaves alone: a live writer's, and anything
// not of the form; a dead writer's undecided one goes without touching the
// files.
TEST_F(ToolOutputTest, RecoveryTakesOnlyDeadWritersStagingFolders) {
    std::string out = at("packed");
    ASSERT_EQ(artpack({"pack", at("art"), out, "--base", sample}), 0);
    const auto set = three_of(out);
    struct Case {
        std::string name;
        bool removed;
    };
    const Case cases[] = {
        {".roomedit-set." + writer_mark() + ".abcdef", false},
        {".roomedit-set.999999999-1.abcdef", true},
        {".roomedit-set.999999999-1.abc", false},
        {".roomedit-set.backup", false},
        {".new-files.abcdef", false},
    };
    for (const Case &c : cases) {
        ASSERT_EQ(mkdir((out + "/" + c.name).c_str(), 0755), 0);
        ASSERT_TRUE(write_file(out + "/" + c.name + "/qordata.dat", VICTIM));
    }
    EXPECT_EQ(recover_file_sets(out), 1);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(kind_at(out + "/" + c.name) == 0, c.removed);
    }
    EXPECT_EQ(three_of(out), set);
}

// ---------------------------------------------------------------------------
// A datafile swapped while artpack reads it
// ---------------------------------------------------------------------------

// artpack's reader checks and takes apart one reading of the file: with
// the file swapped for a damaged one over and over, every read gives the
// good file's objects or the damaged file's own refusal, and never crashes
// (the reader trusted the sizes the check saw; a second reading of a
// swapped file broke them).
TEST_F(ToolOutputTest, ASwappedDatafileIsReadWholeOrRefused) {
    std::string path = at("monsters.dat"), partner = at("partner.dat");
    std::vector<DatObject> good = sample_monster_objects();
    good.resize(3);
    ASSERT_EQ(write_datafile(path, good, DatFormat{}), 0);
    // One object more than the file holds: a second reading that trusted
    // the count would run off the end.
    std::vector<unsigned char> body = datafile_body(good, false);
    std::vector<unsigned char> damaged = datafile_header(40, false);
    damaged.insert(damaged.end(), body.begin() + 8, body.end());
    ASSERT_TRUE(write_file(partner, packfile_bytes(damaged, false)));
    std::vector<DatObject> objects;
    std::string refusal = read_datafile_objects(partner, objects);
    ASSERT_NE(refusal, "");
    ASSERT_EQ(read_datafile_objects(path, objects), "");
    ASSERT_EQ(objects.size(), 3u);

    std::fflush(nullptr);
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        std::atomic<bool> stop{false};
        std::thread swapper([&] {
            while (!stop.load())
                if (renameat2(AT_FDCWD, path.c_str(), AT_FDCWD, partner.c_str(), RENAME_EXCHANGE) != 0)
                    return;
        });
        int wrong = 0;
        for (int i = 0; i < 3000 && !wrong; i++) {
            std::vector<DatObject> got;
            std::string fault = read_datafile_objects(path, got);
            wrong = fault.empty() ? got.size() != 3 : fault != refusal;
            if (wrong)
                std::fprintf(stderr, "read %d: \"%s\", %zu objects\n", i, fault.c_str(), got.size());
        }
        stop = true;
        swapper.join();
        _exit(wrong);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_FALSE(WIFSIGNALED(status)) << "the reader died of signal " << WTERMSIG(status);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a read gave a wrong result";
}
