/*
 * The world file: the four world tables as one fixed 68810-byte image, one
 * byte per table entry, no header.
 *
 *   0      60000  cell_table 0..59999        low 8 bits
 *   60000  2240   room_names                 unchanged
 *   62240  6500   monster_table 0..6499      low 8 bits
 *   68740  70     monster_count 0..69        low 8 bits
 *
 * On load every byte of the cell, monster and count sections becomes 0..255.
 * The save and load commands that type a file name live in the editor
 * (editor/commands/file_commands.h).
 */
#pragma once

#include "world/file_io.h"

#include <cstddef>

enum {
    WORLD_FILE_SIZE = 68810,
    WORLD_NAMES_OFFSET = 60000,
    WORLD_MONSTERS_OFFSET = 62240,
    WORLD_MONSTERS_STORED = 6500,
    WORLD_COUNTS_OFFSET = 68740,
};

// A world as its file holds it, apart from the tables: what tools convert.
struct WorldImage {
    unsigned char bytes[WORLD_FILE_SIZE];
};

// Writes `image` to `path` the safe way (file_io's safe_write): 0, or the
// fault (the old file is then as it was).  The editor's own saves write
// through a link at `path`; the tools' outputs replace it.
int write_world_image(const char *path, const WorldImage &image, WriteLinks links = WRITE_THROUGH_LINK);

// Reads the first 68810 bytes of `path` into `image`: 0, or the fault (an
// errno value when it cannot be opened or is not a regular file,
// FILE_FAULT_TOO_SHORT when it is shorter).  Bytes past 68809 are ignored.
int read_world_image(const char *path, WorldImage *image);

// The world tables as file bytes.
void encode_world(unsigned char bytes[WORLD_FILE_SIZE]);

// File bytes at..at+count-1 only, as encode_world writes them: a look at
// the whole file without a buffer of its size.
void encode_world_part(unsigned char *bytes, size_t at, size_t count);

// Replaces the world tables with file bytes.
void decode_world(const unsigned char bytes[WORLD_FILE_SIZE]);

// Writes the world to `path` the safe way (file_io's safe_write, through a
// link): 0, or the fault (the old file is then as it was and no new file is
// left).
int write_world_file(const char *path);

// Reads a world file of at least 68810 bytes into the tables: 0, or the
// fault as read_world_image gives it, with the world unchanged.  Bytes past
// 68809 are ignored.
int read_world_file(const char *path);

// What read_world_file would give for `path`, the tables left alone.
int world_file_loadable(const char *path);
