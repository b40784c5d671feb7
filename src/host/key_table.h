/*
 * The keyboard as the editor knows it: SDL's keys to the editor's scan
 * codes (Allegro's KEY_ names) and the characters they type.
 */
#pragma once

#include <SDL.h>

// The editor's scan code of an SDL key, 0 for a key it has no name for.
int editor_scancode(SDL_Scancode s);

// The character a key types (0 for none): the key's own character, with
// Shift (and Caps Lock for letters) as a US keyboard gives them.
int key_character(const SDL_Keysym &k);
