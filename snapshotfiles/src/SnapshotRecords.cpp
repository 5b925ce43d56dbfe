// Snapshot records, the OID bucket list and the comparison of two sides.
#include "snapshot/SnapshotRecords.h"

#include <cstring>

#include "snapshot/SnapshotValues.h"

// Keeps the OIDs and values of two sides in lists that own them, and merges them into rows, one
// per OID, that can then be compared. A row only points at its left and right records, while the
// bucket list finds rows by OID through pointers to the OIDs inside the rows. So lifetimes matter:
// records must be unhooked from the rows before they are freed, and the bucket list must be
// cleared before the rows go. MergeSides builds the rows, and CompareSmiValues then judges one row
// at a time.
TSnmpAgentSnapshotDataSideDescriptor::~TSnmpAgentSnapshotDataSideDescriptor() {
  m_dwSignature = 0;
  FreeOidAndValue(&m_Oid, &m_Value);
}

TSnmpAgentSnapshotDescriptor::~TSnmpAgentSnapshotDescriptor() {
  m_dwSignature = 0;
  FreeOidAndValue(&m_Oid, nullptr);
}

// A size value of 3 gives 2 << 3 = 16 buckets and a mask of 15. The mask must be initialised
// before buckets_, which is sized from it.
TOidBucketList::TOidBucketList(TOidBucketListSizes buckets)
    : FBucketMask(static_cast<BYTE>((2u << buckets) - 1)), buckets_(FBucketMask + 1u) {}

int TOidBucketList::BucketFor(const smiOID &oid) const {
  uint64_t hash = 0;
  // Runs from the last subidentifier to the first: 1.3 gives 3, then 3 * 21 + 1 = 64, and with a
  // mask of 15 bucket 4. An empty OID hashes to 0.
  for (smiUINT32 i = oid.len; i > 0 && oid.ptr; --i) hash = hash * 21 + oid.ptr[i - 1];
  return static_cast<int>(hash % FBucketMask);
}

bool TOidBucketList::FindItem(const smiOID &item, int &bucket, int &index) const {
  bucket = BucketFor(item);
  const auto &entries = buckets_[bucket];
  for (size_t i = 0; i < entries.size(); ++i) {
    // Starts as unequal, so a comparison that fails is never taken for a match.
    smiINT result = 1;
    if (SnmpOidCompare(entries[i].first, &item, 0, &result) == SNMPAPI_SUCCESS && result == 0) {
      index = static_cast<int>(i);
      return true;
    }
  }
  return false;
}

size_t TOidBucketList::OidHash::operator()(const smiOID *oid) const {
  uint64_t hash = 1469598103934665603ull;
  // Hashes the numbers and not the pointer, so OIDs that OidEqual calls equal get the same hash
  // wherever they are stored.
  for (smiUINT32 i = 0; i < oid->len && oid->ptr; ++i) hash = (hash ^ oid->ptr[i]) * 1099511628211ull;
  return static_cast<size_t>(hash);
}

bool TOidBucketList::OidEqual::operator()(const smiOID *a, const smiOID *b) const {
  return a->len == b->len &&
         (a->len == 0 || (a->ptr && b->ptr && std::memcmp(a->ptr, b->ptr, a->len * sizeof *a->ptr) == 0));
}

void TOidBucketList::Add(const smiOID *item, TSnmpAgentSnapshotDescriptor *data) {
  // Only the pointer is stored: the OID must stay alive and unchanged at its address until it is
  // removed.
  buckets_[BucketFor(*item)].emplace_back(item, data);
  // Of several equal OIDs the index keeps the first, while the buckets hold them all. An OID with
  // a length but no pointer would not even equal itself in OidEqual, so it stays out.
  if (item->len > 0 && item->ptr) index_.emplace(item, data);
}

bool TOidBucketList::Find(const smiOID &item, TSnmpAgentSnapshotDescriptor *&data) const {
  if (item.len == 0 || !item.ptr) return false;
  const auto found = index_.find(&item);
  if (found == index_.end()) return false;
  data = found->second;
  return true;
}

bool TOidBucketList::Remove(const smiOID &item) {
  int bucket = 0, index = 0;
  if (!FindItem(item, bucket, index)) return false;
  auto &entries = buckets_[bucket];
  entries.erase(entries.begin() + index);
  index_.erase(&item);
  // An equal item added later now comes first.
  int next = 0;
  // With rows A and B under equal OIDs, the index named A; once A is removed it must name B, or
  // Find would miss a row that is still listed.
  if (FindItem(item, bucket, next)) index_.emplace(entries[next].first, entries[next].second);
  return true;
}

void TOidBucketList::Clear() {
  // Drops the entries only; the rows and their OIDs belong to the tree list.
  for (auto &b : buckets_) b.clear();
  index_.clear();
}

int TOidBucketList::GetCount() const {
  int count = 0;
  for (const auto &b : buckets_) count += static_cast<int>(b.size());
  return count;
}

bool AddDataSideNode(TDataSideList &list, smiOID *pOid, smiVALUE *pValue,
                     TSnmpAgentSnapshotDataSideDescriptor **pasdsdOut) {
  if (!pOid || !pValue) return false;
  auto record = std::make_unique<TSnmpAgentSnapshotDataSideDescriptor>();
  // The record takes over the memory of both arguments. They are emptied afterwards so that the
  // caller and the record's destructor do not both free it.
  record->m_Oid = *pOid;
  record->m_Value = *pValue;
  *pOid = {0, nullptr};
  *pValue = smiVALUE{};
  pValue->syntax = SNMP_SYNTAX_NULL;
  record->m_dwSignature = kDataSideSignature;
  record->m_bValue2StringPerformed = false;
  if (pasdsdOut) *pasdsdOut = record.get();
  list.push_back(std::move(record));
  return true;
}

void DeleteAllDataSideNodes(TDataSideList &list, TOidBucketList *bucket) {
  for (auto &slot : list) {
    // Taken out of its slot so that it is freed at the end of this pass, after the row has let go
    // of it; a record with a wrong signature is freed too.
    std::unique_ptr<TSnmpAgentSnapshotDataSideDescriptor> record = std::move(slot);
    if (!record || record->m_dwSignature != kDataSideSignature) continue;
    record->m_dwSignature = 0;
    TSnmpAgentSnapshotDescriptor *row = nullptr;
    if (bucket && bucket->GetCount() > 0 && bucket->Find(record->m_Oid, row) && row &&
        row->m_dwSignature == kTreeRecordSignature) {
      // The row may point at another record with the same OID, so only a pointer to this very
      // record is cleared.
      if (row->m_pLeftSide == record.get()) row->m_pLeftSide = nullptr;
      if (row->m_pRightSide == record.get()) row->m_pRightSide = nullptr;
    }
  }
  list.clear();
}

bool AddTreeNode(TTreeList &list, TOidBucketList &bucket, smiOID *pOid,
                 TSnmpAgentSnapshotDataSideDescriptor *pasdsd, TListSide nListSide, TListKind nListKind,
                 TSnmpAgentSnapshotDescriptor **pasdOut) {
  // The key is a given OID or, without one, that of the side record.
  const smiOID *key = pOid ? pOid : (pasdsd ? &pasdsd->m_Oid : nullptr);
  if (!key) return false;
  auto setSide = [&](TSnmpAgentSnapshotDescriptor *row) {
    if (nListSide == lsLeft) row->m_pLeftSide = pasdsd;
    if (nListSide == lsRight) row->m_pRightSide = pasdsd;
  };
  TSnmpAgentSnapshotDescriptor *found = nullptr;
  if (bucket.Find(*key, found) && found) {
    // An existing row gains only the side pointer and keeps its kind. *pOid is not taken over
    // here, so its memory stays with the caller.
    setSide(found);
    if (pasdOut) *pasdOut = found;
    return true;
  }
  auto row = std::make_unique<TSnmpAgentSnapshotDescriptor>();
  if (pOid) {
    // Here the row takes over the caller's OID; in the other branch it gets a copy, since the side
    // record keeps its own.
    row->m_Oid = *pOid;
    *pOid = {0, nullptr};
  } else if (SnmpOidCopy(&pasdsd->m_Oid, &row->m_Oid) != SNMPAPI_SUCCESS) {
    return false;
  }
  setSide(row.get());
  row->m_nKind = nListKind;
  row->m_nTvTreeNode = nullptr;
  row->m_dwSignature = kTreeRecordSignature;
  row->m_nNodeNonSelectedImage = row->m_nNodeSelectedImage = row->m_nNodeOverlay = -1;
  TSnmpAgentSnapshotDescriptor *raw = row.get();
  list.push_back(std::move(row));
  // The key points into the row on the heap, which stays in place when the list moves its
  // pointers.
  bucket.Add(&raw->m_Oid, raw);
  if (pasdOut) *pasdOut = raw;
  return true;
}

bool AddTreeNodeAggregate(TTreeList &list, TOidBucketList &bucket, smiOID *pOid,
                          TSnmpAgentSnapshotDescriptor **pasdOut) {
  // lsAggregate sets neither side, so both pointers of an existing row are left as they are.
  return AddTreeNode(list, bucket, pOid, nullptr, lsAggregate, lkAggregates, pasdOut);
}

bool AddTreeNodeObject(TTreeList &list, TOidBucketList &bucket, TSnmpAgentSnapshotDataSideDescriptor *pasdsd,
                       TListSide nListSide, TSnmpAgentSnapshotDescriptor **pasdOut) {
  return AddTreeNode(list, bucket, nullptr, pasdsd, nListSide, lkObjects, pasdOut);
}

void DeleteAllTreeNodes(TTreeList &list, TOidBucketList &bucket) {
  // Must come first, as the keys point into the rows freed next.
  bucket.Clear();
  list.clear();
}

void MergeSides(const TDataSideList &left, const TDataSideList &right, TTreeList &tree,
                TOidBucketList &bucket) {
  DeleteAllTreeNodes(tree, bucket);
  // Left 1.1, 1.2 and right 1.2, 1.3 give three rows: 1.1 left only, 1.2 with both, 1.3 right
  // only. Of equal OIDs on one side the last record wins.
  for (const auto &record : left)
    if (record && record->m_dwSignature == kDataSideSignature)
      AddTreeNodeObject(tree, bucket, record.get(), lsLeft);
  for (const auto &record : right)
    if (record && record->m_dwSignature == kDataSideSignature)
      AddTreeNodeObject(tree, bucket, record.get(), lsRight);
}

namespace {

TEqualityStatus Equal(bool same) {
  return same ? esEqual : esNotEqual;
}

TEqualityStatus CompareOctets(const smiOCTETS &l, const smiOCTETS &r) {
  if (l.len != r.len) return esNotEqual;
  if (l.len == 0) return esEqual;
  return Equal(l.ptr && r.ptr && memcmp(l.ptr, r.ptr, l.len) == 0);
}

TEqualityStatus CompareOids(const smiOID &l, const smiOID &r) {
  if (l.len != r.len) return esNotEqual;
  if (!l.ptr && !r.ptr) return esEqual;
  return Equal(l.ptr && r.ptr && memcmp(l.ptr, r.ptr, l.len * sizeof(smiUINT32)) == 0);
}

}  // namespace

TEqualityStatus CompareSmiValues(const TSnmpAgentSnapshotDescriptor *pasd) {
  if (!pasd) return esNone;
  const auto *l = pasd->m_pLeftSide;
  const auto *r = pasd->m_pRightSide;
  if (!l && !r) return esNone;
  if (!r) return esOnlyLeftSide;
  if (!l) return esOnlyRightSide;
  const smiVALUE &a = l->m_Value;
  const smiVALUE &b = r->m_Value;
  // Checked before the values because the syntax tells which union member is valid: a counter of 5
  // and a gauge of 5 differ here.
  if (a.syntax != b.syntax) return esNotEqualSyntaxNotSame;
  switch (a.syntax) {
    case SNMP_SYNTAX_INT:
    case SNMP_SYNTAX_CNTR32:
    case SNMP_SYNTAX_GAUGE32:
    case SNMP_SYNTAX_TIMETICKS:
      // Signed integers are compared by their bits too, which gives the same answer for equality.
      return Equal(a.value.uNumber == b.value.uNumber);
    case SNMP_SYNTAX_CNTR64:
      return Equal(a.value.hNumber.hipart == b.value.hNumber.hipart &&
                   a.value.hNumber.lopart == b.value.hNumber.lopart);
    case SNMP_SYNTAX_OCTETS:
    case SNMP_SYNTAX_IPADDR:
    case SNMP_SYNTAX_OPAQUE:
    case SNMP_SYNTAX_NSAPADDR:
      return CompareOctets(a.value.string, b.value.string);
    case SNMP_SYNTAX_OID:
      return CompareOids(a.value.oid, b.value.oid);
    case SNMP_SYNTAX_NULL:
    case SNMP_SYNTAX_NOSUCHOBJECT:
    case SNMP_SYNTAX_NOSUCHINSTANCE:
    case SNMP_SYNTAX_ENDOFMIBVIEW:
      // These syntaxes carry no value, so the same syntax is enough.
      return esEqual;
    default:
      return esNotEqual;
  }
}
