/*
 * Base code reaches up into editor/commands, by include and by call, passing the value on
 * unchanged.
 */
#include "editor/commands/high.h"
int low_value() { return high_value(); }
