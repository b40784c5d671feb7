/*
 * Storage of the world tables and editor variables, and their start values.
 */
#include "world.h"

#include <cstring>

// Defines zero-filled tables that other code indexes directly; init_world then marks monster
// entries empty, while reset_world_state returns to the state before that call.
int32_t cell_table[CELL_TABLE_SIZE];
unsigned char room_names[ROOM_NAMES_SIZE];
int32_t monster_count[ROOM_SLOTS];
// Slots count from 1, so room 2's slot 8 starts at 2 * 96 + 8 * 12 = 288, where room 3's unused
// slot 0 would lie.
int32_t monster_table[MONSTER_TABLE_SIZE];

uint32_t rom_location = 0;
int32_t placement_state = PLACEMENT_NONE;
int32_t tool_mode = TOOL_PAINT;
int32_t current_tile = START_TILE;
int32_t current_monster = 0;

// ---------------------------------------------------------------------------

void init_world() {
    for (int i = 0; i < CELL_TABLE_SIZE; i++)
        cell_table[i] = 0;
    for (int i = 0; i < MONSTER_TABLE_SIZE; i++)
        monster_table[i] = EMPTY_MONSTER_FIELD;
}

void reset_world_state() {
    std::memset(cell_table, 0, sizeof cell_table);
    std::memset(room_names, 0, sizeof room_names);
    std::memset(monster_count, 0, sizeof monster_count);
    // Leaves 0, not EMPTY_MONSTER_FIELD; only a following init_world makes the entries -5.
    std::memset(monster_table, 0, sizeof monster_table);
    rom_location = 0;
    placement_state = PLACEMENT_NONE;
    tool_mode = TOOL_PAINT;
    current_tile = START_TILE;
    current_monster = 0;
}
