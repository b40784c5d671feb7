/*
 * Painting and marking.  (Built with the room canvas work.)
 */
#include "painting.h"

void handle_mouse_buttons() {}
void start_marking() {}
