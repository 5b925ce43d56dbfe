// Atlas's record of one registered module: four texts, each possibly empty.
#pragma once

#include <string>

namespace atlas {

struct CMibModule {
  std::string name;
  std::string sourcePath;
  std::string databasePath;
  std::string rootOid;

  [[nodiscard]] bool Compiled() const { return !databasePath.empty(); }
  [[nodiscard]] bool HasSource() const { return !sourcePath.empty(); }
};

}  // namespace atlas
