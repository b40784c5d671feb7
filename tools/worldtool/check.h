/*
 * worldtool check: what in a world file the editor or the game could not
 * use as it stands - a wrong length, a monster count above eight, a counted
 * monster record with a field never written or boundaries off its patrol
 * line, frames monsters.dat does not have, cells that draw nothing.
 */
#pragma once

#include <string>
#include <vector>

// The problem with a world file of `size` bytes, or "" when it has the
// world file's exact length.
std::string size_problem(long size);

// The problems of the world in the tables, one line each (room, slot,
// field, value, why).  `frame_count` is the number of frames in
// monsters.dat, or -1 when no datafiles were given; with it, cells are
// also checked against the tile datafile, which has a bitmap at an entry
// when `has_tile` says so.
std::vector<std::string> check_world(int frame_count, bool (*has_tile)(int entry));

// The cells where two neighbouring rooms' facing edges disagree (one side
// empty, the other not), one line per room pair and edge cell, rooms in
// order, each pair once.
std::vector<std::string> check_edges();
