/*
 * SDL's keys to the editor's scan codes and characters (see key_table.h).
 *
 * The scan codes are Allegro's names for the keys of the keyboard, where a
 * key is, not what it types; the characters are those of a US keyboard,
 * as Allegro gave them.
 */
#include "key_table.h"

#include <allegro.h>

#include <cstring>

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

// The letters and digits in a row, the rest by the table.
int editor_scancode(SDL_Scancode s) {
    if (s >= SDL_SCANCODE_A && s <= SDL_SCANCODE_Z)
        return KEY_A + (s - SDL_SCANCODE_A);
    if (s >= SDL_SCANCODE_1 && s <= SDL_SCANCODE_9)
        return KEY_1 + (s - SDL_SCANCODE_1);
    if (s == SDL_SCANCODE_0)
        return KEY_0;
    for (const KeyName &k : NAMED_KEYS)
        if (k.sdl == s)
            return k.editor;
    return 0;
}

// ---------------------------------------------------------------------------
// Characters
// ---------------------------------------------------------------------------

// The keypad's Enter and digits (with Num Lock), Ctrl with a letter, and
// the printable keys with Shift as a US keyboard has them.
int key_character(const SDL_Keysym &k) {
    static const char UNSHIFTED[] = "`1234567890-=[]\\;',./";
    static const char SHIFTED[] = "~!@#$%^&*()_+{}|:\"<>?";
    SDL_Keycode sym = k.sym;
    if (sym == SDLK_KP_ENTER)
        return '\r';
    if (sym >= SDLK_KP_1 && sym <= SDLK_KP_9 && (k.mod & KMOD_NUM))
        return '1' + (sym - SDLK_KP_1);
    if (sym == SDLK_KP_0 && (k.mod & KMOD_NUM))
        return '0';
    if (sym <= 0 || sym > 126)
        return 0;
    // Alt with a key is a shortcut, never text.
    if (k.mod & KMOD_ALT)
        return 0;
    if (k.mod & KMOD_CTRL)
        return (sym >= 'a' && sym <= 'z') ? sym - 'a' + 1 : 0;
    bool shift = (k.mod & KMOD_SHIFT) != 0;
    if (sym >= 'a' && sym <= 'z')
        return (shift != ((k.mod & KMOD_CAPS) != 0)) ? sym - 'a' + 'A' : sym;
    if (shift)
        if (const char *p = std::strchr(UNSHIFTED, (int)sym))
            return SHIFTED[p - UNSHIFTED];
    return sym;
}
