/*
 * The sample data: qordata.dat, monsters.dat, rope.dat and empty.rom, with
 * art drawn by code, so the editor can be run and tested without the game's
 * own files.
 */
#pragma once

#include "datafile_writer.h"

#include <ctime>
#include <string>
#include <vector>

// The objects of each sample datafile.
std::vector<DatObject> sample_tile_objects();
std::vector<DatObject> sample_monster_objects();
std::vector<DatObject> sample_panel_objects();

// The 32 bytes of the sample empty.rom.
std::vector<unsigned char> sample_default_name();

// Writes the four files into `dir`; "" or what went wrong.
std::string write_sample_data(const std::string &dir, DatFormat format);

// Writes each of the four files into `dir` unless it is there already and
// was changed at or after `made` (nullptr: writes all four); the names of
// the files left alone go to `kept`.  "" or what went wrong.
std::string update_sample_data(const std::string &dir, DatFormat format, const timespec *made,
                               std::vector<std::string> &kept);
