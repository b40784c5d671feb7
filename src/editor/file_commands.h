/*
 * The commands that carry the world to and from files under a typed name:
 * save (KEY_S), load (KEY_L) and the room name (KEY_N).
 */
#pragma once

// KEY_S and KEY_L: the commands, with their file-name entry.  A failure
// leaves the world and the file as they were and says so on the prompt line.
void save_world();
void load_world();

// KEY_N: types a new name for the current room.
void name_room();
