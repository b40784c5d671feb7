/*
 * The map and room info panel: the map of rooms with the current one marked,
 * the room's location, its neighbours (stored in its block as they are
 * shown), its monster count, its room option and background colour, and
 * its name.
 */
#pragma once

// Step 2 of the main loop; waits 100 ms inside.
void draw_map_panel();

// The whole panel without the wait: after an undo or redo.
void draw_map_panel_at_once();

// The current room's name on the name line (y 130), one cell per byte.
void draw_name_line();

// The monster count label again when the current room's count is not the
// one it shows (after KEY_M, a placement given up, a load): run after every
// pass wait, it draws only on a change.
void refresh_monster_count_label();

// The settings line (the room option and background colour) again when the
// current room's are not the ones it shows (a digit key, B, an undo, a
// load): run after every pass wait, it draws only on a change.
void refresh_room_settings_line();

// The count the monster count label shows, or NO_COUNT_SHOWN before the
// first panel, and the same for the settings line.  Only this module reads
// them; the start state assigns a fresh one.
enum { NO_COUNT_SHOWN = -1000 };
struct MapPanelState {
    int shown_count = NO_COUNT_SHOWN;
    int shown_option = NO_COUNT_SHOWN;
    int shown_background = NO_COUNT_SHOWN;
};
extern MapPanelState map_panel_state;
