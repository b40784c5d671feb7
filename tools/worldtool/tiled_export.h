/*
 * export-tiled: a world file's 68810 bytes written as a Tiled 1.8 project
 * (tilesets, one map per room, the bytes no room shows, the world file
 * laying the maps out), so that import-tiled gives the same bytes back.
 */
#pragma once

#include "common/tool_outputs.h"
#include "world/world_file.h"

#include <string>
#include <vector>

// Every file of the project for `bytes` in folder `dir`, made in memory.
// The tile and monster datafiles must be loaded.  False, with `err` set to
// one line, when a sheet cannot be made.
bool tiled_export_files(const unsigned char bytes[WORLD_FILE_SIZE], const std::string &dir,
                         ToolOutputs &files, std::string &err);

// The maps of the project's names in the other formats import reads
// (room-00.tmj, room-00.json, ...): beside export's .tmx they would make
// the folder one that import refuses.
std::vector<std::string> tiled_rival_maps(const std::string &dir);

// Writes the project for `bytes` into folder `dir` (made when missing).
// The tile and monster datafiles must be loaded.  Unless `force`, a file
// there that export would replace with other bytes (a map edited in Tiled
// and not yet imported), or a map of the same name in another format, is
// refused and nothing is written; with `force` those maps are removed.
// False, with `err` set to one line naming the file, when it is refused or
// a file cannot be written.
bool export_tiled(const unsigned char bytes[WORLD_FILE_SIZE], const std::string &dir, bool force,
                  std::string &err);

// The TMX text of one room's map (what export writes as room-NN.tmx).
std::string tiled_room_map(const unsigned char bytes[WORLD_FILE_SIZE], int room);
