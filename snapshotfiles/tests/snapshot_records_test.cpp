// Snapshot records: bucket list, merge of two sides and value comparison.
#include <gtest/gtest.h>

#include <cstring>

#include "snapshot/SnapshotRecords.h"
#include "snapshot/SnapshotValues.h"

namespace {

// Shared setup and builders for these tests. Oid and Octets return engine memory: the caller frees
// an OID with FreeOidAndValue unless a call such as AddDataSideNode has taken it over, while Int
// owns no memory at all.
class SnapshotRecords : public ::testing::Test {
 protected:
  // OIDs and values are built in engine memory, so the engine starts before each test; a failed
  // ASSERT here also keeps the test body from running.
  void SetUp() override {
    smiUINT32 major, minor, level, translate, retransmit;
    ASSERT_EQ(SnmpStartup(&major, &minor, &level, &translate, &retransmit), SNMPAPI_SUCCESS);
  }
  void TearDown() override { SnmpCleanup(); }

  static smiOID Oid(const char *text) {
    smiOID oid{0, nullptr};
    EXPECT_TRUE(TextToOid(text, &oid)) << text;
    return oid;
  }
  static smiVALUE Int(smiINT v) {
    smiVALUE value{};
    value.syntax = SNMP_SYNTAX_INT;
    value.value.sNumber = v;
    return value;
  }
  // The source only borrows the caller's bytes; SnmpValueCopy duplicates them. The copy frees what
  // its target held first, so the target has to start zeroed.
  static smiVALUE Octets(smiUINT32 syntax, const char *bytes, smiUINT32 len) {
    smiVALUE value{};
    value.syntax = syntax;
    smiVALUE src{};
    src.syntax = syntax;
    src.value.string = {len, reinterpret_cast<smiLPBYTE>(const_cast<char *>(bytes))};
    EXPECT_TRUE(SnmpValueCopy(&src, &value));
    return value;
  }
  // The null pointer shows that the list took over the sub-identifiers, so the local OID must not
  // be freed here.
  static void Add(TDataSideList &list, const char *oidText, smiVALUE value) {
    smiOID oid = Oid(oidText);
    ASSERT_TRUE(AddDataSideNode(list, &oid, &value));
    EXPECT_EQ(oid.ptr, nullptr);  // moved in
  }
};

TEST_F(SnapshotRecords, BucketListFindsEqualOidsInOtherMemory) {
  TTreeList tree;
  TOidBucketList bucket(bl256);
  TDataSideList left;
  Add(left, "1.3.6.1", Int(1));
  Add(left, "1.3.6.1.0", Int(2));
  MergeSides(left, {}, tree, bucket);
  EXPECT_EQ(bucket.GetCount(), 2);
  smiOID probe = Oid("1.3.6.1.0");
  TSnmpAgentSnapshotDescriptor *row = nullptr;
  ASSERT_TRUE(bucket.Find(probe, row));
  EXPECT_EQ(row->m_pLeftSide, left[1].get());
  FreeOidAndValue(&probe, nullptr);

  TOidBucketList two(bl2);
  for (const char *text : {"1.3.6.1", "1.3.6.1.2.1.1.1.0", "2.5", "0.0"}) {
    smiOID oid = Oid(text);
    EXPECT_EQ(two.BucketFor(oid), 0) << text;
    FreeOidAndValue(&oid, nullptr);
  }
  EXPECT_EQ(bucket.BucketCount(), 256);
}

// Every row of a large list is found by an equal OID in other memory; a
// removed item uncovers an equal one added after it, as a bucket search would.
TEST_F(SnapshotRecords, BucketListFindsEveryRowOfALargeListAndRemoveUncoversTheNextEqualItem) {
  constexpr int kRows = 20000;
  std::vector<smiOID> oids;
  // One slot more than the OIDs: the last row belongs to the duplicate added below.
  std::vector<TSnmpAgentSnapshotDescriptor> rows(kRows + 1);
  for (int i = 0; i < kRows; ++i)
    oids.push_back(Oid(("1.3.6.1.4.1.32473.9.1." + std::to_string(i) + ".0").c_str()));
  TOidBucketList bucket(bl256);
  // Element addresses are handed out only now that the vector is full, because a further push_back
  // could move the OIDs.
  for (int i = 0; i < kRows; ++i) bucket.Add(&oids[static_cast<size_t>(i)], &rows[static_cast<size_t>(i)]);
  smiOID again = Oid("1.3.6.1.4.1.32473.9.1.7.0");
  bucket.Add(&again, &rows[kRows]);
  EXPECT_EQ(bucket.GetCount(), kRows + 1);
  // Steps of 997 probe 21 rows, from 0 to 19940. Row 7, which has a duplicate, is not among them,
  // so each probe has exactly one right answer.
  for (int i = 0; i < kRows; i += 997) {
    smiOID probe = Oid(("1.3.6.1.4.1.32473.9.1." + std::to_string(i) + ".0").c_str());
    TSnmpAgentSnapshotDescriptor *row = nullptr;
    ASSERT_TRUE(bucket.Find(probe, row)) << i;
    EXPECT_EQ(row, &rows[static_cast<size_t>(i)]);
    int b = 0, index = 0;
    EXPECT_TRUE(bucket.FindItem(probe, b, index));
    EXPECT_EQ(b, bucket.BucketFor(probe));
    FreeOidAndValue(&probe, nullptr);
  }
  smiOID seven = Oid("1.3.6.1.4.1.32473.9.1.7.0");
  TSnmpAgentSnapshotDescriptor *row = nullptr;
  // Two equal items take two removals: the first uncovers the row at kRows, the second leaves
  // nothing to find, and a third returns false.
  ASSERT_TRUE(bucket.Remove(seven));
  ASSERT_TRUE(bucket.Find(seven, row));
  EXPECT_EQ(row, &rows[kRows]);
  ASSERT_TRUE(bucket.Remove(seven));
  EXPECT_FALSE(bucket.Find(seven, row));
  EXPECT_FALSE(bucket.Remove(seven));
  // One sub-identifier shorter than the listed OIDs: a shared prefix must not count as a match.
  smiOID outside = Oid("1.3.6.1.4.1.32473.9.1.0");
  EXPECT_FALSE(bucket.Find(outside, row));
  bucket.Clear();
  EXPECT_EQ(bucket.GetCount(), 0);
  smiOID first = Oid("1.3.6.1.4.1.32473.9.1.0.0");
  EXPECT_FALSE(bucket.Find(first, row));
  // The list was given pointers only; the test still owns these OIDs and frees them after Clear.
  for (smiOID *oid : {&again, &seven, &outside, &first}) FreeOidAndValue(oid, nullptr);
  for (smiOID &oid : oids) FreeOidAndValue(&oid, nullptr);
}

TEST_F(SnapshotRecords, MergeKeepsLeftOrderThenRightOnlyAndSharesRows) {
  // The left side is deliberately unsorted and 1.3.6.1.1 is on both sides, at index 1 of each. The
  // expected rows are therefore .2, .1, .3, with the middle one shared.
  TDataSideList left, right;
  Add(left, "1.3.6.1.2", Int(1));
  Add(left, "1.3.6.1.1", Int(2));
  Add(right, "1.3.6.1.3", Int(3));
  Add(right, "1.3.6.1.1", Int(2));
  TTreeList tree;
  TOidBucketList bucket(bl256);
  MergeSides(left, right, tree, bucket);
  ASSERT_EQ(tree.size(), 3u);
  EXPECT_EQ(OidToText(tree[0]->m_Oid), "1.3.6.1.2");
  EXPECT_EQ(OidToText(tree[1]->m_Oid), "1.3.6.1.1");
  EXPECT_EQ(OidToText(tree[2]->m_Oid), "1.3.6.1.3");
  EXPECT_EQ(tree[1]->m_pLeftSide, left[1].get());
  EXPECT_EQ(tree[1]->m_pRightSide, right[1].get());
  EXPECT_EQ(CompareSmiValues(tree[1].get()), esEqual);
  EXPECT_EQ(CompareSmiValues(tree[0].get()), esOnlyLeftSide);
  EXPECT_EQ(CompareSmiValues(tree[2].get()), esOnlyRightSide);

  // Clearing the left side leaves left-only rows without either side.
  DeleteAllDataSideNodes(left, &bucket);
  EXPECT_TRUE(left.empty());
  EXPECT_EQ(tree[0]->m_pLeftSide, nullptr);
  EXPECT_EQ(tree[0]->m_pRightSide, nullptr);
  EXPECT_EQ(CompareSmiValues(tree[0].get()), esNone);
  // The shared row loses only its left pointer, so its status goes from esEqual to
  // esOnlyRightSide.
  EXPECT_EQ(CompareSmiValues(tree[1].get()), esOnlyRightSide);

  smiOID aggregate = Oid("1.3.6");
  TSnmpAgentSnapshotDescriptor *row = nullptr;
  ASSERT_TRUE(AddTreeNodeAggregate(tree, bucket, &aggregate, &row));
  EXPECT_EQ(row->m_nKind, lkAggregates);
  EXPECT_EQ(aggregate.ptr, nullptr);
  // Deleting the tree rows must also empty the bucket list, which would otherwise still lead to
  // deleted rows.
  DeleteAllTreeNodes(tree, bucket);
  EXPECT_EQ(bucket.GetCount(), 0);
}

TEST_F(SnapshotRecords, ComparesValuesBySyntax) {
  struct Case {
    const char *what;
    smiVALUE left, right;
    TEqualityStatus expected;
  };
  smiVALUE c64a{}, c64b{}, end1{}, end2{}, odd1{}, odd2{};
  c64a.syntax = c64b.syntax = SNMP_SYNTAX_CNTR64;
  // Equal low halves, different high halves: 4294967301 against 8589934597. A comparison of the
  // low 32 bits alone would report them equal.
  c64a.value.hNumber = {1, 5};
  c64b.value.hNumber = {2, 5};
  end1.syntax = end2.syntax = SNMP_SYNTAX_ENDOFMIBVIEW;
  // Both sides carry the same unknown tag and zeroed contents, yet the expected result is
  // esNotEqual, unlike the end-of-view pair, which is equal by syntax alone.
  odd1.syntax = odd2.syntax = 99;
  Case cases[] = {
      {"empty octets", Octets(SNMP_SYNTAX_OCTETS, "", 0), Octets(SNMP_SYNTAX_OCTETS, "", 0), esEqual},
      {"abc abd", Octets(SNMP_SYNTAX_OCTETS, "abc", 3), Octets(SNMP_SYNTAX_OCTETS, "abd", 3), esNotEqual},
      {"octets opaque", Octets(SNMP_SYNTAX_OCTETS, "abc", 3), Octets(SNMP_SYNTAX_OPAQUE, "abc", 3),
       esNotEqualSyntaxNotSame},
      {"end of view", end1, end2, esEqual},
      {"tag 99", odd1, odd2, esNotEqual},
      {"counter64 high half", c64a, c64b, esNotEqual},
      {"integers", Int(7), Int(7), esEqual},
  };
  for (auto &c : cases) {
    TDataSideList left, right;
    Add(left, "1.3.6.1.1", c.left);
    Add(right, "1.3.6.1.1", c.right);
    TTreeList tree;
    TOidBucketList bucket(bl256);
    MergeSides(left, right, tree, bucket);
    // One OID on both sides must merge into a single row; the ASSERT also guards the access to the
    // first element.
    ASSERT_EQ(tree.size(), 1u);
    EXPECT_EQ(CompareSmiValues(tree[0].get()), c.expected) << c.what;
  }
}

}  // namespace
