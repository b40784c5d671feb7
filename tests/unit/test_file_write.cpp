/*
 * Writing a whole file: permissions decide as opening for writing would,
 * hard links stay joined, a folder that takes no new file is written in
 * place, links are followed or replaced as asked, a killed write leaves no
 * named file behind, and a full disk leaves the old file whole.
 */
#include "support/editor_fixture.h"
#include "support/scratch_mounts.h"

#include "world/file_io.h"
#include "world/writer_mark.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <dirent.h>
#include <functional>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

enum { NOBODY = 65534 };

const std::vector<unsigned char> OLD(700, 'o');
const std::vector<unsigned char> NEW(1500, 'n');

// 0 when written, else why not.
int write_new(const char *path, WriteLinks links = WRITE_THROUGH_LINK) {
    return safe_write(path, NEW.data(), NEW.size(), links);
}

// Whether anything is at `path`.
bool taken(const char *path) {
    struct stat st;
    return lstat(path, &st) == 0;
}

// Empties `dir`, leaving the folder.
void remove_folder_contents(const std::string &dir) {
    for (const std::string &name : entries_of(dir))
        remove_folder(dir + "/" + name);
}

ino_t inode_of(const char *path) {
    struct stat st;
    return stat(path, &st) == 0 ? st.st_ino : 0;
}

// Runs `fn` in a child process, as an ordinary user when the tests run as
// root (permissions stop nothing for root); its result, or -1000 if the
// child did not end by itself.
int in_child(const std::function<int()> &fn, bool ordinary_user) {
    pid_t pid = fork();
    if (pid == 0) {
        if (ordinary_user && geteuid() == 0 && (setgid(NOBODY) != 0 || setuid(NOBODY) != 0))
            _exit(99);
        _exit(fn() & 0xFF);
    }
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) != pid)
        return -1000;
    if (WIFSIGNALED(status))
        return -WTERMSIG(status);
    return WEXITSTATUS(status);
}

class FileWriteTest : public ::testing::Test {
  protected:
    void SetUp() override {
        char cwd[4096];
        old_cwd = getcwd(cwd, sizeof cwd) ? cwd : "/";
        folder = make_temp_folder();
        ASSERT_FALSE(folder.empty());
        // Open to an ordinary user, for the tests that run as one.
        ASSERT_EQ(chmod(folder.c_str(), 0755), 0);
        ASSERT_EQ(chdir(folder.c_str()), 0);
    }
    void TearDown() override {
        file_write_unnamed = true;
        write_kill_at = 0;
        save_fault_step = SAVE_STEP_NONE;
        save_fault_errno = 0;
        if (chdir(old_cwd.c_str()) != 0)
            std::perror("chdir");
        remove_folder(folder);
    }
    std::string folder, old_cwd;
};

} // namespace

TEST_F(FileWriteTest, ReplacesAFileKeepingItsModeAndLeavesNothingElse) {
    ASSERT_TRUE(write_file("w.dat", OLD));
    ASSERT_EQ(chmod("w.dat", 0640), 0);
    ASSERT_EQ(write_new("w.dat"), 0);
    EXPECT_EQ(read_file("w.dat"), NEW);
    struct stat st;
    ASSERT_EQ(stat("w.dat", &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(entries_of("."), std::vector<std::string>{"w.dat"});

    // A first write gets what the umask allows.
    mode_t mask = umask(022);
    ASSERT_EQ(write_new("first.dat"), 0);
    umask(mask);
    ASSERT_EQ(stat("first.dat", &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0644u);
    EXPECT_EQ(read_file("first.dat"), NEW);
}

TEST_F(FileWriteTest, ReadOnlyFileIsRefusedUntouched) {
    ASSERT_TRUE(write_file("ro.dat", OLD));
    ASSERT_EQ(chmod("ro.dat", 0444), 0);
    // Even root, whom the permission does not stop, leaves a file alone that
    // no one may write.
    EXPECT_EQ(write_new("ro.dat"), FILE_FAULT_READ_ONLY);
    EXPECT_EQ(read_file("ro.dat"), OLD);
    // An ordinary user's file of someone else's, writable only by its owner.
    ASSERT_EQ(chmod("ro.dat", 0644), 0);
    EXPECT_EQ(in_child([] { return write_new("ro.dat") == FILE_FAULT_READ_ONLY ? 0 : 1; }, true), 0);
    EXPECT_EQ(read_file("ro.dat"), OLD);
    EXPECT_EQ(entries_of("."), std::vector<std::string>{"ro.dat"});
    EXPECT_STREQ(file_fault_words(FILE_FAULT_READ_ONLY), "read-only");
}

TEST_F(FileWriteTest, HardLinkedFileIsWrittenInPlaceAndStaysJoined) {
    ASSERT_TRUE(write_file("w.dat", std::vector<unsigned char>(3000, 'o'))); // longer than the new bytes
    ASSERT_EQ(link("w.dat", "other.dat"), 0);
    ino_t before = inode_of("w.dat");
    ASSERT_EQ(write_new("w.dat"), 0);
    EXPECT_EQ(inode_of("w.dat"), before);
    EXPECT_EQ(inode_of("other.dat"), before);
    EXPECT_EQ(read_file("other.dat"), NEW); // cut to the new length too
    EXPECT_EQ(entries_of("."), (std::vector<std::string>{"other.dat", "w.dat"}));
}

TEST_F(FileWriteTest, FolderThatTakesNoNewFileIsWrittenInPlace) {
    // A folder the user may not write, holding a file the user may.
    ASSERT_EQ(mkdir("locked", 0755), 0);
    ASSERT_TRUE(write_file("locked/w.dat", OLD));
    ASSERT_EQ(chmod("locked/w.dat", 0666), 0);
    ASSERT_EQ(chmod("locked", 0555), 0);
    ino_t before = inode_of("locked/w.dat");
    EXPECT_EQ(in_child([] { return write_new("locked/w.dat"); }, true), 0);
    EXPECT_EQ(read_file("locked/w.dat"), NEW);
    EXPECT_EQ(inode_of("locked/w.dat"), before);
    // A new file there cannot be made at all.
    EXPECT_EQ(in_child([] { return write_new("locked/new.dat"); }, true), EACCES);
    EXPECT_EQ(entries_of("locked"), std::vector<std::string>{"w.dat"});

    // The same where only the temporary file is refused (root, injected).
    ASSERT_TRUE(write_file("w.dat", OLD));
    save_fault_step = SAVE_STEP_CREATE;
    save_fault_errno = EACCES;
    EXPECT_EQ(write_new("w.dat"), 0);
    EXPECT_EQ(read_file("w.dat"), NEW);
    EXPECT_EQ(write_new("none.dat"), EACCES);
    EXPECT_EQ(entries_of("."), (std::vector<std::string>{"locked", "w.dat"}));
    ASSERT_EQ(chmod("locked", 0755), 0);
}

TEST_F(FileWriteTest, FailuresInPlaceAreReported) {
    ASSERT_TRUE(write_file("w.dat", OLD));
    ASSERT_EQ(link("w.dat", "other.dat"), 0);
    for (SaveStep step : {SAVE_STEP_WRITE, SAVE_STEP_SYNC, SAVE_STEP_CLOSE}) {
        SCOPED_TRACE(step);
        save_fault_step = step;
        save_fault_errno = EIO;
        EXPECT_EQ(write_new("w.dat"), EIO);
    }
}

TEST_F(FileWriteTest, LinksAreFollowedOrReplacedAsAsked) {
    ASSERT_EQ(mkdir("elsewhere", 0755), 0);
    ASSERT_TRUE(write_file("elsewhere/real.dat", OLD));
    ASSERT_TRUE(write_file("here.dat", OLD));
    ASSERT_EQ(symlink("elsewhere/real.dat", "out.lnk"), 0);
    ASSERT_EQ(symlink("here.dat", "in.lnk"), 0);

    // Through: the file the link names gets the bytes; the link stays.
    ASSERT_EQ(write_new("out.lnk", WRITE_THROUGH_LINK), 0);
    EXPECT_EQ(read_file("elsewhere/real.dat"), NEW);
    struct stat st;
    ASSERT_EQ(lstat("out.lnk", &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    EXPECT_EQ(entries_of("elsewhere"), std::vector<std::string>{"real.dat"});

    // Only within the folder: a link leading out is refused.
    ASSERT_TRUE(write_file("elsewhere/real.dat", OLD));
    EXPECT_EQ(write_new("out.lnk", WRITE_THROUGH_LINK_IN_FOLDER), FILE_FAULT_LINK_ELSEWHERE);
    EXPECT_EQ(read_file("elsewhere/real.dat"), OLD);
    ASSERT_EQ(write_new("in.lnk", WRITE_THROUGH_LINK_IN_FOLDER), 0);
    EXPECT_EQ(read_file("here.dat"), NEW);

    // Replacing: the link becomes the file, its target is left alone.
    ASSERT_EQ(write_new("out.lnk", WRITE_REPLACING_LINK), 0);
    ASSERT_EQ(lstat("out.lnk", &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
    EXPECT_EQ(read_file("out.lnk"), NEW);
    EXPECT_EQ(read_file("elsewhere/real.dat"), OLD);

    // Where a write would go, for the question that names it.
    EXPECT_EQ(write_target("in.lnk"), folder + "/here.dat");
    EXPECT_EQ(write_target("new.dat"), folder + "/new.dat");
    EXPECT_EQ(write_target("nodir/new.dat"), "");
}

TEST_F(FileWriteTest, WhatIsNoFileIsRefused) {
    ASSERT_EQ(mkdir("dir", 0755), 0);
    ASSERT_EQ(mkfifo("fifo", 0644), 0);
    EXPECT_EQ(write_new(""), FILE_FAULT_NO_NAME);
    EXPECT_EQ(write_new("dir"), EISDIR);
    EXPECT_EQ(write_new("w.dat/"), EISDIR);
    EXPECT_EQ(write_new("fifo"), FILE_FAULT_NOT_REGULAR);
    EXPECT_EQ(write_new("nodir/w.dat"), ENOENT);
    EXPECT_EQ(entries_of("."), (std::vector<std::string>{"dir", "fifo"}));
    EXPECT_TRUE(entries_of("dir").empty());
}

TEST_F(FileWriteTest, KilledWriteLeavesNothingNamedBehind) {
    ASSERT_TRUE(write_file("w.dat", OLD));
    for (const char *path : {"w.dat", "new.dat"}) {
        SCOPED_TRACE(path);
        int end = in_child([&] {
            save_fault_step = SAVE_STEP_KILL;
            return write_new(path);
        }, false);
        EXPECT_EQ(end, -SIGKILL);
        EXPECT_EQ(read_file("w.dat"), OLD);
        EXPECT_EQ(entries_of("."), std::vector<std::string>{"w.dat"});
    }
}

// Whether `name` is of the form of a safe write's temporary of "w.dat".
bool is_temporary_of_w(const std::string &name) {
    const std::string prefix = ".roomedit-temp.";
    return name.rfind(prefix, 0) == 0 && name.size() > prefix.size() + 6 + 6 &&
           name.substr(name.size() - 6) == ".w.dat";
}

TEST_F(FileWriteTest, NamedTemporaryOfAKilledWriteIsRemovedByTheNext) {
    ASSERT_TRUE(write_file("w.dat", OLD));
    int end = in_child([] {
        file_write_unnamed = false; // a file system without unnamed files
        save_fault_step = SAVE_STEP_KILL;
        return write_new("w.dat");
    }, false);
    ASSERT_EQ(end, -SIGKILL);
    std::vector<std::string> left = entries_of(".");
    ASSERT_EQ(left.size(), 2u);
    EXPECT_TRUE(is_temporary_of_w(left[0])) << left[0];
    EXPECT_EQ(read_file("w.dat"), OLD);

    // The user's own files beside it stay, whatever they look like; so does
    // a temporary of another name and one of a writer still running (this
    // process, and pid 1).
    const std::vector<std::string> kept = {
        ".w.dat.backup", ".w.dat.before", ".w.dat.Backup", ".w.dat.abc123", ".w.dat.abc12",
        "w.dat.abc123", ".roomedit-temp.1.abcdef.w.dat", ".roomedit-temp.x-1.abcdef.w.dat",
        ".roomedit-temp." + writer_mark() + ".abcdef.w.dat",
        ".roomedit-temp.999999999-1.abcdef.x.dat",
        ".roomedit-temp.999999999-1.abcdef.w.dat.backup"};
    for (const std::string &name : kept)
        ASSERT_TRUE(write_file(name, OLD));
    ASSERT_EQ(mkdir(".roomedit-temp.999999999-1.abcdeg.w.dat", 0755), 0);
    // A dead writer's temporaries of this name go, unless one is still
    // locked by a live holder.
    ASSERT_TRUE(write_file(".roomedit-temp.999999999-1.abcdef.w.dat", OLD));
    ASSERT_TRUE(write_file(".roomedit-temp.999999999-1.locked.w.dat", OLD));
    int locked = open(".roomedit-temp.999999999-1.locked.w.dat", O_RDONLY);
    ASSERT_GE(locked, 0);
    ASSERT_EQ(flock(locked, LOCK_EX), 0);

    ASSERT_EQ(write_new("w.dat"), 0);
    close(locked);
    std::vector<std::string> want = kept;
    want.push_back(".roomedit-temp.999999999-1.abcdeg.w.dat");
    want.push_back(".roomedit-temp.999999999-1.locked.w.dat");
    want.push_back("w.dat");
    std::sort(want.begin(), want.end());
    EXPECT_EQ(entries_of("."), want);
    EXPECT_EQ(read_file("w.dat"), NEW);
}

// A kill between any two steps of a safe write, in each way of writing:
// the file is the old one or the new one, whole; at most one temporary of
// the write's own form is left, and the next write of the name clears it.
TEST_F(FileWriteTest, KillAtEveryStepLeavesOldOrNewAndTheNextWriteClearsUp) {
    struct Case {
        const char *what;
        bool unnamed;
        bool exists;
        bool joined; // hard-linked: written in place
        int least_steps;
    };
    const Case cases[] = {
        {"unnamed over a file", true, true, false, 6},
        {"unnamed, a new file", true, false, false, 4},
        {"named over a file", false, true, false, 5},
        {"named, a new file", false, false, false, 5},
        {"in place", true, true, true, 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        int steps = 0;
        for (int kill_at = 1;; kill_at++) {
            ASSERT_LT(kill_at, 50) << "the write never ended";
            SCOPED_TRACE(kill_at);
            remove_folder_contents(".");
            if (c.exists) {
                ASSERT_TRUE(write_file("w.dat", OLD));
            }
            if (c.joined) {
                ASSERT_EQ(link("w.dat", "j.dat"), 0);
            }
            int end = in_child([&] {
                file_write_unnamed = c.unnamed;
                write_steps_taken = 0;
                write_kill_at = kill_at;
                return write_new("w.dat");
            }, false);
            std::vector<std::string> left = entries_of(".");
            std::vector<std::string> temps;
            for (const std::string &name : left)
                if (name != "w.dat" && name != "j.dat")
                    temps.push_back(name);
            EXPECT_LE(temps.size(), 1u);
            for (const std::string &t : temps)
                EXPECT_TRUE(is_temporary_of_w(t)) << t;
            if (taken("w.dat")) {
                std::vector<unsigned char> now = read_file("w.dat");
                EXPECT_TRUE(now == OLD || now == NEW);
                // In place the bytes change under the name: only the steps
                // after the bytes are out can be whole (the kill inside a
                // write is the SAVE_STEP_KILL test's).
            } else {
                EXPECT_FALSE(c.exists);
            }
            if (end == 0) {
                steps = kill_at - 1;
                EXPECT_EQ(read_file("w.dat"), NEW);
                break;
            }
            ASSERT_EQ(end, -SIGKILL);
            write_kill_at = 0;
            ASSERT_EQ(write_new("w.dat"), 0);
            EXPECT_EQ(read_file("w.dat"), NEW);
            const std::vector<std::string> only_the_files =
                c.joined ? std::vector<std::string>{"j.dat", "w.dat"} : std::vector<std::string>{"w.dat"};
            EXPECT_EQ(entries_of("."), only_the_files);
        }
        EXPECT_GE(steps, c.least_steps);
    }
}

// Writers of one name at once: each write ends well, the file is whole one
// writer's bytes, and nothing else is left.
TEST_F(FileWriteTest, FourWritersOfOneNameNeverBreakEachOther) {
    enum { WRITERS = 4, ROUNDS = 40 };
    for (bool unnamed : {true, false}) {
        SCOPED_TRACE(unnamed ? "unnamed" : "named");
        remove_folder_contents(".");
        ASSERT_TRUE(write_file("w.dat", OLD));
        std::vector<pid_t> children;
        for (int w = 0; w < WRITERS; w++) {
            pid_t pid = fork();
            if (pid == 0) {
                file_write_unnamed = unnamed;
                std::vector<unsigned char> mine(4000 + 100 * w, (unsigned char)('A' + w));
                int failures = 0;
                for (int r = 0; r < ROUNDS; r++)
                    if (safe_write("w.dat", mine.data(), mine.size()) != 0)
                        failures++;
                _exit(failures);
            }
            ASSERT_GT(pid, 0);
            children.push_back(pid);
        }
        for (pid_t pid : children) {
            int status = 0;
            ASSERT_EQ(waitpid(pid, &status, 0), pid);
            EXPECT_TRUE(WIFEXITED(status));
            EXPECT_EQ(WEXITSTATUS(status), 0) << "failed writes";
        }
        std::vector<unsigned char> now = read_file("w.dat");
        ASSERT_FALSE(now.empty());
        int w = now[0] - 'A';
        ASSERT_GE(w, 0);
        ASSERT_LT(w, (int)WRITERS);
        EXPECT_EQ(now, std::vector<unsigned char>(4000 + 100 * w, (unsigned char)('A' + w)));
        EXPECT_EQ(entries_of("."), std::vector<std::string>{"w.dat"});
    }
}

TEST_F(FileWriteTest, FullDiskLeavesTheOldFileWhole) {
    if (!private_mounts())
        GTEST_SKIP() << "mounts are not allowed here; the injected faults cover these paths";
    ASSERT_EQ(mkdir("m", 0755), 0);
    ASSERT_TRUE(mount_tmpfs(folder + "/m", 64));
    MountGuard guard{folder + "/m"};
    const std::vector<unsigned char> big(40 * 1024, 'b');
    ASSERT_TRUE(write_file("m/w.dat", OLD));
    ASSERT_TRUE(write_file("m/joined.dat", OLD));
    ASSERT_EQ(link("m/joined.dat", "m/joined2.dat"), 0);
    ASSERT_TRUE(write_file("m/fill", std::vector<unsigned char>(30 * 1024, 'f')));
    // Through a temporary file and in place (the hard-linked file).
    for (const char *path : {"m/w.dat", "m/joined.dat"}) {
        SCOPED_TRACE(path);
        EXPECT_EQ(safe_write(path, big.data(), big.size()), ENOSPC);
        EXPECT_EQ(read_file(path), OLD);
    }
    EXPECT_EQ(entries_of("m"), (std::vector<std::string>{"fill", "joined.dat", "joined2.dat", "w.dat"}));
    EXPECT_STREQ(file_fault_words(ENOSPC), "disk full");
}
