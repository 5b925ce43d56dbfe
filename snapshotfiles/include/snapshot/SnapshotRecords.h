// Snapshot records: one recorded binding of a side, one row of the merged
// tree of two sides, the OID-keyed bucket list that finds a row, and the
// comparison of a row's two values.
#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "conduit/conduit.h"

constexpr DWORD kDataSideSignature = 0x1317712F;
constexpr DWORD kTreeRecordSignature = 0x123EFABC;

enum TListSide { lsAggregate, lsLeft, lsRight };
// What a tree record stands for: an object of the snapshot, or a node
// that only gathers the objects below it.
enum TListKind { lkObjects, lkAggregates };
enum TEqualityStatus {
  esNone,
  esAggregate,
  esEqual,
  esNotEqual,
  esNotEqualSyntaxNotSame,
  esOnlyLeftSide,
  esOnlyRightSide
};

// One recorded binding. Owns its OID and value (engine memory), freed with it.
struct TSnmpAgentSnapshotDataSideDescriptor {
  TSnmpAgentSnapshotDataSideDescriptor() = default;
  ~TSnmpAgentSnapshotDataSideDescriptor();
  TSnmpAgentSnapshotDataSideDescriptor(const TSnmpAgentSnapshotDataSideDescriptor &) = delete;
  TSnmpAgentSnapshotDataSideDescriptor &operator=(const TSnmpAgentSnapshotDataSideDescriptor &) = delete;

  DWORD m_dwSignature = 0;
  smiOID m_Oid{0, nullptr};
  smiVALUE m_Value{};
  DWORD m_dwErrorStatus = 0;
  bool m_bValue2StringPerformed = false;
  std::string m_sSyntax;
  std::string m_sValue;
};

// One row of the merged tree. Owns its OID; never owns the side records.
struct TSnmpAgentSnapshotDescriptor {
  TSnmpAgentSnapshotDescriptor() = default;
  ~TSnmpAgentSnapshotDescriptor();
  TSnmpAgentSnapshotDescriptor(const TSnmpAgentSnapshotDescriptor &) = delete;
  TSnmpAgentSnapshotDescriptor &operator=(const TSnmpAgentSnapshotDescriptor &) = delete;

  DWORD m_dwSignature = 0;
  smiOID m_Oid{0, nullptr};
  int m_nAbsoluteIndex = 0;
  void *m_hVltNodeExact = nullptr;
  void *m_hVltNode = nullptr;
  void *m_nTvTreeNode = nullptr;
  int m_nNodeType = 0;
  int m_nNodeNonSelectedImage = -1;
  int m_nNodeSelectedImage = -1;
  int m_nNodeOverlay = -1;
  TListKind m_nKind = lkObjects;
  std::string m_sOid;
  TSnmpAgentSnapshotDataSideDescriptor *m_pLeftSide = nullptr;
  TSnmpAgentSnapshotDataSideDescriptor *m_pRightSide = nullptr;
};

// A side's recorded bindings in walk or file order; the list owns them.
using TDataSideList = std::vector<std::unique_ptr<TSnmpAgentSnapshotDataSideDescriptor>>;
// The rows of the merged tree in creation order; the list owns them.
using TTreeList = std::vector<std::unique_ptr<TSnmpAgentSnapshotDescriptor>>;

enum TOidBucketListSizes { bl2, bl4, bl8, bl16, bl32, bl64, bl128, bl256 };

// Finds a tree row by its OID. Items are pointers to the rows' OIDs; the list
// owns nothing. Beside the buckets it keeps a hash index of the items' OIDs,
// so that finding a row costs the same with 100,000 rows as with 100 (the
// buckets alone hold hundreds of rows each at that size, and building a
// tree looks up every prefix of every OID).
class TOidBucketList {
 public:
  explicit TOidBucketList(TOidBucketListSizes buckets);

  // The bucket of an OID: a 64-bit hash over the sub-identifiers from the
  // last to the first (times 21 plus the sub-identifier), modulo the mask.
  int BucketFor(const smiOID &oid) const;
  bool FindItem(const smiOID &item, int &bucket, int &index) const;
  void Add(const smiOID *item, TSnmpAgentSnapshotDescriptor *data);
  bool Find(const smiOID &item, TSnmpAgentSnapshotDescriptor *&data) const;
  bool Remove(const smiOID &item);
  void Clear();
  int GetCount() const;
  int BucketCount() const { return static_cast<int>(buckets_.size()); }

 private:
  using Entry = std::pair<const smiOID *, TSnmpAgentSnapshotDescriptor *>;
  struct OidHash {
    size_t operator()(const smiOID *oid) const;
  };
  struct OidEqual {
    bool operator()(const smiOID *a, const smiOID *b) const;
  };
  BYTE FBucketMask;
  std::vector<std::vector<Entry>> buckets_;
  // The first item added for each OID, as a bucket search would find it.
  std::unordered_map<const smiOID *, TSnmpAgentSnapshotDescriptor *, OidHash, OidEqual> index_;
};

// Takes over the OID and value descriptors (the caller's copies are left
// empty) into a new record appended to the list. False, taking nothing, when
// either pointer is missing.
bool AddDataSideNode(TDataSideList &list, smiOID *pOid, smiVALUE *pValue,
                     TSnmpAgentSnapshotDataSideDescriptor **pasdsdOut = nullptr);

// Frees every record of the list; tree rows that pointed at them lose that side.
void DeleteAllDataSideNodes(TDataSideList &list, TOidBucketList *bucket = nullptr);

// Finds or creates the tree row of an OID (pOid, moved in, or a copy of the
// side record's OID) and sets the side pointer.
bool AddTreeNode(TTreeList &list, TOidBucketList &bucket, smiOID *pOid,
                 TSnmpAgentSnapshotDataSideDescriptor *pasdsd, TListSide nListSide, TListKind nListKind,
                 TSnmpAgentSnapshotDescriptor **pasdOut = nullptr);
bool AddTreeNodeAggregate(TTreeList &list, TOidBucketList &bucket, smiOID *pOid,
                          TSnmpAgentSnapshotDescriptor **pasdOut = nullptr);
bool AddTreeNodeObject(TTreeList &list, TOidBucketList &bucket, TSnmpAgentSnapshotDataSideDescriptor *pasdsd,
                       TListSide nListSide, TSnmpAgentSnapshotDescriptor **pasdOut = nullptr);

// Frees every tree row and empties the bucket list.
void DeleteAllTreeNodes(TTreeList &list, TOidBucketList &bucket);

// Rebuilds the rows from both sides: the left side's OIDs in their order,
// then the OIDs only the right side has.
void MergeSides(const TDataSideList &left, const TDataSideList &right, TTreeList &tree,
                TOidBucketList &bucket);

TEqualityStatus CompareSmiValues(const TSnmpAgentSnapshotDescriptor *pasd);
