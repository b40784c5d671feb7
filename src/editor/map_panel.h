/*
 * The map and room info panel: the map of rooms with the current one marked,
 * the room's location, its neighbours (stored in its block as they are
 * shown), its monster count and its name.
 */
#pragma once

// Step 2 of the main loop; waits 100 ms inside.
void draw_map_panel();

// The current room's name on the name line (y 130), one cell per byte.
void draw_name_line();

// The monster count label again when the current room's count is not the
// one it shows (after KEY_M, a placement given up, a load): run after every
// pass wait, it draws only on a change.
void refresh_monster_count_label();

// The label shows nothing yet.
void reset_map_panel();
