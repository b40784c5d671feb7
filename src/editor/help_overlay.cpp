/*
 * The help overlay.  The editor has no menu and its prompts name only the
 * step at hand, so F1 lists everything in one place: each key and mouse
 * action, the new ones with them, and the wizard's eight steps in the order
 * they come (the wizard's prompts keep their texts and widths, so the order
 * of the steps is told here).
 *
 * The overlay is drawn over the picture after a copy of it is kept; when a
 * key or a click ends it, the copy goes back, so the picture is exactly as
 * it was.  Nothing else runs meanwhile: no pass, no palette step.  The key
 * or button that ends it must be let go before the editor goes on, or it
 * would act as a command (or paint) at once.
 */
#include "help_overlay.h"

#include "host/host.h"
#include "screen/text.h"

#include <cstring>

enum {
    BOX_LEFT = 2,
    BOX_TOP = 2,
    BOX_RIGHT = PICTURE_W - 3,
    BOX_BOTTOM = PICTURE_H - 3,
    TEXT_X = 8,
    TEXT_Y = 8,
    LINE_HEIGHT = 8,
    BOX_FILL = 0,
    BOX_EDGE = 12,    // the colour of the fixed screen's frames
    TEXT_COLOUR = 4,  // the captions' colour
    HEADING_COLOUR = 14,
    BUTTONS = 3,
};

// A heading starts with this mark, which is not drawn.
static const char HEADING = '#';

const char *const HELP_LINES[] = {
    "#Room Editor keys   (a key or click: back)",
    "Left button   paint the tile; drag: a line",
    "Right button  empty the cell; drag: a line",
    "Click a strip select that tile or frame",
    "Wheel on strip page it by one",
    "Q / A         tiles back / on; Shift: 16",
    "F / W         tile 26 / tile 99",
    "E / D, R / T  frames back / on by 1, by 5",
    "Arrows        the next room on the map",
    "1 .. 6        the room option",
    "B / Shift+B   background colour on / back",
    "X, then click mark a cell",
    "N             name the room",
    "C             clear the room (Y/N)",
    "S / L         save / load the world",
    "Ctrl+Z / Y    undo / redo (Ctrl+Shift+Z)",
    "F1            this help",
    "Esc           quit (Y/N)",
    "#M places a monster, step by step:",
    "1 click its start cell",
    "2 click its left or top boundary",
    "3 click its right or low boundary",
    "4 pick a frame (E/D or click), Enter:",
    "  the last left frame",
    "5 again, Enter: the last right frame",
    "6 again, Enter: the first right frame",
    "7 L or R: the direction it starts in",
    "8 1 .. 6: its speed",
};
const int HELP_LINE_COUNT = sizeof HELP_LINES / sizeof HELP_LINES[0];

// ---------------------------------------------------------------------------
// Input while the help stands
// ---------------------------------------------------------------------------

// What ends the help: a key or a button that goes down while it stands.
// Keys already held when it opened (F1 itself) count only when pressed
// again, and a key held for good never blocks it.
struct Ender {
    int key;     // a scancode, or 0
    int buttons; // button bits, or 0
};

// Looks at the keys and buttons until one goes down that was up at the
// look before.
static Ender wait_for_a_press() {
    bool was_down[KEY_MAX];
    for (int k = 1; k < KEY_MAX; k++)
        was_down[k] = host_key(k) != 0;
    host_sample_pointer();
    int buttons_before = host_picture_buttons() & BUTTONS;
    for (;;) {
        host_yield();
        host_sample_pointer();
        int buttons = host_picture_buttons() & BUTTONS;
        if (buttons & ~buttons_before)
            return Ender{0, buttons & ~buttons_before};
        buttons_before = buttons;
        for (int k = 1; k < KEY_MAX; k++) {
            bool down = host_key(k) != 0;
            if (down && !was_down[k])
                return Ender{k, 0};
            was_down[k] = down;
        }
    }
}

// Waits until the key or button that ended the help is let go, so that it
// neither runs as a command nor paints.
static void wait_until_released(Ender e) {
    for (;;) {
        host_sample_pointer();
        bool held = e.key ? host_key(e.key) != 0 : (host_picture_buttons() & e.buttons) != 0;
        if (!held)
            return;
        host_yield();
    }
}

// ---------------------------------------------------------------------------
// The overlay
// ---------------------------------------------------------------------------

// The box and its lines over the picture.
static void draw_help() {
    rectfill(editor_screen, BOX_LEFT, BOX_TOP, BOX_RIGHT, BOX_BOTTOM, BOX_FILL);
    rect(editor_screen, BOX_LEFT, BOX_TOP, BOX_RIGHT, BOX_BOTTOM, BOX_EDGE);
    for (int i = 0; i < HELP_LINE_COUNT; i++) {
        const char *line = HELP_LINES[i];
        bool heading = line[0] == HEADING;
        draw_text(editor_screen, heading ? line + 1 : line, TEXT_X, TEXT_Y + LINE_HEIGHT * i,
                  heading ? HEADING_COLOUR : TEXT_COLOUR);
    }
}

// The help over a kept copy of the picture, until a press; then the copy back.
void show_help_overlay() {
    BITMAP *kept = create_bitmap_ex(8, PICTURE_W, PICTURE_H);
    if (!kept)
        return;
    blit(editor_screen, kept, 0, 0, 0, 0, PICTURE_W, PICTURE_H);
    draw_help();
    host_present();
    wait_until_released(wait_for_a_press());
    blit(kept, editor_screen, 0, 0, 0, 0, PICTURE_W, PICTURE_H);
    destroy_bitmap(kept);
    host_clear_keybuf();
    host_present();
}
