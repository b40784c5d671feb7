/*
 * Text entry: keys read from the key buffer and echoed on the name line
 * inside the input box, for file names and room names.  Both entries take
 * only printable characters (32..126); Enter or keypad Enter ends them,
 * Backspace deletes the last character, Esc cancels; in a file name Tab
 * completes it from the files of its folder; any other key is ignored, and
 * a character past the limit is refused with a sign on the prompt line
 * until Enter or Backspace.  A file name longer than the box shows its end.
 */
#pragma once

#include "screen/prompt_line.h"

enum {
    FILE_NAME_MAX = 255,   // a file name's bytes on Linux
    ROOM_NAME_KEYS = 32,
    ECHO_CELLS = 32,       // the input box holds 32 characters
};

// x of the next echo cell on the name line.
extern int echo_x;
// The file name of the last save or load entry, 0..255 characters.
extern char typed_file_name[FILE_NAME_MAX + 1];

// Draws the input box over the name line; echo_x = 0.
void open_input_box();

// Drops the command's key and everything typed before it was let go,
// keeping what was typed after in order, releases all keys, waits 500 ms.
void flush_keys();

// Waits, yielding, until the key `scancode` is released, so that a key that
// ended an entry or answered a question is not also read as a command.
void wait_for_release(int scancode);

// The file-name entry of save and load: up to 255 characters into
// typed_file_name.  False when cancelled with Esc (the name is then empty).
bool type_file_name(const char *prompt);

// The room-name entry: up to 32 characters, the rest of `name` filled with
// spaces.  False, with `name` untouched, when cancelled with Esc.
bool type_room_name(unsigned char name[ROOM_NAME_KEYS]);

// show_thank_you, 500 ms, blank_thank_you.
void finish_entry();

// Blanks the prompt line where an entry wrote (its prompt or its sign).
void blank_entry_prompt();
