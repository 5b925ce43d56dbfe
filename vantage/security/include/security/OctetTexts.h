// Texts of octet strings and protocol versions as the security dumps, the
// user files and the query dumps show them: the manager's one rendering.
#pragma once

#include "common/ValueRendering.h"
