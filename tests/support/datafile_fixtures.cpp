/*
 * Helpers for the datafile tests.
 */
#include "datafile_fixtures.h"

#include <allegro.h>

#include <cstdio>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

// ---------------------------------------------------------------------------
// Allegro's loader in a child process
// ---------------------------------------------------------------------------

// Exit codes of the child; anything else means it died.
enum { EXIT_LOADED = 42, EXIT_NULL = 43 };

// Forks; the child loads and reports through its exit code.
ChildLoad load_in_child(const std::string &path) {
    std::fflush(nullptr);
    pid_t pid = fork();
    if (pid < 0)
        return CHILD_CRASHED;
    if (pid == 0) {
        // Quiet: a crash report of the child is expected in some tests.
        int null_fd = open("/dev/null", O_WRONLY);
        if (null_fd >= 0)
            dup2(null_fd, 2);
        DATAFILE *data = load_datafile(path.c_str());
        // Freed again, as the editor frees a file it refuses: some objects
        // Allegro builds wrongly die only there.
        if (data)
            unload_datafile(data);
        _exit(data ? EXIT_LOADED : EXIT_NULL);
    }
    int status = 0;
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status))
        return CHILD_CRASHED;
    if (WEXITSTATUS(status) == EXIT_LOADED)
        return CHILD_LOADED;
    if (WEXITSTATUS(status) == EXIT_NULL)
        return CHILD_NULL;
    return CHILD_CRASHED;
}

// ---------------------------------------------------------------------------
// Commands and bytes
// ---------------------------------------------------------------------------

// popen, read to the end, pclose.
std::string run_command(const std::string &command, int *status) {
    std::string out;
    FILE *p = popen(command.c_str(), "r");
    if (!p) {
        *status = -1;
        return out;
    }
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0)
        out.append(buf, n);
    int raw = pclose(p);
    *status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return out;
}

// Overwrites four bytes.
void put_be32(std::vector<unsigned char> &bytes, size_t at, long value) {
    unsigned long v = (unsigned long)value;
    bytes[at] = (unsigned char)(v >> 24);
    bytes[at + 1] = (unsigned char)(v >> 16);
    bytes[at + 2] = (unsigned char)(v >> 8);
    bytes[at + 3] = (unsigned char)v;
}
