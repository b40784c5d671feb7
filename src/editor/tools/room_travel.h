/*
 * Going to another room: the arrow keys' moves on the map, a click on a
 * room's mark in the map panel, and a click in the world overview.
 */
#pragma once

// Makes room `room` (0..59) the current one, as an arrow key does: a
// placement waiting for its start click is given up and a stroke under way
// ends as its own step.  The map panel, drawn next, writes the room's
// neighbour numbers as it always does.
void go_to_room(int room);

// The room whose mark in the map panel is under picture pixel (x, y), or
// -1 for none.
int map_mark_at(int x, int y);

// A left press on a room's mark in the map panel, looked at after every
// pass wait in the editing states: goes to that room.  True when it did, and
// the loop then draws the map panel.
bool pick_from_map();

// What the map clicks remember from the last look.  Only this module reads
// it; the start state assigns a fresh one.
struct MapClicks {
    bool left_was_down = true; // no press until the button was seen up
    bool could_pick = false;   // the last look was in a state that picks
};
extern MapClicks map_clicks;
