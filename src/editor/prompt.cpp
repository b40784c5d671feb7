/*
 * The prompt line and text entry.
 *
 * Entry reads the key buffer (the only place the editor does) and echoes
 * each key on the name line inside the input box.  Keys typed before an
 * entry, the command's own key included, are flushed first.  KEY_ENTER ends
 * a file-name entry when it is held right after a key is read; a room name
 * takes it as an ordinary key.  There is no editing and no cancel.
 */
#include "prompt.h"

#include "editor/text.h"
#include "host/host.h"

#include <cstdio>
#include <cstring>

char text_buffer[64];
int echo_x = 0;
char typed_file_name[FILE_NAME_MAX + 1];

enum {
    PROMPT_X = 0,
    PROMPT_Y = 140,
    ECHO_Y = 130,
    ECHO_COLOUR = 4,
    BOX_FILL = 69,
    BOX_EDGE = 4,
    BOX_RIGHT = 256,
    BOX_BOTTOM = 138,
    FILE_NAME_LAST_X = 90,   // echo_x above this: the 12th key has been read
    ROOM_NAME_END_X = 256,   // echo_x at this: the 32nd key has been read
    FLUSH_WAIT_MS = 500,
    THANKS_WAIT_MS = 500,
};

static const char THANK_YOU[] = "      Thank You!       ";
static const char THANK_YOU_BLANK[] = "                       ";
static const char ROOM_NAME_PROMPT[] = "Type name & press enter";

// ---------------------------------------------------------------------------
// The prompt line and the input box
// ---------------------------------------------------------------------------

// Writes `text` at (0, 140) in `colour`.
void show_prompt(const char *text, int colour) {
    draw_text(editor_screen, text, PROMPT_X, PROMPT_Y, colour);
}

// The colour-69 bar over the name line with its bottom and right edges.
void open_input_box() {
    rectfill(editor_screen, 0, ECHO_Y, BOX_RIGHT, BOX_BOTTOM, BOX_FILL);
    hline(editor_screen, 0, BOX_BOTTOM, BOX_RIGHT, BOX_EDGE);
    vline(editor_screen, BOX_RIGHT, ECHO_Y, BOX_BOTTOM, BOX_EDGE);
    echo_x = 0;
}

// Drops the command's own key and everything typed before the entry.
void flush_keys() {
    host_rest(FLUSH_WAIT_MS);
    (void)host_readkey();
    host_clear_keybuf();
}

// One key's character into text_buffer ("" for code 0).
static int format_key(int value) {
    int code = value & 0xFF;
    std::snprintf(text_buffer, sizeof text_buffer, "%c", code);
    return code;
}

// Draws the key's character at echo_x (nothing for code 0) and moves on.
int echo_key(int value) {
    int code = format_key(value);
    draw_text(editor_screen, text_buffer, echo_x, ECHO_Y, ECHO_COLOUR);
    echo_x += 8;
    return code;
}

// ---------------------------------------------------------------------------
// The two entries
// ---------------------------------------------------------------------------

// Up to 12 keys into typed_file_name; ends when KEY_ENTER is held right
// after a key is read (that key is not used), or after the 12th key.
void type_file_name(const char *prompt, bool load_entry) {
    show_prompt(prompt, PROMPT_COLOUR);
    open_input_box();
    typed_file_name[0] = '\0';
    flush_keys();
    for (;;) {
        int value = host_readkey();
        format_key(value);
        if (host_key(KEY_ENTER))
            break;
        size_t used = std::strlen(typed_file_name);
        size_t add = std::strlen(text_buffer);
        // At most 12 keys of at most one byte each: the check never refuses,
        // it only makes the bound plain.
        if (used + add <= FILE_NAME_MAX)
            std::memcpy(typed_file_name + used, text_buffer, add + 1);
        draw_text(editor_screen, text_buffer, echo_x, ECHO_Y, ECHO_COLOUR);
        echo_x += 8;
        if (echo_x > FILE_NAME_LAST_X)
            break;
        // The load entry looks once more, keeping the key just echoed.
        if (load_entry && host_key(KEY_ENTER))
            break;
    }
    finish_entry();
}

// Exactly 32 keys echoed across the name line; KEY_ENTER is one of them.
void type_room_name(unsigned char name[ROOM_NAME_KEYS]) {
    show_prompt(ROOM_NAME_PROMPT, PROMPT_COLOUR);
    open_input_box();
    flush_keys();
    int typed = 0;
    while (echo_x < ROOM_NAME_END_X && typed < ROOM_NAME_KEYS)
        name[typed++] = (unsigned char)echo_key(host_readkey());
}

// ---------------------------------------------------------------------------
// The end of an entry
// ---------------------------------------------------------------------------

// "      Thank You!       " on the prompt line.
void show_thank_you() { show_prompt(THANK_YOU, PROMPT_COLOUR); }

// Blanks the thank-you with as many spaces.
void blank_thank_you() { show_prompt(THANK_YOU_BLANK, PROMPT_COLOUR); }

// The thank-you, held for 500 ms, then blanked.
void finish_entry() {
    show_thank_you();
    host_rest(THANKS_WAIT_MS);
    blank_thank_you();
}

// Puts the entry state back to its start.
void reset_prompt_state() {
    echo_x = 0;
    typed_file_name[0] = '\0';
    text_buffer[0] = '\0';
}
