/*
 * Monster markers.  (Built with the monsters work.)
 */
#include "markers.h"

void draw_monster_markers_of(BITMAP *, int) {}
void draw_monster_markers() {}
