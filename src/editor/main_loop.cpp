/*
 * The main loop.
 *
 * A pass is a fixed chain of steps; where a step says "go to", the chain
 * jumps.  Which steps run depends on placement_state:
 *   0, 1  room view, boundary click (idle), wait, command keys, mouse, palette
 *   2, 3  room view, boundary click, wait
 *   4..8  wizard keys, wait (and the strips after KEY_E or KEY_D)
 * Keys are polled: a held key acts again in every pass that sees it, and the
 * waits inside the steps set how fast it repeats.
 *
 * run_pass runs the chain from loop_entry until it jumps back, so that tests
 * can drive the editor one pass at a time.
 */
#include "main_loop.h"

#include "canvas/painting.h"
#include "canvas/palette_cycle.h"
#include "canvas/room_view.h"
#include "editor/datafiles.h"
#include "editor/map_panel.h"
#include "editor/prompt.h"
#include "editor/text.h"
#include "host/host.h"
#include "monsters/wizard.h"
#include "world/room_names.h"
#include "world/world.h"
#include "world/world_file.h"

int loop_entry = STEP_DRAW_STRIPS;
bool quit_confirmed = false;

enum { STEP_QUIT = -1 };

static const char CLEAR_QUESTION[] = "Clear this Room you sure? Y/N";
static const char CLEAR_BLANK[] = "                                       ";
static const char QUIT_QUESTION[] = "Quit the editor? Y/N";
static const char QUIT_BLANK[] = "                    ";
enum { QUESTION_COLOUR = 68 };

// ---------------------------------------------------------------------------
// The chain of steps
// ---------------------------------------------------------------------------

static bool wizard_waits_for_keys() { return placement_state >= 4 && placement_state <= 8; }

void run_pass() {
    int step = loop_entry;
    for (;;) {
        switch (step) {
        case 1:
            draw_strips();
            if (placement_state <= 3) {
                step = 2;
            } else {
                host_rest(40);
                step = 5;
            }
            break;
        case 2:
            draw_map_panel();
            step = 3;
            break;
        case 3:
            draw_room_view();
            step = 4;
            break;
        case 4:
            take_boundary_click();
            step = 5;
            break;
        case 5:
            if (wizard_waits_for_keys() && wizard_keys()) {
                loop_entry = STEP_DRAW_STRIPS;
                return;
            }
            step = 6;
            break;
        case 6:
            pass_wait();
            if (wizard_waits_for_keys()) {
                loop_entry = STEP_WIZARD_KEYS;
                return;
            }
            if (placement_state == 2 || placement_state == 3) {
                loop_entry = STEP_DRAW_ROOM_VIEW;
                return;
            }
            step = 7;
            break;
        case 7: {
            int next = command_keys();
            if (next == STEP_QUIT) {
                quit_confirmed = true;
                return;
            }
            if (next != 0) {
                loop_entry = next;
                return;
            }
            step = 8;
            break;
        }
        case 8:
            handle_mouse_buttons();
            step = 9;
            break;
        default:
            cycle_palette();
            loop_entry = STEP_DRAW_ROOM_VIEW;
            return;
        }
    }
}

void main_loop() {
    while (!quit_confirmed)
        run_pass();
}

void reset_main_loop() {
    loop_entry = STEP_DRAW_STRIPS;
    quit_confirmed = false;
}

// ---------------------------------------------------------------------------
// Selection strips and the pass wait
// ---------------------------------------------------------------------------

void draw_strips() {
    for (int i = 0; i <= 15; i++) {
        if (current_tile + i <= 254)
            blit(tile_bitmap(current_tile + i), editor_screen, 0, 0, 270, 16 + 8 * i, 8, 8);
        int frame = current_monster + i;
        if (i <= 8 && frame >= 0 && frame <= MONSTER_STRIP_FRAMES - 1) {
            // A short monster datafile: cells past its last frame keep
            // what they showed.
            if (BITMAP *b = monster_bitmap(frame))
                blit(b, editor_screen, 0, 0, 310, 16 + 18 * i, 16, 16);
        }
    }
    host_rest(40);
}

void pass_wait() { host_rest(5); }

// ---------------------------------------------------------------------------
// Questions
// ---------------------------------------------------------------------------

// Watches Y and N until one is held: true for Y.  N is looked at first, so
// with both held the answer is no.
static bool wait_for_yes_no() {
    for (;;) {
        if (host_key(KEY_N))
            return false;
        if (host_key(KEY_Y))
            return true;
        host_yield();
    }
}

void clear_room() {
    show_prompt(CLEAR_QUESTION, QUESTION_COLOUR);
    host_rest(500);
    if (wait_for_yes_no()) {
        int room = room_number();
        monster_count[room] = 0;
        for (int i = 0; i < ROOM_CELLS; i++)
            cell_table[rom_location + i] = 0;
        give_up_placement(true);
    }
    show_prompt(CLEAR_BLANK, QUESTION_COLOUR);
}

// Esc or the window's close button: true when the user confirms.
static bool ask_quit() {
    host_clear_close_request();
    show_prompt(QUIT_QUESTION, QUESTION_COLOUR);
    host_rest(500);
    bool yes = wait_for_yes_no();
    if (!yes) {
        show_prompt(QUIT_BLANK, QUESTION_COLOUR);
        // A close click made while the question stood is answered by it.
        host_clear_close_request();
    }
    return yes;
}

// ---------------------------------------------------------------------------
// Command keys
// ---------------------------------------------------------------------------

// Moves to another room; a placement waiting for its start click is given
// up, since its slot belongs to the room it was started in.
static void move_room(int delta) {
    rom_location += delta;
    give_up_placement(false);
}

int command_keys() {
    if (host_key(KEY_M) && placement_state == 0)
        start_placement();
    if (host_key(KEY_X))
        start_marking();
    if (host_key(KEY_Q)) {
        if (current_tile > 17)
            current_tile--;
        return STEP_DRAW_STRIPS;
    }
    if (host_key(KEY_E)) {
        if (current_monster > 0)
            current_monster--;
        return STEP_DRAW_STRIPS;
    }
    if (host_key(KEY_RIGHT)) {
        if (room_number() <= 58)
            move_room(1000);
        return STEP_DRAW_MAP_PANEL;
    }
    if (host_key(KEY_LEFT)) {
        if (rom_location != 0)
            move_room(-1000);
        return STEP_DRAW_MAP_PANEL;
    }
    if (host_key(KEY_DOWN)) {
        if (room_number() + 9 <= 59)
            move_room(9000);
        return STEP_DRAW_MAP_PANEL;
    }
    if (host_key(KEY_UP)) {
        if (room_number() >= 9)
            move_room(-9000);
        return STEP_DRAW_MAP_PANEL;
    }
    if (host_key(KEY_A)) {
        if (current_tile <= 254)
            current_tile++;
        return STEP_DRAW_STRIPS;
    }
    if (host_key(KEY_D)) {
        // At most 170 before the step, and never past a short datafile.
        if (current_monster < last_monster_frame())
            current_monster++;
        return STEP_DRAW_STRIPS;
    }
    if (host_key(KEY_T)) {
        if (current_monster + 5 <= last_monster_frame())
            current_monster += 5;
        return STEP_DRAW_STRIPS;
    }
    if (host_key(KEY_R)) {
        if (current_monster >= 5)
            current_monster -= 5;
        return STEP_DRAW_STRIPS;
    }
    for (int digit = 1; digit <= 6; digit++)
        if (host_key(KEY_1 + digit - 1))
            room_slot(SLOT_ROOM_OPTION) = digit - 1;
    if (host_key(KEY_N)) {
        name_room();
        return STEP_DRAW_STRIPS;
    }
    if (host_key(KEY_C)) {
        clear_room();
        return STEP_DRAW_STRIPS;
    }
    if (host_key(KEY_F)) {
        current_tile = 26;
        return STEP_DRAW_STRIPS;
    }
    if (host_key(KEY_W)) {
        current_tile = 99;
        return STEP_DRAW_STRIPS;
    }
    if (host_key(KEY_B)) {
        // The caption promises a background colour key: step it, 255 to 0.
        int32_t &background = room_slot(SLOT_BACKGROUND);
        background = (background + 1) & 0xFF;
        return STEP_DRAW_STRIPS;
    }
    if (host_key(KEY_S)) {
        save_world();
        return STEP_DRAW_ROOM_VIEW;
    }
    if (host_key(KEY_L)) {
        load_world();
        return STEP_DRAW_ROOM_VIEW;
    }
    if (host_key(KEY_ESC) || host_close_requested())
        return ask_quit() ? (int)STEP_QUIT : (int)STEP_DRAW_ROOM_VIEW;
    return 0;
}
