// The ACCESS and STATUS keyword tables that the components' numbers index.
#pragma once

#include "forgemodel/TypeList.h"

namespace forge {

// Fills both tables (ACCESS first); answers 1.
int BuildKeywordTables();
// Empties both tables.
void FreeKeywordTables();
// The first entry with that number; null when none (or the tables are empty).
const CSyntaxEntry *FindAccessEntry(int number);
const CSyntaxEntry *FindStatusEntry(int number);
int AccessEntryCount();
int StatusEntryCount();

}  // namespace forge
