// Snapshot values, documents and files as Mimic's object store reads them.
#include <gtest/gtest.h>

#include <fstream>

#include "mimic_fixture.h"
#include "platform/clock.h"
#include "quill/quill.h"
#include "snapshot/AgentSnapshotFile.h"
#include "snapshot/SnapshotValues.h"
#include "testsupport/temp_env.h"

using namespace mimictest;

namespace {

class QuillScope : public testing::Test {
 protected:
  void SetUp() override {
    SnmpStartup(nullptr, nullptr, nullptr, nullptr, nullptr);
    QuillInit();
  }
  void TearDown() override { QuillCleanup(); }
};

// Values and OID texts go through the engine's conversions: it is started.
class MimicSnapshotValue : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(SnmpStartup(nullptr, nullptr, nullptr, nullptr, nullptr), SNMPAPI_SUCCESS);
  }
  void TearDown() override { SnmpCleanup(); }
};

// Snapshot OIDs and OID values are read as the engine reads dotted text; an
// OID the encoding cannot carry is refused rather than sent as another one.
TEST_F(MimicSnapshotValue, OidTexts) {
  const struct {
    const char *text;
    bool ok;
    Oid oid;
  } rows[] = {
      {"1.3.6.1", true, {1, 3, 6, 1}},
      {"1.3.6.1.", true, {1, 3, 6, 1}},
      {" 1.3.6.1", true, {1, 3, 6, 1}},
      {".1.3.6.1", true, {1, 3, 6, 1}},
      {"1.3.6x.1", true, {1, 3, 6, 1}},
      {"2.999.1", true, {2, 999, 1}},
      {"0.39", true, {0, 39}},
      {"1.40.1", false, {}},
      {"3.1", false, {}},
      {"1..3", false, {}},
      {"", false, {}},
      {".", false, {}},
  };
  for (const auto &r : rows) {
    SCOPED_TRACE(r.text);
    Oid oid;
    EXPECT_EQ(ParseOidText(r.text, &oid), r.ok);
    if (r.ok) EXPECT_EQ(oid, r.oid);
  }
  EXPECT_EQ(ParseSnapshotValue("1.1", "oid", "1.40.1", false).syntax, SNMP_SYNTAX_NULL);
}

TEST_F(MimicSnapshotValue, SyntaxNamesAndTexts) {
  struct Row {
    const char *oid, *syntax, *text;
    bool ascii;
    uint32_t wantSyntax;
    std::vector<uint8_t> bytes;
    uint32_t number;
  };
  const Row rows[] = {
      {"1.1", "int32", "-5", false, SNMP_SYNTAX_INT, {}, static_cast<uint32_t>(-5)},
      {"1.1", "int32", "99999999999", false, SNMP_SYNTAX_INT, {}, static_cast<uint32_t>(INT32_MAX)},
      {"1.1", "cntr32", "4294967297", false, SNMP_SYNTAX_CNTR32, {}, 1},
      {"1.1", "gauge32", "7", false, SNMP_SYNTAX_GAUGE32, {}, 7},
      {"1.1", "octets", "0x41 0x42", false, SNMP_SYNTAX_OCTETS, {0x41, 0x42}, 0},
      {"1.1", "octets", "0x410x42", false, SNMP_SYNTAX_OCTETS, {0x41}, 0},
      {"1.1", "octets", "\n    0x41 0x42\n  ", false, SNMP_SYNTAX_OCTETS, {0x41, 0x42}, 0},
      {"1.1", "opaque", "\t0x9F 0x78", false, SNMP_SYNTAX_OCTETS, {0x9f, 0x78}, 0},
      {"1.1", "octets", " \r\n ", false, SNMP_SYNTAX_OCTETS, {}, 0},
      {"1.1", "octets", "AB c", true, SNMP_SYNTAX_OCTETS, {'A', 'B', ' ', 'c'}, 0},
      {"1.1", "opaque", "0x9F 0x78", false, SNMP_SYNTAX_OCTETS, {0x9f, 0x78}, 0},
      {"1.1", "nsapaddr", "0x01 0x02", false, SNMP_SYNTAX_OCTETS, {1, 2}, 0},
      {"1.1", "opaque", "abc", true, SNMP_SYNTAX_OCTETS, {'a', 'b', 'c'}, 0},
      {"1.1", "ipaddr", "10.0.0.255", false, SNMP_SYNTAX_IPADDR, {10, 0, 0, 255}, 0},
      {"1.1", "ipaddr", "10.0.0", false, SNMP_SYNTAX_IPADDR, {}, 0},
      {"1.1", "ipaddr", " 10.0.0.1\r\n", false, SNMP_SYNTAX_IPADDR, {10, 0, 0, 1}, 0},
      {"1.1", "ipaddr", "255.255.255.255", false, SNMP_SYNTAX_IPADDR, {255, 255, 255, 255}, 0},
      {"1.1", "null", "null", false, SNMP_SYNTAX_NULL, {}, 0},
      {"1.1", "INT32", "5", false, SNMP_SYNTAX_NULL, {}, 0},
      {"1.1", "nosuchobject", "", false, SNMP_SYNTAX_NULL, {}, 0},
  };
  for (const Row &r : rows) {
    SCOPED_TRACE(std::string(r.syntax) + " " + r.text);
    ObjectValue v = ParseSnapshotValue(r.oid, r.syntax, r.text, r.ascii);
    EXPECT_EQ(v.syntax, r.wantSyntax);
    EXPECT_EQ(v.bytes, r.bytes);
    EXPECT_EQ(v.number, r.number);
  }
  // Plain characters are taken whole, and so is a hexadecimal value that a
  // snapshot window recorded from a large binary object (up to the largest
  // OCTET STRING, 65535 octets).
  const std::string longText(20000, 'x');
  EXPECT_EQ(ParseSnapshotValue("1.1", "octets", longText, true).bytes.size(), longText.size());
  for (const size_t octets : {size_t{10241}, size_t{20000}, size_t{65535}}) {
    std::string longHex;
    for (size_t i = 0; i < octets; ++i) longHex += i + 1 == octets ? "0x42" : "0x41 ";
    const ObjectValue v = ParseSnapshotValue("1.1", "octets", longHex, false);
    ASSERT_EQ(v.bytes.size(), octets);
    EXPECT_EQ(v.bytes.back(), 0x42);
  }
  std::string tooLong;
  for (int i = 0; i < 65600; ++i) tooLong += "0x41 ";
  EXPECT_EQ(ParseSnapshotValue("1.1", "octets", tooLong, false).bytes.size(), 65535u);
  ObjectValue c64 = ParseSnapshotValue("1.1", "cntr64", "18446744073709551615", false);
  EXPECT_EQ(c64.syntax, SNMP_SYNTAX_CNTR64);
  EXPECT_EQ(c64.high, 0xffffffffu);
  ObjectValue oid = ParseSnapshotValue("1.1", "oid", "1.3.6.1.4", false);
  EXPECT_EQ(oid.ids, O("1.3.6.1.4"));
  for (const char *spelling : {"1.3.6.1.2.1.1.3.0", ".1.3.6.1.2.1.1.3.0"}) {
    ObjectValue up = ParseSnapshotValue(spelling, "timeticks", "12345", false);
    EXPECT_TRUE(up.uptime) << spelling;
  }
  EXPECT_EQ(ParseSnapshotValue("1.3.6.1.2.1.1.3.1", "timeticks", "12345", false).number, 12345u);
}

using MimicSnapshotDocument = QuillScope;

TEST_F(MimicSnapshotDocument, FirstObjectOfAnOidWinsAndBadObjectsAreSkipped) {
  CEmbeddedSubAgentBase base;
  std::string doc = Document({{"1.3.6.1.2", "int32", "1"},
                              {"1.3.6.1.2", "int32", "2"},
                              {"1.3.x", "int32", "3"},
                              {"1.3.6.1.3", "octets", "hi", "ASC"}});
  doc.insert(doc.find("</objects>"), "<object><vb syntax=\"int32\">4</vb></object><other/><object/>");
  ASSERT_TRUE(base.LoadAgentSnapshotText(doc).ok);
  EXPECT_EQ(base.Count(), 2u);
  EXPECT_EQ(base.FindExact(O("1.3.6.1.2"))->value.number, 1u);
  EXPECT_EQ(base.FindExact(O("1.3.6.1.3"))->value.bytes, (std::vector<uint8_t>{'h', 'i'}));
}

TEST_F(MimicSnapshotDocument, WrongRootOrNoObjectsLoadsNothing) {
  CEmbeddedSubAgentBase a, b, c;
  EXPECT_FALSE(a.LoadAgentSnapshotText(Document({{"1.1", "int32", "1"}}, "other_root")).ok);
  EXPECT_FALSE(b.LoadAgentSnapshotText("<korinex_vantage_agent_snapshot/>").ok);
  EXPECT_FALSE(c.LoadAgentSnapshotText("<korinex_vantage_agent_snapshot><objects>").ok);
  EXPECT_EQ(a.Count() + b.Count() + c.Count(), 0u);
}

// Only the objects a walk of the document's tree would find count: the
// first "objects" child of the root, its "object" children, and of each the
// first "vb" child with all the text inside it.
TEST_F(MimicSnapshotDocument, ObjectsAreFoundWhereTheTreeHoldsThem) {
  CEmbeddedSubAgentBase base;
  ASSERT_TRUE(
      base.LoadAgentSnapshotText(
              "<korinex_vantage_agent_snapshot><general/>"
              "<other><objects><object><vb oid=\"1.1.1\" syntax=\"int32\">1</vb></object></objects></other>"
              "<objects>"
              "<object><x><vb oid=\"1.1.2\" syntax=\"int32\">2</vb></x></object>"
              "<object><vb oid=\"1.1.3\" syntax=\"octets\" vformat=\"asc\">a<b>b</b><!--c-->c"
              "<![CDATA[<d>]]>&amp;</vb><vb oid=\"1.1.4\" syntax=\"int32\">4</vb></object>"
              "<wrapper><object><vb oid=\"1.1.5\" syntax=\"int32\">5</vb></object></wrapper>"
              "</objects>"
              "<objects><object><vb oid=\"1.1.6\" syntax=\"int32\">6</vb></object></objects>"
              "</korinex_vantage_agent_snapshot>")
          .ok);
  ASSERT_EQ(base.Count(), 1u);
  EXPECT_EQ(base.FindExact(O("1.1.3"))->value.bytes,
            (std::vector<uint8_t>{'a', 'b', 'c', '<', 'd', '>', '&'}));
}

// A document that is not whole loads nothing, however many objects came
// before the damage.
TEST_F(MimicSnapshotDocument, DamagedDocumentLoadsNothing) {
  kxtest::TempEnvironment env;
  std::vector<std::vector<std::string>> objects;
  for (int i = 1; i <= 50; ++i) objects.push_back({"1.3.6.1.4.1.9." + std::to_string(i), "int32", "1"});
  const std::string whole = Document(objects);
  for (const std::string &damaged :
       {whole.substr(0, whole.size() / 2), whole.substr(0, whole.size() - 3), whole + "<extra/>"}) {
    const std::string path = env.Path("damaged.asfx").string();
    std::ofstream(path, std::ios::binary) << damaged;
    CEmbeddedSubAgentBase base;
    SnapshotLoadResult r = base.LoadAgentSnapshot(path);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.message, "Error loading file " + path + ".");
    EXPECT_EQ(base.Count(), 0u);
  }
}

// Elements may nest as deep as a document load allows and no deeper: a
// binding whose text sits at the deepest level loads, one level more
// refuses the file with the reason, and a far deeper one (80,000 levels)
// is refused the same way without reading on.
TEST_F(MimicSnapshotDocument, NestingDepthIsLimitedWithAClearMessage) {
  kxtest::TempEnvironment env;
  auto nested = [](int depth) {
    std::string open =
        "<korinex_vantage_agent_snapshot><general/><objects><object>"
        "<vb oid=\"1.3.6.1.4.1.9.1\" syntax=\"int32\">";
    std::string close;
    for (int level = 5; level <= depth; ++level) {
      open += "<n>";
      close += "</n>";
    }
    return open + "7" + close + "</vb></object></objects></korinex_vantage_agent_snapshot>";
  };
  const std::string path = env.Path("deep.asfx").string();
  for (int depth : {QUILL_MAX_DEPTH, QUILL_MAX_DEPTH + 1, 80000}) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << nested(depth);
    CEmbeddedSubAgentBase base;
    const SnapshotLoadResult r = base.LoadAgentSnapshot(path);
    if (depth <= QUILL_MAX_DEPTH) {
      ASSERT_TRUE(r.ok) << r.message;
      ASSERT_EQ(base.Count(), 1u);
      EXPECT_EQ(base.FindExact(O("1.3.6.1.4.1.9.1"))->value.number, 7u);
    } else {
      EXPECT_FALSE(r.ok) << depth;
      EXPECT_EQ(r.message, "Error loading file " + path + ": its elements nest deeper than 10000 levels.");
      EXPECT_EQ(base.Count(), 0u);
    }
  }
}

TEST_F(MimicSnapshotDocument, BuiltInSampleHoldsTheHostMib) {
  CEmbeddedSubAgentBase base;
  ASSERT_TRUE(base.LoadAgentSnapshot("").ok);
  EXPECT_EQ(base.Count(), 582u);
  EXPECT_TRUE(base.FindExact(O("1.3.6.1.2.1.1.3.0"))->value.uptime);
}

// sysUpTime.0 counts hundredths of a second from the agent's start and wraps
// only where TimeTicks does (2^32 hundredths, about 497 days).
uint64_t g_testClockMs = 0;
uint64_t TestClock() {
  return g_testClockMs;
}
struct TestClockScope {
  TestClockScope() { kx::SetClockForTesting(&TestClock); }
  ~TestClockScope() { kx::ResetClockForTesting(); }
};

TEST_F(MimicSnapshotDocument, UptimeRunsPastFortyNineDays) {
  g_testClockMs = 1000;
  TestClockScope clock;
  CEmbeddedSubAgentBase base;
  ASSERT_TRUE(base.LoadAgentSnapshotText(Document({{"1.3.6.1.2.1.1.3.0", "timeticks", "5"}})).ok);
  CEmbeddedSubAgent::Node *up = base.FindExact(O("1.3.6.1.2.1.1.3.0"));
  ASSERT_NE(up, nullptr);
  const uint64_t day = 24ull * 3600 * 1000;
  const struct {
    uint64_t elapsedMs;
    uint32_t ticks;
  } cases[] = {
      {0, 0},
      {12345, 1234},
      {50 * day, 432000000},               // past the 32-bit millisecond wrap
      {(uint64_t{1} << 32) * 10 + 70, 7},  // past the TimeTicks wrap itself
  };
  for (const auto &c : cases) {
    g_testClockMs = 1000 + c.elapsedMs;
    ObjectValue v = base.Read(*up);
    EXPECT_EQ(v.syntax, SNMP_SYNTAX_TIMETICKS) << c.elapsedMs;
    EXPECT_EQ(v.number, c.ticks) << c.elapsedMs;
  }
}

// A side written by the shared file routines, read by Mimic in both formats.
TEST_F(MimicSnapshotDocument, FilesWrittenBySnapshotRoutinesLoadIdentically) {
  kxtest::TempEnvironment env;
  TAgentSnapshotSide side;
  side.agentAddress = "192.0.2.1";
  auto add = [&](const char *oid, const ObjectValue &v) { AddToSide(side, oid, v); };
  ObjectValue opaque;
  opaque.syntax = SNMP_SYNTAX_OPAQUE;
  opaque.bytes = {0x9f, 0x78, 0x04};
  ObjectValue nsap = opaque;
  nsap.syntax = SNMP_SYNTAX_NSAPADDR;
  ObjectValue c64;
  c64.syntax = SNMP_SYNTAX_CNTR64;
  c64.number = 5;
  c64.high = 9;
  add("1.3.6.1.2.1.1.1.0", Str("desc"));
  add("1.3.6.1.2.1.1.2.0", Str(""));
  add("1.3.6.1.4.1.1.1", opaque);
  add("1.3.6.1.4.1.1.2", nsap);
  add("1.3.6.1.4.1.1.3", c64);
  add("1.3.6.1.4.1.1.4", Int(-7));
  for (const char *name : {"s.asf", "s.asfx"}) {
    SCOPED_TRACE(name);
    std::string path = env.Path(name).string();
    if (std::string(name) == "s.asf")
      ASSERT_TRUE(SaveFileBinary(path, side).ok);
    else
      ASSERT_TRUE(SaveAgentSnapshotXml(path, side));
    CEmbeddedSubAgentBase base;
    ASSERT_TRUE(base.LoadAgentSnapshot(path).ok);
    ASSERT_EQ(base.Count(), side.list.size());
    for (const auto &rec : side.list) {
      auto *node = base.FindExact(FromSmiOid(rec->m_Oid));
      ASSERT_NE(node, nullptr);
      // Opaque and NsapAddress values are served as OCTET STRING.
      ObjectValue want = FromSmiValue(rec->m_Value);
      if (want.syntax == SNMP_SYNTAX_OPAQUE || want.syntax == SNMP_SYNTAX_NSAPADDR)
        want.syntax = SNMP_SYNTAX_OCTETS;
      EXPECT_EQ(node->value, want) << OidText(node->oid);
    }
  }
}

TEST_F(MimicSnapshotDocument, DamagedBinaryFilesAreRefused) {
  kxtest::TempEnvironment env;
  TAgentSnapshotSide side;
  smiOID o{0, nullptr};
  ASSERT_TRUE(TextToOid("1.3.6.1.2.1.1.5.0", &o));
  smiVALUE v{};
  ASSERT_TRUE(ToSmiValue(Str("name"), &v));
  ASSERT_TRUE(AddDataSideNode(side.list, &o, &v));
  std::string good = env.Path("good.asf").string();
  ASSERT_TRUE(SaveFileBinary(good, side).ok);
  std::ifstream in(good, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  struct Damage {
    const char *name;
    std::string content;
    std::string message;
  };
  std::string bigOid = bytes;
  // The record's OID byte count (record at 352, its count at byte 8 of the block).
  bigOid[352 + 8] = 0x00;
  bigOid[352 + 9] = 0x28;  // 10240
  bigOid[352 + 10] = 0;
  bigOid[352 + 11] = 0;
  const Damage cases[] = {
      {"truncated header", bytes.substr(0, 100), "Error reading file "},
      {"truncated record", bytes.substr(0, 352 + 40), "is corrupted."},
      {"no trailer", bytes.substr(0, bytes.size() - 28), "Error reading file "},
      {"huge oid", bigOid, "is corrupted."},
      {"empty", "", "Error reading file "},
  };
  for (const Damage &d : cases) {
    SCOPED_TRACE(d.name);
    std::string path = env.Path(std::string(d.name) + ".asf").string();
    std::ofstream(path, std::ios::binary) << d.content;
    CEmbeddedSubAgentBase base;
    SnapshotLoadResult r = base.LoadAgentSnapshot(path);
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.message.find(d.message), std::string::npos) << r.message;
    EXPECT_EQ(base.Count(), 0u);
  }
}

}  // namespace
