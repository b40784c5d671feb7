/*
 * The mark a writing process puts in the names of the files and folders it
 * makes for a moment (a safe write's temporary, a set's staging folder), so
 * that a later write can prove a leftover is one of ours and that no live
 * writer still holds it, before it removes anything.
 *
 * A mark is "PID-START": the process id and the time the process started
 * (in clock ticks since boot, /proc/PID/stat), so a process id handed to a
 * new process after the writer died does not keep the writer's leftovers
 * alive.  A writer also holds an exclusive flock on what it makes for as
 * long as it works on it; a leftover is taken only when that lock is free
 * and its mark's process is gone.
 */
#pragma once

#include <string>

// This process's mark.
std::string writer_mark();

// Whether `mark` (PID-START) names a process that is still running (this
// process included).  A text that is no mark counts as live: what cannot be
// proven ours is never removed.
bool writer_alive(const std::string &mark);

// Whether `fd` (a file or folder a writer made) is free of every writer:
// its flock can be taken (and is then held by `fd` until it is closed) and
// the process of `mark` is gone.
bool abandoned_by_writer(int fd, const std::string &mark);

// Reads "PID-START" from the front of `text` into `mark`; how many
// characters it took, 0 when `text` does not start with a mark.
size_t read_writer_mark(const char *text, std::string *mark);

// A name "PREFIXMARK.RANDOM" for something this writer makes for a moment:
// `prefix`, this process's mark, a dot and MARKED_NAME_RANDOM random letters
// or digits.
std::string marked_name(const char *prefix);

// Reads a name marked_name made with `prefix` from the front of `entry`:
// the writer's mark into `mark` and where the rest of `entry` starts, or
// nullptr when `entry` does not start so.
const char *read_marked_name(const char *entry, const char *prefix, std::string *mark);
