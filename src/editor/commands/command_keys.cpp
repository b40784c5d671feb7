/*
 * The command keys.  They are tested in a fixed order, each at the moment
 * of its test; the first that jumps ends the step, so with several keys
 * held the earlier one wins, and the digits, KEY_M and KEY_X act without
 * a jump (several may act in one pass).  The wait of the step jumped to is
 * what sets how fast a held key repeats.  The undo keys and the tools' keys
 * come first; with Ctrl or Alt held no plain key is tested.
 */
#include "command_keys.h"

#include "assets/datafiles.h"
#include "canvas/painting.h"
#include "editor/base/loop_steps.h"
#include "editor/base/modifier_keys.h"
#include "editor/commands/file_commands.h"
#include "editor/commands/questions.h"
#include "editor/commands/tool_keys.h"
#include "editor/commands/undo_keys.h"
#include "editor/document/edit_steps.h"
#include "editor/tools/room_travel.h"
#include "editor/view/room_in_context.h"
#include "host/host.h"
#include "monsters/wizard.h"
#include "world/world.h"

enum { ROOM_OPTION_KEYS = 6, MONSTER_PAGE = 5, TILE_PAGE = 16, COLOUR_MASK = 0xFF };

// ---------------------------------------------------------------------------
// Paging and quitting
// ---------------------------------------------------------------------------

// How far Q and A page the tile strip: one tile, or with Shift the whole
// strip of sixteen (254 tiles take 15 presses instead of 237).
static int tile_step() { return shift_held() ? TILE_PAGE : 1; }

// Esc or the close button: the quit question, and where the loop goes.
// The question is on the prompt line: the ordinary screen shows it.
static int quit_step() {
    leave_room_in_context();
    return ask_quit() ? (int)STEP_QUIT : (int)STEP_DRAW_ROOM_VIEW;
}

// ---------------------------------------------------------------------------
// The keys, in their test order
// ---------------------------------------------------------------------------

int command_keys() {
    look_at_modifier_keys();
    if (int next = undo_keys())
        return next;
    if (int next = tool_keys())
        return next;
    // With no key held every key below reads as up: only the window's
    // close button is left to look at.
    if (!host_any_key())
        return host_close_requested() ? quit_step() : STEP_NONE;
    // A key pressed with Ctrl or Alt is never the plain key: Ctrl+C is no
    // clear, also when Ctrl is let go first (plain_key).  The window's close
    // button still asks.
    if (control_held() || alt_held())
        return host_close_requested() ? quit_step() : STEP_NONE;
    if (plain_key(KEY_M) && placement_state == PLACEMENT_NONE) {
        step_boundary();
        start_placement();
    }
    if (plain_key(KEY_X)) {
        step_boundary();
        start_marking();
    }
    if (plain_key(KEY_Q)) {
        current_tile -= tile_step();
        if (current_tile < FIRST_STRIP_TILE)
            current_tile = FIRST_STRIP_TILE;
        return STEP_DRAW_STRIPS;
    }
    if (plain_key(KEY_E)) {
        if (current_monster > 0)
            current_monster--;
        return STEP_DRAW_STRIPS;
    }
    if (plain_key(KEY_RIGHT)) {
        if (room_number() < ROOM_COUNT - 1)
            go_to_room(room_number() + 1);
        return STEP_DRAW_MAP_PANEL;
    }
    if (plain_key(KEY_LEFT)) {
        if (rom_location != 0)
            go_to_room(room_number() - 1);
        return STEP_DRAW_MAP_PANEL;
    }
    if (plain_key(KEY_DOWN)) {
        if (room_number() + MAP_WIDTH < ROOM_COUNT)
            go_to_room(room_number() + MAP_WIDTH);
        return STEP_DRAW_MAP_PANEL;
    }
    if (plain_key(KEY_UP)) {
        if (room_number() >= MAP_WIDTH)
            go_to_room(room_number() - MAP_WIDTH);
        return STEP_DRAW_MAP_PANEL;
    }
    if (plain_key(KEY_A)) {
        current_tile += tile_step();
        if (current_tile > LAST_STRIP_TILE)
            current_tile = LAST_STRIP_TILE;
        return STEP_DRAW_STRIPS;
    }
    if (plain_key(KEY_D)) {
        // At most 170 before the step, and never past a short datafile.
        if (current_monster < last_monster_frame())
            current_monster++;
        return STEP_DRAW_STRIPS;
    }
    if (plain_key(KEY_T)) {
        if (current_monster + MONSTER_PAGE <= last_monster_frame())
            current_monster += MONSTER_PAGE;
        return STEP_DRAW_STRIPS;
    }
    if (plain_key(KEY_R)) {
        if (current_monster >= MONSTER_PAGE)
            current_monster -= MONSTER_PAGE;
        return STEP_DRAW_STRIPS;
    }
    for (int digit = 1; digit <= ROOM_OPTION_KEYS; digit++)
        if (plain_key(KEY_1 + digit - 1)) {
            step_boundary();
            room_slot(SLOT_ROOM_OPTION) = digit - 1;
            step_boundary();
        }
    // Naming, clearing, saving and loading ask on the prompt line and take
    // typed text on the name line, which the ordinary screen shows.
    if (plain_key(KEY_N) || plain_key(KEY_C) || plain_key(KEY_S) || plain_key(KEY_L))
        leave_room_in_context();
    if (plain_key(KEY_N)) {
        step_boundary();
        name_room();
        step_boundary();
        return STEP_DRAW_STRIPS;
    }
    if (plain_key(KEY_C)) {
        clear_room();
        return STEP_DRAW_STRIPS;
    }
    if (plain_key(KEY_F)) {
        current_tile = START_TILE;
        return STEP_DRAW_STRIPS;
    }
    if (plain_key(KEY_W)) {
        current_tile = SECOND_SHORTCUT_TILE;
        return STEP_DRAW_STRIPS;
    }
    if (plain_key(KEY_B)) {
        // The caption promises a background colour key: step it, 255 to 0,
        // and with Shift back, 0 to 255.
        step_boundary();
        int32_t &background = room_slot(SLOT_BACKGROUND);
        background = (background + (shift_held() ? -1 : 1)) & COLOUR_MASK;
        step_boundary();
        return STEP_DRAW_STRIPS;
    }
    if (plain_key(KEY_S)) {
        save_world();
        return STEP_DRAW_ROOM_VIEW;
    }
    if (plain_key(KEY_L)) {
        if (!ask_load_over_changes())
            return STEP_DRAW_ROOM_VIEW;
        step_boundary();
        load_world();
        return STEP_DRAW_ROOM_VIEW;
    }
    if (plain_key(KEY_ESC) || host_close_requested())
        return quit_step();
    return STEP_NONE;
}
