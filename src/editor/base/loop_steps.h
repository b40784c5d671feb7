/*
 * The steps of the main loop by name: what the command keys, the tools and
 * the undo keys return to say where the loop goes next.  They stand here,
 * below everything that returns one, and the loop that runs them sits on
 * top.
 */
#pragma once

// The steps of a pass, in the order they run; a pass starts at one of the
// first three or at the wizard's keys.
enum LoopStep {
    STEP_QUIT = -1,          // command_keys: the user has confirmed the quit
    STEP_NONE = 0,           // command_keys: no jump, on to the mouse step
    STEP_DRAW_STRIPS = 1,    // both selection strips, 40 ms
    STEP_DRAW_MAP_PANEL = 2, // the map and room panel, 100 ms
    STEP_DRAW_ROOM_VIEW = 3, // cells, markers, pointer
    STEP_BOUNDARY_CLICK = 4, // the wizard's clicks of states 2 and 3
    STEP_WIZARD_KEYS = 5,    // the wizard's keys of states 4 to 8
    STEP_PASS_WAIT = 6,      // 5 ms
    STEP_COMMAND_KEYS = 7,   // the command keys of states 0 and 1
    STEP_MOUSE_BUTTONS = 8,  // painting, marking, the start click
    STEP_CYCLE_PALETTE = 9,  // one step of the palette animation
    STEP_SHOW_UNDONE = 10,   // after an undo or redo: strips, panel and room
                             // view drawn and shown, then 40 and 100 ms
};
