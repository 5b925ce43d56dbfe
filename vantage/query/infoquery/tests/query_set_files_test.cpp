// The query-set files: ".mqsx" as xmllint and older readers see it, every
// kind round-tripping with its instances, the byte layout of ".mqs", and
// damaged or hostile binary files refused whole.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <future>
#include <sstream>

#include "common/ValueRendering.h"
#include "infoquery/QuerySetFiles.h"
#include "query_fixture.h"
#include "testsupport/file_size_limit.h"
#include "testsupport/file_text.h"
#include "testsupport/peers.h"

namespace {

namespace fs = std::filesystem;

// The stream is a temporary, so it is flushed and closed at the end of the statement and a reader
// called next sees the whole text. Binary mode writes the bytes as given.
void WriteAll(const fs::path &path, const std::string &text) {
  std::ofstream(path, std::ios::binary) << text;
}

// Reads a little-endian number whatever the host's byte order: it starts at the highest byte and
// shifts down to the first, so F2 F2 68 44 gives 0x4468F2F2. The cast to uint8_t keeps a byte
// above 0x7F from being sign-extended into the higher bits. The caller must make sure that at + 3
// is inside the string.
uint32_t At32(const std::string &bytes, size_t at) {
  uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<uint8_t>(bytes[at + static_cast<size_t>(i)]);
  return v;
}

// The counterpart of At32: the lowest byte goes first. It overwrites four bytes in place, so the
// size and the offsets behind them stay the same.
void Put32(std::string &bytes, size_t at, uint32_t v) {
  for (size_t i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

// An entry as the tests compare it.
struct Shown {
  // The number a file stores for the kind; the reader cases below use 1 for a leaf, 3 for a
  // subtree, 4 for a range and 5 for a table query with instances.
  DWORD kind;
  std::string start, stop, prefix;
  std::vector<std::string> instances;
  // Compares member by member, so the instances must match in their order too.
  bool operator==(const Shown &) const = default;
};

// Copies the entries into plain values, so two lists compare by content and not by pointer. The
// order of the list is kept.
std::vector<Shown> Show(const TQueryEntryList &list) {
  std::vector<Shown> out;
  for (void *p : list) {
    PQueryEntry e = AsQueryEntry(p);
    // An element that is no query entry is left out, so the result can be shorter than the list;
    // tests that count entries exactly look at the list's own size.
    if (!e) continue;
    Shown s{e->m_dwOperation, OidToText(e->m_StartOid), OidToText(e->m_StopOid), e->m_sIndexPrefix, {}};
    // An entry without an instance list and one with an empty list both show as no instances.
    if (e->m_Indexes)
      for (int i = 0; i < e->m_Indexes->Count(); ++i) s.instances.push_back((*e->m_Indexes)[i]);
    out.push_back(s);
  }
  return out;
}

// One entry of every kind; the table kinds with instances.
void AddEveryKind(TQueryEntryList &list) {
  // Both table entries below get these two instances, so a binary image of one full set holds six
  // query records and four instance records.
  TStringList instances;
  instances.Add("1");
  instances.Add("2");
  // The order of the six entries matters to the callers: they reach the subtree at index 2, the
  // range at index 3 and the first table entry at index 4. A failing ASSERT leaves this helper,
  // not the test that called it.
  ASSERT_TRUE(AddQueryEntryFromText(list, "1.3.6.1.2.1.1.5.0", "", kQuerySingleObject, "", nullptr));
  ASSERT_TRUE(AddQueryEntryFromText(list, "1.3.6.1.2.1.4", "", kQueryTree, "", nullptr));
  ASSERT_TRUE(AddQueryEntryFromText(list, "1.3.6.1.2.1.1", "", kQuerySubtree, "", nullptr));
  ASSERT_TRUE(AddQueryEntryFromText(list, "1.3.6.1.2.1.1.1", "1.3.6.1.2.1.1.4", kQueryRange, "", nullptr));
  ASSERT_TRUE(AddQueryEntryFromText(list, "1.3.6.1.2.1.2.2.1.2", "", kQueryTableIndexes,
                                    "1.3.6.1.2.1.2.2.1.2", &instances));
  ASSERT_TRUE(AddQueryEntryFromText(list, "1.3.6.1.2.1.2.2.1.2", "1.3.6.1.2.1.2.2.1.8", kQueryIndexesRange,
                                    "1.3.6.1.2.1.2.2.1.2", &instances));
}

// Gives each test two empty lists, one to save from and one to read into, and a path in the test's
// own environment.
class QuerySetFiles : public qtest::QueryTest {
 protected:
  void TearDown() override {
    // The lists hold untyped pointers, so their entries have to be released by this call. TearDown
    // also runs after an ASSERT has ended the test body early, which makes it the right place.
    ClearQueryEntryList(list_);
    ClearQueryEntryList(read_);
    QueryTest::TearDown();
  }
  std::string Path(const std::string &name) const { return env_.Path(name).string(); }
  TQueryEntryList list_, read_;
};

TEST_F(QuerySetFiles, FactorySetAsXml) {
  ASSERT_TRUE(AddStandardQueryEntries(list_));
  const std::string path = Path("factory.mqsx");
  ASSERT_TRUE(SaveQueryListXml(path, list_));
  const std::string text = kxtest::ReadFileText(path);
  std::vector<std::string> modes, idx;
  // Collects the text between each "<mode>" and the next "<". The 6 is the length of the tag, and
  // ++at steps past the match so that the next search doesn't find it again. The closing bracket
  // in the pattern keeps "<mode_id>" from matching.
  for (size_t at = 0; (at = text.find("<mode>", at)) != std::string::npos; ++at)
    modes.push_back(text.substr(at + 6, text.find('<', at + 6) - at - 6));
  for (size_t at = 0; (at = text.find("<idx>", at)) != std::string::npos; ++at)
    idx.push_back(text.substr(at + 5, text.find('<', at + 5) - at - 5));
  EXPECT_EQ(modes,
            (std::vector<std::string>{"query_whole_subtree", "query_leaf", "query_whole_subtree",
                                      "query_whole_subtree", "query_whole_subtree", "query_whole_subtree"}));
  // The numbering in the file starts at 1, not at 0.
  EXPECT_EQ(idx, (std::vector<std::string>{"1", "2", "3", "4", "5", "6"}));
  EXPECT_NE(text.find("<korinex_vantage_query_set"), std::string::npos);
  EXPECT_NE(text.find("version=\"1.0\""), std::string::npos);
  EXPECT_NE(text.find("<!-- Query: 1 -->"), std::string::npos);
  EXPECT_NE(text.find("<oid_begin>1.3.6.1.2.1.2.1.0</oid_begin>"), std::string::npos);
  // The leaf has no stop, the subtree its computed one.
  EXPECT_NE(text.find("<oid_end>1.3.6.1.2.1.2</oid_end>"), std::string::npos);
  ASSERT_TRUE(LoadQueryListXml(path, read_));
  EXPECT_EQ(Show(read_), Show(list_));
  // Kept last because the return skips whatever follows: without xmllint the checks above have
  // still run.
  if (!kxtest::RequireTool("xmllint")) return;
  std::string err;
  EXPECT_EQ(kxtest::RunCommand({"xmllint", "--noout", path}, 15000, nullptr, &err), 0) << err;
}

TEST_F(QuerySetFiles, EveryKindRoundTripsInBothFormats) {
  AddEveryKind(list_);
  const std::vector<Shown> want = Show(list_);
  ASSERT_EQ(want.size(), 6u);
  // The stop was passed in empty and computed from the start: the last arc of 1.3.6.1.2.1.1 goes
  // up by one.
  EXPECT_EQ(want[2].stop, "1.3.6.1.2.1.2");
  EXPECT_EQ(want[3].stop, "1.3.6.1.2.1.1.4");
  const std::string xml = Path("every.mqsx");
  ASSERT_TRUE(SaveQueryListXml(xml, list_));
  ASSERT_TRUE(LoadQueryListXml(xml, read_));
  EXPECT_EQ(Show(read_), want);
  const std::string mqs = Path("every.mqs");
  ASSERT_TRUE(SaveMqsFile(mqs, list_));
  // Emptied so that the entries compared below can't be those left over from the XML load.
  ClearQueryEntryList(read_);
  ASSERT_EQ(LoadMqsFile(mqs, read_), TMqsStatus::Ok);
  EXPECT_EQ(Show(read_), want);
}

// Subtree kinds take their stop from the start, whatever the file says.
TEST_F(QuerySetFiles, XmlReaderRules) {
  // Wraps the queries in a document that is complete apart from them, so a case differs in its
  // version or its query elements alone.
  const auto file = [&](const std::string &version, const std::string &queries) {
    return "<?xml version=\"1.0\"?>\n<korinex_vantage_query_set version=\"" + version +
           "\"><general/><queries>" + queries + "</queries></korinex_vantage_query_set>";
  };
  // The stop in this text, 1.3.6.1.9, is deliberately not the one that follows from the start. The
  // reader has to answer 1.3.6.1.2.1.2.
  const std::string subtree =
      "<query><oid_begin>1.3.6.1.2.1.1</oid_begin><oid_end>1.3.6.1.9</oid_end><mode_id>3</mode_id></query>";
  struct Case {
    const char *what;
    std::string text;
    bool accepted;
    std::vector<Shown> entries;
  };
  // Accepted with no entries is a different result from refused: a query with an unknown or absent
  // mode_id is passed over and the file still counts as read, while a wrong version, a wrong root
  // or an empty "queries" element refuses the file.
  const std::vector<Case> cases = {
      {"subtree stop computed", file("1.0", subtree), true, {{3, "1.3.6.1.2.1.1", "1.3.6.1.2.1.2", "", {}}}},
      {"version 1.1", file("1.1", subtree), false, {}},
      {"empty queries", file("1.0", ""), false, {}},
      {"mode_id 7",
       file("1.0", "<query><oid_begin>1.3.6.1</oid_begin><mode_id>7</mode_id></query>"),
       true,
       {}},
      {"no mode_id", file("1.0", "<query><oid_begin>1.3.6.1</oid_begin></query>"), true, {}},
      {"item element",
       file("1.0", "<item><oid_begin>1.3.6.1.2.1.1.5.0</oid_begin><mode_id>1</mode_id></item>"),
       true,
       {{1, "1.3.6.1.2.1.1.5.0", "", "", {}}}},
      {"range keeps its stop",
       file("1.0",
            "<query><oid_begin>1.3.6.1.2.1.1.1</oid_begin><oid_end>1.3.6.1.2.1.1.3</oid_end>"
            "<mode_id>4</mode_id></query>"),
       true,
       {{4, "1.3.6.1.2.1.1.1", "1.3.6.1.2.1.1.3", "", {}}}},
      {"older table entry without instances",
       file("1.0", "<query><oid_begin>1.3.6.1.2.1.2.2.1.2</oid_begin><mode_id>5</mode_id></query>"),
       true,
       {{5, "1.3.6.1.2.1.2.2.1.2", "1.3.6.1.2.1.2.2.1.3", "", {}}}},
      {"not XML", "<korinex_vantage_query_set", false, {}},
      {"other root",
       "<?xml version=\"1.0\"?><other version=\"1.0\"><general/><queries><q/></queries></other>",
       false,
       {}},
  };
  for (const Case &c : cases) {
    const std::string path = Path("rules.mqsx");
    WriteAll(path, c.text);
    // The same path and list serve each case, so the entries of the case before must go first.
    ClearQueryEntryList(read_);
    EXPECT_EQ(LoadQueryListXml(path, read_), c.accepted) << c.what;
    EXPECT_EQ(Show(read_), c.entries) << c.what;
  }
  EXPECT_FALSE(LoadQueryListXml(Path("missing.mqsx"), read_));
}

TEST_F(QuerySetFiles, EmptyListWritesNothingAndDeleteCountsMissingFiles) {
  const std::string path = Path("keep.mqsx");
  WriteAll(path, "old");
  // The list is still empty here. The save reports failure before it touches the file, so the old
  // text stays.
  EXPECT_FALSE(SaveQueryListXml(path, list_));
  EXPECT_EQ(kxtest::ReadFileText(path), "old");
  EXPECT_TRUE(DeleteQueryListFile(path));
  EXPECT_FALSE(fs::exists(path));
  // The file is already gone, and that counts as success: what matters is that no such file is
  // left.
  EXPECT_TRUE(DeleteQueryListFile(path));
  // A folder with something in it can't be removed by a plain delete, which gives a name that
  // still exists afterwards.
  fs::create_directories(Path("full/x"));
  EXPECT_FALSE(DeleteQueryListFile(Path("full")));
}

TEST_F(QuerySetFiles, MqsByteLayout) {
  TStringList instances;
  instances.Add("7");
  ASSERT_TRUE(AddQueryEntryFromText(list_, "1.3.6.1.2.1.2.2.1.2", "", kQueryTableIndexes,
                                    "1.3.6.1.2.1.2.2.1.2", &instances));
  ASSERT_TRUE(AddQueryEntryFromText(list_, "1.3.6.1.2.1.1.5.0", "", kQuerySingleObject, "", nullptr));
  const std::string bytes = WriteMqsBytes(list_);
  // 84 bytes of header, two query records of 2848 and one instance record of 1432 make 7212 bytes.
  ASSERT_EQ(bytes.size(), kMqsHeaderSize + 2 * kMqsQueryRecordSize + kMqsInstanceRecordSize);
  EXPECT_EQ(At32(bytes, 0), 0x4468F2F2u);
  EXPECT_EQ(At32(bytes, 4), 1u);
  // The length 18 is given because the terminating NUL belongs to the comparison; a string built
  // from the literal alone would end before it.
  EXPECT_EQ(bytes.substr(8, 18), std::string("KorinexOidSetFile\0", 18));
  // Counts the query records only. The single instance record is counted in its own query record,
  // at offset 2828.
  EXPECT_EQ(At32(bytes, 32), 2u);
  EXPECT_EQ(bytes.substr(36, 44), std::string(44, '\0'));
  EXPECT_EQ(At32(bytes, 80), 0x6733F2E1u);
  const size_t q = 84;
  EXPECT_EQ(At32(bytes, q), 0x4468F2F2u);
  EXPECT_EQ(bytes.substr(q + 4, 20), std::string("1.3.6.1.2.1.2.2.1.2\0", 20));
  EXPECT_EQ(bytes.substr(q + 1413, 20), std::string("1.3.6.1.2.1.2.2.1.3\0", 20));
  EXPECT_EQ(At32(bytes, q + 2824), 5u);
  EXPECT_EQ(At32(bytes, q + 2828), 1u);
  EXPECT_EQ(At32(bytes, q + 2844), 0x6733F2E1u);
  // Instance records come directly behind the query record they belong to, and the next query
  // record follows the last of them.
  const size_t i = q + 2848;
  EXPECT_EQ(At32(bytes, i), 0x246FF2F2u);
  EXPECT_EQ(bytes.substr(i + 4, 2), std::string("7\0", 2));
  EXPECT_EQ(At32(bytes, i + 1428), 0x174252E1u);
  const size_t q2 = i + 1432;
  EXPECT_EQ(At32(bytes, q2 + 2824), 1u);
  EXPECT_EQ(bytes[q2 + 1413], '\0');  // a leaf has no stop
  // Whatever follows the last record is ignored.
  ASSERT_EQ(ReadMqsBytes(bytes + "trailing", read_), TMqsStatus::Ok);
  EXPECT_EQ(Show(read_), Show(list_));
  // Checked by its value as well, since the comparison above would also hold if both lists had
  // lost the prefix.
  EXPECT_EQ(Show(read_)[0].prefix, "1.3.6.1.2.1.2.2.1.2");
}

TEST_F(QuerySetFiles, DamagedAndHostileMqsFilesAreRefusedWhole) {
  AddEveryKind(list_);
  const std::string good = WriteMqsBytes(list_);
  // The first four entries have no instances, so their records lie side by side. The fifth record
  // is the first table entry, and its first instance record begins right after it, at 84 + 5 *
  // 2848 = 14324.
  const size_t q = kMqsHeaderSize, inst = q + 4 * kMqsQueryRecordSize + kMqsQueryRecordSize;
  // Each case changes one thing in an otherwise good image, so the status can be traced to that
  // one check.
  struct Case {
    const char *what;
    std::function<void(std::string &)> damage;
    TMqsStatus status;
  };
  // The damage to the second record and to the instances comes after records that read well, which
  // shows that entries already read are not handed out. With an instance count of 3 the reader
  // meets the sixth query record where it expects an instance, and the begin marks differ.
  const std::vector<Case> cases = {
      {"short header", [](std::string &b) { b.resize(83); }, TMqsStatus::ShortHeader},
      {"header magic", [](std::string &b) { b[0] ^= 1; }, TMqsStatus::Corrupted},
      {"header end magic", [](std::string &b) { b[80] ^= 1; }, TMqsStatus::Corrupted},
      {"version 2", [](std::string &b) { Put32(b, 4, 2); }, TMqsStatus::BadVersion},
      {"signature", [](std::string &b) { b[8] = 'k'; }, TMqsStatus::BadSignature},
      {"unterminated signature", [](std::string &b) { b.replace(8, 24, 24, 'K'); }, TMqsStatus::BadSignature},
      {"record cut short", [](std::string &b) { b.resize(kMqsHeaderSize + 100); }, TMqsStatus::Corrupted},
      {"record magic", [&](std::string &b) { b[q + kMqsQueryRecordSize] ^= 1; }, TMqsStatus::Corrupted},
      {"record end magic", [&](std::string &b) { b[q + 2844] ^= 1; }, TMqsStatus::Corrupted},
      {"instance magic", [&](std::string &b) { b[inst] ^= 1; }, TMqsStatus::Corrupted},
      {"instance end magic", [&](std::string &b) { b[inst + 1428] ^= 1; }, TMqsStatus::Corrupted},
      {"unterminated start", [&](std::string &b) { b.replace(q + 4, 1409, 1409, '1'); },
       TMqsStatus::Corrupted},
      {"unterminated instance", [&](std::string &b) { b.replace(inst + 4, 1409, 1409, '1'); },
       TMqsStatus::Corrupted},
      {"hostile record count", [](std::string &b) { Put32(b, 32, 0xFFFFFFFF); }, TMqsStatus::Corrupted},
      {"hostile instance count",
       [&](std::string &b) { Put32(b, q + 4 * kMqsQueryRecordSize + 2828, 0xFFFFFFFF); },
       TMqsStatus::Corrupted},
      {"instance count one too many",
       [&](std::string &b) { Put32(b, q + 4 * kMqsQueryRecordSize + 2828, 3); }, TMqsStatus::Corrupted},
  };
  for (const Case &c : cases) {
    std::string bytes = good;
    c.damage(bytes);
    EXPECT_EQ(ReadMqsBytes(bytes, read_), c.status) << c.what;
    EXPECT_TRUE(read_.empty()) << c.what;
  }
  // Every cut inside the records is refused, none reads past the bytes.
  for (size_t size = kMqsHeaderSize; size < good.size(); size += 61) {
    // The first cut, at 84 bytes, is a whole header that promises six records with none behind it,
    // so the answer is Corrupted and not ShortHeader. The step of 61 puts the later cuts at
    // varying places within the records.
    EXPECT_EQ(ReadMqsBytes(std::string_view(good).substr(0, size), read_), TMqsStatus::Corrupted) << size;
    EXPECT_TRUE(read_.empty());
  }
  EXPECT_EQ(MqsReadMessage(TMqsStatus::Corrupted, "a.mqs"), "File a.mqs is corrupted.");
  EXPECT_EQ(MqsReadMessage(TMqsStatus::ShortHeader, "a.mqs"), "Error reading file a.mqs.");
  EXPECT_EQ(MqsReadMessage(TMqsStatus::BadVersion, "a.mqs"), "Bad file version a.mqs.");
  EXPECT_EQ(MqsReadMessage(TMqsStatus::BadSignature, "a.mqs"), "Bad file signature a.mqs.");
  EXPECT_EQ(LoadMqsFile(Path("none.mqs"), read_), TMqsStatus::CannotOpen);
  EXPECT_EQ(MqsReadMessage(TMqsStatus::CannotOpen, "a.mqs"), "Can not open file a.mqs.");
}

// A name that leads to no regular file (a named pipe no one writes to, a
// link to a device that never ends, a folder) cannot be opened: the load
// answers at once, with the list untouched.
TEST_F(QuerySetFiles, MqsNameOfNoRegularFileCannotBeOpened) {
  const std::string fifo = Path("pipe.mqs");
  // Opening a pipe for reading normally blocks until a writer comes, and none does here.
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const std::string device = Path("zero.mqs");
  fs::create_symlink("/dev/zero", device);
  const std::string folder = Path("folder.mqs");
  fs::create_directory(folder);
  for (const std::string &name : {fifo, device, folder}) {
    // The load runs on its own thread so that a wait can be noticed and reported. It fills a list
    // of its own, because the fixture's list would be shared between the threads.
    auto load = std::async(std::launch::async, [&] {
      TQueryEntryList list;
      const TMqsStatus status = LoadMqsFile(name, list);
      EXPECT_TRUE(list.empty()) << name;
      return status;
    });
    if (load.wait_for(std::chrono::seconds(30)) != std::future_status::ready) {
      ADD_FAILURE() << name << ": the load waits";
      // A writer that comes and goes lets a waiting open of the pipe return.
      const int writer = open(fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
      // With O_NONBLOCK the open fails at once when nobody has the pipe open for reading, so there
      // may be no descriptor to close.
      if (writer >= 0) close(writer);
    }
    // Collects the status, waiting for the load if it is still running; the future's destructor
    // would wait for it in the same way.
    EXPECT_EQ(load.get(), TMqsStatus::CannotOpen) << name;
  }
}

// A record whose start is not an OID adds nothing, and its instance records
// are passed over: the record after it is read.
TEST_F(QuerySetFiles, MqsRecordWithoutOidIsPassedOverWithItsInstances) {
  AddEveryKind(list_);
  std::string bytes = WriteMqsBytes(list_);
  const size_t table = kMqsHeaderSize + 4 * kMqsQueryRecordSize;
  // Five characters replace five, turning "1.3.6" into "x.y.z", so the NUL and the offsets behind
  // it stay where they were and only the text is wrong.
  bytes.replace(table + 4, 5, "x.y.z");
  // The structure is intact, so this is no corruption: the read succeeds and leaves out the one
  // entry.
  ASSERT_EQ(ReadMqsBytes(bytes, read_), TMqsStatus::Ok);
  std::vector<Shown> want = Show(list_);
  // Index 4 is the damaged table entry. The one after it must still be there, which fails if its
  // two instance records are not skipped.
  want.erase(want.begin() + 4);
  EXPECT_EQ(Show(read_), want);
  // Zero records: an empty set.
  std::string empty = WriteMqsBytes({});
  ASSERT_EQ(empty.size(), kMqsHeaderSize);
  // The list still holds five entries from the read before, so this also shows that a successful
  // read replaces the list and doesn't append.
  EXPECT_EQ(ReadMqsBytes(empty, read_), TMqsStatus::Ok);
  EXPECT_TRUE(read_.empty());
  // A kind the format does not know adds nothing either.
  Put32(bytes, kMqsHeaderSize + 2824, 9);
  ASSERT_EQ(ReadMqsBytes(bytes, read_), TMqsStatus::Ok);
  // The damaged start is still in the bytes, so two of the six records add nothing: the first for
  // its kind, the fifth for its start.
  EXPECT_EQ(read_.size(), 4u);
}

TEST_F(QuerySetFiles, ChosenNamesAreLoweredAndMqsIsBinary) {
  // Only the last part of the path is lowered. The folder keeps its case, since on a
  // case-sensitive file system another spelling is another folder.
  EXPECT_EQ(QuerySetFileName("/Tmp/Sets.MQS"), "/Tmp/sets.mqs");
  EXPECT_EQ(QuerySetFileName("Sets.MQSX"), "sets.mqsx");
  EXPECT_TRUE(IsMqsFileName("Sets.MQS"));
  EXPECT_FALSE(IsMqsFileName("sets.mqsx"));
  AddEveryKind(list_);
  const std::string path = Path(QuerySetFileName("Sets.MQS"));
  ASSERT_TRUE(SaveMqsFile(path, list_));
  EXPECT_TRUE(fs::exists(Path("sets.mqs")));
  EXPECT_EQ(At32(kxtest::ReadFileText(path), 0), kMqsMagicBegin);
}

// A save that runs out of room (a full disk) keeps the list saved before.
TEST_F(QuerySetFiles, AFailedSaveLeavesTheOldFileWhole) {
  const std::string path = Path("kept.mqs");
  AddEveryKind(list_);
  const size_t saved = list_.size();
  ASSERT_TRUE(SaveMqsFile(path, list_));
  const std::string before = kxtest::ReadFileText(path);
  // Brings the list to 41 sets, 246 entries, whose image is far larger than the file saved before.
  for (int i = 0; i < 40; ++i) AddEveryKind(list_);
  // The limit used below has to lie between the two sizes: above the old file, but too low for the
  // new image. Otherwise the save would not run out of room.
  ASSERT_GT(WriteMqsBytes(list_).size(), before.size() + 512);
  // The save runs in a child process, so the limit doesn't hold for the test itself. The lambda
  // gives 0 for a failed save, which is the result wanted here.
  EXPECT_EQ(
      kxtest::InChildWithFileSizeLimit(before.size() + 512, [&] { return SaveMqsFile(path, list_) ? 1 : 0; }),
      0);
  EXPECT_EQ(kxtest::ReadFileText(path), before);
  ASSERT_EQ(LoadMqsFile(path, read_), TMqsStatus::Ok);
  EXPECT_EQ(read_.size(), saved);
}

}  // namespace

// The stop a subtree or table query saves is its start with the last arc one
// higher, which for some starts is no OID ("2" gives "3", "1.39" gives
// "1.40"). Such entries come back from the file all the same.
TEST_F(QuerySetFiles, MqsEntriesWhoseComputedStopIsNoOidSurviveAReload) {
  TStringList instances;
  instances.Add("1");
  // The first arc of an OID is 0, 1 or 2, and under 0 and 1 the second arc ends at 39. That is why
  // the computed stops "3" and "1.40" are no OIDs although their starts are.
  ASSERT_TRUE(AddQueryEntryFromText(list_, "2", "", kQuerySubtree, "", nullptr));
  ASSERT_TRUE(AddQueryEntryFromText(list_, "1.39", "", kQueryTableIndexes, "1.39", &instances));
  ASSERT_TRUE(AddQueryEntryFromText(list_, "2", "", kQueryTree, "", nullptr));
  const std::string bytes = WriteMqsBytes(list_);
  ASSERT_EQ(ReadMqsBytes(bytes, read_), TMqsStatus::Ok);
  EXPECT_EQ(Show(read_), Show(list_));
  // Writing the entries again must give the same bytes, so repeated loading and saving doesn't
  // change the file.
  EXPECT_EQ(WriteMqsBytes(read_), bytes);
  // A range still refuses a stop that is no OID.
  ClearQueryEntryList(list_);
  ASSERT_TRUE(AddQueryEntryFromText(list_, "1.3.6.1.2.1.1.1", "1.3.6.1.2.1.1.4", kQueryRange, "", nullptr));
  std::string range = WriteMqsBytes(list_);
  // Puts "3" and a NUL at the front of the stop field. The rest of the old stop stays behind the
  // NUL and is not part of the text; the length 2 is needed to copy the NUL too.
  range.replace(kMqsHeaderSize + 1413, 2, "3\0", 2);
  ASSERT_EQ(ReadMqsBytes(range, read_), TMqsStatus::Ok);
  // The range has no start from which its stop could be recomputed, so the entry is dropped. The
  // three entries of the read before are gone as well.
  EXPECT_TRUE(read_.empty());
}

// A field of the binary file holds 1408 characters: a longer OID or
// instance is not written cut (it would come back as another OID); the save
// fails and the file keeps the list saved before. The XML file holds it.
TEST_F(QuerySetFiles, MqsTextsLongerThanTheirFieldAreNotCut) {
  std::string fits = "1.3";
  // 3 characters, then 127 arcs of 11 with their dots, then 8 more: 3 + 1397 + 8 = 1408, exactly
  // what the field holds beside its NUL.
  for (int i = 0; i < 127; ++i) fits += ".4294967295";
  fits += ".1234567";
  ASSERT_EQ(fits.size(), 1408u);
  const std::string path = Path("long.mqs");
  TStringList instances;
  instances.Add(fits);
  ASSERT_TRUE(AddQueryEntryFromText(list_, fits, "", kQuerySingleObject, "", nullptr));
  ASSERT_TRUE(AddQueryEntryFromText(list_, "1.3.6.1.2.1.2.2.1.2", "", kQueryTableIndexes,
                                    "1.3.6.1.2.1.2.2.1.2", &instances));
  ASSERT_TRUE(SaveMqsFile(path, list_));
  ASSERT_EQ(LoadMqsFile(path, read_), TMqsStatus::Ok);
  // A text that fills its field to the last character must come back unchanged, both as a start
  // and as an instance.
  EXPECT_EQ(Show(read_), Show(list_));
  const std::string before = kxtest::ReadFileText(path);
  struct Case {
    const char *what;
    std::string start, stop;
    DWORD kind;
    std::string instance;
  };
  // One character over the limit. Cut to 1408 it would read as the valid OID in fits, so the loss
  // would go unnoticed.
  const std::string longer = fits + "8";
  const Case cases[] = {
      {"start", longer, "", kQuerySingleObject, ""},
      {"stop", "1.3.6.1", longer, kQueryRange, ""},
      {"instance", "1.3.6.1.2.1.2.2.1.2", "", kQueryTableIndexes, longer},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    TQueryEntryList list;
    TStringList one;
    if (!c.instance.empty()) one.Add(c.instance);
    // The start doubles as the index prefix, and the instance list is empty for the cases that are
    // not about instances.
    ASSERT_TRUE(AddQueryEntryFromText(list, c.start, c.stop, c.kind, c.start, &one));
    EXPECT_FALSE(SaveMqsFile(path, list));
    // Each failing save is aimed at the file written above, so its bytes show whether the save
    // touched it.
    EXPECT_EQ(kxtest::ReadFileText(path), before);
    const std::string xml = Path("long.mqsx");
    ASSERT_TRUE(SaveQueryListXml(xml, list));
    ClearQueryEntryList(read_);
    ASSERT_TRUE(LoadQueryListXml(xml, read_));
    EXPECT_EQ(Show(read_), Show(list));
    // This list is local, so the fixture's TearDown doesn't release its entries.
    ClearQueryEntryList(list);
  }
}
