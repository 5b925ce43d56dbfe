// A lower layer's header that includes one of the layer above.
#pragma once

#include "upper/above.h"
