/*
 * The editor's two Y/N questions on the prompt line: clearing the room
 * (KEY_C) and quitting (Esc or the window's close button).
 */
#pragma once

// KEY_C: asks, and on Y empties the current room's cells and count.
void clear_room();

// Esc or the window's close button: true when the user confirms.
bool ask_quit();
