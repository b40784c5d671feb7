/*
 * The map and room info panel: the map of all rooms with the current one
 * marked, the room's location, its neighbours, its monster count, its room
 * option and background colour (below the exits, where a digit key's or
 * B's change shows at once) and its name.
 *
 * Drawing the panel is also where a room's exits are made: the four
 * neighbour numbers are stored in the current room block just before they
 * are shown.  Nothing is cleared first; every text is opaque and covers
 * exactly its own cells, so each line carries enough trailing spaces to
 * cover the longest line it can follow.
 */
#include "map_panel.h"

#include "host/host.h"
#include "screen/prompt_line.h"
#include "screen/text.h"
#include "world/world.h"

#include <cstdio>

enum {
    MAP_X = 10,
    MAP_Y = 190,
    MAP_RIGHT = 80,        // a mark further right starts the next row
    MAP_ROW_STEP = 6,
    PANEL_COLOUR = 4,
    CURRENT_ROOM_COLOUR = 14,
    LOCATION_X = 85,
    LOCATION_Y = 210,
    EXITS_X = 85,
    EXITS_Y = 220,
    EXITS_WIDTH = 23,      // "RL 58 RR 60 RD 68 RU 50", the longest exits line
    SETTINGS_X = 85,
    SETTINGS_Y = 230,
    SETTINGS_WIDTH = 23,   // "Option -5 Background 255": the longest a loaded file gives is cut to this
    COUNT_X = 340,
    COUNT_Y = 20,
    NAME_Y = 130,
    PANEL_WAIT_MS = 100,
};

// ---------------------------------------------------------------------------
// The parts of the panel
// ---------------------------------------------------------------------------

// One mark per room, rows of nine; "X" in colour 14 for the current room.
static void draw_room_map() {
    int x = MAP_X, y = MAP_Y;
    for (int i = 0; i < ROOM_COUNT; i++) {
        uint32_t location = (uint32_t)i * ROOM_BLOCK;
        if (location == rom_location)
            draw_text(editor_screen, "X", x, y, CURRENT_ROOM_COLOUR);
        else
            draw_text(editor_screen, "O", x, y, PANEL_COLOUR);
        x += 8;
        if (x > MAP_RIGHT) {
            x = MAP_X;
            y += MAP_ROW_STEP;
        }
    }
}

// The neighbours on the map, unbounded: room 0 gets RL -1 and RU -9.
static void store_exits() {
    int r = room_number();
    room_slot(SLOT_RL) = r - 1;
    room_slot(SLOT_RR) = r + 1;
    room_slot(SLOT_RD) = r + 9;
    room_slot(SLOT_RU) = r - 9;
}

// The exits as stored, padded to the longest line so that a shorter line
// (room 10 after room 11) leaves no tail of the one before.
static void draw_exits_line() {
    char line[48];
    std::snprintf(line, sizeof line, "RL %d RR %d RD %d RU %d", (int)room_slot(SLOT_RL),
                  (int)room_slot(SLOT_RR), (int)room_slot(SLOT_RD), (int)room_slot(SLOT_RU));
    std::snprintf(text_buffer, sizeof text_buffer, "%-*s", (int)EXITS_WIDTH, line);
    draw_text(editor_screen, text_buffer, EXITS_X, EXITS_Y, PANEL_COLOUR);
}

MapPanelState map_panel_state;

// " %d " with the current room's count at (340, 20).
static void draw_monster_count_label() {
    map_panel_state.shown_count = monster_count[room_number()];
    std::snprintf(text_buffer, sizeof text_buffer, " %d ", (int)map_panel_state.shown_count);
    draw_text(editor_screen, text_buffer, COUNT_X, COUNT_Y, PANEL_COLOUR);
}

// The count changes without the panel being drawn (KEY_M raises it, a
// placement given up lowers it, a load replaces it): show it at once.
void refresh_monster_count_label() {
    int shown = map_panel_state.shown_count;
    if (shown != NO_COUNT_SHOWN && monster_count[room_number()] != shown)
        draw_monster_count_label();
}

// "Option %d Background %d" with the current room's slots, padded so that
// a shorter line leaves nothing of a longer one.
static void draw_room_settings_line() {
    MapPanelState &m = map_panel_state;
    m.shown_option = room_slot(SLOT_ROOM_OPTION);
    m.shown_background = room_slot(SLOT_BACKGROUND);
    char line[64];
    std::snprintf(line, sizeof line, "Option %d Background %d", m.shown_option, m.shown_background);
    std::snprintf(text_buffer, sizeof text_buffer, "%-*.*s", (int)SETTINGS_WIDTH, (int)SETTINGS_WIDTH, line);
    draw_text(editor_screen, text_buffer, SETTINGS_X, SETTINGS_Y, PANEL_COLOUR);
}

// Only once a panel has shown it, and only on a change.
void refresh_room_settings_line() {
    const MapPanelState &m = map_panel_state;
    if (m.shown_option == NO_COUNT_SHOWN)
        return;
    if (room_slot(SLOT_ROOM_OPTION) != m.shown_option || room_slot(SLOT_BACKGROUND) != m.shown_background)
        draw_room_settings_line();
}

// ---------------------------------------------------------------------------
// The panel
// ---------------------------------------------------------------------------

// Location, exits (stored first), monster count and name: the panel below
// its map.
static void draw_panel_lines() {
    std::snprintf(text_buffer, sizeof text_buffer, "Room ROM Location is %d   ", (int)rom_location);
    draw_text(editor_screen, text_buffer, LOCATION_X, LOCATION_Y, PANEL_COLOUR);

    store_exits();

    draw_monster_count_label();

    draw_exits_line();
    draw_room_settings_line();
    draw_name_line();
}

// Map, 100 ms, then the lines below it.
void draw_map_panel() {
    draw_room_map();
    host_rest(PANEL_WAIT_MS);
    draw_panel_lines();
}

// Map and lines with no wait between.
void draw_map_panel_at_once() {
    draw_room_map();
    draw_panel_lines();
}

// The current room's 32 name bytes, one cell each at (8 x i, 130).
void draw_name_line() {
    const unsigned char *name = &room_names[room_number() * NAME_LENGTH];
    for (int i = 0; i < NAME_LENGTH; i++) {
        // A 0 byte would make an empty text and leave the cell as it was;
        // every byte must cover its cell, so it is drawn as a blank.
        unsigned char c = name[i] != 0 ? name[i] : (unsigned char)' ';
        std::snprintf(text_buffer, sizeof text_buffer, "%c", c);
        draw_text(editor_screen, text_buffer, 8 * i, NAME_Y, PANEL_COLOUR);
    }
}
