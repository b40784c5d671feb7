/*
 * The two selection strips beside the room view: sixteen tiles from
 * current_tile down, nine monster frames from current_monster.
 */
#pragma once

// Step 1 of the main loop: both selection strips, then 40 ms.
void draw_strips();
