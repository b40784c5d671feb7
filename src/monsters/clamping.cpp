/*
 * Boundary clamping.  (Built with the monsters work.)
 */
#include "clamping.h"

void clamp_pointer() {}
