// The global OID tree: linking and unlinking module nodes, lookups and
// navigation in OID order.
#include "oid_tree.h"

#include <algorithm>
#include <cstring>

namespace vault {
namespace {

bool IsPrefix(const std::vector<uint32_t> &prefix, const std::vector<uint32_t> &oid) {
  return prefix.size() < oid.size() && std::equal(prefix.begin(), prefix.end(), oid.begin());
}

}  // namespace

bool IsLinkable(const MibNode &node) {
  if (!node.inTree || !node.name) return false;
  if (node.nodeClass == kClassTrapType || node.nodeClass == kClassTextualConvention ||
      node.nodeClass == kClassTypeAssignment) {
    return false;
  }
  return !node.oid.empty() && node.oid.size() <= kMaxLinkedOidLength;
}

OidTree::~OidTree() {
  for (auto &entry : entries_) UnregisterHandle(entry.second.get());
}

void OidTree::LinkModuleNodes(LoadedModule &module) {
  module.linkedCount = 0;
  for (auto &node : module.nodes) {
    if (!IsLinkable(*node)) continue;
    ++module.linkedCount;
    LinkNode(node.get());
  }
}

void OidTree::UnlinkModuleNodes(LoadedModule &module) {
  for (auto &node : module.nodes) {
    if (node->signature == kNodeSignature && node->name && !node->oid.empty()) UnlinkNode(node.get());
  }
}

void OidTree::LinkNode(MibNode *node) {
  auto it = entries_.find(node->oid);
  if (it == entries_.end()) {
    auto entry = std::make_unique<OidTreeEntry>();
    entry->nodeClass = kClassEntry;
    entry->treeEntry = entry.get();
    entry->oid = node->oid;
    RegisterHandle(entry.get());
    it = entries_.emplace(node->oid, std::move(entry)).first;
  }
  OidTreeEntry *entry = it->second.get();
  entry->nodes.push_back(node);
  node->treeEntry = entry;
  AddName(node->name, entry);
}

void OidTree::UnlinkNode(MibNode *node) {
  auto it = entries_.find(node->oid);
  if (it == entries_.end()) return;
  OidTreeEntry *entry = it->second.get();
  auto &nodes = entry->nodes;
  nodes.erase(std::remove(nodes.begin(), nodes.end(), node), nodes.end());
  node->treeEntry = nullptr;
  bool nameLeft = std::any_of(nodes.begin(), nodes.end(), [node](const MibNode *n) {
    return n->name && std::strcmp(n->name, node->name) == 0;
  });
  if (!nameLeft) RemoveName(node->name, entry);
}

void OidTree::AddName(const char *name, OidTreeEntry *entry) {
  auto &list = names_[name];
  auto pos = std::lower_bound(
      list.begin(), list.end(), entry,
      [](const OidTreeEntry *a, const OidTreeEntry *b) { return OidLess()(a->oid, b->oid); });
  if (pos != list.end() && *pos == entry) return;
  list.insert(pos, entry);
}

void OidTree::RemoveName(const char *name, OidTreeEntry *entry) {
  auto it = names_.find(name);
  if (it == names_.end()) return;
  auto &list = it->second;
  list.erase(std::remove(list.begin(), list.end(), entry), list.end());
  if (list.empty()) names_.erase(it);
}

void OidTree::SweepEmptyEntries() {
  for (auto it = entries_.begin(); it != entries_.end();) {
    if (it->second->nodes.empty()) {
      OidTreeEntry *entry = it->second.get();
      UnregisterHandle(entry);
      entry->signature = 0;
      entry->nodeClass = 0;
      entry->treeEntry = nullptr;
      it = entries_.erase(it);
    } else {
      ++it;
    }
  }
}

OidTreeEntry *OidTree::First() const {
  for (const auto &entry : entries_) {
    if (entry.second->Representative()) return entry.second.get();
  }
  return nullptr;
}

OidTreeEntry *OidTree::FindEntryByOid(const std::vector<uint32_t> &oid) const {
  if (oid.empty()) return nullptr;
  auto it = entries_.find(oid);
  if (it == entries_.end() || !it->second->Representative()) return nullptr;
  return it->second.get();
}

OidTreeEntry *OidTree::FindEntryByName(const std::string &name) const {
  auto it = names_.find(name);
  return it == names_.end() || it->second.empty() ? nullptr : it->second.front();
}

MibNode *OidTree::FindNodeOfModuleByName(const std::string &name, const LoadedModule *module) const {
  auto it = names_.find(name);
  if (it == names_.end()) return nullptr;
  for (OidTreeEntry *entry : it->second) {
    for (MibNode *node : entry->nodes) {
      if (node->module == module && node->name && name == node->name) return node;
    }
  }
  return nullptr;
}

OidTreeEntry *OidTree::Parent(const OidTreeEntry *entry) const {
  std::vector<uint32_t> prefix = entry->oid;
  while (prefix.size() > 1) {
    prefix.pop_back();
    auto it = entries_.find(prefix);
    if (it != entries_.end()) return it->second.get();
  }
  return nullptr;
}

// The first entry after every OID that begins with OID.
OidTree::EntryMap::const_iterator OidTree::SubtreeEnd(const std::vector<uint32_t> &oid) const {
  std::vector<uint32_t> bound = oid;
  while (!bound.empty()) {
    if (bound.back() != UINT32_MAX) {
      ++bound.back();
      return entries_.lower_bound(bound);
    }
    bound.pop_back();
  }
  return entries_.end();
}

OidTreeEntry *OidTree::FirstChild(const OidTreeEntry *entry) const {
  auto it = entries_.upper_bound(entry->oid);
  if (it == entries_.end() || !IsPrefix(entry->oid, it->first)) return nullptr;
  return it->second.get();
}

OidTreeEntry *OidTree::NextSibling(const OidTreeEntry *entry) const {
  auto it = SubtreeEnd(entry->oid);
  if (it == entries_.end()) return nullptr;
  OidTreeEntry *parent = Parent(entry);
  if (parent ? IsPrefix(parent->oid, it->first) : Parent(it->second.get()) == nullptr)
    return it->second.get();
  return nullptr;
}

OidTreeEntry *OidTree::PrevSibling(const OidTreeEntry *entry) const {
  auto it = entries_.find(entry->oid);
  if (it == entries_.end() || it == entries_.begin()) return nullptr;
  OidTreeEntry *parent = Parent(entry);
  OidTreeEntry *candidate = std::prev(it)->second.get();
  if (candidate == parent) return nullptr;
  // The entry just before is the previous sibling or lies in its subtree.
  while (candidate) {
    OidTreeEntry *up = Parent(candidate);
    if (up == parent) return candidate;
    candidate = up;
  }
  return nullptr;
}

}  // namespace vault
