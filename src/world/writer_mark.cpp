/*
 * Writers' marks: made from this process's id and start time, and checked
 * against the running processes and the flock a writer holds.
 */
#include "writer_mark.h"

#include <cctype>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <sys/file.h>
#include <unistd.h>

// ---------------------------------------------------------------------------
// Process start times
// ---------------------------------------------------------------------------

// The start time of process `pid` in clock ticks since boot, the 22nd field
// of /proc/PID/stat (counted after the command's closing parenthesis, which
// may itself hold spaces); "" when it cannot be read.
static std::string start_time_of(long pid) {
    char path[64];
    std::snprintf(path, sizeof path, "/proc/%ld/stat", pid);
    FILE *f = std::fopen(path, "re");
    if (!f)
        return "";
    char line[1024];
    size_t got = std::fread(line, 1, sizeof line - 1, f);
    std::fclose(f);
    line[got] = '\0';
    const char *at = std::strrchr(line, ')');
    if (!at)
        return "";
    // Fields 3.. follow the parenthesis; the start time is field 22.
    enum { FIELDS_BEFORE_START = 22 - 3 };
    at++;
    for (int field = 0; field < FIELDS_BEFORE_START && at; field++)
        at = std::strchr(at + 1, ' ');
    if (!at)
        return "";
    std::string start;
    for (at++; std::isdigit((unsigned char)*at); at++)
        start += *at;
    return start;
}

// ---------------------------------------------------------------------------
// Marks
// ---------------------------------------------------------------------------

std::string writer_mark() {
    // Found again after a fork: the child is another writer.
    static long for_pid = -1;
    static std::string mark;
    long pid = (long)getpid();
    if (pid != for_pid) {
        std::string start = start_time_of(pid);
        mark = std::to_string(pid) + "-" + (start.empty() ? "0" : start);
        for_pid = pid;
    }
    return mark;
}

size_t read_writer_mark(const char *text, std::string *mark) {
    size_t i = 0;
    while (std::isdigit((unsigned char)text[i]))
        i++;
    if (i == 0 || text[i] != '-')
        return 0;
    size_t j = i + 1;
    while (std::isdigit((unsigned char)text[j]))
        j++;
    if (j == i + 1)
        return 0;
    mark->assign(text, j);
    return j;
}

bool writer_alive(const std::string &mark) {
    std::string checked;
    if (read_writer_mark(mark.c_str(), &checked) != mark.size())
        return true;
    if (mark == writer_mark())
        return true;
    long pid = std::strtol(mark.c_str(), nullptr, 10);
    std::string start = mark.substr(mark.find('-') + 1);
    if (pid <= 0 || (kill((pid_t)pid, 0) != 0 && errno == ESRCH))
        return false;
    // A process of that id runs: it is the writer unless it started at
    // another time (the id was handed on).  Without /proc, it may be.
    std::string now = start_time_of(pid);
    return now.empty() || start == "0" || now == start;
}

bool abandoned_by_writer(int fd, const std::string &mark) {
    if (flock(fd, LOCK_EX | LOCK_NB) != 0)
        return false;
    return !writer_alive(mark);
}

// ---------------------------------------------------------------------------
// Marked names
// ---------------------------------------------------------------------------

// The characters of a marked name's random part, and how many it has.
static const char MARKED_NAME_CHARS[] =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
enum { MARKED_NAME_RANDOM = 6 };

std::string marked_name(const char *prefix) {
    static unsigned long counter = 0;
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    unsigned long v = (unsigned long)now.tv_nsec ^ ((unsigned long)getpid() << 20) ^
                      (++counter * 2654435761UL);
    std::string name = std::string(prefix) + writer_mark() + ".";
    for (int i = 0; i < MARKED_NAME_RANDOM; i++) {
        name += MARKED_NAME_CHARS[v % (sizeof MARKED_NAME_CHARS - 1)];
        v /= sizeof MARKED_NAME_CHARS - 1;
        v ^= (unsigned long)now.tv_sec * 40503UL;
    }
    return name;
}

const char *read_marked_name(const char *entry, const char *prefix, std::string *mark) {
    size_t start = std::strlen(prefix);
    if (std::strncmp(entry, prefix, start) != 0)
        return nullptr;
    size_t used = read_writer_mark(entry + start, mark);
    const char *at = entry + start + used;
    if (used == 0 || *at++ != '.')
        return nullptr;
    for (int i = 0; i < MARKED_NAME_RANDOM; i++, at++)
        if (!*at || !std::strchr(MARKED_NAME_CHARS, *at))
            return nullptr;
    return at;
}

