/*
 * The key list stands three times, each in its own words: the F1 help
 * (HELP_LINES, 43 characters a line, related keys sharing one), the
 * README's key table and the man page's KEYS section.  Generating them from
 * one table would cost the help its packing and the others their sentences,
 * so this test reads all three and compares the keys they name, key by key:
 * a key added to one and not the others fails here, named with where it is
 * and where it is missing.
 *
 * A key is a keyboard key as the texts spell it: a letter, F1..F12, Tab,
 * Esc, Enter, Delete, Backspace, the arrows, digits as a range ("1 .. 6"),
 * each with its Ctrl+, Shift+ or Alt+; "Ctrl+C/X/V" and "Ctrl+Z / Y" name a
 * key for each letter with the modifiers of the first.
 */
#include "editor/overlays/help_overlay.h"

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

using KeySet = std::set<std::string>;

// ---------------------------------------------------------------------------
// Reading keys out of a text
// ---------------------------------------------------------------------------

bool is_letter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

// The character at `i`, or none past the end.
char char_at(const std::string &t, size_t i) { return i < t.size() ? t[i] : '\0'; }

// Whether `word` stands at `i`.
bool word_at(const std::string &t, size_t i, const char *word) {
    return t.compare(i, std::char_traits<char>::length(word), word) == 0;
}

// The length of a key's name at `i` ("F11", "Tab", "Q"), or 0: a single
// letter only where no letter follows, so "Quit" is no Q.
size_t key_name_at(const std::string &t, size_t i) {
    if (char_at(t, i) == 'F' && is_digit(char_at(t, i + 1)))
        return is_digit(char_at(t, i + 2)) ? 3 : 2;
    for (const char *name : {"Tab", "Esc", "Enter", "Delete", "Backspace"})
        if (word_at(t, i, name) && !is_letter(char_at(t, i + std::char_traits<char>::length(name))))
            return std::char_traits<char>::length(name);
    if (char_at(t, i) >= 'A' && char_at(t, i) <= 'Z' && !is_letter(char_at(t, i + 1)))
        return 1;
    return 0;
}

// Every key `text` names.
KeySet keys_named(const std::string &text) {
    KeySet keys;
    for (size_t i = 0; i < text.size(); i++) {
        if ((word_at(text, i, "arrow") || word_at(text, i, "Arrow")) && (i == 0 || !is_letter(text[i - 1])))
            keys.insert("arrows");
        // "1 .. 6": each digit key of the range.
        if (is_digit(text[i]) && word_at(text, i + 1, " .. ") && is_digit(char_at(text, i + 5)))
            for (char d = text[i]; d <= text[i + 5]; d++)
                keys.insert(std::string(1, d));
    }
    // A key with its modifiers where no letter and no "+" stands before it
    // (so "Shift+B" is no plain B), then keys sharing the modifiers: "/X"
    // run on, or " / X" for a single letter.
    for (size_t i = 0; i < text.size();) {
        if (i > 0 && (is_letter(text[i - 1]) || text[i - 1] == '+')) {
            i++;
            continue;
        }
        std::string mods;
        size_t j = i;
        for (bool more = true; more;) {
            more = false;
            for (const char *mod : {"Ctrl+", "Shift+", "Alt+"})
                if (word_at(text, j, mod)) {
                    mods += mod;
                    j += std::char_traits<char>::length(mod);
                    more = true;
                }
        }
        size_t n = key_name_at(text, j);
        if (n == 0) {
            i++;
            continue;
        }
        keys.insert(mods + text.substr(j, n));
        j += n;
        while (char_at(text, j) == '/' && (n = key_name_at(text, j + 1)) != 0) {
            keys.insert(mods + text.substr(j + 1, n));
            j += 1 + n;
        }
        while (word_at(text, j, " / ") && char_at(text, j + 3) >= 'A' && char_at(text, j + 3) <= 'Z' &&
               !is_letter(char_at(text, j + 4)) && !is_digit(char_at(text, j + 4)) &&
               char_at(text, j + 4) != '+') {
            keys.insert(mods + text.substr(j + 3, 1));
            j += 4;
        }
        i = j;
    }
    return keys;
}

// ---------------------------------------------------------------------------
// The three lists
// ---------------------------------------------------------------------------

// A file of the checkout, whole; empty when it cannot be read.
std::string source_file(const std::string &path) {
    std::ifstream in(std::string(ROOMEDIT_SOURCE_DIR) + "/" + path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The keys of the F1 help: every line of it.
KeySet help_keys() {
    KeySet keys;
    for (int i = 0; i < HELP_LINE_COUNT; i++)
        for (const std::string &k : keys_named(HELP_LINES[i]))
            keys.insert(k);
    return keys;
}

// The keys of the README's key table: the rows after "| Key |" up to the
// first line that is not a row.
KeySet readme_keys(const std::string &readme) {
    size_t at = readme.find("\n| Key | What it does |");
    if (at == std::string::npos)
        return {};
    std::istringstream rows(readme.substr(at + 1));
    std::string row;
    std::string table;
    while (std::getline(rows, row) && row.rfind("|", 0) == 0)
        table += row + "\n";
    return keys_named(table);
}

// The keys of the man page's KEYS section, up to its closing paragraph.
KeySet man_keys(const std::string &man) {
    size_t at = man.find(".SH KEYS\n");
    if (at == std::string::npos)
        return {};
    size_t end = man.find("\n.PP", at);
    size_t next = man.find("\n.SH", at + 1);
    std::string section = man.substr(at, std::min(end, next) - at);
    // Without the requests (".TP", ".B "), whose names are no keys, and
    // with troff's escaped hyphen as a hyphen.
    std::istringstream lines(section);
    std::string line, text;
    while (std::getline(lines, line)) {
        if (!line.empty() && line[0] == '.') {
            size_t name_end = 1;
            while (is_letter(char_at(line, name_end)))
                name_end++;
            line.erase(0, char_at(line, name_end) == ' ' ? name_end + 1 : name_end);
        }
        for (size_t dash; (dash = line.find("\\-")) != std::string::npos;)
            line.replace(dash, 2, "-");
        text += line + "\n";
    }
    return keys_named(text);
}

struct KeyList {
    const char *where;
    KeySet keys;
};

// "in A and B" / "from C": the places of a list.
std::string places(const std::vector<const KeyList *> &lists) {
    std::string s;
    for (size_t i = 0; i < lists.size(); i++)
        s += (i == 0 ? "" : i + 1 == lists.size() ? " and " : ", ") + std::string(lists[i]->where);
    return s;
}

} // namespace

// ---------------------------------------------------------------------------
// Tests
// ---------------------------------------------------------------------------

TEST(KeyListTest, KeysAreReadAsTheTextsSpellThem) {
    struct Case {
        const char *text;
        KeySet keys;
    };
    const Case cases[] = {
        {"Ctrl+C/X/V    copy / cut / paste at pointer", {"Ctrl+C", "Ctrl+X", "Ctrl+V"}},
        {"Ctrl+Z / Y    undo / redo (Ctrl+Shift+Z)", {"Ctrl+Z", "Ctrl+Y", "Ctrl+Shift+Z"}},
        {"| Ctrl+C / Ctrl+X / Delete | copy", {"Ctrl+C", "Ctrl+X", "Delete"}},
        {"1 .. 6, B / Shift+B  option, colour +/-", {"1", "2", "3", "4", "5", "6", "B", "Shift+B"}},
        {"E / D, R / T  frames back / on by 1, by 5", {"E", "D", "R", "T"}},
        {"F2 / F3       all rooms / room in context", {"F2", "F3"}},
        {"F1 help   F11 full screen   Esc quit (Y/N)", {"F1", "F11", "Esc", "Y", "N"}},
        {"arrow keys   Move to the neighbouring room", {"arrows"}},
        {"Shift+click   fill the area; Ctrl+drag", {}},
        {"Option 3 Background 0 after the 1 click", {}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(keys_named(c.text), c.keys) << c.text;
}

TEST(KeyListTest, TheHelpTheReadmeAndTheManPageNameTheSameKeys) {
    const KeyList lists[] = {
        {"the F1 help (HELP_LINES in src/editor/overlays/help_overlay.cpp)", help_keys()},
        {"README.md's key table", readme_keys(source_file("README.md"))},
        {"dist/man/roomedit.1's KEYS section", man_keys(source_file("dist/man/roomedit.1"))},
    };
    // Each list is found and whole: a moved heading fails here, not as a
    // comparison of nothing.
    for (const KeyList &list : lists)
        ASSERT_GE(list.keys.size(), 30u) << "too few keys found in " << list.where;
    KeySet every;
    for (const KeyList &list : lists)
        every.insert(list.keys.begin(), list.keys.end());
    // The help's box is full (28 lines): the name entry's own editing key
    // is told in the README and the man page only.
    const KeySet help_leaves_out = {"Backspace"};
    for (const std::string &key : every) {
        std::vector<const KeyList *> in, missing;
        for (const KeyList &list : lists)
            if (!list.keys.count(key) && !(&list == &lists[0] && help_leaves_out.count(key)))
                missing.push_back(&list);
            else if (list.keys.count(key))
                in.push_back(&list);
        EXPECT_TRUE(missing.empty())
            << "key " << key << ": named in " << places(in) << ", missing from " << places(missing);
    }
}
