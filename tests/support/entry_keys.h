/*
 * Keys for text entry.  An entry first flushes the key buffer (the
 * command's own key press and anything typed before it), so the keys meant
 * for the entry itself are handed out only once the buffer is empty, one per
 * host_readkey, as a user typing after the prompt appears.
 */
#pragma once

#include <string>
#include <vector>

// Key values as host_readkey gives them: (scan code << 8) | character.
int key_of(char c);
int enter_key();
// The key values of `text`, then Enter: a line typed into an entry.
std::vector<int> line_keys(const std::string &text);
int arrow_key();
int backspace_key();

// The keys the entry will read after the flush, in order; reading past the
// last throws ScriptExhausted.
void entry_keys(const std::vector<int> &values);
void entry_keys(const char *text);
// How many of them have not been read.
int entry_keys_left();

// Taps a command key and puts its press in the key buffer, as a real
// keyboard does: it is let go once the editor has seen it, and the entry's
// flush drops the press.
void press_command(int scancode);
