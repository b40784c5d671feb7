/*
 * The undo keys.  They come before every other command key, and with Shift
 * Ctrl+Z redoes; while the wizard holds the loop only Ctrl+Z is looked at,
 * and it gives the whole placement up.
 */
#include "undo_keys.h"

#include "editor/base/loop_steps.h"
#include "editor/base/modifier_keys.h"
#include "editor/document/undo_steps.h"
#include "host/host.h"
#include "monsters/placement_give_up.h"
#include "monsters/wizard.h"
#include "world/world.h"

// ---------------------------------------------------------------------------
// The keys
// ---------------------------------------------------------------------------

int undo_keys() {
    if (!control_held())
        return 0;
    if (host_key(KEY_Z)) {
        if (shift_held())
            redo_step();
        else
            undo_step();
        return STEP_SHOW_UNDONE;
    }
    if (host_key(KEY_Y)) {
        redo_step();
        return STEP_SHOW_UNDONE;
    }
    return 0;
}

int placement_undo_key() {
    if (placement_allows_editing() || !control_held() || !host_key(KEY_Z) || shift_held())
        return 0;
    give_up_whole_placement();
    return STEP_SHOW_UNDONE;
}
