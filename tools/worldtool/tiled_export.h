/*
 * export-tiled: a world file's 68810 bytes written as a Tiled 1.8 project
 * (tilesets, one map per room, the bytes no room shows, the world file
 * laying the maps out), so that import-tiled gives the same bytes back.
 */
#pragma once

#include "world/world_file.h"

#include <string>

// Writes the project for `bytes` into folder `dir` (made when missing).
// The tile and monster datafiles must be loaded.  False, with `err` set to
// one line, when a file cannot be written.
bool export_tiled(const unsigned char bytes[WORLD_FILE_SIZE], const std::string &dir, std::string &err);

// The TMX text of one room's map (what export writes as room-NN.tmx).
std::string tiled_room_map(const unsigned char bytes[WORLD_FILE_SIZE], int room);
