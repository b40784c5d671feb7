/*
 * The world as a document: the name it was last saved under or loaded from,
 * and whether it differs from what that save or load left.
 *
 * The window title shows world_title_name() with a mark while
 * world_has_unsaved_changes(); the quit and load questions ask differently
 * then; the recovery file is named after document_path().
 */
#pragma once

#include <cstdint>

enum { DOCUMENT_PATH_MAX = 4096 };

// The document's name ("" before any save or load) and the history serial
// of its saved state.  Only this module reads it; the start state assigns a
// fresh one and then takes the start world as saved (mark_world_saved).
struct DocumentState {
    char path[DOCUMENT_PATH_MAX] = "";
    uint64_t saved_serial = 0;
};
extern DocumentState document_state;

// The name of the last successful save or load, as it was given ("" when
// neither has happened this run).
const char *document_path();

// The file part of document_path() (after its last "/"), or "untitled".
const char *world_title_name();

// True while the world differs from what the last save or load left (at
// start-up: from the empty world).  Undoing back to that state clears it.
bool world_has_unsaved_changes();

// After a save or load under `path` that worked: the name becomes the
// document's, and the world as it now stands is the saved state.  What was
// under way is closed as a step first.
void note_world_saved(const char *path);
void note_world_loaded(const char *path);

// Takes the world as it stands as the saved state, the name kept.
void mark_world_saved();
