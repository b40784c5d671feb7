/*
 * Palette cycling: entries 240..247 animated one step per editing pass.
 */
#pragma once

// The step counter, 0..7.
extern int palette_cycle;

// Step 9 of the main loop.
void cycle_palette();
