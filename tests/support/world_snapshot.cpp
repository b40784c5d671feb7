/*
 * Copies of the world tables for tests.
 */
#include "world_snapshot.h"

#include "world/world.h"

// ---------------------------------------------------------------------------
// Taking a snapshot
// ---------------------------------------------------------------------------

// cell_table, monster_count, monster_table and room_names, whole.
WorldSnapshot take_world_snapshot() {
    return WorldSnapshot{std::vector<int32_t>(cell_table, cell_table + CELL_TABLE_SIZE),
                         std::vector<int32_t>(monster_count, monster_count + ROOM_SLOTS),
                         std::vector<int32_t>(monster_table, monster_table + MONSTER_TABLE_SIZE),
                         std::vector<unsigned char>(room_names, room_names + ROOM_NAMES_SIZE)};
}
