/*
 * The commands that carry the world to and from files under a typed name:
 * save (KEY_S), load (KEY_L) and the room name (KEY_N).
 */
#pragma once

// KEY_S and KEY_L: the commands, with their file-name entry.  A failure
// leaves the world and the file as they were and says why on the prompt
// line; Esc in the entry does nothing.  A save over an existing file that
// is not the world's own asks first, and the editor's own files are never
// saved over.  A save whose entry is left empty goes to the world's own
// file (document_path), when there is one.
void save_world();
void load_world();

// What a save came to.
enum SaveOutcome {
    SAVE_DONE,     // written, and the world's own file now
    SAVE_DECLINED, // the overwrite question answered N
    SAVE_FAILED,   // refused or failed, said on the prompt line
};

// The save itself, once the name is known (typed, or the world's own file
// for an entry left empty): the editor's own files refused, the question
// before replacing any file but the shown world's own file unchanged since
// its load or save, the safe write, the document noted.  Every save goes
// through here.
SaveOutcome save_world_as(const char *name);

// Ctrl+S: the world to its own file at once, as S then Enter saves it (the
// same questions and failures); with no such file, the S entry.
void save_world_at_once();

// What KEY_L does once the name is typed: the world from `path`, which
// becomes the world's own file, a placement waiting for its start click
// given up; a failure leaves the world as it was and says why on the prompt
// line.  A recovery file gives back its work: the world file it was
// written for is the own file, with unsaved changes.  Start-up loads the
// world named on the command line with it.  True when it loaded.
bool load_world_file(const char *path);

// KEY_N: types a new name for the current room (Esc keeps the old one).
void name_room();
