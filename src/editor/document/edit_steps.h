/*
 * Edit steps: when a change to the world begins and ends as one undo step.
 *
 * A step is closed (recorded in the undo history) where a user would say one
 * thing was done: a paint or erase stroke when its buttons are let go, a
 * mark at its click, a placement at its speed key (or where it is given up),
 * a clear, a name, a background colour or room option key, a load.  Moving
 * between rooms changes nothing and makes no step.
 */
#pragma once

// Records whatever changed since the last step as one step now.
void close_step();

// Closes the step under way unless a placement runs or marking is armed:
// the boundary before and after a command that changes the world, so that a
// stroke still being painted stays apart from it.
void step_boundary();

// At the start of a pass: closes the step once nothing is under way (no
// button held for painting, no placement, no marking armed).
void settle_step();
