/*
 * Keys for text entry, handed out after the flush.
 */
#include "entry_keys.h"

#include "host/host.h"
#include "host/script_host.h"

#include <deque>
#include <memory>

// Makes key values and feeds them to an entry: entry_keys fills a queue and sets a hook that hands
// out one value per read of an empty buffer, while press_command goes through the ordinary key
// buffer.
int key_of(char c) { return script_char_value(c); }

int enter_key() { return (KEY_ENTER << 8) | 13; }
int arrow_key() { return KEY_LEFT << 8; }
int backspace_key() { return (KEY_BACKSPACE << 8) | 8; }

static std::shared_ptr<std::deque<int>> pending;

void entry_keys(const std::vector<int> &values) {
    pending = std::make_shared<std::deque<int>>(values.begin(), values.end());
    // The hook and pending share one deque, so entry_keys_left sees each read; a later entry_keys
    // call replaces pending without destroying a queue the old hook still holds.
    auto queue = pending;
    script_on_empty_readkey = [queue]() {
        if (queue->empty())
            throw ScriptExhausted("the entry reads more keys than the test typed");
        int v = queue->front();
        queue->pop_front();
        return v;
    };
}

std::vector<int> line_keys(const std::string &text) {
    std::vector<int> values;
    for (char c : text)
        values.push_back(key_of(c));
    values.push_back(enter_key());
    return values;
}

void entry_keys(const char *text) {
    std::vector<int> values;
    for (const char *p = text; *p; p++)
        values.push_back(key_of(*p));
    entry_keys(values);
}

int entry_keys_left() { return pending ? (int)pending->size() : 0; }

void press_command(int scancode) {
    script_tap_key(scancode);
    int c = 0;
    // Letters carry their lower-case character: KEY_C gives 'a' + 2, 'c'. Other keys carry 0.
    if (scancode >= KEY_A && scancode <= KEY_Z)
        c = 'a' + (scancode - KEY_A);
    script_type((scancode << 8) | c);
}
