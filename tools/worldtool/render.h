/*
 * Pictures of the world: one room as the editor's room view shows it, or
 * the whole map with every room in its map place, written as a PNG in the
 * colours of the tile datafile's palette.
 *
 * Rooms are drawn by the editor's own drawing code (draw_room_cells_of and
 * draw_monster_markers_of), each into a 256 x 128 sub-bitmap of its own so
 * that markers reaching past a room are cut at its edge.  The pointer is
 * never drawn.  The datafiles must be loaded.
 */
#pragma once

#include <allegro.h>

#include <string>

// Map picture geometry: a 1-pixel grid around 256 x 128 room boxes, each
// with a caption (room number, then name) beneath it.
enum {
    ROOM_BOX_W = 256,
    ROOM_BOX_H = 128,
    MAP_ROWS = 7,
    MAP_GRID = 1,
    MAP_CAPTION_H = 20,
    MAP_PITCH_X = ROOM_BOX_W + MAP_GRID,
    MAP_PITCH_Y = ROOM_BOX_H + MAP_CAPTION_H + MAP_GRID,
    MAP_PICTURE_W = 9 * MAP_PITCH_X + MAP_GRID,
    MAP_PICTURE_H = MAP_ROWS * MAP_PITCH_Y + MAP_GRID,
    MAP_GRID_COLOUR = 12,    // the editor's frame colour
    MAP_CAPTION_COLOUR = 4,  // the editor's name-line colour
};

// Top-left corner of room `room`'s box in the map picture.
int map_room_x(int room);
int map_room_y(int room);

// Draws room `room` into the 256 x 128 area of `target` at (x, y).
void draw_room_picture(BITMAP *target, int x, int y, int room);

// The picture of one room, 256 x 128 (the caller destroys it).
BITMAP *render_room(int room);

// The picture of the whole map (the caller destroys it).
BITMAP *render_map();

// Writes `picture`, enlarged `scale` times, as a PNG in the tile palette:
// a new file renamed over `path`, so a failure leaves an old one whole.
// False, with `err` set (the system's own reason), when it cannot.
bool write_picture_png(BITMAP *picture, int scale, const std::string &path, std::string &err);
