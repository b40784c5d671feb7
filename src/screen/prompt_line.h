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

// Writes `text` at (0, 140) in `colour`.
void show_prompt(const char *text, int colour);

// "      Thank You!       " on the prompt line.
void show_thank_you();
// The 23 spaces that blank the thank-you.
void blank_thank_you();

// Empties the text buffer.
void reset_prompt_line();
