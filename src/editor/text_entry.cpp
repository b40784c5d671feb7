/*
 * Text entry.
 *
 * Entry reads the key buffer (the only place the editor does) and echoes
 * each key on the name line inside the input box.  Keys typed before an
 * entry, the command's own key included, are flushed first.  KEY_ENTER ends
 * a file-name entry when it is held right after a key is read; a room name
 * takes it as an ordinary key.  There is no editing and no cancel.
 */
#include "text_entry.h"

#include "host/host.h"
#include "screen/text.h"

#include <cstdio>
#include <cstring>

int echo_x = 0;
char typed_file_name[FILE_NAME_MAX + 1];

enum {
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

static const char ROOM_NAME_PROMPT[] = "Type name & press enter";

// ---------------------------------------------------------------------------
// The input box and the echo
// ---------------------------------------------------------------------------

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

// The thank-you, held for 500 ms, then blanked.
void finish_entry() {
    show_thank_you();
    host_rest(THANKS_WAIT_MS);
    blank_thank_you();
}

// Puts the entry state back to its start.
void reset_text_entry() {
    echo_x = 0;
    typed_file_name[0] = '\0';
}
