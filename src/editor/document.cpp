/*
 * The document's name and its saved state.
 *
 * The saved state is a serial of the undo history: the state the tables were
 * in when the last save or load finished.  The world has unsaved changes
 * while the history is at another state, or while a change is under way
 * that no step holds yet (a stroke with the button still down, a placement).
 */
#include "document.h"

#include "editor/edit_steps.h"
#include "world/undo_history.h"
#include "world/world.h"

#include <cstdint>
#include <cstring>

DocumentState document_state;

static const char UNTITLED[] = "untitled";

// ---------------------------------------------------------------------------

const char *document_path() { return document_state.path; }

const char *world_title_name() {
    if (!document_state.path[0])
        return UNTITLED;
    const char *slash = std::strrchr(document_state.path, '/');
    const char *name = slash ? slash + 1 : document_state.path;
    return name[0] ? name : UNTITLED;
}

bool world_has_unsaved_changes() {
    return history_state_serial() != document_state.saved_serial ||
           history_room_differs(room_number());
}

// Takes `name` as the document's and the world as it stands as saved.
static void take_as_saved(const char *name) {
    close_step();
    if (name) {
        std::strncpy(document_state.path, name, sizeof document_state.path - 1);
        document_state.path[sizeof document_state.path - 1] = '\0';
    }
    document_state.saved_serial = history_state_serial();
}

void note_world_saved(const char *name) { take_as_saved(name); }
void note_world_loaded(const char *name) { take_as_saved(name); }

void mark_world_saved() { document_state.saved_serial = history_state_serial(); }
