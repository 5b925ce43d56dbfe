// Query-entry lists: the kinds and their stop OIDs, copies with their own
// index values, the standard set, and lists that hold foreign pointers.
#include <gtest/gtest.h>

#include <string>

#include "common/QueryEntries.h"
#include "common/StaticFunctions.h"

namespace {

// Each test runs between SnmpStartup and SnmpCleanup and may leave entries in either list, since
// TearDown clears both.
class QueryEntries : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(SnmpStartup(nullptr, nullptr, nullptr, nullptr, nullptr), SNMPAPI_SUCCESS);
  }
  void TearDown() override {
    // The lists are cleared while the SNMP library is still started. Clearing must also cope with
    // a list that a test has already emptied.
    ClearQueryEntryList(list_);
    ClearQueryEntryList(copy_);
    SnmpCleanup();
  }
  static std::string Text(const smiOID &oid) {
    std::string s;
    // Arcs are joined with dots, and an empty OID gives "", so a missing stop OID can be compared
    // with an empty string.
    for (smiUINT32 i = 0; i < oid.len; ++i) s += (i ? "." : "") + std::to_string(oid.ptr[i]);
    return s;
  }
  PQueryEntry At(const TQueryEntryList &list, size_t i) { return AsQueryEntry(list.at(i)); }

  TQueryEntryList list_, copy_;
};

TEST_F(QueryEntries, KindsAndTheirStops) {
  TStringList indexes;
  for (const char *i : {"1", "2", "3"}) indexes.Add(i);
  struct Case {
    const char *start, *stop;
    DWORD kind;
    const char *expectedStop;
  } cases[] = {
      {"1.3.6.1.2.1.1.5.0", "", kQuerySingleObject, ""},
      {"1.3.6.1.2.1", "1.3.6.1.9", kQueryTree, ""},
      {"1.3.6.1.2.1.1", "", kQuerySubtree, "1.3.6.1.2.1.2"},
      {"1.3.6.1.2.1.2.2.1.10", "1.3.6.1.2.1.2.2.1.16", kQueryRange, "1.3.6.1.2.1.2.2.1.16"},
      {"1.3.6.1.2.1.2.2.1.2", "", kQueryTableIndexes, "1.3.6.1.2.1.2.2.1.3"},
      {"1.3.6.1.2.1.2.2.1.2", "1.3.6.1.2.1.2.2.1.2.9", kQueryIndexesRange, "1.3.6.1.2.1.2.2.1.2.9"},
      {"", "", kQuerySubtree, ""},  // an empty OID stays empty
      // A last sub-identifier at its largest carries into the one before it
      // (one higher would wrap to 0 and end the walk at its first binding);
      // with nothing before it the subtree runs to the end of the MIB view.
      {"1.3.6.1.4.1.4294967295", "", kQuerySubtree, "1.3.6.1.4.2"},
      {"1.3.6.4294967295.4294967295", "", kQueryTableIndexes, "1.3.7"},
  };
  // Every kind gets the same prefix and index list, so the checks below can show that only the two
  // table kinds keep the index values.
  for (const Case &c : cases)
    ASSERT_TRUE(AddQueryEntryFromText(list_, c.start, c.stop, c.kind, "ifIndex.", &indexes)) << c.start;
  // A text that is not an OID must add nothing. The size check that follows would catch a
  // half-made entry.
  EXPECT_FALSE(AddQueryEntryFromText(list_, "not.an.oid", "", kQuerySubtree, "", nullptr));
  ASSERT_EQ(list_.size(), std::size(cases));
  for (size_t i = 0; i < list_.size(); ++i) {
    SCOPED_TRACE(cases[i].start);
    PQueryEntry e = At(list_, i);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->m_dwSignature, kQueryEntrySignature);
    EXPECT_EQ(e->m_dwOperation, cases[i].kind);
    EXPECT_EQ(Text(e->m_StartOid), cases[i].start);
    EXPECT_EQ(Text(e->m_StopOid), cases[i].expectedStop);
    const bool table = cases[i].kind == kQueryTableIndexes || cases[i].kind == kQueryIndexesRange;
    // Other kinds leave m_Indexes null, so code that reads the index values has to test the
    // pointer or the kind first.
    EXPECT_EQ(e->m_Indexes != nullptr, table);
    if (table) {
      EXPECT_EQ(e->m_sIndexPrefix, "ifIndex.");
      EXPECT_EQ(e->m_Indexes->Count(), 3);
    }
  }
}

TEST_F(QueryEntries, CopiesKeepRangesAndOwnTheirIndexValues) {
  TStringList indexes;
  for (const char *i : {"1", "2", "3"}) indexes.Add(i);
  ASSERT_TRUE(
      AddQueryEntryFromText(list_, "1.3.6.1.2.1.2.2.1.10", "1.3.6.1.2.1.2.2.1.16", kQueryRange, "", nullptr));
  ASSERT_TRUE(AddQueryEntryFromText(list_, "1.3.6.1.2.1.2.2.1.2", "", kQueryTableIndexes, "p", &indexes));
  // A pointer to a local variable stands for something that is not a query entry. Freeing it, or
  // reading it as an entry, would be a memory error.
  int foreign = 7;
  list_.push_back(&foreign);
  copy_.push_back(&foreign);  // the destination's foreign pointer is left alone too
  ASSERT_TRUE(CopyQueryEntryList(copy_, list_));
  // The source holds three pointers but only two are entries; the foreign one is skipped. The
  // pointer that was in the destination is gone as well, so copying replaces the content and does
  // not append.
  ASSERT_EQ(copy_.size(), 2u);
  EXPECT_EQ(Text(At(copy_, 0)->m_StopOid), "1.3.6.1.2.1.2.2.1.16");
  EXPECT_EQ(Text(At(copy_, 1)->m_StopOid), "1.3.6.1.2.1.2.2.1.3");
  ASSERT_NE(At(copy_, 1)->m_Indexes, nullptr);
  EXPECT_NE(At(copy_, 1)->m_Indexes.get(), At(list_, 1)->m_Indexes.get());
  // Emptying the source's index list must not reach the copy. If the two shared one list, the
  // count below would be 0 instead of 3.
  At(list_, 1)->m_Indexes->Clear();
  EXPECT_EQ(At(copy_, 1)->m_Indexes->Count(), 3);
  // The OID arrays are separate too, so freeing one list leaves the other's OIDs valid.
  EXPECT_NE(At(copy_, 0)->m_StartOid.ptr, At(list_, 0)->m_StartOid.ptr);
  // Clearing frees the entries, never the foreign pointer, and empties the list.
  EXPECT_TRUE(ClearQueryEntryList(list_));
  EXPECT_TRUE(list_.empty());
  EXPECT_EQ(foreign, 7);
  TQueryEntryList empty;
  // An empty source returns false but still clears the destination, so false does not mean that
  // the old entries were kept.
  EXPECT_FALSE(CopyQueryEntryList(copy_, empty));
  EXPECT_TRUE(copy_.empty());
}

TEST_F(QueryEntries, TheStandardSet) {
  // This entry is missing from the expected list: adding the standard set first throws away what
  // the list held.
  ASSERT_TRUE(AddQueryEntryFromText(list_, "1.3.6.1.4.1", "", kQuerySubtree, "", nullptr));
  EXPECT_TRUE(AddStandardQueryEntries(list_));
  // The set is the MIB-II system group, the interface count as a single instance (hence the .0 and
  // no stop), and four columns of the interface table: description, administrative status, octets
  // in and octets out. Each subtree stops at the next arc, so column 10 ends at 11.
  struct Expected {
    const char *start;
    DWORD kind;
    const char *stop;
  } expected[] = {{"1.3.6.1.2.1.1", kQuerySubtree, "1.3.6.1.2.1.2"},
                  {"1.3.6.1.2.1.2.1.0", kQuerySingleObject, ""},
                  {"1.3.6.1.2.1.2.2.1.2", kQuerySubtree, "1.3.6.1.2.1.2.2.1.3"},
                  {"1.3.6.1.2.1.2.2.1.7", kQuerySubtree, "1.3.6.1.2.1.2.2.1.8"},
                  {"1.3.6.1.2.1.2.2.1.10", kQuerySubtree, "1.3.6.1.2.1.2.2.1.11"},
                  {"1.3.6.1.2.1.2.2.1.16", kQuerySubtree, "1.3.6.1.2.1.2.2.1.17"}};
  ASSERT_EQ(list_.size(), std::size(expected));
  for (size_t i = 0; i < list_.size(); ++i) {
    EXPECT_EQ(Text(At(list_, i)->m_StartOid), expected[i].start);
    EXPECT_EQ(At(list_, i)->m_dwOperation, expected[i].kind);
    EXPECT_EQ(Text(At(list_, i)->m_StopOid), expected[i].stop);
  }
}

}  // namespace
