/*
 * The monkey run: the real main loop, headless, driven by a seeded random
 * stream of held keys, pointer moves, held buttons and typed keys, with the
 * world's invariants checked after every pass.
 *
 * A run is a series of episodes.  Each episode has its own seed, its own
 * folder of sample data and a freshly started editor, so a failure is
 * replayed by running that one episode again (the failure line prints the
 * command).  Input changes between passes and "during" the editor's waits
 * (script_on_wait), keys and buttons are held for a random number of waits,
 * question loops get their answer after a random number of looks, and every
 * text entry gets a random name: files that exist, folders, a pipe, a link,
 * the editor's own files, random bytes, a name too long, keys without a
 * character, Backspace, Enter first, or Esc.  Saves sometimes have a
 * failing system call injected, and an overwrite question gets Y or N.
 *
 * After every pass: the editor variables in range, the reserved monster
 * slot the only one written, other rooms and unused slots untouched, and
 * after every entry what it must have done to the world and the folder (a
 * failed save leaves every file as it was and says so, a successful one
 * leaves exactly the world's image, one answered N or cancelled changes
 * nothing; a load takes the file whole or nothing; a cancelled name keeps
 * the old one).  An answer is the key held when the question looked.
 * The designer's tools run too: Ctrl with the letters (copy, cut, paste,
 * the room copy, undo and redo, the save at once), Shift with a click (the
 * fill), Ctrl with a drag (the selection), the middle button (the
 * eyedropper), Tab and F2 (the tile picker, the world overview), Delete (a
 * selection, or a monster at its start cell).  A pass that may have undone
 * or redone must leave a world seen before; one that may have put the room
 * copy over the room, or taken a monster out, must leave the room's
 * monsters as that tool makes them.  Sanitizers watch every table index.
 *
 *   monkey [--seed S] [--passes N] [--seconds T] [--episode-passes K]
 *          [--replay EPISODE_SEED] [--trace]
 */
#include "support/editor_fixture.h"
#include "support/screen_text.h"
#include "support/world_snapshot.h"

#include "assets/datafiles.h"
#include "editor/base/text_entry.h"
#include "editor/commands/file_commands.h"
#include "editor/base/loop_steps.h"
#include "editor/base/modifier_keys.h"
#include "editor/document/document.h"
#include "editor/document/recovery.h"
#include "editor/loop/main_loop.h"
#include "editor/loop/startup.h"
#include "editor/tools/room_clipboard.h"
#include "screen/prompt_line.h"
#include "sample_data.h"
#include "world/world.h"
#include "world/world_file.h"

#include <algorithm>
#include <chrono>
#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

// A broken invariant; the run stops and prints how to replay it.
struct MonkeyFailure : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Stops the episode with what was broken.
[[noreturn]] void fail(const std::string &what) { throw MonkeyFailure(what); }

// ---------------------------------------------------------------------------
// The random stream
// ---------------------------------------------------------------------------

// splitmix64: small, fast and the same on every machine.
struct Random {
    uint64_t state;
    uint64_t next() {
        uint64_t z = (state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // 0 .. n-1
    int below(int n) { return (int)(next() % (uint64_t)n); }
    // lo .. hi
    int between(int lo, int hi) { return lo + below(hi - lo + 1); }
    // True with probability `p` per thousand.
    bool chance(int per_mille) { return below(1000) < per_mille; }
};

// The seed of episode `episode` of a run.
uint64_t episode_seed(uint64_t run_seed, long episode) {
    Random r{run_seed ^ (0xA5A5A5A5ull * (uint64_t)(episode + 1))};
    return r.next();
}

// ---------------------------------------------------------------------------
// The input model: what is held, for how many more waits
// ---------------------------------------------------------------------------

struct WeightedKey {
    int scancode;
    int weight;
};

// Every command key, the wizard's keys, the answers, the tools' keys and
// their Ctrl and Shift, and a few that do nothing; weights roughly as often
// as someone trying everything would.
const WeightedKey KEYS[] = {
    {KEY_M, 60},     {KEY_X, 25},    {KEY_Q, 25},     {KEY_E, 35},    {KEY_RIGHT, 25},
    {KEY_LEFT, 25},  {KEY_DOWN, 25}, {KEY_UP, 25},    {KEY_A, 25},    {KEY_D, 35},
    {KEY_T, 20},     {KEY_R, 35},    {KEY_1, 20},     {KEY_2, 15},    {KEY_3, 15},
    {KEY_4, 15},     {KEY_5, 15},    {KEY_6, 20},     {KEY_N, 8},     {KEY_C, 15},
    {KEY_F, 10},     {KEY_W, 10},    {KEY_B, 15},     {KEY_S, 15},    {KEY_L, 40},
    {KEY_ENTER, 70}, {KEY_Y, 20},    {KEY_ESC, 2},    {KEY_SPACE, 5}, {KEY_BACKSPACE, 3},
    {KEY_LSHIFT, 15}, {KEY_Z, 15},   {KEY_F1, 2},     {KEY_LCONTROL, 40}, {KEY_V, 15},
    {KEY_DEL, 15},   {KEY_TAB, 8},   {KEY_F2, 6},     {KEY_ALT, 3},
};

struct Input {
    std::map<int, int> key_left;  // held key -> waits it stays held
    int buttons = 0, buttons_left = 0;
    int col = 0, row = 0;
    long events = 0;
    std::deque<std::string> trace; // the last events, for a failure report
    bool print_trace = false;
};

Input input;
Random rng{1};
// The keys typed into the key buffer, oldest first; the editor takes them
// from the front, so the buffer holds the last script_pending_keys().
std::deque<int> typed;

// Keeps an input event for the failure report (and prints it with --trace).
void note(const std::string &what) {
    input.trace.push_back(what);
    if (input.trace.size() > 40)
        input.trace.pop_front();
    if (input.print_trace)
        std::fprintf(stderr, "  %s\n", what.c_str());
}

// How many waits a press lasts: mostly one, sometimes a few, now and then
// long enough to repeat through several steps.
int hold_length() {
    int r = rng.below(100);
    if (r < 55)
        return 1;
    if (r < 85)
        return rng.between(2, 6);
    return rng.between(7, 80);
}

// A key to press: mostly from the weighted list, now and then any key.
int pick_key() {
    int total = 0;
    for (const WeightedKey &k : KEYS)
        total += k.weight;
    if (rng.chance(10))
        return rng.between(1, KEY_MAX - 1); // any key at all
    int r = rng.below(total);
    for (const WeightedKey &k : KEYS) {
        if (r < k.weight)
            return k.scancode;
        r -= k.weight;
    }
    return KEY_M;
}

// The tools a pass may have run, judged by the keys held in it: their
// changes are checked by their own rules.
struct ToolsHeld {
    bool undo = false;           // Ctrl with Z or Y
    bool room_paste = false;     // Ctrl+Shift+V
    bool monster_delete = false; // Delete
    bool monster_change = false; // Ctrl+D, Enter (the monster editor)
};
ToolsHeld tools_this_pass, tools_last_pass;

// Whether the monkey holds `scancode` now.
bool holding(int scancode) { return input.key_left.count(scancode) != 0; }

// The tools the keys of this pass or the last one may have run (a quick
// press is taken a pass late).
ToolsHeld tools_maybe() {
    ToolsHeld t;
    t.undo = tools_this_pass.undo || tools_last_pass.undo;
    t.room_paste = tools_this_pass.room_paste || tools_last_pass.room_paste;
    t.monster_delete = tools_this_pass.monster_delete || tools_last_pass.monster_delete;
    t.monster_change = tools_this_pass.monster_change || tools_last_pass.monster_change;
    return t;
}

// Takes in the tools the keys held now can run.
void note_tools_held() {
    bool ctrl = holding(KEY_LCONTROL);
    if (ctrl && (holding(KEY_Z) || holding(KEY_Y)))
        tools_this_pass.undo = true;
    if (ctrl && holding(KEY_LSHIFT) && holding(KEY_V))
        tools_this_pass.room_paste = true;
    if (holding(KEY_DEL))
        tools_this_pass.monster_delete = true;
    if ((ctrl && holding(KEY_D)) || holding(KEY_ENTER) || holding(KEY_ENTER_PAD))
        tools_this_pass.monster_change = true;
}

// Holds a key for `waits` waits.
void press(int scancode, int waits) {
    script_key(scancode, true);
    input.key_left[scancode] = waits;
    // A real keyboard also buffers the press; an entry drops what was
    // typed before its command key went up and reads the rest first.
    if (rng.chance(300) && script_pending_keys() < 64) {
        int value = (scancode << 8) | rng.below(128);
        script_type(value);
        typed.push_back(value);
    }
    note("key " + std::to_string(scancode) + " for " + std::to_string(waits));
    note_tools_held();
}

// Moves the mouse a cell on (a drag) or anywhere, edges included.
void move_pointer() {
    if (rng.chance(600)) {
        // a drag: one cell on
        input.col += rng.between(-1, 1);
        input.row += rng.between(-1, 1);
    } else {
        // anywhere, now and then past the edges
        input.col = rng.between(-3, 34);
        input.row = rng.between(-3, 18);
    }
    if (input.col < -3 || input.col > 34)
        input.col = 0;
    if (input.row < -3 || input.row > 18)
        input.row = 0;
    script_pointer(input.col, input.row);
    note("pointer " + std::to_string(input.col) + "," + std::to_string(input.row));
}

// Holds no button, the left, the right or both, for a while.
void set_buttons() {
    // bit 0 left, bit 1 right, bit 2 middle (the eyedropper)
    static const int choices[] = {0, 0, 0, 1, 1, 1, 1, 2, 2, 3, 4};
    input.buttons = choices[rng.below((int)(sizeof choices / sizeof *choices))];
    input.buttons_left = hold_length();
    script_buttons(input.buttons);
    note("buttons " + std::to_string(input.buttons) + " for " +
         std::to_string(input.buttons_left));
}

// One random change of the input.
void input_event() {
    input.events++;
    int r = rng.below(100);
    if (r < 45)
        press(pick_key(), hold_length());
    else if (r < 75)
        move_pointer();
    else if (r < 93)
        set_buttons();
    else if (r < 98) {
        script_release_all_keys();
        input.key_left.clear();
        note("all keys up");
    } else if (rng.chance(100)) {
        script_request_close();
        note("close button");
    }
}

// One wait has passed: holds run down.
void tick() {
    for (auto it = input.key_left.begin(); it != input.key_left.end();) {
        if (--it->second <= 0) {
            script_key(it->first, false);
            it = input.key_left.erase(it);
        } else {
            ++it;
        }
    }
    if (input.buttons_left > 0 && --input.buttons_left == 0) {
        input.buttons = 0;
        script_buttons(0);
    }
}

// ---------------------------------------------------------------------------
// The folder: every file as it stands, to compare around a save or a load
// ---------------------------------------------------------------------------

struct Entry {
    char type; // 'f' file, 'd' folder, 'l' link, 'p' pipe, '?' other
    std::vector<unsigned char> bytes; // a file's, or what a link leads to
    bool operator==(const Entry &o) const { return type == o.type && bytes == o.bytes; }
};
using Folder = std::map<std::string, Entry>;

// Every entry under the current folder, files with their bytes.
Folder take_folder() {
    Folder folder;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(".", ec); it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        if (ec)
            break;
        std::string name = it->path().lexically_normal().string();
        struct stat st;
        if (lstat(name.c_str(), &st) != 0)
            continue;
        Entry e;
        if (S_ISLNK(st.st_mode)) {
            e.type = 'l';
            e.bytes = read_file(name);
        } else if (S_ISREG(st.st_mode)) {
            e.type = 'f';
            e.bytes = read_file(name);
        } else if (S_ISDIR(st.st_mode)) {
            e.type = 'd';
        } else if (S_ISFIFO(st.st_mode)) {
            e.type = 'p';
        } else {
            e.type = '?';
        }
        folder[name] = e;
    }
    return folder;
}

// ---------------------------------------------------------------------------
// The world, copied, to see what a pass changed
// ---------------------------------------------------------------------------

using World = WorldSnapshot;

// Copies the four tables.
void take_world(World &w) { w = take_world_snapshot(); }

// Whether the tables are as copied.
bool same_world(const World &w) { return take_world_snapshot() == w; }

World before_pass;  // at the start of every pass
World before_entry; // when a load's entry opens

// A room as undo and redo give it back, in parts: its cells, its background
// colour, its room option, its other slots (the neighbours left out: the
// map panel writes them outside the history), its name, and its count and
// records.
enum RoomPart {
    ROOM_CELLS_PART,
    ROOM_BACKGROUND_PART,
    ROOM_OPTION_PART,
    ROOM_SLOTS_PART,
    ROOM_NAME_PART,
    ROOM_MONSTERS_PART,
    ROOM_PARTS
};

// FNV-1a of `n` entries of `values`, entries `skip_from`..`skip_to` left out.
uint64_t hash_entries(const int32_t *values, int n, int skip_from = -1, int skip_to = -1) {
    uint64_t h = 0xcbf29ce484222325ull;
    for (int i = 0; i < n; i++) {
        int32_t v = i >= skip_from && i <= skip_to ? 0 : values[i];
        for (int b = 0; b < 4; b++) {
            h ^= (uint8_t)(v >> (8 * b));
            h *= 0x100000001b3ull;
        }
    }
    return h;
}

// One part of room `room` as the tables hold it now.
uint64_t room_part(int room, int part) {
    const int32_t *block = &cell_table[room * ROOM_BLOCK];
    switch (part) {
    case ROOM_CELLS_PART:
        return hash_entries(block, ROOM_CELLS);
    case ROOM_BACKGROUND_PART:
        return (uint64_t)block[SLOT_BACKGROUND];
    case ROOM_OPTION_PART:
        return (uint64_t)block[SLOT_ROOM_OPTION];
    case ROOM_SLOTS_PART: {
        int32_t slots[ROOM_BLOCK - ROOM_CELLS];
        std::memcpy(slots, block + ROOM_CELLS, sizeof slots);
        slots[SLOT_BACKGROUND - ROOM_CELLS] = slots[SLOT_ROOM_OPTION - ROOM_CELLS] = 0;
        return hash_entries(slots, ROOM_BLOCK - ROOM_CELLS, SLOT_RL - ROOM_CELLS, SLOT_RU - ROOM_CELLS);
    }
    case ROOM_NAME_PART: {
        int32_t name[NAME_LENGTH];
        for (int i = 0; i < NAME_LENGTH; i++)
            name[i] = room_names[room * NAME_LENGTH + i];
        return hash_entries(name, NAME_LENGTH);
    }
    default: {
        int32_t monsters[1 + MAX_MONSTERS * MONSTER_FIELDS];
        monsters[0] = monster_count[room];
        std::memcpy(monsters + 1, &monster_table[room * MONSTER_ROOM_STRIDE + MONSTER_FIELDS],
                    sizeof monsters - sizeof monsters[0]);
        return hash_entries(monsters, 1 + MAX_MONSTERS * MONSTER_FIELDS);
    }
    }
}

// Every part each room has shown at a wait or at the end of a pass in this
// episode: an undo or a redo gives back only parts seen before.
std::set<uint64_t> seen_parts[ROOM_COUNT][ROOM_PARTS];
World last_noted; // the world when the parts were last taken in

// Takes in the rooms' parts where the world changed since the last look.
void note_parts_seen(bool always = false) {
    if (!always && !last_noted.cells.empty() &&
        std::memcmp(last_noted.cells.data(), cell_table, sizeof cell_table) == 0 &&
        std::memcmp(last_noted.names.data(), room_names, sizeof room_names) == 0 &&
        std::memcmp(last_noted.monsters.data(), monster_table, sizeof monster_table) == 0 &&
        std::memcmp(last_noted.counts.data(), monster_count, sizeof monster_count) == 0)
        return;
    take_world(last_noted);
    for (int r = 0; r < ROOM_COUNT; r++)
        for (int part = 0; part < ROOM_PARTS; part++)
            seen_parts[r][part].insert(room_part(r, part));
}

enum { OPTION_KEYS = 6 }; // keys 1..6 give the options 0..5

// Whether every room is made of parts seen before.  Two option keys held
// in one pass make two steps with no look between them, so any option a
// key gives counts as seen.
bool only_parts_seen() {
    for (int r = 0; r < ROOM_COUNT; r++)
        for (int part = 0; part < ROOM_PARTS; part++) {
            uint64_t now = room_part(r, part);
            if (part == ROOM_OPTION_PART && now < OPTION_KEYS)
                continue;
            if (!seen_parts[r][part].count(now))
                return false;
        }
    return true;
}

// ---------------------------------------------------------------------------
// Text entries: recognised by their prompt when the flush wait starts
// ---------------------------------------------------------------------------

enum EntryKind { NO_ENTRY, SAVE_ENTRY, LOAD_ENTRY, NAME_ENTRY };

struct TextEntry {
    EntryKind kind = NO_ENTRY;
    bool open = false;
    int reads = 0;             // keys read after the flush
    std::deque<int> plan;      // keys still to give
    std::vector<int> given;    // keys given, in order
    Folder folder;             // the folder as the entry opened
    bool fault = false;        // a save with an injected failure
    SaveStep step = SAVE_STEP_NONE;
    int error = 0;
};

TextEntry entry;
TextEntry finished; // the entry the current pass completed
// A question asked in the current pass; nothing runs between its answer and
// the end of the pass, so the keys then are the keys it answered by.
bool clear_asked = false;
bool quit_asked = false;
bool overwrite_asked = false;
// The answer a question took: 'y', 'n', or 0 while none.
char answer = 0;

// Names a file entry may be given: files that exist, could exist, cannot.
const char *const FILE_NAMES[] = {
    "w1",       "w2",        "world.dat", "dir",     "dir/",        "sub/w3",
    "nodir/w4", "fifo",      "link",      "names.rom", "random.bin", "short.bin",
    "big.bin",  "w1.longer.name", "qordata.dat", "monsters.dat", "empty.rom", "./rope.dat",
};
// The files a save must never replace.
const char *const EDITOR_FILES[] = {"qordata.dat", "monsters.dat", "rope.dat", "empty.rom", "names.rom"};

// The key value a keyboard gives for a character (the script host's own
// mapping, shared with the unit tests).
int char_key(unsigned char c) { return script_char_value((char)c); }
const int ENTER_VALUE = (KEY_ENTER << 8) | 13;
const int PAD_ENTER_VALUE = (KEY_ENTER_PAD << 8) | 13;
const int ESC_VALUE = (KEY_ESC << 8) | 27;
const int BACKSPACE_VALUE = (KEY_BACKSPACE << 8) | 8;
const int TAB_VALUE = (KEY_TAB << 8) | 9;
enum { ENTRY_READ_LIMIT = 400 };

// Whether `name` leads to one of the editor's own files.
bool is_editor_file(const std::string &name) {
    std::string target = write_target(name.c_str());
    for (const char *f : EDITOR_FILES)
        if (!target.empty() && target == write_target(f))
            return true;
    return false;
}

// A key with no printable character: a control code, a key without one,
// one outside ASCII.
int unprintable_key() {
    switch (rng.below(4)) {
    case 0: return KEY_UP << 8;
    case 1: return (rng.between(KEY_A, KEY_Z) << 8) | rng.between(1, 26); // Ctrl+letter
    case 2: return (KEY_DEL << 8) | 127;
    default: return (rng.between(1, KEY_MAX - 1) << 8) | rng.between(127, 255);
    }
}

// What Tab makes of `typed` in a folder as `folder` holds it: the names of
// its folder part (up to the last "/") beginning with the rest, typeable,
// hidden ones only after a typed "."; one name whole ("/" after a folder),
// several as far as they agree; nothing that would pass `limit`.
std::string completed(const std::string &typed, size_t limit, const Folder &folder) {
    size_t slash = typed.rfind('/');
    std::string part = slash == std::string::npos ? "" : typed.substr(0, slash + 1);
    std::string start = slash == std::string::npos ? typed : typed.substr(slash + 1);
    // The folder as the snapshot names it: "sub/" and "./sub/" are "sub".
    fs::path base = fs::path(part).lexically_normal();
    if (!base.empty() && !base.has_filename())
        base = base.parent_path();
    if (base == ".")
        base.clear();
    std::vector<std::string> names;
    for (const auto &[path, e] : folder) {
        fs::path p(path);
        if (p.parent_path() != base)
            continue;
        std::string name = p.filename().string();
        bool typeable = std::all_of(name.begin(), name.end(),
                                    [](unsigned char c) { return c >= 32 && c <= 126; });
        if (name[0] == '.' && (start.empty() || start[0] != '.'))
            continue;
        if (typeable && name.compare(0, start.size(), start) == 0)
            names.push_back(name);
    }
    if (names.empty())
        return typed;
    size_t common = names[0].size();
    for (const std::string &n : names)
        common = std::min(common, (size_t)(std::mismatch(n.begin(), n.begin() + std::min(n.size(), common),
                                                         names[0].begin()).first - n.begin()));
    std::string result = part + names[0].substr(0, common);
    struct stat st;
    if (names.size() == 1 && stat(result.c_str(), &st) == 0 && S_ISDIR(st.st_mode))
        result += "/";
    return result.size() <= limit ? result : typed;
}

// How an entry given these keys ends and what it holds: its text (at most
// `limit` characters), or cancelled.  A file name's entry (`folder` given)
// completes at Tab from the folder as it stood.
struct EntryResult {
    bool cancelled = false;
    std::string text;
};
EntryResult entry_result(const std::vector<int> &keys, size_t limit, const Folder *folder = nullptr) {
    EntryResult r;
    for (int value : keys) {
        int scancode = (value >> 8) & 0xFF, code = value & 0xFF;
        if (scancode == KEY_ENTER || scancode == KEY_ENTER_PAD)
            return r;
        if (scancode == KEY_ESC) {
            r.cancelled = true;
            r.text.clear();
            return r;
        }
        if (scancode == KEY_BACKSPACE) {
            if (!r.text.empty())
                r.text.pop_back();
        } else if (scancode == KEY_TAB && folder) {
            r.text = completed(r.text, limit, *folder);
        } else if (code >= 32 && code <= 126 && r.text.size() < limit) {
            r.text += (char)code;
        }
    }
    return r;
}

// Whether the keys given so far have ended the entry.
bool entry_ended(const std::vector<int> &keys) {
    if (keys.empty())
        return false;
    int scancode = (keys.back() >> 8) & 0xFF;
    return scancode == KEY_ENTER || scancode == KEY_ENTER_PAD || scancode == KEY_ESC;
}

// An entry's end: mostly Enter, sometimes keypad Enter or Esc, sometimes
// nothing (the entry then gets Enter when it asks for more).
void plan_entry_end() {
    int end = rng.below(100);
    if (end < 80)
        entry.plan.push_back(ENTER_VALUE);
    else if (end < 87)
        entry.plan.push_back(PAD_ENTER_VALUE);
    else if (end < 94)
        entry.plan.push_back(ESC_VALUE);
}

// The keys of a file-name entry.
void plan_file_name(bool saving) {
    std::string name;
    int how = rng.below(100);
    if (how < 60) {
        name = FILE_NAMES[rng.below((int)(sizeof FILE_NAMES / sizeof *FILE_NAMES))];
    } else if (how < 90) {
        static const char letters[] = "abcdefghijklmnopqrstuvwxyz0123456789.";
        int n = rng.between(0, 15);
        for (int i = 0; i < n; i++)
            name += letters[rng.below((int)sizeof letters - 1)];
    } else {
        // bytes no keyboard letter gives, never a slash
        int n = rng.between(1, 13);
        for (int i = 0; i < n; i++) {
            unsigned char c = (unsigned char)rng.between(1, 255);
            name += (char)(c == '/' ? 'x' : c);
        }
    }
    (void)saving;
    // Now and then the start of a name and Tab, then the rest typed on.
    if (rng.chance(200) && !name.empty()) {
        size_t cut = (size_t)rng.below((int)name.size() + 1);
        for (size_t i = 0; i < cut; i++)
            entry.plan.push_back(char_key((unsigned char)name[i]));
        entry.plan.push_back(TAB_VALUE);
        name = rng.chance(500) ? name.substr(cut) : std::string();
    }
    for (unsigned char c : name) {
        if (rng.chance(30))
            entry.plan.push_back(unprintable_key());
        if (rng.chance(20)) {
            entry.plan.push_back(char_key('q'));
            entry.plan.push_back(BACKSPACE_VALUE);
        }
        entry.plan.push_back(char_key(c));
    }
    plan_entry_end();
}

// The keys of a room name: letters (up to 40, so some are refused),
// Backspace, keys without a character, anything, then its end.
void plan_room_name() {
    int n = rng.between(0, 40);
    for (int i = 0; i < n; i++) {
        int r = rng.below(100);
        if (r < 75)
            entry.plan.push_back(char_key((unsigned char)"abcdefghij klmnopqrstuvwxyz"[rng.below(27)]));
        else if (r < 82)
            entry.plan.push_back(BACKSPACE_VALUE);
        else if (r < 90)
            entry.plan.push_back(KEY_LEFT << 8);
        else
            entry.plan.push_back(unprintable_key());
    }
    plan_entry_end();
}

// Which entry's prompt the prompt line shows.
EntryKind prompt_shown() {
    if (shows_text(0, 140, "Please Type file name", PROMPT_COLOUR))
        return LOAD_ENTRY;
    if (shows_text(0, 140, "Type file name", PROMPT_COLOUR))
        return SAVE_ENTRY;
    if (shows_text(0, 140, "Type name & press enter", PROMPT_COLOUR))
        return NAME_ENTRY;
    return NO_ENTRY;
}

// The flush wait of an entry: what it will be given, and the state to
// compare with when it is over.
void open_entry(EntryKind kind) {
    entry = TextEntry{};
    entry.kind = kind;
    entry.open = true;
    // The flush has dropped what was typed before; from here on what is
    // typed is the entry's own, and the plan gives it.
    if (kind == NAME_ENTRY) {
        plan_room_name();
    } else {
        plan_file_name(kind == SAVE_ENTRY);
        entry.folder = take_folder();
    }
    if (kind == LOAD_ENTRY)
        take_world(before_entry);
    // What the buffer still holds after the entry's drop is what it reads
    // first, up to an Enter or Esc among it.
    while ((int)typed.size() > script_pending_keys())
        typed.pop_front();
    for (int value : typed) {
        entry.given.push_back(value);
        entry.reads++;
        if (entry_ended(entry.given))
            break;
    }
    if (kind == SAVE_ENTRY && rng.chance(200)) {
        static const SaveStep steps[] = {SAVE_STEP_CREATE, SAVE_STEP_WRITE, SAVE_STEP_SYNC,
                                         SAVE_STEP_CLOSE, SAVE_STEP_RENAME};
        static const int errors[] = {ENOSPC, EIO, EACCES, EROFS};
        save_fault_step = steps[rng.below(5)];
        save_fault_errno = errors[rng.below(4)];
        entry.fault = true;
        entry.step = save_fault_step;
        entry.error = save_fault_errno;
    }
    note("entry " + std::to_string(kind) + " opens: \"" + std::string(prompt_line_text()) + "\", " +
         script_title);
}

// The key a text entry reads: the next of its plan, then Enter.
int entry_key() {
    if (!entry.open)
        fail("the editor reads a key outside any text entry");
    if (entry_ended(entry.given))
        fail("a text entry reads on after Enter or Esc");
    if (++entry.reads > ENTRY_READ_LIMIT)
        fail("a text entry does not end at Enter");
    int value = ENTER_VALUE;
    if (!entry.plan.empty()) {
        value = entry.plan.front();
        entry.plan.pop_front();
    }
    entry.given.push_back(value);
    return value;
}

// What a file entry must have taken from the keys it was given.
EntryResult expected_file_name(const TextEntry &e) {
    return entry_result(e.given, FILE_NAME_MAX, &e.folder);
}

// ---------------------------------------------------------------------------
// Hooks
// ---------------------------------------------------------------------------

// Input changes while the editor waits (ms > 0) or looks at a question (0).
void on_wait(int ms) {
    if (ms > 0) {
        if (entry.open && entry.reads > 0) {
            // The first wait after the entry's keys: it is over.
            finished = entry;
            entry = TextEntry{};
        }
        if (ms == 500 && !entry.open) {
            EntryKind kind = prompt_shown();
            if (kind != NO_ENTRY)
                open_entry(kind);
            else if (shows_text(0, 140, "Clear this Room you sure? Y/N", 68))
                clear_asked = true;
            else if (shows_text(0, 140, "Quit the editor? Y/N", 68) ||
                     shows_text(0, 140, "World not saved. Quit? Y/N", 68))
                quit_asked = true;
        }
        // A pass may make several steps, one at each of its waits: what
        // they leave is seen, unless the pass may undo (what an undo gives
        // back must have been seen before it).
        if (!tools_maybe().undo)
            note_parts_seen();
        tick();
        note_tools_held();
        // While an entry stands, what is typed is its plan: a key typed
        // into the buffer now would be the entry's too.
        if (rng.chance(150) && !entry.open)
            input_event();
    } else {
        // The keys as the question last looked at them: the first Y or N
        // seen held without Ctrl or Alt is its answer (N first, as the
        // editor looks); Ctrl+Y, Alt+Y and the like answer nothing.
        if (shows_text(0, 140, "Overwrite ", 68))
            overwrite_asked = true;
        if ((clear_asked || quit_asked || overwrite_asked) && answer == 0)
            answer = plain_key(KEY_N) ? 'n' : plain_key(KEY_Y) ? 'y' : 0;
        // A question loop looks at the keys: an answer now and then, or
        // something else altogether.
        if (rng.chance(30)) {
            int r = rng.below(10);
            press(r < 4 ? KEY_Y : r < 8 ? KEY_N : pick_key(), hold_length());
        }
        // A tile picker or world overview (Tab or F2 held as a typed key
        // was read) stands until Esc.
        if ((script_title.rfind("Tile picker", 0) == 0 || script_title.rfind("World overview", 0) == 0) &&
            rng.chance(30))
            press(KEY_ESC, hold_length());
        if (rng.chance(20))
            tick();
    }
}

// ---------------------------------------------------------------------------
// Checks after a pass
// ---------------------------------------------------------------------------

struct Reservation {
    int room = -1, slot = 0;
};
Reservation reservation;

// Where the editor is, for a failure line.
std::string where() {
    return "room " + std::to_string(room_number()) + ", state " + std::to_string(placement_state);
}

// The editor variables within their ranges; entries no file holds unwritten.
void check_variables() {
    if (rom_location % 1000 != 0 || rom_location > 59000)
        fail("rom_location is " + std::to_string(rom_location));
    if (cursor_col < 0 || cursor_col > 31 || cursor_row < 0 || cursor_row > 15)
        fail("the pointer cell is " + std::to_string(cursor_col) + "," + std::to_string(cursor_row));
    if (placement_state < 0 || placement_state > 8)
        fail("placement_state is " + std::to_string(placement_state));
    if (tool_mode != TOOL_PAINT && tool_mode != TOOL_MARK)
        fail("tool_mode is " + std::to_string(tool_mode));
    if (current_tile < 17 || current_tile > 255)
        fail("current_tile is " + std::to_string(current_tile));
    if (current_monster < 0 || current_monster > last_monster_frame())
        fail("current_monster is " + std::to_string(current_monster));
    if (loop_state.entry != STEP_DRAW_STRIPS && loop_state.entry != STEP_DRAW_MAP_PANEL &&
        loop_state.entry != STEP_DRAW_ROOM_VIEW && loop_state.entry != STEP_WIZARD_KEYS &&
        loop_state.entry != STEP_SHOW_UNDONE)
        fail("the loop goes on at step " + std::to_string(loop_state.entry));
    for (int i = 6500; i < MONSTER_TABLE_SIZE; i++)
        if (monster_table[i] != EMPTY_MONSTER_FIELD)
            fail("monster entry " + std::to_string(i) + ", which no file holds, was written");
}

// The slots of a room block the editor itself writes.
bool editor_slot(int s) {
    return s < ROOM_CELLS || (s >= SLOT_BACKGROUND && s <= SLOT_ROOM_OPTION && s != 515) ||
           (s >= SLOT_ARM_COL && s <= SLOT_MARK_TAG);
}

// Whether monster_table[index] belongs to the reserved slot.
bool in_slot(int index, const Reservation &r) {
    int first = r.room * MONSTER_ROOM_STRIDE + r.slot * MONSTER_FIELDS;
    return r.room >= 0 && index >= first && index < first + MONSTER_FIELDS;
}

// The eight records of room `room` in a copy of the monster table.
const int32_t *records(const int32_t *table, int room) {
    return table + room * MONSTER_ROOM_STRIDE + MONSTER_FIELDS;
}
enum { ROOM_RECORDS = MAX_MONSTERS * MONSTER_FIELDS };

// Whether room `room`'s monsters are what the room copy put over it leaves:
// the copy's count and records.
bool monsters_pasted(int room) {
    return room_clipboard.held && monster_count[room] == room_clipboard.count &&
           std::memcmp(records(monster_table, room), room_clipboard.records,
                       sizeof room_clipboard.records) == 0;
}

// Whether room `room`'s monsters are those before the pass with one taken
// out: the later ones a slot down, the last slot never written, the count
// one lower.  A placement given up first (`gave_up`) had raised the count
// by one.
bool monster_taken_out(int room, bool gave_up) {
    const int32_t *was = records(before_pass.monsters.data(), room);
    const int32_t *now = records(monster_table, room);
    for (int count = before_pass.counts[room]; count >= before_pass.counts[room] - (gave_up ? 1 : 0);
         count--) {
        int last = std::min(count, (int)MAX_MONSTERS);
        if (last < 1 || monster_count[room] != count - 1)
            continue;
        for (int slot = 1; slot <= last; slot++) {
            int32_t want[ROOM_RECORDS];
            std::memcpy(want, was, sizeof want);
            for (int s = slot; s < last; s++)
                std::memcpy(&want[(s - 1) * MONSTER_FIELDS], &was[s * MONSTER_FIELDS],
                            MONSTER_FIELDS * sizeof(int32_t));
            std::fill(want + (last - 1) * MONSTER_FIELDS, want + last * MONSTER_FIELDS,
                      (int32_t)EMPTY_MONSTER_FIELD);
            if (std::memcmp(want, now, sizeof want) == 0)
                return true;
        }
    }
    return false;
}

// Whether room `room`'s monsters are those before the pass with one more
// after them (a copy, Ctrl+D), or with one placed record changed (the
// monster editor, Enter), the count as it was.
bool monster_copied_or_edited(int room) {
    const int32_t *was = records(before_pass.monsters.data(), room);
    const int32_t *now = records(monster_table, room);
    int count = before_pass.counts[room];
    if (count >= 0 && count < MAX_MONSTERS && monster_count[room] == count + 1)
        return std::memcmp(was, now, (size_t)count * MONSTER_FIELDS * sizeof(int32_t)) == 0;
    if (monster_count[room] != count)
        return false;
    int changed = 0;
    for (int slot = 0; slot < MAX_MONSTERS; slot++)
        if (std::memcmp(was + slot * MONSTER_FIELDS, now + slot * MONSTER_FIELDS,
                        MONSTER_FIELDS * sizeof(int32_t)) != 0) {
            if (slot >= count)
                return false;
            changed++;
        }
    return changed <= 1;
}

// Whether a monster entry changed outside the reserved slots is one of
// room `room`'s records, changed the way a tool held in the pass changes
// them.
bool tool_changed_monsters(int index, int room, bool gave_up) {
    int first = room * MONSTER_ROOM_STRIDE + MONSTER_FIELDS;
    if (index < first || index >= first + ROOM_RECORDS)
        return false;
    ToolsHeld t = tools_maybe();
    return (t.room_paste && monsters_pasted(room)) || (t.monster_delete && monster_taken_out(room, gave_up)) ||
           (t.monster_change && placement_state == 0 && monster_copied_or_edited(room));
}

// What a pass may change: blocks of the rooms current before and after it,
// the reserved slots, the counts of those rooms and the current name; the
// current room's monsters as a tool held makes them.
void check_changes(int room_before, const Reservation &old_r, const Reservation &new_r) {
    int room_after = room_number();
    for (int r = 0; r < ROOM_COUNT; r++) {
        const int32_t *was = &before_pass.cells[r * ROOM_BLOCK];
        const int32_t *now = &cell_table[r * ROOM_BLOCK];
        if (std::memcmp(was, now, ROOM_BLOCK * sizeof(int32_t)) == 0)
            continue;
        for (int s = 0; s < ROOM_BLOCK; s++) {
            if (was[s] == now[s])
                continue;
            if (r != room_before && r != room_after)
                fail("slot " + std::to_string(s) + " of room " + std::to_string(r) +
                     ", not the current one, changed (" + where() + ")");
            if (!editor_slot(s))
                fail("slot " + std::to_string(s) + " of room " + std::to_string(r) +
                     ", which the editor never writes, changed");
        }
    }
    if (std::memcmp(before_pass.monsters.data(), monster_table, sizeof monster_table) != 0) {
        for (int i = 0; i < MONSTER_TABLE_SIZE; i++) {
            if (before_pass.monsters[i] == monster_table[i])
                continue;
            bool gave_up = old_r.room >= 0 && placement_state == 0;
            if (!in_slot(i, old_r) && !in_slot(i, new_r) && !tool_changed_monsters(i, room_after, gave_up))
                fail("monster entry " + std::to_string(i) + " (room " + std::to_string(i / 96) +
                     ", slot " + std::to_string(i % 96 / 12) + ") was written while the slot "
                     "reserved is room " + std::to_string(new_r.room >= 0 ? new_r.room : old_r.room) +
                     " slot " + std::to_string(new_r.room >= 0 ? new_r.slot : old_r.slot));
        }
    }
    for (int r = 0; r < ROOM_SLOTS; r++)
        if (before_pass.counts[r] != monster_count[r] && r != room_after && r != old_r.room &&
            r != new_r.room)
            fail("the monster count of room " + std::to_string(r) + " changed");
    for (int i = 0; i < ROOM_NAMES_SIZE; i++)
        if (before_pass.names[i] != room_names[i] && i / NAME_LENGTH != room_after)
            fail("the name of room " + std::to_string(i / NAME_LENGTH) + " changed");
    for (int r = 0; r < ROOM_SLOTS; r++)
        if (monster_count[r] != before_pass.counts[r] &&
            (monster_count[r] < 0 || monster_count[r] > MAX_MONSTERS) &&
            !(r == room_after && tools_maybe().room_paste && monsters_pasted(r)))
            fail("the monster count of room " + std::to_string(r) + " became " +
                 std::to_string(monster_count[r]));
}

// The placement under way, followed from one pass to the next.
void follow_reservation(int state_before, Reservation &old_r, Reservation &new_r) {
    old_r = state_before >= 1 ? reservation : Reservation{};
    new_r = Reservation{};
    if (placement_state == 0) {
        reservation = Reservation{};
        return;
    }
    bool started = state_before == 0 || placement_state < state_before;
    if (started) {
        reservation.room = room_number();
        reservation.slot = monster_count[reservation.room];
        new_r = reservation;
        if (reservation.slot < 1 || reservation.slot > MAX_MONSTERS)
            fail("a placement reserved slot " + std::to_string(reservation.slot));
    }
    if (room_number() != reservation.room)
        fail("a placement of room " + std::to_string(reservation.room) + " goes on in room " +
             std::to_string(room_number()));
    if (monster_count[reservation.room] != reservation.slot)
        fail("the room's count left the reserved slot " + std::to_string(reservation.slot) +
             " during its placement");
}

// The world image a file holds, compared with the tables.
bool world_is_file(const std::vector<unsigned char> &bytes, const World &kept) {
    for (int i = 0; i < CELL_TABLE_SIZE; i++)
        if (cell_table[i] != bytes[i])
            return false;
    if (std::memcmp(room_names, &bytes[WORLD_NAMES_OFFSET], ROOM_NAMES_SIZE) != 0)
        return false;
    for (int i = 0; i < WORLD_MONSTERS_STORED; i++)
        if (monster_table[i] != bytes[WORLD_MONSTERS_OFFSET + i])
            return false;
    for (int i = WORLD_MONSTERS_STORED; i < MONSTER_TABLE_SIZE; i++)
        if (monster_table[i] != kept.monsters[i])
            return false;
    for (int i = 0; i < ROOM_SLOTS; i++)
        if (monster_count[i] != bytes[WORLD_COUNTS_OFFSET + i])
            return false;
    return true;
}

// Whether the prompt line says a save or load of `name` failed: "Can't
// save NAME: why", or without the verb or the name where they do not fit.
bool says_failed(const char *verb, const std::string &name) {
    std::string line = prompt_line_text();
    std::string start = std::string("Can't ") + verb;
    return line.compare(0, start.size(), start) == 0 ||
           (!name.empty() && line.compare(0, name.size() + 2, name + ": ") == 0);
}

// A question ends only on Y or N, and on Y only with N up (N is looked at
// first); the quit question is asked before the editor ends.
void check_answers(int room_before) {
    bool yes = answer == 'y';
    bool no = answer == 'n';

    if (clear_asked) {
        const int32_t *was = &before_pass.cells[room_before * ROOM_BLOCK];
        bool emptied = monster_count[room_before] == 0 &&
                       std::all_of(cell_table + room_before * ROOM_BLOCK,
                                   cell_table + room_before * ROOM_BLOCK + ROOM_CELLS,
                                   [](int32_t v) { return v == 0; });
        bool had_something = before_pass.counts[room_before] != 0 ||
                             std::any_of(was, was + ROOM_CELLS, [](int32_t v) { return v != 0; });
        if (!yes && !no)
            fail("the clear question ended with neither Y nor N");
        if (had_something && emptied != yes)
            fail(yes ? "the clear question answered Y left the room" : "the room was cleared without Y");
    }
    if (loop_state.quit_confirmed && !(quit_asked && yes))
        fail("the editor ended without Y as the answer to its question");
    if (quit_asked && !loop_state.quit_confirmed && !no)
        fail("the quit question ended with neither an N nor the editor ending");
}

// A save either said it failed and changed nothing, or left exactly the
// world, or (cancelled, or answered N) changed nothing and said nothing.  An
// entry left empty saves to the world's own file, if it has one.
void check_save() {
    EntryResult want = expected_file_name(finished);
    std::string typed = typed_file_name;
    if (typed != want.text)
        fail("the save took the name \"" + typed + "\" from keys meaning \"" + want.text + "\"");
    std::string name = typed.empty() ? document_path() : typed;
    Folder now = take_folder();
    if (want.cancelled) {
        if (now != finished.folder)
            fail("a save cancelled with Esc changed the folder");
        return;
    }
    bool said_failed = says_failed("save", name);
    static unsigned char image[WORLD_FILE_SIZE];
    encode_world(image);
    std::vector<unsigned char> world(image, image + WORLD_FILE_SIZE);
    if (said_failed) {
        if (now != finished.folder)
            fail("a save that said it failed changed the folder (\"" + name + "\")");
        return;
    }
    if (is_editor_file(name))
        fail("a save over the editor's own file \"" + name + "\" did not refuse");
    if (read_file(name) != world) {
        if (!(overwrite_asked && answer == 'n'))
            fail("a save that said nothing did not leave the world in \"" + name + "\"");
        if (now != finished.folder)
            fail("a save answered N changed the folder");
        return;
    }
    if (overwrite_asked && answer != 'y' && finished.folder.count(fs::path(name).lexically_normal().string()) &&
        finished.folder.at(fs::path(name).lexically_normal().string()).bytes != world)
        fail("a save replaced \"" + name + "\" without a Y to its question");
    // A temporary file the folder refused leaves an existing file to be
    // written in place: that save works despite the fault.
    bool in_place = finished.step == SAVE_STEP_CREATE &&
                    (finished.error == EACCES || finished.error == EPERM || finished.error == EROFS);
    if (finished.fault && !in_place)
        fail("a save with a failing system call did not say so (\"" + name + "\")");
    for (const auto &[path, e] : now) {
        auto it = finished.folder.find(path);
        if (it == finished.folder.end()) {
            if (path != fs::path(name).lexically_normal().string())
                fail("a save left a stray file " + path);
        } else if (!(it->second == e) && e.bytes != world) {
            fail("a save to \"" + name + "\" changed " + path);
        }
    }
    for (const auto &[path, e] : finished.folder)
        if (!now.count(path))
            fail("a save removed " + path);
}

// A load took a whole world file entire, or said it failed and changed
// nothing, or was cancelled and changed nothing.
void check_load() {
    EntryResult want = expected_file_name(finished);
    std::string name = typed_file_name;
    if (name != want.text)
        fail("the load took the name \"" + name + "\" from keys meaning \"" + want.text + "\"");
    if (take_folder() != finished.folder)
        fail("a load changed the folder");
    if (want.cancelled) {
        if (!same_world(before_entry))
            fail("a load cancelled with Esc changed the world");
        return;
    }
    bool said_failed = says_failed("load", name);
    struct stat st;
    bool loadable = !name.empty() && stat(name.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
                    st.st_size >= WORLD_FILE_SIZE;
    if (said_failed) {
        if (loadable)
            fail("a load of a whole world file \"" + name + "\" said it failed");
        if (!same_world(before_entry))
            fail("a load that failed changed the world");
        return;
    }
    if (!loadable)
        fail("a load of \"" + name + "\", which holds no whole world, did not say it failed");
    std::vector<unsigned char> bytes = read_file(name);
    if (!world_is_file(bytes, before_entry))
        fail("a load of \"" + name + "\" did not give the world its file holds");
}

// The room got the name typed (spaces after it) and names.rom holds it, or
// Esc kept the old name.
void check_name(const unsigned char old_name[NAME_LENGTH]) {
    EntryResult want = entry_result(finished.given, ROOM_NAME_KEYS);
    const unsigned char *name = &room_names[room_number() * NAME_LENGTH];
    if (want.cancelled) {
        if (std::memcmp(name, old_name, NAME_LENGTH) != 0)
            fail("a name entry cancelled with Esc renamed the room");
        return;
    }
    std::string typed = want.text;
    typed.resize(NAME_LENGTH, ' ');
    if (std::memcmp(name, typed.data(), NAME_LENGTH) != 0)
        fail("the room did not get the name typed (\"" + want.text + "\")");
    if (read_file("names.rom") != std::vector<unsigned char>(typed.begin(), typed.end()))
        fail("names.rom does not hold the name typed");
}

// ---------------------------------------------------------------------------
// An episode
// ---------------------------------------------------------------------------

struct Totals {
    long passes = 0, episodes = 0, restarts = 0, saves = 0, loads = 0, names = 0, placements = 0;
    long events = 0, completed = 0, undone = 0;
    long in_state[9] = {0};
};
Totals totals;

// Everything a pass must have kept, and what its entry must have done.
void check_pass(int room_before, int state_before) {
    check_variables();
    // An entry cancelled with Esc may end its command without a wait.
    if (entry.open && entry_ended(entry.given)) {
        finished = entry;
        entry = TextEntry{};
    }
    if (entry.open)
        fail("a pass ended inside a text entry");
    save_fault_step = SAVE_STEP_NONE;
    bool loaded = false;
    if (finished.kind == LOAD_ENTRY) {
        totals.loads++;
        check_load();
        loaded = !expected_file_name(finished).cancelled && !says_failed("load", typed_file_name);
    } else if (finished.kind == SAVE_ENTRY) {
        totals.saves++;
        check_save();
    } else if (finished.kind == NAME_ENTRY) {
        totals.names++;
        check_name(&before_pass.names[room_number() * NAME_LENGTH]);
    }
    if (loaded) {
        // A load replaces the whole world, placement included.
        if (placement_state != 0)
            fail("a load left the placement of the old world going");
        reservation = Reservation{};
    } else {
        Reservation old_r, new_r;
        follow_reservation(state_before, old_r, new_r);
        if (new_r.room >= 0)
            totals.placements++;
        if (state_before == 8 && (placement_state == 0 || new_r.room >= 0))
            totals.completed++;
        try {
            check_changes(room_before, old_r, new_r);
        } catch (const MonkeyFailure &) {
            // An undo or redo gives back a world as an earlier pass left it,
            // whatever rooms that touches.
            if (!(tools_maybe().undo && only_parts_seen()))
                throw;
            totals.undone++;
        }
    }
    totals.in_state[placement_state]++;
    check_answers(room_before);
    note_parts_seen();
    tools_last_pass = tools_this_pass;
    tools_this_pass = ToolsHeld{};
    note_tools_held();
}

// Files for entries to find: random worlds, a short one, folders, a pipe, a link.
void write_episode_files(const std::string &dir) {
    std::vector<unsigned char> bytes(WORLD_FILE_SIZE);
    for (unsigned char &b : bytes)
        b = (unsigned char)rng.below(256);
    write_file(dir + "/random.bin", bytes);
    // A world whose counts and records are plausible: what a game file
    // would hold, with rooms at every count.
    for (int r = 0; r < ROOM_SLOTS; r++)
        bytes[WORLD_COUNTS_OFFSET + r] = (unsigned char)rng.below(10);
    bytes.resize(WORLD_FILE_SIZE + rng.below(5000));
    write_file(dir + "/big.bin", bytes);
    bytes.resize(rng.below(WORLD_FILE_SIZE));
    write_file(dir + "/short.bin", bytes);
    mkdir((dir + "/dir").c_str(), 0755);
    mkdir((dir + "/sub").c_str(), 0755);
    mkfifo((dir + "/fifo").c_str(), 0644);
    if (symlink("w1", (dir + "/link").c_str()) != 0)
        std::perror("symlink");
}

// The input hooks of the script host.
void install_hooks() {
    script_on_wait = on_wait;
    script_on_empty_readkey = entry_key;
    script_yield_limit = 20000;
}

// Starts the editor in the current folder, as a new run would.
void start_editor_here() {
    script_reset();
    reset_editor_state();
    install_hooks();
    save_fault_step = SAVE_STEP_NONE;
    file_sync = false; // the disk is not what is tested here
    if (open_editor() != 0)
        fail("the editor did not start on the sample data");
    input.key_left.clear();
    input.buttons = input.buttons_left = 0;
    reservation = Reservation{};
    entry = TextEntry{};
    tools_this_pass = tools_last_pass = ToolsHeld{};
    typed.clear(); // script_reset emptied the key buffer
    for (auto &room : seen_parts)
        for (auto &part : room)
            part.clear();
    note_parts_seen(true);
}

// Closes the editor and removes the episode's folder.
void leave_episode(const std::string &old_cwd, const std::string &dir) {
    script_reset();
    unload_datafiles();
    save_fault_step = SAVE_STEP_NONE;
    if (chdir(old_cwd.c_str()) != 0)
        std::perror("chdir");
    remove_folder(dir);
}

// Runs one episode; returns the number of passes run.
long run_episode(uint64_t seed, long passes, bool trace,
                 std::chrono::steady_clock::time_point deadline) {
    rng = Random{seed};
    input = Input{};
    input.print_trace = trace;
    std::string dir = make_temp_folder();
    if (dir.empty())
        fail("no temporary folder");
    // The datafiles in either format, plain or compressed.
    DatFormat format;
    format.old_format = rng.chance(500);
    format.compressed = rng.chance(500);
    std::string written = write_sample_data(dir, format);
    if (!written.empty())
        fail("sample data: " + written);
    if (rng.chance(200)) {
        // A monster datafile of fewer frames than the strip keys reach.
        std::vector<DatObject> frames = sample_monster_objects();
        frames.resize((size_t)rng.between(1, 171));
        if (write_datafile(dir + "/monsters.dat", frames, format) != 0)
            fail("cannot write a short monster datafile");
    }
    write_episode_files(dir);
    char cwd[4096];
    std::string old_cwd = getcwd(cwd, sizeof cwd) ? cwd : "/";
    if (chdir(dir.c_str()) != 0)
        fail("cannot enter " + dir);

    long pass = 0;
    try {
        start_editor_here();
        for (pass = 0; pass < passes; pass++) {
            if (pass % 1000 == 999 && std::chrono::steady_clock::now() > deadline)
                break;
            int events = rng.below(100) < 35 ? rng.between(1, 3) : 0;
            for (int i = 0; i < events; i++)
                input_event();
            take_world(before_pass);
            int room_before = room_number();
            int state_before = placement_state;
            finished = TextEntry{};
            clear_asked = quit_asked = overwrite_asked = false;
            answer = 0;
            size_t waits_before = script_waits.size();

            run_pass();

            if (script_waits.size() - waits_before > 2000)
                fail("one pass waited " + std::to_string(script_waits.size() - waits_before) +
                     " times");
            script_waits.clear();
            check_pass(room_before, state_before);
            if (loop_state.quit_confirmed) {
                totals.restarts++;
                unload_datafiles();
                start_editor_here();
            }
        }
    } catch (const ScriptExhausted &e) {
        leave_episode(old_cwd, dir);
        throw MonkeyFailure(std::string("the editor hangs: ") + e.what() + " at pass " +
                            std::to_string(pass));
    } catch (const MonkeyFailure &e) {
        leave_episode(old_cwd, dir);
        throw MonkeyFailure(std::string(e.what()) + " at pass " + std::to_string(pass));
    }
    totals.events += input.events;
    leave_episode(old_cwd, dir);
    return pass;
}

// ---------------------------------------------------------------------------
// The run
// ---------------------------------------------------------------------------

// A whole-number argument.
long number_arg(const char *s) {
    char *end = nullptr;
    long long v = std::strtoll(s, &end, 0);
    if (!end || *end)
        throw std::invalid_argument(s);
    return (long)v;
}

} // namespace

// Runs episodes until the passes or the seconds are used up, or one fails.
int main(int argc, char **argv) {
    uint64_t run_seed = 1;
    long passes = 1000000;
    double seconds = 0;
    long episode_passes = 20000;
    bool replay = false;
    uint64_t replay_seed = 0;
    bool trace = false;
    // The checks account for every file of the folder after each entry; the
    // autosave's recovery file has tests of its own.
    autosave_every_passes = 0;
    try {
        for (int i = 1; i < argc; i++) {
            std::string a = argv[i];
            auto value = [&]() {
                if (i + 1 >= argc)
                    throw std::invalid_argument(a + " needs a value");
                return argv[++i];
            };
            if (a == "--seed")
                run_seed = (uint64_t)std::strtoull(value(), nullptr, 0);
            else if (a == "--passes")
                passes = number_arg(value());
            else if (a == "--seconds")
                seconds = std::atof(value());
            else if (a == "--episode-passes")
                episode_passes = number_arg(value());
            else if (a == "--replay") {
                replay = true;
                replay_seed = (uint64_t)std::strtoull(value(), nullptr, 0);
            } else if (a == "--trace")
                trace = true;
            else
                throw std::invalid_argument(a);
        }
    } catch (const std::exception &e) {
        std::fprintf(stderr,
                     "monkey: bad argument %s\nusage: monkey [--seed S] [--passes N] [--seconds T] "
                     "[--episode-passes K] [--replay EPISODE_SEED] [--trace]\n",
                     e.what());
        return 2;
    }
    if (!host_start_library())
        return 1;

    auto started = std::chrono::steady_clock::now();
    auto elapsed = [&] {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    };
    auto deadline = seconds > 0 ? started + std::chrono::milliseconds((long)(seconds * 1000))
                                : std::chrono::steady_clock::time_point::max();
    long episode = 0;
    while (replay ? episode == 0 : (seconds > 0 ? elapsed() < seconds : totals.passes < passes)) {
        uint64_t seed = replay ? replay_seed : episode_seed(run_seed, episode);
        long want = episode_passes;
        if (!replay && seconds <= 0 && passes - totals.passes < want)
            want = passes - totals.passes;
        try {
            totals.passes += run_episode(seed, want, trace, deadline);
        } catch (const MonkeyFailure &e) {
            std::fprintf(stderr, "monkey: FAILED in episode %ld (seed 0x%016" PRIx64 "): %s\n",
                         episode, seed, e.what());
            std::fprintf(stderr, "monkey: the last input before it:\n");
            for (const std::string &t : input.trace)
                std::fprintf(stderr, "  %s\n", t.c_str());
            std::fprintf(stderr, "monkey: replay with: monkey --replay 0x%016" PRIx64
                                 " --episode-passes %ld [--trace]\n",
                         seed, want);
            return 1;
        }
        totals.episodes++;
        episode++;
    }
    std::printf("monkey: %ld passes in %ld episodes (run seed %" PRIu64 ", %.1f s): %ld input "
                "events, %ld placements started and %ld completed, %ld saves, %ld loads, %ld "
                "names, %ld restarts, %ld undos across rooms checked; no invariant broken\n",
                totals.passes, totals.episodes, run_seed, elapsed(), totals.events,
                totals.placements, totals.completed, totals.saves, totals.loads, totals.names,
                totals.restarts, totals.undone);
    std::printf("monkey: passes ending in placement states 0..8:");
    for (long n : totals.in_state)
        std::printf(" %ld", n);
    std::printf("\n");
    return 0;
}
