// The global OID tree of every loaded module: one entry per OID that some
// loaded node defines. An entry's parent is its nearest ancestor OID that has
// an entry; children are kept in OID order, so the tree stays right whatever
// order modules load and unload in. Entries are found by OID through a hash
// index and by name through a name index that is built when the first name
// lookup asks for it.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "loaded_module.h"
#include "node_model.h"

namespace vault {

class OidTree {
 public:
  OidTree() = default;
  ~OidTree();
  OidTree(const OidTree &) = delete;
  OidTree &operator=(const OidTree &) = delete;

  void LinkModuleNodes(LoadedModule &module);
  // Room in the OID index for ENTRIES more entries (it only grows), so that
  // linking many modules at once does not rebuild it at every doubling.
  void Reserve(size_t entries);
  // Takes the module's nodes out of the tree and deletes the entries that
  // hold no node any more.
  void UnlinkModuleNodes(LoadedModule &module);

  [[nodiscard]] OidTreeEntry *First() const { return roots_.empty() ? nullptr : roots_.front(); }
  [[nodiscard]] OidTreeEntry *FindEntryByOid(const uint32_t *arcs, size_t count) const;
  // The first entry in OID order holding a node of that name (bytes compared).
  [[nodiscard]] OidTreeEntry *FindEntryByName(std::string_view name);
  // Among the entries holding a node of that name, in OID order, the first
  // node that belongs to MODULE (a linked module).
  [[nodiscard]] MibNode *FindNodeOfModuleByName(std::string_view name, LoadedModule *module);

  [[nodiscard]] OidTreeEntry *Parent(const OidTreeEntry *entry) const { return entry->parent; }
  [[nodiscard]] OidTreeEntry *FirstChild(const OidTreeEntry *entry) const;
  [[nodiscard]] OidTreeEntry *NextSibling(const OidTreeEntry *entry) const;
  [[nodiscard]] OidTreeEntry *PrevSibling(const OidTreeEntry *entry) const;

  [[nodiscard]] size_t EntryCount() const { return liveEntries_; }

 private:
  // One name's entries in OID order, each with the number of its linked
  // nodes of that name.
  struct NameHit {
    OidTreeEntry *entry;
    uint32_t nodes;
  };

  void LinkNode(MibNode *node);
  void UnlinkNode(MibNode *node);
  void Sweep(OidTreeEntry *entry);
  void Attach(OidTreeEntry *entry, const uint64_t *prefixHashes);
  [[nodiscard]] std::vector<OidTreeEntry *> &SiblingsOf(const OidTreeEntry *entry);
  [[nodiscard]] const std::vector<OidTreeEntry *> &SiblingsOf(const OidTreeEntry *entry) const;

  // The entry pool: entries live in chunks registered for handles.
  [[nodiscard]] OidTreeEntry *NewEntry();
  void FreeEntry(OidTreeEntry *entry);

  // The hash index of the entries by OID (open addressing, linear probing).
  [[nodiscard]] OidTreeEntry *Find(const OidRef &oid, uint64_t hash) const;
  void Insert(OidTreeEntry *entry, uint64_t hash);
  void Erase(OidTreeEntry *entry, uint64_t hash);

  // The name index, built on the first name lookup and kept up to date after.
  void IndexPendingNames();
  void AddName(MibNode *node);
  void RemoveName(MibNode *node);

  std::vector<OidTreeEntry *> roots_;  // the entries without a parent, in OID order
  std::vector<std::unique_ptr<OidTreeEntry[]>> chunks_;
  std::vector<OidTreeEntry *> free_;  // entries freed again
  OidTreeEntry *fresh_ = nullptr;     // the last chunk's entries never used, from here
  size_t freshLeft_ = 0;
  size_t liveEntries_ = 0;
  std::vector<OidTreeEntry *> slots_;
  size_t used_ = 0;
  struct NameHash {
    using is_transparent = void;
    size_t operator()(std::string_view name) const { return std::hash<std::string_view>()(name); }
  };
  // Keyed by the text of one of the name's linked nodes in its module's
  // file; a module that goes hands its keys on to the nodes that stay.
  std::unordered_map<std::string_view, std::vector<NameHit>, NameHash> names_;
  std::vector<LoadedModule *> unnamed_;  // linked modules whose names are not in the index yet
};

}  // namespace vault
