// The global OID tree: linking and unlinking module nodes, lookups by OID
// and by name, and navigation in OID order.
#include "oid_tree.h"

#include <algorithm>
#include <cstring>

namespace vault {
namespace {

constexpr size_t kChunkEntries = 1024;
constexpr size_t kFirstChunkEntries = 64;
constexpr size_t kInitialSlots = 1024;

// The hash of an OID's first K sub-identifiers, for every K at once.
uint64_t Step(uint64_t state, uint32_t arc) {
  return (state ^ arc) * 0x9E3779B97F4A7C15ull;
}
uint64_t Finish(uint64_t state) {
  state ^= state >> 29;
  state *= 0xBF58476D1CE4E5B9ull;
  return state ^ (state >> 32);
}
void PrefixHashes(const OidRef &oid, uint64_t *hashes) {
  uint64_t state = 0x243F6A8885A308D3ull;
  hashes[0] = Finish(state);
  for (uint32_t k = 0; k < oid.count; ++k) {
    state = Step(state, oid.Arc(k));
    hashes[k + 1] = Finish(state);
  }
}

bool OidBefore(const OidTreeEntry *a, const OidTreeEntry *b) {
  return CompareOids(a->oid, b->oid) < 0;
}

// The place of ENTRY among its siblings (which hold it).
size_t PositionOf(const std::vector<OidTreeEntry *> &siblings, const OidTreeEntry *entry) {
  return static_cast<size_t>(std::lower_bound(siblings.begin(), siblings.end(), entry, OidBefore) -
                             siblings.begin());
}

// The same for an entry of the tree: siblings all start with their parent's
// OID, so they are compared from the first sub-identifier after it.
size_t PositionAmongSiblings(const std::vector<OidTreeEntry *> &siblings, const OidTreeEntry *entry) {
  const uint32_t shared = entry->parent ? entry->parent->oid.count : 0;
  auto after = [shared](const OidRef &oid) {
    return OidRef{oid.arcs + 4 * static_cast<size_t>(shared), oid.count - shared};
  };
  const OidRef key = after(entry->oid);
  return static_cast<size_t>(std::lower_bound(siblings.begin(), siblings.end(), key,
                                              [&](const OidTreeEntry *sibling, const OidRef &oid) {
                                                return CompareOids(after(sibling->oid), oid) < 0;
                                              }) -
                             siblings.begin());
}

}  // namespace

OidTree::~OidTree() {
  for (const auto &chunk : chunks_) UnregisterHandles(chunk.get());
}

// --- The entry pool -------------------------------------------------------

OidTreeEntry *OidTree::NewEntry() {
  if (free_.empty() && freshLeft_ == 0) {
    // Chunks double up to their full size: a tree of a few modules does not
    // pay for clearing a thousand entries.
    const size_t size = std::min(kChunkEntries, kFirstChunkEntries << std::min<size_t>(chunks_.size(), 8));
    auto chunk = std::make_unique<OidTreeEntry[]>(size);
    for (size_t i = 0; i < size; ++i) chunk[i].signature = 0;
    RegisterHandles(chunk.get(), size, sizeof(OidTreeEntry), HandleKind::kEntry);
    fresh_ = chunk.get();
    freshLeft_ = size;
    chunks_.push_back(std::move(chunk));
  }
  OidTreeEntry *entry;
  if (!free_.empty()) {
    entry = free_.back();
    free_.pop_back();
  } else {
    entry = fresh_++;
    --freshLeft_;
  }
  entry->signature = kNodeSignature;
  entry->inTree = true;
  entry->nodeClass = kClassEntry;
  entry->treeEntry = entry;
  ++liveEntries_;
  return entry;
}

void OidTree::FreeEntry(OidTreeEntry *entry) {
  entry->signature = 0;
  entry->nodeClass = 0;
  entry->treeEntry = nullptr;
  entry->first = entry->lastNode = nullptr;
  entry->nodeCount = 0;
  entry->byModule.reset();
  entry->oid = OidRef();
  entry->parent = nullptr;
  std::vector<OidTreeEntry *>().swap(entry->children);
  entry->userValue = 0;
  --liveEntries_;
  free_.push_back(entry);
}

// --- The OID index ----------------------------------------------------------

OidTreeEntry *OidTree::Find(const OidRef &oid, uint64_t hash) const {
  if (slots_.empty()) return nullptr;
  size_t mask = slots_.size() - 1;
  for (size_t i = hash & mask; slots_[i]; i = (i + 1) & mask) {
    if (slots_[i]->indexHash == hash && slots_[i]->oid == oid) return slots_[i];
  }
  return nullptr;
}

void OidTree::Reserve(size_t entries) {
  size_t wanted = slots_.empty() ? kInitialSlots : slots_.size();
  while ((used_ + entries) * 2 > wanted) wanted *= 2;
  if (wanted == slots_.size()) return;
  std::vector<OidTreeEntry *> old = std::move(slots_);
  // Room first, its pages made present in one go, then filled.
  slots_.reserve(wanted);
  PrefaultForWrite(slots_.data(), wanted * sizeof(OidTreeEntry *));
  slots_.assign(wanted, nullptr);
  size_t mask = slots_.size() - 1;
  for (OidTreeEntry *entry : old) {
    if (!entry) continue;
    size_t i = entry->indexHash & mask;
    while (slots_[i]) i = (i + 1) & mask;
    slots_[i] = entry;
  }
}

void OidTree::Insert(OidTreeEntry *entry, uint64_t hash) {
  if ((used_ + 1) * 2 > slots_.size()) Reserve(1);
  entry->indexHash = hash;
  size_t mask = slots_.size() - 1;
  size_t i = hash & mask;
  while (slots_[i]) i = (i + 1) & mask;
  slots_[i] = entry;
  ++used_;
}

// Removes ENTRY and closes the gap by shifting back the entries that
// probed past it, so that no search stops early.
void OidTree::Erase(OidTreeEntry *entry, uint64_t hash) {
  if (slots_.empty()) return;
  size_t mask = slots_.size() - 1;
  size_t i = hash & mask;
  while (slots_[i] && slots_[i] != entry) i = (i + 1) & mask;
  if (!slots_[i]) return;
  for (size_t j = (i + 1) & mask; slots_[j]; j = (j + 1) & mask) {
    size_t home = slots_[j]->indexHash & mask;
    // The entry at J may move to I when its home does not lie in (I, J].
    bool between = i <= j ? (home > i && home <= j) : (home > i || home <= j);
    if (!between) {
      slots_[i] = slots_[j];
      i = j;
    }
  }
  slots_[i] = nullptr;
  --used_;
}

// --- Linking ----------------------------------------------------------------

void OidTree::LinkModuleNodes(LoadedModule &module) {
  Reserve(module.nodeCount);
  for (size_t i = 0; i < module.nodeCount; ++i) {
    MibNode *node = &module.nodes[i];
    if (IsLinkable(*node)) LinkNode(node);
  }
  module.linked = true;
  unnamed_.push_back(&module);
}

void OidTree::LinkNode(MibNode *node) {
  uint64_t hashes[kMaxLinkedOidLength + 1];
  PrefixHashes(node->oid, hashes);
  OidTreeEntry *entry = Find(node->oid, hashes[node->oid.count]);
  if (!entry) {
    entry = NewEntry();
    entry->oid = node->oid;
    Insert(entry, hashes[node->oid.count]);
    Attach(entry, hashes);
  }
  if (entry->lastNode) {
    entry->lastNode->nextAtEntry = node;
  } else {
    entry->first = node;
  }
  entry->lastNode = node;
  ++entry->nodeCount;
  entry->byModule.reset();
  node->nextAtEntry = nullptr;
  node->treeEntry = entry;
}

std::vector<OidTreeEntry *> &OidTree::SiblingsOf(const OidTreeEntry *entry) {
  return entry->parent ? entry->parent->children : roots_;
}

const std::vector<OidTreeEntry *> &OidTree::SiblingsOf(const OidTreeEntry *entry) const {
  return entry->parent ? entry->parent->children : roots_;
}

// Places a new entry below its nearest ancestor that has an entry, among its
// siblings in OID order, and takes over the siblings that lie below it.
void OidTree::Attach(OidTreeEntry *entry, const uint64_t *prefixHashes) {
  OidTreeEntry *parent = nullptr;
  for (uint32_t k = entry->oid.count - 1; k >= 1 && !parent; --k) {
    parent = Find(OidRef{entry->oid.arcs, k}, prefixHashes[k]);
  }
  entry->parent = parent;
  std::vector<OidTreeEntry *> &siblings = SiblingsOf(entry);
  // Modules list their nodes in OID order, so a new entry mostly comes last.
  size_t pos =
      siblings.empty() || OidBefore(siblings.back(), entry) ? siblings.size() : PositionOf(siblings, entry);
  siblings.insert(siblings.begin() + static_cast<ptrdiff_t>(pos), entry);
  size_t end = pos + 1;
  while (end < siblings.size() && IsProperPrefix(entry->oid, siblings[end]->oid)) ++end;
  if (end == pos + 1) return;
  entry->children.assign(siblings.begin() + static_cast<ptrdiff_t>(pos + 1),
                         siblings.begin() + static_cast<ptrdiff_t>(end));
  for (OidTreeEntry *child : entry->children) child->parent = entry;
  siblings.erase(siblings.begin() + static_cast<ptrdiff_t>(pos + 1),
                 siblings.begin() + static_cast<ptrdiff_t>(end));
}

void OidTree::UnlinkModuleNodes(LoadedModule &module) {
  auto pending = std::find(unnamed_.begin(), unnamed_.end(), &module);
  bool named = pending == unnamed_.end();
  if (!named) unnamed_.erase(pending);
  std::vector<OidTreeEntry *> emptied;
  for (size_t i = 0; i < module.nodeCount; ++i) {
    MibNode *node = &module.nodes[i];
    auto *entry = static_cast<OidTreeEntry *>(node->treeEntry);
    if (!entry) continue;
    if (named) RemoveName(node);
    UnlinkNode(node);
    if (!entry->first) emptied.push_back(entry);
  }
  // Children before their parents: an emptied entry then has no children
  // left to hand over, and siblings go from the end of their lists.
  for (auto it = emptied.rbegin(); it != emptied.rend(); ++it) Sweep(*it);
  module.linked = false;
}

void OidTree::UnlinkNode(MibNode *node) {
  auto *entry = static_cast<OidTreeEntry *>(node->treeEntry);
  MibNode *previous = nullptr;
  for (MibNode *n = entry->first; n; previous = n, n = n->nextAtEntry) {
    if (n != node) continue;
    (previous ? previous->nextAtEntry : entry->first) = n->nextAtEntry;
    if (entry->lastNode == n) entry->lastNode = previous;
    --entry->nodeCount;
    entry->byModule.reset();
    break;
  }
  if (entry->first) entry->oid = entry->first->oid;
  node->treeEntry = nullptr;
  node->nextAtEntry = nullptr;
}

// Deletes an entry that holds no node: its children move up to its parent.
void OidTree::Sweep(OidTreeEntry *entry) {
  Erase(entry, entry->indexHash);
  std::vector<OidTreeEntry *> &siblings = SiblingsOf(entry);
  size_t pos = PositionOf(siblings, entry);
  if (pos < siblings.size() && siblings[pos] == entry) {
    siblings.erase(siblings.begin() + static_cast<ptrdiff_t>(pos));
    for (OidTreeEntry *child : entry->children) child->parent = entry->parent;
    siblings.insert(siblings.begin() + static_cast<ptrdiff_t>(pos), entry->children.begin(),
                    entry->children.end());
  }
  FreeEntry(entry);
}

// --- Lookups ----------------------------------------------------------------

OidTreeEntry *OidTree::FindEntryByOid(const uint32_t *arcs, size_t count) const {
  if (!arcs || count == 0 || count > kMaxLinkedOidLength) return nullptr;
  uint8_t bytes[4 * kMaxLinkedOidLength];
  for (size_t i = 0; i < count; ++i) smidb::PutU32(bytes + 4 * i, arcs[i]);
  OidRef ref{bytes, static_cast<uint32_t>(count)};
  uint64_t hashes[kMaxLinkedOidLength + 1];
  PrefixHashes(ref, hashes);
  OidTreeEntry *entry = Find(ref, hashes[ref.count]);
  return entry && entry->Representative() ? entry : nullptr;
}

OidTreeEntry *OidTree::FirstChild(const OidTreeEntry *entry) const {
  return entry->children.empty() ? nullptr : entry->children.front();
}

OidTreeEntry *OidTree::NextSibling(const OidTreeEntry *entry) const {
  const std::vector<OidTreeEntry *> &siblings = SiblingsOf(entry);
  size_t pos = PositionAmongSiblings(siblings, entry);
  return pos + 1 < siblings.size() ? siblings[pos + 1] : nullptr;
}

OidTreeEntry *OidTree::PrevSibling(const OidTreeEntry *entry) const {
  const std::vector<OidTreeEntry *> &siblings = SiblingsOf(entry);
  size_t pos = PositionAmongSiblings(siblings, entry);
  return pos > 0 && pos <= siblings.size() ? siblings[pos - 1] : nullptr;
}

// --- The name index ---------------------------------------------------------

void OidTree::IndexPendingNames() {
  if (unnamed_.empty()) return;
  size_t pending = 0;
  for (LoadedModule *module : unnamed_) pending += module->linkedCount;
  names_.reserve(names_.size() + pending);
  for (LoadedModule *module : unnamed_) {
    for (size_t i = 0; i < module->nodeCount; ++i) {
      if (module->nodes[i].treeEntry) AddName(&module->nodes[i]);
    }
  }
  unnamed_.clear();
}

void OidTree::AddName(MibNode *node) {
  auto *entry = static_cast<OidTreeEntry *>(node->treeEntry);
  std::string_view name(node->name);
  std::vector<NameHit> &hits = names_[name];
  auto before = [](const NameHit &hit, const OidTreeEntry *e) { return OidBefore(hit.entry, e); };
  auto pos = hits.empty() || OidBefore(hits.back().entry, entry)
                 ? hits.end()
                 : std::lower_bound(hits.begin(), hits.end(), entry, before);
  if (pos != hits.end() && pos->entry == entry) {
    ++pos->nodes;
  } else {
    hits.insert(pos, NameHit{entry, 1});
  }
}

void OidTree::RemoveName(MibNode *node) {
  auto *entry = static_cast<OidTreeEntry *>(node->treeEntry);
  auto it = names_.find(std::string_view(node->name));
  if (it == names_.end()) return;
  std::vector<NameHit> &hits = it->second;
  auto before = [](const NameHit &hit, const OidTreeEntry *e) { return OidBefore(hit.entry, e); };
  auto pos = std::lower_bound(hits.begin(), hits.end(), entry, before);
  if (pos == hits.end() || pos->entry != entry) return;
  if (--pos->nodes == 0) hits.erase(pos);
  if (hits.empty()) {
    names_.erase(it);
    return;
  }
  // The key is a name in some loaded module's file: when that is the
  // module going away, a node of another module that keeps the name lends
  // it its text (while the key's own module still holds the name, none may).
  const LoadedModule &going = *node->module;
  const auto *key = reinterpret_cast<const uint8_t *>(it->first.data());
  if (key < going.view.Data() || key >= going.view.Data() + going.view.Size()) return;
  for (const NameHit &hit : hits) {
    for (const MibNode *other = hit.entry->first; other; other = other->nextAtEntry) {
      if (other->module == &going || !other->name || it->first != other->name) continue;
      auto handle = names_.extract(it);
      handle.key() = std::string_view(other->name);
      names_.insert(std::move(handle));
      return;
    }
  }
}

OidTreeEntry *OidTree::FindEntryByName(std::string_view name) {
  IndexPendingNames();
  auto it = names_.find(name);
  return it == names_.end() || it->second.empty() ? nullptr : it->second.front().entry;
}

// The module's own names answer: its node of that name at the smallest OID,
// the first in record order at that OID, is the first one the tree holds
// for it in OID and link order. No index of every loaded name is needed:
// the module's table (open addressing, one slot per name, made on its first
// lookup) holds that node for each name.
MibNode *OidTree::FindNodeOfModuleByName(std::string_view name, LoadedModule *module) {
  if (!module || !module->linked) return nullptr;
  std::vector<MibNode *> &table = module->treeNames;
  if (table.empty()) {
    size_t slots = 16;
    while (slots < 2 * static_cast<size_t>(module->linkedCount)) slots *= 2;
    table.assign(slots, nullptr);
    const size_t mask = slots - 1;
    for (size_t i = 0; i < module->nodeCount; ++i) {
      MibNode *node = &module->nodes[i];
      if (!node->treeEntry || !node->name) continue;
      const std::string_view key(node->name);
      for (size_t at = std::hash<std::string_view>()(key) & mask;; at = (at + 1) & mask) {
        MibNode *&slot = table[at];
        if (!slot) {
          slot = node;
          break;
        }
        if (key != slot->name) continue;
        if (OidBefore(static_cast<const OidTreeEntry *>(node->treeEntry),
                      static_cast<const OidTreeEntry *>(slot->treeEntry))) {
          slot = node;
        }
        break;
      }
    }
  }
  const size_t mask = table.size() - 1;
  for (size_t at = std::hash<std::string_view>()(name) & mask; table[at]; at = (at + 1) & mask) {
    if (name == table[at]->name) return table[at];
  }
  return nullptr;
}

}  // namespace vault
