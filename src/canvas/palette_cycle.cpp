/*
 * Palette cycling.  (Built with the room canvas work.)
 */
#include "palette_cycle.h"

int palette_cycle = 0;
void cycle_palette() {}
