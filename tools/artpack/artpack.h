/*
 * artpack: the command line that turns a designer's PNG images into the
 * editor's datafiles and back - unpack, paint, pack.  The whole run is one
 * call, so tests can run the tool in-process and read what it printed.
 *
 * Exit status: 0 done, 1 an input refused (an image, a sheet, a datafile),
 * 2 a usage error, a file that cannot be read or written, or one that unpack
 * would replace.
 */
#pragma once

#include <string>

// Runs the tool with argv[1..argc-1]; what it prints goes to `out` (the
// standard output) and `err` (the standard error).
int artpack_run(int argc, const char *const *argv, std::string &out, std::string &err);
