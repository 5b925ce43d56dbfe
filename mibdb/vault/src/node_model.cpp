// The registry of live handle-able objects, handle resolution and OIDs in place.
#include "node_model.h"

#include <map>

namespace vault {
namespace {

struct Block {
  uintptr_t end;
  size_t size;
  HandleKind kind;
};

// Address ranges of the live object arrays, by their first address.
std::map<uintptr_t, Block> &Blocks() {
  static std::map<uintptr_t, Block> blocks;
  return blocks;
}

}  // namespace

std::vector<uint32_t> OidRef::ToVector() const {
  std::vector<uint32_t> out(count);
  for (uint32_t i = 0; i < count; ++i) out[i] = Arc(i);
  return out;
}

bool OidRef::operator==(const OidRef &other) const {
  if (count != other.count) return false;
  for (uint32_t i = count; i-- > 0;) {
    if (Arc(i) != other.Arc(i)) return false;
  }
  return true;
}

int CompareOids(const OidRef &a, const OidRef &b) {
  uint32_t n = a.count < b.count ? a.count : b.count;
  for (uint32_t i = 0; i < n; ++i) {
    uint32_t x = a.Arc(i), y = b.Arc(i);
    if (x != y) return x < y ? -1 : 1;
  }
  return a.count == b.count ? 0 : (a.count < b.count ? -1 : 1);
}

bool IsProperPrefix(const OidRef &prefix, const OidRef &oid) {
  if (prefix.count >= oid.count) return false;
  for (uint32_t i = 0; i < prefix.count; ++i) {
    if (prefix.Arc(i) != oid.Arc(i)) return false;
  }
  return true;
}

void RegisterHandles(const void *begin, size_t count, size_t size, HandleKind kind) {
  if (!begin || count == 0) return;
  auto start = reinterpret_cast<uintptr_t>(begin);
  Blocks()[start] = Block{start + count * size, size, kind};
}

void UnregisterHandles(const void *begin) {
  Blocks().erase(reinterpret_cast<uintptr_t>(begin));
}

HandleKind KindOfHandle(const void *handle) {
  if (!handle) return HandleKind::kNone;
  auto address = reinterpret_cast<uintptr_t>(handle);
  auto &blocks = Blocks();
  auto it = blocks.upper_bound(address);
  if (it == blocks.begin()) return HandleKind::kNone;
  --it;
  const Block &block = it->second;
  if (address >= block.end || (address - it->first) % block.size != 0) return HandleKind::kNone;
  return block.kind;
}

void RetireNode(MibNode *node) {
  node->signature = 0;
  node->nodeClass = 0;
  node->treeEntry = nullptr;
}

MibNode *ResolveHandle(const void *handle) {
  HandleKind kind = KindOfHandle(handle);
  if (kind == HandleKind::kNone) return nullptr;
  auto *header = static_cast<NodeHeader *>(const_cast<void *>(handle));
  if (header->signature != kNodeSignature) return nullptr;
  switch (kind) {
    case HandleKind::kEntry:
      return static_cast<OidTreeEntry *>(header)->Representative();
    case HandleKind::kSequence:
      return &static_cast<SequenceEntry *>(header)->embedded;
    default:
      return static_cast<MibNode *>(header);
  }
}

NodeHeader *EntryOfHandle(const void *handle) {
  if (KindOfHandle(handle) == HandleKind::kNone) return nullptr;
  auto *header = static_cast<NodeHeader *>(const_cast<void *>(handle));
  if (header->signature != kNodeSignature) return nullptr;
  NodeHeader *entry = header->treeEntry;
  HandleKind kind = KindOfHandle(entry);
  if ((kind != HandleKind::kEntry && kind != HandleKind::kSequence) || entry->signature != kNodeSignature)
    return nullptr;
  return entry;
}

OidTreeEntry *TreeEntryOfHandle(const void *handle) {
  if (KindOfHandle(handle) != HandleKind::kEntry) return nullptr;
  auto *entry = static_cast<OidTreeEntry *>(const_cast<void *>(handle));
  return entry->signature == kNodeSignature ? entry : nullptr;
}

ListElement *ElementOfHandle(const void *handle) {
  if (KindOfHandle(handle) != HandleKind::kElement) return nullptr;
  auto *element = static_cast<ListElement *>(const_cast<void *>(handle));
  if (element->signature != kNodeSignature || element->elementSignature != kElementSignature) return nullptr;
  return element;
}

}  // namespace vault
