// The higher library using the lower one, as it declares: accepted.
#include "high/high.h"
#include "low/low.h"
