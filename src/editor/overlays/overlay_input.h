/*
 * Input while an overlay stands over the picture (the help, the tile
 * picker, the world overview): presses, not held keys, and the press let go
 * before the editor goes on.
 */
#pragma once

#include <allegro.h>

// The keys and buttons as last looked at.  Keys held as an overlay opens
// (the key that opened it) count only when pressed again.
struct OverlayInput {
    bool key_was_down[KEY_MAX];
    int buttons_were;
};

// Takes the keys and buttons as they are now as the start.
void start_overlay_input(OverlayInput *in);

// The first key that went down since the last look (0 for none); every
// key's state is taken in either way.
int newly_pressed_key(OverlayInput *in);

// The buttons (bit 0 left, bit 1 right) that went down since the last look,
// wherever the pointer is.
int newly_pressed_buttons(OverlayInput *in);

// Waits until key `key` (or 0) and the buttons `buttons` are let go, so the
// press that ended an overlay neither runs as a command nor paints.
void wait_until_let_go(int key, int buttons);

// A copy of the picture as it was, taken before an overlay is drawn and put
// back after; freed however the overlay ends (an end from outside is thrown
// from its waits).
struct PictureCopy {
    BITMAP *bitmap;
    PictureCopy();
    ~PictureCopy();
    PictureCopy(const PictureCopy &) = delete;
    PictureCopy &operator=(const PictureCopy &) = delete;
    // The copy over the picture again.
    void put_back() const;
};

// Ends an overlay: the press that ended it (`key`, `buttons`) let go, the
// picture put back and shown, the title made afresh, no key left over.
void close_overlay(const PictureCopy &kept, int key, int buttons);
