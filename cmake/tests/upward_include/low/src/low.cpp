// The lower library reaching up: refused.
#include "high/high.h"
#include "low/low.h"
