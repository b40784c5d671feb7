/*
 * A monster's patrol drawn over the room view: the range it walks, from its
 * first boundary to its second, its start cell and the way it sets off -
 * what the markers' two lines leave to be guessed.  The monster editor
 * adds handles on the three cells a drag can take.
 */
#pragma once

#include "monsters/patrol_plan.h"

#include <allegro.h>

// The patrol range outlined cell by cell, the start cell framed and an
// arrow in it pointing the start direction, on `target` with the room at
// its top left.
void draw_patrol_outline(BITMAP *target, const MonsterPlan &plan);

// Square handles on both patrol ends and on the start cell.
void draw_patrol_handles(BITMAP *target, const MonsterPlan &plan);
