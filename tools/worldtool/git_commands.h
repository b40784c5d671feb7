/*
 * The commands that let git carry worlds: text (git's textconv), merge
 * (git's merge driver, and --print to review a merge), git-setup (the
 * attributes line and the two configuration lines in a repository).
 */
#pragma once

#include <string>

extern const char *const TEXT_HELP;
extern const char *const MERGE_HELP;
extern const char *const GIT_SETUP_HELP;

// text WORLD: the text form, or a dump of a file that is no world.
int run_text(const std::string &path, std::string &out, std::string &err);

// merge BASE OURS THEIRS: the merge written into OURS when clean (0), or
// one line per conflict and OURS left as it was (1).  With `print`, what
// the merge would take from each side, and nothing written.
int run_merge(const std::string &base, const std::string &ours, const std::string &theirs, bool print,
              std::string &out, std::string &err);

// git-setup: the recipe in the repository of the current folder.
int run_git_setup(std::string &out, std::string &err);
