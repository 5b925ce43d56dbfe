// The conversion's lookup of the IMPORTS equivalences.
#include "forgeconformance/ConversionTable.h"

#include "forgetree/ImportEquivalences.h"

namespace forge::conformance {

// Turns the equivalence rows into a map keyed by item name, skipping nameless rows and letting the
// last of several equal names win, and supplies the built-in rows.
std::map<std::string, CImportEquData> ConversionEquivalences(const std::vector<CImportEquData> &rows) {
  std::map<std::string, CImportEquData> map;
  for (const CImportEquData &row : rows)
    if (!row.itemName.empty()) map[row.itemName] = row;
  return map;
}

std::vector<CImportEquData> DefaultImportRows() {
  return ImportEquivalences::BuiltIn();
}

}  // namespace forge::conformance
