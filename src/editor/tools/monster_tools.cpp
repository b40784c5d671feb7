/*
 * Monster tools.  A copy goes through the monster's plan
 * (monsters/patrol_plan.h), so what is stored is what the wizard would
 * have stored; each change is one undo step.
 *
 * A copy goes one cell to the right, the patrol moved with it; where a
 * monster already starts there (or the room ends), the nearest start cell
 * of the same row that is free, right before left.  A room of eight
 * monsters takes no copy, as it takes no KEY_M.
 */
#include "monster_tools.h"

#include "editor/base/loop_steps.h"
#include "editor/document/edit_steps.h"
#include "editor/view/monster_hover.h"
#include "host/host.h"
#include "monsters/monster_records.h"
#include "monsters/patrol_plan.h"
#include "monsters/wizard.h"
#include "world/world.h"

#include <initializer_list>

MonsterKeys monster_keys;

// ---------------------------------------------------------------------------
// The keys
// ---------------------------------------------------------------------------

int delete_monster_key() {
    if (!host_pointer_over_room())
        return 0;
    int room = room_number();
    // A placement waiting for its start click holds the newest slot with
    // its count: given up first, the slots are the placed monsters alone.
    int count_was = monster_count[room];
    give_up_placement(false);
    int slot = monster_under_pointer();
    if (slot == 0)
        return monster_count[room] != count_was ? STEP_DRAW_STRIPS : 0;
    step_boundary();
    delete_monster(room, slot);
    step_boundary();
    return STEP_DRAW_STRIPS;
}

// The start cell nearest to (col, row) along its row where no placed
// monster starts, right before left; false when the row has none.
static bool free_start_beside(int room, int col, int row, int *free_col) {
    for (int d = 1; d < ROOM_COLS; d++)
        for (int c : {col + d, col - d})
            if (c >= 0 && c < ROOM_COLS && monster_starting_at(room, c, row) == 0) {
                *free_col = c;
                return true;
            }
    return false;
}

int copy_monster_key() {
    if (!host_key(KEY_D)) {
        monster_keys.copy_taken = false;
        return 0;
    }
    if (monster_keys.copy_taken)
        return STEP_DRAW_ROOM_VIEW;
    int room = room_number();
    int slot = monster_under_pointer();
    if (slot == 0)
        return 0;
    monster_keys.copy_taken = true;
    MonsterPlan plan;
    int count = monster_count[room], col;
    if (count < 0 || count >= MAX_MONSTERS || !read_monster_plan(room, slot, &plan))
        return STEP_DRAW_ROOM_VIEW;
    MonsterPlan settled = settled_plan(plan);
    if (!free_start_beside(room, settled.start_col, settled.start_row, &col))
        return STEP_DRAW_ROOM_VIEW;
    step_boundary();
    write_monster_plan(room, count + 1, moved_plan(settled, col, settled.start_row));
    monster_count[room] = count + 1;
    step_boundary();
    return STEP_DRAW_STRIPS;
}
