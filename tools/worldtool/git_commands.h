/*
 * The commands that let git carry worlds: text (git's textconv), merge
 * (git's merge driver, its inner-merge mode, and --print to review a
 * merge), resolve (a conflicted world settled by side), git-setup (the
 * attributes, the ignored scratch files and the configuration).
 */
#pragma once

#include <string>

extern const char *const TEXT_HELP;
extern const char *const MERGE_HELP;
extern const char *const RESOLVE_HELP;
extern const char *const GIT_SETUP_HELP;

// How merge runs: as git's driver, as its inner-merge driver, or listing.
enum MergeRun { MERGE_DRIVER, MERGE_INNER, MERGE_PRINT };

// Which resolve: a side for every conflict, or the conflicts listed.
enum ResolveRun { RESOLVE_OURS, RESOLVE_THEIRS, RESOLVE_LIST };

// text WORLD: the text form, or a dump of a file that is no world.
int run_text(const std::string &path, std::string &out, std::string &err);

// merge BASE OURS THEIRS: the merge written into OURS, clean (0) or with
// ours at each conflict and one line per conflict printed (1); inner: the
// base at each conflict, silently (0); print: what the merge would take
// from each side, and nothing written.
int run_merge(const std::string &base, const std::string &ours, const std::string &theirs, MergeRun how,
              std::string &out, std::string &err);

// resolve --ours|--theirs|--list WORLD, from git's stages of WORLD.
int run_resolve(const std::string &path, ResolveRun how, std::string &out, std::string &err);

// git-setup: the recipe in the repository of the current folder.
int run_git_setup(std::string &out, std::string &err);
