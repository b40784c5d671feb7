/*
 * worldtool diff: what changed, room by room, between two worlds - the one
 * kept by copy_world_tables (the old) and the one now in the tables (the
 * new).
 */
#pragma once

#include <string>

// The changes, one room section after another; "" when the two worlds are
// the same in every byte a world file holds.
std::string diff_worlds();
