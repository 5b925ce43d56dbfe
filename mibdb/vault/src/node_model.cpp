// The registry of live handle-able objects and handle resolution.
#include "node_model.h"

#include <unordered_set>

namespace vault {
namespace {

std::unordered_set<const void *> &LiveHandles() {
  static std::unordered_set<const void *> live;
  return live;
}

}  // namespace

void RegisterHandle(const NodeHeader *object) {
  LiveHandles().insert(object);
}

void UnregisterHandle(const NodeHeader *object) {
  LiveHandles().erase(object);
}

bool IsLiveHandle(const void *handle) {
  return handle && LiveHandles().count(handle) != 0;
}

void RetireNode(MibNode *node) {
  UnregisterHandle(node);
  node->signature = 0;
  node->nodeClass = 0;
  node->treeEntry = nullptr;
  if (auto *element = dynamic_cast<ListElement *>(node)) element->elementSignature = 0;
}

MibNode *ResolveHandle(const void *handle) {
  if (!IsLiveHandle(handle)) return nullptr;
  auto *header = static_cast<NodeHeader *>(const_cast<void *>(handle));
  if (header->signature != kNodeSignature) return nullptr;
  if (auto *entry = dynamic_cast<OidTreeEntry *>(header)) return entry->Representative();
  if (auto *sequence = dynamic_cast<SequenceEntry *>(header)) return &sequence->embedded;
  return dynamic_cast<MibNode *>(header);
}

NodeHeader *EntryOfHandle(const void *handle) {
  if (!IsLiveHandle(handle)) return nullptr;
  auto *header = static_cast<NodeHeader *>(const_cast<void *>(handle));
  if (header->signature != kNodeSignature) return nullptr;
  NodeHeader *entry = header->treeEntry;
  if (!IsLiveHandle(entry) || entry->signature != kNodeSignature) return nullptr;
  return entry;
}

}  // namespace vault
