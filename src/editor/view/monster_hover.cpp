/*
 * The monster under the pointer.  It is found by its picture, the 16 x 16
 * frame drawn from its start cell, since that is what the user points at;
 * the start cell alone is a quarter of it.  While a placement is under way
 * none is: the reserved slot counts as placed then, with fields that are
 * not yet its own.
 */
#include "monster_hover.h"

#include "host/host.h"
#include "monsters/monster_records.h"
#include "monsters/patrol_outline.h"
#include "monsters/patrol_plan.h"
#include "world/world.h"

// ---------------------------------------------------------------------------

int monster_under_pointer() {
    if (placement_state != PLACEMENT_NONE || !host_pointer_over_room())
        return 0;
    return monster_covering(room_number(), cursor_col, cursor_row);
}

void draw_patrol_under_pointer() {
    MonsterPlan plan;
    int slot = monster_under_pointer();
    if (slot && read_monster_plan(room_number(), slot, &plan))
        draw_patrol_outline(editor_screen, plan);
}

void describe_monster_under_pointer(char *out, size_t size) {
    if (size == 0)
        return;
    out[0] = '\0';
    MonsterPlan plan;
    int slot = monster_under_pointer();
    if (slot && read_monster_plan(room_number(), slot, &plan))
        describe_monster(plan, slot, out, size);
}
