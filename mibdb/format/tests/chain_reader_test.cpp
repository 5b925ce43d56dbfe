// The checked walk of a record chain: a good chain reads to its end, and each
// kind of damage stops the walk at the damaged record with words for it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <future>
#include <string>
#include <vector>

#include "smidb/smidb_format.h"
#include "testsupport/file_rewriter.h"

namespace {

using Bytes = std::vector<uint8_t>;

// A module header, one string, one OBJECT-TYPE (offset returned in OBJECT) and the end.
Bytes SmallDatabase(uint64_t *object) {
  std::vector<smidb::RecordBuilder> records;
  records.emplace_back(smidb::kModuleHeader);
  records.back().SetU32(smidb::module_header::kVersion, smidb::kFormatVersion);
  records.back().SetText(smidb::module_header::kModuleName, std::string_view("X-MIB"));
  records.emplace_back(smidb::kString);
  records.back().SetText(smidb::string_rec::kText, std::string_view("X-MIB"));
  records.emplace_back(smidb::kObjectType);
  records.back().SetText(smidb::object::kName, std::string_view("xObject"));
  records.back().SetOid({1, 3, 6, 1, 4, 1, 32473});
  records.emplace_back(smidb::kEnd);
  Bytes bytes;
  for (size_t i = 0; i < records.size(); ++i) {
    if (i == 2) *object = bytes.size();
    uint64_t next = i + 1 < records.size() ? bytes.size() + records[i].Size() : 0;
    const auto &b = records[i].Finish(next);
    bytes.insert(bytes.end(), b.begin(), b.end());
  }
  return bytes;
}

std::optional<smidb::ChainFault> Walk(const Bytes &bytes, int *records) {
  smidb::ChainReader chain(bytes.data(), bytes.size());
  smidb::RecordView record(nullptr, 0, 0);
  *records = 0;
  while (chain.Next(&record)) ++*records;
  EXPECT_EQ(chain.Complete(), !chain.Fault().has_value());
  return chain.Fault();
}

TEST(ChainReader, AGoodChainReadsToItsEnd) {
  uint64_t object = 0;
  int records = 0;
  EXPECT_FALSE(Walk(SmallDatabase(&object), &records).has_value());
  EXPECT_EQ(records, 4);
}

struct Damage {
  const char *what;
  std::function<void(Bytes &, uint64_t object)> apply;
  uint32_t number;    // the record at fault
  const char *words;  // the end of its description
};

TEST(ChainReader, DamageStopsTheWalkAtTheRecordWithWordsForIt) {
  const Damage cases[] = {
      {"bad magic", [](Bytes &b, uint64_t o) { smidb::PutU32(b.data() + o, 0x7F7F7F7F); }, 3,
       "no record header (magic 0x7F7F7F7F)"},
      {"unknown kind", [](Bytes &b, uint64_t o) { smidb::PutU32(b.data() + o + 4, 0x0363); }, 3,
       "unknown record type 0x00000363"},
      {"class not readable", [](Bytes &b, uint64_t o) { smidb::PutU32(b.data() + o + 4, 0x0904); }, 3,
       "(OBJECT-TYPE): record class 9 is not readable"},
      {"next offset backwards", [](Bytes &b, uint64_t o) { smidb::PutU64(b.data() + o + 8, o); }, 3,
       "lies outside the file or before the record"},
      {"next offset past the file", [](Bytes &b, uint64_t o) { smidb::PutU64(b.data() + o + 8, ~0ull - 4); },
       3, "lies outside the file or before the record"},
      {"text outside the file", [](Bytes &b, uint64_t o) { smidb::PutU32(b.data() + o + 16, 0x7FFFFFF0); }, 3,
       "(OBJECT-TYPE): the text at field offset 16 lies outside the file or lacks its terminating zero"},
      {"text without its zero", [](Bytes &b, uint64_t o) { smidb::PutU32(b.data() + o + 20, 3); }, 3,
       "(OBJECT-TYPE): the text at field offset 16 lies outside the file or lacks its terminating zero"},
      {"OID count against its bytes", [](Bytes &b, uint64_t o) { smidb::PutU32(b.data() + o + 32, 1000); }, 3,
       "(OBJECT-TYPE): the OID array disagrees with its length or lies outside the file"},
      {"header version", [](Bytes &b, uint64_t) { smidb::PutU32(b.data() + 16, 7); }, 1,
       "(module header): format version 7 is not readable"},
      {"cut short", [](Bytes &b, uint64_t o) { b.resize(o + 40); }, 3,
       "(OBJECT-TYPE): the record runs past the end of the file"},
  };
  for (const Damage &c : cases) {
    uint64_t object = 0;
    Bytes bytes = SmallDatabase(&object);
    c.apply(bytes, object);
    int records = 0;
    std::optional<smidb::ChainFault> fault = Walk(bytes, &records);
    ASSERT_TRUE(fault.has_value()) << c.what;
    EXPECT_EQ(fault->number, c.number) << c.what;
    EXPECT_EQ(records, static_cast<int>(c.number) - 1) << c.what;
    std::string text = smidb::Describe(*fault);
    std::string where =
        "record " + std::to_string(c.number) + " at offset " + std::to_string(c.number == 1 ? 0 : object);
    EXPECT_EQ(text.rfind(where, 0), 0u) << c.what << ": " << text;
    EXPECT_NE(text.find(c.words), std::string::npos) << c.what << ": " << text;
  }
}

TEST(ChainReader, FilesThatCannotBeReadAreDescribed) {
  char dir[] = "/tmp/chain-reader-XXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  std::string missing = std::string(dir) + "/missing.smidb";
  std::string tiny = std::string(dir) + "/tiny.smidb";
  FILE *f = fopen(tiny.c_str(), "wb");
  fputs("123456789", f);
  fclose(f);
  std::optional<smidb::ChainFault> fault = smidb::CheckDatabaseFile(missing);
  ASSERT_TRUE(fault.has_value());
  EXPECT_NE(smidb::Describe(*fault).find("cannot be opened"), std::string::npos) << smidb::Describe(*fault);
  fault = smidb::CheckDatabaseFile(tiny);
  ASSERT_TRUE(fault.has_value());
  EXPECT_NE(smidb::Describe(*fault).find("is 9 bytes long"), std::string::npos) << smidb::Describe(*fault);
  unlink(tiny.c_str());
  rmdir(dir);
}

// A module database named by the user may be a FIFO no one writes to: the
// check says what it is instead of waiting for a writer.
TEST(ChainReader, FifoIsDescribedWithoutWaitingForAWriter) {
  char dir[] = "/tmp/chain-reader-XXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  const std::string fifo = std::string(dir) + "/fifo.smidb";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  auto check = std::async(std::launch::async, [&] { return smidb::CheckDatabaseFile(fifo); });
  if (check.wait_for(std::chrono::seconds(30)) != std::future_status::ready) {
    ADD_FAILURE() << "the check waits on a FIFO with no writer";
    // A writer that comes and goes lets the waiting open return.
    const int writer = open(fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (writer >= 0) close(writer);
  }
  const std::optional<smidb::ChainFault> fault = check.get();
  ASSERT_TRUE(fault.has_value());
  EXPECT_NE(smidb::Describe(*fault).find("is no regular file"), std::string::npos) << smidb::Describe(*fault);
  unlink(fifo.c_str());
  rmdir(dir);
}

// A database that another program cuts short and writes again during the
// check is described as it was read, never a crash: the walk reads the
// file's bytes, not a mapping that faults past a new end.
TEST(ChainReader, FileCutShortDuringTheCheckIsDescribed) {
  char dir[] = "/tmp/chain-reader-XXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  const std::string path = std::string(dir) + "/changing.smidb";
  // Eight thousand OBJECT-TYPE records: a walk long enough to be cut short.
  std::vector<smidb::RecordBuilder> records;
  records.emplace_back(smidb::kModuleHeader);
  records.back().SetU32(smidb::module_header::kVersion, smidb::kFormatVersion);
  records.back().SetText(smidb::module_header::kModuleName, std::string_view("X-MIB"));
  for (uint32_t i = 0; i < 8000; ++i) {
    records.emplace_back(smidb::kObjectType);
    records.back().SetText(smidb::object::kName, std::string_view("xObject" + std::to_string(i)));
    records.back().SetText(smidb::object::kDescription, std::string_view(std::string(400, 'd')));
    records.back().SetOid({1, 3, 6, 1, 4, 1, 32473, i});
  }
  records.emplace_back(smidb::kEnd);
  Bytes bytes;
  for (size_t i = 0; i < records.size(); ++i) {
    uint64_t next = i + 1 < records.size() ? bytes.size() + records[i].Size() : 0;
    const auto &b = records[i].Finish(next);
    bytes.insert(bytes.end(), b.begin(), b.end());
  }
  {
    FILE *f = fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(fwrite(bytes.data(), 1, bytes.size(), f), bytes.size());
    fclose(f);
  }
  ASSERT_FALSE(smidb::CheckDatabaseFile(path).has_value());

  // The other program: empties the file and writes it again, over and over.
  kxtest::FileRewriter writer(path, bytes);
  ASSERT_TRUE(writer.Running());
  for (int i = 0; i < 300; ++i) {
    const std::optional<smidb::ChainFault> fault = smidb::CheckDatabaseFile(path);
    if (fault) EXPECT_FALSE(smidb::Describe(*fault).empty());
  }
  writer.Stop();

  // Whole again, the file checks clean.
  {
    FILE *f = fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(fwrite(bytes.data(), 1, bytes.size(), f), bytes.size());
    fclose(f);
  }
  EXPECT_FALSE(smidb::CheckDatabaseFile(path).has_value());
  unlink(path.c_str());
  rmdir(dir);
}

}  // namespace
