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

// Writes `image` to `path` the safe way (file_io's write_file_safely).  False,
// with `error` a FileFault of file_io, when it could not (the old file is
// then as it was).  The editor's own saves write through a link at `path`;
// the tools' outputs replace it.
bool write_world_image(const char *path, const WorldImage &image, int *error,
                       WriteLinks links = WRITE_THROUGH_LINK);

// Reads the first 68810 bytes of `path` into `image`.  False when it cannot
// be opened or is not a regular file (`error` an errno value) or is shorter
// (`error` 0).  Bytes past 68809 are ignored.
bool read_world_image(const char *path, WorldImage *image, int *error);

// The world tables as file bytes.
void encode_world(unsigned char bytes[WORLD_FILE_SIZE]);

// Replaces the world tables with file bytes.
void decode_world(const unsigned char bytes[WORLD_FILE_SIZE]);

// Writes the world to `path` the safe way (file_io's write_file_safely,
// through a link).  False when it could not (the old file is then as it was
// and no new file is left).
bool write_world_file(const char *path);

// Reads a world file of at least 68810 bytes into the tables.  False, with
// the world unchanged, when it cannot be opened, is not a regular file or is
// shorter.  Bytes past 68809 are ignored.
bool read_world_file(const char *path);

// Whether read_world_file would load `path`, the tables left alone (sets
// world_file_error as it would).
bool world_file_loadable(const char *path);

// Why the last write_world_file or read_world_file failed: an errno value
// (or a FileFault of file_io for a save), or 0 when the file read was too
// short.
extern int world_file_error;
