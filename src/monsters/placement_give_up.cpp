/*
 * Giving a whole placement up.  KEY_M raised the count and each later step
 * wrote fields of the reserved record, so the world before M is that count
 * and that record as KEY_M found them, which the wizard keeps (a slot used
 * again after a clear holds an old monster's fields, and those come back
 * too).  The reservation always holds once the start click is taken: no
 * command that could move it runs in states 2 to 8.  In state 1 nothing is
 * written yet but the count, and the wizard's own give-up lowers it.
 */
#include "placement_give_up.h"

#include "monsters/wizard.h"
#include "screen/prompt_line.h"
#include "world/world.h"

enum { BLANK_COLOUR = 69 };

// ---------------------------------------------------------------------------

bool give_up_whole_placement() {
    if (placement_state == PLACEMENT_NONE)
        return false;
    if (placement_state == PLACEMENT_AWAITS_START) {
        give_up_placement(false);
        return true;
    }
    WizardState &w = wizard_state;
    if (w.reserved_slot >= 1 && w.reserved_slot <= MAX_MONSTERS && w.reserved_room >= 0 &&
        w.reserved_room < ROOM_COUNT) {
        for (int f = 0; f < MONSTER_FIELDS; f++)
            monster_field(w.reserved_room, w.reserved_slot, f) = w.record_before[f];
        monster_count[w.reserved_room] = w.count_before;
    }
    placement_state = PLACEMENT_NONE;
    w.reserved_slot = 0;
    show_prompt("", BLANK_COLOUR);
    return true;
}
