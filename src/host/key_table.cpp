/*
 * SDL's keys to the editor's scan codes (see key_table.h).
 *
 * The scan codes are Allegro's names for the keys.  Letters go by the key's
 * label in the user's layout (SDL's key code), as Allegro's X11 driver took
 * them from the X layout; a letter key whose label is no Latin letter (a
 * Cyrillic layout) keeps the letter of its place, so that the commands stay
 * on the keyboard.  Everything else goes by where the key is, so digits for
 * options and speeds work on layouts that put other characters there
 * (AZERTY types & on the 1 key).
 */
#include "key_table.h"

#include <allegro.h>


// ---------------------------------------------------------------------------
// The named keys
// ---------------------------------------------------------------------------

struct KeyName {
    SDL_Scancode sdl;
    int editor;
};

// Every key other than the letters and digits that Allegro named.
static const KeyName NAMED_KEYS[] = {
    {SDL_SCANCODE_KP_0, KEY_0_PAD}, {SDL_SCANCODE_KP_1, KEY_1_PAD},
    {SDL_SCANCODE_KP_2, KEY_2_PAD}, {SDL_SCANCODE_KP_3, KEY_3_PAD},
    {SDL_SCANCODE_KP_4, KEY_4_PAD}, {SDL_SCANCODE_KP_5, KEY_5_PAD},
    {SDL_SCANCODE_KP_6, KEY_6_PAD}, {SDL_SCANCODE_KP_7, KEY_7_PAD},
    {SDL_SCANCODE_KP_8, KEY_8_PAD}, {SDL_SCANCODE_KP_9, KEY_9_PAD},
    {SDL_SCANCODE_F1, KEY_F1},      {SDL_SCANCODE_F2, KEY_F2},
    {SDL_SCANCODE_F3, KEY_F3},      {SDL_SCANCODE_F4, KEY_F4},
    {SDL_SCANCODE_F5, KEY_F5},      {SDL_SCANCODE_F6, KEY_F6},
    {SDL_SCANCODE_F7, KEY_F7},      {SDL_SCANCODE_F8, KEY_F8},
    {SDL_SCANCODE_F9, KEY_F9},      {SDL_SCANCODE_F10, KEY_F10},
    {SDL_SCANCODE_F11, KEY_F11},    {SDL_SCANCODE_F12, KEY_F12},
    {SDL_SCANCODE_ESCAPE, KEY_ESC}, {SDL_SCANCODE_GRAVE, KEY_TILDE},
    {SDL_SCANCODE_MINUS, KEY_MINUS}, {SDL_SCANCODE_EQUALS, KEY_EQUALS},
    {SDL_SCANCODE_BACKSPACE, KEY_BACKSPACE}, {SDL_SCANCODE_TAB, KEY_TAB},
    {SDL_SCANCODE_LEFTBRACKET, KEY_OPENBRACE}, {SDL_SCANCODE_RIGHTBRACKET, KEY_CLOSEBRACE},
    {SDL_SCANCODE_RETURN, KEY_ENTER}, {SDL_SCANCODE_SEMICOLON, KEY_COLON},
    {SDL_SCANCODE_APOSTROPHE, KEY_QUOTE}, {SDL_SCANCODE_BACKSLASH, KEY_BACKSLASH},
    {SDL_SCANCODE_NONUSBACKSLASH, KEY_BACKSLASH2}, {SDL_SCANCODE_COMMA, KEY_COMMA},
    {SDL_SCANCODE_PERIOD, KEY_STOP}, {SDL_SCANCODE_SLASH, KEY_SLASH},
    {SDL_SCANCODE_SPACE, KEY_SPACE}, {SDL_SCANCODE_INSERT, KEY_INSERT},
    {SDL_SCANCODE_DELETE, KEY_DEL}, {SDL_SCANCODE_HOME, KEY_HOME},
    {SDL_SCANCODE_END, KEY_END},    {SDL_SCANCODE_PAGEUP, KEY_PGUP},
    {SDL_SCANCODE_PAGEDOWN, KEY_PGDN}, {SDL_SCANCODE_LEFT, KEY_LEFT},
    {SDL_SCANCODE_RIGHT, KEY_RIGHT}, {SDL_SCANCODE_UP, KEY_UP},
    {SDL_SCANCODE_DOWN, KEY_DOWN},  {SDL_SCANCODE_KP_DIVIDE, KEY_SLASH_PAD},
    {SDL_SCANCODE_KP_MULTIPLY, KEY_ASTERISK}, {SDL_SCANCODE_KP_MINUS, KEY_MINUS_PAD},
    {SDL_SCANCODE_KP_PLUS, KEY_PLUS_PAD}, {SDL_SCANCODE_KP_PERIOD, KEY_DEL_PAD},
    {SDL_SCANCODE_KP_ENTER, KEY_ENTER_PAD}, {SDL_SCANCODE_PRINTSCREEN, KEY_PRTSCR},
    {SDL_SCANCODE_PAUSE, KEY_PAUSE}, {SDL_SCANCODE_KP_EQUALS, KEY_EQUALS_PAD},
    {SDL_SCANCODE_LSHIFT, KEY_LSHIFT}, {SDL_SCANCODE_RSHIFT, KEY_RSHIFT},
    {SDL_SCANCODE_LCTRL, KEY_LCONTROL}, {SDL_SCANCODE_RCTRL, KEY_RCONTROL},
    {SDL_SCANCODE_LALT, KEY_ALT},   {SDL_SCANCODE_RALT, KEY_ALTGR},
    {SDL_SCANCODE_LGUI, KEY_LWIN},  {SDL_SCANCODE_RGUI, KEY_RWIN},
    {SDL_SCANCODE_APPLICATION, KEY_MENU}, {SDL_SCANCODE_SCROLLLOCK, KEY_SCRLOCK},
    {SDL_SCANCODE_NUMLOCKCLEAR, KEY_NUMLOCK}, {SDL_SCANCODE_CAPSLOCK, KEY_CAPSLOCK},
};

// ---------------------------------------------------------------------------
// Scan codes
// ---------------------------------------------------------------------------

// The letters by their label, the digits in a row, the rest by the table.
int editor_scancode(const SDL_Keysym &k) {
    SDL_Scancode s = k.scancode;
    SDL_Keycode sym = k.sym;
    if (sym >= SDLK_a && sym <= SDLK_z)
        return KEY_A + (sym - SDLK_a);
    bool letter_place = s >= SDL_SCANCODE_A && s <= SDL_SCANCODE_Z;
    // A label outside ASCII on a letter's place: the letter of the place.
    if (letter_place && (sym > 0x7F || sym == SDLK_UNKNOWN))
        return KEY_A + (s - SDL_SCANCODE_A);
    if (letter_place)
        return 0; // a letter's place labelled with a sign (AZERTY's comma)
    if (s >= SDL_SCANCODE_1 && s <= SDL_SCANCODE_9)
        return KEY_1 + (s - SDL_SCANCODE_1);
    if (s == SDL_SCANCODE_0)
        return KEY_0;
    for (const KeyName &n : NAMED_KEYS)
        if (n.sdl == s)
            return n.editor;
    return 0;
}

// ---------------------------------------------------------------------------
// Characters
// ---------------------------------------------------------------------------

// As Allegro gave them for these keys; the rest type through the layout.
int key_control_character(const SDL_Keysym &k) {
    switch (k.sym) {
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
        return '\r';
    case SDLK_BACKSPACE:
        return '\b';
    case SDLK_TAB:
        return '\t';
    case SDLK_ESCAPE:
        return 27;
    case SDLK_DELETE:
        return 127;
    default:
        return 0;
    }
}
