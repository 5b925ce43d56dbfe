// Databases that another process cuts short and writes again while they are read.
#include <gtest/gtest.h>

#include "testsupport/file_rewriter.h"
#include "vault_fixture.h"

namespace vaulttest {
namespace {

using Rewriter = kxtest::FileRewriter;

struct HeaderOid {
  smiOID oid{0, nullptr};
  ~HeaderOid() {
    if (oid.ptr) SnmpFreeDescriptor(6, &oid);
  }
  std::vector<uint32_t> Arcs() const { return oid.ptr ? Oid(oid.ptr, oid.ptr + oid.len) : Oid(); }
};

// A look at the module header of a database being rewritten in place reads
// either the whole header or the database error; a file cut short under the
// look never takes the program down.
TEST_F(VaultTest, HeaderLookAtADatabaseCutShortMeanwhile) {
  DbBuilder db = TestMib();
  // A header whose texts reach far into the file: the last OID lies past a
  // megabyte of comment.
  db.SetComments(std::string(1 << 20, 'c'), "-- after END");
  const std::vector<uint8_t> bytes = db.Bytes();
  const std::string path = Db(TestMib(), "changing.smidb");
  {
    Rewriter rewriter(path, bytes);
    ASSERT_TRUE(rewriter.Running());
    const std::string name = "SmiFile:" + path;
    int read = 0, refused = 0;
    for (int i = 0; i < 3000; ++i) {
      HeaderOid root, last;
      DWORD reserved = 1;
      if (VltFeetchModuleRootOid(name.c_str(), &root.oid, &last.oid, &reserved)) {
        ++read;
        // A header cut short before its texts reads them as absent.
        if (root.oid.len != 0) EXPECT_EQ(root.Arcs(), Under(kMib2, {99}));
        if (last.oid.len != 0) EXPECT_EQ(last.Arcs(), Under(kMib2, {99, 1, 1, 3}));
      } else {
        ++refused;
        const DWORD error = VltGetLastError();
        EXPECT_TRUE(error == VLT_ERR_DATABASE || error == VLT_ERR_FILE_NOT_FOUND) << error;
      }
    }
    EXPECT_EQ(read + refused, 3000);
  }
  // Left whole, the file reads as ever.
  db.Write(path);
  HeaderOid root, last;
  DWORD reserved = 1;
  ASSERT_TRUE(VltFeetchModuleRootOid(("SmiFile:" + path).c_str(), &root.oid, &last.oid, &reserved))
      << VltGetLastError();
  EXPECT_EQ(root.Arcs(), Under(kMib2, {99}));
  EXPECT_EQ(last.Arcs(), Under(kMib2, {99, 1, 1, 3}));
}

}  // namespace
}  // namespace vaulttest
