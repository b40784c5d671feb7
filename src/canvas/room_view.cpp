/*
 * The room view.  (Built with the room canvas work.)
 */
#include "room_view.h"

#include "monsters/clamping.h"
#include "monsters/markers.h"
#include "host/host.h"

void draw_room_cells_of(BITMAP *, int) {}
void draw_room_cells() {}
void draw_pointer() {}

void draw_room_view() {
    host_sample_pointer();
    draw_room_cells();
    draw_monster_markers();
    clamp_pointer();
    draw_pointer();
}
