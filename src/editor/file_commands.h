/*
 * The commands that carry the world to and from files under a typed name:
 * save (KEY_S), load (KEY_L) and the room name (KEY_N).
 */
#pragma once

// KEY_S and KEY_L: the commands, with their file-name entry.  A failure
// leaves the world and the file as they were and says why on the prompt
// line; Esc in the entry does nothing.  A save over an existing file that
// is not the world's own asks first, and the editor's own files are never
// saved over.
void save_world();
void load_world();

// KEY_N: types a new name for the current room (Esc keeps the old one).
void name_room();
