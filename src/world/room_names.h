/*
 * Room names: the default name from empty.rom at start-up, and the name
 * command, which types 32 keys into names.rom and reads them back.
 */
#pragma once

// Names 0..59 from empty.rom (missing positions of a short file are 255).
void load_default_names();

// KEY_N: types a new name for the current room.
void name_room();
