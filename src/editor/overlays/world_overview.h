/*
 * The world overview: F2 shows all 60 rooms in their places on the map, a
 * click goes to one.
 */
#pragma once

enum {
    OVERVIEW_LEFT = 8, // room 0's top-left pixel
    OVERVIEW_TOP = 8,
    OVERVIEW_PITCH_X = 38,
    OVERVIEW_PITCH_Y = 24,
};

// The room whose picture in the overview covers picture pixel (x, y), or
// -1 (the gaps between the pictures are no room).
int overview_room_at(int x, int y);

// The colour the overview gives tile value `v`: the palette colour nearest
// to the average of its bitmap's pixels, or -1 when no tile is drawn for it.
int overview_tile_colour(int v);

// The overview's bottom line for room `room` (-1: none under the pointer):
// `room 12 "Well Shaft"`, padded with spaces to the box's width, into `out`.
void format_overview_room_line(int room, char *out, int size);

// The overview over the picture: room r as 32 x 16 pixels, one a cell, at
// (8 + (r mod 9) x 38, 8 + (r div 9) x 24), the current room outlined;
// until a left click on a room, F2 or Esc.  The title names the room under
// the pointer meanwhile.  The picture and the title come back as they
// were.  Returns the room clicked, or -1.
int show_world_overview();
