/*
 * The whole start state in one place.  The world tables and the variables
 * every part of the editor shares are plain globals, set here one by one;
 * everything else a module keeps between passes is one struct per module,
 * started by assigning it a fresh value, so a field added to a struct starts
 * with the value its declaration gives and cannot be forgotten here.  A new
 * module's struct is added here once and is then reset wherever the editor
 * starts.
 */
#include "editor_state.h"

#include "canvas/painting.h"
#include "canvas/palette_cycle.h"
#include "editor/base/modifier_keys.h"
#include "editor/base/text_entry.h"
#include "editor/document/document.h"
#include "editor/document/recovery.h"
#include "editor/loop/main_loop.h"
#include "editor/overlays/tile_picker.h"
#include "editor/tools/area_tools.h"
#include "editor/tools/monster_tools.h"
#include "editor/tools/room_clipboard.h"
#include "editor/tools/room_travel.h"
#include "editor/tools/tile_replace.h"
#include "editor/view/map_panel.h"
#include "editor/view/room_in_context.h"
#include "editor/view/strips.h"
#include "editor/view/window_title.h"
#include "monsters/wizard.h"
#include "screen/prompt_line.h"
#include "world/background_write.h"
#include "world/file_io.h"
#include "world/undo_history.h"
#include "world/world.h"
#include "world/world_file.h"

// ---------------------------------------------------------------------------

void reset_editor_state() {
    // The shared tables and variables.
    reset_world_state();
    anchor_col = anchor_row = boundary_axis = 0;
    palette_cycle = 0;
    echo_x = 0;
    typed_file_name[0] = '\0';
    text_buffer[0] = '\0';

    // What the file layer reports of the last write or read, and its fault
    // injection (file_sync, a setting, stays).
    save_fault_step = SAVE_STEP_NONE;
    save_fault_errno = 0;
    file_write_unnamed = true;

    // Each module's own state.  A recovery write still under way ends, and
    // the hold on the recovery file is let go, before the record of it goes.
    background_write_finish();
    release_recovery_file();
    recovery_state = RecoveryState{};
    prompt_line_state = PromptLineState{};
    painting_state = PaintingState{};
    wizard_state = WizardState{};
    loop_state = LoopState{};
    map_panel_state = MapPanelState{};
    strip_picking = StripPicking{};
    title_state = TitleState{};
    area_tools = AreaTools{};
    room_clipboard = RoomClipboard{};
    eyedropper = Eyedropper{};
    map_clicks = MapClicks{};
    leave_room_in_context();
    room_in_context = RoomInContext{};
    tile_replace = TileReplace{};
    modifier_keys = ModifierKeys{};
    monster_keys = MonsterKeys{};

    // The history starts from the tables as they now stand, and the
    // document takes that start as its saved state.
    history_reset();
    document_reset();
    mark_world_saved();
}
