/*
 * The prompt line (0, 140), the one place the editor tells the user
 * anything, and text entry: keys echoed on the name line inside the input
 * box, for file names and room names.
 */
#pragma once

enum {
    FILE_NAME_MAX = 12,
    ROOM_NAME_KEYS = 32,
    PROMPT_COLOUR = 8,
};

// The buffer every number, name character and typed key is formatted into
// (the longest text is the panel's 29-character location line).
extern char text_buffer[64];
// x of the next echo cell on the name line.
extern int echo_x;
// The file name of the last save or load entry, 0..12 characters.
extern char typed_file_name[FILE_NAME_MAX + 1];

// Writes `text` at (0, 140) in `colour`.
void show_prompt(const char *text, int colour);

// Draws the input box over the name line; echo_x = 0.
void open_input_box();

// Waits 500 ms, drops one key, empties the key buffer and releases all keys.
void flush_keys();

// Echoes one key's character at echo_x on the name line; returns its code.
int echo_key(int value);

// The file-name entry of save (load_entry false) and load (true).
void type_file_name(const char *prompt, bool load_entry);

// The room-name entry: exactly 32 keys, each echoed, their codes in `name`
// in typing order (KEY_ENTER as 13, keys without a character as 0).
void type_room_name(unsigned char name[ROOM_NAME_KEYS]);

// "      Thank You!       " on the prompt line.
void show_thank_you();
// The 23 spaces that blank the thank-you.
void blank_thank_you();

// show_thank_you, 500 ms, blank_thank_you.
void finish_entry();

// Puts the entry state back to its start.
void reset_prompt_state();
