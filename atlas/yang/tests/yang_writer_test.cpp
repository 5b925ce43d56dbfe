// Hand-built YANG models against the exact text the writer makes.
#include <gtest/gtest.h>

#include "atlasyang/Smidb2Yang.h"
