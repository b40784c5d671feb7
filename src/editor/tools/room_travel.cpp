/*
 * Going to another room.  The arrow keys, the map panel and the world
 * overview all move the same way, so that a placement waiting for its start
 * click is given up wherever the move comes from (its slot belongs to the
 * room it was started in) and a stroke painted across a move is two steps.
 *
 * The map panel's marks are 8 x 8 character cells in rows 6 pixels apart,
 * so each row's cells cover the bottom two pixel rows of the row above; a
 * press there is taken by the row it lies in by the 6-pixel pitch, which is
 * where the glyph itself is drawn.
 */
#include "room_travel.h"

#include "editor/document/edit_steps.h"
#include "host/host.h"
#include "monsters/wizard.h"
#include "world/world.h"

enum {
    MAP_X = 10,        // the panel's first mark, as draw_map_panel puts it
    MAP_Y = 190,
    MARK_PITCH_X = 8,
    MARK_PITCH_Y = 6,
    MARK_HEIGHT = 8,
    MAP_ROWS = (ROOM_COUNT + MAP_WIDTH - 1) / MAP_WIDTH,
    LEFT_BUTTON = 1,
};

MapClicks map_clicks;

// ---------------------------------------------------------------------------
// Moving
// ---------------------------------------------------------------------------

void go_to_room(int room) {
    if (room < 0 || room >= ROOM_COUNT)
        return;
    give_up_placement(false);
    // A stroke painted across the move is two steps, one per room.
    step_boundary();
    rom_location = (uint32_t)room * ROOM_BLOCK;
}

// ---------------------------------------------------------------------------
// The map panel's marks
// ---------------------------------------------------------------------------

int map_mark_at(int x, int y) {
    if (x < MAP_X || x >= MAP_X + MAP_WIDTH * MARK_PITCH_X || y < MAP_Y)
        return -1;
    int row = (y - MAP_Y) / MARK_PITCH_Y;
    // The last row's cells reach a full character height below it.
    if (row >= MAP_ROWS) {
        if (y >= MAP_Y + (MAP_ROWS - 1) * MARK_PITCH_Y + MARK_HEIGHT)
            return -1;
        row = MAP_ROWS - 1;
    }
    int room = row * MAP_WIDTH + (x - MAP_X) / MARK_PITCH_X;
    return room < ROOM_COUNT ? room : -1;
}

bool pick_from_map() {
    bool can_pick = placement_allows_editing();
    bool down = (host_picture_buttons() & LEFT_BUTTON) != 0;
    bool pressed = down && !map_clicks.left_was_down && map_clicks.could_pick;
    map_clicks.left_was_down = down;
    map_clicks.could_pick = can_pick;
    if (!pressed || !can_pick)
        return false;
    int room = map_mark_at(pointer_x, pointer_y);
    if (room < 0)
        return false;
    go_to_room(room);
    return true;
}
