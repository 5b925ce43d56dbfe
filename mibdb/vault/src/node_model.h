// In-memory objects of loaded modules: definition nodes, list elements,
// SEQUENCE entries and OID tree entries. Callers receive pointers to them as
// handles. The objects live in arrays (one per module and kind, pools for the
// tree entries) whose address ranges are registered while they live, so a
// handle is checked, and its kind known, before anything is read through it.
// A node reads its texts and codes in place from its record in the module's
// mapped file, and its lists when they are first asked for; it keeps only what
// lookups and lists need.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "smidb/smidb_format.h"

namespace vault {

inline constexpr uint32_t kNodeSignature = 0x17FDEA6C;
inline constexpr uint32_t kElementSignature = 0x628649FF;
inline constexpr uint32_t kNoIndex = smidb::kNoString;
inline constexpr size_t kMaxLinkedOidLength = 128;

// Node classes; 1 is a tree entry (or a SEQUENCE entry, which answers like one).
enum NodeClass : uint32_t {
  kClassEntry = 1,
  kClassOidValue = 2,
  kClassObjectType = 3,
  kClassNotificationType = 4,
  kClassTrapType = 5,
  kClassObjectIdentity = 6,
  kClassObjectGroup = 7,
  kClassNotificationGroup = 8,
  kClassModuleIdentity = 9,
  kClassTextualConvention = 10,
  kClassModuleCompliance = 11,
  kClassAgentCapabilities = 12,
  kClassTypeAssignment = 13,
};

struct LoadedModule;
struct ListElement;
struct OidTreeEntry;

// Makes the whole pages within [BEGIN, BEGIN + BYTES) present for writing in
// one call. Memory about to be filled otherwise costs a page fault per page,
// and on some systems a fault costs far more than filling the page; ranges
// of less than two pages are left to fault. Best effort: where the system
// cannot, the pages fault as before.
void PrefaultForWrite(const void *begin, size_t bytes);

// Memory for an array of objects about to be made at once, its pages made
// present in one go (the array form of new of the objects made in arrays).
inline void *NewPrefaultedArray(size_t bytes) {
  void *memory = ::operator new(bytes);
  PrefaultForWrite(memory, bytes);
  return memory;
}

// An OID in place: little-endian, possibly unaligned sub-identifiers in a
// mapped file (or in a caller's buffer written the same way).
struct OidRef {
  const uint8_t *arcs = nullptr;
  uint32_t count = 0;

  [[nodiscard]] bool Empty() const { return count == 0; }
  [[nodiscard]] uint32_t Arc(uint32_t i) const { return smidb::GetU32(arcs + 4 * static_cast<size_t>(i)); }
  [[nodiscard]] uint32_t Last() const { return Arc(count - 1); }
  [[nodiscard]] std::vector<uint32_t> ToVector() const;
  [[nodiscard]] bool operator==(const OidRef &other) const;
};

// Lexicographic order by unsigned sub-identifiers, a proper prefix first: <0, 0, >0.
[[nodiscard]] int CompareOids(const OidRef &a, const OidRef &b);
// True when PREFIX is a proper prefix of OID.
[[nodiscard]] bool IsProperPrefix(const OidRef &prefix, const OidRef &oid);

// The fields every handle-able object starts with. The fields of the
// objects are ordered so that small ones fill the gaps between pointers
// (a derived object's first small fields go into its base's tail): a loaded
// corpus holds tens of thousands of them.
struct NodeHeader {
  uint32_t signature = kNodeSignature;
  uint32_t nodeClass = 0;
  NodeHeader *treeEntry = nullptr;  // the OidTreeEntry (or SequenceEntry) that holds the node
  bool inTree = true;
};

// One definition of one module.
struct MibNode : NodeHeader {
  static void *operator new[](size_t bytes) { return NewPrefaultedArray(bytes); }
  static void operator delete[](void *memory) noexcept { ::operator delete(memory); }

  bool listsRead = false;  // its lists were read from the records after its own
  uint32_t construct = 0;  // the record kind it was read from
  LoadedModule *module = nullptr;
  const uint8_t *record = nullptr;  // its record in the module's view; null for a SEQUENCE's node
  const char *name = nullptr;
  OidRef oid;
  const char *definingModule = nullptr;
  ListElement *lists = nullptr;    // the head of its first list; heads chain through nextList
  MibNode *nextAtEntry = nullptr;  // the next node of its tree entry, in link order
  uint32_t userValue = 0;          // the caller-defined word of a node handle
};

// One member of a list; it has lists of its own, like a node.
struct ListElement : MibNode {
  uint32_t elementSignature = kElementSignature;
  uint32_t listCode = 0;
  uint32_t elementKind = 0;
  uint32_t clauseMarker = 0;
  MibNode *owner = nullptr;
  ListElement *next = nullptr;      // the next element of the same list
  ListElement *nextList = nullptr;  // list heads only: the head of the owner's next list
  ListElement *last = nullptr;      // list heads only: the last element of the list
  const char *firstText = nullptr;
  const char *secondText = nullptr;
};

// A global SEQUENCE definition: answers like a tree entry through its embedded
// node, which carries the member list; never part of the OID tree.
struct SequenceEntry : NodeHeader {
  static void *operator new[](size_t bytes) { return NewPrefaultedArray(bytes); }
  static void operator delete[](void *memory) noexcept { ::operator delete(memory); }

  MibNode embedded;
  std::string_view name;  // in the module's view
  uint32_t value = 0;
  LoadedModule *module = nullptr;
};

// One OID of the global tree with every loaded node defined at it. Entries
// form a tree: the parent is the nearest ancestor OID that has an entry, the
// children are kept in OID order.
struct OidTreeEntry : NodeHeader {
  static void *operator new[](size_t bytes) { return NewPrefaultedArray(bytes); }
  static void operator delete[](void *memory) noexcept { ::operator delete(memory); }

  uint32_t userValue = 0;
  uint32_t nodeCount = 0;    // the nodes linked at the entry
  MibNode *first = nullptr;  // the nodes in link order; the first is the representative
  MibNode *lastNode = nullptr;
  // Each module's first node at the entry, by load name: made when many
  // modules hold the entry (every module of an installation holds the
  // nodes it imports, such as enterprises) and dropped when its nodes change.
  std::unique_ptr<std::unordered_map<std::string_view, MibNode *>> byModule;
  OidRef oid;  // the representative's OID
  OidTreeEntry *parent = nullptr;
  std::vector<OidTreeEntry *> children;
  uint64_t indexHash = 0;  // the hash of its OID in the tree's index

  [[nodiscard]] MibNode *Representative() const { return first; }
};

// What a live handle points at.
enum class HandleKind { kNone, kNode, kElement, kSequence, kEntry };

// Registry of live handle-able objects, by address ranges (used under the
// interface lock): an array of COUNT objects of SIZE bytes from BEGIN.
void RegisterHandles(const void *begin, size_t count, size_t size, HandleKind kind);
void UnregisterHandles(const void *begin);
// The kind of object HANDLE points at, kNone when it points at none (the
// object's own signature still has to be checked).
[[nodiscard]] HandleKind KindOfHandle(const void *handle);

// Clears the signatures of a node before it is freed.
void RetireNode(MibNode *node);

// The node a handle stands for: a tree entry's representative, a SEQUENCE
// entry's embedded node or the node itself; null for anything else.
[[nodiscard]] MibNode *ResolveHandle(const void *handle);
// The tree or SEQUENCE entry of a handle; null when it has none or is not live.
[[nodiscard]] NodeHeader *EntryOfHandle(const void *handle);
// The live tree entry a handle points at, or null.
[[nodiscard]] OidTreeEntry *TreeEntryOfHandle(const void *handle);
// The live list element a handle points at, or null.
[[nodiscard]] ListElement *ElementOfHandle(const void *handle);

}  // namespace vault
