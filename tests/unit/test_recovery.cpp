/*
 * Ends from outside and the recovery file, headless: the end taken at a
 * wait, the exit status for each cause, the world written beside the last
 * used name and never over a file the run did not write, the autosave and
 * its removal once the world is saved, and the word at the next start.
 */
#include "support/editor_fixture.h"
#include "support/entry_keys.h"
#include "support/file_command_fixture.h"
#include "support/scratch_mounts.h"
#include "support/screen_text.h"

#include "assets/datafiles.h"
#include "editor/document/document.h"
#include "editor/document/recovery.h"
#include "editor/loop/main_loop.h"
#include "editor/loop/startup.h"
#include "datafile_writer.h"
#include "sample_data.h"
#include "world/background_write.h"
#include "world/file_io.h"
#include "world/file_set.h"
#include "world/file_stamp.h"
#include "world/world.h"
#include "world/world_file.h"

#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <vector>

namespace {

class RecoveryTest : public FileCommandTest {
  protected:
    // A fresh start in the same folder, as the next run of the editor.
    void restart() {
        script_reset();
        unload_datafiles();
        ASSERT_EQ(open_editor(), 0);
        pass();
    }

    // A stroke of one cell at (col, row), button down for a pass, then up.
    void paint(int col, int row) {
        script_pointer(col, row);
        script_buttons(1);
        pass();
        script_buttons(0);
        pass();
    }

    // The end asked for, taken by the main loop at its next wait.
    int end_by(HostEnd cause, int signal) {
        script_request_end(cause, signal);
        main_loop();
        EXPECT_EQ(host_end_cause(), cause);
        return end_from_outside(host_end_cause(), host_end_signal());
    }

    static std::vector<unsigned char> world_bytes() {
        std::vector<unsigned char> bytes(WORLD_FILE_SIZE);
        encode_world(bytes.data());
        return bytes;
    }
    static bool exists(const std::string &path) {
        struct stat st;
        return stat(path.c_str(), &st) == 0;
    }

    // The autosave writes the recovery file and the pass after takes it in
    // (or, unless `must_write`, finds it failed).
    void autosave_now(bool must_write = true) {
        autosave_every_passes = 2;
        for (int i = 0; i < 3; i++)
            pass();
        bool written = background_write_finish();
        if (must_write) {
            EXPECT_TRUE(written);
        }
        pass();
        autosave_every_passes = AUTOSAVE_PASSES;
    }

    // The next start's word on stderr.
    std::string stderr_of_restart() {
        testing::internal::CaptureStderr();
        restart();
        return testing::internal::GetCapturedStderr();
    }
};

// A file of the user's in place of a recovery file, in one of the ways a
// program or a hand makes one.
void remake_at(const char *path, const std::vector<unsigned char> &bytes) {
    ASSERT_EQ(unlink(path), 0);
    ASSERT_TRUE(write_file(path, bytes));
}
void write_into(const char *path, const std::vector<unsigned char> &bytes) {
    int fd = open(path, O_WRONLY);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(write(fd, bytes.data(), bytes.size()), (ssize_t)bytes.size());
    close(fd);
}

TEST_F(RecoveryTest, EachEndFromOutsideWritesTheUnsavedWorldAndSaysWhatHappened) {
    const struct {
        const char *what;
        HostEnd cause;
        int signal, status;
    } cases[] = {
        {"SIGTERM", HOST_END_SIGNAL, SIGTERM, 128 + SIGTERM},
        {"SIGHUP", HOST_END_SIGNAL, SIGHUP, 128 + SIGHUP},
        {"SIGINT", HOST_END_SIGNAL, SIGINT, 128 + SIGINT},
        {"the display", HOST_END_DISPLAY, 0, EXIT_DISPLAY_GONE},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        script_reset();
        unload_datafiles();
        ASSERT_EQ(open_editor(), 0);
        pass();
        paint(3, 4);
        std::vector<unsigned char> want = world_bytes();
        EXPECT_EQ(end_by(c.cause, c.signal), c.status);
        EXPECT_STREQ(recovery_file_name(), "untitled.rcv");
        EXPECT_EQ(read_file("untitled.rcv"), want);
        ASSERT_EQ(std::remove("untitled.rcv"), 0);
    }
}

TEST_F(RecoveryTest, WithoutUnsavedChangesNothingIsWritten) {
    paint(3, 4);
    save_as("w.rom");
    EXPECT_EQ(end_by(HOST_END_SIGNAL, SIGTERM), 128 + SIGTERM);
    EXPECT_FALSE(exists("w.rcv"));
    EXPECT_FALSE(exists("untitled.rcv"));
}

TEST_F(RecoveryTest, TheEndIsTakenAtAWaitInsideAQuestionOrAnEntry) {
    paint(3, 4);
    std::vector<unsigned char> want = world_bytes();
    // Asked while the clear question stands: the room is not cleared.
    script_on_wait = [](int ms) {
        if (ms == 0)
            script_request_end(HOST_END_SIGNAL, SIGHUP);
    };
    script_key(KEY_C, true);
    main_loop();
    script_on_wait = nullptr;
    EXPECT_EQ(end_from_outside(host_end_cause(), host_end_signal()), 128 + SIGHUP);
    EXPECT_EQ(read_file("untitled.rcv"), want);
}

// End signals after the first do not end the editor before its last
// words; the line names them, the status stays the first end's.
TEST_F(RecoveryTest, SignalsAfterTheFirstAreCountedAndNamed) {
    const struct {
        HostEnd cause;
        int first;
        std::vector<int> later;
        bool unsaved;
        int status;
        const char *line;
    } cases[] = {
        {HOST_END_SIGNAL, SIGTERM, {}, true, 128 + SIGTERM,
         "roomedit: ended by SIGTERM; the unsaved world is in untitled.rcv\n"},
        {HOST_END_SIGNAL, SIGTERM, {SIGHUP}, true, 128 + SIGTERM,
         "roomedit: ended by SIGTERM (a second end signal, SIGHUP, was held until the end); "
         "the unsaved world is in untitled.rcv\n"},
        {HOST_END_SIGNAL, SIGINT, {SIGTERM, SIGTERM, SIGHUP}, true, 128 + SIGINT,
         "roomedit: ended by SIGINT (3 more end signals, the last SIGHUP, were held until the "
         "end); the unsaved world is in untitled.rcv\n"},
        {HOST_END_DISPLAY, 0, {SIGTERM}, true, EXIT_DISPLAY_GONE,
         "roomedit: the display went away (an end signal, SIGTERM, was held until the end); "
         "the unsaved world is in untitled.rcv\n"},
        {HOST_END_SIGNAL, SIGHUP, {SIGHUP}, false, 128 + SIGHUP,
         "roomedit: ended by SIGHUP (a second end signal, SIGHUP, was held until the end); "
         "the world had no unsaved changes\n"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.line);
        script_reset();
        unload_datafiles();
        ASSERT_EQ(open_editor(), 0);
        pass();
        if (c.unsaved)
            paint(3, 4);
        std::vector<unsigned char> want = world_bytes();
        script_request_end(c.cause, c.first);
        main_loop();
        for (int signal : c.later)
            script_request_end(HOST_END_SIGNAL, signal);
        EXPECT_EQ(host_end_cause(), c.cause);
        testing::internal::CaptureStderr();
        int status = end_from_outside(host_end_cause(), host_end_signal());
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.line);
        EXPECT_EQ(status, c.status);
        if (c.unsaved) {
            EXPECT_EQ(read_file("untitled.rcv"), want);
            ASSERT_EQ(std::remove("untitled.rcv"), 0);
        }
    }
}

TEST_F(RecoveryTest, TheFileLiesBesideTheLastUsedNameAndNeverOverAnotherFile) {
    ASSERT_EQ(mkdir("l", 0777), 0);
    save_as("l/castle.rom"); // the entry takes 12 characters
    paint(5, 5);
    // Files the run did not write: a user's world, and one left by a run
    // before.
    std::vector<unsigned char> users(WORLD_FILE_SIZE, 7), earlier(WORLD_FILE_SIZE, 9);
    ASSERT_TRUE(write_file("l/castle.rcv", users));
    ASSERT_TRUE(write_file("l/castle1.rcv", earlier));
    std::vector<unsigned char> want = world_bytes();
    EXPECT_EQ(end_by(HOST_END_SIGNAL, SIGTERM), 128 + SIGTERM);
    EXPECT_STREQ(recovery_file_name(), "l/castle2.rcv");
    EXPECT_EQ(read_file("l/castle2.rcv"), want);
    EXPECT_EQ(read_file("l/castle.rcv"), users);
    EXPECT_EQ(read_file("l/castle1.rcv"), earlier);
}

TEST_F(RecoveryTest, LongNamesAreCutSoTheLoadEntryCanTypeThem) {
    save_as("fortress.wor");
    paint(1, 1);
    end_by(HOST_END_SIGNAL, SIGTERM);
    EXPECT_STREQ(recovery_file_name(), "fortress.rcv");
    std::string name = recovery_file_name();
    EXPECT_LE(name.size(), 12u);
}

TEST_F(RecoveryTest, AllTenNamesTakenIsAFailureWithItsOwnStatus) {
    // The user's own recovery folder cannot be made either (its place is
    // under a file): nowhere is left.
    ASSERT_TRUE(write_file("a-file", {}));
    setenv("XDG_STATE_HOME", (folder + "/a-file/state").c_str(), 1);
    paint(1, 1);
    std::vector<unsigned char> other(WORLD_FILE_SIZE, 1);
    ASSERT_TRUE(write_file("untitled.rcv", other));
    for (int n = 1; n <= 9; n++)
        ASSERT_TRUE(write_file("untitle" + std::to_string(n) + ".rcv", other));
    EXPECT_EQ(end_by(HOST_END_SIGNAL, SIGTERM), EXIT_RECOVERY_FAILED);
    EXPECT_EQ(read_file("untitled.rcv"), other);
}

TEST_F(RecoveryTest, TheAutosaveKeepsTheFileUpToDateAndItGoesOnceSaved) {
    autosave_every_passes = 3;
    paint(2, 2);
    for (int i = 0; i < 6; i++)
        pass();
    // The write runs beside the passes; a later pass takes it in.
    ASSERT_TRUE(background_write_finish());
    pass();
    EXPECT_STREQ(recovery_file_name(), "untitled.rcv");
    EXPECT_EQ(read_file("untitled.rcv"), world_bytes());
    paint(3, 3);
    for (int i = 0; i < 8; i++)
        pass();
    ASSERT_TRUE(background_write_finish());
    EXPECT_EQ(read_file("untitled.rcv"), world_bytes());
    // The passes waited what they always wait.
    for (int ms : script_waits)
        EXPECT_TRUE(ms == 5 || ms == 40 || ms == 100) << ms;
    save_as("done.rom");
    pass();
    EXPECT_FALSE(exists("untitled.rcv"));
    EXPECT_STREQ(recovery_file_name(), "");
    autosave_every_passes = AUTOSAVE_PASSES;
}

TEST_F(RecoveryTest, UndoingBackToTheSavedStateRemovesTheFile) {
    autosave_every_passes = 2;
    paint(2, 2);
    for (int i = 0; i < 4; i++)
        pass();
    ASSERT_TRUE(background_write_finish());
    ASSERT_TRUE(exists("untitled.rcv"));
    script_key(KEY_LCONTROL, true);
    script_key(KEY_Z, true);
    pass();
    script_release_all_keys();
    pass();
    pass();
    EXPECT_FALSE(world_has_unsaved_changes());
    EXPECT_FALSE(exists("untitled.rcv"));
    autosave_every_passes = AUTOSAVE_PASSES;
}

TEST_F(RecoveryTest, AFileThisRunDidNotWriteIsNeverTouched) {
    // The editor's own file replaced at its name: deleted and made anew
    // (ext4 gives the new file the freed inode number at once), or written
    // into in place.  Neither the removal once saved nor the next recovery
    // write may reach the user's file.
    const struct {
        const char *what;
        void (*replace)(const char *, const std::vector<unsigned char> &);
        bool by_signal;
    } cases[] = {
        {"made anew, then saved", remake_at, false},
        {"made anew, then SIGTERM", remake_at, true},
        {"written into, then saved", write_into, false},
        {"written into, then SIGTERM", write_into, true},
    };
    std::vector<unsigned char> users(WORLD_FILE_SIZE, 7);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        restart();
        paint(2, 2);
        autosave_now();
        ASSERT_STREQ(recovery_file_name(), "untitled.rcv");
        c.replace("untitled.rcv", users);
        if (c.by_signal) {
            paint(3, 3);
            EXPECT_EQ(end_by(HOST_END_SIGNAL, SIGTERM), 128 + SIGTERM);
            EXPECT_STREQ(recovery_file_name(), "untitle1.rcv");
            EXPECT_EQ(read_file("untitle1.rcv"), world_bytes());
            std::remove("untitle1.rcv");
        } else {
            save_as("w.rom");
            pass();
            EXPECT_FALSE(world_has_unsaved_changes());
            std::remove("w.rom");
        }
        EXPECT_EQ(read_file("untitled.rcv"), users);
        ASSERT_EQ(std::remove("untitled.rcv"), 0);
    }
}

TEST_F(RecoveryTest, WhereTheWorldsFolderTakesNoFileTheUsersOwnFolderDoes) {
    bool mounts = private_mounts();
    const struct {
        const char *what, *folder;
        bool needs_mounts;
    } cases[] = {
        {"all ten names taken", "l0", false},
        {"a read-only folder", "l1", true},
        {"a full disk", "l2", true},
    };
    std::string state = folder + "/.state/roomedit";
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        if (c.needs_mounts && !mounts) {
            std::printf("skipped (mounts are not allowed here): %s\n", c.what);
            continue;
        }
        restart();
        std::string dir = c.folder;
        ASSERT_EQ(mkdir(dir.c_str(), 0777), 0);
        MountGuard guard;
        if (dir == "l2") {
            ASSERT_TRUE(mount_tmpfs(folder + "/" + dir, 128));
            guard.dir = folder + "/" + dir;
        }
        save_as(dir + "/c.rom");
        ASSERT_STREQ(world_title_name(), "c.rom");
        if (dir == "l0") {
            ASSERT_TRUE(write_file(dir + "/c.rcv", {1}));
            for (int n = 1; n <= 9; n++)
                ASSERT_TRUE(write_file(dir + "/c" + std::to_string(n) + ".rcv", {1}));
        } else if (dir == "l1") {
            ASSERT_TRUE(mount_read_only(folder + "/" + dir));
            guard.dir = folder + "/" + dir;
        } else {
            // Less than a world's worth left.
            ASSERT_TRUE(write_file(dir + "/fill", std::vector<unsigned char>(40 * 1024, 'f')));
        }
        paint(4, 4);
        // The autosave goes there too: at once where the names are taken,
        // at the next one after a write beside the world failed.
        autosave_now(dir == "l0");
        autosave_now();
        EXPECT_EQ(recovery_file_name(), state + "/c.rcv");
        EXPECT_EQ(read_file(state + "/c.rcv"), world_bytes());
        paint(5, 5);
        std::vector<unsigned char> want = world_bytes();
        testing::internal::CaptureStderr();
        EXPECT_EQ(end_by(HOST_END_SIGNAL, SIGTERM), 128 + SIGTERM);
        std::string said = testing::internal::GetCapturedStderr();
        EXPECT_EQ(recovery_file_name(), state + "/c.rcv");
        EXPECT_NE(said.find(state + "/c.rcv"), std::string::npos) << said;
        EXPECT_EQ(read_file(state + "/c.rcv"), want);
        ASSERT_EQ(std::remove((state + "/c.rcv").c_str()), 0);
    }
}

TEST_F(RecoveryTest, ARecoveredWorldIsTheWorkItWasAndSavesToItsWorldFile) {
    const struct {
        const char *what, *world, *recovery, *title;
    } cases[] = {
        {"a named world", "castle.rom", "castle.rcv", "castle.rom"},
        {"an untitled one", nullptr, "untitled.rcv", "untitled"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        restart();
        if (c.world)
            save_as(c.world);
        paint(3, 4);
        std::vector<unsigned char> want = world_bytes();
        EXPECT_EQ(end_by(HOST_END_SIGNAL, SIGTERM), 128 + SIGTERM);
        restart();
        load_from(c.recovery);
        EXPECT_EQ(world_bytes(), want);
        EXPECT_STREQ(world_title_name(), c.title);
        EXPECT_TRUE(world_has_unsaved_changes());
        save_as("");
        if (c.world) {
            // S, Enter: into the world file, without a question (it has not
            // changed since that work last saved it), and the recovery file
            // has done its job.
            EXPECT_EQ(asked, "");
            EXPECT_EQ(read_file(c.world), want);
            EXPECT_FALSE(exists(c.recovery));
            EXPECT_FALSE(world_has_unsaved_changes());
            EXPECT_STREQ(world_title_name(), c.title);
        } else {
            EXPECT_TRUE(exists(c.recovery)) << "nothing saved yet";
            EXPECT_TRUE(world_has_unsaved_changes());
            save_as("new.rom");
            EXPECT_EQ(read_file("new.rom"), want);
            EXPECT_FALSE(exists(c.recovery));
        }
    }
}

TEST_F(RecoveryTest, ARecoveryFileWithoutItsMarksComesBackUntitledAndUnsaved) {
    // As a copy that dropped the extended attributes, or an older editor's.
    std::vector<unsigned char> work(WORLD_FILE_SIZE, 0);
    work[0] = 40;
    ASSERT_TRUE(write_file("castle.rcv", work));
    load_from("castle.rcv");
    EXPECT_EQ(cell_table[0], 40);
    EXPECT_STREQ(world_title_name(), "untitled");
    EXPECT_TRUE(world_has_unsaved_changes());
    save_as("");
    EXPECT_EQ(read_file("castle.rcv"), work) << "S, Enter never writes into it";
}

// A recovery file's world mark is taken only for a world file in the
// recovery file's own folder reached without links: a mark pointing out of
// the folder, through a link or up with ../ (with the stamp right, as anyone
// who can stat the file can make it) comes back untitled, the next start
// says why, and a save never reaches the file it names.
TEST_F(RecoveryTest, AWorldMarkLeadingOutOfItsFolderComesBackUntitled) {
    ASSERT_EQ(mkdir("elsewhere", 0755), 0);
    ASSERT_EQ(mkdir("sub", 0755), 0);
    const std::vector<unsigned char> important(WORLD_FILE_SIZE, 9);
    ASSERT_TRUE(write_file("elsewhere/important.rom", important));
    ASSERT_EQ(symlink("elsewhere/important.rom", "link.rom"), 0);
    ASSERT_EQ(symlink("elsewhere", "linked"), 0);
    const struct {
        const char *what;
        std::string mark, why;
    } cases[] = {
        {"out of the folder", folder + "/elsewhere/important.rom", "which is outside its own folder"},
        {"through a link", folder + "/link.rom", "which is reached through a link"},
        {"through a linked folder", folder + "/linked/important.rom", "which is reached through a link"},
        {"up with ../", folder + "/sub/../elsewhere/important.rom", "whose name climbs with ../"},
        {"relative", "elsewhere/important.rom", "which is no absolute name"},
    };
    std::vector<unsigned char> work(WORLD_FILE_SIZE, 0);
    work[0] = 40;
    std::string stamp = stamp_text(stamp_of("elsewhere/important.rom"));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(write_file("castle.rcv", work));
        ASSERT_EQ(lsetxattr("castle.rcv", "user.roomedit.world", c.mark.data(), c.mark.size(), 0), 0);
        ASSERT_EQ(lsetxattr("castle.rcv", "user.roomedit.world-stamp", stamp.data(), stamp.size(), 0), 0);
        std::string said = stderr_of_restart();
        EXPECT_NE(said.find("castle.rcv names " + c.mark + " as its world, " + c.why +
                            ": L loads it as an untitled world"),
                  std::string::npos)
            << said;
        load_from("castle.rcv");
        EXPECT_EQ(cell_table[0], 40);
        EXPECT_STREQ(world_title_name(), "untitled");
        EXPECT_TRUE(world_has_unsaved_changes());
        save_as("");
        EXPECT_EQ(read_file("elsewhere/important.rom"), important);
        EXPECT_EQ(read_file("castle.rcv"), work);
    }
    // In its own folder, reached without links: the world it was for.
    ASSERT_TRUE(write_file("castle.rom", important));
    std::string own = folder + "/castle.rom", own_stamp = stamp_text(stamp_of("castle.rom"));
    ASSERT_TRUE(write_file("castle.rcv", work));
    ASSERT_EQ(lsetxattr("castle.rcv", "user.roomedit.world", own.data(), own.size(), 0), 0);
    ASSERT_EQ(lsetxattr("castle.rcv", "user.roomedit.world-stamp", own_stamp.data(), own_stamp.size(), 0), 0);
    EXPECT_EQ(stderr_of_restart().find("untitled"), std::string::npos);
    load_from("castle.rcv");
    EXPECT_STREQ(world_title_name(), "castle.rom");
    save_as("");
    EXPECT_EQ(asked, "");
    EXPECT_EQ(read_file("castle.rom"), work);
}

// Recovered work saved over its world file, then the load undone: the view
// is the world as the start loaded it, the file holds the recovered work, so
// the title has its `*` and the quit asks about unsaved changes; redo comes
// back to the saved state.  Whether the editor ended by a signal or was
// killed after an autosave.
TEST_F(RecoveryTest, UndoPastASaveOfRecoveredWorkShowsTheWorldUnsaved) {
    auto undo = [this] { pass_holding({KEY_LCONTROL, KEY_Z}); pass(); };
    auto redo = [this] { pass_holding({KEY_LCONTROL, KEY_Y}); pass(); };
    for (bool killed : {false, true}) {
        SCOPED_TRACE(killed ? "killed after an autosave" : "ended by SIGTERM");
        restart();
        save_as("castle.rom");
        paint(3, 4);
        if (killed)
            autosave_now();
        else
            end_by(HOST_END_SIGNAL, SIGTERM);
        std::vector<unsigned char> work = world_bytes();
        // The next start, as `roomedit castle.rom`.
        script_reset();
        unload_datafiles();
        ASSERT_EQ(open_editor("", "castle.rom"), 0);
        pass();
        std::vector<unsigned char> at_start = world_bytes();
        ASSERT_NE(at_start, work);
        EXPECT_FALSE(world_has_unsaved_changes());
        load_from("castle.rcv");
        EXPECT_STREQ(world_title_name(), "castle.rom");
        save_as("", KEY_N);
        EXPECT_EQ(asked, "");
        EXPECT_EQ(read_file("castle.rom"), work);
        EXPECT_FALSE(world_has_unsaved_changes());
        undo();
        EXPECT_EQ(world_bytes(), at_start);
        EXPECT_STREQ(world_title_name(), "castle.rom");
        EXPECT_TRUE(world_has_unsaved_changes()) << "the view and castle.rom differ";
        redo();
        EXPECT_EQ(world_bytes(), work);
        EXPECT_FALSE(world_has_unsaved_changes());
        std::remove("castle.rcv");
        std::remove("castle.rom");
    }
}

TEST_F(RecoveryTest, ARecoveredWorldAsksWhereItsWorldFileChangedSince) {
    save_as("castle.rom");
    paint(3, 4);
    end_by(HOST_END_SIGNAL, SIGTERM);
    std::vector<unsigned char> newer(WORLD_FILE_SIZE, 3);
    remake_at("castle.rom", newer);
    restart();
    load_from("castle.rcv");
    save_as("", KEY_N);
    EXPECT_EQ(asked, "Overwrite castle.rom? Y/N");
    EXPECT_EQ(read_file("castle.rom"), newer);
    EXPECT_TRUE(exists("castle.rcv"));
}

TEST_F(RecoveryTest, ARecoveryFileMadeAnewAfterTheLoadStaysWhenTheWorkIsSaved) {
    save_as("castle.rom");
    paint(3, 4);
    end_by(HOST_END_SIGNAL, SIGTERM);
    restart();
    load_from("castle.rcv");
    std::vector<unsigned char> users(WORLD_FILE_SIZE, 7);
    remake_at("castle.rcv", users);
    save_as("");
    EXPECT_EQ(read_file("castle.rcv"), users);
}

TEST_F(RecoveryTest, ARecoveryFileOlderThanItsWorldFileIsSaidOnceAsStale) {
    save_as("castle.rom");
    paint(3, 4);
    end_by(HOST_END_SIGNAL, SIGTERM);
    // The world file saved since (by a later run that did not recover it).
    remake_at("castle.rom", std::vector<unsigned char>(WORLD_FILE_SIZE, 3));
    std::string said = stderr_of_restart();
    EXPECT_NE(said.find("castle.rcv is older than"), std::string::npos) << said;
    EXPECT_EQ(said.find("recovery file is here"), std::string::npos) << "not offered: " << said;
    EXPECT_FALSE(shows_text(0, 140, "Recover: L, type", 69));
    EXPECT_EQ(stderr_of_restart(), "") << "said once";
    EXPECT_TRUE(exists("castle.rcv")) << "the file stays";
}

// Undo past a save of recovered work: the world file now holds the
// recovered world, so the world before the L is unsaved work again, in the
// title and in the quit question alike; redo is back at what was saved.
TEST_F(RecoveryTest, UndoPastTheSaveOfRecoveredWorkIsUnsaved) {
    save_as("castle.rom");
    const std::vector<unsigned char> saved_first = world_bytes();
    paint(3, 4);
    autosave_now();
    ASSERT_TRUE(exists("castle.rcv"));
    const std::vector<unsigned char> work = world_bytes();
    // Killed outright: nothing more is written.  The next run opens the
    // world file and loads the recovery file.
    script_reset();
    unload_datafiles();
    ASSERT_EQ(open_editor("", "castle.rom"), 0);
    pass();
    ASSERT_EQ(world_bytes(), saved_first);
    load_from("castle.rcv");
    ASSERT_EQ(world_bytes(), work);
    pass_holding({KEY_LCONTROL, KEY_S});
    pass();
    ASSERT_EQ(read_file("castle.rom"), work);
    ASSERT_FALSE(world_has_unsaved_changes());
    EXPECT_EQ(script_title.rfind("castle.rom - ", 0), 0u) << script_title;

    pass_holding({KEY_LCONTROL, KEY_Z});
    pass();
    EXPECT_EQ(world_bytes(), saved_first);
    EXPECT_TRUE(world_has_unsaved_changes());
    EXPECT_EQ(script_title.rfind("castle.rom* - ", 0), 0u) << script_title;
    // The question read at its first look for a key, N held, then let go.
    std::string question;
    int looks = 0;
    script_on_wait = [&question, &looks](int ms) {
        if (ms != 0)
            return;
        if (looks == 0)
            question = prompt_text();
        script_key(KEY_N, ++looks < 3);
    };
    pass_holding({KEY_ESC});
    script_on_wait = nullptr;
    script_release_all_keys();
    EXPECT_EQ(question, "World not saved. Quit? Y/N");
    EXPECT_FALSE(loop_state.quit_confirmed);

    pass_holding({KEY_LCONTROL, KEY_Y});
    pass();
    EXPECT_EQ(world_bytes(), work);
    EXPECT_FALSE(world_has_unsaved_changes());
    EXPECT_EQ(script_title.rfind("castle.rom - ", 0), 0u) << script_title;
}

class RecoveryAtStartTest : public EditorTest {
  protected:
    bool open_at_setup() override { return false; }
};

TEST_F(RecoveryAtStartTest, TheNextStartSaysAFileIsThereAndHowToLoadIt) {
    std::vector<unsigned char> world(WORLD_FILE_SIZE, 0);
    world[0] = 40;
    ASSERT_TRUE(write_file("castle.rcv", world));
    ASSERT_TRUE(write_file("short.rcv", std::vector<unsigned char>(100, 0))); // not a world
    ASSERT_EQ(open_editor(), 0);
    EXPECT_TRUE(shows_text(0, 140, "Recover: L, type castle.rcv", 69));
    // And L with that name loads it.
    std::vector<int> keys = line_keys("castle.rcv");
    run_pass();
    press_command(KEY_L);
    entry_keys(keys);
    run_pass();
    script_release_all_keys();
    EXPECT_EQ(cell_table[0], 40);
}

TEST_F(RecoveryAtStartTest, NothingIsSaidWithoutAFile) {
    ASSERT_EQ(open_editor(), 0);
    EXPECT_FALSE(shows_text(0, 140, "Recover: L, type", 69));
}

} // namespace

// A set of datafiles killed at any step while it replaced the editor's
// own: the next start finds one whole set (the old one, or the new one a
// decided set finishes as) and no staging folder, and starts.
TEST_F(RecoveryAtStartTest, AStartFinishesADatafileSetKilledAtAnyStep) {
    const char *const names[3] = {"qordata.dat", "monsters.dat", "rope.dat"};
    const std::vector<DatObject> objects[3] = {sample_tile_objects(), sample_monster_objects(),
                                               sample_panel_objects()};
    std::vector<FileBytes> set;
    std::vector<std::vector<unsigned char>> old_set;
    for (int f = 0; f < 3; f++) {
        set.push_back({names[f], datafile_bytes(objects[f], DatFormat{false, true})});
        old_set.push_back(read_file(names[f]));
        ASSERT_NE(set.back().bytes, old_set.back());
    }
    const std::vector<std::string> before = entries_of(".");
    int finished = 0;
    for (int kill_at = 1;; kill_at++) {
        ASSERT_LT(kill_at, 200) << "the set never ended";
        SCOPED_TRACE(kill_at);
        for (int f = 0; f < 3; f++)
            ASSERT_TRUE(write_file(names[f], old_set[f]));
        pid_t pid = fork();
        if (pid == 0) {
            write_steps_taken = 0;
            write_kill_at = kill_at;
            size_t failed = 0;
            _exit(write_files_together(".", set, [](const std::string &) { return true; }, &failed));
        }
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        if (WIFEXITED(status)) {
            EXPECT_EQ(WEXITSTATUS(status), 0);
            break;
        }
        int new_before = 0;
        for (int f = 0; f < 3; f++)
            new_before += read_file(names[f]) == set[f].bytes;
        ASSERT_EQ(open_editor(), 0);
        EXPECT_EQ(entries_of("."), before);
        bool all_new = true, all_old = true;
        for (int f = 0; f < 3; f++) {
            all_new = all_new && read_file(names[f]) == set[f].bytes;
            all_old = all_old && read_file(names[f]) == old_set[f];
        }
        EXPECT_TRUE(all_new || all_old);
        if (all_new && new_before > 0 && new_before < 3)
            finished++;
        script_reset();
        unload_datafiles();
    }
    EXPECT_GT(finished, 0) << "no kill fell between the exchanges";
}
