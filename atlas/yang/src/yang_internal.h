// Database readers shared by the translator's source files.
#pragma once

#include <string>

#include "vault/vault.h"

namespace yangdb {

// A text item read into ROOM bytes; empty when it cannot be read or does not fit.
std::string ReadNodeString(hVltNode node, int item, DWORD room);
std::string ReadElementString(hVltList element, int item, DWORD room, bool *ok);
bool ReadNodeInt(hVltNode node, int item, LONG &value);
bool ReadElementInt(hVltList element, int item, LONG &value);
// The first element of a node's list, or null.
hVltList FirstElement(hVltNode node, int list);
// An SMI date ("YYMMDDHHMMZ" or "YYYYMMDDHHMMZ") as YYYY-MM-DD; other texts unchanged.
std::string YangDate(const std::string &smiDate);

}  // namespace yangdb
