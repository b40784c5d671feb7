/*
 * Completing a typed file name from the files of its folder, as a shell's
 * Tab does: the folder is the part up to the last "/" (the current folder
 * without one), and the names in it that begin with the rest are the
 * candidates.
 */
#pragma once

#include <string>

// `typed` completed: with one candidate its whole name (and "/" after a
// folder's), with several as far as they all agree; `typed` itself when
// nothing begins with it.  Only names of characters 32..126 are candidates
// (what an entry can hold), and names beginning with "." only when the
// typed rest does.  The result is never longer than `limit` bytes.
std::string complete_file_name(const std::string &typed, size_t limit);
