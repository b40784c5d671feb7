/*
 * The world as a document: its own file (the name it was last saved under
 * or loaded from), and whether it differs from what that save or load left.
 *
 * The own file follows undo and redo: a load is a step, and taking it back
 * gives back the world before it together with that world's own file, as it
 * stood then (saves made to it included); doing it again gives the loaded
 * file back.  A recovered world (L of a recovery file) comes back as the
 * work it was: its own file is the world file it was recovered for, and it
 * has unsaved changes until it is saved.  Own files along the history that
 * lead to one file on the disk share what a save or load of it found there,
 * so undo never shows a world as saved that its file no longer holds.
 *
 * The window title shows world_title_name() with a mark while
 * world_has_unsaved_changes(); the quit and load questions ask differently
 * then; the recovery file is named after document_path(); a save asks
 * before it replaces any file but the own file unchanged since.
 */
#pragma once

#include "world/file_stamp.h"

#include <cstdint>

enum {
    DOCUMENT_PATH_MAX = 4096,
    // Own files kept for undo and redo of loads; past that the oldest goes.
    DOCUMENT_DEPTH = 32,
};

// One world's own file, from the load that made it the document's (or the
// start) to the next.
struct DocumentFile {
    char path[DOCUMENT_PATH_MAX] = ""; // "" for an untitled world
    uint64_t saved_serial = 0;          // the history state it holds; 0 none (recovered)
    FileStamp stamp;                    // the file as the last load or save left it
    uint32_t content = 0;               // checksum of the world it holds then (saved_serial's)
    char recovered_from[DOCUMENT_PATH_MAX] = ""; // the recovery file it came from
    FileStamp recovered_stamp;
    uint64_t load_before = 0, load_after = 0; // the load step's two states (0 at the start)
};

// The own files along the history: files[current] is the shown world's;
// those above it up to top can come back by redo.  Only this module reads
// it; the start state makes it fresh (document_reset) and then takes the
// start world as saved (mark_world_saved).
struct DocumentState {
    DocumentFile files[DOCUMENT_DEPTH];
    int current = 0;
    int top = 0;
};
extern DocumentState document_state;

// The shown world's own file as it was given ("" when untitled).
const char *document_path();

// The shown world's own file as its last load or save left it.
const FileStamp &document_stamp();

// The file part of document_path() (after its last "/"), or "untitled".
const char *world_title_name();

// True while the world differs from what the last save or load left (at
// start-up: from the empty world).  Undoing back to that state clears it.
// A recovered world has unsaved changes until it is saved.
bool world_has_unsaved_changes();

// True when the shown world's own file is as the last load or save left it
// (for a recovered world: as the work recovered last had it): a save may
// go there without a question.
bool is_own_file_unchanged();

// The recovery file the shown world was recovered from ("" when it was not
// recovered, or has been saved since), and that file's stamp when it was.
const char *document_recovered_from();
const FileStamp &document_recovered_stamp();

// After a save under `path` that worked: the name becomes the document's,
// and the world as it now stands is the saved state.  What was under way is
// closed as a step first.  A recovered world is no longer one: the caller
// removes its recovery file (remove_recovered_file), which has done its job.
void note_world_saved(const char *path);

// After a load from `path` that worked: the load is closed as a step (with
// every byte it replaced) and `path` is the own file of the world it gave.
void note_world_loaded(const char *path);

// The same for a recovery file at `recovery_path` (stamped `recovery`)
// written for the world file `world_path` ("" untitled), which stood as
// `world` when that work was last loaded or saved.
void note_world_recovered(const char *recovery_path, const FileStamp &recovery,
                          const char *world_path, const FileStamp &world);

// Undo or redo moved the history from state `from` to `to`: the own file
// goes with it when the step was a load.
void document_follow_history(uint64_t from, uint64_t to);

// The document as at start-up: one untitled own file, nothing to redo.
void document_reset();

// Takes the world as it stands as the saved state, the name kept.
void mark_world_saved();

// The world as it stands is where the history starts: the shown world's
// own file is the only one, and (unless recovered) what it holds.
void document_take_as_start();
