/*
 * The editor's command line: roomedit [--data DIR] [WORLD], --help and
 * --version.
 */
#pragma once

#include <string>

// What the command line asks for when the editor is to run.
struct EditorArguments {
    std::string data_dir; // "" for the current folder
    std::string world;    // "" for none
};

// Exit statuses of the editor.
enum { EDITOR_DONE = 0, EDITOR_CANNOT_START = 1, EDITOR_USAGE_ERROR = 2 };

// Reads the arguments.  Returns -1 when the editor is to run with `args`;
// otherwise the exit status, with the help or version text added to `out`
// or one line saying what is wrong added to `err`.
int read_editor_arguments(int argc, const char *const *argv, EditorArguments &args,
                          std::string &out, std::string &err);

// The whole program: the arguments, then start_editor.  Returns the exit
// status.
int editor_main(int argc, const char *const *argv);
