/*
 * The prompt line (0, 140), the one place the editor tells the user
 * anything, and text entry: keys echoed on the name line inside the input
 * box, for file names and room names.
 */
#pragma once

enum { FILE_NAME_MAX = 12 };

// The buffer every number, name character and typed key is formatted into.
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

// "      Thank You!       ", 500 ms, then the line blanked.
void finish_entry();

// Puts the entry state back to its start.
void reset_prompt_state();
