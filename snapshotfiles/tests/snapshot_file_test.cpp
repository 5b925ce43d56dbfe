// Agent snapshot files: binary and XML round trips, the specified refusals of
// damaged files, and the octets text of the XML form.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <functional>
#include <sstream>

#include "quill/quill.h"
#include "snapshot/AgentSnapshotFile.h"
#include "snapshot/SnapshotValues.h"
#include "testsupport/fed_fifo.h"
#include "testsupport/temp_env.h"

namespace {

class SnapshotFile : public ::testing::Test {
 protected:
  void SetUp() override {
    smiUINT32 a, b, c, d, e;
    ASSERT_EQ(SnmpStartup(&a, &b, &c, &d, &e), SNMPAPI_SUCCESS);
    ASSERT_TRUE(QuillInit());
  }
  void TearDown() override {
    QuillCleanup();
    SnmpCleanup();
  }

  void Add(TAgentSnapshotSide &side, const char *oidText, smiUINT32 syntax, const void *bytes = nullptr,
           smiUINT32 len = 0, uint64_t number = 0) {
    smiOID oid{0, nullptr};
    ASSERT_TRUE(TextToOid(oidText, &oid));
    smiVALUE src{}, value{};
    src.syntax = syntax;
    if (IsOctetSyntax(syntax)) {
      src.value.string = {len, static_cast<smiLPBYTE>(const_cast<void *>(bytes))};
    } else if (syntax == SNMP_SYNTAX_OID) {
      src.value.oid = {len, static_cast<smiLPUINT32>(const_cast<void *>(bytes))};
    } else if (syntax == SNMP_SYNTAX_CNTR64) {
      src.value.hNumber = {static_cast<smiUINT32>(number >> 32), static_cast<smiUINT32>(number)};
    } else {
      src.value.uNumber = static_cast<smiUINT32>(number);
    }
    ASSERT_TRUE(SnmpValueCopy(&src, &value));
    ASSERT_TRUE(AddDataSideNode(side.list, &oid, &value));
  }

  void FillSample(TAgentSnapshotSide &side) {
    static const smiUINT32 objectId[] = {1, 3, 6, 1, 4, 1, 9999};
    static const BYTE binary[] = {0, 26, 255};
    static const BYTE ip[] = {10, 1, 2, 3};
    side.agentAddress = "192.0.2.17";
    side.startTime = 46000.25;
    side.endTime = 46000.5;
    Add(side, "1.3.6.1.2.1.1.1.0", SNMP_SYNTAX_OCTETS, "public", 6);
    Add(side, "1.3.6.1.2.1.1.2.0", SNMP_SYNTAX_OID, objectId, 7);
    Add(side, "1.3.6.1.2.1.1.3.0", SNMP_SYNTAX_TIMETICKS, nullptr, 0, 123456);
    Add(side, "1.3.6.1.2.1.2.1.0", SNMP_SYNTAX_INT, nullptr, 0, static_cast<smiUINT32>(-42));
    Add(side, "1.3.6.1.2.1.2.2.1.6.1", SNMP_SYNTAX_OCTETS, binary, 3);
    Add(side, "1.3.6.1.2.1.2.2.1.6.2", SNMP_SYNTAX_OCTETS, "", 0);
    Add(side, "1.3.6.1.2.1.4.20.1.1.10.1.2.3", SNMP_SYNTAX_IPADDR, ip, 4);
    Add(side, "1.3.6.1.2.1.31.1.1.1.6.1", SNMP_SYNTAX_CNTR64, nullptr, 0, 0x123456789ULL);
    Add(side, "1.3.6.1.2.1.99.1", SNMP_SYNTAX_OPAQUE, binary, 3);
    Add(side, "1.3.6.1.2.1.99.2", SNMP_SYNTAX_NSAPADDR, "\x47\x00", 2);
    Add(side, "1.3.6.1.2.1.99.3", SNMP_SYNTAX_GAUGE32, nullptr, 0, 4000000000u);
    Add(side, "1.3.6.1.2.1.99.4", SNMP_SYNTAX_NULL);
    Add(side, "1.3.6.1.2.1.99.5", SNMP_SYNTAX_NOSUCHINSTANCE);
  }

  // The bytes of the sample saved as a binary file.
  std::string GoodBinaryBytes() {
    TAgentSnapshotSide side;
    FillSample(side);
    const std::string good = env_.Path("good.asf");
    EXPECT_TRUE(SaveFileBinary(good, side).ok);
    std::ifstream in(good, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }

  static void ExpectSameBindings(const TAgentSnapshotSide &a, const TAgentSnapshotSide &b) {
    ASSERT_EQ(a.list.size(), b.list.size());
    for (size_t i = 0; i < a.list.size(); ++i) {
      EXPECT_EQ(OidToText(a.list[i]->m_Oid), OidToText(b.list[i]->m_Oid));
      EXPECT_EQ(a.list[i]->m_Value.syntax, b.list[i]->m_Value.syntax) << i;
      TSnmpAgentSnapshotDescriptor row;
      row.m_pLeftSide = a.list[i].get();
      row.m_pRightSide = b.list[i].get();
      EXPECT_EQ(CompareSmiValues(&row), esEqual) << OidToText(a.list[i]->m_Oid);
    }
  }

  kxtest::TempEnvironment env_;
};

TEST_F(SnapshotFile, BinaryRoundTripKeepsBindingsAddressAndTimes) {
  TAgentSnapshotSide side;
  FillSample(side);
  side.agentAddress = "very-long-agent-host-name.example.net";
  const std::string path = env_.Path("walk.asf");
  auto saved = SaveFileBinary(path, side);
  ASSERT_TRUE(saved.ok) << saved.message;
  EXPECT_EQ(side.fileName, path);
  TAgentSnapshotSide back;
  auto loaded = LoadFileBinary(path, back);
  ASSERT_TRUE(loaded.ok) << loaded.message;
  ExpectSameBindings(side, back);
  EXPECT_EQ(back.agentAddress, side.agentAddress.substr(0, 24));
  EXPECT_EQ(back.startTime, side.startTime);
  EXPECT_EQ(back.endTime, side.endTime);
  EXPECT_EQ(back.list[5]->m_Value.value.string.len, 0u);  // empty OCTET STRING
}

// The binary records of the sample, byte for byte as earlier writers made
// them: files written before must keep reading the same, and other readers
// take the layout as it stands.
TEST_F(SnapshotFile, BinaryRecordsKeepTheirLayout) {
  TAgentSnapshotSide side;
  FillSample(side);
  std::vector<BYTE> records;
  for (const auto &node : side.list) AppendAsfRecord(records, node->m_Oid, node->m_Value);
  std::string hex;
  for (BYTE b : records) {
    static const char digits[] = "0123456789abcdef";
    hex += digits[b >> 4];
    hex += digits[b & 15];
  }
  uint64_t hash = 1469598103934665603ULL;  // FNV-1a over the text, to keep the expected value short
  for (char c : hex) hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ULL;
  EXPECT_EQ(records.size(), 1478u);
  EXPECT_EQ(hash, 2425225820769546307ULL) << hex.substr(0, 400);
}

TEST_F(SnapshotFile, XmlRoundTripAndOctetTexts) {
  TAgentSnapshotSide side;
  FillSample(side);
  // Some agents answer an IpAddress of another length; its octets are kept.
  static const BYTE longAddress[] = {0xFE, 0x80, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1};
  Add(side, "1.3.6.1.2.1.99.6", SNMP_SYNTAX_IPADDR, longAddress, 16);
  Add(side, "1.3.6.1.2.1.99.7", SNMP_SYNTAX_IPADDR, "abcde", 5);
  // Printable octets past the numbers form's 64,000 are kept whole (they
  // came back empty).
  const std::string longText(65000, 'k');
  Add(side, "1.3.6.1.2.1.99.8", SNMP_SYNTAX_OCTETS, longText.data(), longText.size());
  // So are octets past it that are not all printable, written as numbers
  // (they came back empty too).
  std::string longBinary(65000, '\0');
  for (size_t i = 0; i < longBinary.size(); ++i) longBinary[i] = static_cast<char>(i * 7);
  Add(side, "1.3.6.1.2.1.99.9", SNMP_SYNTAX_OCTETS, longBinary.data(), longBinary.size());
  const std::string path = env_.Path("walk.asfx");
  ASSERT_TRUE(SaveAgentSnapshotXml(path, side));
  TAgentSnapshotSide back;
  ASSERT_TRUE(LoadAgentSnapshotXml(path, back));
  ExpectSameBindings(side, back);
  EXPECT_EQ(back.agentAddress, side.agentAddress);
  EXPECT_NEAR(back.startTime, side.startTime, 1.0 / 86400);

  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  const std::string xml = text.str();
  EXPECT_NE(xml.find("<korinex_vantage_agent_snapshot"), std::string::npos);
  EXPECT_NE(xml.find("syntax=\"octets\" vformat=\"asc\" vsize=\"6\">public</vb>"), std::string::npos) << xml;
  EXPECT_NE(xml.find("vformat=\"hex\" vsize=\"3\">0x00 0x1A 0xFF</vb>"), std::string::npos) << xml;
  EXPECT_NE(xml.find("<number_of_objects>17</number_of_objects>"), std::string::npos);
}

// The walk's start and end are written as the program's other files write
// their times, in the user's date and time formats, with the Unix seconds
// of each beside them.
TEST_F(SnapshotFile, XmlWalkTimesFollowTheProgramsDateAndTimeFormats) {
  const TFormatSettings saved = FormatSettings();
  SetFormatSettings({"%d.%m.%Y", "%H.%M.%S"});
  TAgentSnapshotSide side;
  FillSample(side);
  side.startTime = UnixToDateTime(1772632987);  // 2026-03-04 14:03:07
  side.endTime = UnixToDateTime(1772633050);    // 2026-03-04 14:04:10
  const std::string path = env_.Path("times.asfx");
  const bool written = SaveAgentSnapshotXml(path, side);
  SetFormatSettings(saved);
  ASSERT_TRUE(written);
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  const std::string xml = text.str();
  EXPECT_NE(xml.find("<start_time>04.03.2026 14.03.07</start_time>"), std::string::npos) << xml;
  EXPECT_NE(xml.find("<end_time>04.03.2026 14.04.10</end_time>"), std::string::npos) << xml;
  EXPECT_NE(xml.find("<start_time_unix>1772632987</start_time_unix>"), std::string::npos) << xml;
  EXPECT_NE(xml.find("<end_time_unix>1772633050</end_time_unix>"), std::string::npos) << xml;
}

TEST_F(SnapshotFile, EmptySideIsNotSaved) {
  TAgentSnapshotSide side;
  auto r = SaveFileBinary(env_.Path("x.asf"), side);
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.kind, TSnapshotFileResult::Information);
  EXPECT_EQ(r.message, "Nothing to save.");
}

// Damaged binary files, each made from a good one with one change.
TEST_F(SnapshotFile, DamagedBinaryFilesAreRefused) {
  const std::string bytes = GoodBinaryBytes();
  ASSERT_FALSE(bytes.empty());
  auto put32 = [](std::string &b, size_t at, uint32_t v) { memcpy(&b[at], &v, 4); };
  const size_t firstRecord = kAsfHeaderSize;
  struct Case {
    const char *what;
    std::function<void(std::string &)> damage;
    const char *message;  // after the file name
  };
  const Case cases[] = {
      {"header version 2", [&](std::string &b) { put32(b, 4, 2); }, "Bad file version "},
      {"signature case", [](std::string &b) { b[8] = 'v'; }, "Bad file signature "},
      {"header end mark", [&](std::string &b) { put32(b, 348, 0); }, " is corrupted."},
      {"oid byte count 10240", [&](std::string &b) { put32(b, firstRecord + 8, 10240); }, " is corrupted."},
      {"oid count disagrees with bytes", [&](std::string &b) { put32(b, firstRecord + 4, 50); },
       " is corrupted."},
      // 4 x 0x40000001 wraps to 4 in 32 bits: the count must not pass as 4 bytes.
      {"oid count wraps to its byte count",
       [&](std::string &b) { put32(b, firstRecord + 4, 0x40000001), put32(b, firstRecord + 8, 4); },
       " is corrupted."},
      {"value sizes disagree", [&](std::string &b) { put32(b, firstRecord + 40, 9); }, " is corrupted."},
      {"count past the end", [&](std::string &b) { put32(b, 36, 1000000); }, " is corrupted."},
      {"trailer version 2", [&](std::string &b) { put32(b, b.size() - kAsfTrailerSize + 4, 2); },
       "Bad file version "},
      {"truncated header", [](std::string &b) { b.resize(100); }, "Error reading file "},
      {"truncated trailer", [](std::string &b) { b.resize(b.size() - 10); }, "Error reading file "},
  };
  for (const auto &c : cases) {
    std::string damaged = bytes;
    c.damage(damaged);
    const std::string path = env_.Path("bad.asf");
    std::ofstream(path, std::ios::binary | std::ios::trunc) << damaged;
    TAgentSnapshotSide back;
    auto r = LoadFileBinary(path, back);
    EXPECT_FALSE(r.ok) << c.what;
    EXPECT_EQ(r.kind, TSnapshotFileResult::Error) << c.what;
    EXPECT_NE(r.message.find(c.message), std::string::npos) << c.what << ": " << r.message;
    EXPECT_NE(r.message.find(path), std::string::npos) << c.what;
  }
}

// A snapshot named on a command line or in a dialog may be a FIFO or a
// device: it is refused at once, neither waited on nor read without end.
TEST_F(SnapshotFile, BinaryLoadRefusesWhatIsNoRegularFile) {
  const std::string bytes = GoodBinaryBytes();
  ASSERT_FALSE(bytes.empty());
  ASSERT_LT(bytes.size(), 4096u);  // fits in a pipe's buffer: no write waits on a reader

  // A FIFO fed a whole good snapshot.
  const std::string fifo = env_.Path("fed.asf");
  TSnapshotFileResult r;
  TAgentSnapshotSide fromFifo;
  {
    kxtest::FedFifo fed(fifo, bytes);
    ASSERT_TRUE(fed.Made());
    r = LoadFileBinary(fifo, fromFifo);
  }
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.kind, TSnapshotFileResult::Error);
  EXPECT_TRUE(fromFifo.list.empty());

  for (const std::string path : {std::string("/dev/zero"), env_.Path("").string()}) {
    TAgentSnapshotSide back;
    const TSnapshotFileResult other = LoadFileBinary(path, back);
    EXPECT_FALSE(other.ok) << path;
    EXPECT_EQ(other.message, "Can not open file " + path + ".");
  }
}

TEST_F(SnapshotFile, XmlReaderDefaultsAndRefusals) {
  const std::string path = env_.Path("in.asfx");
  auto load = [&](const std::string &xml, TAgentSnapshotSide &side) {
    std::ofstream(path, std::ios::trunc) << xml;
    return LoadAgentSnapshotXml(path, side);
  };
  TAgentSnapshotSide side;
  EXPECT_FALSE(
      load("<korinex_vantage_agent_snapshot version=\"2.0\"><general/><objects/>"
           "</korinex_vantage_agent_snapshot>",
           side));
  EXPECT_FALSE(load("<not_a_snapshot version=\"1.0\"><general/><objects/></not_a_snapshot>", side));
  EXPECT_FALSE(load("<korinex_vantage_agent_snapshot version=\"1.0\"><general/>", side));

  ASSERT_TRUE(load(
      "<korinex_vantage_agent_snapshot version=\"1.0\"><general/><objects>"
      "<object><vb oid=\"1.3.6.1.2.1.1.5.0\" syntax=\"OCTETS\" vformat=\"hex\">0x41 66 0102</vb></object>"
      "<object><vb oid=\"1.3.6.1.2.1.4.20.1.1.1\" syntax=\"ipaddr\">10.1.2</vb></object>"
      "<object><vb oid=\"1.3.6.1.2.1.1.7.0\" syntax=\"int32\">abc</vb></object>"
      "<object><vb oid=\"1.3.6.1.2.1.1.8.0\" syntax=\"weird\">x</vb></object>"
      "<object><vb oid=\"not.an.oid\" syntax=\"int32\">1</vb></object>"
      "<other/><object/>"
      "</objects></korinex_vantage_agent_snapshot>",
      side));
  EXPECT_EQ(side.agentAddress, "127.0.0.1");
  EXPECT_DOUBLE_EQ(side.startTime, 1.0);  // 1899-12-31 00:00 without a start time
  ASSERT_EQ(side.list.size(), 4u);        // "abc" is no int32: that object reads 0
  const smiOCTETS &octets = side.list[0]->m_Value.value.string;
  ASSERT_EQ(octets.len, 3u);
  EXPECT_EQ(octets.ptr[0], 0x41);
  EXPECT_EQ(octets.ptr[1], 66);
  EXPECT_EQ(octets.ptr[2], 0102);
  EXPECT_EQ(side.list[1]->m_Value.syntax, static_cast<smiUINT32>(SNMP_SYNTAX_IPADDR));
  EXPECT_EQ(side.list[1]->m_Value.value.string.len, 0u);  // three octets do not make an address
  EXPECT_EQ(side.list[2]->m_Value.syntax, static_cast<smiUINT32>(SNMP_SYNTAX_INT));
  EXPECT_EQ(side.list[2]->m_Value.value.sNumber, 0);
  EXPECT_EQ(side.list[3]->m_Value.syntax, static_cast<smiUINT32>(SNMP_SYNTAX_NULL));
}

// A number laid out on a line of its own (a document written by hand or
// by a formatter) is that number, as the simulator serves it: read as 0
// (or a time as 1 s after 1970), an edit and save elsewhere in the file
// would write that back.
TEST_F(SnapshotFile, XmlNumbersBetweenLineBreaksKeepTheirValues) {
  const std::string path = env_.Path("lines.asfx");
  struct Case {
    const char *syntax;
    const char *text;
    smiUINT32 tag;
    uint64_t number;
  } cases[] = {
      {"int32", "42\n", SNMP_SYNTAX_INT, 42},
      {"int32", "\r\n  -7\r\n  ", SNMP_SYNTAX_INT, static_cast<uint32_t>(-7)},
      {"gauge32", "\n  77\n  ", SNMP_SYNTAX_GAUGE32, 77},
      {"cntr32", "4294967295\r\n", SNMP_SYNTAX_CNTR32, 4294967295u},
      {"timeticks", "\t12\n", SNMP_SYNTAX_TIMETICKS, 12},
      {"cntr64", "\n18446744073709551615\n", SNMP_SYNTAX_CNTR64, 18446744073709551615ull},
  };
  // The walk times too: the editor writes back what it read.
  std::string xml =
      "<korinex_vantage_agent_snapshot version=\"1.0\"><general>"
      "<start_time_unix>\n    1772632987\n  </start_time_unix><end_time_unix>1772633050\r\n</end_time_unix>"
      "</general><objects>";
  for (size_t i = 0; i < std::size(cases); ++i)
    xml += "<object><vb oid=\"1.3.6.1.4.1.32473." + std::to_string(i + 1) + "\" syntax=\"" + cases[i].syntax +
           "\">" + cases[i].text + "</vb></object>";
  std::ofstream(path, std::ios::trunc) << xml << "</objects></korinex_vantage_agent_snapshot>";
  TAgentSnapshotSide side;
  ASSERT_TRUE(LoadAgentSnapshotXml(path, side));
  EXPECT_EQ(side.startTime, UnixToDateTime(1772632987));
  EXPECT_EQ(side.endTime, UnixToDateTime(1772633050));
  ASSERT_EQ(side.list.size(), std::size(cases));
  for (size_t i = 0; i < std::size(cases); ++i) {
    const smiVALUE &v = side.list[i]->m_Value;
    EXPECT_EQ(v.syntax, cases[i].tag) << cases[i].syntax;
    const uint64_t number = v.syntax == SNMP_SYNTAX_CNTR64
                                ? (uint64_t{v.value.hNumber.hipart} << 32) | v.value.hNumber.lopart
                                : v.value.uNumber;
    EXPECT_EQ(number, cases[i].number) << cases[i].syntax << " " << cases[i].text;
  }
}

// The reader streams the document and keeps the rules of its tree: the
// first node of a name counts (elements, processing instructions and entity
// references alike), a binding is the object's own first "vb" child, a text
// is all character data below its element, and objects written inside an
// entity reference are not the list's children.
TEST_F(SnapshotFile, XmlReaderFollowsTheDocumentTree) {
  const std::string path = env_.Path("tree.asfx");
  const std::string head = "<korinex_vantage_agent_snapshot version=\"1.0\">";
  const std::string tail = "</korinex_vantage_agent_snapshot>";
  auto vb = [](int n, const std::string &text) {
    return "<vb oid=\"1.3.6.1.4.1.32473." + std::to_string(n) + "\" syntax=\"int32\">" + text + "</vb>";
  };
  struct Case {
    std::string xml;
    bool ok;
    std::string address;
    std::vector<std::string> records;  // "last sub-identifier=value"
  } cases[] = {
      // Comments left out, CDATA, entities and nested elements in.
      {"<!DOCTYPE korinex_vantage_agent_snapshot [<!ENTITY two \"2\">]>" + head +
           "<general><agent_address>a<!-- x -->b<![CDATA[c]]></agent_address></general><objects>"
           "<object>" + vb(1, "1<!-- 9 --><i>&two;</i>3") + "</object></objects>" + tail,
       true, "abc", {"1=123"}},
      // The first node of a name: a second "vb", a second field, a "vb"
      // below another element, a processing instruction named "vb".
      {head + "<general><agent_address>first</agent_address><agent_address>second</agent_address>"
              "</general><objects>"
              "<object>" + vb(1, "5") + vb(2, "6") + "</object>"
              "<object><x>" + vb(3, "7") + "</x></object>"
              "<object><?vb data?>" + vb(4, "8") + "</object>"
              "<object>" + vb(5, " 9 ") + "</object></objects>" + tail,
       true, "first", {"1=5", "5=9"}},
      // "objects" before "general"; objects inside an entity reference are
      // below that reference, not below "objects".
      {"<!DOCTYPE korinex_vantage_agent_snapshot [<!ENTITY more '<object>" + vb(7, "7") + "</object>'>]>" +
           head + "<objects>&more;<object>" + vb(6, "6") + "</object></objects>"
           "<general><agent_address>late</agent_address></general>" + tail,
       true, "late", {"6=6"}},
      // A processing instruction named "general" comes first: no fields.
      {head + "<?general x?><general><agent_address>b</agent_address></general><objects/>" + tail, true,
       "127.0.0.1", {}},
      // The first "objects" is a processing instruction: no objects, no failure.
      {head + "<general/><?objects x?><objects><object>" + vb(1, "1") + "</object></objects>" + tail, true,
       "127.0.0.1", {}},
      // Without "objects" the fields are still taken; without "general" nothing is.
      {head + "<general><agent_address>c</agent_address></general>" + tail, false, "c", {}},
      {head + "<objects><object>" + vb(1, "1") + "</object></objects>" + tail, false, "", {}},
      // A document that is not well-formed after its objects loads nothing.
      {head + "<general/><objects><object>" + vb(1, "1") + "</object></objects>", false, "", {}},
  };
  for (const Case &c : cases) {
    std::ofstream(path, std::ios::trunc) << c.xml;
    TAgentSnapshotSide side;
    EXPECT_EQ(LoadAgentSnapshotXml(path, side), c.ok) << c.xml;
    EXPECT_EQ(side.agentAddress, c.address) << c.xml;
    std::vector<std::string> records;
    for (const auto &r : side.list)
      records.push_back(std::to_string(r->m_Oid.ptr[r->m_Oid.len - 1]) + "=" +
                        std::to_string(r->m_Value.value.sNumber));
    EXPECT_EQ(records, c.records) << c.xml;
  }
}

}  // namespace
