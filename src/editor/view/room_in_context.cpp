/*
 * The room in context.  The main loop draws the ordinary screen into
 * editor_screen as ever, the room view included; this module shows another
 * picture instead: the room view's 256 x 128 pixels copied to (52, 56),
 * the neighbours' edges around them, dimmed, and the disagreeing edge cells
 * outlined.  The host maps the pointer to the room's new place, so painting,
 * fills, selections, pastes and the eyedropper work unchanged.
 *
 * The neighbours are drawn again only when the room or a neighbour's cells
 * changed; at rest a pass copies the neighbours and the room view and
 * compares 96 edge cells.  While the prompt line says something (a count of
 * replaced cells, a failed save) its pixels are copied onto the bottom line,
 * over the lower neighbour's last row, so that nothing the editor tells the
 * user goes unseen.
 */
#include "room_in_context.h"

#include "canvas/room_context.h"
#include "canvas/room_view.h"
#include "canvas/tile_colours.h"
#include "editor/base/loop_steps.h"
#include "editor/base/modifier_keys.h"
#include "host/host.h"
#include "screen/prompt_line.h"
#include "world/room_edges.h"
#include "world/world.h"

#include <cstring>

enum {
    LEFT_BUTTON = 1,
    PROMPT_W = PROMPT_CELLS * 8,  // the prompt line's pixels
    PROMPT_H = 8,
    PROMPT_SHOWN_Y = PICTURE_H - PROMPT_H, // the bottom line
    DISAGREE_R = 63, DISAGREE_G = 12, DISAGREE_B = 12, // a red that shows over dimmed tiles
};

RoomInContext room_in_context;

// The pictures and the colours: made at the first use, kept for the run.
struct ContextPictures {
    BITMAP *shown = nullptr;      // what the display shows
    BITMAP *neighbours = nullptr; // the dimmed edges, redrawn on a change
    unsigned char dim[PAL_SIZE] = {};
    int disagree_colour = 0;
};
static ContextPictures pictures;

// ---------------------------------------------------------------------------
// The pictures
// ---------------------------------------------------------------------------

// Both pictures, and the colours from the palette as it stands.
static bool make_pictures() {
    if (!pictures.shown)
        pictures.shown = create_bitmap_ex(8, PICTURE_W, PICTURE_H);
    if (!pictures.neighbours)
        pictures.neighbours = create_bitmap_ex(8, PICTURE_W, PICTURE_H);
    if (!pictures.shown || !pictures.neighbours)
        return false;
    dim_colour_table(host_palette(), pictures.dim);
    pictures.disagree_colour = nearest_palette_colour(host_palette(), DISAGREE_R, DISAGREE_G, DISAGREE_B);
    return true;
}

// Whether the neighbours as drawn are still those of the world; takes the
// world's in when not.
static bool neighbours_current() {
    RoomInContext &c = room_in_context;
    bool same = c.drawn_room == room_number();
    c.drawn_room = room_number();
    for (int side = 0; side < EDGE_SIDES; side++) {
        int n = neighbour_room(room_number(), (EdgeSide)side);
        int32_t *drawn = c.drawn_cells[side];
        if (n < 0) {
            // A side without a neighbour: nothing to follow.
            same = same && drawn[0] == -1;
            drawn[0] = -1;
            continue;
        }
        const int32_t *cells = &cell_table[n * ROOM_BLOCK];
        if (std::memcmp(drawn, cells, sizeof c.drawn_cells[side]) != 0) {
            same = false;
            std::memcpy(drawn, cells, sizeof c.drawn_cells[side]);
        }
    }
    return same;
}

// The prompt line's pixels on the bottom line while it shows anything.
static void show_prompt_line() {
    for (int y = 0; y < PROMPT_H; y++)
        for (int x = 0; x < PROMPT_W; x++)
            if (editor_screen->line[PROMPT_Y + y][PROMPT_X + x] != 0) {
                blit(editor_screen, pictures.shown, PROMPT_X, PROMPT_Y, CONTEXT_ROOM_X, PROMPT_SHOWN_Y, PROMPT_W,
                     PROMPT_H);
                return;
            }
}

void draw_room_in_context() {
    if (!room_in_context.shown)
        return;
    if (!neighbours_current())
        draw_context_neighbours(pictures.neighbours, room_number(), pictures.dim);
    blit(pictures.neighbours, pictures.shown, 0, 0, 0, 0, PICTURE_W, PICTURE_H);
    blit(editor_screen, pictures.shown, 0, 0, CONTEXT_ROOM_X, CONTEXT_ROOM_Y, ROOM_VIEW_RIGHT + 1,
         ROOM_VIEW_BOTTOM + 1);
    draw_context_disagreements(pictures.shown, room_number(), pictures.disagree_colour);
    show_prompt_line();
    host_show_picture(pictures.shown);
}

// ---------------------------------------------------------------------------
// Showing and leaving
// ---------------------------------------------------------------------------

bool room_in_context_shown() { return room_in_context.shown; }

// Shows the room in context from the next room view on.
static void enter_room_in_context() {
    if (!make_pictures())
        return;
    room_in_context.shown = true;
    room_in_context.drawn_room = -1;
    host_set_room_place(CONTEXT_ROOM_X, CONTEXT_ROOM_Y);
}

void leave_room_in_context() {
    if (!room_in_context.shown)
        return;
    room_in_context.shown = false;
    host_set_room_place(0, 0);
    host_show_picture(nullptr);
}

void pause_room_in_context() {
    if (!room_in_context.shown)
        return;
    host_set_room_place(0, 0);
    host_show_picture(nullptr);
}

void resume_room_in_context() {
    if (!room_in_context.shown)
        return;
    host_set_room_place(CONTEXT_ROOM_X, CONTEXT_ROOM_Y);
    draw_room_in_context();
}

// ---------------------------------------------------------------------------
// The keys and the clicks
// ---------------------------------------------------------------------------

int room_in_context_key() {
    bool down = plain_key(KEY_F3) != 0;
    bool pressed = down && !room_in_context.f3_was_down;
    room_in_context.f3_was_down = down;
    if (!pressed)
        return 0;
    if (room_in_context.shown)
        leave_room_in_context();
    else
        enter_room_in_context();
    // The room view is drawn at once, in its new place.
    return STEP_DRAW_ROOM_VIEW;
}

int escape_room_in_context_key() {
    RoomInContext &c = room_in_context;
    bool held = plain_key(KEY_ESC) != 0;
    if (c.escape_taken && !held)
        c.escape_taken = false;
    // Held on from leaving: still no quit.
    if (c.escape_taken)
        return STEP_DRAW_ROOM_VIEW;
    if (!held || !c.shown)
        return 0;
    leave_room_in_context();
    c.escape_taken = true;
    return STEP_DRAW_ROOM_VIEW;
}

int pick_from_context() {
    RoomInContext &c = room_in_context;
    bool can_pick = c.shown && placement_allows_editing();
    bool down = (host_picture_buttons() & LEFT_BUTTON) != 0;
    bool pressed = down && !c.left_was_down && c.could_pick;
    c.left_was_down = down;
    c.could_pick = can_pick;
    // The strips are out of sight: the wheel pages nothing.
    if (c.shown)
        host_take_wheel();
    if (!pressed || !can_pick || host_pointer_over_room())
        return -1;
    return context_neighbour_at(room_number(), pointer_x, pointer_y);
}
