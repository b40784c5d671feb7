/*
 * The prompt line.  Text is opaque, so a text replaces exactly its own
 * character cells: callers pad a text to cover the one before it.
 */
#include "prompt_line.h"

#include "host/host.h"
#include "screen/text.h"

char text_buffer[64];

static const char THANK_YOU[] = "      Thank You!       ";
static const char THANK_YOU_BLANK[] = "                       ";

// ---------------------------------------------------------------------------
// Writing the line
// ---------------------------------------------------------------------------

// Writes `text` at (0, 140) in `colour`.
void show_prompt(const char *text, int colour) {
    draw_text(editor_screen, text, PROMPT_X, PROMPT_Y, colour);
}

// "      Thank You!       " on the prompt line.
void show_thank_you() { show_prompt(THANK_YOU, PROMPT_COLOUR); }

// Blanks the thank-you with as many spaces.
void blank_thank_you() { show_prompt(THANK_YOU_BLANK, PROMPT_COLOUR); }

// Empties the text buffer.
void reset_prompt_line() { text_buffer[0] = '\0'; }
