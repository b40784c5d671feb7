/*
 * Reading and writing whole files, the one way every file of the editor and
 * its tools is opened: world files, names.rom and empty.rom, the datafiles,
 * the tools' outputs.
 *
 * Only regular files are read or written: every open is non-blocking, so a
 * pipe or a device under a file's name cannot hang the editor, and a folder
 * is refused at once.
 *
 * A safe write never loses what was there.  The file's own permission
 * decides, as opening it for writing would: a read-only file is refused.
 * Normally the bytes go to an unnamed file in the target's folder
 * (O_TMPFILE), which is flushed, named and renamed over the target, so a
 * failure or a kill at any point leaves the old file whole.  Where the file
 * system has no unnamed files a named temporary is made instead.  Either
 * way the only name a write gives anything but the target is
 * ".roomedit-temp.PID-START.RANDOM.NAME" (PID and START the writing
 * process's id and start time, NAME the target's name cut to 64
 * characters), held under a flock while it is written; a kill leaves at
 * most that one file, and the next write of NAME removes such a file only
 * when its lock is free and its writer's process is gone.  Nothing else is
 * ever removed, so a user's ".NAME.backup" and the like stay; writers of
 * one name at once each finish, and the last rename wins.  Where the folder cannot take a temporary
 * file, or the file has other hard links (which a rename would split from
 * it), the file is written in place: space reserved first, every step
 * checked, flushed.
 */
#pragma once

#include <cstddef>
#include <string>
#include <sys/types.h>
#include <vector>

// Opens `path` with `flags` (O_NONBLOCK and O_CLOEXEC added; `mode` for a
// new file).  -1, with errno set, unless it is a regular file: EISDIR for a
// folder, EINVAL for anything else.
int open_regular_file(const char *path, int flags, mode_t mode = 0);

// Reads up to `n` bytes, going on after short reads and interrupts.  Returns
// how many it got before the end of the file, or -1 on an error.
ssize_t read_up_to(int fd, void *bytes, size_t n);

// Reads the whole regular file `path` into `bytes`; EFBIG when it holds more
// than `limit` bytes.
bool read_whole_file(const char *path, std::vector<unsigned char> &bytes, size_t limit);

// How a safe write treats a symbolic link at its path.
enum WriteLinks {
    WRITE_THROUGH_LINK,           // the file the link names gets the bytes
    WRITE_THROUGH_LINK_IN_FOLDER, // only if that file is in the link's folder
    WRITE_REPLACING_LINK,         // the link itself is replaced by the file
    // The path gets a file of its own: a symbolic link or a hard link there
    // is replaced, never written through (what the tools' outputs need, so
    // a link planted in an output folder cannot reach another file).
    WRITE_REPLACING_ANY_LINK,
};

// Failures of a safe write that are no errno value (errno values are
// positive).
enum FileFault {
    FILE_FAULT_READ_ONLY = -1,      // the file's permission forbids writing
    FILE_FAULT_NOT_REGULAR = -2,    // a device, a pipe, a socket
    FILE_FAULT_LINK_ELSEWHERE = -3, // a link leading out of its folder
    FILE_FAULT_NO_NAME = -4,        // an empty path
    FILE_FAULT_TOO_SHORT = -5,      // read whole, but shorter than it must be
};

// Writes `n` bytes as the whole contents of `path`, the safe way above.  0
// when written, else why not: an errno value or a FileFault (the one way
// every file operation of the world and the tools says a failure: the fault
// is returned, never kept aside, so any thread may write, and each caller
// words it for its reader with file_fault_words or file_fault_reason).  On
// failure the old file is as it was (written in place: unless the disk
// failed part-way through writing over it) and nothing new is left.  A
// path that names anything but a regular file (a folder, a device, a pipe)
// is refused.
int safe_write(const char *path, const unsigned char *bytes, size_t n,
               WriteLinks links = WRITE_THROUGH_LINK);

// A word or two for a failure (an errno value or a FileFault), short enough
// for the prompt line (13 characters at most).
const char *file_fault_words(int fault);

// The reason for a failure in a few words for a tool's message: the
// system's text for an errno value, words of its own for a FileFault.
std::string file_fault_reason(int fault);

// The absolute path a write through links would reach: the file a link
// names (every link followed), or the path itself in its real folder; ""
// when that cannot be told (a dangling link, a folder that does not exist).
std::string write_target(const char *path);

// FILE_FAULT_READ_ONLY when the existing file a write through links at
// `path` would reach is one its permission forbids writing, else 0: so that
// a command can say so before it asks anything.
int write_refusal(const char *path);

// Whether `a` and `b` name one existing file (the same device and inode,
// links followed).
bool same_file(const char *a, const char *b);

// A private file in memory holding `n` bytes that nobody can change (this
// process included: it is sealed against writing, shrinking and growing),
// for a library that only reads files by name: its descriptor, read
// through "/proc/self/fd/N".  -1 with errno set when it cannot be made.
int sealed_memory_file(const char *name, const unsigned char *bytes, size_t n);

// Whether a safe write waits until its bytes are on the disk (fsync); only
// benchmarks and fuzzers turn it off, to time the rest apart.
extern bool file_sync;

// ---------------------------------------------------------------------------
// Fault injection for tests: the system calls of a safe write that tests
// cannot make fail for real (tests run as root).  In normal running the step
// is SAVE_STEP_NONE and nothing is injected.
// ---------------------------------------------------------------------------

enum SaveStep {
    SAVE_STEP_NONE,
    SAVE_STEP_CREATE, // the temporary file cannot be made
    SAVE_STEP_WRITE,  // half the bytes are written, then the next write fails
    SAVE_STEP_SYNC,   // fsync fails
    SAVE_STEP_CLOSE,  // close reports a delayed write error
    SAVE_STEP_RENAME, // the rename over the target fails
    SAVE_STEP_KILL,   // the process is killed half-way through writing
};
extern SaveStep save_fault_step;
extern int save_fault_errno;
// False to write as on a file system without unnamed files (O_TMPFILE).
extern bool file_write_unnamed;

// Kills for tests, between any two steps of a write: every step a write
// takes (a temporary made, its bytes written, flushed, named, closed,
// renamed, the folder flushed; a set's staging, journal and exchanges)
// counts one in write_steps_taken, and the process kills itself with
// SIGKILL once the count reaches write_kill_at (0: never).
extern int write_kill_at;
extern int write_steps_taken;
void write_step_done();
