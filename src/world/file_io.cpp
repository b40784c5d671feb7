/*
 * Whole-file reading and writing for every file the editor and its tools
 * touch.
 *
 * A safe write makes a new file in the target's folder (so the rename cannot
 * cross file systems), writes and flushes it, checks the close (where a
 * delayed write error shows), and only then renames it over the target; any
 * failure removes the new file and leaves the old one whole.  Names are used
 * as given, with nothing but the file calls: no shell, no expansion.
 */
#include "file_io.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

bool file_sync = true;
SaveStep save_fault_step = SAVE_STEP_NONE;
int save_fault_errno = 0;

// ---------------------------------------------------------------------------
// Opening, reading and writing
// ---------------------------------------------------------------------------

// Opens `path` non-blocking; -1 with errno unless it is a regular file.
int open_regular_file(const char *path, int flags, mode_t mode) {
    int fd = open(path, flags | O_NONBLOCK | O_CLOEXEC, mode);
    if (fd < 0)
        return -1;
    struct stat st;
    if (fstat(fd, &st) != 0) {
        int error = errno;
        close(fd);
        errno = error;
        return -1;
    }
    if (!S_ISREG(st.st_mode)) {
        close(fd);
        errno = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
        return -1;
    }
    return fd;
}

// Reads up to `n` bytes; how many came before the end, or -1.
ssize_t read_up_to(int fd, void *bytes, size_t n) {
    unsigned char *at = (unsigned char *)bytes;
    size_t got = 0;
    while (got < n) {
        ssize_t r = read(fd, at + got, n - got);
        if (r < 0 && errno == EINTR)
            continue;
        if (r < 0)
            return -1;
        if (r == 0)
            break;
        got += (size_t)r;
    }
    return (ssize_t)got;
}

// Writes all `n` bytes; false with errno on the first failing write.
bool write_all(int fd, const void *bytes, size_t n) {
    const unsigned char *at = (const unsigned char *)bytes;
    size_t done = 0;
    while (done < n) {
        ssize_t r = write(fd, at + done, n - done);
        if (r < 0 && errno == EINTR)
            continue;
        if (r < 0)
            return false;
        if (r == 0) {
            errno = EIO;
            return false;
        }
        done += (size_t)r;
    }
    return true;
}

// The whole regular file into `bytes`; refused above `limit` bytes.
bool read_whole_file(const char *path, std::vector<unsigned char> &bytes, size_t limit) {
    int fd = open_regular_file(path, O_RDONLY);
    if (fd < 0)
        return false;
    struct stat st;
    if (fstat(fd, &st) != 0) {
        int error = errno;
        close(fd);
        errno = error;
        return false;
    }
    if ((unsigned long long)st.st_size > limit) {
        close(fd);
        errno = EFBIG;
        return false;
    }
    bytes.assign((size_t)st.st_size, 0);
    ssize_t got = read_up_to(fd, bytes.data(), bytes.size());
    int error = errno;
    close(fd);
    if (got < 0) {
        errno = error;
        return false;
    }
    if ((size_t)got != bytes.size()) {
        // The file shrank while it was read.
        errno = EIO;
        return false;
    }
    return true;
}

// ---------------------------------------------------------------------------
// The system calls of a safe write, each with its injected fault
// ---------------------------------------------------------------------------

// True (and errno set) when a test has asked `step` to fail.
static bool injected(SaveStep step) {
    if (save_fault_step != step)
        return false;
    errno = save_fault_errno;
    return true;
}

static int save_mkstemp(char *name) {
    if (injected(SAVE_STEP_CREATE))
        return -1;
    return mkostemp(name, O_CLOEXEC);
}

// A real disk fills part-way: under the injected fault half goes out, then
// the write fails.
static bool save_write_all(int fd, const unsigned char *bytes, size_t n) {
    if (save_fault_step != SAVE_STEP_WRITE)
        return write_all(fd, bytes, n);
    if (!write_all(fd, bytes, n / 2))
        return false;
    errno = save_fault_errno;
    return false;
}

static int save_fsync(int fd) {
    if (injected(SAVE_STEP_SYNC))
        return -1;
    return file_sync ? fsync(fd) : 0;
}

static int save_close(int fd) {
    int r = close(fd);
    if (injected(SAVE_STEP_CLOSE))
        return -1;
    return r;
}

static int save_rename(const char *from, const char *to) {
    if (injected(SAVE_STEP_RENAME))
        return -1;
    return rename(from, to);
}

// ---------------------------------------------------------------------------
// The safe write
// ---------------------------------------------------------------------------

// Fails with `error`, removing the temporary file if there is one.
static bool write_failed(int error, int fd, const char *temp) {
    if (fd >= 0)
        close(fd);
    if (temp)
        unlink(temp);
    errno = error;
    return false;
}

// Makes sure the rename itself reaches the disk; the file is already in
// place, so a folder that cannot be synced does not fail the write.
static void sync_folder(const char *folder) {
    int fd = open(folder[0] ? folder : ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        (void)fsync(fd);
        close(fd);
    }
}

bool write_file_safely(const char *path, const unsigned char *bytes, size_t n) {
    if (!path || !path[0])
        return write_failed(ENOENT, -1, nullptr);
    size_t length = std::strlen(path);
    if (path[length - 1] == '/')
        return write_failed(EISDIR, -1, nullptr);

    // A link is written through, so the file it names is replaced and the
    // link stays.  (A dangling link is replaced itself.)
    static char target[PATH_MAX];
    struct stat st;
    if (lstat(path, &st) == 0 && S_ISLNK(st.st_mode) && realpath(path, target)) {
        // realpath has the final name.
    } else if (length < sizeof target) {
        std::memcpy(target, path, length + 1);
    } else {
        return write_failed(ENAMETOOLONG, -1, nullptr);
    }

    bool exists = stat(target, &st) == 0;
    if (exists && !S_ISREG(st.st_mode))
        return write_failed(S_ISDIR(st.st_mode) ? EISDIR : EINVAL, -1, nullptr);

    const char *slash = std::strrchr(target, '/');
    int folder_length = slash ? (int)(slash - target + 1) : 0;
    static char folder[PATH_MAX];
    static char temp[PATH_MAX + 32];
    std::snprintf(folder, sizeof folder, "%.*s", folder_length, target);
    int written = std::snprintf(temp, sizeof temp, "%s.%.64s.XXXXXX", folder, target + folder_length);
    if (written < 0 || (size_t)written >= sizeof temp)
        return write_failed(ENAMETOOLONG, -1, nullptr);

    int fd = save_mkstemp(temp);
    if (fd < 0)
        return write_failed(errno, -1, nullptr);

    // The new file takes the old one's mode (and owner, where allowed);
    // a first write gets what "wb" would have given it.
    if (exists) {
        (void)fchmod(fd, st.st_mode & 07777);
        (void)fchown(fd, st.st_uid, st.st_gid);
    } else {
        mode_t mask = umask(0);
        umask(mask);
        (void)fchmod(fd, 0666 & ~mask);
    }

    if (!save_write_all(fd, bytes, n))
        return write_failed(errno, fd, temp);
    if (save_fsync(fd) != 0)
        return write_failed(errno, fd, temp);
    if (save_close(fd) != 0)
        return write_failed(errno, -1, temp);
    if (save_rename(temp, target) != 0)
        return write_failed(errno, -1, temp);
    if (file_sync)
        sync_folder(folder);
    return true;
}
