/*
 * Datafiles that change while they are loaded: another program swaps the
 * file for a different one, over and over, while the loader reads it.
 *
 * The loader checks a file's structure because Allegro's reader crashes on
 * a damaged one; that check only helps if what Allegro then loads is the
 * very bytes that were checked.  Each case swaps the sound monsters.dat with
 * a partner (renameat2 RENAME_EXCHANGE, so the name never goes missing) in a
 * thread while the files are loaded many times, in a child process so that
 * a crash is a result.  Every load must either give the sound file's frames
 * exactly or refuse with the partner's own line.
 */
#include "support/editor_fixture.h"

#include "datafile_writer.h"
#include "assets/datafiles.h"
#include "world/file_io.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

// Loads per case: enough that a window between the check and the load is
// met many times over.
const int SWAP_LOADS = 3000;

// Exit codes of the child: every load was right, or one was not.
enum { CHILD_ALL_RIGHT = 0, CHILD_WRONG_RESULT = 1 };

// Two 16 x 16 monster frames filled with `colour`.
std::vector<DatObject> frames(unsigned char colour) {
    std::vector<unsigned char> pixels(16 * 16, colour);
    return {dat_bitmap(16, 16, pixels), dat_bitmap(16, 16, pixels)};
}

// The sound file: its frames hold colour 5.
const unsigned char SOUND_COLOUR = 5;

// Whether the loaded monster frames are the sound file's.
bool sound_frames_loaded() {
    if (monster_frame_count != 2)
        return false;
    for (int e = 0; e < 2; e++) {
        BITMAP *b = monster_bitmap(e);
        for (int y = 0; y < 16; y++)
            for (int x = 0; x < 16; x++)
                if (b->line[y][x] != SOUND_COLOUR)
                    return false;
    }
    return true;
}

struct SwapCase {
    const char *what;
    std::vector<unsigned char> partner;
};

std::vector<SwapCase> swap_cases() {
    std::vector<unsigned char> body = datafile_body(frames(9), false);
    // One object more than the file holds: Allegro reads the end of the
    // file as a type and crashes.
    std::vector<unsigned char> too_many = datafile_header(3, false);
    too_many.insert(too_many.end(), body.begin() + 8, body.end());
    // Bytes after the last object: Allegro loads it (frames of colour 9),
    // the check refuses it.
    std::vector<unsigned char> stray = body;
    append_bytes(stray, {0, 0, 1});
    return {
        {"a count that crashes Allegro", packfile_bytes(too_many, false)},
        {"the same, compressed", packfile_bytes(too_many, true)},
        {"stray bytes Allegro would take", packfile_bytes(stray, false)},
    };
}

// The child's work: swaps `path` with `partner` in a thread while the
// loader loads the folder SWAP_LOADS times.  Returns its exit code.
int load_while_swapping(const std::string &folder, const std::string &path,
                        const std::string &partner, const std::string &refusal) {
    std::atomic<bool> stop{false};
    std::atomic<long> swaps{0};
    std::thread swapper([&] {
        while (!stop.load()) {
            if (renameat2(AT_FDCWD, path.c_str(), AT_FDCWD, partner.c_str(), RENAME_EXCHANGE) != 0)
                return;
            swaps++;
        }
    });
    // The race starts with the first swap.
    while (swaps.load() == 0)
        std::this_thread::yield();
    int result = CHILD_ALL_RIGHT;
    for (int i = 0; i < SWAP_LOADS && result == CHILD_ALL_RIGHT; i++) {
        std::string fault = load_datafiles(folder, NEED_MONSTERS);
        if (fault.empty() ? !sound_frames_loaded() : fault != refusal) {
            std::fprintf(stderr, "load %d: \"%s\"%s\n", i, fault.c_str(),
                         fault.empty() ? " but not the sound file's frames" : "");
            result = CHILD_WRONG_RESULT;
        }
    }
    stop = true;
    swapper.join();
    unload_datafiles();
    return result;
}

class DatafileSwapTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(host_start_library());
        folder = make_temp_folder();
        ASSERT_FALSE(folder.empty());
    }
    void TearDown() override { remove_folder(folder); }

    std::string folder;
};

} // namespace

// ---------------------------------------------------------------------------
// Swapped while loaded
// ---------------------------------------------------------------------------

TEST_F(DatafileSwapTest, EachLoadIsTheSoundFileOrTheSwappedFilesRefusal) {
    std::string path = folder + "/" + MONSTER_DATAFILE;
    std::string partner = folder + "/partner.dat";
    std::vector<unsigned char> sound = datafile_bytes(frames(SOUND_COLOUR), DatFormat{});
    for (const SwapCase &c : swap_cases()) {
        SCOPED_TRACE(c.what);
        // The line the partner gets when it is loaded alone.
        ASSERT_TRUE(write_file(path, c.partner));
        std::string refusal = load_datafiles(folder, NEED_MONSTERS);
        ASSERT_NE(refusal, "");
        ASSERT_TRUE(write_file(path, sound));
        ASSERT_EQ(load_datafiles(folder, NEED_MONSTERS), "");
        ASSERT_TRUE(sound_frames_loaded());
        unload_datafiles();
        ASSERT_TRUE(write_file(partner, c.partner));

        std::fflush(nullptr);
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0)
            _exit(load_while_swapping(folder, path, partner, refusal));
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        EXPECT_FALSE(WIFSIGNALED(status)) << "the loader died of signal " << WTERMSIG(status);
        if (WIFEXITED(status)) {
            EXPECT_EQ(WEXITSTATUS(status), CHILD_ALL_RIGHT)
                << "a load gave a wrong result (its line is above)";
        }
    }
}

// ---------------------------------------------------------------------------
// Loaded from the copy
// ---------------------------------------------------------------------------

// The copy Allegro reads holds the bytes given, and no one can change it:
// not through its own descriptor, nor reopened by its /proc name for
// writing, nor by cutting or growing it.
TEST_F(DatafileSwapTest, TheCopyCannotBeChanged) {
    std::vector<unsigned char> sound = datafile_bytes(frames(SOUND_COLOUR), DatFormat{});
    int fd = sealed_memory_file("monsters.dat", sound.data(), sound.size());
    ASSERT_GE(fd, 0) << std::strerror(errno);
    std::string name = "/proc/self/fd/" + std::to_string(fd);
    EXPECT_EQ(read_file(name), sound);
    const unsigned char other = 0;
    EXPECT_EQ(pwrite(fd, &other, 1, 0), -1);
    EXPECT_EQ(errno, EPERM);
    int again = open(name.c_str(), O_RDWR);
    if (again >= 0) { // opening for writing may work; writing may not
        EXPECT_EQ(pwrite(again, &other, 1, 0), -1);
        EXPECT_EQ(errno, EPERM);
        close(again);
    }
    EXPECT_NE(ftruncate(fd, 1), 0);
    EXPECT_NE(ftruncate(fd, (off_t)sound.size() * 2), 0);
    EXPECT_EQ(read_file(name), sound);
    close(fd);
}

// Allegro loads the checked copy, not the file by its name: a folder whose
// name Allegro would take for "file#object" loads like any other.
TEST_F(DatafileSwapTest, AFolderNameWithAHashLoads) {
    std::string hashed = folder + "/art#2";
    ASSERT_EQ(mkdir(hashed.c_str(), 0700), 0);
    ASSERT_TRUE(write_file(hashed + "/" + MONSTER_DATAFILE,
                           datafile_bytes(frames(SOUND_COLOUR), DatFormat{})));
    EXPECT_EQ(load_datafiles(hashed, NEED_MONSTERS), "");
    EXPECT_TRUE(sound_frames_loaded());
    unload_datafiles();
}
