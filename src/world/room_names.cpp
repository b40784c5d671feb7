/*
 * Room names.  (Built with the room names work.)
 */
#include "room_names.h"

void load_default_names() {}
void name_room() {}
