/*
 * The whole start state in one place.  Each module owns its globals and
 * says how they start; this file calls every one of them, so a new module's
 * state is added here once and is then reset wherever the editor starts.
 */
#include "editor_state.h"

#include "canvas/painting.h"
#include "canvas/palette_cycle.h"
#include "editor/edit_steps.h"
#include "editor/main_loop.h"
#include "editor/map_panel.h"
#include "editor/strips.h"
#include "editor/recovery.h"
#include "editor/text_entry.h"
#include "editor/window_title.h"
#include "monsters/wizard.h"
#include "screen/prompt_line.h"
#include "world/file_io.h"
#include "world/world.h"
#include "world/world_file.h"

// ---------------------------------------------------------------------------

void reset_editor_state() {
    reset_world_state();
    world_file_error = 0;
    save_fault_step = SAVE_STEP_NONE;
    save_fault_errno = 0;
    file_fault = 0;
    file_write_unnamed = true;
    reset_prompt_line();
    reset_text_entry();
    reset_wizard_state();
    reset_painting_state();
    reset_palette_cycle();
    reset_main_loop();
    reset_edit_steps();
    reset_map_panel();
    reset_strip_picking();
    reset_window_title();
    reset_recovery_state();
}
