// The registry of live handle-able objects, handle resolution and OIDs in place.
#include "node_model.h"

#include <sys/mman.h>
#include <unistd.h>

#include <map>

namespace vault {
namespace {

// An array of objects of one size: whether an address is the start of one
// of them is told without a division, by the odd factor's inverse modulo
// 2^64 (an offset is a multiple of the size when its low bits are clear and
// the rest times the inverse stays within the multiples that fit in 64 bits).
struct Block {
  uintptr_t end;
  HandleKind kind;
  unsigned shift;    // the size's trailing zero bits
  uint64_t inverse;  // of the size's odd factor, modulo 2^64
  uint64_t limit;    // the largest multiple of the odd factor, divided by it

  static Block Of(uintptr_t end, size_t size, HandleKind kind) {
    Block block{end, kind, 0, 1, ~uint64_t{0}};
    if (size == 0) return block;
    block.shift = static_cast<unsigned>(__builtin_ctzll(size));
    const uint64_t odd = size >> block.shift;
    uint64_t inverse = odd;  // correct to 3 bits; each step doubles them
    for (int i = 0; i < 5; ++i) inverse *= 2 - odd * inverse;
    block.inverse = inverse;
    block.limit = ~uint64_t{0} / odd;
    return block;
  }
  [[nodiscard]] bool StartsObject(uintptr_t offset) const {
    if (offset & ((uintptr_t{1} << shift) - 1)) return false;
    return (static_cast<uint64_t>(offset >> shift) * inverse) <= limit;
  }
};

// Address ranges of the live object arrays, by their first address. Never
// destroyed: a program's own static objects may unload modules while the
// process ends, after this file's statics would be gone.
std::map<uintptr_t, Block> &Blocks() {
  static auto *blocks = new std::map<uintptr_t, Block>;
  return *blocks;
}

// The blocks of the last handles checked: callers mostly ask about a few
// arrays many times in a row (the tree entries, the nodes of one module, the
// elements of one list). Emptied whenever a block goes.
struct RecentBlock {
  uintptr_t begin = 0;
  Block block{0, HandleKind::kNone, 0, 1, 0};
};
constexpr size_t kRecentBlocks = 4;
struct RecentBlocks {
  RecentBlock blocks[kRecentBlocks];
  size_t hit = 0;   // the one that held the last handle checked
  size_t next = 0;  // the one replaced next
};
RecentBlocks gRecent;

HandleKind KindIn(uintptr_t begin, const Block &block, uintptr_t address) {
  if (address < begin || address >= block.end || !block.StartsObject(address - begin))
    return HandleKind::kNone;
  return block.kind;
}

}  // namespace

void PrefaultForWrite(const void *begin, size_t bytes) {
#ifdef MADV_POPULATE_WRITE
  static const uintptr_t page = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
  if (!begin || page == 0 || bytes < 2 * page) return;
  // Only the pages wholly inside the range: the pages at its ends may hold
  // other objects, and are left to fault if they are fresh.
  const auto start = reinterpret_cast<uintptr_t>(begin);
  const uintptr_t first = (start + page - 1) & ~(page - 1);
  const uintptr_t last = (start + bytes) & ~(page - 1);
  if (last > first) (void)madvise(reinterpret_cast<void *>(first), last - first, MADV_POPULATE_WRITE);
#else
  (void)begin;
  (void)bytes;
#endif
}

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
  const Block block = Block::Of(start + count * size, size, kind);
  Blocks()[start] = block;
  // A block registered again (grown or shrunk) stays in the recent ones;
  // no other recent block can overlap it.
  for (RecentBlock &recent : gRecent.blocks) {
    if (recent.begin == start) recent.block = block;
  }
}

void UnregisterHandles(const void *begin) {
  Blocks().erase(reinterpret_cast<uintptr_t>(begin));
  gRecent = RecentBlocks();
}

HandleKind KindOfHandle(const void *handle) {
  if (!handle) return HandleKind::kNone;
  auto address = reinterpret_cast<uintptr_t>(handle);
  const RecentBlock &last = gRecent.blocks[gRecent.hit];
  if (address >= last.begin && address < last.block.end) return KindIn(last.begin, last.block, address);
  for (size_t i = 0; i < kRecentBlocks; ++i) {
    const RecentBlock &recent = gRecent.blocks[i];
    if (address >= recent.begin && address < recent.block.end) {
      gRecent.hit = i;
      return KindIn(recent.begin, recent.block, address);
    }
  }
  auto &blocks = Blocks();
  auto it = blocks.upper_bound(address);
  if (it == blocks.begin()) return HandleKind::kNone;
  --it;
  if (address >= it->second.end) return HandleKind::kNone;
  gRecent.hit = gRecent.next;
  gRecent.blocks[gRecent.next] = RecentBlock{it->first, it->second};
  gRecent.next = (gRecent.next + 1) % kRecentBlocks;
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
