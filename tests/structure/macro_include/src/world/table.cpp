// The include directive takes its file name from a macro, so only preprocessing reveals it.
#define HEADER "table.h"
#include HEADER
