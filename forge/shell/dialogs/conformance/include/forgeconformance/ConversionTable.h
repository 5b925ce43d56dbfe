// The IMPORTS equivalences as the SMI conversion looks them up. Kept apart
// from the frame's table class so that the conversion's own header, which
// names its lookup the same way, can be included beside this one.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "forgemodel/ImportEquData.h"

namespace forge::conformance {

// By item name, a later row of the same name winning, rows without a name left out.
std::map<std::string, CImportEquData> ConversionEquivalences(const std::vector<CImportEquData> &rows);
// The rows "&Default" fills the dialog with.
std::vector<CImportEquData> DefaultImportRows();

}  // namespace forge::conformance
