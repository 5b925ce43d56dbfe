// The global OID tree of every loaded module: one entry per OID that some
// loaded node defines, kept in ascending OID order. Parents, children and
// siblings are derived from that order (the parent of an entry is its nearest
// ancestor that has an entry), so the tree stays right whatever order modules
// load and unload in.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "loaded_module.h"
#include "node_model.h"

namespace vault {

// Orders OIDs lexicographically by unsigned sub-identifiers, a prefix first.
struct OidLess {
  bool operator()(const std::vector<uint32_t> &a, const std::vector<uint32_t> &b) const {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end());
  }
};

class OidTree {
 public:
  OidTree() = default;
  ~OidTree();
  OidTree(const OidTree &) = delete;
  OidTree &operator=(const OidTree &) = delete;

  void LinkModuleNodes(LoadedModule &module);
  void UnlinkModuleNodes(LoadedModule &module);
  // Deletes the entries that hold no node any more.
  void SweepEmptyEntries();

  [[nodiscard]] OidTreeEntry *First() const;
  [[nodiscard]] OidTreeEntry *FindEntryByOid(const std::vector<uint32_t> &oid) const;
  // The first entry in OID order holding a node of that name (bytes compared).
  [[nodiscard]] OidTreeEntry *FindEntryByName(const std::string &name) const;
  // Among the entries holding a node of that name, in OID order, the first
  // node that belongs to MODULE.
  [[nodiscard]] MibNode *FindNodeOfModuleByName(const std::string &name, const LoadedModule *module) const;

  [[nodiscard]] OidTreeEntry *Parent(const OidTreeEntry *entry) const;
  [[nodiscard]] OidTreeEntry *FirstChild(const OidTreeEntry *entry) const;
  [[nodiscard]] OidTreeEntry *NextSibling(const OidTreeEntry *entry) const;
  [[nodiscard]] OidTreeEntry *PrevSibling(const OidTreeEntry *entry) const;

  [[nodiscard]] size_t EntryCount() const { return entries_.size(); }

 private:
  using EntryMap = std::map<std::vector<uint32_t>, std::unique_ptr<OidTreeEntry>, OidLess>;

  void LinkNode(MibNode *node);
  void UnlinkNode(MibNode *node);
  void AddName(const char *name, OidTreeEntry *entry);
  void RemoveName(const char *name, OidTreeEntry *entry);
  [[nodiscard]] EntryMap::const_iterator SubtreeEnd(const std::vector<uint32_t> &oid) const;

  EntryMap entries_;
  // Entries by the names of their nodes, each list in OID order.
  std::unordered_map<std::string, std::vector<OidTreeEntry *>> names_;
};

[[nodiscard]] bool IsLinkable(const MibNode &node);

}  // namespace vault
