/*
 * The placement wizard.  (Built with the monsters work.)
 */
#include "wizard.h"

int anchor_col = 0;
int anchor_row = 0;
int boundary_axis = 0;

void start_placement() {}
void take_start_click() {}
void take_boundary_click() {}
bool wizard_keys() { return false; }
void give_up_placement(bool) {}
void reset_wizard_state() { anchor_col = anchor_row = boundary_axis = 0; }
