/*
 * The world overview.  The map panel shows each room as one letter; a
 * designer also wants to see what is in the rooms, side by side, as the game
 * joins them.  Each room is drawn one pixel a cell, a tile as the palette
 * colour nearest to the average of its pixels (a brick of dark mortar lines
 * reads as brick, not as mortar) and an empty cell as the room's background
 * colour, in rows of nine as on the map, each framed.  The bottom line names
 * the room under the pointer, its number and its name.  It is an overlay: nothing else runs while it stands,
 * and the picture under it comes back exactly.  The system's pointer is
 * hidden over the room view's area, so there the overview draws the pointer
 * marker itself.
 */
#include "world_overview.h"

#include "assets/datafiles.h"
#include "canvas/tile_colours.h"
#include "editor/overlays/overlay_input.h"
#include "editor/view/window_title.h"
#include "host/host.h"
#include "screen/text.h"
#include "world/world.h"

#include <cstdio>

enum {
    BOX_LEFT = 2, // the help's frame
    BOX_TOP = 2,
    BOX_RIGHT = PICTURE_W - 3,
    BOX_BOTTOM = PICTURE_H - 3,
    BOX_FILL = 0,
    BOX_EDGE = 12,       // the colour of the fixed screen's frames
    CURRENT_COLOUR = 14, // the map's "you are here" colour
    UNDER_POINTER_COLOUR = 4,
    HINT_X = 8,
    HINT_Y = 212,
    HINT_COLOUR = 4,
    ROOM_LINE_X = 8,
    ROOM_LINE_Y = 226, // the bottom line, inside the box
    ROOM_LINE_COLOUR = 14,
    ROOM_LINE_CELLS = 43, // the box's width in characters
    TILE_SIZE = 8,
    TILE_VALUES = 256,
    BUTTON_LEFT = 1,
    TITLE_SIZE = 64,
    NO_PIXEL = -100000, // a pointer position no room picture has
};

static const char HINT[] = "Click a room: go there   F2 / Esc: back";

// ---------------------------------------------------------------------------
// Places and colours
// ---------------------------------------------------------------------------

// Where room r's picture starts.
static int room_x(int r) { return OVERVIEW_LEFT + (r % MAP_WIDTH) * OVERVIEW_PITCH_X; }
static int room_y(int r) { return OVERVIEW_TOP + (r / MAP_WIDTH) * OVERVIEW_PITCH_Y; }

int overview_room_at(int x, int y) {
    if (x < OVERVIEW_LEFT || y < OVERVIEW_TOP)
        return -1;
    int col = (x - OVERVIEW_LEFT) / OVERVIEW_PITCH_X, row = (y - OVERVIEW_TOP) / OVERVIEW_PITCH_Y;
    if (col >= MAP_WIDTH || (x - OVERVIEW_LEFT) % OVERVIEW_PITCH_X >= ROOM_COLS ||
        (y - OVERVIEW_TOP) % OVERVIEW_PITCH_Y >= ROOM_ROWS)
        return -1;
    int r = row * MAP_WIDTH + col;
    return r < ROOM_COUNT ? r : -1;
}

int overview_tile_colour(int v) {
    if (v < 1 || v >= TILE_VALUES)
        return -1;
    return tile_average_colour(tile_bitmap(v), host_palette());
}

// The room under the pointer on the bottom line, as the title names a
// room; blank off the rooms.  Padded to the box's width so that a shorter
// line covers a longer one.
void format_overview_room_line(int room, char *out, int size) {
    char line[ROOM_LINE_CELLS + 1] = "";
    if (room >= 0 && room < ROOM_COUNT) {
        char name[NAME_LENGTH + 1];
        int end = 0;
        for (int i = 0; i < NAME_LENGTH; i++) {
            unsigned char b = room_names[room * NAME_LENGTH + i];
            bool printable = b >= ' ' && b <= '~';
            name[i] = printable ? (char)b : ' ';
            if (printable && b != ' ')
                end = i + 1;
        }
        name[end] = '\0';
        std::snprintf(line, sizeof line, "room %d \"%s\"", room, name);
    }
    std::snprintf(out, size, "%-*s", ROOM_LINE_CELLS, line);
}

// ---------------------------------------------------------------------------
// Drawing
// ---------------------------------------------------------------------------

// A room's outline, a pixel outside its picture.
static void outline_room(BITMAP *target, int r, int colour) {
    rect(target, room_x(r) - 1, room_y(r) - 1, room_x(r) + ROOM_COLS, room_y(r) + ROOM_ROWS, colour);
}

// The box, every room one pixel a cell, the hint: what stays while the
// pointer moves.  `colours` is the colour of each tile value.
static void draw_rooms(BITMAP *target, const int colours[TILE_VALUES]) {
    rectfill(target, BOX_LEFT, BOX_TOP, BOX_RIGHT, BOX_BOTTOM, BOX_FILL);
    rect(target, BOX_LEFT, BOX_TOP, BOX_RIGHT, BOX_BOTTOM, BOX_EDGE);
    for (int r = 0; r < ROOM_COUNT; r++) {
        const int32_t *cells = &cell_table[r * ROOM_BLOCK];
        int background = cells[SLOT_BACKGROUND] & 0xFF;
        for (int i = 0; i < ROOM_CELLS; i++) {
            int32_t v = cells[i];
            // A value no tile is drawn for shows as the room's background,
            // as an empty cell does.
            int colour = v > 0 && v < TILE_VALUES && colours[v] >= 0 ? colours[v] : background;
            putpixel(target, room_x(r) + i % ROOM_COLS, room_y(r) + i / ROOM_COLS, colour);
        }
        // Every room framed, so that empty rooms show their places too.
        outline_room(target, r, BOX_EDGE);
    }
    draw_text(target, HINT, HINT_X, HINT_Y, HINT_COLOUR);
}

// The rooms, the current room and the one under the pointer outlined, and
// the pointer marker where the system's pointer is hidden.
static void draw_overview(BITMAP *rooms, int under_pointer) {
    blit(rooms, editor_screen, 0, 0, 0, 0, PICTURE_W, PICTURE_H);
    if (under_pointer >= 0 && under_pointer != room_number())
        outline_room(editor_screen, under_pointer, UNDER_POINTER_COLOUR);
    outline_room(editor_screen, room_number(), CURRENT_COLOUR);
    char line[ROOM_LINE_CELLS + 1];
    format_overview_room_line(under_pointer, line, sizeof line);
    draw_text(editor_screen, line, ROOM_LINE_X, ROOM_LINE_Y, ROOM_LINE_COLOUR);
    if (host_pointer_over_room())
        if (BITMAP *marker = tile_bitmap(POINTER_MARKER))
            draw_sprite(editor_screen, marker, pointer_x, pointer_y);
}

// The title while the overview stands: the room under the pointer.
static void show_overview_title(int room) {
    char title[TITLE_SIZE];
    if (room >= 0)
        std::snprintf(title, sizeof title, "World overview - room %d - %s", room, EDITOR_NAME);
    else
        std::snprintf(title, sizeof title, "World overview - no room - %s", EDITOR_NAME);
    host_set_title(title);
}

// ---------------------------------------------------------------------------
// The overlay
// ---------------------------------------------------------------------------

int show_world_overview() {
    // The picture to put back, and the one drawn once with the rooms.
    PictureCopy kept, rooms;
    if (!kept.bitmap || !rooms.bitmap)
        return -1;
    int colours[TILE_VALUES];
    for (int v = 0; v < TILE_VALUES; v++)
        colours[v] = overview_tile_colour(v);
    draw_rooms(rooms.bitmap, colours);
    OverlayInput in;
    start_overlay_input(&in);
    int shown_x = NO_PIXEL, shown_y = NO_PIXEL, ender_key = 0, ender_buttons = 0, chosen = -1;
    for (;;) {
        host_sample_pointer();
        int under = overview_room_at(pointer_x, pointer_y);
        if (pointer_x != shown_x || pointer_y != shown_y) {
            draw_overview(rooms.bitmap, under);
            show_overview_title(under);
            host_present();
            shown_x = pointer_x;
            shown_y = pointer_y;
        }
        int buttons = newly_pressed_buttons(&in);
        if ((buttons & BUTTON_LEFT) && under >= 0) {
            chosen = under;
            ender_buttons = buttons;
            break;
        }
        int key = newly_pressed_key(&in);
        if (key == KEY_F2 || key == KEY_ESC) {
            ender_key = key;
            break;
        }
        host_yield();
    }
    close_overlay(kept, ender_key, ender_buttons);
    return chosen;
}
