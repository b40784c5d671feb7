/*
 * Room names' files: the default name from empty.rom at start-up, and
 * names.rom, where the name command leaves the typed name and reads it back.
 * The command itself lives in the editor (editor/commands/file_commands.h).
 */
#pragma once

#include "world/world.h"

#include <string>

// Names 0..59 from empty.rom in folder `dir` ("" for the current folder;
// missing positions of a short file are 255).
void load_default_names(const std::string &dir = "");

// The two files' names in the editor's folder.
extern const char DEFAULT_NAME_FILE[];
extern const char NAME_FILE[];

// Writes the 32 typed bytes to names.rom the safe way, never through a link
// that leads out of the folder; 0, or the fault (file_io's safe_write).
int write_name_file(const unsigned char name[NAME_LENGTH]);

// Reads names.rom's 32 bytes; false unless all 32 were there.
bool read_name_file(unsigned char name[NAME_LENGTH]);
