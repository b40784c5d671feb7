/*
 * The world as its file's 68810 bytes, for tests that say what a command
 * must do to the world byte by byte.
 */
#pragma once

#include <cstddef>
#include <string>
#include <vector>

using WorldBytes = std::vector<unsigned char>;

// The world tables as the world file holds them.
WorldBytes world_bytes();

// Offsets in the world file: cell (col, row) of room `room`, slot `slot` of
// its block, byte i of its name, field f of its monster slot k, its count.
size_t cell_byte(int room, int col, int row);
size_t slot_byte(int room, int slot);
size_t name_byte(int room, int i);
size_t monster_byte(int room, int slot, int field);
size_t count_byte(int room);

// The first offset where two images differ, with both values ("" when
// they are equal).
std::string world_difference(const WorldBytes &got, const WorldBytes &expected);
