// Query-entry lists.
#include "common/QueryEntries.h"

#include <cstring>
#include <memory>

#include "common/StaticFunctions.h"

namespace {

bool CopyOid(const smiOID *source, smiOID *destination) {
  *destination = {0, nullptr};
  if (!source || source->len == 0 || !source->ptr) return true;
  return SnmpOidCopy(source, destination) == SNMPAPI_SUCCESS;
}

void FreeEntry(PQueryEntry entry) {
  std::unique_ptr<TQueryEntry> owned(entry);
  owned->m_dwSignature = 0;
  FreeOid(&owned->m_StartOid);
  FreeOid(&owned->m_StopOid);
}

bool ParseOid(const std::string &text, smiOID *oid) {
  *oid = {0, nullptr};
  return text.empty() || SnmpStrToOid(text.c_str(), oid) == SNMPAPI_SUCCESS;
}

}  // namespace

PQueryEntry AsQueryEntry(void *pointer) {
  // The list may hold other pointers: only the first four bytes are read
  // before the pointer is taken for an entry.
  DWORD signature = 0;
  if (pointer) std::memcpy(&signature, pointer, sizeof signature);
  return signature == kQueryEntrySignature ? static_cast<PQueryEntry>(pointer) : nullptr;
}

bool AddQueryEntry(TQueryEntryList &list, const smiOID *startOid, const smiOID *stopOid, DWORD kind,
                   const std::string &indexPrefix, const TStringList *indexes) {
  auto entry = std::make_unique<TQueryEntry>();
  bool ok = CopyOid(startOid, &entry->m_StartOid);
  const bool tableKind = kind == kQueryTableIndexes || kind == kQueryIndexesRange;
  if (ok && (kind == kQuerySubtree || tableKind)) {
    // The stop is the first OID after the subtree; with none after it the
    // walk runs to the end.
    ok = CopyOid(&entry->m_StartOid, &entry->m_StopOid);
    if (ok) (void)MakeSubtreeStop(&entry->m_StopOid);
  }
  if (ok && tableKind) {
    entry->m_sIndexPrefix = indexPrefix;
    entry->m_Indexes = std::make_unique<TStringList>();
    if (indexes)
      for (int i = 0; i < indexes->Count(); ++i) entry->m_Indexes->Add((*indexes)[i]);
  }
  if (ok && (kind == kQueryRange || kind == kQueryIndexesRange) && stopOid) {
    FreeOid(&entry->m_StopOid);
    ok = CopyOid(stopOid, &entry->m_StopOid);
  }
  if (!ok) {
    FreeOid(&entry->m_StartOid);
    FreeOid(&entry->m_StopOid);
    return false;
  }
  entry->m_dwOperation = kind;
  entry->m_dwSignature = kQueryEntrySignature;
  list.push_back(entry.release());
  return true;
}

bool IsQueryOidText(const std::string &text) {
  // Typed text is taken whole: the engine's parser would stop at a blank or
  // a letter and let a sign wrap, and another subtree would be queried.
  if (!text.empty() && !IsDottedNumbers(text)) return false;
  smiOID oid{0, nullptr};
  const bool ok = ParseOid(text, &oid);
  FreeOid(&oid);
  return ok;
}

bool AddQueryEntryFromText(TQueryEntryList &list, const std::string &startOid, const std::string &stopOid,
                           DWORD kind, const std::string &indexPrefix, const TStringList *indexes) {
  smiOID start{0, nullptr}, stop{0, nullptr};
  bool ok = ParseOid(startOid, &start) && ParseOid(stopOid, &stop);
  ok = ok && AddQueryEntry(list, &start, &stop, kind, indexPrefix, indexes);
  FreeOid(&start);
  FreeOid(&stop);
  return ok;
}

bool ClearQueryEntryList(TQueryEntryList &list) {
  for (void *pointer : list)
    if (PQueryEntry entry = AsQueryEntry(pointer)) FreeEntry(entry);
  list.clear();
  return true;
}

bool CopyQueryEntryList(TQueryEntryList &destination, const TQueryEntryList &source) {
  ClearQueryEntryList(destination);
  bool result = false;
  for (void *pointer : source) {
    const PQueryEntry entry = AsQueryEntry(pointer);
    if (!entry) continue;
    const DWORD kind = entry->m_dwOperation;
    const bool keepsStop = kind == kQueryRange || kind == kQueryIndexesRange;
    result = AddQueryEntry(destination, &entry->m_StartOid, keepsStop ? &entry->m_StopOid : nullptr, kind,
                           entry->m_sIndexPrefix, entry->m_Indexes.get());
  }
  return result;
}

bool AddStandardQueryEntries(TQueryEntryList &list) {
  ClearQueryEntryList(list);
  struct Standard {
    const char *oid;
    DWORD kind;
  };
  static constexpr Standard kStandard[] = {
      {"1.3.6.1.2.1.1", kQuerySubtree},           // system
      {"1.3.6.1.2.1.2.1.0", kQuerySingleObject},  // ifNumber.0
      {"1.3.6.1.2.1.2.2.1.2", kQuerySubtree},     // ifDescr
      {"1.3.6.1.2.1.2.2.1.7", kQuerySubtree},     // ifAdminStatus
      {"1.3.6.1.2.1.2.2.1.10", kQuerySubtree},    // ifInOctets
      {"1.3.6.1.2.1.2.2.1.16", kQuerySubtree},    // ifOutOctets
  };
  for (const Standard &s : kStandard) (void)AddQueryEntryFromText(list, s.oid, "", s.kind, "", nullptr);
  return true;
}
