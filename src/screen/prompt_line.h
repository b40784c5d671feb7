/*
 * The prompt line at (0, 140): the one place the editor tells the user
 * anything, and the text buffer every number, name character and typed key
 * is formatted into before it is drawn.
 */
#pragma once

enum {
    PROMPT_COLOUR = 8,
    PROMPT_X = 0,
    PROMPT_Y = 140,
};

// The buffer every number, name character and typed key is formatted into
// (the longest text is the panel's 29-character location line).
extern char text_buffer[64];

// The line's width in character cells: the room view's width, the gap
// left of the tile strip's frame (a longer text would cut the frame lines
// and the strip's last cell, which nothing redraws).
enum { PROMPT_CELLS = 32 };

// What the line shows now, and whether it is a message and of which age.
// Only this module reads it; the start state assigns a fresh one.
enum PromptMessageAge { NO_MESSAGE, MESSAGE_NEW, MESSAGE_STANDING };
struct PromptLineState {
    char line_text[PROMPT_CELLS + 1];
    PromptMessageAge message_age = NO_MESSAGE;
    PromptLineState(); // a blank line
};
extern PromptLineState prompt_line_state;

// Writes `text` at (0, 140) in `colour` as the whole line: the text's
// padding spaces are dropped where it is longer than the line (leading ones
// first, so every other character stays), what is still longer is cut, and
// the rest of the line is blanked, so no character of an earlier text stays.
void show_prompt(const char *text, int colour);

// A message that answers a command (a failure): written as show_prompt
// does, and blanked when the next command has run.
void show_message(const char *text, int colour);

// Called once a command has run: a message left by an earlier command is
// blanked; one the command itself just wrote stays until the next.
void prompt_line_after_command();

// The text the line shows now (PROMPT_CELLS characters), for tests.
const char *prompt_line_text();

// "      Thank You!       " on the prompt line.
void show_thank_you();
// The 23 spaces that blank the thank-you.
void blank_thank_you();
