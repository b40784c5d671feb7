/*
 * Getting a world file into the world tables for the tool, with a message
 * a person can act on when it cannot be done.  The reading itself is the
 * editor's own (read_world_file); this only turns its failure into words
 * (missing, a folder, unreadable, too short) and tells a file's length.
 */
#pragma once

#include "world/world_file.h"

#include <cstdint>
#include <string>

// One line saying why `path` cannot be read, from an errno value: a
// folder, not a regular file, or the system's reason.
std::string unreadable(const std::string &path, int error);

// The size of the file at `path` in bytes, or -1 with `err` set to one line
// saying why it cannot be read (missing, a folder, no permission).
long world_file_size(const std::string &path, std::string &err);

// Reads the world file at `path` into the world tables.  False, with `err`
// set to one line, when it is missing, unreadable or too short.
bool load_world_for_tool(const std::string &path, std::string &err);

// Reads the world file at `path` into `image`, the world tables left alone.
// False, with `err` set to one line, as load_world_for_tool.
bool load_world_image_for_tool(const std::string &path, WorldImage *image, std::string &err);

// A copy of the world tables as they stand, for comparing two worlds; the
// copy keeps the tables' own layout so the same index rules apply to it.
extern const int32_t *copy_cell_table;
extern const unsigned char *copy_room_names;
extern const int32_t *copy_monster_count;
extern const int32_t *copy_monster_table;

// Takes the copy.
void copy_world_tables();
