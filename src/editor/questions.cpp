/*
 * The Y/N questions.  Each is asked on the prompt line in colour 68 and
 * waits, yielding, until Y or N is held; the answer is blanked afterwards
 * with the question's own blank.
 */
#include "questions.h"

#include "host/host.h"
#include "monsters/wizard.h"
#include "screen/prompt_line.h"
#include "world/world.h"

static const char CLEAR_QUESTION[] = "Clear this Room you sure? Y/N";
static const char CLEAR_BLANK[] = "                                       ";
static const char QUIT_QUESTION[] = "Quit the editor? Y/N";
static const char QUIT_BLANK[] = "                    ";
enum { QUESTION_COLOUR = 68, QUESTION_WAIT_MS = 500 };

// ---------------------------------------------------------------------------
// The answer
// ---------------------------------------------------------------------------

// Watches Y and N until one is held: true for Y.  N is looked at first, so
// with both held the answer is no.
static bool wait_for_yes_no() {
    for (;;) {
        if (host_key(KEY_N))
            return false;
        if (host_key(KEY_Y))
            return true;
        host_yield();
    }
}

// ---------------------------------------------------------------------------
// The questions
// ---------------------------------------------------------------------------

void clear_room() {
    show_prompt(CLEAR_QUESTION, QUESTION_COLOUR);
    host_rest(QUESTION_WAIT_MS);
    if (wait_for_yes_no()) {
        int room = room_number();
        monster_count[room] = 0;
        for (int i = 0; i < ROOM_CELLS; i++)
            cell_table[rom_location + i] = 0;
        give_up_placement(true);
    }
    show_prompt(CLEAR_BLANK, QUESTION_COLOUR);
}

bool ask_quit() {
    host_clear_close_request();
    show_prompt(QUIT_QUESTION, QUESTION_COLOUR);
    host_rest(QUESTION_WAIT_MS);
    bool yes = wait_for_yes_no();
    if (!yes) {
        show_prompt(QUIT_BLANK, QUESTION_COLOUR);
        // A close click made while the question stood is answered by it.
        host_clear_close_request();
    }
    return yes;
}
