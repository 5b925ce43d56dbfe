// One IMPORTS equivalence: where an item that an SMIv1 module imports from
// one module is found in SMIv2, possibly under another name.
#pragma once

#include <string>

namespace forge {

struct CImportEquData {
  std::string smiV1Module;
  std::string smiV2Module;
  std::string itemName;  // the key of the main window's equivalence map
  std::string alternateItemName;
};

}  // namespace forge
