/*
 * The room in context (F3): the current room drawn whole in the middle of
 * the picture with its neighbours' facing edges around it, every tool
 * working on it as in the room view.  The ordinary screen goes on being
 * drawn out of sight the whole time, so that leaving gives it back exactly.
 */
#pragma once

#include "world/world.h"

#include <allegro.h>

#include <cstdint>

// What the room in context keeps.  Only this module reads it; the start
// state assigns a fresh one (the pictures stay allocated for the run).
struct RoomInContext {
    bool shown = false;
    bool f3_was_down = true;   // no press until F3 was seen up
    bool escape_taken = false; // the Esc that left, until it is let go
    bool left_was_down = true; // for clicks on the neighbours' edges
    bool could_pick = false;
    // The neighbours as last drawn into `neighbours`: the room they are
    // around, and each neighbour's cells and background (-1: none drawn).
    int drawn_room = -1;
    int32_t drawn_cells[4][SLOT_BACKGROUND + 1] = {};
};
extern RoomInContext room_in_context;

// Whether the room in context is shown.
bool room_in_context_shown();

// F3 in the tool keys: shows the room in context, or gives the ordinary
// screen back.  Returns the step the loop goes to, or 0 without a press.
int room_in_context_key();

// Esc while the room in context is shown: gives the ordinary screen back.
// The step the loop goes to, or 0 when Esc is not the room in context's.
int escape_room_in_context_key();

// Gives the ordinary screen back (nothing while it is shown already): the
// commands that ask a question or take typed text, on the prompt line and
// the name line, call this first.
void leave_room_in_context();

// At the end of the room view step: the room view copied into the middle,
// the neighbours around it, and the picture shown.
void draw_room_in_context();

// A left press on a neighbour's edge, looked at after every pass wait while
// the room in context is shown: the room to go to, keeping the view, or -1.
int pick_from_context();

// While an overlay stands the ordinary screen is shown under it, with the
// pointer mapped to the ordinary room view; after it the room in context
// is back.
void pause_room_in_context();
void resume_room_in_context();
