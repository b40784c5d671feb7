/*
 * The help overlay.  The editor has no menu and its prompts name only the
 * step at hand, so F1 lists everything in one place: each key and mouse
 * action, the new ones with them, and the wizard's eight steps in the order
 * they come (the wizard's prompts keep their texts and widths, so the order
 * of the steps is told here).  28 lines of 43 characters are what the box
 * holds in the 8 x 8 font, so related keys share a line.
 *
 * The overlay is drawn over the picture after a copy of it is kept; when a
 * key or a click ends it, the copy goes back, so the picture is exactly as
 * it was.  Nothing else runs meanwhile: no pass, no palette step.  The key
 * or button that ends it must be let go before the editor goes on, or it
 * would act as a command (or paint) at once.
 */
#include "help_overlay.h"

#include "editor/overlays/overlay_input.h"
#include "host/host.h"
#include "screen/text.h"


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
};

// A heading starts with this mark, which is not drawn.
static const char HEADING = '#';

const char *const HELP_LINES[] = {
    "#Room Editor keys   (a key or click: back)",
    "Left button, Right button  paint, empty",
    "Shift+click/drag fill/rectangle; R: empty",
    "Ctrl+drag select, Del: empty, Esc: unselect",
    "Ctrl+C/X/V    copy / cut / paste at pointer",
    "  (floats: H/V flip, click puts, Esc drops)",
    "Delete/Enter/Ctrl+D monster out/edit/copy",
    "Ctrl+Shift+C/V  copy / paste the whole room",
    "Ctrl+H, Ctrl+Shift+H  replace, all rooms",
    "Click a strip select; Wheel on it: page",
    "Tab / Middle  all tiles / a cell's tile",
    "F2 / F3       all rooms / room in context",
    "Arrows, map mark  next room, that room",
    "Q / A, F / W  page (Shift: 16); 26 / 99",
    "E / D, R / T  frames back / on by 1, by 5",
    "1 .. 6, B / Shift+B  option, colour +/-",
    "X, then click mark  N name  C clear (Y/N)",
    "S / L, Ctrl+S save, load, save; Tab: name",
    "Ctrl+Z / Y    undo / redo (Ctrl+Shift+Z)",
    "F1 help   F11 full screen   Esc quit (Y/N)",
    "#M places a monster (Ctrl+Z: give it up):",
    "1 click its start cell",
    "2 click its left or top boundary",
    "3 click its right or low boundary",
    "4 pick a frame with E/D, Enter: last left",
    "5 again, Enter: the last right frame",
    "6 again, Enter: the first right frame",
    "7 L or R: direction   8 1 .. 6: speed",
};
const int HELP_LINE_COUNT = sizeof HELP_LINES / sizeof HELP_LINES[0];

// ---------------------------------------------------------------------------
// Input while the help stands
// ---------------------------------------------------------------------------

// Looks at the keys and buttons until one goes down that was up at the look
// before (F1, held as the help opens, counts only when pressed again, and a
// key held for good never blocks it), then until that one is let go, so
// that it neither runs as a command nor paints.
static void wait_for_a_press() {
    OverlayInput in;
    start_overlay_input(&in);
    for (;;) {
        host_yield();
        host_sample_pointer();
        if (int buttons = newly_pressed_buttons(&in)) {
            wait_until_let_go(0, buttons);
            return;
        }
        if (int key = newly_pressed_key(&in)) {
            wait_until_let_go(key, 0);
            return;
        }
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
    PictureCopy kept;
    if (!kept.bitmap)
        return;
    draw_help();
    host_present();
    wait_for_a_press();
    kept.put_back();
    host_clear_keybuf();
    host_present();
}
