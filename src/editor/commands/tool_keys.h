/*
 * The keys of the designer's tools, tested in the command keys before the
 * plain keys: Ctrl+C, Ctrl+X, Ctrl+V, Delete and Esc for the selection,
 * Ctrl+Shift+C and Ctrl+Shift+V for a whole room, Delete, Enter and
 * Ctrl+D for a monster,
 * Tab for the tile picker, F2 for the world overview, Ctrl+S to save.
 */
#pragma once

// Returns the step the loop goes to after a tool key acted, or 0 when none
// did (the plain keys are tested next, unless Ctrl or Alt is held).
int tool_keys();
