/*
 * Text entry.
 *
 * Entry reads the key buffer (the only place the editor does) and echoes
 * each character on the name line inside the input box.  Keys typed before
 * the command's key was let go, that key and its repeats included, are
 * flushed first; what a quick user types after it stays.  A key is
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
#include "world/name_completion.h"

#include <cstdio>
#include <cstring>
#include <string>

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

// Drops the command's own key, its repeats and everything typed before it
// was let go; the wait after lets the prompt be seen.
void flush_keys() {
    host_drop_keys_before_release();
    host_rest(FLUSH_WAIT_MS);
}

// Blanks the prompt line where an entry wrote.
void blank_entry_prompt() { show_prompt("", PROMPT_COLOUR); }

// Draws one character at echo_x and moves on.
static void echo_char(char c) {
    std::snprintf(text_buffer, sizeof text_buffer, "%c", c);
    draw_text(editor_screen, text_buffer, echo_x, ECHO_Y, ECHO_COLOUR);
    echo_x += CELL;
}

// The echo of `text` (`length` characters) after a change: its last 32
// characters in the box, its cells and nothing of the box's edges.
static void echo_text(const char *text, int length) {
    int first = length > ECHO_CELLS ? length - ECHO_CELLS : 0;
    rectfill(editor_screen, 0, ECHO_Y, ECHO_CELLS * CELL - 1, ECHO_Y + CELL - 1, BOX_FILL);
    echo_x = 0;
    for (int i = first; i < length; i++)
        echo_char(text[i]);
}

// Yields until `scancode` is up, so a key that ended something acts once.
void wait_for_release(int scancode) {
    while (host_key(scancode))
        host_yield();
}

// ---------------------------------------------------------------------------
// The two entries
// ---------------------------------------------------------------------------

// `text` completed by Tab from the files of its folder, within `limit`.
static int complete_text(char *text, int length, int limit) {
    std::string completed = complete_file_name(std::string(text, length), (size_t)limit);
    std::memcpy(text, completed.data(), completed.size());
    text[completed.size()] = '\0';
    return (int)completed.size();
}

// Reads keys into `text` (room for `limit` characters and a terminator)
// under `prompt` until Enter (true) or Esc (false); Tab completes a file
// name when `completes`.
static bool edit_text(char *text, int limit, const char *prompt, bool completes) {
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
                echo_text(text, length);
            }
            if (full_shown)
                show_prompt(prompt, PROMPT_COLOUR);
            full_shown = false;
            continue;
        }
        if (scancode == KEY_TAB && completes) {
            length = complete_text(text, length, limit);
            echo_text(text, length);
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
        if (length <= ECHO_CELLS)
            echo_char((char)code);
        else
            echo_text(text, length);
    }
}

// Up to 255 characters into typed_file_name; the thank-you after Enter, a
// blank line after Esc.
bool type_file_name(const char *prompt) {
    bool done = edit_text(typed_file_name, FILE_NAME_MAX, prompt, true);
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
    if (!edit_text(text, ROOM_NAME_KEYS, ROOM_NAME_PROMPT, false)) {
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
