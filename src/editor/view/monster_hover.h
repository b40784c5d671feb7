/*
 * The placed monster under the pointer: found by any cell its picture
 * covers, its patrol shown in the room view and named in the title.
 */
#pragma once

#include <cstddef>

// The placed monster whose picture covers the pointer cell, the newest on
// top first, while no placement is under way and the pointer is over the
// room view; 0 for none.
int monster_under_pointer();

// That monster's patrol outlined in the room view (run after the cells and
// markers).  Nothing when there is none.
void draw_patrol_under_pointer();

// That monster named as the title names it ("monster K: start C,R - ..."),
// or "" when there is none.
void describe_monster_under_pointer(char *out, size_t size);
