/*
 * The outputs of a command, checked and written: one file at a time by
 * file_io's safe write, a set together by file_set's (staged, decided by a
 * journal, exchanged into place, finished after a kill by the next set).
 */
#include "tool_outputs.h"

#include "world/file_io.h"
#include "world/file_set.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace {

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
        int fault = safe_write(o.path.c_str(), o.bytes.data(), o.bytes.size(), WRITE_REPLACING_ANY_LINK);
        if (fault != 0)
            return cannot_write(o.path, fault);
    }
    return "";
}

std::string write_outputs_together(const std::string &dir, const ToolOutputs &outputs,
                                   const std::function<std::string(const std::string &)> &check,
                                   bool *refused) {
    std::string said;
    auto accepted = [&](const std::string &stage) {
        said = check(stage);
        return said.empty();
    };
    size_t failed = 0;
    int fault = write_files_together(dir, outputs, accepted, &failed);
    *refused = fault == FILE_FAULT_REFUSED;
    if (fault == 0 || *refused)
        return said;
    return cannot_write(failed < outputs.size() ? outputs[failed].path : dir, fault);
}
