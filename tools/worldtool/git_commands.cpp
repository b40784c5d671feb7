/*
 * text, merge and git-setup: their help, their files and their exit
 * status.  What a world looks like as text and how three of them merge
 * belong to world_text and world_merge; this reads the files, writes the
 * merge into OURS with the editor's safe write, and runs git for the
 * repository's configuration.
 */
#include "git_commands.h"

#include "world/file_io.h"
#include "world/world_file.h"
#include "world_input.h"
#include "world_merge.h"
#include "world_text.h"
#include "worldtool.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

enum { LARGEST_FILE = 64 << 20 }; // what text and merge read of any one file

static const char ATTRIBUTES_FILE[] = ".gitattributes";
static const char ATTRIBUTES_LINE[] = "*.rom merge=roomworld diff=roomworld";
static const char DRIVER_KEY[] = "merge.roomworld.driver";
static const char DRIVER_COMMAND[] = "worldtool merge %O %A %B";
static const char TEXTCONV_KEY[] = "diff.roomworld.textconv";
static const char TEXTCONV_COMMAND[] = "worldtool text";

// ---------------------------------------------------------------------------
// Help texts
// ---------------------------------------------------------------------------

const char *const TEXT_HELP =
    "usage: worldtool text WORLD\n"
    "Prints the world as stable lines of text, for git's textconv: per room\n"
    "its number, name, background, option, neighbours, mark, arm, other\n"
    "non-zero slots, its 16 rows of cells as tile numbers and one line per\n"
    "counted monster with its named fields; then the names, counts and\n"
    "monster entries no room shows, as compact runs (251*728).  An unchanged\n"
    "room prints the same lines, so a diff shows the rooms, rows and fields\n"
    "that changed.  A file that is no world (names.rom, empty.rom) prints as\n"
    "a hex and text dump, with status 0.\n";

const char *const MERGE_HELP =
    "usage: worldtool merge [--print] BASE OURS THEIRS\n"
    "Git's merge driver (%O %A %B): merges the three world files unit by\n"
    "unit - each cell, each property slot, each room name, each room's\n"
    "monsters (count and records together) - and writes the result into\n"
    "OURS (status 0).  A unit changed differently on both sides is a\n"
    "conflict: one line each (the room, the cell as col,row, the field or\n"
    "the monster slot, and the base, ours and theirs values), OURS left as\n"
    "it was, status 1.  A side that only visited a room (the panel's\n"
    "neighbour numbers) never conflicts.  Files that are no world merge\n"
    "as one unit.\n"
    "\n"
    "  --print    write nothing: list what the merge takes from each side\n"
    "             (ours, theirs, both) and every conflict, then a summary\n";

const char *const GIT_SETUP_HELP =
    "usage: worldtool git-setup\n"
    "Sets up the repository of the current folder for world files:\n"
    "adds the line\n"
    "  *.rom merge=roomworld diff=roomworld\n"
    "to .gitattributes at its top (unless there) and runs\n"
    "  git config merge.roomworld.driver \"worldtool merge %O %A %B\"\n"
    "  git config diff.roomworld.textconv \"worldtool text\"\n"
    "Commit .gitattributes; run git-setup again in every clone (git does not\n"
    "carry its configuration).  worldtool must be on PATH for git to run it.\n";

// ---------------------------------------------------------------------------
// Files
// ---------------------------------------------------------------------------

// A whole file, or false with one line saying why not.
static bool read_file(const std::string &path, std::vector<unsigned char> &bytes, std::string &err) {
    if (read_whole_file(path.c_str(), bytes, LARGEST_FILE))
        return true;
    err = unreadable(path, errno);
    return false;
}

// Reports a file failure and gives its exit status.
static int trouble(const std::string &what, std::string &err) {
    err += "worldtool: " + what + "\n";
    return EXIT_TROUBLE;
}

// ---------------------------------------------------------------------------
// text and merge
// ---------------------------------------------------------------------------

int run_text(const std::string &path, std::string &out, std::string &err) {
    std::vector<unsigned char> bytes;
    std::string fault;
    if (!read_file(path, bytes, fault))
        return trouble(fault, err);
    out += file_text(bytes.data(), bytes.size());
    return EXIT_DONE;
}

// Three worlds unit by unit, any other three files each as one unit.
int run_merge(const std::string &base_path, const std::string &ours_path, const std::string &theirs_path,
              bool print, std::string &out, std::string &err) {
    std::vector<unsigned char> base, ours, theirs;
    std::string fault;
    if (!read_file(base_path, base, fault) || !read_file(ours_path, ours, fault) ||
        !read_file(theirs_path, theirs, fault))
        return trouble(fault, err);
    MergeOutcome outcome;
    std::vector<unsigned char> result;
    if (base.size() == WORLD_FILE_SIZE && ours.size() == WORLD_FILE_SIZE && theirs.size() == WORLD_FILE_SIZE) {
        result.resize(WORLD_FILE_SIZE);
        merge_world_images(base.data(), ours.data(), theirs.data(), result.data(), print, outcome);
    } else {
        // A world beside something else (an empty base of two added
        // files, a file cut short) has no units to line up.
        std::string merged;
        merge_whole_files(std::string(base.begin(), base.end()), std::string(ours.begin(), ours.end()),
                          std::string(theirs.begin(), theirs.end()), merged, print, outcome);
        result.assign(merged.begin(), merged.end());
    }
    if (print) {
        out += outcome.taken_lines + merge_summary(outcome);
        return outcome.conflicts ? EXIT_FOUND : EXIT_DONE;
    }
    if (outcome.conflicts) {
        out += outcome.conflict_lines;
        return EXIT_FOUND;
    }
    // As every tool output: a new file renamed over the path, a link there
    // replaced (git's OURS is its own temporary file).
    if (result != ours &&
        !write_file_safely(ours_path.c_str(), result.data(), result.size(), WRITE_REPLACING_LINK))
        return trouble(ours_path + ": cannot write the merge: " +
                           (file_fault > 0 ? std::strerror(file_fault) : file_fault_words(file_fault)) +
                           " (the file is as it was)",
                       err);
    return EXIT_DONE;
}

// ---------------------------------------------------------------------------
// git-setup
// ---------------------------------------------------------------------------

// Runs git with `args`, its standard output kept in `output` (its errors
// dropped when `quiet`, as where a refusal is itself the answer); its exit
// status, or -1 when it could not be started.
static int run_git(const std::vector<std::string> &args, std::string &output, bool quiet = false) {
    int pipe_fds[2];
    if (pipe(pipe_fds) != 0)
        return -1;
    pid_t pid = fork();
    if (pid < 0) {
        close(pipe_fds[0]);
        close(pipe_fds[1]);
        return -1;
    }
    if (pid == 0) {
        dup2(pipe_fds[1], STDOUT_FILENO);
        if (quiet) {
            int null_fd = open("/dev/null", O_WRONLY);
            if (null_fd >= 0)
                dup2(null_fd, STDERR_FILENO);
        }
        close(pipe_fds[0]);
        close(pipe_fds[1]);
        std::vector<char *> argv;
        argv.push_back(const_cast<char *>("git"));
        for (const std::string &a : args)
            argv.push_back(const_cast<char *>(a.c_str()));
        argv.push_back(nullptr);
        execvp("git", argv.data());
        _exit(127);
    }
    close(pipe_fds[1]);
    char buffer[512];
    ssize_t got;
    while ((got = read(pipe_fds[0], buffer, sizeof buffer)) > 0 || (got < 0 && errno == EINTR))
        if (got > 0)
            output.append(buffer, (size_t)got);
    close(pipe_fds[0]);
    int status;
    while (waitpid(pid, &status, 0) < 0)
        if (errno != EINTR)
            return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Whether `program` is an executable in a folder of PATH.
static bool on_path(const char *program) {
    const char *path = std::getenv("PATH");
    std::string dirs = path ? path : "";
    size_t start = 0;
    while (start <= dirs.size()) {
        size_t end = dirs.find(':', start);
        if (end == std::string::npos)
            end = dirs.size();
        std::string dir = dirs.substr(start, end - start);
        std::string file = (dir.empty() ? "." : dir) + "/" + program;
        if (access(file.c_str(), X_OK) == 0)
            return true;
        start = end + 1;
    }
    return false;
}

// Whether `text` holds `line` as one of its lines.
static bool has_line(const std::string &text, const std::string &line) {
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        std::string l = text.substr(start, end - start);
        while (!l.empty() && (l.back() == '\r' || l.back() == ' ' || l.back() == '\t'))
            l.pop_back();
        if (l == line)
            return true;
        start = end + 1;
    }
    return false;
}

// The attributes line at the top of the work tree, then the two settings.
int run_git_setup(std::string &out, std::string &err) {
    std::string top;
    int status = run_git({"rev-parse", "--show-toplevel"}, top, true);
    if (status < 0 || status == 127)
        return trouble("cannot run git (install it, e.g. apt-get install git)", err);
    while (!top.empty() && top.back() == '\n')
        top.pop_back();
    if (status != 0 || top.empty())
        return trouble("not in a git work tree (run git-setup inside the repository's folder)", err);

    std::string attributes_path = top + "/" + ATTRIBUTES_FILE;
    std::vector<unsigned char> bytes;
    if (!read_whole_file(attributes_path.c_str(), bytes, LARGEST_FILE)) {
        if (errno != ENOENT)
            return trouble(attributes_path + ": cannot read it: " + std::strerror(errno), err);
        bytes.clear();
    }
    std::string attributes(bytes.begin(), bytes.end());
    if (has_line(attributes, ATTRIBUTES_LINE)) {
        out += std::string(ATTRIBUTES_FILE) + ": already holds " + ATTRIBUTES_LINE + "\n";
    } else {
        if (!attributes.empty() && attributes.back() != '\n')
            attributes += '\n';
        attributes += std::string(ATTRIBUTES_LINE) + "\n";
        if (!write_file_safely(attributes_path.c_str(), (const unsigned char *)attributes.data(),
                               attributes.size(), WRITE_REPLACING_LINK))
            return trouble(attributes_path + ": cannot write it: " +
                               (file_fault > 0 ? std::strerror(file_fault) : file_fault_words(file_fault)),
                           err);
        out += std::string(ATTRIBUTES_FILE) + ": added " + ATTRIBUTES_LINE + "\n";
    }

    const char *const settings[][2] = {{DRIVER_KEY, DRIVER_COMMAND}, {TEXTCONV_KEY, TEXTCONV_COMMAND}};
    for (const auto &setting : settings) {
        std::string ignored;
        if (run_git({"config", setting[0], setting[1]}, ignored) != 0)
            return trouble(std::string("git config ") + setting[0] + " failed", err);
        out += std::string("git config ") + setting[0] + " \"" + setting[1] + "\"\n";
    }
    if (!on_path("worldtool"))
        err += "worldtool: note: worldtool is not on PATH, so git cannot run it: install it "
               "(cmake --install) or add its folder to PATH\n";
    return EXIT_DONE;
}
