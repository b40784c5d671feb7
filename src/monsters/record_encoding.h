/*
 * How the wizard stores what the user clicked and picked in a
 * monster_record, and how a stored record reads back as cells and frames.
 * The start column is stored as clicked, boundary columns one higher, every
 * row one lower, every frame as its monsters.dat entry plus one.  The wizard
 * writes through these, and so does everything else that writes a monster,
 * so a changed monster holds exactly the bytes a placement would give it.
 */
#pragma once

#include <cstdint>

enum {
    FIRST_SPEED = 1, // the speed digits 1..6
    LAST_SPEED = 6,
    DIRECTION_LEFT = 1, // start_direction for KEY_L
    DIRECTION_RIGHT = 0, // and for KEY_R
};

// ---------------------------------------------------------------------------
// Cells and frames to stored values
// ---------------------------------------------------------------------------

// start_col for a start cell in column `col`.
inline int32_t stored_start_col(int col) { return col; }
// left_top_col or right_low_col for a boundary cell in column `col`.
inline int32_t stored_boundary_col(int col) { return col + 1; }
// Any of the three row fields for a cell in row `row`.
inline int32_t stored_row(int row) { return row - 1; }
// A frame field for monsters.dat entry `entry`.
inline int32_t stored_frame(int entry) { return entry + 1; }

// ---------------------------------------------------------------------------
// Stored values back to cells and frames
// ---------------------------------------------------------------------------

// The cell row a row field names.  The top row's -1 reads 255 after a save
// and load (the file keeps one byte an entry); both are row 0.
int clicked_row(int32_t stored);
// The column a boundary column field names.
inline int clicked_boundary_col(int32_t stored) { return stored - 1; }
// The monsters.dat entry a frame field names.
inline int picked_frame(int32_t stored) { return stored - 1; }
