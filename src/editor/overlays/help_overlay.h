/*
 * The help overlay: F1 shows every key and mouse action over the picture,
 * with the placement wizard's steps in order, until a key or a click.
 */
#pragma once

// The help lines, in order (headings first in their block).
extern const char *const HELP_LINES[];
extern const int HELP_LINE_COUNT;

// Shows the help over the picture until a key or a button is pressed (keys
// held as it opens, F1 itself, count only when pressed again), waits until
// that key or button is let go, and puts the picture back exactly as it
// was.  The keys typed meanwhile are dropped from the key buffer.
void show_help_overlay();
