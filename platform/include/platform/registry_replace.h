// Replacing a key's contents in one write of the registry store: a reader
// (in this process or another) sees the key as it was or as it is after,
// never a part of the change, and a failed write leaves it as it was.
#pragma once

#include "platform/registry.h"

// Creates the sub-key when missing (null or empty: the key itself), removes
// its values and sub-keys and sets the count string values (REG_SZ) named by
// names (a null name is the default value) to texts, in this order; a later
// name equal to an earlier one replaces its text. All in one store write.
KX_PLATFORM_API LONG KxRegReplaceStringValues(HKEY key, const char *subKey, const char *const *names,
                                              const char *const *texts, DWORD count);
