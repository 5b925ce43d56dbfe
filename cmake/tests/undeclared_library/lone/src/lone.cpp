/*
 * Returns one more than CoreValue, so 4 there gives 5 here.
 */
#include "core/core.h"

int LoneValue() { return CoreValue() + 1; }
