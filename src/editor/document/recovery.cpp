/*
 * The recovery file: its name, the marks it carries, the autosave, the end
 * from outside and the word at start-up.
 *
 * This run's file is known by its name and by the file itself, held open
 * from the moment it is written (recovery.h says why a held descriptor
 * tells it from any later file at that name): a file of that name that is
 * not the one written here - the user saved a world under it, deleted it
 * and made another, or a later start found it - is never written over or
 * removed.
 */
#include "recovery.h"

#include "editor/base/text_entry.h"
#include "editor/document/document.h"
#include "screen/prompt_line.h"
#include "world/background_write.h"
#include "world/file_io.h"
#include "world/undo_history.h"
#include "world/world.h"
#include "world/world_file.h"

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <zlib.h>

int autosave_every_passes = AUTOSAVE_PASSES;

static const char SUFFIX[] = ".rcv";
enum {
    // Recovery names are at most 12 characters, ".rcv" among them, so that
    // the start-up notice naming one fits the prompt line.
    RECOVERY_NAME_MAX = 12,
    STEM_MAX = RECOVERY_NAME_MAX - (int)(sizeof SUFFIX - 1),
    LAST_NUMBER = 9,      // castle1.rcv .. castle9.rcv
    NOTICE_COLOUR = 69,
    USER_FOLDER_MODE = 0700,
};
static const char UNTITLED_STEM[] = "untitled";
static const char STATE_FOLDER[] = "/roomedit";                  // under $XDG_STATE_HOME
static const char HOME_STATE_FOLDER[] = "/.local/state/roomedit"; // under $HOME

// The marks a recovery file carries: the world file it was written for
// (absolute, "" untitled), that file's stamp as the work had it, and that a
// start has said it is stale.
static const char WORLD_MARK[] = "user.roomedit.world";
static const char WORLD_STAMP_MARK[] = "user.roomedit.world-stamp";
static const char STALE_MARK[] = "user.roomedit.stale-said";

RecoveryState recovery_state;

// The world's bytes on their way to the file: scratch of one write, and
// what a file taken as this run's must hold.
static unsigned char image[WORLD_FILE_SIZE];

// ---------------------------------------------------------------------------
// This run's file
// ---------------------------------------------------------------------------

// The checksum of a world's bytes, to tell what a file holds.
static uint32_t checksum_of(const unsigned char *bytes) {
    return (uint32_t)crc32(crc32(0L, Z_NULL, 0), bytes, WORLD_FILE_SIZE);
}

// Whether the held file still holds what was written into it: the same
// size and checksum (a write into it from elsewhere, even within one tick
// of the clock, changes them), and its stamp unchanged.
static bool held_file_unchanged(const struct stat &held) {
    const RecoveryState &own = recovery_state;
    if (!same_stamp(stamp_from(held), own.own_stamp))
        return false;
    unsigned char back[WORLD_FILE_SIZE + 1];
    ssize_t n = pread(own.own_fd, back, sizeof back, 0);
    return n == (ssize_t)WORLD_FILE_SIZE && checksum_of(back) == own.own_checksum;
}

// Whether `path` is the file this run wrote: the held file is still at that
// name and unchanged since it was written.
static bool is_own_file(const char *path) {
    const RecoveryState &own = recovery_state;
    if (!own.own_path[0] || own.own_fd < 0 || std::strcmp(path, own.own_path) != 0)
        return false;
    struct stat at, held;
    return lstat(path, &at) == 0 && S_ISREG(at.st_mode) && fstat(own.own_fd, &held) == 0 &&
           at.st_dev == held.st_dev && at.st_ino == held.st_ino && held_file_unchanged(held);
}

void release_recovery_file() {
    if (recovery_state.own_fd >= 0)
        close(recovery_state.own_fd);
    recovery_state.own_fd = -1;
    recovery_state.own_stamp = FileStamp{};
}

// Removes this run's file at own_path if it still is that file, and lets it go.
static void remove_own_file() {
    if (recovery_state.own_path[0] && is_own_file(recovery_state.own_path))
        unlink(recovery_state.own_path);
    release_recovery_file();
}

// Whether the file open as `fd` holds exactly the bytes of `image`.
static bool holds_image(int fd) {
    unsigned char back[WORLD_FILE_SIZE + 1];
    return read_up_to(fd, back, sizeof back) == (ssize_t)WORLD_FILE_SIZE &&
           std::memcmp(back, image, WORLD_FILE_SIZE) == 0;
}

// `path` as an absolute path ("" stays ""), so that a recovery file in the
// user's folder still names the world's.
static std::string absolute_path(const char *path) {
    if (!path[0] || path[0] == '/')
        return path;
    char cwd[PATH_MAX];
    if (!getcwd(cwd, sizeof cwd))
        return path;
    return std::string(cwd) + "/" + path;
}

// The world the next write is for: the shown world's own file as it stands.
static void note_world_of_write() {
    std::snprintf(recovery_state.for_world, sizeof recovery_state.for_world, "%s",
                  absolute_path(document_path()).c_str());
    recovery_state.for_world_stamp = document_stamp();
}

// Takes in the file just written at `path` (holding `image`) as this run's:
// held open, marked with its world, and the one written before under
// another name removed.  A file that is not what was written (changed in
// the moment since) is left alone and not taken.
static bool take_as_own(const char *path) {
    int fd = open(path, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    struct stat st;
    if (fd < 0)
        return false;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || !holds_image(fd)) {
        close(fd);
        return false;
    }
    std::string stamp = stamp_text(recovery_state.for_world_stamp);
    // Without the marks (a file system without extended attributes) the
    // file still recovers the world, as an untitled one.
    fsetxattr(fd, WORLD_MARK, recovery_state.for_world, std::strlen(recovery_state.for_world), 0);
    fsetxattr(fd, WORLD_STAMP_MARK, stamp.data(), stamp.size(), 0);
    fstat(fd, &st);
    if (std::strcmp(recovery_state.own_path, path) != 0) {
        remove_own_file();
        std::snprintf(recovery_state.own_path, sizeof recovery_state.own_path, "%s", path);
    } else {
        release_recovery_file();
    }
    recovery_state.own_fd = fd;
    recovery_state.own_stamp = stamp_from(st);
    recovery_state.own_checksum = checksum_of(image);
    return true;
}

// A background write that has finished: its file becomes this run's.
static void take_finished_write() {
    if (!recovery_state.own_pending || background_write_running())
        return;
    recovery_state.own_pending = false;
    if (background_write_finish() && take_as_own(recovery_state.own_path))
        return;
    // Not on the disk: the next autosave tries again, in the user's folder
    // when this one was beside the world.
    if (!recovery_state.own_in_fallback)
        recovery_state.beside_failed = true;
    recovery_state.saved_any = false;
}

// ---------------------------------------------------------------------------
// The name
// ---------------------------------------------------------------------------

std::string recovery_fallback_folder() {
    const char *state = std::getenv("XDG_STATE_HOME");
    if (state && state[0] == '/') // a relative one is to be ignored
        return std::string(state) + STATE_FOLDER;
    const char *home = std::getenv("HOME");
    if (home && home[0])
        return std::string(home) + HOME_STATE_FOLDER;
    return "";
}

// Makes `folder` and the folders above it, for the user alone.
static bool make_folders(const std::string &folder) {
    for (size_t at = 1; at <= folder.size(); at++) {
        if (at < folder.size() && folder[at] != '/')
            continue;
        std::string part = folder.substr(0, at);
        if (mkdir(part.c_str(), USER_FOLDER_MODE) != 0 && errno != EEXIST)
            return false;
    }
    struct stat st;
    return stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The name the recovery file takes now, in `out`: the first free one, or
// this run's own, beside the world or (with `fallback`) in the user's
// folder.  False when all ten are taken.
static bool choose_path(char out[RECOVERY_PATH_SIZE], bool fallback) {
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
    std::string folder(document, (size_t)folder_length);
    if (fallback) {
        folder = recovery_fallback_folder();
        if (folder.empty() || !make_folders(folder))
            return false;
        folder += "/";
    }
    for (int number = 0; number <= LAST_NUMBER; number++) {
        int n;
        if (number == 0)
            n = std::snprintf(out, RECOVERY_PATH_SIZE, "%s%.*s%s", folder.c_str(), stem_length, stem,
                              SUFFIX);
        else
            n = std::snprintf(out, RECOVERY_PATH_SIZE, "%s%.*s%d%s", folder.c_str(),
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

// ---------------------------------------------------------------------------
// Writing
// ---------------------------------------------------------------------------

// True when the recovery file holds the world as it stands.
static bool file_is_current() {
    return recovery_state.saved_any && recovery_state.saved_serial == history_state_serial() &&
           !history_room_differs(room_number());
}

void autosave_pass(bool as_before) {
    take_finished_write();
    if (!as_before)
        recovery_state.unsaved = world_has_unsaved_changes();
    if (!recovery_state.unsaved) {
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
    bool fallback = recovery_state.beside_failed;
    if (!fallback && !choose_path(path, false))
        fallback = true;
    if (fallback && !choose_path(path, true))
        return;
    encode_world(image);
    note_world_of_write();
    if (!background_write(path, image, WORLD_FILE_SIZE))
        return;
    // The name is this run's from now on; the file is held as its own once
    // the write is over.
    if (std::strcmp(recovery_state.own_path, path) != 0) {
        remove_own_file();
        std::snprintf(recovery_state.own_path, sizeof recovery_state.own_path, "%s", path);
    } else {
        release_recovery_file();
    }
    recovery_state.own_pending = true;
    recovery_state.own_in_fallback = fallback;
    recovery_state.saved_serial = history_state_serial();
    recovery_state.saved_any = true;
}

// Writes `image` to the recovery file beside the world or in the user's
// folder; true when it is on the disk and held as this run's.
static bool write_recovery_to(bool fallback) {
    char path[RECOVERY_PATH_SIZE];
    errno = 0;
    if (!choose_path(path, fallback)) {
        if (errno == 0 || errno == ENOENT)
            errno = EEXIST;
        return false;
    }
    if (safe_write(path, image, WORLD_FILE_SIZE, WRITE_REPLACING_LINK) != 0)
        return false;
    if (!take_as_own(path)) {
        errno = EEXIST;
        return false;
    }
    recovery_state.own_in_fallback = fallback;
    return true;
}

bool write_recovery_now() {
    if (recovery_state.own_pending) {
        bool ok = background_write_finish();
        recovery_state.own_pending = false;
        if (ok)
            take_as_own(recovery_state.own_path);
    }
    encode_world(image);
    note_world_of_write();
    errno = 0;
    bool written = !recovery_state.beside_failed && write_recovery_to(false);
    if (!written) {
        int beside = errno;
        written = write_recovery_to(true);
        if (!written && beside)
            errno = beside; // the world's folder's reason is the one to give
    }
    if (!written)
        return false;
    recovery_state.saved_serial = history_state_serial();
    recovery_state.saved_any = true;
    return true;
}

const char *recovery_file_name() { return recovery_state.own_path; }

void forget_recovery_file() {
    if (recovery_state.own_pending) {
        bool ok = background_write_finish();
        recovery_state.own_pending = false;
        if (ok)
            take_as_own(recovery_state.own_path);
    }
    remove_own_file();
    recovery_state.own_path[0] = '\0';
    recovery_state.saved_any = false;
    // Saved: the next work may lie in a folder that takes files again.
    recovery_state.beside_failed = false;
}

// ---------------------------------------------------------------------------
// Recovered worlds
// ---------------------------------------------------------------------------

// Whether `path` looks like a recovery file: the suffix, a regular file, a
// whole world's size.
static bool is_recovery_file(const char *path, struct stat *st) {
    size_t length = std::strlen(path), suffix = sizeof SUFFIX - 1;
    if (length <= suffix || std::strcmp(path + length - suffix, SUFFIX) != 0)
        return false;
    return lstat(path, st) == 0 && S_ISREG(st->st_mode) && st->st_size == WORLD_FILE_SIZE;
}

// The mark `name` of `path` (not through a link) as text; false without it.
static bool read_mark(const char *path, const char *name, std::string *out) {
    char value[DOCUMENT_PATH_MAX];
    ssize_t n = lgetxattr(path, name, value, sizeof value - 1);
    if (n < 0)
        return false;
    out->assign(value, (size_t)n);
    return true;
}

// Why the world a recovery file names may not be taken as its own file, so
// that a mark copied or forged elsewhere never leads a save out of the
// recovery file's folder: "" when it may (an absolute name in the folder
// the recovery file at `path` lies in, reached without links or "..").
static std::string distrust_of_world(const char *path, const std::string &world) {
    if (world[0] != '/')
        return "which is no absolute name";
    if (world.find("/../") != std::string::npos || world.find("/./") != std::string::npos)
        return "whose name climbs with ../";
    size_t slash = world.rfind('/');
    std::string world_folder = slash == 0 ? "/" : world.substr(0, slash);
    std::string name = world.substr(slash + 1);
    if (name.empty() || name == "." || name == "..")
        return "which is no file's name";
    std::string own = path;
    size_t own_slash = own.rfind('/');
    std::string own_folder = own_slash == std::string::npos ? "." : own_slash == 0 ? "/" : own.substr(0, own_slash);
    char real_own[PATH_MAX], real_world[PATH_MAX];
    if (!realpath(own_folder.c_str(), real_own) || !realpath(world_folder.c_str(), real_world))
        return "whose folder is not there";
    if (world_folder != real_world)
        return "which is reached through a link";
    if (world_folder != real_own)
        return "which is outside its own folder";
    struct stat st;
    if (lstat(world.c_str(), &st) == 0 && S_ISLNK(st.st_mode))
        return "which is reached through a link";
    return "";
}

bool read_recovery_marks(const char *path, std::string *world, FileStamp *world_stamp,
                         FileStamp *itself, std::string *why_untitled) {
    struct stat st;
    if (!is_recovery_file(path, &st))
        return false;
    *itself = stamp_from(st);
    *world_stamp = FileStamp{};
    // Without the marks (a file system without extended attributes, a copy
    // that dropped them, an older editor's file) it is still recovered
    // work, of an untitled world.
    if (!read_mark(path, WORLD_MARK, world)) {
        world->clear();
        return true;
    }
    std::string why = world->empty() ? "" : distrust_of_world(path, *world);
    if (!why.empty()) {
        if (why_untitled)
            *why_untitled = *world + " as its world, " + why;
        world->clear();
        return true;
    }
    // Inside the current folder the world is named from here, as the user
    // would type it.
    char cwd[PATH_MAX];
    if (getcwd(cwd, sizeof cwd)) {
        std::string here = std::string(cwd) + "/";
        if (world->size() > here.size() && world->compare(0, here.size(), here) == 0)
            world->erase(0, here.size());
    }
    std::string stamp;
    if (read_mark(path, WORLD_STAMP_MARK, &stamp))
        parse_stamp(stamp.c_str(), world_stamp);
    return true;
}

void remove_recovered_file(const char *path, const FileStamp &itself) {
    std::string world;
    FileStamp world_stamp, now;
    if (read_recovery_marks(path, &world, &world_stamp, &now) && same_stamp(now, itself)) {
        if (is_own_file(path))
            release_recovery_file();
        unlink(path);
    }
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

// Whether the world file the recovery file at `path` (stat `st`) was written
// for has been written since: then the file holds older work than that.
static bool is_stale(const char *path, const struct stat &st, std::string *world) {
    FileStamp world_stamp, itself;
    if (!read_recovery_marks(path, world, &world_stamp, &itself) || world->empty())
        return false;
    struct stat w;
    if (stat(world->c_str(), &w) != 0)
        return false;
    return w.st_mtim.tv_sec > st.st_mtim.tv_sec ||
           (w.st_mtim.tv_sec == st.st_mtim.tv_sec && w.st_mtim.tv_nsec > st.st_mtim.tv_nsec);
}

// What a look through the folders found.
struct RecoveryFinds {
    std::string newest;
    struct timespec newest_time = {0, 0};
    int found = 0;
};

// Looks through `folder` ("" the current one): stale files are said once
// (and marked so), the others counted as work to offer.
static void look_through(const std::string &folder, RecoveryFinds &finds) {
    DIR *dir = opendir(folder.empty() ? "." : folder.c_str());
    if (!dir)
        return;
    while (dirent *entry = readdir(dir)) {
        std::string path = folder.empty() ? entry->d_name : folder + "/" + entry->d_name;
        struct stat st;
        if (!is_recovery_file(path.c_str(), &st))
            continue;
        std::string world, said;
        if (is_stale(path.c_str(), st, &world)) {
            if (read_mark(path.c_str(), STALE_MARK, &said))
                continue;
            std::fprintf(stderr,
                         "roomedit: %s is older than %s, which was saved after it: not offered "
                         "(said once; the file stays)\n",
                         path.c_str(), world.c_str());
            lsetxattr(path.c_str(), STALE_MARK, "1", 1, 0);
            continue;
        }
        std::string why;
        FileStamp world_stamp, itself;
        if (read_recovery_marks(path.c_str(), &world, &world_stamp, &itself, &why) && !why.empty())
            std::fprintf(stderr, "roomedit: %s names %s: L loads it as an untitled world\n", path.c_str(),
                         why.c_str());
        finds.found++;
        const struct timespec &t = st.st_mtim;
        if (finds.newest.empty() || t.tv_sec > finds.newest_time.tv_sec ||
            (t.tv_sec == finds.newest_time.tv_sec && t.tv_nsec > finds.newest_time.tv_nsec)) {
            finds.newest = path;
            finds.newest_time = t;
        }
    }
    closedir(dir);
}

void announce_recovery_files() {
    RecoveryFinds finds;
    look_through("", finds);
    std::string fallback = recovery_fallback_folder();
    char here[PATH_MAX];
    if (!fallback.empty() && !(getcwd(here, sizeof here) && fallback == here))
        look_through(fallback, finds);
    if (!finds.found)
        return;
    std::fprintf(stderr,
                 "roomedit: %d recovery file%s here, written when the editor ended with unsaved "
                 "changes; the newest is %s: load it with L, typing its name\n",
                 finds.found, finds.found == 1 ? " is" : "s are", finds.newest.c_str());
    static const char OFFER[] = "Recover: L, type ";
    if (finds.newest.size() <= (size_t)FILE_NAME_MAX &&
        std::strlen(OFFER) + finds.newest.size() <= (size_t)PROMPT_CELLS) {
        std::string line = OFFER + finds.newest;
        show_prompt(line.c_str(), NOTICE_COLOUR);
    }
}
