// The lower library reaching up, through the public folder and through a
// private path into the higher one's folder: both refused.
#include "high/high.h"
#include "hidden.h"
#include "low/low.h"
