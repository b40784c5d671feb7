/*
 * The tool keys.  They use keys and combinations the editor leaves unused;
 * the ones with Ctrl come first so that a plain letter's command never runs
 * with Ctrl held (the command keys stop after these while Ctrl or Alt is
 * down).  Delete empties the selection while one is shown, and otherwise
 * takes out the monster under the pointer; Enter opens that monster's
 * editor and Ctrl+D copies it.  Every key that changes the world makes one
 * undo step.
 */
#include "tool_keys.h"

#include "editor/base/loop_steps.h"
#include "editor/base/modifier_keys.h"
#include "editor/commands/file_commands.h"
#include "editor/document/document.h"
#include "editor/document/edit_steps.h"
#include "editor/overlays/monster_editor.h"
#include "editor/overlays/tile_picker.h"
#include "editor/overlays/world_overview.h"
#include "editor/tools/area_tools.h"
#include "editor/tools/monster_tools.h"
#include "editor/tools/room_clipboard.h"
#include "editor/tools/room_travel.h"
#include "editor/tools/tile_replace.h"
#include "editor/view/monster_hover.h"
#include "editor/view/room_in_context.h"
#include "host/host.h"
#include "world/world.h"

// ---------------------------------------------------------------------------
// Monsters
// ---------------------------------------------------------------------------

// Enter over a monster with no placement under way: its editor.  0 when
// Enter is not over one.
static int open_monster_key() {
    int slot = monster_under_pointer();
    if (!slot)
        return 0;
    edit_monster(room_number(), slot);
    return STEP_DRAW_STRIPS;
}

// ---------------------------------------------------------------------------
// The keys, in their test order
// ---------------------------------------------------------------------------

// Ctrl (without Alt) with C, X, V, H, S and D; Ctrl+Shift with C, V and H.
static int control_keys() {
    bool shift = shift_held();
    if (host_key(KEY_H))
        return replace_key(shift);
    if (host_key(KEY_C))
        return shift ? copy_room_key() : copy_selection_key();
    if (host_key(KEY_X))
        return cut_selection_key();
    if (host_key(KEY_V))
        return shift ? paste_room_key() : paste_key();
    if (host_key(KEY_S)) {
        // A save with no own file takes a typed name, and one over an own
        // file written since asks first: both on the ordinary screen.
        if (!document_path()[0] || !is_own_file_unchanged())
            leave_room_in_context();
        save_world_at_once();
        // Saving changes nothing the selection shows.
        area_tools.kept_by_command = true;
        return STEP_DRAW_ROOM_VIEW;
    }
    return copy_monster_key();
}

int tool_keys() {
    area_tools.kept_by_command = false;
    look_at_replace_key();
    // Esc gives a floating paste up first, then leaves the room in context,
    // then drops a selection; H and V flip a floating paste.
    if (int next = floating_paste_keys())
        return next;
    if (int next = escape_room_in_context_key())
        return next;
    if (int next = escape_selection_key())
        return next;
    if (int next = room_in_context_key())
        return next;
    if (control_held() && !alt_held())
        return control_keys();
    if (control_held() || alt_held())
        return 0;
    if (plain_key(KEY_DEL)) {
        if (int next = delete_selection_key())
            return next;
        return delete_monster_key();
    }
    if (plain_key(KEY_ENTER) || plain_key(KEY_ENTER_PAD))
        if (int next = open_monster_key())
            return next;
    if (plain_key(KEY_TAB)) {
        show_tile_picker();
        return STEP_DRAW_STRIPS;
    }
    if (plain_key(KEY_F2)) {
        int room = show_world_overview();
        if (room < 0)
            return STEP_DRAW_ROOM_VIEW;
        go_to_room(room);
        return STEP_DRAW_MAP_PANEL;
    }
    return 0;
}
