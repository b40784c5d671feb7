/*
 * Start-up: the library, the datafiles, the display and palette, the fixed
 * screen, and the world's start values, in that order.
 *
 * Allegro 4.4 must be started before load_datafile (it crashes on the first
 * bitmap otherwise), so the library comes first and the three files follow
 * in their order.  The mouse is not given a speed or range: the host maps the
 * real pointer to cells itself.
 */
#include "startup.h"

#include "assets/datafiles.h"
#include "editor/edit_steps.h"
#include "editor/editor_state.h"
#include "editor/main_loop.h"
#include "screen/text.h"
#include "host/host.h"
#include "world/room_names.h"
#include "world/world.h"

#include <cstdio>

// ---------------------------------------------------------------------------
// The fixed screen
// ---------------------------------------------------------------------------

struct PanelImage {
    int entry, x, y;
};

// Strip caps and the ten panel images, in drawing order.
static const PanelImage STRIP_CAPS[] = {
    {29, 267, 0}, {28, 267, 145}, {31, 311, 0}, {30, 311, 180}};
static const PanelImage PANEL_IMAGES[] = {
    {40, 0, 150},  {36, 50, 150},  {33, 100, 150}, {38, 150, 150}, {34, 200, 150},
    {42, 0, 161},  {41, 50, 161},  {35, 100, 161}, {32, 152, 161}, {37, 226, 161}};

enum { FRAME_COLOUR = 12, CAPTION_COLOUR = 4 };

void draw_fixed_screen() {
    BITMAP *s = editor_screen;
    rect(s, 260, 6, 288, 156, FRAME_COLOUR);
    rect(s, 305, 6, 340, 180, FRAME_COLOUR);
    rect(s, 0, 0, 256, 128, FRAME_COLOUR);
    draw_sprite(s, tile_bitmap(POINTER_MARKER), 280, 16);
    draw_sprite(s, tile_bitmap(POINTER_MARKER), 330, 16);
    for (const PanelImage &cap : STRIP_CAPS)
        draw_sprite(s, panel_bitmap(cap.entry), cap.x, cap.y);
    draw_text(s, "[B]g Color [M]onsters", 0, 170, CAPTION_COLOUR);
    for (const PanelImage &image : PANEL_IMAGES)
        draw_sprite(s, panel_bitmap(image.entry), image.x, image.y);
    draw_text(s, "Use the Arrow to move round map", 0, 180, CAPTION_COLOUR);
    draw_text(s, "<- You are there", 85, 195, CAPTION_COLOUR);
}

// ---------------------------------------------------------------------------
// Start-up
// ---------------------------------------------------------------------------

int open_editor() {
    reset_editor_state();
    if (!host_start_library())
        return 1;
    std::string fault = load_datafiles("", NEED_ALL);
    if (!fault.empty()) {
        std::fprintf(stderr, "roomedit: %s\n", fault.c_str());
        return 1;
    }
    return open_editor_display() ? 0 : 1;
}

bool open_editor_display() {
    if (!host_open_display())
        return false;
    clear_to_color(editor_screen, 0);
    host_set_palette(tile_palette());
    draw_fixed_screen();
    load_default_names();
    init_world();
    // The world as it starts is what "unsaved" is measured from.
    reset_edit_steps();
    return true;
}

int start_editor() {
    int status = open_editor();
    if (status != 0)
        return status;
    main_loop();
    host_close_display();
    return 0;
}
