/*
 * The three graphics datafiles the editor draws from, loaded once at
 * start-up and kept for the whole run:
 *   qordata.dat  the pointer marker (0), the tiles (1..255), the palette (297)
 *   monsters.dat the 16 x 16 monster frames (up to 172, then anything)
 *   rope.dat     the strip caps (28..31) and panel images (32..38, 40..42)
 *
 * Allegro 4.4's loader crashes on a damaged file, so every file's structure
 * is checked before it is handed to Allegro, and every entry the editor
 * draws is checked after.  Entries are addressed by their number.
 */
#pragma once

#include <allegro.h>

#include <string>

enum {
    TILE_PALETTE_ENTRY = 297,
    POINTER_MARKER = 0,
    MONSTER_STRIP_FRAMES = 172, // frames 0..171: as far as the strip keys reach
};

// The datafiles' names in the editor's folder (a save never replaces them).
extern const char TILE_DATAFILE[];
extern const char MONSTER_DATAFILE[];
extern const char PANEL_DATAFILE[];

extern DATAFILE *tile_data;
extern DATAFILE *monster_data;
extern DATAFILE *panel_data;

// Number of frames in monsters.dat: its leading bitmaps, at most 172 (each
// checked); the objects after them are not drawn.
extern int monster_frame_count;

// The last monster frame the keys may select: 171, or the datafile's last
// frame when it holds fewer.
int last_monster_frame();

// The bitmap of an entry, or nullptr when the datafile has no such entry or
// it is not a bitmap.
BITMAP *tile_bitmap(int entry);
BITMAP *monster_bitmap(int entry);
BITMAP *panel_bitmap(int entry);

// Entry 297 of qordata.dat, 256 colours of 0..63.
const RGB *tile_palette();

// Starts the library for loading and drawing only (no display, no input),
// 8-bit and without colour conversion, for tools that run without a host.
// The hosts start it their own way; starting it again does nothing.
bool start_datafile_library();

// Which files to load: the editor needs all three, the world tool only the
// tiles and monsters.
enum { NEED_TILES = 1, NEED_MONSTERS = 2, NEED_PANEL = 4, NEED_ALL = 7 };

// Checks and loads the datafiles named by `what` from folder `dir` ("" for
// the current folder).  Returns "" on success, otherwise one line naming the
// file and what is wrong with it (nothing stays loaded then).  The library
// must have been started (host_start_library).
std::string load_datafiles(const std::string &dir, int what);

// Frees what load_datafiles loaded.
void unload_datafiles();

// The folder the last successful load_datafiles read from ("" for the
// current folder), where the editor's own files are.
const std::string &datafile_folder();

// Whether a file named by `what` is missing from folder `dir` (nothing of
// that name there): the program was most likely started in the wrong folder,
// which its message can then say.
bool datafile_missing(const std::string &dir, int what);
