// A module loaded from its compiled database: the read-only shared view of
// the file, the nodes read from it and its name maps.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "node_model.h"
#include "platform/types.h"

namespace vault {

// A read-only, shared mapping of a whole database file.
class MappedFile {
 public:
  MappedFile() = default;
  ~MappedFile() { Close(); }
  MappedFile(const MappedFile &) = delete;
  MappedFile &operator=(const MappedFile &) = delete;

  // Opens and maps PATH; false when it cannot be opened, is shorter than 10
  // bytes or cannot be mapped.
  [[nodiscard]] bool Open(const std::string &path);
  void Close();
  [[nodiscard]] bool IsOpen() const { return fd_ >= 0; }
  [[nodiscard]] const uint8_t *Data() const { return data_; }
  [[nodiscard]] uint64_t Size() const { return size_; }

 private:
  int fd_ = -1;
  const uint8_t *data_ = nullptr;
  uint64_t size_ = 0;
};

// Values of the module header record.
struct ModuleHeader {
  bool present = false;
  uint32_t version = 0;
  uint32_t created = 0;
  uint32_t flags = 0;
  uint32_t checksum = 0;
  const char *banner = nullptr;
  const char *moduleName = nullptr;
  const char *rootOid = nullptr;
  const char *source1 = nullptr;
  const char *source2 = nullptr;
  const char *firstComment = nullptr;
  const char *lastComment = nullptr;
  const char *lastOid = nullptr;
};

using NameMap = std::map<std::string_view, MibNode *>;

struct LoadedModule {
  LoadedModule() = default;
  ~LoadedModule();
  LoadedModule(const LoadedModule &) = delete;
  LoadedModule &operator=(const LoadedModule &) = delete;

  std::string loadName;          // the text the module was loaded by
  std::string moduleName;        // registration identity, or the whole "SmiFile:" text
  std::string registrationPath;  // empty for a file load
  std::string databasePath;
  MappedFile view;
  ModuleHeader header;
  std::vector<const char *> strings;  // the string table, in index order

  std::vector<std::unique_ptr<MibNode>> nodes;  // the node chain, in record order
  std::vector<std::unique_ptr<ListElement>> elements;
  std::map<std::string_view, std::unique_ptr<SequenceEntry>> sequences;
  NameMap traps;
  NameMap textualConventions;
  NameMap typeAssignments;
  uint32_t linkedCount = 0;

  [[nodiscard]] MibNode *FirstNode() const { return nodes.empty() ? nullptr : nodes.front().get(); }
  // The string-table entry at INDEX, or null.
  [[nodiscard]] const char *String(uint32_t index) const {
    return index < strings.size() ? strings[index] : nullptr;
  }
  // Frees every node, element and SEQUENCE entry and closes the view.
  void FreeNodes();
};

// Reads the records of the module's view into nodes, lists, maps, header
// values and string table. False when the chain cannot be read to its end;
// what was built stays in the module until it is freed.
[[nodiscard]] bool ParseModuleRecords(LoadedModule &module);

// Reads the first record only; false when it is a record but not a module
// header, true otherwise (also when it cannot be read).
[[nodiscard]] bool ReadModuleHeaderOnly(LoadedModule &module);

}  // namespace vault
