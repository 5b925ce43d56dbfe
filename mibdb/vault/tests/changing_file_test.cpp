// Databases that another process cuts short and writes again while they are read.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "vault_fixture.h"

namespace vaulttest {
namespace {

// A child process that empties the file at PATH and writes BYTES into it
// again, over and over, until it is ended.
class Rewriter {
 public:
  Rewriter(const std::string &path, const std::vector<uint8_t> &bytes) {
    pid_ = fork();
    if (pid_ != 0) return;
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    const int fd = open(path.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0) _exit(1);
    for (;;) {
      if (ftruncate(fd, 0) != 0) _exit(1);
      for (size_t done = 0; done < bytes.size();) {
        const ssize_t n = pwrite(fd, bytes.data() + done, bytes.size() - done, static_cast<off_t>(done));
        if (n <= 0) _exit(1);
        done += static_cast<size_t>(n);
      }
    }
  }
  ~Rewriter() {
    if (pid_ <= 0) return;
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  bool Running() const { return pid_ > 0; }

 private:
  pid_t pid_ = -1;
};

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
