/*
 * Helpers for the datafile tests: running Allegro's loader in a child
 * process (so that a file that crashes it cannot crash the tests), running
 * a command, and small edits of a file's bytes.
 */
#pragma once

#include <string>
#include <vector>

enum ChildLoad { CHILD_LOADED, CHILD_NULL, CHILD_CRASHED };

// Loads `path` with load_datafile in a forked child, frees it again, and
// says how it went:
// a datafile, NULL, or the child died (signal, abort, sanitizer report).
// The library must have been started (host_start_library).
ChildLoad load_in_child(const std::string &path);

// Runs a shell command; its standard output, and its exit status in
// *status (-1 when it could not run).
std::string run_command(const std::string &command, int *status);

// Writes a big-endian 32-bit value at `at`.
void put_be32(std::vector<unsigned char> &bytes, size_t at, long value);
