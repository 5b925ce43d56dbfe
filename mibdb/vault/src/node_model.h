// In-memory objects of loaded modules: definition nodes, list elements,
// SEQUENCE entries and OID tree entries. Callers receive pointers to them as
// handles; every such object is registered while it lives, so a handle is
// checked before anything is read through it.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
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

// The fields every handle-able object starts with.
struct NodeHeader {
  uint32_t signature = kNodeSignature;
  bool inTree = true;
  uint32_t nodeClass = 0;
  NodeHeader *treeEntry = nullptr;  // the OidTreeEntry (or SequenceEntry) that holds the node
  virtual ~NodeHeader() = default;
};

// One definition of one module.
struct MibNode : NodeHeader {
  MibNode *nextInModule = nullptr;
  LoadedModule *module = nullptr;
  const char *description = nullptr;
  const char *reference = nullptr;
  const char *comment = nullptr;
  uint32_t line = 0;
  uint32_t construct = 0;
  const char *name = nullptr;
  // Sub-identifiers are read out of the record: in the file they are
  // little-endian and need not be aligned.
  std::vector<uint32_t> oid;
  const char *definingModule = nullptr;
  std::vector<ListElement *> listHeads;

  // Class fields (which ones apply depends on the node class).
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

  // The caller-defined word of a node handle (tree entries keep their own).
  uint32_t userValue = 0;
};

// One member of a list; it has lists of its own, like a node.
struct ListElement : MibNode {
  uint32_t elementSignature = kElementSignature;
  MibNode *owner = nullptr;
  ListElement *next = nullptr;
  uint32_t listCode = 0;
  uint32_t elementKind = 0;
  uint32_t clauseMarker = 0;
  std::optional<smidb::RecordView> record;
  const char *firstText = nullptr;
  const char *secondText = nullptr;
};

// A global SEQUENCE definition: answers like a tree entry through its embedded
// node, which carries the member list; never part of the OID tree.
struct SequenceEntry : NodeHeader {
  MibNode embedded;
  std::string name;
  uint32_t value = 0;
  LoadedModule *module = nullptr;
};

// One OID of the global tree with every loaded node defined at it.
struct OidTreeEntry : NodeHeader {
  std::vector<MibNode *> nodes;  // in link order; the first is the representative
  std::vector<uint32_t> oid;
  uint32_t userValue = 0;

  [[nodiscard]] MibNode *Representative() const { return nodes.empty() ? nullptr : nodes.front(); }
};

// Registry of live handle-able objects (used under the interface lock).
void RegisterHandle(const NodeHeader *object);
void UnregisterHandle(const NodeHeader *object);
[[nodiscard]] bool IsLiveHandle(const void *handle);

// Clears the signatures and unregisters a node (and its lists) before it is freed.
void RetireNode(MibNode *node);

// The node a handle stands for: a tree entry's representative, a SEQUENCE
// entry's embedded node or the node itself; null for anything else.
[[nodiscard]] MibNode *ResolveHandle(const void *handle);
// The tree or SEQUENCE entry of a handle; null when it has none or is not live.
[[nodiscard]] NodeHeader *EntryOfHandle(const void *handle);

}  // namespace vault
