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
 */
#pragma once

#include <cstddef>

enum {
    WORLD_FILE_SIZE = 68810,
    WORLD_NAMES_OFFSET = 60000,
    WORLD_MONSTERS_OFFSET = 62240,
    WORLD_MONSTERS_STORED = 6500,
    WORLD_COUNTS_OFFSET = 68740,
};

// The world tables as file bytes.
void encode_world(unsigned char bytes[WORLD_FILE_SIZE]);

// Replaces the world tables with file bytes.
void decode_world(const unsigned char bytes[WORLD_FILE_SIZE]);

// Writes the world to `path` without ever destroying what was there: a new
// file beside it, flushed to disk, then renamed over it.  False when it could
// not (the old file is then untouched and no new file is left).  A path that
// names anything but a regular file (a folder, a device, a pipe) is refused.
bool write_world_file(const char *path);

// Reads a world file of at least 68810 bytes into the tables.  False, with
// the world unchanged, when it cannot be opened, is not a regular file or is
// shorter.  Bytes past 68809 are ignored.
bool read_world_file(const char *path);

// Why the last write_world_file or read_world_file failed: an errno value,
// or 0 when the file was readable but too short.
extern int world_file_error;

// Whether a save waits until its bytes are on the disk (fsync) before it
// renames; only benchmarks turn it off, to time the rest apart.
extern bool world_file_sync;

// KEY_S and KEY_L: the commands, with their file-name entry.  A failure
// leaves the world and the file as they were and says so on the prompt line.
void save_world();
void load_world();

// ---------------------------------------------------------------------------
// Fault injection for tests: the system calls of a save that tests cannot
// make fail for real (tests run as root).  In normal running the step is
// SAVE_STEP_NONE and nothing is injected.
// ---------------------------------------------------------------------------

enum SaveStep {
    SAVE_STEP_NONE,
    SAVE_STEP_CREATE, // the temporary file cannot be made
    SAVE_STEP_WRITE,  // half the image is written, then the next write fails
    SAVE_STEP_SYNC,   // fsync fails
    SAVE_STEP_CLOSE,  // close reports a delayed write error
    SAVE_STEP_RENAME, // the rename over the target fails
};
extern SaveStep save_fault_step;
extern int save_fault_errno;
