/*
 * worldtool: the command line beside the editor - render a world file as a
 * PNG, describe it, check it, compare two of them, carry it to and from
 * Tiled, and let git show, merge and resolve it.  The whole run is one call,
 * so tests can run the tool in-process and read what it printed.
 *
 * Exit status: 0 done (check: no problem; diff: the same; merge: clean), 1
 * check found problems, diff found changes, merge or resolve --list found
 * conflicts, 2 a usage error, a file that cannot be read or written, a
 * project import-tiled refuses, a file export-tiled would replace or a world
 * resolve refuses.
 */
#pragma once

#include <string>

enum { EXIT_DONE = 0, EXIT_FOUND = 1, EXIT_TROUBLE = 2 };

// Runs the tool with argv[1..argc-1]; what it prints goes to `out` (the
// standard output) and `err` (the standard error).
int worldtool_run(int argc, const char *const *argv, std::string &out, std::string &err);
