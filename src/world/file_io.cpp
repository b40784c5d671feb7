/*
 * Whole-file reading and writing for every file the editor and its tools
 * touch (file_io.h has the rules of a safe write).  Every system call's
 * result is checked; a failure removes whatever the write made and leaves
 * the target as it was.  Names are used as given, with nothing but the file
 * calls: no shell, no expansion.
 *
 * Why each way of writing:
 *   - an unnamed temporary (O_TMPFILE), named only once its bytes are on the
 *     disk: a write killed at any moment leaves no file behind;
 *   - a named temporary where the file system has no unnamed files;
 *   - either way, a temporary's name is of a form no user chooses
 *     (".roomedit-temp.MARK.RANDOM.NAME", MARK the writer's process id and
 *     start time) and the writer holds a flock on it, so the next write of
 *     that name can prove a leftover is one a killed writer made before it
 *     removes it, and never touches a live writer's;
 *   - in place where a rename cannot be used: the folder takes no new file
 *     (the file itself may still be writable) or the file has other hard
 *     links, which a rename would split from them.
 */
#include "file_io.h"

#include "world/writer_mark.h"

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <mutex>
#include <dirent.h>
#include <filesystem>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

bool file_sync = true;
SaveStep save_fault_step = SAVE_STEP_NONE;
int save_fault_errno = 0;
bool file_write_unnamed = true;
int write_kill_at = 0;
int write_steps_taken = 0;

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

// The sizes and modes of a safe write.
enum {
    TEMP_BASE_MAX = 64,  // characters of the file's name kept in a temporary's
    NAME_TRIES = 16,     // random temporary names tried before giving up
    WRITE_BITS = 0222,
    MODE_BITS = 07777,
    NEW_FILE_MODE = 0666, // what "wb" gives a new file, before the umask
};

// Copied in through a mapping, not written: no write can come short, and
// the seals need the mapping gone, which munmap makes sure of.
int sealed_memory_file(const char *name, const unsigned char *bytes, size_t n) {
    const int final_seals = F_SEAL_WRITE | F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_SEAL;
    int fd = memfd_create(name, MFD_CLOEXEC | MFD_ALLOW_SEALING);
    if (fd < 0)
        return -1;
    bool ok = ftruncate(fd, (off_t)n) == 0;
    if (ok && n > 0) {
        void *at = mmap(nullptr, n, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
        ok = at != MAP_FAILED;
        if (ok) {
            std::memcpy(at, bytes, n);
            munmap(at, n);
        }
    }
    if (ok && fcntl(fd, F_ADD_SEALS, final_seals) == 0)
        return fd;
    int error = errno;
    close(fd);
    errno = error;
    return -1;
}

// ---------------------------------------------------------------------------
// Injected faults of a safe write
// ---------------------------------------------------------------------------

void write_step_done() {
    write_steps_taken++;
    if (write_kill_at > 0 && write_steps_taken == write_kill_at)
        raise(SIGKILL);
}

// True (and errno set) when a test has asked `step` to fail.
static bool injected(SaveStep step) {
    if (save_fault_step != step)
        return false;
    errno = save_fault_errno;
    return true;
}

// ---------------------------------------------------------------------------
// Paths
// ---------------------------------------------------------------------------

// The folder part of `path` with its slash ("" for a bare name).
static std::string folder_prefix(const std::string &path) {
    return (std::filesystem::path(path).parent_path() / "").string();
}

// The name after the last slash.
static std::string base_name(const std::string &path) {
    return std::filesystem::path(path).filename().string();
}

// The folder of `path`, as open() takes it.
static std::string folder_of(const std::string &path) {
    std::string folder = folder_prefix(path);
    return folder.empty() ? std::string(".") : folder;
}

// The real path of a folder, or "" when it does not resolve.
static std::string real_folder(const std::string &folder) {
    char real[PATH_MAX];
    return realpath(folder.c_str(), real) ? std::string(real) : std::string();
}

// Where a write through links would go, as an absolute path.
std::string write_target(const char *path) {
    if (!path || !path[0])
        return "";
    struct stat st;
    char real[PATH_MAX];
    if (lstat(path, &st) == 0 && S_ISLNK(st.st_mode))
        return realpath(path, real) ? std::string(real) : std::string();
    std::string folder = real_folder(folder_of(path));
    if (folder.empty())
        return "";
    return (folder == "/" ? "" : folder) + "/" + base_name(path);
}

// One existing file under both names.
bool same_file(const char *a, const char *b) {
    struct stat sa, sb;
    return stat(a, &sa) == 0 && stat(b, &sb) == 0 && sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

// ---------------------------------------------------------------------------
// Steps shared by both ways of writing
// ---------------------------------------------------------------------------

// Writes all `n` bytes from offset 0, going on after short writes and
// interrupts; 0 or the errno value.  Under the injected faults half goes
// out, then the write fails (a disk filling part-way) or the process dies.
static int write_bytes(int fd, const unsigned char *bytes, size_t n) {
    bool half_done = false;
    size_t done = 0;
    while (done < n) {
        size_t want = n - done;
        if (half_done && save_fault_step == SAVE_STEP_KILL)
            raise(SIGKILL);
        if (save_fault_step == SAVE_STEP_WRITE || save_fault_step == SAVE_STEP_KILL) {
            // A real disk fills part-way: half goes out, the rest fails.
            if (half_done)
                return save_fault_errno;
            want = n / 2;
            half_done = true;
        }
        ssize_t r = pwrite(fd, bytes + done, want, (off_t)done);
        if (r < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        done += (size_t)r;
    }
    return 0;
}

// fsync, unless turned off or made to fail.
static int sync_file(int fd) {
    if (injected(SAVE_STEP_SYNC))
        return errno;
    return (file_sync && fsync(fd) != 0) ? errno : 0;
}

// close, whose delayed write errors count.
static int close_file(int fd) {
    int r = close(fd);
    if (injected(SAVE_STEP_CLOSE))
        return errno;
    return r != 0 ? errno : 0;
}

// Makes sure a new name in `folder` reaches the disk; the file is already
// in place, so a folder that cannot be synced does not fail the write.
static void sync_folder(const std::string &folder) {
    if (!file_sync)
        return;
    int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        (void)fsync(fd);
        close(fd);
    }
}

// A file that exists: refused unless its permission allows writing, as
// opening it for writing would decide (and a file with no write bit at all
// counts as read-only even for root).
static int check_writable(const std::string &target, const struct stat &st) {
    if ((st.st_mode & WRITE_BITS) == 0)
        return FILE_FAULT_READ_ONLY;
    if (faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0)
        return (errno == EACCES || errno == EPERM) ? FILE_FAULT_READ_ONLY : errno;
    return 0;
}

// Refused by its permission: the file a write through links would reach.
int write_refusal(const char *path) {
    std::string target = write_target(path);
    struct stat st;
    if (target.empty() || stat(target.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return 0;
    int fault = check_writable(target, st);
    return fault == FILE_FAULT_READ_ONLY ? fault : 0;
}

// ---------------------------------------------------------------------------
// In place
// ---------------------------------------------------------------------------

// Writes over the file itself: space reserved first so that a full disk
// refuses before any byte changes, then the bytes, the length, the flush.
static int write_in_place(const std::string &target, const unsigned char *bytes, size_t n) {
    int fd = open(target.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return (errno == EACCES || errno == EPERM) ? FILE_FAULT_READ_ONLY : errno;
    struct stat st;
    int error = fstat(fd, &st) != 0 ? errno : !S_ISREG(st.st_mode) ? FILE_FAULT_NOT_REGULAR : 0;
    if (error == 0 && (size_t)st.st_size < n && fallocate(fd, 0, 0, (off_t)n) != 0 &&
        errno != EOPNOTSUPP && errno != ENOSYS)
        error = errno;
    if (error == 0)
        error = write_bytes(fd, bytes, n);
    if (error == 0)
        write_step_done();
    if (error == 0 && (size_t)st.st_size > n && ftruncate(fd, (off_t)n) != 0)
        error = errno;
    if (error == 0)
        error = sync_file(fd);
    if (error != 0) {
        close(fd);
        return error;
    }
    write_step_done();
    return close_file(fd);
}

// ---------------------------------------------------------------------------
// Through a temporary file
// ---------------------------------------------------------------------------

// The fixed start of every temporary's name: no user's file is named so.
static const char TEMP_PREFIX[] = ".roomedit-temp.";

// The end of every temporary name of `base`: the name, cut to 64.
static std::string temp_end(const std::string &base) {
    return base.substr(0, TEMP_BASE_MAX);
}

// The writer's mark in `entry` when it is a temporary
// ".roomedit-temp.MARK.RANDOM.BASE" of the file named `base`, else "".
static std::string temp_mark(const char *entry, const std::string &base) {
    std::string mark;
    const char *at = read_marked_name(entry, TEMP_PREFIX, &mark);
    if (!at || *at++ != '.' || temp_end(base) != at)
        return "";
    return mark;
}

// Removes the temporaries of `base` in `folder` that killed writers left:
// only regular files of exactly that form whose writer is gone and whose
// lock nobody holds.  A live writer's temporary and every other file stay.
static void remove_stale_temps(const std::string &folder, const std::string &base) {
    DIR *d = opendir(folder.c_str());
    if (!d)
        return;
    int dfd = dirfd(d);
    while (dirent *e = readdir(d)) {
        std::string mark = temp_mark(e->d_name, base);
        if (mark.empty())
            continue;
        int fd = openat(dfd, e->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        struct stat held, named;
        if (fd < 0)
            continue;
        // Still the file that was proven abandoned when it is removed.
        if (fstat(fd, &held) == 0 && S_ISREG(held.st_mode) && abandoned_by_writer(fd, mark) &&
            fstatat(dfd, e->d_name, &named, AT_SYMLINK_NOFOLLOW) == 0 && named.st_dev == held.st_dev &&
            named.st_ino == held.st_ino)
            (void)unlinkat(dfd, e->d_name, 0);
        close(fd);
    }
    closedir(d);
}

// A random temporary name for `base` in `prefix`, with this writer's mark.
static std::string random_temp_name(const std::string &prefix, const std::string &base) {
    return prefix + marked_name(TEMP_PREFIX) + "." + temp_end(base);
}

// A new file's place in `folder`: unnamed where the file system allows
// (`temp` left empty), else a named temporary in `temp`.  Either way locked
// before it has a name, so no other writer takes it for a leftover.
static int make_temp(const std::string &target, int &fd, std::string &temp) {
    if (injected(SAVE_STEP_CREATE))
        return errno;
    std::string folder = folder_of(target);
    remove_stale_temps(folder, base_name(target));
    temp.clear();
    if (file_write_unnamed) {
        fd = open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
        if (fd >= 0) {
            (void)flock(fd, LOCK_EX);
            return 0;
        }
        // Older kernels and some file systems have no unnamed files.
        if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)
            return errno;
    }
    for (int i = 0; i < NAME_TRIES; i++) {
        std::string name = random_temp_name(folder_prefix(target), base_name(target));
        fd = open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd >= 0) {
            (void)flock(fd, LOCK_EX);
            temp = name;
            return 0;
        }
        if (errno != EEXIST)
            return errno;
    }
    return EEXIST;
}

// Gives the unnamed file open as `fd` the name `name`.
static int link_unnamed(int fd, const std::string &name) {
    char proc[64];
    std::snprintf(proc, sizeof proc, "/proc/self/fd/%d", fd);
    if (linkat(AT_FDCWD, proc, AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0)
        return 0;
    if (errno != ENOENT)
        return errno;
    // Without /proc, as a privileged process may.
    return linkat(fd, "", AT_FDCWD, name.c_str(), AT_EMPTY_PATH) == 0 ? 0 : errno;
}

// Names the unnamed file: straight at `target` when nothing is there yet,
// else at a random temporary name (left in `temp`) for the rename.
static int name_unnamed(int fd, const std::string &target, bool exists, std::string &temp) {
    if (!exists) {
        // This link is what puts the file in place, as the rename would.
        if (injected(SAVE_STEP_RENAME))
            return errno;
        int error = link_unnamed(fd, target);
        if (error != EEXIST)
            return error;
    }
    for (int i = 0; i < NAME_TRIES; i++) {
        temp = random_temp_name(folder_prefix(target), base_name(target));
        int error = link_unnamed(fd, temp);
        if (error != EEXIST)
            return error;
    }
    temp.clear();
    return EEXIST;
}

// Writes through a temporary file; false in `refused` when the folder took
// no temporary file, so the caller may write in place instead.
static int write_by_rename(const std::string &target, const struct stat *old, const unsigned char *bytes,
                           size_t n, bool &refused) {
    refused = false;
    int fd = -1;
    std::string temp;
    int error = make_temp(target, fd, temp);
    if (error != 0) {
        refused = error == EACCES || error == EPERM || error == EROFS;
        return error;
    }
    bool unnamed = temp.empty();
    write_step_done();
    // The new file takes the old one's mode (and owner, where allowed); a
    // first write gets what "wb" would have given it.
    if (old) {
        (void)fchmod(fd, old->st_mode & MODE_BITS);
        (void)fchown(fd, old->st_uid, old->st_gid);
    } else {
        mode_t mask = umask(0);
        umask(mask);
        (void)fchmod(fd, NEW_FILE_MODE & ~mask);
    }
    error = write_bytes(fd, bytes, n);
    if (error == 0) {
        write_step_done();
        error = sync_file(fd);
    }
    bool placed = false; // the unnamed file went straight to the target
    if (error == 0 && unnamed) {
        write_step_done();
        error = name_unnamed(fd, target, old != nullptr, temp);
        placed = error == 0 && temp.empty();
    }
    if (error == 0)
        write_step_done();
    int closed = close_file(fd);
    if (error == 0)
        error = closed;
    if (error == 0 && !placed) {
        write_step_done();
        if (injected(SAVE_STEP_RENAME))
            error = errno;
    }
    if (error == 0 && !placed && rename(temp.c_str(), target.c_str()) != 0)
        error = errno;
    if (error != 0) {
        if (!temp.empty())
            unlink(temp.c_str());
        else if (placed)
            unlink(target.c_str());
        return error;
    }
    write_step_done();
    sync_folder(folder_of(target));
    return 0;
}

// ---------------------------------------------------------------------------
// The whole write
// ---------------------------------------------------------------------------

// The whole write; 0 or why it failed.
static int write_whole_file(const char *path, const unsigned char *bytes, size_t n, WriteLinks links) {
    if (!path || !path[0])
        return FILE_FAULT_NO_NAME;
    std::string target = path;
    if (target.back() == '/')
        return EISDIR;

    struct stat st;
    bool replacing = links == WRITE_REPLACING_LINK || links == WRITE_REPLACING_ANY_LINK;
    if (lstat(path, &st) == 0 && S_ISLNK(st.st_mode) && !replacing) {
        char real[PATH_MAX];
        if (realpath(path, real)) {
            if (links == WRITE_THROUGH_LINK_IN_FOLDER &&
                real_folder(folder_of(path)) != real_folder(folder_of(real)))
                return FILE_FAULT_LINK_ELSEWHERE;
            target = real;
        } else if (errno != ENOENT) {
            return errno;
        }
        // A dangling link names nothing to keep: it is replaced itself.
    }

    bool exists = lstat(target.c_str(), &st) == 0 && !S_ISLNK(st.st_mode);
    if (exists && S_ISDIR(st.st_mode))
        return EISDIR;
    if (exists && !S_ISREG(st.st_mode))
        return FILE_FAULT_NOT_REGULAR;
    if (exists) {
        int error = check_writable(target, st);
        if (error != 0)
            return error;
        if (st.st_nlink > 1 && links != WRITE_REPLACING_ANY_LINK)
            return write_in_place(target, bytes, n);
    }
    bool refused = false;
    int error = write_by_rename(target, exists ? &st : nullptr, bytes, n, refused);
    // In place only where that reaches no other name: a hard-linked file
    // that must get a file of its own is refused instead.
    bool own_file = !exists || st.st_nlink == 1 || links != WRITE_REPLACING_ANY_LINK;
    if (error != 0 && refused && exists && own_file)
        return write_in_place(target, bytes, n);
    return error;
}

// The autosave writes from a thread of its own: one safe write at a time,
// since the umask is the process's and the temporary names count.
static std::mutex one_at_a_time;

// The whole write, one at a time.
int safe_write(const char *path, const unsigned char *bytes, size_t n, WriteLinks links) {
    std::lock_guard<std::mutex> hold(one_at_a_time);
    return write_whole_file(path, bytes, n, links);
}

// ---------------------------------------------------------------------------
// Words for failures
// ---------------------------------------------------------------------------

// At most 13 characters, so that "Cannot save " and a 12-character name
// with them fit in the 39 cells of the prompt line's longest text.
const char *file_fault_words(int fault) {
    switch (fault) {
    case 0: return "done";
    case FILE_FAULT_READ_ONLY: return "read-only";
    case FILE_FAULT_NOT_REGULAR: return "not a file";
    case FILE_FAULT_LINK_ELSEWHERE: return "link outside";
    case FILE_FAULT_NO_NAME: return "no name";
    case FILE_FAULT_TOO_SHORT: return "too short";
    case EROFS: return "read-only";
    case EACCES:
    case EPERM: return "no permission";
    case ENOSPC:
    case EDQUOT: return "disk full";
    case EISDIR: return "a folder";
    case EINVAL: return "not a file"; // what open_regular_file says of the rest
    case ENOENT: return "not found";
    case ENOTDIR: return "no folder";
    case ENAMETOOLONG: return "name too long";
    case ELOOP: return "link loop";
    case EIO: return "disk error";
    case EBUSY:
    case ETXTBSY: return "busy";
    case ENOMEM:
    case EMFILE:
    case ENFILE: return "out of memory";
    case EEXIST: return "name taken";
    default: return "system error";
    }
}

// The system's words where there are some; a FileFault has none.
std::string file_fault_reason(int fault) {
    switch (fault) {
    case FILE_FAULT_READ_ONLY: return "it is read-only";
    case FILE_FAULT_NOT_REGULAR: return "it is not a regular file (a device, a pipe or a socket)";
    case FILE_FAULT_LINK_ELSEWHERE: return "it is a link leading out of its folder";
    case FILE_FAULT_NO_NAME: return "no file name";
    case FILE_FAULT_TOO_SHORT: return "it is too short";
    default: return std::strerror(fault);
    }
}
