/*
 * The recovery file: its name, the autosave, the end from outside and the
 * word at start-up.
 *
 * This run's file is known by its name and by the file itself (device and
 * inode after the write): a file of that name that is not the one written
 * here - the user saved a world under it, or a later start found it - is
 * never written over or removed.
 */
#include "recovery.h"

#include "editor/document.h"
#include "editor/text_entry.h"
#include "screen/prompt_line.h"
#include "world/background_write.h"
#include "world/file_io.h"
#include "world/undo_history.h"
#include "world/world.h"
#include "world/world_file.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

int autosave_every_passes = AUTOSAVE_PASSES;

static const char SUFFIX[] = ".rcv";
enum {
    // The load command's entry takes FILE_NAME_MAX characters, ".rcv" among them.
    STEM_MAX = FILE_NAME_MAX - (int)(sizeof SUFFIX - 1),
    LAST_NUMBER = 9,      // castle1.rcv .. castle9.rcv
    NOTICE_COLOUR = 69,
};
static const char UNTITLED_STEM[] = "untitled";

RecoveryState recovery_state;

// The world's bytes on their way to the file: scratch of one write.
static unsigned char image[WORLD_FILE_SIZE];

// ---------------------------------------------------------------------------
// The name
// ---------------------------------------------------------------------------

// Whether `path` is the file this run wrote.
static bool is_own_file(const char *path) {
    struct stat st;
    const RecoveryState &own = recovery_state;
    return own.own_path[0] && std::strcmp(path, own.own_path) == 0 && lstat(path, &st) == 0 &&
           S_ISREG(st.st_mode) && st.st_dev == own.own_device && st.st_ino == own.own_inode;
}

// The name the recovery file takes now, in `out`: the first free one, or
// this run's own.  False when all ten are taken.
static bool choose_path(char out[RECOVERY_PATH_SIZE]) {
    const char *document = document_path();
    const char *slash = std::strrchr(document, '/');
    int folder_length = slash ? (int)(slash - document + 1) : 0;
    const char *base = document + folder_length;
    const char *dot = std::strrchr(base, '.');
    int stem_length = (dot && dot != base) ? (int)(dot - base) : (int)std::strlen(base);
    const char *stem = base;
    if (stem_length == 0) {
        stem = UNTITLED_STEM;
        stem_length = (int)std::strlen(UNTITLED_STEM);
    }
    if (stem_length > STEM_MAX)
        stem_length = STEM_MAX;
    for (int number = 0; number <= LAST_NUMBER; number++) {
        int n;
        if (number == 0)
            n = std::snprintf(out, RECOVERY_PATH_SIZE, "%.*s%.*s%s", folder_length, document,
                              stem_length, stem, SUFFIX);
        else
            n = std::snprintf(out, RECOVERY_PATH_SIZE, "%.*s%.*s%d%s", folder_length, document,
                              stem_length < STEM_MAX ? stem_length : STEM_MAX - 1, stem, number,
                              SUFFIX);
        if (n < 0 || n >= RECOVERY_PATH_SIZE)
            return false;
        struct stat st;
        if (lstat(out, &st) != 0 ? errno == ENOENT : is_own_file(out))
            return true;
    }
    return false;
}

// Takes in the file just written as this run's, and removes the one it
// wrote before under another name.
static void take_as_own(const char *path) {
    struct stat st;
    if (lstat(path, &st) != 0)
        return;
    if (recovery_state.own_path[0] && std::strcmp(recovery_state.own_path, path) != 0 &&
        is_own_file(recovery_state.own_path))
        unlink(recovery_state.own_path);
    if (path != recovery_state.own_path)
        std::snprintf(recovery_state.own_path, sizeof recovery_state.own_path, "%s", path);
    recovery_state.own_device = st.st_dev;
    recovery_state.own_inode = st.st_ino;
}

// A background write that has finished: its file becomes this run's.
static void take_finished_write() {
    if (!recovery_state.own_pending || background_write_running())
        return;
    recovery_state.own_pending = false;
    if (background_write_finish())
        take_as_own(recovery_state.own_path);
    else
        recovery_state.saved_any = false; // not on the disk: the next autosave tries again
}

// ---------------------------------------------------------------------------
// Writing
// ---------------------------------------------------------------------------

// True when the recovery file holds the world as it stands.
static bool file_is_current() {
    return recovery_state.saved_any && recovery_state.saved_serial == history_state_serial() &&
           !history_room_differs(room_number());
}

void autosave_pass() {
    take_finished_write();
    if (!world_has_unsaved_changes()) {
        if (recovery_state.own_path[0] && !recovery_state.own_pending)
            forget_recovery_file();
        return;
    }
    if (autosave_every_passes <= 0 || ++recovery_state.passes < autosave_every_passes)
        return;
    recovery_state.passes = 0;
    if (recovery_state.own_pending || file_is_current())
        return;
    char path[RECOVERY_PATH_SIZE];
    if (!choose_path(path))
        return;
    encode_world(image);
    if (!background_write(path, image, WORLD_FILE_SIZE))
        return;
    // The name is this run's from now on; the file is checked as its own
    // once the write is over.
    if (recovery_state.own_path[0] && std::strcmp(recovery_state.own_path, path) != 0 &&
        is_own_file(recovery_state.own_path))
        unlink(recovery_state.own_path);
    std::snprintf(recovery_state.own_path, sizeof recovery_state.own_path, "%s", path);
    recovery_state.own_device = 0;
    recovery_state.own_inode = 0;
    recovery_state.own_pending = true;
    recovery_state.saved_serial = history_state_serial();
    recovery_state.saved_any = true;
}

bool write_recovery_now() {
    if (recovery_state.own_pending) {
        bool ok = background_write_finish();
        recovery_state.own_pending = false;
        if (ok)
            take_as_own(recovery_state.own_path);
    }
    char path[RECOVERY_PATH_SIZE];
    if (!choose_path(path)) {
        errno = EEXIST;
        return false;
    }
    encode_world(image);
    if (!write_file_safely(path, image, WORLD_FILE_SIZE, WRITE_REPLACING_LINK))
        return false;
    take_as_own(path);
    recovery_state.saved_serial = history_state_serial();
    recovery_state.saved_any = true;
    return true;
}

const char *recovery_file_name() { return recovery_state.own_path; }

void forget_recovery_file() {
    if (recovery_state.own_pending) {
        background_write_finish();
        recovery_state.own_pending = false;
        take_as_own(recovery_state.own_path);
    }
    if (recovery_state.own_path[0] && is_own_file(recovery_state.own_path))
        unlink(recovery_state.own_path);
    recovery_state.own_path[0] = '\0';
    recovery_state.saved_any = false;
}

// ---------------------------------------------------------------------------
// The end from outside and the next start
// ---------------------------------------------------------------------------

// "SIGTERM" (SIGHUP, SIGINT) or "signal N".
static void signal_name(int signal, char *out, size_t size) {
    if (signal == SIGTERM)
        std::snprintf(out, size, "SIGTERM");
    else if (signal == SIGHUP)
        std::snprintf(out, size, "SIGHUP");
    else if (signal == SIGINT)
        std::snprintf(out, size, "SIGINT");
    else
        std::snprintf(out, size, "signal %d", signal);
}

// "ended by SIGTERM" or "the display went away", and the end signals that
// came while it was ending: "ended by SIGTERM (a second end signal, SIGHUP,
// was held until the end)".  Called after the write, so that signals that
// came during it are counted.
static void describe_end(HostEnd cause, int signal, char *out, size_t size) {
    char first[32];
    signal_name(signal, first, sizeof first);
    int written = cause == HOST_END_DISPLAY ? std::snprintf(out, size, "the display went away")
                                            : std::snprintf(out, size, "ended by %s", first);
    int last = 0;
    int later = host_later_end_signals(&last);
    if (later <= 0 || written < 0 || (size_t)written >= size)
        return;
    char last_name[32];
    signal_name(last, last_name, sizeof last_name);
    bool after_a_signal = cause != HOST_END_DISPLAY;
    if (later == 1)
        std::snprintf(out + written, size - written, " (%s end signal, %s, was held until the end)",
                      after_a_signal ? "a second" : "an", last_name);
    else
        std::snprintf(out + written, size - written,
                      " (%d %send signals, the last %s, were held until the end)", later,
                      after_a_signal ? "more " : "", last_name);
}

int end_from_outside(HostEnd cause, int signal) {
    int status = cause == HOST_END_DISPLAY ? (int)EXIT_DISPLAY_GONE : EXIT_SIGNAL_BASE + signal;
    char what[128];
    if (!world_has_unsaved_changes()) {
        forget_recovery_file();
        describe_end(cause, signal, what, sizeof what);
        std::fprintf(stderr, "roomedit: %s; the world had no unsaved changes\n", what);
        return status;
    }
    if (write_recovery_now()) {
        describe_end(cause, signal, what, sizeof what);
        std::fprintf(stderr, "roomedit: %s; the unsaved world is in %s\n", what,
                     recovery_state.own_path);
        return status;
    }
    int error = errno;
    describe_end(cause, signal, what, sizeof what);
    std::fprintf(stderr, "roomedit: %s; the unsaved world could not be written to a recovery file: %s\n",
                 what, std::strerror(error));
    return EXIT_RECOVERY_FAILED;
}

// Whether `name` in the current folder looks like a recovery file: the
// suffix, a regular file, a whole world's size.
static bool is_recovery_file(const char *name) {
    size_t length = std::strlen(name), suffix = sizeof SUFFIX - 1;
    if (length <= suffix || std::strcmp(name + length - suffix, SUFFIX) != 0)
        return false;
    struct stat st;
    return stat(name, &st) == 0 && S_ISREG(st.st_mode) && st.st_size == WORLD_FILE_SIZE;
}

void announce_recovery_files() {
    DIR *folder = opendir(".");
    if (!folder)
        return;
    char newest[256] = "";
    time_t newest_time = 0;
    int found = 0;
    while (dirent *entry = readdir(folder)) {
        if (!is_recovery_file(entry->d_name))
            continue;
        struct stat st;
        stat(entry->d_name, &st);
        found++;
        if (!newest[0] || st.st_mtime > newest_time) {
            std::snprintf(newest, sizeof newest, "%s", entry->d_name);
            newest_time = st.st_mtime;
        }
    }
    closedir(folder);
    if (!found)
        return;
    std::fprintf(stderr,
                 "roomedit: %d recovery file%s here, written when the editor ended with unsaved "
                 "changes; the newest is %s: load it with L, typing its name\n",
                 found, found == 1 ? " is" : "s are", newest);
    if (std::strlen(newest) <= FILE_NAME_MAX) {
        char line[64];
        std::snprintf(line, sizeof line, "Recover: L, type %s", newest);
        show_prompt(line, NOTICE_COLOUR);
    }
}
