/*
 * Calls down from commands into editor/base and returns that result plus one.
 */
#include "editor/base/low.h"
#include <cstdio>
int high_value() { return low_value() + 1; }
