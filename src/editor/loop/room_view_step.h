/*
 * Step 3 of the main loop: the room view with everything drawn over it.  It
 * puts the canvas (the room's cells, the pointer) and the monsters (their
 * markers, the pointer clamping) together, so it sits above both.
 */
#pragma once

// Cells, markers, pointer clamping, pointer.
void draw_room_view();

// What a pass that repeats the last one keeps of the room view: the
// pointer sampled and clamped, the picture as it stands.
void keep_room_view();

// The current room's monster markers on the screen.
void draw_monster_markers();
