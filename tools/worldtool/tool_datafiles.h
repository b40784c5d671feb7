/*
 * The datafiles a worldtool command draws with, loaded for it: every
 * command that renders or carries art starts here.
 */
#pragma once

#include <string>

// Starts the library and loads qordata.dat and monsters.dat from `dir` ("":
// the current folder).  False with the one-line fault in `err`, which says
// to use --data when the current folder holds no datafiles.
bool load_tool_datafiles(const std::string &dir, std::string &err);
