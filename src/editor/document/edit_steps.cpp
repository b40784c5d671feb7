/*
 * Closing edit steps.
 *
 * The history compares the tables with the last step, so a step never has
 * to be told what changed; this file only says when one ends.  Between
 * passes that is cheap: only the current room's part of the tables is
 * looked at (history_room_differs), and a full record follows only when it
 * differs.
 */
#include "edit_steps.h"

#include "host/host.h"
#include "monsters/wizard.h"
#include "world/undo_history.h"
#include "world/world.h"

enum { BUTTONS_PAINTING = 3 };

// ---------------------------------------------------------------------------
// Closing steps
// ---------------------------------------------------------------------------

// True while no step spans passes: no placement, no armed mark.
static bool between_steps() { return placement_state == PLACEMENT_NONE && tool_mode == TOOL_PAINT; }

void close_step() { history_record(room_number()); }

void step_boundary() {
    if (between_steps())
        close_step();
}

void settle_step() {
    if (!between_steps() || (host_buttons() & BUTTONS_PAINTING) != 0)
        return;
    if (history_room_differs(room_number()))
        close_step();
}
