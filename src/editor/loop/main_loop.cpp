/*
 * The main loop.
 *
 * A pass is a fixed chain of steps; where a step says "go to", the chain
 * jumps.  Which steps run depends on placement_state:
 *   0, 1  room view, boundary click (idle), wait, command keys, mouse, palette
 *   2, 3  room view, boundary click, wait
 *   4..8  wizard keys, wait (and the strips after KEY_E or KEY_D)
 * Keys are polled: a held key acts again in every pass that sees it, and the
 * waits inside the steps set how fast it repeats.  Undo and redo, which are
 * none of the command keys, draw the strips, the panel and the room view
 * at once and only then rest as the strips and the panel would.
 *
 * After every pass wait, in every state, the title and the monster count
 * label follow what changed, F1 shows the help, and a click or the wheel on
 * the strips selects from them (a jump to the strips, like a strip key).
 *
 * A pass at rest repeats the one before it: with no input come and
 * nothing held, and the pass before it started where a pass at rest starts,
 * the room view and the status would be drawn as they stand and the keys
 * and the mouse found as they were, so a repeat only samples the pointer,
 * waits and steps the palette (pass_repeats_the_last).  The room in
 * context is composed from the whole screen, so there only the passes
 * whose wait presents nothing leave it alone.
 *
 * run_pass runs the chain from loop_state.entry until it jumps back, so
 * that tests can drive the editor one pass at a time.
 */
#include "main_loop.h"

#include "canvas/painting.h"
#include "canvas/palette_cycle.h"
#include "editor/base/modifier_keys.h"
#include "editor/commands/command_keys.h"
#include "editor/commands/undo_keys.h"
#include "editor/document/edit_steps.h"
#include "editor/document/recovery.h"
#include "editor/loop/room_view_step.h"
#include "editor/overlays/help_overlay.h"
#include "editor/overlays/tile_picker.h"
#include "editor/tools/area_tools.h"
#include "editor/tools/room_travel.h"
#include "editor/view/map_panel.h"
#include "editor/view/room_in_context.h"
#include "editor/view/strips.h"
#include "editor/view/window_title.h"
#include "host/host.h"
#include "monsters/wizard.h"
#include "screen/prompt_line.h"
#include "world/world.h"

LoopState loop_state;

enum {
    STRIPS_WIZARD_WAIT_MS = 40, // PASS_WAIT_MS is the host's (host.h): its pacing is built on it
    STRIPS_WAIT_MS = 40,        // the rests of the strips and the panel, kept after an undo
    PANEL_WAIT_MS = 100,
};

// ---------------------------------------------------------------------------
// Passes at rest
// ---------------------------------------------------------------------------

// Two quiet waits in a row: the steps between them had nothing to act on,
// so what the last pass drew still stands for this one.
enum { QUIET_WAITS_TO_REPEAT = 2 };

// Counts the pass waits in a row that took no input in and left nothing
// held, once a wait has ended.
static void note_pass_wait_input() {
    unsigned long serial = host_input_serial();
    bool quiet = serial == loop_state.input_at_wait && host_input_idle();
    loop_state.input_at_wait = serial;
    loop_state.quiet_waits = quiet ? loop_state.quiet_waits + 1 : 0;
}

// Whether what this pass draws now would be the last pass's: the passes
// before it were quiet, nothing has come in since the last wait nor is
// held.  The room in context also shows what other steps drew, so it is
// left alone only where no one sees it: the next pass wait presents nothing.
// Passes stepped by a test one by one are never repeats: it may have
// changed the tables between them.
static bool pass_repeats_the_last() {
    return host_paced() && loop_state.quiet_waits >= QUIET_WAITS_TO_REPEAT &&
           host_input_serial() == loop_state.input_at_wait && host_input_idle() &&
           !host_close_requested() &&
           (!room_in_context_shown() || !host_rest_presents(PASS_WAIT_MS));
}

// ---------------------------------------------------------------------------
// After the waits
// ---------------------------------------------------------------------------

// The title, the monster count label and the settings line, after
// whatever just changed.
static void show_status() {
    update_window_title();
    refresh_monster_count_label();
    refresh_room_settings_line();
}

// The status again after the command keys and the mouse, which may have
// changed what it shows; after a quiet wait they had nothing to act on.
static void show_status_after_steps() {
    if (loop_state.quiet_waits == 0)
        show_status();
}

// What every pass looks at once its wait is over, in every state: the
// status, and F1.
void after_pass_wait() {
    show_status();
    if (host_key(KEY_F1))
        show_help_overlay();
    look_at_tool_buttons();
    look_at_modifier_keys();
}

// A click on a neighbour's edge in the room in context: goes there, as an
// arrow key does.
static bool go_to_picked_neighbour() {
    int room = pick_from_context();
    if (room < 0)
        return false;
    go_to_room(room);
    return true;
}

// ---------------------------------------------------------------------------
// The chain of steps
// ---------------------------------------------------------------------------

void run_pass() {
    loop_state.repeating = false;
    // A pass at rest starts at the room view: one that starts elsewhere
    // follows a command, a click or an overlay.
    if (loop_state.entry != STEP_DRAW_ROOM_VIEW)
        loop_state.quiet_waits = 0;
    // A repeat finds the tables as the last pass did: its stroke is
    // settled, its look for unsaved changes stands.
    bool repeat = pass_repeats_the_last();
    if (!repeat)
        settle_step();
    autosave_pass(repeat);
    int step = loop_state.entry;
    for (;;) {
        switch (step) {
        case STEP_DRAW_STRIPS:
            draw_strips();
            if (placement_state <= PLACEMENT_AWAITS_SECOND_BOUNDARY) {
                step = STEP_DRAW_MAP_PANEL;
            } else {
                host_rest(STRIPS_WIZARD_WAIT_MS);
                step = STEP_WIZARD_KEYS;
            }
            break;
        case STEP_SHOW_UNDONE:
            if (placement_state > PLACEMENT_AWAITS_SECOND_BOUNDARY) {
                step = STEP_DRAW_STRIPS;
                break;
            }
            // Undo is none of the command keys: what it changed is drawn
            // first and shown at once, and the rests of the strips and the
            // panel follow, so that a held key repeats as fast as ever.
            draw_strip_cells();
            draw_map_panel_at_once();
            draw_room_view();
            host_rest(STRIPS_WAIT_MS);
            host_rest(PANEL_WAIT_MS);
            step = STEP_DRAW_ROOM_VIEW;
            break;
        case STEP_DRAW_MAP_PANEL:
            draw_map_panel();
            step = STEP_DRAW_ROOM_VIEW;
            break;
        case STEP_DRAW_ROOM_VIEW:
            if (pass_repeats_the_last())
                keep_room_view();
            else
                draw_room_view();
            step = STEP_BOUNDARY_CLICK;
            break;
        case STEP_BOUNDARY_CLICK: {
            bool picking_boundary = placement_awaits_boundary();
            take_boundary_click();
            // States 4 to 8 never draw the room view: draw it once now, so
            // that both boundary lines show while the frames, direction and
            // speed are chosen.
            if (picking_boundary && placement_awaits_keys())
                draw_room_view();
            step = STEP_WIZARD_KEYS;
            break;
        }
        case STEP_WIZARD_KEYS: {
            bool placing = placement_awaits_keys();
            // Keys of a combination are none of the wizard's.
            if (placing && !combination_held() && wizard_keys()) {
                loop_state.entry = STEP_DRAW_STRIPS;
                return;
            }
            // The speed key ends the placement: the whole of it is one step.
            if (placing && placement_state == PLACEMENT_NONE)
                close_step();
            step = STEP_PASS_WAIT;
            break;
        }
        case STEP_PASS_WAIT:
            pass_wait();
            note_pass_wait_input();
            loop_state.repeating = pass_repeats_the_last();
            // A repeat's looks at the keys and the mouse would find what
            // the last pass's found, and do nothing; its chain goes on as
            // that pass's did.
            if (loop_state.repeating) {
                if (placement_awaits_boundary()) {
                    loop_state.entry = STEP_DRAW_ROOM_VIEW;
                    return;
                }
                step = STEP_CYCLE_PALETTE;
                break;
            }
            after_pass_wait();
            if (int next = placement_undo_key()) {
                loop_state.entry = next;
                return;
            }
            // Both looks run in every pass: each keeps its button's state.
            // The room in context covers the strips and the map: a click
            // there is on a neighbour's edge.
            if ((room_in_context_shown() ? false : pick_from_strips()) | pick_with_eyedropper()) {
                prompt_line_after_command();
                loop_state.entry = STEP_DRAW_STRIPS;
                return;
            }
            if (go_to_picked_neighbour() || (!room_in_context_shown() && pick_from_map())) {
                prompt_line_after_command();
                loop_state.entry = STEP_DRAW_MAP_PANEL;
                return;
            }
            if (placement_awaits_keys()) {
                loop_state.entry = STEP_WIZARD_KEYS;
                return;
            }
            if (placement_awaits_boundary()) {
                loop_state.entry = STEP_DRAW_ROOM_VIEW;
                return;
            }
            step = STEP_COMMAND_KEYS;
            break;
        case STEP_COMMAND_KEYS: {
            int next = command_keys();
            show_status_after_steps();
            if (next == STEP_QUIT) {
                loop_state.quit_confirmed = true;
                return;
            }
            if (next != STEP_NONE) {
                prompt_line_after_command();
                selection_after_command();
                loop_state.entry = next;
                return;
            }
            step = STEP_MOUSE_BUTTONS;
            break;
        }
        case STEP_MOUSE_BUTTONS:
            if (!take_tool_clicks()) {
                handle_mouse_buttons();
                hand_over_start_click();
            }
            show_status_after_steps();
            step = STEP_CYCLE_PALETTE;
            break;
        default: // STEP_CYCLE_PALETTE
            cycle_palette();
            loop_state.entry = STEP_DRAW_ROOM_VIEW;
            return;
        }
    }
}

void main_loop() {
    try {
        while (!loop_state.quit_confirmed)
            run_pass();
    } catch (const HostEndRequested &) {
        // An end from outside, taken at a wait: the caller finishes it.
    }
}

void pass_wait() { host_rest(PASS_WAIT_MS); }
