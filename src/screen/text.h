/*
 * Text in the library's 8 x 8 font, drawn opaque on colour 0: a text of n
 * characters replaces exactly n character cells, which is how the editor
 * blanks and overwrites its lines.  Bytes outside 32..126 show as blank
 * cells.
 */
#pragma once

#include <allegro.h>

// Draws `text` with its top-left corner at (x, y) in `colour`.
void draw_text(BITMAP *target, const char *text, int x, int y, int colour);
