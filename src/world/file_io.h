/*
 * Reading and writing whole files, the one way every file of the editor and
 * its tools is opened: world files, names.rom and empty.rom, the datafiles.
 *
 * Only regular files are read or written: every open is non-blocking, so a
 * pipe or a device under a file's name cannot hang the editor, and a folder
 * is refused at once.  A safe write never destroys what was there: the bytes
 * go to a new file beside the target, are flushed to the disk and only then
 * renamed over it.  Every function reports its failure in errno.
 */
#pragma once

#include <cstddef>
#include <sys/types.h>
#include <vector>

// Opens `path` with `flags` (O_NONBLOCK and O_CLOEXEC added; `mode` for a
// new file).  -1, with errno set, unless it is a regular file: EISDIR for a
// folder, EINVAL for anything else.
int open_regular_file(const char *path, int flags, mode_t mode = 0);

// Reads up to `n` bytes, going on after short reads and interrupts.  Returns
// how many it got before the end of the file, or -1 on an error.
ssize_t read_up_to(int fd, void *bytes, size_t n);

// Writes all `n` bytes, going on after short writes and interrupts.
bool write_all(int fd, const void *bytes, size_t n);

// Reads the whole regular file `path` into `bytes`; EFBIG when it holds more
// than `limit` bytes.
bool read_whole_file(const char *path, std::vector<unsigned char> &bytes, size_t limit);

// Writes `n` bytes to `path` the safe way (a new file beside it, flushed,
// renamed over it; the folder flushed after).  The new file keeps an
// existing file's mode and owner; a link is written through.  On failure the
// old file is untouched and no new file is left.  A path that names anything
// but a regular file (a folder, a device, a pipe) is refused.
bool write_file_safely(const char *path, const unsigned char *bytes, size_t n);

// Whether a safe write waits until its bytes are on the disk (fsync) before
// it renames; only benchmarks turn it off, to time the rest apart.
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
};
extern SaveStep save_fault_step;
extern int save_fault_errno;
