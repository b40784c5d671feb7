/*
 * Sets of files written together (file_set.h has the rules): staged, the
 * set decided by its journal, each file exchanged into place, and the
 * leftovers of killed writers finished.  The journal tells, for each file,
 * whether it is in place by its inode: a staged file keeps its inode when it
 * is renamed or exchanged, so the name the new inode sits at is what says
 * how far a killed writer got.
 */
#include "file_set.h"

#include "world/file_io.h"
#include "world/writer_mark.h"

#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The fixed start of a staging folder's name, and of the names the set
// keeps for itself inside one.
const char STAGE_PREFIX[] = ".roomedit-set.";
const char JOURNAL_NAME[] = ".roomedit-journal";
const char ASIDE_PREFIX[] = ".roomedit-old.";
const char JOURNAL_HEADER[] = "roomedit file set 1\n";

enum {
    STAGE_TRIES = 16,          // random names tried before giving up
    JOURNAL_LIMIT = 1 << 16,   // the most a journal may hold
    STAGE_MODE = 0700,
    MODE_BITS = 07777,
};

// One file of a decided set: its name and the inode its new bytes have.
struct JournalEntry {
    uint64_t device = 0, inode = 0;
    std::string name;
};

// ---------------------------------------------------------------------------
// Names
// ---------------------------------------------------------------------------

std::string join(const std::string &dir, const std::string &name) {
    return (std::filesystem::path(dir) / name).string();
}

std::string file_name(const std::string &path) {
    return std::filesystem::path(path).filename().string();
}

// The writer's mark in `entry` when it is a staging folder's name
// ".roomedit-set.MARK.RANDOM", else "".
std::string stage_mark(const char *entry) {
    std::string mark;
    const char *at = read_marked_name(entry, STAGE_PREFIX, &mark);
    return at && !*at ? mark : "";
}

// A new staging folder's name in `dir`, with this writer's mark.
std::string random_stage_name(const std::string &dir) {
    return join(dir, marked_name(STAGE_PREFIX));
}

// ---------------------------------------------------------------------------
// Steps on the folder
// ---------------------------------------------------------------------------

// Renames with the flags of renameat2; 0 or the errno value.
int rename_with(const std::string &from, const std::string &to, unsigned flags) {
    return renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), flags) == 0 ? 0 : errno;
}

// Flushes a folder's names to the disk.
void sync_names(const std::string &dir) {
    int fd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        if (file_sync)
            (void)fsync(fd);
        close(fd);
    }
}

// Whether anything is at `path` (a dangling link included).
bool taken(const std::string &path) {
    struct stat st;
    return lstat(path.c_str(), &st) == 0;
}

// Whether `path` is the inode of `entry`.
bool holds_inode(const std::string &path, const JournalEntry &entry) {
    struct stat st;
    return lstat(path.c_str(), &st) == 0 && (uint64_t)st.st_dev == entry.device &&
           (uint64_t)st.st_ino == entry.inode;
}

// How one file went into place, so that it can be undone.
enum PlaceStep {
    PLACED_NEW,       // nothing was there: the new file was renamed in
    PLACED_EXCHANGED, // the old file was swapped into the staging folder
    PLACED_MOVED,     // the old file was moved aside, then the new one in
};

// Puts `staged` at `target`; the old file, if any, ends at `staged` or at
// `aside`.  0 or the errno value.
int place(const std::string &staged, const std::string &target, const std::string &aside,
          PlaceStep &step) {
    if (!taken(target)) {
        step = PLACED_NEW;
        int error = rename_with(staged, target, RENAME_NOREPLACE);
        return error == EINVAL ? rename_with(staged, target, 0) : error;
    }
    step = PLACED_EXCHANGED;
    int error = rename_with(staged, target, RENAME_EXCHANGE);
    if (error != EINVAL && error != ENOSYS)
        return error;
    step = PLACED_MOVED;
    if ((error = rename_with(target, aside, 0)) != 0)
        return error;
    if ((error = rename_with(staged, target, 0)) != 0)
        (void)rename_with(aside, target, 0);
    return error;
}

// Undoes one `place`; 0 or the errno value.
int unplace(const std::string &staged, const std::string &target, const std::string &aside,
            PlaceStep step) {
    if (step == PLACED_EXCHANGED)
        return rename_with(staged, target, RENAME_EXCHANGE);
    int error = rename_with(target, staged, 0);
    if (error == 0 && step == PLACED_MOVED)
        error = rename_with(aside, target, 0);
    return error;
}

// Removes a staging folder and what is in it: the set's own files only.
void remove_stage(const std::string &stage) {
    std::error_code ignored;
    std::filesystem::remove_all(stage, ignored);
}

// ---------------------------------------------------------------------------
// The journal
// ---------------------------------------------------------------------------

// The journal's text for the staged files.
std::string journal_text(const std::vector<JournalEntry> &entries) {
    std::string text = JOURNAL_HEADER;
    for (const JournalEntry &e : entries) {
        char numbers[64];
        std::snprintf(numbers, sizeof numbers, "%" PRIu64 " %" PRIu64 " ", e.device, e.inode);
        text += numbers + e.name + "\n";
    }
    return text;
}

// Reads the journal of `stage`; false when there is none (or it is not
// whole, which a journal written the safe way never is).
bool read_journal(const std::string &stage, std::vector<JournalEntry> &entries) {
    std::vector<unsigned char> bytes;
    if (!read_whole_file(join(stage, JOURNAL_NAME).c_str(), bytes, JOURNAL_LIMIT))
        return false;
    std::string text(bytes.begin(), bytes.end());
    if (text.rfind(JOURNAL_HEADER, 0) != 0)
        return false;
    size_t at = sizeof JOURNAL_HEADER - 1;
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos)
            return false;
        std::string line = text.substr(at, end - at);
        JournalEntry e;
        int used = 0;
        if (std::sscanf(line.c_str(), "%" SCNu64 " %" SCNu64 " %n", &e.device, &e.inode, &used) != 2 ||
            used == 0)
            return false;
        e.name = line.substr((size_t)used);
        if (e.name.empty() || e.name.find('/') != std::string::npos)
            return false;
        entries.push_back(e);
        at = end + 1;
    }
    return true;
}

// Finishes the set a killed writer left in `stage` (inside `dir`): with a
// journal every file not yet at its new inode is put in place, without one
// nothing had changed; then the staging folder goes.
void finish_stage(const std::string &dir, const std::string &stage) {
    std::vector<JournalEntry> entries;
    if (read_journal(stage, entries)) {
        for (const JournalEntry &e : entries) {
            std::string target = join(dir, e.name), staged = join(stage, e.name);
            if (holds_inode(target, e) || !holds_inode(staged, e))
                continue;
            PlaceStep step;
            (void)place(staged, target, join(stage, ASIDE_PREFIX + e.name), step);
        }
        sync_names(dir);
    }
    remove_stage(stage);
    sync_names(dir);
}

} // namespace

// ---------------------------------------------------------------------------
// Leftovers of killed writers
// ---------------------------------------------------------------------------

int recover_file_sets(const std::string &dir) {
    DIR *d = opendir(dir.empty() ? "." : dir.c_str());
    if (!d)
        return 0;
    std::vector<std::string> names;
    while (dirent *e = readdir(d))
        if (!stage_mark(e->d_name).empty())
            names.push_back(e->d_name);
    closedir(d);
    int found = 0;
    for (const std::string &name : names) {
        std::string stage = join(dir, name);
        int fd = open(stage.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0)
            continue;
        // Held while it is finished, so that no one else finishes it too.
        if (abandoned_by_writer(fd, stage_mark(name.c_str()))) {
            finish_stage(dir, stage);
            found++;
        }
        close(fd);
    }
    return found;
}

// ---------------------------------------------------------------------------
// Writing a set
// ---------------------------------------------------------------------------

// Makes and locks a staging folder in `dir`; its descriptor, or -1 with
// `*error` set.
static int make_stage(const std::string &dir, std::string &stage, int *error) {
    for (int i = 0; i < STAGE_TRIES; i++) {
        stage = random_stage_name(dir);
        if (mkdir(stage.c_str(), STAGE_MODE) != 0) {
            if (errno == EEXIST)
                continue;
            *error = errno;
            return -1;
        }
        int fd = open(stage.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0 || flock(fd, LOCK_EX) != 0) {
            *error = errno;
            if (fd >= 0)
                close(fd);
            remove_stage(stage);
            return -1;
        }
        return fd;
    }
    *error = EEXIST;
    return -1;
}

// What stands at each path now: a folder or anything but a regular file or
// a link is refused before anything is written.  0 or the fault.
static int check_old_files(const std::vector<FileBytes> &files, std::vector<struct stat> &old,
                           std::vector<bool> &had, size_t *failed) {
    for (size_t i = 0; i < files.size(); i++) {
        *failed = i;
        std::string name = file_name(files[i].path);
        // A name the set keeps for itself, or one the journal cannot hold.
        if (name.empty() || name.rfind(".roomedit-", 0) == 0 || name.find('\n') != std::string::npos)
            return EINVAL;
        had[i] = lstat(files[i].path.c_str(), &old[i]) == 0;
        if (had[i] && S_ISDIR(old[i].st_mode))
            return EISDIR;
        if (had[i] && !S_ISREG(old[i].st_mode) && !S_ISLNK(old[i].st_mode))
            return FILE_FAULT_NOT_REGULAR;
    }
    return 0;
}

// Writes each file into the staging folder and notes its inode; 0 or the
// fault.
static int stage_files(const std::string &stage, const std::vector<FileBytes> &files,
                       const std::vector<struct stat> &old, const std::vector<bool> &had,
                       std::vector<JournalEntry> &entries, size_t *failed) {
    for (size_t i = 0; i < files.size(); i++) {
        *failed = i;
        JournalEntry e;
        e.name = file_name(files[i].path);
        std::string staged = join(stage, e.name);
        int fault = safe_write(staged.c_str(), files[i].bytes.data(), files[i].bytes.size(),
                               WRITE_REPLACING_ANY_LINK);
        if (fault != 0)
            return fault;
        // The new file keeps the old one's permissions.
        if (had[i] && S_ISREG(old[i].st_mode))
            (void)chmod(staged.c_str(), old[i].st_mode & MODE_BITS);
        struct stat st;
        if (lstat(staged.c_str(), &st) != 0)
            return errno;
        e.device = (uint64_t)st.st_dev;
        e.inode = (uint64_t)st.st_ino;
        entries.push_back(e);
        write_step_done();
    }
    return 0;
}

// Puts every staged file in place; on a failure the ones placed go back.
// 0 or the fault; `*stuck` when an old file could not be put back (the
// journal then stays, and the next set finishes this one).
static int place_all(const std::string &dir, const std::string &stage,
                     const std::vector<JournalEntry> &entries, size_t *failed, bool *stuck) {
    std::vector<PlaceStep> steps;
    for (size_t i = 0; i < entries.size(); i++) {
        PlaceStep step;
        std::string aside = join(stage, ASIDE_PREFIX + entries[i].name);
        int error = place(join(stage, entries[i].name), join(dir, entries[i].name), aside, step);
        if (error != 0) {
            *failed = i;
            while (!steps.empty()) {
                size_t k = steps.size() - 1;
                if (unplace(join(stage, entries[k].name), join(dir, entries[k].name),
                            join(stage, ASIDE_PREFIX + entries[k].name), steps[k]) != 0)
                    *stuck = true;
                steps.pop_back();
            }
            return error;
        }
        steps.push_back(step);
        write_step_done();
    }
    return 0;
}

int write_files_together(const std::string &dir, const std::vector<FileBytes> &files,
                         const std::function<bool(const std::string &stage)> &check, size_t *failed) {
    *failed = files.size();
    std::vector<struct stat> old(files.size());
    std::vector<bool> had(files.size(), false);
    int fault = check_old_files(files, old, had, failed);
    if (fault != 0)
        return fault;
    *failed = files.size();
    recover_file_sets(dir);

    std::string stage;
    int held = make_stage(dir, stage, &fault);
    if (held < 0)
        return fault;
    write_step_done();
    std::vector<JournalEntry> entries;
    fault = stage_files(stage, files, old, had, entries, failed);
    if (fault == 0 && !check(stage))
        fault = FILE_FAULT_REFUSED;
    if (fault == 0) {
        // From here on the set is decided: a kill leaves it to be finished.
        std::string text = journal_text(entries);
        fault = safe_write(join(stage, JOURNAL_NAME).c_str(), (const unsigned char *)text.data(),
                           text.size(), WRITE_REPLACING_ANY_LINK);
        *failed = files.size();
    }
    if (fault == 0) {
        sync_names(stage);
        write_step_done();
        bool stuck = false;
        fault = place_all(dir, stage, entries, failed, &stuck);
        if (stuck) {
            close(held);
            return fault;
        }
    }
    if (fault == 0) {
        sync_names(dir);
        write_step_done();
    }
    // Undecided or done: the journal goes first, then what is left.
    (void)unlink(join(stage, JOURNAL_NAME).c_str());
    write_step_done();
    remove_stage(stage);
    sync_names(dir);
    close(held);
    return fault;
}
