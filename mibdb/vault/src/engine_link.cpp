// What the library asks of the SNMP engine: starting it once per process,
// OID texts and copies, and the exports that hand engine OIDs to callers
// (node OIDs, lookup by OID, module OID fetches without loading).
#include <mutex>

#include "conduit/conduit.h"
#include "frame.h"
#include "node_attributes.h"
#include "platform/text.h"
#include "vault/vault.h"

namespace vault {

void StartEngineOnce() {
  // Every exported call passes here: after the first, a guarded static costs
  // one load, where a once-flag would cost a call with thread-local state.
  [[maybe_unused]] static const bool started = [] {
    smiUINT32 scratch = 0;
    (void)SnmpStartup(&scratch, &scratch, &scratch, &scratch, &scratch);
    return true;
  }();
}

namespace {

// Runs an engine call. The first SnmpCleanup of any user in the process stops
// the engine for all of them, so a call refused because the engine is not
// started starts it again and runs once more: the library keeps working for
// a program that stopped and restarted its own use of the engine.
template <typename Call>
SNMPAPI_STATUS WithEngine(Call call) {
  SNMPAPI_STATUS status = call();
  if (status != SNMPAPI_SUCCESS && SnmpGetLastError(0) == SNMPAPI_NOT_INITIALIZED) {
    smiUINT32 scratch = 0;
    if (SnmpStartup(&scratch, &scratch, &scratch, &scratch, &scratch) == SNMPAPI_SUCCESS) status = call();
  }
  return status;
}

}  // namespace

DWORD OidToText(const OidRef &ref, char *buffer, DWORD size) {
  std::vector<uint32_t> oid = ref.ToVector();
  smiOID source{static_cast<smiUINT32>(oid.size()), oid.data()};
  if (WithEngine([&] { return SnmpOidToStr(&source, size, buffer); }) == SNMPAPI_SUCCESS) return kOk;
  return SnmpGetLastError(0);
}

}  // namespace vault

using namespace vault;

namespace {

std::vector<uint32_t> OidOf(const smiOID *oid) {
  if (!oid || !oid->ptr || oid->len == 0) return {};
  return std::vector<uint32_t>(oid->ptr, oid->ptr + oid->len);
}

// Number of leading sub-identifiers two OIDs share.
size_t SharedPrefix(const std::vector<uint32_t> &a, const OidRef &b) {
  size_t n = 0;
  while (n < a.size() && n < b.count && a[n] == b.Arc(static_cast<uint32_t>(n))) ++n;
  return n;
}
size_t SharedPrefix(const OidRef &a, const OidRef &b) {
  uint32_t n = 0;
  while (n < a.count && n < b.count && a.Arc(n) == b.Arc(n)) ++n;
  return n;
}

bool IsTableOrRow(const MibNode &node) {
  if (node.construct != smidb::kObjectType) return false;
  uint32_t marker = FieldsOf(node).tableMarker;
  return marker == smidb::object::kMarkerTable || marker == smidb::object::kMarkerRow;
}

// How the nodes of MODULE cover OID: status 1 when a node has it (or an object
// below a table or row it reaches), 2 otherwise; the match word as described
// in the header.
void FetchOidInModule(LoadedModule &module, const std::vector<uint32_t> &oid, DWORD *status, DWORD *match) {
  *status = 2;
  module.linkedCount = 0;
  size_t best = 0;
  uint32_t bestClass = 0;
  const MibNode *table = nullptr;
  bool viaTable = false, ownNode = false;
  auto definedHere = [&module](const MibNode &node) {
    return !module.moduleName.empty() && node.definingModule && module.moduleName == node.definingModule;
  };
  for (size_t i = 0; i < module.nodeCount; ++i) {
    const MibNode &node = module.nodes[i];
    if (!node.inTree || !node.name || node.oid.Empty()) continue;
    if (node.nodeClass == kClassTrapType || node.nodeClass == kClassTextualConvention ||
        node.nodeClass == kClassTypeAssignment) {
      continue;
    }
    ++module.linkedCount;
    if (oid.empty()) continue;
    size_t shared = SharedPrefix(oid, node.oid);
    bool exact = false;
    if (shared > best) {
      best = shared;
      bestClass = node.nodeClass;
      viaTable = false;
      if (IsTableOrRow(node)) {
        table = &node;
        viaTable = true;
      } else if (table && node.construct == smidb::kObjectType &&
                 SharedPrefix(node.oid, table->oid) == table->oid.count) {
        viaTable = true;
        exact = true;
      } else {
        table = nullptr;
      }
      ownNode = definedHere(node);
    }
    if (exact || (shared == oid.size() && shared == node.oid.count)) {
      ownNode = definedHere(node);
      *status = 1;
      break;
    }
  }
  *match = static_cast<DWORD>((std::min<size_t>(best, 0xFFFF)) | ((bestClass & 0x3FFF) << 16)) |
           (viaTable ? 1u << 30 : 0u) | (ownNode ? 1u << 31 : 0u);
}

}  // namespace

KX_EXPORT BOOL VltGetNodeOid(hVltNode handle, int item, smiOID *oid) {
  return RunFramed<BOOL>(FALSE, [&](Database &, DWORD &code) -> BOOL {
    MibNode *node = ResolveHandle(handle);
    if (!node) {
      code = kErrBadNode;
      return FALSE;
    }
    if (item != 3 || node->construct == smidb::kTrapType || node->construct == smidb::kTextualConvention ||
        node->construct == smidb::kTypeAssignment) {
      code = kErrNoInformation;
      return FALSE;
    }
    if (!oid) {
      code = kErrException;
      return FALSE;
    }
    // The arcs in place are little-endian and may be unaligned: the engine
    // copies them from an aligned copy (on the stack for any OID the tree holds).
    uint32_t local[kMaxLinkedOidLength];
    std::vector<uint32_t> heap;
    uint32_t *arcs = local;
    if (node->oid.count > kMaxLinkedOidLength) {
      heap = node->oid.ToVector();
      arcs = heap.data();
    } else {
      for (uint32_t i = 0; i < node->oid.count; ++i) local[i] = node->oid.Arc(i);
    }
    smiOID source{node->oid.count, node->oid.count ? arcs : nullptr};
    if (WithEngine([&] { return SnmpOidCopy(&source, oid); }) != SNMPAPI_SUCCESS) {
      code = SnmpGetLastError(0);
      return FALSE;
    }
    return TRUE;
  });
}

KX_EXPORT hVltNode VltMapOidToNode(const smiOID *oid) {
  return RunFramed<hVltNode>(nullptr, [&](Database &db, DWORD &code) -> hVltNode {
    OidTreeEntry *entry = oid ? db.Tree().FindEntryByOid(oid->ptr, oid->len) : nullptr;
    if (!entry) code = kErrUnknownNode;
    return reinterpret_cast<hVltNode>(static_cast<NodeHeader *>(entry));
  });
}

KX_EXPORT BOOL VltFeetchModuleOid(const char *module, int, const smiOID *oid, DWORD *matchKind,
                                  DWORD *matchRecord) {
  return RunFramed<BOOL>(FALSE, [&](Database &db, DWORD &code) -> BOOL {
    if (!matchKind || !matchRecord) {
      code = kErrException;
      return FALSE;
    }
    *matchKind = 2;
    *matchRecord = 0;
    std::unique_ptr<LoadedModule> opened;
    code = db.OpenModule(module ? module : "", true, &opened);
    if (code != kOk) return FALSE;
    if (!ParseModuleRecords(*opened)) {
      code = kErrDatabase;
      return FALSE;
    }
    FetchOidInModule(*opened, OidOf(oid), matchKind, matchRecord);
    return TRUE;
  });
}

KX_EXPORT BOOL VltFeetchModuleRootOid(const char *module, smiOID *rootOid, smiOID *lastOid, DWORD *reserved) {
  return RunFramed<BOOL>(FALSE, [&](Database &db, DWORD &code) -> BOOL {
    if (!rootOid || !lastOid || !reserved) {
      code = kErrException;
      return FALSE;
    }
    *reserved = 0;
    *rootOid = smiOID{0, nullptr};
    *lastOid = smiOID{0, nullptr};
    std::unique_ptr<LoadedModule> opened;
    code = db.OpenModule(module ? module : "", false, &opened, true);
    if (code != kOk) return FALSE;
    if (!ReadModuleHeaderOnly(*opened)) {
      code = kErrDatabase;
      return FALSE;
    }
    // A text that is no OID ("None") leaves its OID empty.
    if (opened->header.rootOid &&
        WithEngine([&] { return SnmpStrToOid(opened->header.rootOid, rootOid); }) != SNMPAPI_SUCCESS) {
      *rootOid = smiOID{0, nullptr};
    }
    if (opened->header.lastOid &&
        WithEngine([&] { return SnmpStrToOid(opened->header.lastOid, lastOid); }) != SNMPAPI_SUCCESS) {
      *lastOid = smiOID{0, nullptr};
    }
    return TRUE;
  });
}

KX_EXPORT BOOL VltFeetchModuleOidW(const WCHAR *module, int item, const smiOID *oid, DWORD *matchKind,
                                   DWORD *matchRecord) {
  std::string name = module ? kx::WideToUtf8(module) : std::string();
  return VltFeetchModuleOid(name.c_str(), item, oid, matchKind, matchRecord);
}

KX_EXPORT BOOL VltFeetchModuleRootOidW(const WCHAR *module, smiOID *rootOid, smiOID *lastOid,
                                       DWORD *reserved) {
  std::string name = module ? kx::WideToUtf8(module) : std::string();
  return VltFeetchModuleRootOid(name.c_str(), rootOid, lastOid, reserved);
}
