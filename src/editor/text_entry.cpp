/*
 * Text entry.
 *
 * Entry reads the key buffer (the only place the editor does) and echoes
 * each character on the name line inside the input box.  Keys typed before
 * an entry, the command's own key included, are flushed first.  A key is
 * known by its scan code: Enter and keypad Enter end the entry, Backspace
 * deletes, Esc cancels; of the rest only printable characters (32..126) go
 * into the text, so control characters (Ctrl+letters, Tab, Delete), keys
 * without a character and characters outside ASCII add nothing.  A
 * character past the limit is refused with a sign on the prompt line, so a
 * slow typist's extra keys neither end the entry nor run as commands.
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
    CELL = 8,
    FIRST_PRINTABLE = 32,
    LAST_PRINTABLE = 126,
    FULL_COLOUR = 68,
    FLUSH_WAIT_MS = 500,
    THANKS_WAIT_MS = 500,
};

static const char ROOM_NAME_PROMPT[] = "Type name & press enter";
static const char FULL_SIGN[] = "Name full: Enter or Backspace";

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

// Blanks the prompt line where an entry wrote.
void blank_entry_prompt() { show_prompt("", PROMPT_COLOUR); }

// Draws one character at echo_x and moves on.
static void echo_char(char c) {
    std::snprintf(text_buffer, sizeof text_buffer, "%c", c);
    draw_text(editor_screen, text_buffer, echo_x, ECHO_Y, ECHO_COLOUR);
    echo_x += CELL;
}

// Takes the last echoed character back: its cell shows the box again.
static void unecho_char() {
    echo_x -= CELL;
    rectfill(editor_screen, echo_x, ECHO_Y, echo_x + CELL - 1, ECHO_Y + CELL - 1, BOX_FILL);
}

// Yields until `scancode` is up, so a key that ended something acts once.
void wait_for_release(int scancode) {
    while (host_key(scancode))
        host_yield();
}

// ---------------------------------------------------------------------------
// The two entries
// ---------------------------------------------------------------------------

// Reads keys into `text` (room for `limit` characters and a terminator)
// under `prompt` until Enter (true) or Esc (false).
static bool edit_text(char *text, int limit, const char *prompt) {
    show_prompt(prompt, PROMPT_COLOUR);
    open_input_box();
    flush_keys();
    int length = 0;
    bool full_shown = false;
    text[0] = '\0';
    for (;;) {
        int value = host_readkey();
        int scancode = (value >> 8) & 0xFF;
        int code = value & 0xFF;
        if (scancode == KEY_ENTER || scancode == KEY_ENTER_PAD)
            return true;
        if (scancode == KEY_ESC) {
            wait_for_release(KEY_ESC);
            return false;
        }
        if (scancode == KEY_BACKSPACE) {
            if (length > 0) {
                text[--length] = '\0';
                unecho_char();
            }
            if (full_shown)
                show_prompt(prompt, PROMPT_COLOUR);
            full_shown = false;
            continue;
        }
        if (code < FIRST_PRINTABLE || code > LAST_PRINTABLE)
            continue;
        if (length == limit) {
            if (!full_shown)
                show_prompt(FULL_SIGN, FULL_COLOUR);
            full_shown = true;
            continue;
        }
        text[length++] = (char)code;
        text[length] = '\0';
        echo_char((char)code);
    }
}

// Up to 12 characters into typed_file_name; the thank-you after Enter, a
// blank line after Esc.
bool type_file_name(const char *prompt) {
    bool done = edit_text(typed_file_name, FILE_NAME_MAX, prompt);
    if (done) {
        finish_entry();
    } else {
        typed_file_name[0] = '\0';
        blank_entry_prompt();
    }
    return done;
}

// Up to 32 characters, padded with spaces; `name` is left alone on Esc.
bool type_room_name(unsigned char name[ROOM_NAME_KEYS]) {
    char text[ROOM_NAME_KEYS + 1];
    if (!edit_text(text, ROOM_NAME_KEYS, ROOM_NAME_PROMPT)) {
        blank_entry_prompt();
        return false;
    }
    size_t length = std::strlen(text);
    std::memcpy(name, text, length);
    std::memset(name + length, ' ', ROOM_NAME_KEYS - length);
    return true;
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
