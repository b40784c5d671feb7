/*
 * Checks on the room view for the canvas tests: cells of the world by
 * column and row, and what the 8 x 8 area of a cell shows on the picture.
 */
#pragma once

#include <gtest/gtest.h>

#include <allegro.h>

#include <cstdint>

#include "assets/datafiles.h"
#include "host/host.h"
#include "world/world.h"

// ---------------------------------------------------------------------------
// Cells of the world
// ---------------------------------------------------------------------------

// Cell (col, row) of the current room.
inline int32_t &cell_at(int col, int row) {
    return cell_table[rom_location + row * ROOM_COLS + col];
}

// Cell (col, row) of room `room`.
inline int32_t &cell_of(int room, int col, int row) {
    return cell_table[room * ROOM_BLOCK + row * ROOM_COLS + col];
}

// The first non-zero cell of any room, or -1: shows a stray paint stroke.
inline int first_painted_cell() {
    for (int room = 0; room < ROOM_COUNT; room++)
        for (int i = 0; i < ROOM_CELLS; i++)
            if (cell_table[room * ROOM_BLOCK + i] != 0)
                return room * ROOM_BLOCK + i;
    return -1;
}

// ---------------------------------------------------------------------------
// The picture
// ---------------------------------------------------------------------------

// Fills the 8 x 8 area of cell (col, row) on the picture with `colour`, so a
// test can see whether a pass drew over it.
inline void paint_cell_area(int col, int row, int colour) {
    rectfill(editor_screen, col * 8, row * 8, col * 8 + 7, row * 8 + 7, colour);
}

// The area of cell (col, row) is `colour` all over.
inline ::testing::AssertionResult cell_area_is(int col, int row, int colour) {
    for (int y = 0; y < 8; y++)
        for (int x = 0; x < 8; x++) {
            int got = getpixel(editor_screen, col * 8 + x, row * 8 + y);
            if (got != colour)
                return ::testing::AssertionFailure()
                       << "pixel (" << x << ", " << y << ") of cell (" << col << ", " << row
                       << ") is " << got << ", not " << colour;
        }
    return ::testing::AssertionSuccess();
}

// The area of cell (col, row) is the top-left 8 x 8 of tile entry `entry`,
// colour 0 included.
inline ::testing::AssertionResult cell_area_shows_tile(int col, int row, int entry) {
    BITMAP *tile = tile_bitmap(entry);
    if (!tile)
        return ::testing::AssertionFailure() << "tile entry " << entry << " is no bitmap";
    for (int y = 0; y < 8; y++)
        for (int x = 0; x < 8; x++) {
            int got = getpixel(editor_screen, col * 8 + x, row * 8 + y);
            int want = getpixel(tile, x, y);
            if (got != want)
                return ::testing::AssertionFailure()
                       << "pixel (" << x << ", " << y << ") of cell (" << col << ", " << row
                       << ") is " << got << ", tile " << entry << " has " << want;
        }
    return ::testing::AssertionSuccess();
}
