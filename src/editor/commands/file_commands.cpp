/*
 * The file commands: save, load and the room name, each with its typed
 * entry, its wait and what it tells the user.
 *
 * The files themselves are the world's business (world/world_file.h,
 * world/room_names.h, world/file_io.h); here are the entries, the questions
 * and prompt-line messages, and what a command does to the rest of the
 * editor (a placement waiting for its start click, the name line).
 *
 * A save never replaces the editor's own files (the datafiles, empty.rom,
 * names.rom), and asks before it replaces a file the world was not loaded
 * from or last saved to, or one that is no world file (not 68810 bytes).
 * The world's own file is the document's (editor/document/document.h): the name of
 * the last save or load, following undo and redo.  Every failure says why in a word or two.  Esc in
 * an entry cancels the command: nothing is saved, loaded or named.
 */
#include "file_commands.h"

#include "assets/datafiles.h"
#include "editor/base/text_entry.h"
#include "editor/commands/questions.h"
#include "editor/document/document.h"
#include "editor/document/recovery.h"
#include "editor/view/map_panel.h"
#include "host/host.h"
#include "monsters/wizard.h"
#include "world/file_io.h"
#include "world/room_names.h"
#include "world/world.h"
#include "world/world_file.h"

#include <climits>
#include <cstdio>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

enum {
    FAILURE_COLOUR = 68,
    FILE_WAIT_MS = 100,
    THANKS_WAIT_MS = 500,
};

static const char SAVE_PROMPT[] = "Type file name";
static const char LOAD_PROMPT[] = "Please Type file name";
static const char OVERWRITE_START[] = "Overwrite ";
static const char OVERWRITE_END[] = "? Y/N";
static const char ELLIPSIS[] = "...";

// ---------------------------------------------------------------------------
// Messages
// ---------------------------------------------------------------------------

// "Can't save NAME: why" (or load, or write) as a message: it stands until
// the next command has run.  The line holds 32 characters, so a name too
// long for it goes first, then the verb.
static void show_file_failure(const char *verb, const char *name, const char *why) {
    char line[sizeof text_buffer];
    int n = std::snprintf(line, sizeof line, "Can't %s %s: %s", verb, name, why);
    if (!name[0])
        n = std::snprintf(line, sizeof line, "Can't %s: %s", verb, why);
    if (n > PROMPT_CELLS)
        n = std::snprintf(line, sizeof line, "%s: %s", name, why);
    if (n > PROMPT_CELLS)
        std::snprintf(line, sizeof line, "Can't %s: %s", verb, why);
    show_message(line, FAILURE_COLOUR);
}

// What stands on the two lines after an entry: the room's name on the name
// line, and (unless a failure is said) the start prompt while a placement
// waits for it.
static void after_entry(bool failed) {
    draw_name_line();
    if (!failed)
        show_start_prompt_again();
}

// ---------------------------------------------------------------------------
// What a save may write over
// ---------------------------------------------------------------------------

// Whether a save under `name` would reach `file`.
static bool reaches(const char *name, const std::string &target, const char *file) {
    return (!target.empty() && target == write_target(file)) || same_file(name, file);
}

// Whether a save under `name` would reach one of the editor's own files,
// here or in the datafiles' folder (--data).
static bool is_editor_file(const char *name) {
    const char *const own[] = {TILE_DATAFILE, MONSTER_DATAFILE, PANEL_DATAFILE, DEFAULT_NAME_FILE, NAME_FILE};
    std::string target = write_target(name);
    for (const char *file : own)
        if (reaches(name, target, file))
            return true;
    const std::string &folder = datafile_folder();
    if (!folder.empty())
        for (const char *file : {TILE_DATAFILE, MONSTER_DATAFILE, PANEL_DATAFILE, DEFAULT_NAME_FILE})
            if (reaches(name, target, (folder + "/" + file).c_str()))
                return true;
    return false;
}

// The name the overwrite question shows: the typed one, or where a link
// leads (relative to the editor's folder when inside it), its end kept if
// it is too long for the line.
static std::string shown_target(const char *name, const std::string &target) {
    struct stat st;
    std::string shown = name;
    if (lstat(name, &st) == 0 && S_ISLNK(st.st_mode)) {
        shown = target;
        char cwd[PATH_MAX];
        if (getcwd(cwd, sizeof cwd)) {
            std::string here = std::string(cwd) + "/";
            if (shown.compare(0, here.size(), here) == 0)
                shown = shown.substr(here.size());
        }
    }
    size_t room = PROMPT_CELLS - std::strlen(OVERWRITE_START) - std::strlen(OVERWRITE_END);
    if (shown.size() > room)
        shown = ELLIPSIS + shown.substr(shown.size() - (room - std::strlen(ELLIPSIS)));
    return shown;
}

// True when the save may go on: nothing is there, it is the shown world's
// own file of a world's size as that world left it, or the user answers Y
// to "Overwrite NAME? Y/N".
static bool may_write_over(const char *name) {
    std::string target = write_target(name);
    struct stat st;
    if (target.empty() || stat(target.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return true; // nothing to lose (or the write will say why not)
    // The shown world's own file (the name of its last save or load, or
    // what a recovered world was recovered for) leads to the same place,
    // and nobody has written it since.
    if (document_path()[0] && target == write_target(document_path()) &&
        st.st_size == WORLD_FILE_SIZE && is_own_file_unchanged())
        return true;
    std::string question = OVERWRITE_START + shown_target(name, target) + OVERWRITE_END;
    return ask_yes_no(question.c_str());
}

// ---------------------------------------------------------------------------
// Save and load
// ---------------------------------------------------------------------------

// KEY_S: the world to the typed name, 100 ms.  Silent when it worked.  An
// entry ended with nothing typed saves to the world's own file (the last
// loaded or saved, or the one named on the command line) when it has one.
void save_world() {
    if (!type_file_name(SAVE_PROMPT)) {
        after_entry(false);
        return;
    }
    SaveOutcome outcome = save_world_as(typed_file_name[0] ? typed_file_name : document_path());
    host_rest(FILE_WAIT_MS);
    after_entry(outcome == SAVE_FAILED);
}

SaveOutcome save_world_as(const char *given) {
    // A copy: noting the save rewrites the document's name.
    char name[DOCUMENT_PATH_MAX];
    std::snprintf(name, sizeof name, "%s", given);
    if (is_editor_file(name)) {
        show_file_failure("save", name, "editor's file");
        return SAVE_FAILED;
    }
    // A file no save may write is said at once, not asked about first.
    int refusal = write_refusal(name);
    if (refusal != 0) {
        show_file_failure("save", name, file_fault_words(refusal));
        return SAVE_FAILED;
    }
    if (!may_write_over(name))
        return SAVE_DECLINED; // answered N: nothing to say
    int fault = write_world_file(name);
    if (fault != 0) {
        show_file_failure("save", name, file_fault_words(fault));
        return SAVE_FAILED;
    }
    // Recovered work, once saved, needs its recovery file no more.
    char recovered[DOCUMENT_PATH_MAX];
    std::snprintf(recovered, sizeof recovered, "%s", document_recovered_from());
    const FileStamp recovered_stamp = document_recovered_stamp();
    note_world_saved(name);
    if (recovered[0])
        remove_recovered_file(recovered, recovered_stamp);
    return SAVE_DONE;
}

// Ctrl+S: the world to its own file with no entry, as S then Enter saves
// it (100 ms after); without one, the S entry.
void save_world_at_once() {
    if (!document_path()[0]) {
        save_world();
        return;
    }
    SaveOutcome outcome = save_world_as(document_path());
    host_rest(FILE_WAIT_MS);
    after_entry(outcome == SAVE_FAILED);
}

// The world from `path`; its name becomes the document's.  A placement
// waiting for its start click is given up: its reserved slot and count have
// just been replaced.
bool load_world_file(const char *path) {
    if (!path[0]) {
        show_file_failure("load", path, file_fault_words(FILE_FAULT_NO_NAME));
        return false;
    }
    int fault = read_world_file(path);
    if (fault != 0) {
        show_file_failure("load", path, file_fault_words(fault));
        return false;
    }
    give_up_placement(true);
    // A recovery file gives back the work it holds: its own file is the
    // world file it was written for, and it is not saved there yet.
    std::string world;
    FileStamp world_stamp, itself;
    if (read_recovery_marks(path, &world, &world_stamp, &itself))
        note_world_recovered(path, itself, world.c_str(), world_stamp);
    else
        note_world_loaded(path);
    return true;
}

// KEY_L: the world from the typed name, 100 ms, the current room's name.
void load_world() {
    if (!type_file_name(LOAD_PROMPT)) {
        after_entry(false);
        return;
    }
    bool failed = !load_world_file(typed_file_name);
    host_rest(FILE_WAIT_MS);
    after_entry(failed);
}

// ---------------------------------------------------------------------------
// The name command
// ---------------------------------------------------------------------------

// KEY_N: the typed name (Enter ends it, spaces fill it), kept in names.rom
// and read back as the current room's name; the typed bytes stand in when
// the file fails either way, and a failure to write it is said.
void name_room() {
    unsigned char typed[NAME_LENGTH];
    if (!type_room_name(typed)) {
        after_entry(false);
        return;
    }
    int fault = write_name_file(typed);
    show_thank_you();
    unsigned char read_back[NAME_LENGTH];
    bool read = fault == 0 && read_name_file(read_back);
    std::memcpy(&room_names[room_number() * NAME_LENGTH], read ? read_back : typed, NAME_LENGTH);
    host_rest(THANKS_WAIT_MS);
    blank_thank_you();
    if (fault != 0)
        show_file_failure("write", NAME_FILE, file_fault_words(fault));
    after_entry(fault != 0);
}
