/*
 * The keyboard as the editor knows it: SDL's keys to the editor's scan
 * codes (Allegro's KEY_ names), by the label the user's layout gives a key,
 * and the control characters of the keys that type no text.
 */
#pragma once

#include <SDL.h>

// The editor's scan code of a key, 0 for a key it has no name for.  A
// letter is the letter the layout puts on the key (Z on a German keyboard's
// key right of T), so that commands and Ctrl shortcuts follow the labels;
// digits, arrows, Enter, Esc and the other named keys go by where they are.
int editor_scancode(const SDL_Keysym &k);

// The character code of a key that types no text: Enter and keypad Enter
// 13, Backspace 8, Tab 9, Esc 27, Delete 127; 0 for every other key, whose
// characters come from the layout's text.
int key_control_character(const SDL_Keysym &k);
