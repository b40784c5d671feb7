/*
 * The command keys of placement states 0 and 1, in their test order.
 */
#pragma once

// Step 7 of the main loop.  Returns the step the loop goes to (a LoopStep),
// STEP_NONE to go on to the mouse step, or STEP_QUIT.
int command_keys();
