// The compiler's alias file.
#include "forgetree/CompilerAliases.h"

#include "datafolders/data_file.h"

namespace forge {

std::vector<std::pair<std::string, std::string>> ReadCompilerAliases(const std::string &path) {
  std::vector<std::pair<std::string, std::string>> aliases;
  kx::CDataFile file;
  DWORD status = 0;
  if (!file.Load(path, &status, 0)) return aliases;
  for (const kx::CDataFile::Key *key = file.GetFirstKey(kAliasesSection); key != nullptr;
       key = file.GetNextKey(kAliasesSection))
    aliases.emplace_back(key->name, key->value);
  return aliases;
}

}  // namespace forge
