/*
 * The world tool under test: the headless editor fixture (sample data in a
 * temporary folder, the editor opened) plus small worlds built in the
 * tables and saved as world files, and the tool run in-process.
 */
#pragma once

#include "support/editor_fixture.h"
#include "worldtool/worldtool.h"

#include <allegro.h>

#include <initializer_list>
#include <string>
#include <vector>

// What one run of the tool did.
struct ToolRun {
    int status;
    std::string out, err;
};

// Runs the tool in-process with these arguments (after "worldtool").
ToolRun run_worldtool(std::initializer_list<std::string> args);

// The fixture world, built in the tables on top of the start-up world:
//   room 10 "Cave of \"Tests\"\x01..." : painted cells, background 5,
//           option 3, mark (4,5), a row patrol (slot 1) and a column
//           patrol (slot 2);
//   room 31: painted cells, background 9, a column patrol in the last
//           column whose first boundary is in the top row;
//   room 0:  the neighbours the panel writes (-1, 1, 9, -9).
// Every record is complete and consistent, every cell drawable.
enum { FIXTURE_ROOM = 10, FIXTURE_EDGE_ROOM = 31 };
void build_fixture_world();

// The monster fields of slot k of room r, set in one go: start cell, the
// two boundary cells (as clicked), the four frames (monsters.dat entries),
// speed and direction (1 left).
void place_monster(int r, int k, int col, int row, int col1, int row1, int col2, int row2,
                   std::initializer_list<int> frames, int speed, int direction);

// Saves the tables as a world file with the editor's own encoding.
void save_tables_as(const std::string &path);

// world_bytes(): the bytes a world file holds for the tables now.
#include "support/world_bytes.h"

// A PNG read back: an 8-bit picture and its palette (components 0..63).
struct PngPicture {
    BITMAP *bitmap = nullptr;
    PALETTE palette;
    ~PngPicture();
};
bool read_png(const std::string &path, PngPicture &picture);

class WorldToolTest : public EditorTest {};
