/*
 * Boundary clamping: in placement states 2 and 3 the pointer is kept on the
 * start cell's row or column, on the side where the boundary must lie.
 */
#pragma once

// Step 3 of the room view.
void clamp_pointer();
