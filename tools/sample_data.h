/*
 * The sample data: qordata.dat, monsters.dat, rope.dat and empty.rom, with
 * art drawn by code, so the editor can be run and tested without the game's
 * own files.
 */
#pragma once

#include "datafile_writer.h"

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
