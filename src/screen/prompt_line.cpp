/*
 * The prompt line.  Text is opaque, so a text replaces exactly its own
 * character cells; the editor's texts carry spaces to cover the ones before
 * them, and still left tails where a shorter text followed a longer one
 * ("Now Select Speed 1-6          ?").  So every text is written as the
 * whole line, 32 cells from x 0: its padding taken off where it is too long,
 * the rest of the line blanked.  The line never reaches past x 255, so the
 * strip frames and the strip's last cell below y 140 stay as drawn.
 *
 * A message (a failure of a command) stays until the next command has run,
 * instead of until something happens to write the line.
 */
#include "prompt_line.h"

#include "host/host.h"
#include "screen/text.h"

#include <cstring>

char text_buffer[64];

PromptLineState prompt_line_state;

static const char THANK_YOU[] = "      Thank You!       ";
static const char THANK_YOU_BLANK[] = "                       ";

// ---------------------------------------------------------------------------
// Writing the line
// ---------------------------------------------------------------------------

// `text` as exactly PROMPT_CELLS characters: leading, then trailing spaces
// dropped while it is too long, then cut; padded with spaces.
static void fit_to_line(const char *text, char out[PROMPT_CELLS + 1]) {
    size_t begin = 0, end = std::strlen(text);
    while (end - begin > PROMPT_CELLS && text[begin] == ' ')
        begin++;
    while (end - begin > PROMPT_CELLS && text[end - 1] == ' ')
        end--;
    if (end - begin > PROMPT_CELLS)
        end = begin + PROMPT_CELLS;
    size_t n = end - begin;
    std::memcpy(out, text + begin, n);
    std::memset(out + n, ' ', PROMPT_CELLS - n);
    out[PROMPT_CELLS] = '\0';
}

// Writes `text` as the whole line, leaving nothing of the one before.
void show_prompt(const char *text, int colour) {
    fit_to_line(text, prompt_line_state.line_text);
    draw_text(editor_screen, prompt_line_state.line_text, PROMPT_X, PROMPT_Y, colour);
    prompt_line_state.message_age = NO_MESSAGE;
}

// A command's failure: it stands until the next command has run.
void show_message(const char *text, int colour) {
    show_prompt(text, colour);
    prompt_line_state.message_age = MESSAGE_NEW;
}

// Ages the message on the line: the command after the one that wrote it
// blanks it.
void prompt_line_after_command() {
    if (prompt_line_state.message_age == MESSAGE_NEW) {
        prompt_line_state.message_age = MESSAGE_STANDING;
    } else if (prompt_line_state.message_age == MESSAGE_STANDING) {
        show_prompt("", PROMPT_COLOUR);
    }
}

// The line as last written.
const char *prompt_line_text() { return prompt_line_state.line_text; }

// "      Thank You!       " on the prompt line.
void show_thank_you() { show_prompt(THANK_YOU, PROMPT_COLOUR); }

// Blanks the thank-you with as many spaces.
void blank_thank_you() { show_prompt(THANK_YOU_BLANK, PROMPT_COLOUR); }

// The line shows nothing and no message.
PromptLineState::PromptLineState() {
    std::memset(line_text, ' ', PROMPT_CELLS);
    line_text[PROMPT_CELLS] = '\0';
}
