/*
 * The file commands: save, load and the room name, each with its typed
 * entry, its wait and what it tells the user.
 *
 * The files themselves are the world's business (world/world_file.h,
 * world/room_names.h); here are the entries, the prompt-line messages and
 * what a command does to the rest of the editor (a placement waiting for
 * its start click, the name line).
 */
#include "file_commands.h"

#include "editor/document.h"
#include "editor/map_panel.h"
#include "editor/text_entry.h"
#include "host/host.h"
#include "monsters/wizard.h"
#include "world/room_names.h"
#include "world/world.h"
#include "world/world_file.h"

#include <cstdio>
#include <cstring>

enum {
    FAILURE_COLOUR = 68,
    FAILURE_WIDTH = 39,
    FILE_WAIT_MS = 100,
    THANKS_WAIT_MS = 500,
};

static const char SAVE_PROMPT[] = "Type file name";
static const char LOAD_PROMPT[] = "Please Type file name";

// ---------------------------------------------------------------------------
// Save and load
// ---------------------------------------------------------------------------

// "Cannot save " or "Cannot load " and the typed name, padded to 39
// characters, in colour 68; it stands until the next command has run.
static void show_file_failure(const char *what) {
    char line[sizeof text_buffer];
    std::snprintf(line, sizeof line, "%s%s", what, typed_file_name);
    std::snprintf(text_buffer, sizeof text_buffer, "%-*s", (int)FAILURE_WIDTH, line);
    show_message(text_buffer, FAILURE_COLOUR);
}

// KEY_S: the world to the typed name, 100 ms.  Silent when it worked.
void save_world() {
    type_file_name(SAVE_PROMPT, false);
    if (write_world_file(typed_file_name))
        note_world_saved(typed_file_name);
    else
        show_file_failure("Cannot save ");
    host_rest(FILE_WAIT_MS);
}

// KEY_L: the world from the typed name, 100 ms, the current room's name.
// A placement waiting for its start click is given up: its reserved slot
// and count have just been replaced.
void load_world() {
    type_file_name(LOAD_PROMPT, true);
    bool loaded = read_world_file(typed_file_name);
    if (loaded) {
        give_up_placement(true);
        note_world_loaded(typed_file_name);
    } else
        show_file_failure("Cannot load ");
    host_rest(FILE_WAIT_MS);
    draw_name_line();
}

// ---------------------------------------------------------------------------
// The name command
// ---------------------------------------------------------------------------

// KEY_N: 32 keys typed, kept in names.rom and read back as the current
// room's name; the typed bytes stand in when the file fails either way.
void name_room() {
    unsigned char typed[NAME_LENGTH];
    type_room_name(typed);
    bool written = write_name_file(typed);
    show_thank_you();
    unsigned char read_back[NAME_LENGTH];
    bool read = written && read_name_file(read_back);
    std::memcpy(&room_names[room_number() * NAME_LENGTH], read ? read_back : typed, NAME_LENGTH);
    host_rest(THANKS_WAIT_MS);
    blank_thank_you();
}
