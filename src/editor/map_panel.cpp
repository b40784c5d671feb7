/*
 * The map and room info panel.  (Built with the panel and text entry work.)
 */
#include "map_panel.h"

void draw_map_panel() {}

void draw_name_line() {}
