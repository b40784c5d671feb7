#include "two.h"
#include "one.h"
