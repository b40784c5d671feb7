/*
 * The outputs of a command, checked and written.  A set is staged in a
 * hidden folder inside the output folder (so that the renames stay on one
 * file system) and each file is then exchanged with the old one in one
 * step (renameat2 RENAME_EXCHANGE), so that every old file is still at hand
 * to put back until the last new one is in place.  Where the file system
 * cannot exchange, the old file is moved aside first and the new one
 * renamed in.
 */
#include "tool_outputs.h"

#include "world/file_io.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace {

enum { MODE_BITS = 07777 };

// The name after the last slash.
std::string file_name(const std::string &path) {
    return std::filesystem::path(path).filename().string();
}

// Whether `path` is a regular file holding exactly `bytes`.
bool holds_exactly(const std::string &path, const std::vector<unsigned char> &bytes) {
    struct stat st;
    if (lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || (size_t)st.st_size != bytes.size())
        return false;
    std::vector<unsigned char> there;
    return read_whole_file(path.c_str(), there, bytes.size()) && there == bytes;
}

// Whether anything at all is at `path` (a dangling link included).
bool taken(const std::string &path) {
    struct stat st;
    return lstat(path.c_str(), &st) == 0;
}

// "PATH: cannot write it: REASON" for the errno value or FileFault.
std::string cannot_write(const std::string &path, int fault) {
    return path + ": cannot write it: " + file_fault_reason(fault);
}

// How one file of a set went into place, so that it can be undone.
enum PlaceStep {
    PLACED_NEW,       // nothing was there: the new file was renamed in
    PLACED_EXCHANGED, // the old file was swapped into the staging folder
    PLACED_MOVED,     // the old file was moved aside, then the new one in
};

// Renames with the flags of renameat2; errno on failure.
int rename_with(const std::string &from, const std::string &to, unsigned flags) {
    return renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), flags) == 0 ? 0 : errno;
}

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

// Undoes one `place`.
void unplace(const std::string &staged, const std::string &target, const std::string &aside,
             PlaceStep step) {
    if (step == PLACED_EXCHANGED) {
        (void)rename_with(staged, target, RENAME_EXCHANGE);
    } else {
        (void)rename_with(target, staged, 0);
        if (step == PLACED_MOVED)
            (void)rename_with(aside, target, 0);
    }
}

// Removes the staging folder and what is left in it.
void remove_stage(const std::string &stage) {
    std::error_code ignored;
    std::filesystem::remove_all(stage, ignored);
}

// Flushes a folder's new names to the disk.
void sync_folder(const std::string &dir) {
    int fd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        if (file_sync)
            (void)fsync(fd);
        close(fd);
    }
}

} // namespace

// ---------------------------------------------------------------------------
// What is already there
// ---------------------------------------------------------------------------

std::string first_replaced_file(const ToolOutputs &outputs, const std::vector<std::string> &rivals) {
    for (const ToolOutput &o : outputs)
        if (taken(o.path) && !holds_exactly(o.path, o.bytes))
            return o.path;
    for (const std::string &r : rivals)
        if (taken(r))
            return r;
    return "";
}

std::string replace_refusal(const std::string &path, const std::string &command) {
    return path + ": is there and differs from what " + command +
           " writes; not replaced (give --force to replace it)";
}

// A rival is named as what it is, not as a file the command writes.
std::string rival_refusal(const std::string &path, const std::string &command) {
    return path + ": is a map in another format beside the one " + command +
           " writes, which import would refuse; not removed (give --force to remove it)";
}

std::string remove_rivals(const std::vector<std::string> &rivals) {
    for (const std::string &r : rivals) {
        struct stat st;
        if (lstat(r.c_str(), &st) != 0)
            continue;
        if (S_ISDIR(st.st_mode))
            return r + ": is a folder; not removed";
        if (unlink(r.c_str()) != 0)
            return r + ": cannot remove it: " + std::strerror(errno);
    }
    return "";
}

// ---------------------------------------------------------------------------
// Writing
// ---------------------------------------------------------------------------

std::string write_outputs(const ToolOutputs &outputs) {
    for (const ToolOutput &o : outputs) {
        if (!write_file_safely(o.path.c_str(), o.bytes.data(), o.bytes.size(),
                               WRITE_REPLACING_ANY_LINK))
            return cannot_write(o.path, file_fault);
    }
    return "";
}

std::string write_outputs_together(const std::string &dir, const ToolOutputs &outputs,
                                   const std::function<std::string(const std::string &)> &check,
                                   bool *refused) {
    *refused = false;
    // What is at each path now: a link is replaced, anything else but a
    // regular file refused before anything is written.
    std::vector<struct stat> old(outputs.size());
    std::vector<bool> had(outputs.size(), false);
    for (size_t i = 0; i < outputs.size(); i++) {
        had[i] = lstat(outputs[i].path.c_str(), &old[i]) == 0;
        if (had[i] && S_ISDIR(old[i].st_mode))
            return cannot_write(outputs[i].path, EISDIR);
        if (had[i] && !S_ISREG(old[i].st_mode) && !S_ISLNK(old[i].st_mode))
            return cannot_write(outputs[i].path, FILE_FAULT_NOT_REGULAR);
    }
    std::string pattern = (std::filesystem::path(dir) / ".new-files.XXXXXX").string();
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    if (!mkdtemp(name.data()))
        return cannot_write(outputs.empty() ? dir : outputs[0].path, errno);
    std::string stage = name.data();

    std::vector<std::string> staged, aside;
    for (size_t i = 0; i < outputs.size(); i++) {
        staged.push_back((std::filesystem::path(stage) / file_name(outputs[i].path)).string());
        aside.push_back(staged.back() + ".old");
        const ToolOutput &o = outputs[i];
        if (!write_file_safely(staged[i].c_str(), o.bytes.data(), o.bytes.size(),
                               WRITE_REPLACING_ANY_LINK)) {
            int fault = file_fault;
            remove_stage(stage);
            return cannot_write(o.path, fault);
        }
        // The new file keeps the old one's permissions.
        if (had[i] && S_ISREG(old[i].st_mode))
            (void)chmod(staged[i].c_str(), old[i].st_mode & MODE_BITS);
    }
    std::string fault = check(stage);
    if (!fault.empty()) {
        remove_stage(stage);
        *refused = true;
        return fault;
    }
    std::vector<PlaceStep> steps;
    for (size_t i = 0; i < outputs.size(); i++) {
        PlaceStep step;
        int error = place(staged[i], outputs[i].path, aside[i], step);
        if (error != 0) {
            while (!steps.empty()) {
                size_t k = steps.size() - 1;
                unplace(staged[k], outputs[k].path, aside[k], steps[k]);
                steps.pop_back();
            }
            remove_stage(stage);
            return cannot_write(outputs[i].path, error);
        }
        steps.push_back(step);
    }
    sync_folder(dir);
    remove_stage(stage);
    return "";
}
