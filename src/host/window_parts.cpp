/*
 * The window host's shared record: the window and the picture the editor
 * draws on, read by every file of the window host and set by
 * window_host.cpp when it starts and ends them.
 */
#include "window_parts.h"

BITMAP *editor_screen = nullptr;
WindowHost window_host;
