/*
 * The placed monsters of a room as records in their slots: which one starts
 * at a cell or shows its picture there, and taking one out.
 */
#pragma once

// The slots that hold a room's placed monsters: 1 to its count, at most the
// eight a room has (a loaded count can be anything 0..255).
int placed_monster_slots(int room);

// The placed monster of room `room` whose start cell is (col, row), the
// newest of several (the one drawn on top), or 0 for none.  A start row
// stored for the top row (-1) reads 255 after a save and load; both mean
// row 0.
int monster_starting_at(int room, int col, int row);

// The placed monster of room `room` whose picture covers cell (col, row):
// the cells under its start frame's image, drawn from its start cell (two
// by two for a 16 x 16 frame; the start cell alone for a frame the
// datafile lacks).  The newest first, as it is drawn on top; slot 8, which
// the room view never draws, covers the cells its picture would.  0 for
// none.
int monster_covering(int room, int col, int row);

// Removes the monster in slot `slot` (1..the placed slots) of room `room`:
// the records after it move down one slot, the last placed slot goes back
// to the start value (-5 in every field) and the count falls by one.
// False, with nothing changed, when the slot holds no placed monster.
bool delete_monster(int room, int slot);
