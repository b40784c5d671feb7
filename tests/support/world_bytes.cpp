/*
 * World bytes for tests: the file image through the world file's own
 * encoder, and offsets by the file's layout.
 */
#include "support/world_bytes.h"

#include "world/world.h"
#include "world/world_file.h"

// Encodes the tables afresh on each call, so an image taken before a step stays valid for
// comparison with one taken after it.
WorldBytes world_bytes() {
    // Sized in full first, since encode_world gets only a pointer and no length.
    WorldBytes b(WORLD_FILE_SIZE);
    encode_world(b.data());
    return b;
}

// Cells lie row by row: with 32 columns, column 31 of row 10 in room 0 is byte 351.
size_t cell_byte(int room, int col, int row) { return (size_t)room * ROOM_BLOCK + row * ROOM_COLS + col; }

size_t slot_byte(int room, int slot) { return (size_t)room * ROOM_BLOCK + slot; }

size_t name_byte(int room, int i) { return WORLD_NAMES_OFFSET + (size_t)room * NAME_LENGTH + i; }

// Slot is used unshifted, so slot 1 starts MONSTER_FIELDS bytes into its room's stride.
size_t monster_byte(int room, int slot, int field) {
    return WORLD_MONSTERS_OFFSET + (size_t)room * MONSTER_ROOM_STRIDE + slot * MONSTER_FIELDS + field;
}

size_t count_byte(int room) { return WORLD_COUNTS_OFFSET + (size_t)room; }

std::string world_difference(const WorldBytes &got, const WorldBytes &expected) {
    // Unequal sizes return here, which keeps expected[i] below within bounds.
    if (got.size() != expected.size())
        return "sizes " + std::to_string(got.size()) + " and " + std::to_string(expected.size());
    for (size_t i = 0; i < got.size(); i++)
        if (got[i] != expected[i])
            return "byte " + std::to_string(i) + ": " + std::to_string(got[i]) + ", expected " +
                   std::to_string(expected[i]);
    return "";
}
