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

// The block of the last handle checked: callers mostly ask about the same
// array many times in a row (the nodes of one module, the elements of one
// list). Emptied whenever a block goes.
struct LastBlock {
  uintptr_t begin = 0;
  Block block{0, 1, HandleKind::kNone};
};
LastBlock &Last() {
  static LastBlock last;
  return last;
}

HandleKind KindIn(uintptr_t begin, const Block &block, uintptr_t address) {
  if (address < begin || address >= block.end || (address - begin) % block.size != 0)
    return HandleKind::kNone;
  return block.kind;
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
  Last() = LastBlock();
}

HandleKind KindOfHandle(const void *handle) {
  if (!handle) return HandleKind::kNone;
  auto address = reinterpret_cast<uintptr_t>(handle);
  LastBlock &last = Last();
  if (address >= last.begin && address < last.block.end) return KindIn(last.begin, last.block, address);
  auto &blocks = Blocks();
  auto it = blocks.upper_bound(address);
  if (it == blocks.begin()) return HandleKind::kNone;
  --it;
  if (address >= it->second.end) return HandleKind::kNone;
  last = LastBlock{it->first, it->second};
  return KindIn(it->first, it->second, address);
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
