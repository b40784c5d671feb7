/*
 * Text entry: keys read from the key buffer and echoed on the name line
 * inside the input box, for file names and room names.
 */
#pragma once

#include "screen/prompt_line.h"

enum {
    FILE_NAME_MAX = 12,
    ROOM_NAME_KEYS = 32,
};

// x of the next echo cell on the name line.
extern int echo_x;
// The file name of the last save or load entry, 0..12 characters.
extern char typed_file_name[FILE_NAME_MAX + 1];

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

// show_thank_you, 500 ms, blank_thank_you.
void finish_entry();

// Puts the entry state back to its start.
void reset_text_entry();
