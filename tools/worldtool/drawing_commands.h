/*
 * The commands that need the datafiles, and so the graphics library that
 * reads them: render, export-tiled and check with --data.  Every other
 * command reads and writes plain bytes, so worldtool itself links no
 * graphics library and starts at once; these run in worldtool-draw, the
 * same tool with the drawing part linked in, which worldtool hands the
 * whole command line on to (drawing_elsewhere.cpp).  The tests and the
 * fuzzers link the drawing part itself (drawing_commands.cpp).
 */
#pragma once

#include <string>

// The command line as given, kept for handing on (main calls this first).
void note_command_line(char **argv);

// render: the world as a PNG at `png`, room `room` alone (-1: the whole
// map) at `scale`, the datafiles from `data_dir` ("": the current folder).
int run_render(const std::string &world, const std::string &png, const std::string &data_dir,
               int room, int scale, std::string &err);

// check --data DIR: loads the datafiles and gives the monster frame count
// they hold; false with the fault in `err`.
bool load_check_datafiles(const std::string &dir, int *frame_count, std::string &err);
// Whether the loaded tile datafile has a bitmap at `entry`.
bool datafile_has_tile(int entry);
void unload_check_datafiles();
