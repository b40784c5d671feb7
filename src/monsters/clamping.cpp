/*
 * Boundary clamping: while the wizard waits for a patrol boundary, the
 * pointer is confined to the start cell's row or column, on the side where
 * that boundary must lie - left of or above the start cell for the first,
 * right of or below it (along the axis the first chose) for the second.
 *
 * Only the pointer cell the editor sees is moved, never the mouse itself:
 * the cell is written through the host and holds until the mouse next
 * reports, so a mouse taken past the end of the line leaves the pointer at
 * that end.  Applying the rules to a cell they produced changes nothing.
 */
#include "clamping.h"

#include "host/host.h"
#include "monsters/wizard.h"
#include "world/world.h"

// ---------------------------------------------------------------------------
// The confinement
// ---------------------------------------------------------------------------

// Confines the pointer in states 2 and 3, the rules in their fixed order;
// in every other state it leaves the pointer alone.
void clamp_pointer() {
    if (!placement_awaits_boundary())
        return;
    int col = cursor_col;
    int row = cursor_row;
    const int ac = anchor_col;
    const int ar = anchor_row;
    if (placement_state == PLACEMENT_AWAITS_FIRST_BOUNDARY) {
        // Above the start row: onto the start column.  Anywhere else: onto
        // the start row, never right of the start cell.
        if (col > ac)
            col = ac;
        if (row < ar && col < ac)
            col = ac;
        if (row > ar)
            row = ar;
    } else {
        if (col < ac)
            col = ac;
        if (boundary_axis == 0 && row > ar)
            row = ar;
        if (boundary_axis == 1 && col > ac)
            col = ac;
        if (row < ar)
            row = ar;
    }
    if (col != cursor_col || row != cursor_row)
        host_set_cursor(col, row);
}
