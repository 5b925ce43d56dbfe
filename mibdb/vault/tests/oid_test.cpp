// Engine OIDs: node OIDs, lookup by OID and module OID fetches without loading.
#include <gtest/gtest.h>

#include "vault_fixture.h"

namespace vaulttest {
namespace {

// Owns the arcs the library allocates into the descriptor and frees them when the test body ends,
// also after a failed assertion. It must not be copied, since both copies would free the same
// pointer, and takes one result only, because a second fill would overwrite the first pointer.
struct EngineOid {
  smiOID oid{0, nullptr};
  ~EngineOid() {
    if (oid.ptr) SnmpFreeDescriptor(6, &oid);
  }
  std::vector<uint32_t> Arcs() const { return oid.ptr ? Oid(oid.ptr, oid.ptr + oid.len) : Oid(); }
};

TEST_F(VaultTest, NodeOidAndLookupByOid) {
  std::string test = Load(TestMib(), "test.smidb");
  hVltNode node = VltMapStrToNode("testStatus");
  EngineOid copy;
  ASSERT_TRUE(VltGetNodeOid(node, VLT_ITEM_OID, &copy.oid)) << VltGetLastError();
  EXPECT_EQ(copy.Arcs(), Under(kMib2, {99, 1, 1, 3}));
  EXPECT_EQ(VltMapOidToNode(&copy.oid), node);

  EngineOid unused;
  EXPECT_FALSE(VltGetNodeOid(node, VLT_ITEM_NAME, &unused.oid));
  EXPECT_EQ(VltGetLastError(), static_cast<DWORD>(VLT_ERR_NO_INFORMATION));
  // Trap records are built with an enterprise name and a number but no OID, so there is nothing to
  // return.
  EXPECT_FALSE(VltGetNodeOid(VltMapStrToNode("SmiTrapType.testTrap"), VLT_ITEM_OID, &unused.oid));
  EXPECT_EQ(VltGetLastError(), static_cast<DWORD>(VLT_ERR_NO_INFORMATION));

  // No prefix matching: one arc more than any node is unknown.
  std::vector<uint32_t> longer = Under(kMib2, {99, 1, 1, 3, 7});
  // Borrows the vector's arcs, so nothing is freed here and the vector must stay unchanged while
  // the descriptor is in use.
  smiOID instance{static_cast<smiUINT32>(longer.size()), longer.data()};
  EXPECT_EQ(VltMapOidToNode(&instance), nullptr);
  EXPECT_EQ(VltGetLastError(), static_cast<DWORD>(VLT_ERR_UNKNOWN_NODE));
  EXPECT_EQ(VltMapOidToNode(nullptr), nullptr);
  smiOID empty{0, nullptr};
  EXPECT_EQ(VltMapOidToNode(&empty), nullptr);
}

// The first SnmpCleanup of any user in a process stops the engine for all:
// the library's OID texts and copies keep working after another part of the
// program stopped it.
TEST_F(VaultTest, OidsSurviveAnotherUsersEngineCleanup) {
  std::string test = Load(TestMib(), "test.smidb");
  hVltNode node = VltMapStrToNode("testStatus");
  ASSERT_NE(node, nullptr);
  char before[128] = {};
  DWORD length = sizeof before;
  ASSERT_TRUE(VltGetNodeString(node, VLT_ITEM_OID, &length, before)) << VltGetLastError();
  ASSERT_EQ(SnmpCleanup(), SNMPAPI_SUCCESS);
  char after[128] = {};
  // The call takes the buffer size and may have replaced it, so the full capacity is set again.
  length = sizeof after;
  EXPECT_TRUE(VltGetNodeString(node, VLT_ITEM_OID, &length, after)) << VltGetLastError();
  EXPECT_STREQ(after, before);
  // A second stop makes the OID copy face a stopped engine too, whatever the text call restarted.
  ASSERT_EQ(SnmpCleanup(), SNMPAPI_SUCCESS);
  EngineOid copy;
  EXPECT_TRUE(VltGetNodeOid(node, VLT_ITEM_OID, &copy.oid)) << VltGetLastError();
  EXPECT_EQ(copy.Arcs(), Under(kMib2, {99, 1, 1, 3}));
}

struct FetchCase {
  const char *what;
  Oid oid;
  // In the cases below 1 goes with an OID that ends on a known node or runs past a column, and 2
  // with one that branches off below an inner node.
  DWORD kind;
  // Counts the arcs matched, not those given: the instance has 11 arcs but matches the 10 of its
  // column, and 1.3.6.1.4.1.9 matches only 1.3.6.1.
  DWORD length;  // low 16 bits of the match record
  bool table;    // bit 30
  bool own;      // bit 31
};

TEST_F(VaultTest, FetchModuleOidWithoutLoading) {
  std::string path = Db(TestMib(), "test.smidb");
  Register("TEST-MIB.ini", "TEST-MIB", path);
  const FetchCase cases[] = {
      {"own column (reached through its row)", Under(kMib2, {99, 1, 1, 2}), 1, 10, true, true},
      {"own module identity", Under(kMib2, {99}), 1, 7, false, true},
      {"column instance", Under(kMib2, {99, 1, 1, 2, 5}), 1, 10, true, true},
      {"imported node", kMib2, 1, 6, false, false},
      {"elsewhere", {1, 3, 6, 1, 4, 1, 9}, 2, 4, false, false},
  };
  for (const FetchCase &c : cases) {
    Oid arcs = c.oid;
    smiOID oid{static_cast<smiUINT32>(arcs.size()), arcs.data()};
    DWORD kind = 0, record = 0;
    ASSERT_TRUE(VltFeetchModuleOid("TEST-MIB", 3, &oid, &kind, &record)) << c.what << VltGetLastError();
    EXPECT_EQ(kind, c.kind) << c.what;
    EXPECT_EQ(record & 0xFFFF, c.length) << c.what;
    // Bits 16 to 29 stay unchecked. For the own column both flags are set, so the checked bits
    // read 0xC000000A.
    EXPECT_EQ((record >> 30) & 1, c.table ? 1u : 0u) << c.what;
    EXPECT_EQ(record >> 31, c.own ? 1u : 0u) << c.what;
  }
  // Nothing was loaded.
  EXPECT_EQ(VltMapStrToNode("testDescr"), nullptr);
  Oid arcs = kMib2;
  smiOID oid{static_cast<smiUINT32>(arcs.size()), arcs.data()};
  DWORD kind = 0, record = 0;
  EXPECT_FALSE(VltFeetchModuleOid("NOT-REGISTERED", 3, &oid, &kind, &record));
  EXPECT_EQ(VltGetLastError(), static_cast<DWORD>(VLT_ERR_NOT_REGISTERED));
  // The kind started at 0, so the failed call itself wrote 2.
  EXPECT_EQ(kind, 2u);
  EXPECT_FALSE(VltFeetchModuleOidW(u"SmiFile:/no/such.smidb", 3, &oid, &kind, &record));
  EXPECT_EQ(VltGetLastError(), static_cast<DWORD>(VLT_ERR_FILE_NOT_FOUND));
}

TEST_F(VaultTest, FetchModuleRootOid) {
  std::string path = Db(TestMib(), "test.smidb");
  EngineOid root, last;
  // A nonzero start shows that the call itself writes the 0 expected below.
  DWORD reserved = 9;
  std::string name = "SmiFile:" + path;
  ASSERT_TRUE(VltFeetchModuleRootOid(name.c_str(), &root.oid, &last.oid, &reserved)) << VltGetLastError();
  EXPECT_EQ(root.Arcs(), Under(kMib2, {99}));
  EXPECT_EQ(last.Arcs(), Under(kMib2, {99, 1, 1, 3}));
  EXPECT_EQ(reserved, 0u);

  // A module without definitions: root "None" and no last OID give empty OIDs.
  std::string bare = "SmiFile:" + Db(DbBuilder("BARE-MIB"), "bare.smidb");
  EngineOid root2, last2;
  ASSERT_TRUE(VltFeetchModuleRootOid(bare.c_str(), &root2.oid, &last2.oid, &reserved));
  EXPECT_EQ(root2.oid.len, 0u);
  EXPECT_EQ(last2.oid.len, 0u);

  // A first record that is not a module header is refused.
  DbBuilder headless("X");
  std::vector<uint8_t> bytes = headless.Bytes();
  // Offset 4 holds the type of the first record; only that changes, so the refusal cannot come
  // from other damage.
  smidb::PutU32(bytes.data() + 4, smidb::RecordType(smidb::kString));
  std::string odd = env_.Path("odd.smidb").string();
  // The temporary stream closes at the end of this statement, so the file is complete before the
  // library opens it.
  std::ofstream(odd, std::ios::binary).write(reinterpret_cast<const char *>(bytes.data()), bytes.size());
  EngineOid r3, l3;
  EXPECT_FALSE(VltFeetchModuleRootOid(("SmiFile:" + odd).c_str(), &r3.oid, &l3.oid, &reserved));
  EXPECT_EQ(VltGetLastError(), static_cast<DWORD>(VLT_ERR_DATABASE));
}

}  // namespace
}  // namespace vaulttest
