#include "/usr/include/stdio.h"
