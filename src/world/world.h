/*
 * The world: everything the editor edits, held in four fixed tables of
 * integers for the whole run, plus the editor variables that say which room
 * is shown and what the mouse paints or places.
 *
 * Every part of the editor reads and writes these tables directly by computed
 * index; the world file is a byte image of them.  Nothing here is allocated.
 */
#pragma once

#include <cstdint>

// ---------------------------------------------------------------------------
// Sizes and index rules
// ---------------------------------------------------------------------------

enum {
    ROOM_COUNT = 60,            // rooms on the map
    ROOM_SLOTS = 70,            // rooms the per-room tables have room for
    MAP_WIDTH = 9,              // rooms per map row
    ROOM_COLS = 32,
    ROOM_ROWS = 16,
    ROOM_CELLS = ROOM_COLS * ROOM_ROWS,
    ROOM_BLOCK = 1000,          // cell_table entries per room
    CELL_TABLE_SIZE = ROOM_COUNT * ROOM_BLOCK,
    NAME_LENGTH = 32,
    ROOM_NAMES_SIZE = ROOM_SLOTS * NAME_LENGTH,
    MONSTER_FIELDS = 12,
    MONSTER_ROOM_STRIDE = 96,   // eight records, while slots count from 1
    MONSTER_TABLE_SIZE = 7000,
    MAX_MONSTERS = 8,
    EMPTY_MONSTER_FIELD = -5,
};

// Property slots of a room block (after its 512 cells).
enum {
    SLOT_BACKGROUND = 513,
    SLOT_RL = 514,
    SLOT_RR = 516,
    SLOT_RD = 517,
    SLOT_RU = 518,
    SLOT_ROOM_OPTION = 519,
    SLOT_ARM_COL = 530,
    SLOT_ARM_ROW = 531,
    SLOT_MARK_COL = 532,
    SLOT_MARK_ROW = 533,
    SLOT_MARK_TAG = 534,
};

// Fields of a monster_record.
enum {
    FIELD_START_COL = 0,
    FIELD_LEFT_TOP_COL = 1,
    FIELD_RIGHT_LOW_COL = 2,
    FIELD_START_ROW = 3,
    FIELD_LEFT_TOP_ROW = 4,
    FIELD_RIGHT_LOW_ROW = 5,
    FIELD_START_FRAME = 6,
    FIELD_LAST_LEFT_FRAME = 7,
    FIELD_LAST_RIGHT_FRAME = 8,
    FIELD_FIRST_RIGHT_FRAME = 9,
    FIELD_SPEED = 10,
    FIELD_START_DIRECTION = 11,
};

// ---------------------------------------------------------------------------
// The four world tables
// ---------------------------------------------------------------------------

extern int32_t cell_table[CELL_TABLE_SIZE];
extern unsigned char room_names[ROOM_NAMES_SIZE];
extern int32_t monster_count[ROOM_SLOTS];
extern int32_t monster_table[MONSTER_TABLE_SIZE];

// ---------------------------------------------------------------------------
// Editor variables shared between the subsystems
// ---------------------------------------------------------------------------

extern uint32_t rom_location;   // room_number x 1000
extern int32_t placement_state; // a PlacementState
extern int32_t tool_mode;       // 0 painting, 10 marking
extern int32_t current_tile;    // 17..255
extern int32_t current_monster; // a monsters.dat entry

enum { TOOL_PAINT = 0, TOOL_MARK = 10 };

// The placement wizard's states, each named after what it waits for.
enum PlacementState {
    PLACEMENT_NONE = 0,                // painting; KEY_M starts a placement
    PLACEMENT_AWAITS_START = 1,        // a left click: the start cell
    PLACEMENT_AWAITS_FIRST_BOUNDARY = 2, // a left click: left or top boundary
    PLACEMENT_AWAITS_SECOND_BOUNDARY = 3, // a left click: right or low boundary
    PLACEMENT_AWAITS_LAST_LEFT = 4,    // KEY_ENTER: the last left frame
    PLACEMENT_AWAITS_LAST_RIGHT = 5,   // KEY_ENTER: the last right frame
    PLACEMENT_AWAITS_FIRST_RIGHT = 6,  // KEY_ENTER: the first right frame
    PLACEMENT_AWAITS_DIRECTION = 7,    // KEY_L or KEY_R
    PLACEMENT_AWAITS_SPEED = 8,        // a digit 1..6
};

// The two boundary clicks (states 2 and 3), when the pointer is confined.
inline bool placement_awaits_boundary() {
    return placement_state == PLACEMENT_AWAITS_FIRST_BOUNDARY ||
           placement_state == PLACEMENT_AWAITS_SECOND_BOUNDARY;
}

// The wizard's keys (states 4 to 8), when it takes the loop over.
inline bool placement_awaits_keys() {
    return placement_state >= PLACEMENT_AWAITS_LAST_LEFT && placement_state <= PLACEMENT_AWAITS_SPEED;
}

// The editing states (0 and 1), in which the command keys and the mouse work.
inline bool placement_allows_editing() { return placement_state <= PLACEMENT_AWAITS_START; }

// The first tiles the strip keys and the shortcut keys select.
enum {
    FIRST_STRIP_TILE = 17,
    LAST_STRIP_TILE = 255,
    LAST_DRAWN_TILE = 254,      // 255 and above name no tile that is drawn
    START_TILE = 26,
    SECOND_SHORTCUT_TILE = 99,
};

// The room shown, always derived from rom_location.
inline int room_number() { return (int)(rom_location / ROOM_BLOCK); }

// Slot s of the current room block.
inline int32_t &room_slot(int s) { return cell_table[rom_location + s]; }

// Field f of slot k of room r.
inline int32_t &monster_field(int r, int k, int f) {
    return monster_table[r * MONSTER_ROOM_STRIDE + k * MONSTER_FIELDS + f];
}

// Sets every cell entry to 0 and every monster entry to -5; names and counts
// are left alone.
void init_world();

// Puts every world table and editor variable back to its start-of-run value
// (static storage as the process starts it); tests and tools begin from here.
void reset_world_state();
