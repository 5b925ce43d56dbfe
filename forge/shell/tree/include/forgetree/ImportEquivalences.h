// The IMPORTS equivalences of the main window: where an item that SMIv1
// and SMIv2 modules define in different modules is found in each, read from
// and written to the profile key "ImportsEqu", with a built-in list when
// the key holds none, and an index by item name.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "forgemodel/ImportEquData.h"
#include "forgetree/Registry.h"

namespace forge {

class ImportEquivalences {
 public:
  // The 27 built-in entries.
  static std::vector<CImportEquData> BuiltIn();
  // "name;v1 module;v2 module;v1 name;" into an entry.
  static CImportEquData Parse(const std::string &text);
  static std::string Format(const CImportEquData &entry);

  // Reads the values of the key in the numeric order of their names; the
  // built-in list when it has none or cannot be read. The index follows.
  void Load(const CRegistry &registry, const std::string &key);
  // Replaces the key by one value per entry, "1" upwards, in one store write.
  bool Save(const CRegistry &registry, const std::string &key) const;
  void Clear();
  void SetEntries(std::vector<CImportEquData> entries);

  const std::vector<CImportEquData> &Entries() const { return entries_; }
  // The entry of an item name (a later entry of the same name wins); null when none.
  const CImportEquData *Find(const std::string &name) const;

 private:
  void Reindex();
  std::vector<CImportEquData> entries_;
  std::map<std::string, size_t> index_;
};

}  // namespace forge
