/*
 * Overlay input.  An overlay runs its own loop, looking at the keys and the
 * pointer between short yields, with no pass running meanwhile; what it
 * cares for is a key or button that goes down, since the key that opened
 * it is still held as it opens.
 */
#include "overlay_input.h"

#include "editor/view/room_in_context.h"
#include "editor/view/window_title.h"
#include "host/host.h"

enum { BUTTONS = 3 };

// ---------------------------------------------------------------------------
// Presses
// ---------------------------------------------------------------------------

void start_overlay_input(OverlayInput *in) {
    for (int k = 1; k < KEY_MAX; k++)
        in->key_was_down[k] = host_key(k) != 0;
    host_sample_pointer();
    in->buttons_were = host_picture_buttons() & BUTTONS;
}

int newly_pressed_key(OverlayInput *in) {
    int pressed = 0;
    for (int k = 1; k < KEY_MAX; k++) {
        bool down = host_key(k) != 0;
        if (down && !in->key_was_down[k] && !pressed)
            pressed = k;
        in->key_was_down[k] = down;
    }
    return pressed;
}

int newly_pressed_buttons(OverlayInput *in) {
    int buttons = host_picture_buttons() & BUTTONS;
    int pressed = buttons & ~in->buttons_were;
    in->buttons_were = buttons;
    return pressed;
}

void wait_until_let_go(int key, int buttons) {
    for (;;) {
        host_sample_pointer();
        bool held = (key && host_key(key)) || (host_picture_buttons() & buttons) != 0;
        if (!held)
            return;
        host_yield();
    }
}

// ---------------------------------------------------------------------------
// The picture under it
// ---------------------------------------------------------------------------

// An overlay stands over the ordinary screen, also when the room in
// context was shown: that comes back as the picture is put back.
PictureCopy::PictureCopy() : bitmap(create_bitmap_ex(8, PICTURE_W, PICTURE_H)) {
    pause_room_in_context();
    if (bitmap)
        blit(editor_screen, bitmap, 0, 0, 0, 0, PICTURE_W, PICTURE_H);
}

PictureCopy::~PictureCopy() {
    if (bitmap)
        destroy_bitmap(bitmap);
}

void PictureCopy::put_back() const {
    if (bitmap)
        blit(bitmap, editor_screen, 0, 0, 0, 0, PICTURE_W, PICTURE_H);
    resume_room_in_context();
}

void close_overlay(const PictureCopy &kept, int key, int buttons) {
    wait_until_let_go(key, buttons);
    kept.put_back();
    host_clear_keybuf();
    forget_window_title();
    host_present();
}
