/*
 * text, merge, resolve and git-setup: their help, their files and their
 * exit status.  What a world looks like as text and how three of them merge
 * belong to world_text and world_merge; this reads the files, writes merges
 * with the editor's safe write, asks git for the three versions of a file
 * it holds unmerged, and runs git for the repository's configuration.
 */
#include "git_commands.h"

#include "output.h"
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
#include <iterator>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

enum { LARGEST_FILE = 64 << 20 }; // what text and merge read of any one file

static const char ATTRIBUTES_FILE[] = ".gitattributes";
static const char ATTRIBUTES_LINE[] = "*.rom merge=roomworld diff=roomworld";
// Committed beside .gitattributes, so that every clone and every teammate
// leaves the scratch files out, git-setup run there or not.
static const char IGNORE_FILE[] = ".gitignore";
static const char *const IGNORE_LINES[] = {
    "names.rom", // the name command's scratch file: nothing reads it back
    "*.rcv",     // the editor's recovery files
};
static const char NAMES_FILE[] = "names.rom";

// The configuration git-setup sets, in the order it sets it.
static const char *const SETTINGS[][2] = {
    {"merge.roomworld.driver", "worldtool merge %O %A %B"},
    // Git's inner merge of two merge bases (a criss-cross) uses this driver.
    {"merge.roomworld.recursive", "roomworld-inner"},
    {"merge.roomworld-inner.driver", "worldtool merge --inner %O %A %B"},
    {"diff.roomworld.textconv", "worldtool text"},
    // A hunk is headed by the room block it lies in.
    {"diff.roomworld.xfuncname", "^(room [0-9]+|off the map|past the world.*)$"},
};

// ---------------------------------------------------------------------------
// Help texts
// ---------------------------------------------------------------------------

const char *const TEXT_HELP =
    "usage: worldtool text WORLD\n"
    "Prints the world as stable lines of text, for git's textconv: per room\n"
    "its number, three lines that never change (map place, ROM location,\n"
    "what a visit sets), name, background, option, neighbours, mark, arm,\n"
    "other non-zero slots, its 16 rows of cells as tile numbers and one line\n"
    "per counted monster as info tells it (start cell, patrol, frames,\n"
    "direction, speed); then the names, counts and monster entries no room\n"
    "shows, as compact runs (251*728).  An unchanged room prints the same\n"
    "lines, so a diff shows the rooms, rows and fields that changed.  A file\n"
    "that is no world (names.rom, empty.rom) prints as a hex and text dump,\n"
    "and so do bytes past a world's 68810, the first 262144 of them: status\n"
    "0 whatever the file's size.\n";

const char *const MERGE_HELP =
    "usage: worldtool merge [--print | --inner] BASE OURS THEIRS\n"
    "Git's merge driver (%O %A %B): merges the three world files unit by\n"
    "unit - each cell, each property slot, each room name, each room's\n"
    "monsters (count and records together) - and writes the result into\n"
    "OURS: status 0.  A unit changed differently on both sides is a\n"
    "conflict: one line each (the room, the cell as col,row, the field or\n"
    "the monster slot, and the base, ours and theirs values); OURS then\n"
    "holds every unit that does not conflict merged (both sides' clean\n"
    "changes) and ours at each conflict, and the status is 1, so git holds\n"
    "the file unmerged for worldtool resolve.  A side that only visited a\n"
    "room (the panel's neighbour numbers) never conflicts.  Files that are\n"
    "no world merge as one unit.\n"
    "\n"
    "  --print    write nothing: list what the merge takes from each side\n"
    "             (ours, theirs, both) and every conflict, then a summary\n"
    "  --inner    git's inner merge of two merge bases (merge.roomworld.\n"
    "             recursive): each conflicting unit is written from BASE,\n"
    "             quietly, status 0, so the merge it serves conflicts there\n"
    "             again rather than taking one side's resolution unasked\n";

const char *const RESOLVE_HELP =
    "usage: worldtool resolve --ours|--theirs|--list WORLD\n"
    "For a world git holds unmerged after a merge, rebase or cherry-pick\n"
    "that conflicted: reads git's three versions of it (:1: base, :2: ours,\n"
    ":3: theirs) and writes WORLD as their merge with every conflicting unit\n"
    "taken from the side named and every clean change of both sides, then\n"
    "prints what it took.  It leaves 'git add WORLD' to you.  A WORLD that\n"
    "was changed since the merge (fixed in the editor) is refused, as\n"
    "resolving would replace that work; 'git checkout -m WORLD' brings the\n"
    "merge back first.  In a rebase, ours is the branch rebased onto and\n"
    "theirs the commit being replayed, as git counts them.\n"
    "\n"
    "  --ours     ours at each conflict (what the merge left in WORLD)\n"
    "  --theirs   theirs at each conflict\n"
    "  --list     write nothing: the conflict lines again (status 1, or 0\n"
    "             when there is none)\n"
    "Outside a merge, or for a file git does not hold unmerged: one line\n"
    "and status 2, nothing written.\n";

const char *const GIT_SETUP_HELP =
    "usage: worldtool git-setup\n"
    "Sets up the repository of the current folder for world files:\n"
    "adds the line\n"
    "  *.rom merge=roomworld diff=roomworld\n"
    "to .gitattributes at its top and the lines\n"
    "  names.rom\n"
    "  *.rcv\n"
    "to .gitignore at its top (each unless there: the name command's scratch\n"
    "file and the recovery files stay out of git, in every clone, as the\n"
    "file is committed), then runs\n"
    "  git config merge.roomworld.driver \"worldtool merge %O %A %B\"\n"
    "  git config merge.roomworld.recursive roomworld-inner\n"
    "  git config merge.roomworld-inner.driver \"worldtool merge --inner %O %A %B\"\n"
    "  git config diff.roomworld.textconv \"worldtool text\"\n"
    "  git config diff.roomworld.xfuncname \"^(room [0-9]+|off the map|past the world.*)$\"\n"
    "Commit .gitattributes and .gitignore; run git-setup again in every\n"
    "clone (git does not carry its configuration).  worldtool must be on\n"
    "PATH for git to run it.\n";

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

// The first bytes of any file, however large, and its whole length: the
// text dumps no more than these.
int run_text(const std::string &path, std::string &out, std::string &err) {
    int fd = open_regular_file(path.c_str(), O_RDONLY);
    struct stat st;
    if (fd < 0 || fstat(fd, &st) != 0) {
        std::string fault = unreadable(path, errno);
        if (fd >= 0)
            close(fd);
        return trouble(fault, err);
    }
    std::vector<unsigned char> bytes((size_t)WORLD_FILE_SIZE + TEXT_DUMP_LIMIT);
    ssize_t got = read_up_to(fd, bytes.data(), bytes.size());
    int error = errno;
    close(fd);
    if (got < 0)
        return trouble(unreadable(path, error), err);
    out += file_text(bytes.data(), (size_t)got, (size_t)st.st_size);
    return EXIT_DONE;
}

// Three images merged, worlds unit by unit and any other files each as one
// unit, the result in `result`.
static void merge_images(const std::vector<unsigned char> &base, const std::vector<unsigned char> &ours,
                         const std::vector<unsigned char> &theirs, bool list, ConflictSide side,
                         std::vector<unsigned char> &result, MergeOutcome &outcome) {
    if (base.size() == WORLD_FILE_SIZE && ours.size() == WORLD_FILE_SIZE && theirs.size() == WORLD_FILE_SIZE) {
        result.resize(WORLD_FILE_SIZE);
        merge_world_images(base.data(), ours.data(), theirs.data(), result.data(), list, outcome, side);
        return;
    }
    // A world beside something else (an empty base of two added files, a
    // file cut short) has no units to line up.
    std::string merged;
    merge_whole_files(std::string(base.begin(), base.end()), std::string(ours.begin(), ours.end()),
                      std::string(theirs.begin(), theirs.end()), merged, list, outcome, side);
    result.assign(merged.begin(), merged.end());
}

// Writes a merge over `path` the safe way: a new file renamed over it, a
// link there replaced (git's OURS is its own temporary file); "" or the line.
static std::string write_merge(const std::string &path, const std::vector<unsigned char> &result) {
    int fault = safe_write(path.c_str(), result.data(), result.size(), WRITE_REPLACING_LINK);
    if (fault == 0)
        return "";
    return path + ": cannot write the merge: " + file_fault_reason(fault) + " (the file is as it was)";
}

// Three worlds unit by unit, any other three files each as one unit.
int run_merge(const std::string &base_path, const std::string &ours_path, const std::string &theirs_path,
              MergeRun how, std::string &out, std::string &err) {
    std::vector<unsigned char> base, ours, theirs;
    std::string fault;
    if (!read_file(base_path, base, fault) || !read_file(ours_path, ours, fault) ||
        !read_file(theirs_path, theirs, fault))
        return trouble(fault, err);
    MergeOutcome outcome;
    std::vector<unsigned char> result;
    merge_images(base, ours, theirs, how == MERGE_PRINT, how == MERGE_INNER ? CONFLICT_BASE : CONFLICT_OURS,
                 result, outcome);
    if (how == MERGE_PRINT) {
        out += outcome.taken_lines + merge_summary(outcome);
        return outcome.conflicts ? EXIT_FOUND : EXIT_DONE;
    }
    // With conflicts too: git keeps OURS as the file it holds unmerged, so
    // the other side's clean work is in it rather than lost.
    if (result != ours && !(fault = write_merge(ours_path, result)).empty())
        return trouble(fault, err);
    if (how == MERGE_INNER || !outcome.conflicts)
        return EXIT_DONE;
    out += outcome.conflict_lines;
    return EXIT_FOUND;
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

// The top of the work tree of the current folder, or "" with the line
// saying why not in `fault`.
static std::string work_tree_top(const std::string &why, std::string &fault) {
    std::string top;
    int status = run_git({"rev-parse", "--show-toplevel"}, top, true);
    if (status < 0 || status == 127) {
        fault = "cannot run git (install it, e.g. apt-get install git)";
        return "";
    }
    while (!top.empty() && top.back() == '\n')
        top.pop_back();
    if (status != 0 || top.empty())
        fault = "not in a git work tree (" + why + ")";
    return status == 0 ? top : "";
}

// ---------------------------------------------------------------------------
// resolve
// ---------------------------------------------------------------------------

// What git's index holds of one unmerged path: its blob per stage.
struct Stages {
    std::string blob[4]; // [1] base, [2] ours, [3] theirs; "" where missing
    std::string path;    // as git names it
    bool other_paths = false; // the argument named more than one unmerged file
};

// Parses `git ls-files -u -z` ("MODE SHA STAGE\tPATH\0" per entry).
static Stages parse_stages(const std::string &listing) {
    Stages stages;
    size_t start = 0;
    while (start < listing.size()) {
        size_t end = listing.find('\0', start);
        if (end == std::string::npos)
            end = listing.size();
        std::string entry = listing.substr(start, end - start);
        start = end + 1;
        size_t tab = entry.find('\t');
        size_t space1 = entry.find(' '), space2 = entry.find(' ', space1 + 1);
        if (tab == std::string::npos || space1 == std::string::npos || space2 == std::string::npos ||
            space2 + 2 != tab)
            continue;
        int stage = entry[space2 + 1] - '0';
        std::string path = entry.substr(tab + 1);
        if (stage < 1 || stage > 3)
            continue;
        if (!stages.path.empty() && path != stages.path) {
            stages.other_paths = true;
            continue;
        }
        stages.path = path;
        stages.blob[stage] = entry.substr(space1 + 1, space2 - space1 - 1);
    }
    return stages;
}

// One stage's bytes from git, or false.
static bool read_blob(const std::string &blob, std::vector<unsigned char> &bytes) {
    std::string content;
    if (run_git({"cat-file", "blob", blob}, content, true) != 0)
        return false;
    bytes.assign(content.begin(), content.end());
    return true;
}

// Whether the file at `path` is one of `expected` (or missing): anything
// else is work done on it since the merge.
static bool untouched_since_merge(const std::string &path,
                                  const std::vector<const std::vector<unsigned char> *> &expected) {
    std::vector<unsigned char> now;
    if (!read_whole_file(path.c_str(), now, LARGEST_FILE))
        return errno == ENOENT;
    for (const std::vector<unsigned char> *e : expected)
        if (now == *e)
            return true;
    return false;
}

// Each conflict line with the side taken in front, as merge --print says it.
static std::string taken_conflicts(const std::string &lines, const char *tag) {
    std::string out;
    size_t start = 0;
    while (start < lines.size()) {
        size_t end = lines.find('\n', start);
        if (end == std::string::npos)
            end = lines.size();
        appendf(out, "%-8s %s\n", tag, lines.substr(start, end - start).c_str());
        start = end + 1;
    }
    return out;
}

// The three stages merged with a side at the conflicts, written over the
// work tree's file; or the conflicts listed.
int run_resolve(const std::string &path, ResolveRun how, std::string &out, std::string &err) {
    std::string fault;
    if (work_tree_top("resolve works on a file a merge left unmerged", fault).empty())
        return trouble(fault, err);
    std::string listing;
    int status = run_git({"--literal-pathspecs", "ls-files", "-u", "-z", "--", path}, listing, true);
    if (status != 0)
        return trouble(path + ": not a file of this repository", err);
    Stages stages = parse_stages(listing);
    if (stages.path.empty()) {
        std::string all;
        run_git({"ls-files", "-u"}, all, true);
        if (all.empty())
            return trouble(path + ": no merge in conflict here (resolve follows a git merge, rebase or "
                                  "cherry-pick that stopped)",
                           err);
        return trouble(path + ": git does not hold it unmerged (git status lists the files that are)", err);
    }
    if (stages.other_paths)
        return trouble(path + ": names more than one unmerged file; name one world", err);
    if (stages.blob[2].empty() || stages.blob[3].empty())
        return trouble(path + ": deleted on one side of the merge: keep it with git add or drop it with git rm",
                       err);
    std::vector<unsigned char> base, ours, theirs;
    if ((!stages.blob[1].empty() && !read_blob(stages.blob[1], base)) || !read_blob(stages.blob[2], ours) ||
        !read_blob(stages.blob[3], theirs))
        return trouble(path + ": git cannot give its three versions", err);

    MergeOutcome outcome;
    std::vector<unsigned char> result;
    if (how == RESOLVE_LIST) {
        merge_images(base, ours, theirs, false, CONFLICT_OURS, result, outcome);
        out += outcome.conflict_lines;
        return outcome.conflicts ? EXIT_FOUND : EXIT_DONE;
    }
    bool take_ours = how == RESOLVE_OURS;
    merge_images(base, ours, theirs, false, take_ours ? CONFLICT_OURS : CONFLICT_THEIRS, result, outcome);
    // Work done on the file since the merge (the named cells fixed in the
    // editor) is not replaced unasked.
    std::vector<unsigned char> with_ours, with_theirs;
    MergeOutcome ignored;
    merge_images(base, ours, theirs, false, CONFLICT_OURS, with_ours, ignored);
    merge_images(base, ours, theirs, false, CONFLICT_THEIRS, with_theirs, ignored);
    if (!untouched_since_merge(path, {&with_ours, &with_theirs, &ours, &theirs}))
        return trouble(path + ": changed since the merge, and resolve would replace that work: git add it "
                              "as it is, or bring the merge back with git checkout -m " + path + " first",
                       err);
    if (!(fault = write_merge(path, result)).empty())
        return trouble(fault, err);
    const char *side = take_ours ? "ours" : "theirs";
    appendf(out, "%s: %d conflict%s taken from %s, every clean change of both sides kept\n", path.c_str(),
            outcome.conflicts, outcome.conflicts == 1 ? "" : "s", side);
    out += taken_conflicts(outcome.conflict_lines, side);
    out += merge_summary(outcome);
    appendf(out, "%s is written; look it over, then: git add %s\n", path.c_str(), path.c_str());
    return EXIT_DONE;
}

// ---------------------------------------------------------------------------
// git-setup
// ---------------------------------------------------------------------------

// `lines` added to the file `name` at the top of the work tree, each unless
// there; what was done said in `out`.  "" or the line saying why not.
static std::string add_lines(const std::string &top, const char *name, const std::vector<std::string> &lines,
                             std::string &out) {
    std::string file_path = top + "/" + name;
    std::vector<unsigned char> bytes;
    if (!read_whole_file(file_path.c_str(), bytes, LARGEST_FILE)) {
        if (errno != ENOENT)
            return file_path + ": cannot read it: " + std::strerror(errno);
        bytes.clear();
    }
    std::string text(bytes.begin(), bytes.end()), was = text;
    for (const std::string &line : lines) {
        if (has_line(text, line)) {
            out += std::string(name) + ": already holds " + line + "\n";
            continue;
        }
        if (!text.empty() && text.back() != '\n')
            text += '\n';
        text += line + "\n";
        out += std::string(name) + ": added " + line + "\n";
    }
    int fault = text == was ? 0
                            : safe_write(file_path.c_str(), (const unsigned char *)text.data(), text.size(),
                                         WRITE_REPLACING_LINK);
    if (fault != 0)
        return file_path + ": cannot write it: " + file_fault_reason(fault);
    return "";
}

// The attributes and ignore lines at the top of the work tree, then the
// settings.
int run_git_setup(std::string &out, std::string &err) {
    std::string fault;
    std::string top = work_tree_top("run git-setup inside the repository's folder", fault);
    if (top.empty())
        return trouble(fault, err);
    if (!(fault = add_lines(top, ATTRIBUTES_FILE, {ATTRIBUTES_LINE}, out)).empty())
        return trouble(fault, err);
    if (!(fault = add_lines(top, IGNORE_FILE, {std::begin(IGNORE_LINES), std::end(IGNORE_LINES)}, out)).empty())
        return trouble(fault, err);
    for (const auto &setting : SETTINGS) {
        std::string ignored;
        if (run_git({"config", setting[0], setting[1]}, ignored) != 0)
            return trouble(std::string("git config ") + setting[0] + " failed", err);
        bool quoted = std::strchr(setting[1], ' ') || std::strchr(setting[1], '$');
        out += std::string("git config ") + setting[0] + (quoted ? " \"" : " ") + setting[1] +
               (quoted ? "\"\n" : "\n");
    }
    // An ignore line does not untrack a file already committed.
    std::string tracked;
    if (run_git({"ls-files", "--", std::string(":(top,glob)**/") + NAMES_FILE}, tracked, true) == 0 && !tracked.empty())
        err += "worldtool: note: names.rom is committed; git rm --cached names.rom (it stays on disk) and "
               "commit, or git goes on tracking it\n";
    if (!on_path("worldtool"))
        err += "worldtool: note: worldtool is not on PATH, so git cannot run it: install it "
               "(cmake --install) or add its folder to PATH\n";
    return EXIT_DONE;
}
