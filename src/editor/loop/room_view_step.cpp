/*
 * The room view step: the current room's cells drawn onto the screen in
 * every pass, then the monster markers, the selection's outline, the pointer
 * clamping and the pointer image, in the order each one relies on.
 *
 * Only x 0..255, y 0..127 is redrawn, so everything the step draws is
 * clipped to that area: a 16 x 16 monster frame in column 31 or row 15, or a
 * boundary line running off the room, would otherwise leave pixels beside
 * the view that nothing redraws.
 */
#include "room_view_step.h"

#include "canvas/room_cells.h"
#include "canvas/room_view.h"
#include "editor/tools/area_tools.h"
#include "editor/view/monster_hover.h"
#include "editor/view/room_in_context.h"
#include "host/host.h"
#include "monsters/clamping.h"
#include "monsters/markers.h"
#include "world/world.h"

// ---------------------------------------------------------------------------
// The room view step
// ---------------------------------------------------------------------------

// Cells, markers, clamping and pointer, in the order each one relies on.
void draw_room_view() {
    // The pointer cell and buttons are taken in here, so that the clamping,
    // the pointer image and the clicks that follow all see one position.
    host_sample_pointer();
    set_clip_rect(editor_screen, 0, 0, ROOM_VIEW_RIGHT, ROOM_VIEW_BOTTOM);
    draw_room_cells();
    draw_monster_markers();
    draw_patrol_under_pointer();
    // While a monster is placed the outline would only stand in the way.
    if (placement_state == PLACEMENT_NONE)
        draw_mark_outline_of(editor_screen, room_number());
    // The selection's outline under the pointer.
    draw_selection_outline();
    clamp_pointer();
    draw_pointer();
    // A floating paste over the cells it would land on, the marker on top.
    draw_floating_paste();
    set_clip_rect(editor_screen, 0, 0, PICTURE_W - 1, PICTURE_H - 1);
    // The room in context shows this room view in its middle.
    draw_room_in_context();
}

// A pass that repeats the last one: the pointer is taken in and clamped as
// ever, and the picture left as the last pass drew it.
void keep_room_view() {
    host_sample_pointer();
    clamp_pointer();
}

// Step 2 of the room view: the current room's markers on the screen.
void draw_monster_markers() { draw_monster_markers_of(editor_screen, room_number()); }
