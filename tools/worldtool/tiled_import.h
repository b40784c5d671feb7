/*
 * import-tiled: a Tiled project made by export-tiled, as the designer left
 * it (maps saved by Tiled as TMX or JSON, layer data in any of Tiled's
 * encodings), built back into the 68810 bytes of a world file.
 */
#pragma once

#include "world/world_file.h"

#include <string>
#include <vector>

// Builds the world from the project at `source`: a folder holding
// room-00..room-59 and unused (each .tmx, .tmj or .json), or a .world file
// whose list names the room maps (unused beside it).  False, with `err` set
// to one line naming the map, the object or cell and the fault.  `inputs`
// gets every file read, so the caller can refuse to write over one.
bool import_tiled(const std::string &source, unsigned char bytes[WORLD_FILE_SIZE], std::string &err,
                  std::vector<std::string> &inputs);

// Every file a project at `source` has, or may have, in its folder (its
// world file, sheets, tilesets and maps), read by the import or not: an
// output under one of these names would replace a part of the project.
std::vector<std::string> tiled_project_files(const std::string &source);
