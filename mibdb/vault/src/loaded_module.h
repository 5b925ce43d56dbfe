// A module loaded from its compiled database: the bytes of the file, the
// nodes read from them and its name tables.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "node_model.h"
#include "platform/types.h"

namespace vault {

// The bytes of a whole database file, read-only. The compiler replaces a
// database by renaming a new file over it, but another program may write
// one in place, so a module kept loaded reads a copy of its own; a short
// look at a file's header reads a copy of its first record.
//
// Freeing that memory (or a mapping) is dear, though, and costs about as
// much for many adjacent regions as for one. A closed one is therefore
// kept: a later open of the same file (same device, inode, size and times)
// takes it again. The kept ones are freed together when they pass a bound
// in count or bytes; those whose paths no longer name their files when they
// are closed, when another is closed, or when every module is unloaded, go
// at once.
class MappedFile {
 public:
  MappedFile() = default;
  ~MappedFile() { Close(); }
  MappedFile(const MappedFile &) = delete;
  MappedFile &operator=(const MappedFile &) = delete;

  // The closed mappings kept for reuse: at most this many, of at most this
  // many bytes together.
  static constexpr size_t kKeptMappings = 256;
  static constexpr uint64_t kKeptBytes = uint64_t{64} << 20;

  // Opens PATH and makes its bytes readable; false when it cannot be opened,
  // is no regular file, is shorter than 10 bytes or cannot be read. WHOLE:
  // all of it is about to be read and kept, so the bytes are a copy of the
  // process's own that no later change to the file reaches; else, for a
  // short look at its start, the bytes may be a copy of its first record
  // alone (Size() is then that record's size).
  [[nodiscard]] bool Open(const std::string &path, bool whole = true);
  void Close();
  [[nodiscard]] bool IsOpen() const { return data_ != nullptr; }
  [[nodiscard]] const uint8_t *Data() const { return data_; }
  [[nodiscard]] uint64_t Size() const { return size_; }

  // Unmaps the kept mappings whose paths no longer name their files.
  static void SweepKept();

 private:
  std::string path_;
  const uint8_t *data_ = nullptr;
  uint64_t size_ = 0;
  bool copied_ = false;
  bool partial_ = false;  // the first record alone
  // What identifies the file's contents: a mapping is reused only for the same.
  uint64_t device_ = 0, inode_ = 0;
  int64_t modified_ = 0, changed_ = 0;  // nanoseconds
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

// Definitions by name, in byte order of the names; the first definition
// stored under a name is the one kept.
template <typename T>
class NameTable {
 public:
  void Add(std::string_view name, T *value) { items_.emplace_back(name, value); }
  // Sorts the names and drops the later definitions of a name.
  void Freeze() {
    std::stable_sort(items_.begin(), items_.end(),
                     [](const auto &a, const auto &b) { return a.first < b.first; });
    items_.erase(std::unique(items_.begin(), items_.end(),
                             [](const auto &a, const auto &b) { return a.first == b.first; }),
                 items_.end());
  }
  [[nodiscard]] T *Find(std::string_view name) const {
    auto it = std::lower_bound(items_.begin(), items_.end(), name,
                               [](const auto &item, std::string_view key) { return item.first < key; });
    return it != items_.end() && it->first == name ? it->second : nullptr;
  }
  [[nodiscard]] const std::vector<std::pair<std::string_view, T *>> &Items() const { return items_; }
  void Clear() { items_.clear(); }

 private:
  std::vector<std::pair<std::string_view, T *>> items_;
};

// The values a definition record carries besides its name and OID, read from
// the record when asked for; which ones apply depends on the record's kind.
struct NodeFields {
  const char *description = nullptr;
  const char *reference = nullptr;
  const char *comment = nullptr;
  uint32_t line = 0;
  uint32_t syntax = 0;
  uint32_t status = 0;
  uint32_t access = 0;
  uint32_t baseNameIndex = kNoIndex;
  uint32_t syntaxNameIndex = kNoIndex;
  uint32_t tableMarker = 0;
  uint32_t trapNumber = 0;
  uint32_t enterpriseIndex = kNoIndex;
  const char *units = nullptr;
  const char *lastUpdated = nullptr;
  const char *organization = nullptr;
  const char *contactInfo = nullptr;
  const char *displayHint = nullptr;
  const char *productRelease = nullptr;
};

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

  // The node chain in record order and the SEQUENCE entries, each one array
  // registered for handles while the module lives; the list elements of a
  // node or SEQUENCE, made when its lists are first asked for, adjacent in
  // blocks shared by many nodes. Only the slots of a block made elements so
  // far are registered, so no handle to any other is taken.
  std::unique_ptr<MibNode[]> nodes;
  size_t nodeCount = 0;
  std::unique_ptr<SequenceEntry[]> sequenceEntries;
  size_t sequenceCount = 0;
  // A slot becomes an element when it is made in place, and the pages of
  // slots never handed out are never touched.
  struct FreeBlock {
    void operator()(ListElement *block) const { std::free(block); }
  };
  struct ElementBlock {
    std::unique_ptr<ListElement, FreeBlock> elements;
    size_t count = 0;    // slots
    size_t used = 0;     // slots handed out, from the first
    size_t present = 0;  // slots whose pages were made present ahead of use
  };
  std::vector<ElementBlock> elementBlocks;
  // The records of the module that may become list elements: each makes at
  // most one, so a first block of this many slots holds all of them.
  size_t elementRecords = 0;
  static constexpr size_t kFirstElementBlockSlots = 16;
  static constexpr size_t kElementBlockSlots = 256;
  // When the slots handed out reach beyond those made present so far, the
  // pages of as many slots again as are in use (at most this many more) are
  // made present with them: a module whose lists are read node after node
  // gets its pages in a few calls, one whose lists are read for a few nodes
  // gets no more pages than it uses.
  static constexpr size_t kPresentAheadSlots = (size_t{64} << 10) / sizeof(ListElement);
  // COUNT adjacent element slots, to be made elements in place at once;
  // null when there is no memory for them. ReturnElements always follows.
  [[nodiscard]] ListElement *TakeElements(size_t count);
  // Gives back the last COUNT slots taken, unfilled, and registers the
  // block's elements for handles.
  void ReturnElements(size_t count);

  NameTable<SequenceEntry> sequences;
  NameTable<MibNode> traps;
  NameTable<MibNode> textualConventions;
  NameTable<MibNode> typeAssignments;
  uint32_t linkedCount = 0;  // the nodes that go into the OID tree
  bool linked = false;       // its nodes are in the OID tree
  // Its nodes in the OID tree by name (bytes compared), the one a lookup of
  // the name in this module gives for each; made when a name is first looked
  // up in this module (empty before).
  std::vector<MibNode *> treeNames;

  [[nodiscard]] MibNode *FirstNode() const { return nodeCount ? &nodes[0] : nullptr; }
  // The string-table entry at INDEX, or null.
  [[nodiscard]] const char *String(uint32_t index) const {
    return index < strings.size() ? strings[index] : nullptr;
  }
  // The checked view of a node's record; an invalid view for a node without one.
  [[nodiscard]] smidb::RecordView RecordOf(const MibNode &node) const;
  // Frees every node, element and SEQUENCE entry and closes the view.
  void FreeNodes();
};

// Reads the records of the module's view into nodes, lists, name tables,
// header values and string table. False when the chain cannot be read to its
// end (nothing is then kept but the view).
[[nodiscard]] bool ParseModuleRecords(LoadedModule &module);

// Reads the first record only; false when it is a record but not a module
// header, true otherwise (also when it cannot be read).
[[nodiscard]] bool ReadModuleHeaderOnly(LoadedModule &module);

// The first list of a node, a SEQUENCE's node or a list element: the lists
// are read from the records that follow the node's own when first asked for.
[[nodiscard]] ListElement *ListsOf(MibNode &node);

// The texts and codes of a node, read from its record (under the interface
// lock); valid until the next call.
[[nodiscard]] const NodeFields &FieldsOf(const MibNode &node);
// Forgets the fields read last: nodes are being freed.
void ForgetNodeFields();

// The source line of a list element, read from its record.
[[nodiscard]] uint32_t ElementLine(const ListElement &element);

// True for nodes that enter the OID tree.
[[nodiscard]] bool IsLinkable(const MibNode &node);

}  // namespace vault
