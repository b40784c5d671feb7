/*
 * The shared tables of the Tiled project, the value encodings both
 * directions use, and the one way the project's files are written.
 */
#include "tiled_format.h"

#include "decoding.h"

#include "world/file_io.h"
#include "world/world.h"

// libb64's C headers do not say extern "C" themselves.
extern "C" {
#include <b64/cdecode.h>
#include <b64/cencode.h>
}

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

// ---------------------------------------------------------------------------
// Files and layers
// ---------------------------------------------------------------------------

const char *const TILED_WORLD_FILE = "world.world";
const char *const TILED_UNUSED_MAP = "unused";
const char *const TILED_TILES_NAME = "tiles";
const char *const TILED_MONSTERS_NAME = "monsters";
const char *const TILED_CELL_LAYER = "cells";
// The same text as TILED_MONSTERS_NAME but a separate name: this one labels the object layer
// inside a map, the other is the stem of the sheet's .tsx and .png files.
const char *const TILED_MONSTER_LAYER = "monsters";
const char *const TILED_PATROL_LAYER = "patrols";
const char *const TILED_MONSTER_TYPE = "monster";
const char *const TILED_PATROL_TYPE = "patrol";
// Import tries these in turn for a room's map and refuses a folder where two of them exist for the
// same stem. The header declares the size 3, so a further format has to change both places.
const char *const TILED_MAP_EXTENSIONS[3] = {".tmx", ".tmj", ".json"};

// The stem of room `room`'s map.
std::string tiled_room_stem(int room) {
    char stem[16];
    // Two digits with a leading zero, because tiled_room_of_file accepts exactly two: room 7 gives
    // "room-07", never "room-7".
    std::snprintf(stem, sizeof stem, "room-%02d", room);
    return stem;
}

// "room-NN" followed by one of the map extensions.
int tiled_room_of_file(const std::string &file_name) {
    // Any folder part is dropped first, so "../maps/room-07.tmx" from a world file still gives
    // room 7.
    std::string base = std::filesystem::path(file_name).filename().string();
    for (const char *ext : TILED_MAP_EXTENSIONS) {
        size_t n = std::strlen(ext);
        // "room-NN" is 7 characters, so the whole length is fixed and the extension must start at
        // index 7. "room-07.tmx" is 7 + 4 = 11 long. Knowing the length also makes the fixed
        // indexes below valid.
        if (base.size() != 7 + n || base.compare(7, n, ext) != 0)
            continue;
        if (base.compare(0, 5, "room-") != 0 || base[5] < '0' || base[5] > '9' || base[6] < '0' ||
            base[6] > '9')
            return -1;
        int room = (base[5] - '0') * 10 + (base[6] - '0');
        // Import uses the result as an index into its array of paths, so a well-formed name past
        // the last room, such as "room-60.tmx", gives -1 as well.
        return room < ROOM_COUNT ? room : -1;
    }
    return -1;
}

// ---------------------------------------------------------------------------
// Room slots and monster fields
// ---------------------------------------------------------------------------

const TiledField TILED_ROOM_SLOTS[] = {
    {SLOT_BACKGROUND, "background_colour", VALUE_BYTE},
    {SLOT_RL, "neighbour_left", VALUE_NEIGHBOUR},
    {SLOT_RR, "neighbour_right", VALUE_NEIGHBOUR},
    {SLOT_RD, "neighbour_down", VALUE_NEIGHBOUR},
    {SLOT_RU, "neighbour_up", VALUE_NEIGHBOUR},
    {SLOT_ROOM_OPTION, "room_option", VALUE_BYTE},
    {SLOT_ARM_COL, "arm_col", VALUE_BYTE},
    {SLOT_ARM_ROW, "arm_row", VALUE_BYTE},
    {SLOT_MARK_COL, "mark_col", VALUE_BYTE},
    {SLOT_MARK_ROW, "mark_row", VALUE_BYTE},
    {SLOT_MARK_TAG, "mark_tag", VALUE_BYTE},
};
// Counted here because only this file sees the initialiser; the header declares the array without
// a size.
const int TILED_ROOM_SLOT_COUNT = sizeof TILED_ROOM_SLOTS / sizeof TILED_ROOM_SLOTS[0];

// Whether the slot is one of the named ones.
bool tiled_slot_is_named(int slot) {
    for (const TiledField &f : TILED_ROOM_SLOTS)
        if (f.index == slot)
            return true;
    return false;
}

// The order matters: the first TILED_MONSTER_SHOWN_FIELDS rows must stay start column, row and
// frame, the ones a tile object shows by its place and its tile.
const TiledField TILED_MONSTER_FIELDS[] = {
    {FIELD_START_COL, "start_col", VALUE_BYTE},
    {FIELD_START_ROW, "start_row", VALUE_ROW},
    {FIELD_START_FRAME, "start_frame", VALUE_FRAME},
    {FIELD_LEFT_TOP_COL, "boundary1_col", VALUE_COLUMN},
    {FIELD_LEFT_TOP_ROW, "boundary1_row", VALUE_ROW},
    {FIELD_RIGHT_LOW_COL, "boundary2_col", VALUE_COLUMN},
    {FIELD_RIGHT_LOW_ROW, "boundary2_row", VALUE_ROW},
    {FIELD_LAST_LEFT_FRAME, "last_left_frame", VALUE_FRAME},
    {FIELD_LAST_RIGHT_FRAME, "last_right_frame", VALUE_FRAME},
    {FIELD_FIRST_RIGHT_FRAME, "first_right_frame", VALUE_FRAME},
    {FIELD_SPEED, "speed", VALUE_BYTE},
    {FIELD_START_DIRECTION, "start_direction", VALUE_BYTE},
};
const int TILED_MONSTER_FIELD_COUNT = sizeof TILED_MONSTER_FIELDS / sizeof TILED_MONSTER_FIELDS[0];
const int TILED_MONSTER_SHOWN_FIELDS = 3;

enum { BYTE_VALUES = 256 };

// The property value of a stored byte.
int tiled_value_of(TiledValueKind kind, int byte) {
    switch (kind) {
    case VALUE_NEIGHBOUR:
        // The upper half of the byte range becomes negative: 255 gives -1, 128 gives -128, and 127
        // stays 127.
        return byte >= BYTE_VALUES / 2 ? byte - BYTE_VALUES : byte;
    case VALUE_COLUMN:
    case VALUE_FRAME:
        return byte - 1;
    case VALUE_ROW:
        // Adding one wraps at the top, so stored 255 gives row 0, 0 gives 1 and 254 gives 255.
        return (byte + 1) % BYTE_VALUES;
    case VALUE_BYTE:
        break;
    }
    return byte;
}

// The lowest property value of a kind.
static long lowest_value(TiledValueKind kind) {
    switch (kind) {
    case VALUE_NEIGHBOUR:
        return -BYTE_VALUES / 2;
    case VALUE_COLUMN:
    case VALUE_FRAME:
        return -1;
    default:
        return 0;
    }
}

// The stored byte of a property value.
bool tiled_byte_of(TiledValueKind kind, long value, int &byte) {
    // Each kind covers 256 values in a row, so its lowest value is enough to check both ends. Out
    // of range, `byte` is left as it was.
    long lo = lowest_value(kind);
    if (value < lo || value > lo + BYTE_VALUES - 1)
        return false;
    switch (kind) {
    case VALUE_NEIGHBOUR:
        // Masking undoes the sign step of tiled_value_of: -1 gives 255 and -128 gives 128.
        byte = (int)(value & 0xFF);
        break;
    case VALUE_COLUMN:
    case VALUE_FRAME:
        byte = (int)value + 1;
        break;
    case VALUE_ROW:
        // Adding 255 instead of taking one away keeps the left side from going negative, where %
        // would give a negative result. Row 0 gives 255, and row 255 gives 510 % 256 = 254.
        byte = (int)((value + BYTE_VALUES - 1) % BYTE_VALUES);
        break;
    case VALUE_BYTE:
        byte = (int)value;
        break;
    }
    return true;
}

// "lo..hi" of a kind.
std::string tiled_value_range(TiledValueKind kind) {
    // Takes its bounds from the same function as the check in tiled_byte_of, so a message cannot
    // name a range that differs from the one enforced; a column gives "-1..254".
    long lo = lowest_value(kind);
    return std::to_string(lo) + ".." + std::to_string(lo + BYTE_VALUES - 1);
}

const char *const PROP_NAME = "name";
const char *const PROP_OTHER_SLOTS = "other_slots";
const char *const PROP_MONSTER_COUNT = "monster_count";
const char *const PROP_UNUSED_NAMES = "names_60_69";
const char *const PROP_UNUSED_COUNTS = "counts_60_69";
const char *const PROP_UNUSED_HEAD = "monster_entries_0_11";
const char *const PROP_UNUSED_TAIL = "monster_entries_5772_6499";

// The property of a record past the count.
std::string tiled_slot_property(int slot) { return "slot_" + std::to_string(slot); }

// ---------------------------------------------------------------------------
// Text encodings
// ---------------------------------------------------------------------------

// libb64 breaks its output into lines; a property is one line.
std::string tiled_base64(const unsigned char *bytes, size_t n) {
    // The encoder is given no buffer length, so the room must be enough beforehand. Base64 needs 4
    // characters for each 3 bytes begun, plus line breaks; 12 bytes make 16 characters, well
    // within the 32 reserved here.
    std::string code(2 * n + 8, '\0');
    base64_encodestate state;
    base64_init_encodestate(&state);
    int length = base64_encode_block((const char *)bytes, (int)n, &code[0], &state);
    // The block call holds back an incomplete group of three in `state`; this call writes it with
    // its padding, so it must follow on at `length` with the same state.
    length += base64_encode_blockend(&code[length], &state);
    code.resize((size_t)length);
    std::string line;
    for (char c : code)
        if (c != '\n')
            line += c;
    return line;
}

// Whether `c` is one of base64's 64 letters.
static bool base64_letter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' ||
           c == '/';
}

// libb64 skips what it does not know, so the text is checked first.
bool tiled_unbase64(const std::string &text, std::vector<unsigned char> &bytes) {
    std::string code;
    size_t padding = 0;
    for (char c : text) {
        if (c == ' ' || c == '\n' || c == '\r' || c == '\t')
            continue;
        if (c == '=') {
            padding++;
        } else if (!base64_letter(c) || padding > 0) {
            // After the first '=' only more padding or white space may follow, so two padded texts
            // joined together, such as "QQ==QQ==", are refused.
            return false;
        }
        code += c;
    }
    // `code` includes the padding, so whole groups have a length divisible by 4: "QQ==" passes and
    // "QQ" is refused as cut short. The padding limit refuses "====".
    if (code.size() % 4 != 0 || padding > 2)
        return false;
    // Three bytes for each group of four, with three spare so that the buffer is real storage even
    // for empty text.
    bytes.assign(code.size() / 4 * 3 + 3, 0);
    base64_decodestate state;
    base64_init_decodestate(&state);
    int n = base64_decode_block(code.data(), (int)code.size(), (char *)bytes.data(), &state);
    // Padding yields no bytes, so the decoder's count sets the final size: "QQ==" starts with 6
    // bytes of room and ends with 1.
    bytes.resize((size_t)n);
    return true;
}

enum { FIRST_PRINTABLE = 32, LAST_PRINTABLE = 126 };

// The name bytes as escaped text, quotes as they are.
std::string tiled_name_text(const unsigned char *name) { return escape_name(name, NAME_QUOTES_KEPT); }

// The value of a hexadecimal digit, or -1.
static int hex_digit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Escaped text back to 32 name bytes.
bool tiled_name_bytes(const std::string &text, unsigned char *name, std::string &fault) {
    // Counts bytes stored, not characters read: "\x41" is four characters but one byte of the
    // name.
    int n = 0;
    for (size_t i = 0; i < text.size(); i++) {
        unsigned char c = (unsigned char)text[i];
        int byte = c;
        if (c == '\\') {
            if (i + 1 < text.size() && text[i + 1] == '\\') {
                // Steps over the second backslash; `byte` already holds the first, so the pair
                // stores one.
                i++;
            } else if (i + 3 < text.size() && text[i + 1] == 'x' && hex_digit(text[i + 2]) >= 0 &&
                       hex_digit(text[i + 3]) >= 0) {
                byte = hex_digit(text[i + 2]) * 16 + hex_digit(text[i + 3]);
                // Three here and one from the loop pass the whole four-character escape.
                i += 3;
            } else {
                fault = "a backslash must start \\\\ or \\xNN";
                return false;
            }
        } else if (c < FIRST_PRINTABLE || c > LAST_PRINTABLE) {
            fault = "holds a character outside printable ASCII; write its byte as \\xNN";
            return false;
        }
        // Checked before storing, so a 33rd byte is refused rather than written past the end.
        // Bytes already stored stay in `name` when the text is refused.
        if (n == NAME_LENGTH) {
            fault = "is longer than 32 bytes";
            return false;
        }
        name[n++] = (unsigned char)byte;
    }
    // Empty text therefore gives a name of 32 spaces.
    while (n < NAME_LENGTH)
        name[n++] = ' ';
    return true;
}

// ---------------------------------------------------------------------------
// Files
// ---------------------------------------------------------------------------

// Why a safe write failed, in words: its own faults have no errno text.
std::string tiled_write_fault(int fault) {
    // The project's own faults and errno values share this one int, so their numbers must differ;
    // two equal case labels would not compile.
    switch (fault) {
    case FILE_FAULT_READ_ONLY: return "it is read-only";
    case FILE_FAULT_NOT_REGULAR: return "it is not a regular file (a device, a pipe or a socket)";
    case FILE_FAULT_LINK_ELSEWHERE: return "it is a link to a file in another folder";
    case FILE_FAULT_NO_NAME: return "no file name was given";
    case EISDIR: return "it is a folder";
    // Zero or a negative number not matched above has no errno text, so it is worded as a general
    // input/output error.
    default: return std::strerror(fault > 0 ? fault : EIO);
    }
}

