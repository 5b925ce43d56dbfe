// Truncated, corrupted and hostile databases are refused with an error.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <future>

#include "vault_fixture.h"

namespace vaulttest {
namespace {

using Bytes = std::vector<uint8_t>;

// File offset of the first record of KIND in a well-formed database.
uint64_t FirstRecordOf(const Bytes &bytes, uint32_t kind) {
  // Follows the next offsets from the start of the file. A result of 0 means not found, which is
  // clear only for kinds other than that of the record at offset 0. Nothing here stops a loop, so
  // the bytes must be well formed.
  for (uint64_t at = 0;;) {
    smidb::RecordView r(bytes.data(), bytes.size(), at);
    if (!r.Valid()) return 0;
    if (r.Kind() == kind) return at;
    if (r.Next() == 0) return 0;
    at = r.Next();
  }
}

struct Corruption {
  const char *what;
  std::function<void(Bytes &)> apply;
};

TEST_F(VaultTest, HostileDatabasesAreRefused) {
  const Bytes good = TestMib().Bytes();
  // Measured once in the intact bytes. It holds for every copy, since the cases that use it
  // overwrite bytes in place and never resize.
  const uint64_t object = FirstRecordOf(good, smidb::kObjectType);
  const uint64_t header = 0;
  ASSERT_NE(object, 0u);
  auto put32 = [](Bytes &b, uint64_t at, uint32_t v) { smidb::PutU32(b.data() + at, v); };
  // Each case breaks one thing, so a failure points at one check. Offsets are relative to a
  // record: its kind is at 4 and its next offset at 8. The value near 2^64 is there for sums that
  // wrap: 2^64 - 5 plus a record size of 16 would come out as 11, which looks like a place inside
  // the file.
  const Corruption cases[] = {
      {"truncated in the middle", [](Bytes &b) { b.resize(b.size() / 2); }},
      {"truncated end record", [](Bytes &b) { b.erase(b.end() - 4, b.end()); }},
      {"next offset pointing back (loop)", [&](Bytes &b) { smidb::PutU64(b.data() + object + 8, object); }},
      {"end record pointing back (loop)", [&](Bytes &b) { smidb::PutU64(b.data() + b.size() - 8, 16); }},
      {"next offset past the file", [&](Bytes &b) { smidb::PutU64(b.data() + object + 8, b.size() + 100); }},
      {"next offset near 2^64", [&](Bytes &b) { smidb::PutU64(b.data() + object + 8, ~0ull - 4); }},
      {"bad magic", [&](Bytes &b) { put32(b, object, 0x12345678); }},
      {"unknown kind", [&](Bytes &b) { put32(b, object + 4, 0x0363); }},
      {"class the kind does not accept", [&](Bytes &b) { put32(b, object + 4, 0x0904); }},
      {"header of a wrong version", [&](Bytes &b) { put32(b, header + 16, 7); }},
      {"name offset outside the file", [&](Bytes &b) { put32(b, object + 16, 0x7FFFFFF0); }},
      {"name length past the file", [&](Bytes &b) { put32(b, object + 20, 0xFFFFFFF0); }},
      {"name without its zero", [&](Bytes &b) { put32(b, object + 20, 3); }},
      {"OID count disagreeing with its bytes", [&](Bytes &b) { put32(b, object + 32, 1000); }},
      {"OID array outside the file", [&](Bytes &b) { put32(b, object + 24, 0xFFFFFF00); }},
      {"banner past the file", [&](Bytes &b) { put32(b, header + 28, 0x40000000); }},
  };
  for (const Corruption &c : cases) {
    // Works on a fresh copy, so that damage does not add up from case to case.
    Bytes bytes = good;
    c.apply(bytes);
    std::string path = env_.Path("hostile.smidb").string();
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before the load below reads it.
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char *>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    std::string name = "SmiFile:" + path;
    if (VltLoadModule(name.c_str())) {
      ADD_FAILURE() << c.what << " loaded";
      // A database that loaded by mistake is removed again, or its nodes would disturb the cases
      // that follow.
      VltUnloadModule(name.c_str());
      continue;
    }
    // Read before the next lookup, which sets a last error of its own.
    EXPECT_EQ(VltGetLastError(), static_cast<DWORD>(VLT_ERR_DATABASE)) << c.what;
    // A refused database must not leave part of its nodes in the tree.
    EXPECT_EQ(VltMapStrToNode("testIndex"), nullptr) << c.what;
  }
  // The intact file still loads.
  Load(TestMib(), "good.smidb");
  // Shows that the refusals left the library usable, and that "testIndex" is a name the intact
  // database really provides.
  EXPECT_NE(VltMapStrToNode("testIndex"), nullptr);
}

// A named pipe given as a database is refused at once: nothing waits for a
// writer that may never come.
TEST_F(VaultTest, ANamedPipeIsNoDatabase) {
  const std::string path = env_.Path("pipe.smidb").string();
  ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
  const std::string name = "SmiFile:" + path;
  // Runs on its own thread because opening a pipe for reading can block until a writer comes; the
  // wait below then has a limit.
  auto load = std::async(std::launch::async, [&name] { return VltLoadModule(name.c_str()) != 0; });
  const bool answered = load.wait_for(std::chrono::seconds(30)) == std::future_status::ready;
  if (!answered) {
    // A writer lets the waiting open go, so that the test can end.
    const int writer = open(path.c_str(), O_WRONLY | O_NONBLOCK);
    // With O_NONBLOCK the open fails at once when no reader is waiting, so the test can't get
    // stuck here itself.
    if (writer >= 0) close(writer);
  }
  // Checked only after the release above, and without leaving the test: the future still has to be
  // collected below.
  EXPECT_TRUE(answered);
  EXPECT_FALSE(load.get());
}

// String-table indexes beyond the table read as absent, not past it.
TEST_F(VaultTest, IndexesBeyondTheStringTable) {
  DbBuilder db("IDX-MIB");
  db.OidValue("iso", {1});
  auto &r = db.ObjectType("odd", {1, 5}, smidb::kSyntaxInteger, "Integer32");
  // Changes the record through a reference into db, so it must happen before db is moved into
  // Load.
  r.SetU32(smidb::object::kSyntaxName, 100000);
  r.SetU32(smidb::object::kModule, 0xFFFFFFFF);
  db.Element(smidb::kListIndex, smidb::kElemIndex, 0, 0, 99999);
  Load(std::move(db), "idx.smidb");
  hVltNode node = VltMapStrToNode("odd");
  ASSERT_NE(node, nullptr);
  EXPECT_EQ(Text(node, VLT_ITEM_SYNTAX), "<203>");
  EXPECT_EQ(Text(node, VLT_ITEM_MODULE), "SmiFile:" + env_.Path("idx.smidb").string());  // its own name
  hVltList list = nullptr;
  // The list itself still opens; only the name of its element is missing, and that read fails with
  // its own error.
  ASSERT_TRUE(VltGetNodeList(node, VLT_LIST_INDEX, &list));
  char text[32];
  DWORD length = sizeof text;
  EXPECT_FALSE(VltGetListElementString(list, VLT_ELEM_NAME, &length, text));
  EXPECT_EQ(VltGetLastError(), static_cast<DWORD>(VLT_ERR_ELEMENT_NO_INFO));
}

}  // namespace
}  // namespace vaulttest
