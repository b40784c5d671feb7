/*
 * The Y/N questions.  Each is asked on the prompt line in colour 68 and
 * waits, yielding, until Y or N is held without Ctrl or Alt; the answer is blanked afterwards
 * with the question's own blank.  The pass goes on only once the answering
 * key is released: a tap of N lasts longer than the waits before the
 * command keys are read again, and would start the name command.  While a
 * placement waits for its start click, its prompt is shown again after the
 * answer.
 */
#include "questions.h"

#include "editor/base/modifier_keys.h"
#include "editor/base/text_entry.h"
#include "editor/document/document.h"
#include "editor/document/edit_steps.h"
#include "host/host.h"
#include "monsters/wizard.h"
#include "screen/prompt_line.h"
#include "world/world.h"

static const char CLEAR_QUESTION[] = "Clear this Room you sure? Y/N";
static const char CLEAR_BLANK[] = "                                       ";
static const char QUIT_QUESTION[] = "Quit the editor? Y/N";
static const char UNSAVED_QUIT_QUESTION[] = "World not saved. Quit? Y/N";
static const char UNSAVED_LOAD_QUESTION[] = "World not saved. Load? Y/N";
// Covers the longest of the three.
static const char QUIT_BLANK[] = "                          ";
enum { QUESTION_COLOUR = 68, QUESTION_WAIT_MS = 500 };

// ---------------------------------------------------------------------------
// The answer
// ---------------------------------------------------------------------------

// Watches Y and N until one is held on its own: true for Y.  N is looked at
// first, so with both held the answer is no.  A Y or N held with Ctrl or
// Alt (Ctrl+Y is redo's key) answers nothing, as a combination never runs
// a plain key's command.  Returns once the answer is let go.
static bool wait_for_yes_no() {
    for (;;) {
        look_at_modifier_keys();
        if (plain_key(KEY_N)) {
            wait_for_release(KEY_N);
            return false;
        }
        if (plain_key(KEY_Y)) {
            wait_for_release(KEY_Y);
            return true;
        }
        host_yield();
    }
}

// ---------------------------------------------------------------------------
// The questions
// ---------------------------------------------------------------------------

// KEY_C: the question, then the room emptied on Y.
void clear_room() {
    show_prompt(CLEAR_QUESTION, QUESTION_COLOUR);
    host_rest(QUESTION_WAIT_MS);
    if (wait_for_yes_no()) {
        step_boundary();
        int room = room_number();
        monster_count[room] = 0;
        for (int i = 0; i < ROOM_CELLS; i++)
            cell_table[rom_location + i] = 0;
        // A placement waiting for its start click goes with the clear, as
        // one step.
        give_up_placement(true);
        step_boundary();
    }
    show_prompt(CLEAR_BLANK, QUESTION_COLOUR);
    show_start_prompt_again();
}

// Esc or the close button: the question, true on Y.
bool ask_quit() {
    host_clear_close_request();
    show_prompt(world_has_unsaved_changes() ? UNSAVED_QUIT_QUESTION : QUIT_QUESTION, QUESTION_COLOUR);
    host_rest(QUESTION_WAIT_MS);
    bool yes = wait_for_yes_no();
    if (!yes) {
        show_prompt(QUIT_BLANK, QUESTION_COLOUR);
        // A close click made while the question stood is answered by it.
        host_clear_close_request();
        show_start_prompt_again();
    }
    return yes;
}

// KEY_L over unsaved changes: the question, true on Y (or when nothing is lost).
bool ask_load_over_changes() {
    if (!world_has_unsaved_changes())
        return true;
    show_prompt(UNSAVED_LOAD_QUESTION, QUESTION_COLOUR);
    host_rest(QUESTION_WAIT_MS);
    bool yes = wait_for_yes_no();
    show_prompt(QUIT_BLANK, QUESTION_COLOUR);
    if (!yes)
        show_start_prompt_again();
    return yes;
}

// A question without a wait before it (the entry before it has waited).
bool ask_yes_no(const char *question) {
    show_prompt(question, QUESTION_COLOUR);
    bool yes = wait_for_yes_no();
    show_prompt("", QUESTION_COLOUR);
    return yes;
}
