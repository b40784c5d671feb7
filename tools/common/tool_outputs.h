/*
 * A command's outputs: every file it writes is made in memory first, so
 * that nothing is written unless all of them could be made; then they are
 * held against the folder they go into, so that a user's own work there is
 * never replaced unasked; then written the safe way (a link at a path is
 * replaced, never followed; a full disk leaves the old file whole).  Files
 * that only make sense as a set (artpack's three datafiles) change
 * together: afterwards all of them are new or all are old.
 */
#pragma once

#include "world/file_set.h"

#include <functional>
#include <string>
#include <vector>

typedef FileBytes ToolOutput;
typedef std::vector<ToolOutput> ToolOutputs;

// The first path of `outputs` holding anything but exactly its bytes as a
// regular file (another file's bytes, a link, a pipe, a folder), else the
// first of `rivals` that exists at all (files the outputs would stand in
// for, such as a map of the same room in another format); "" when there is
// none.  Nothing is opened that could block.
std::string first_replaced_file(const ToolOutputs &outputs,
                                const std::vector<std::string> &rivals = {});

// The one line for a refused folder: the file named, and how to go on.
std::string replace_refusal(const std::string &path, const std::string &command);

// The one line for a refused rival: the file named as what it is (the
// command writes no such file), and how to go on.
std::string rival_refusal(const std::string &path, const std::string &command);

// Removes those of `rivals` that exist (never a folder); "" or the line.
std::string remove_rivals(const std::vector<std::string> &rivals);

// Writes each output the safe way; "" or "PATH: cannot write it: REASON".
std::string write_outputs(const ToolOutputs &outputs);

// Writes `outputs` (all in folder `dir`) together, as file_set.h says:
// first into a staging folder inside `dir`, where `check` (given that
// folder) may refuse them, then each put in place; a failure or a kill
// leaves every old file or every new one.  "" or the line; `*refused`
// tells a refusal by `check` from a failure to write.
std::string write_outputs_together(const std::string &dir, const ToolOutputs &outputs,
                                   const std::function<std::string(const std::string &)> &check,
                                   bool *refused);
