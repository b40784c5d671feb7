/*
 * Giving a whole placement up: Ctrl+Z while the wizard has a placement
 * under way, in any of its states.
 */
#pragma once

// Ctrl+Z during a placement (states 1 to 8): the reserved slot's record and
// the room's count as KEY_M found them, state 0, the prompt line blanked.
// Nothing in state 0.  True when a placement was given up.
bool give_up_whole_placement();
