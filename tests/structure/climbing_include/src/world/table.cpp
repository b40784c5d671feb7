#include "../editor/commands/high.h"
