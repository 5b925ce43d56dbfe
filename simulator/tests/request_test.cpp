// Answers over the registration table: Get, GetNext, Set and GetBulk.
#include <gtest/gtest.h>

#include "BuiltinModules.h"
#include "RequestProcessor.h"
#include "mimic_fixture.h"
#include "quill/quill.h"

using namespace mimictest;

namespace {

// The snapshot module (objects deliberately out of order) and the built-ins.
class MimicRequests : public testing::Test {
 protected:
  void SetUp() override {
    SnmpStartup(nullptr, nullptr, nullptr, nullptr, nullptr);
    QuillInit();
    base_ = std::make_unique<CEmbeddedSubAgentBase>();
    ASSERT_TRUE(base_
                    ->LoadAgentSnapshotText(Document({{"1.3.6.1.2.1.1.5.0", "octets", "name", "asc"},
                                                      {"1.3.6.1.2.1.1.1.0", "octets", "desc", "asc"},
                                                      {"1.3.6.1.2.1.1.3.0", "timeticks", "5"},
                                                      {"1.3.6.1.2.1.2.2.1.1.1", "int32", "1"},
                                                      {"1.3.6.1.2.1.2.2.1.1.2", "int32", "2"},
                                                      {"1.3.6.1.2.1.31.1.1.1.6.1", "cntr64", "5000000000"},
                                                      {"1.3.6.1.2.1.4.1.0", "int32", "1"}}))
                    .ok);
    builtins_ = CreateBuiltinModules(nullptr, nullptr);
    table_.Register(base_.get());
    for (auto &m : builtins_) table_.Register(m.get());
  }
  void TearDown() override {
    table_.Clear();
    base_.reset();
    big_.reset();
    builtins_.clear();
    QuillCleanup();
  }

  RequestAnswer Ask(int type, int version, std::vector<VarBind> request) {
    RequestAnswer a;
    EXPECT_TRUE(table_.AnswerRequest(type, version, request, &a));
    return a;
  }
  RequestAnswer Bulk(int n, int m, std::vector<VarBind> request) {
    RequestAnswer a;
    table_.AnswerGetBulk(n, m, request, SIZE_MAX, &a);
    return a;
  }
  // A walk by repeated GetNext from "0".
  std::vector<Oid> Walk(int version) {
    std::vector<Oid> seen;
    Oid cur = O("0");
    for (int i = 0; i < 100; ++i) {
      RequestAnswer a = Ask(SNMP_PDU_GETNEXT, version, {VarBind{cur, SyntaxOnly(SNMP_SYNTAX_NULL)}});
      if (a.errorStatus || a.bindings[0].value.syntax == SNMP_SYNTAX_ENDOFMIBVIEW) break;
      EXPECT_LT(cur, a.bindings[0].name);
      cur = a.bindings[0].name;
      seen.push_back(cur);
    }
    return seen;
  }

  // The table serves only 1.3.6.1.4.1.9.1 to 1.3.6.1.4.1.9.300.
  void ServeOnly300Objects() {
    std::vector<std::vector<std::string>> objects;
    for (int i = 1; i <= 300; ++i) objects.push_back({"1.3.6.1.4.1.9." + std::to_string(i), "int32", "1"});
    big_ = std::make_unique<CEmbeddedSubAgentBase>();
    ASSERT_TRUE(big_->LoadAgentSnapshotText(Document(objects)).ok);
    table_.Clear();
    table_.Register(big_.get());
  }

  std::unique_ptr<CEmbeddedSubAgentBase> base_, big_;
  std::vector<std::unique_ptr<CEmbeddedSubAgent>> builtins_;
  RegistrationTable table_;
};

TEST_F(MimicRequests, WalkReturnsTheSnapshotInOidOrderWhateverTheDocumentOrder) {
  std::vector<Oid> v2 = Walk(2);
  ASSERT_EQ(v2.size(), 7u);
  EXPECT_TRUE(std::is_sorted(v2.begin(), v2.end()));
  // SNMPv1 cannot carry Counter64: the walk passes it over.
  std::vector<Oid> v1 = Walk(1);
  EXPECT_EQ(v1.size(), 6u);
  EXPECT_EQ(std::count(v1.begin(), v1.end(), O("1.3.6.1.2.1.31.1.1.1.6.1")), 0);
}

TEST_F(MimicRequests, GetNextOfAnExtendedOidAnswersAGreaterOid) {
  RequestAnswer a = Ask(SNMP_PDU_GETNEXT, 2, {Vb("1.3.6.1.2.1.1.1.0.5")});
  EXPECT_EQ(a.bindings[0].name, O("1.3.6.1.2.1.1.3.0"));
}

TEST_F(MimicRequests, GetNextPastTheEnd) {
  RequestAnswer v1 = Ask(SNMP_PDU_GETNEXT, 1, {Vb("1.3.6.1.2.1.2.2.1.1.2"), Vb("1.3.6.1.2.1.31.1.1.1.6.1")});
  EXPECT_EQ(v1.errorStatus, kNoSuchName);
  EXPECT_EQ(v1.errorIndex, 2);
  EXPECT_EQ(v1.bindings[1].name, O("1.3.6.1.2.1.31.1.1.1.6.1"));
  RequestAnswer v2 = Ask(SNMP_PDU_GETNEXT, 2, {Vb("1.3.6.1.2.1.31.1.1.1.6.1")});
  EXPECT_EQ(v2.errorStatus, 0);
  EXPECT_EQ(v2.bindings[0].name, O("1.3.6.1.2.1.31.1.1.1.6.1"));
  EXPECT_EQ(v2.bindings[0].value.syntax, SNMP_SYNTAX_ENDOFMIBVIEW);
}

TEST_F(MimicRequests, GetWithAMissingObject) {
  std::vector<VarBind> req = {Vb("1.3.6.1.2.1.1.1.0"), Vb("1.3.6.1.2.1.1.99.0"), Vb("1.3.6.1.2.1.1.5.0")};
  RequestAnswer v1 = Ask(SNMP_PDU_GET, 1, req);
  EXPECT_EQ(v1.errorStatus, kNoSuchName);
  EXPECT_EQ(v1.errorIndex, 2);
  EXPECT_EQ(v1.bindings[0].value.syntax, SNMP_SYNTAX_NULL);
  RequestAnswer v2 = Ask(SNMP_PDU_GET, 2, req);
  EXPECT_EQ(v2.errorStatus, 0);
  EXPECT_EQ(v2.bindings[0].value, Str("desc"));
  EXPECT_EQ(v2.bindings[1].value.syntax, SNMP_SYNTAX_NOSUCHOBJECT);
  EXPECT_EQ(v2.bindings[2].value, Str("name"));
  // An object type's own OID or another index of it is no instance; a
  // name under a group or a table's entry is no object.
  const struct {
    const char *oid;
    uint32_t syntax;
  } missing[] = {
      {"1.3.6.1.2.1.2.2.1.1.9", SNMP_SYNTAX_NOSUCHINSTANCE},  // ifIndex.9
      {"1.3.6.1.2.1.1.5", SNMP_SYNTAX_NOSUCHINSTANCE},        // sysName
      {"1.3.6.1.2.1.1.5.1", SNMP_SYNTAX_NOSUCHINSTANCE},      // sysName.1
      {"1.3.6.1.2.1.1.5.0.3", SNMP_SYNTAX_NOSUCHINSTANCE},    // below sysName.0
      {"1.3.6.1.2.1.1.99", SNMP_SYNTAX_NOSUCHOBJECT},         // under system
      {"1.3.6.1.2.1.1", SNMP_SYNTAX_NOSUCHOBJECT},            // system
      {"1.3.6.1.2.1.2.2.1", SNMP_SYNTAX_NOSUCHOBJECT},        // ifEntry
      {"1.3.6.1.2.1.2.2.1.99.1", SNMP_SYNTAX_NOSUCHOBJECT},   // no such column
      {"1.3.6.1.2.1.99", SNMP_SYNTAX_NOSUCHOBJECT},           // under mib-2
      {"1.3.6.1.9", SNMP_SYNTAX_NOSUCHOBJECT},
  };
  for (const auto &m : missing)
    EXPECT_EQ(Ask(SNMP_PDU_GET, 2, {Vb(m.oid)}).bindings[0].value.syntax, m.syntax) << m.oid;
  EXPECT_EQ(Ask(SNMP_PDU_GET, 1, {Vb("1.3.6.1.2.1.31.1.1.1.6.1")}).errorStatus, kNoSuchName);
}

TEST_F(MimicRequests, UptimeIsLive) {
  RequestAnswer a = Ask(SNMP_PDU_GET, 2, {Vb("1.3.6.1.2.1.1.3.0")});
  EXPECT_EQ(a.bindings[0].value.syntax, SNMP_SYNTAX_TIMETICKS);
  ObjectValue ticks;
  ticks.syntax = SNMP_SYNTAX_TIMETICKS;
  ticks.number = 123456789;
  Ask(SNMP_PDU_SET, 2, {Vb("1.3.6.1.2.1.1.3.0", ticks)});
  EXPECT_LT(Ask(SNMP_PDU_GET, 2, {Vb("1.3.6.1.2.1.1.3.0")}).bindings[0].value.number, 100000u);
}

TEST_F(MimicRequests, SetIsAllOrNothing) {
  RequestAnswer bad =
      Ask(SNMP_PDU_SET, 2, {Vb("1.3.6.1.2.1.1.5.0", Str("new")), Vb("1.3.6.1.2.1.1.77.0", Int(1))});
  EXPECT_EQ(bad.errorStatus, kNoCreation);
  EXPECT_EQ(bad.errorIndex, 2);
  EXPECT_EQ(Ask(SNMP_PDU_GET, 2, {Vb("1.3.6.1.2.1.1.5.0")}).bindings[0].value, Str("name"));
  RequestAnswer v1 = Ask(SNMP_PDU_SET, 1, {Vb("1.3.6.1.2.1.1.77.0", Int(1))});
  EXPECT_EQ(v1.errorStatus, kNoSuchName);
  RequestAnswer wrong =
      Ask(SNMP_PDU_SET, 2,
          {Vb("1.3.6.1.2.1.1.5.0", Str("x")), Vb("1.3.6.1.2.1.1.1.0", SyntaxOnly(SNMP_SYNTAX_NOSUCHOBJECT))});
  EXPECT_EQ(wrong.errorStatus, kWrongType);
  EXPECT_EQ(Ask(SNMP_PDU_GET, 2, {Vb("1.3.6.1.2.1.1.5.0")}).bindings[0].value, Str("name"));
  RequestAnswer ok =
      Ask(SNMP_PDU_SET, 2, {Vb("1.3.6.1.2.1.1.5.0", Str("new")), Vb("1.3.6.1.2.1.4.1.0", Int(2))});
  EXPECT_EQ(ok.errorStatus, 0);
  EXPECT_EQ(Ask(SNMP_PDU_GET, 2, {Vb("1.3.6.1.2.1.1.5.0")}).bindings[0].value, Str("new"));
  EXPECT_EQ(Ask(SNMP_PDU_GET, 2, {Vb("1.3.6.1.2.1.4.1.0")}).bindings[0].value, Int(2));
}

// A value whose type is not the object's is refused (wrongType, badValue in
// SNMPv1), and the whole Set changes nothing.
TEST_F(MimicRequests, SetOfAnotherTypeChangesNothing) {
  ObjectValue ticks = SyntaxOnly(SNMP_SYNTAX_TIMETICKS), gauge = SyntaxOnly(SNMP_SYNTAX_GAUGE32);
  ObjectValue counter64 = SyntaxOnly(SNMP_SYNTAX_CNTR64);
  counter64.number = 1;
  struct Row {
    const char *oid;
    ObjectValue value;
  } rows[] = {
      {"1.3.6.1.2.1.1.5.0", Int(42)},        // INTEGER for an OCTET STRING
      {"1.3.6.1.2.1.4.1.0", Str("2")},       // OCTET STRING for an INTEGER
      {"1.3.6.1.2.1.4.1.0", gauge},          // Gauge32 for an INTEGER
      {"1.3.6.1.2.1.1.3.0", Int(5)},         // INTEGER for TimeTicks
      {"1.3.6.1.2.1.31.1.1.1.6.1", ticks},   // TimeTicks for a Counter64
      {"1.3.6.1.6.3.16.1.5.1.0", Str("x")},  // a built-in spin lock
      {"1.3.6.1.6.3.10.2.1.1.0", Int(1)},    // the engine identifier
      {"1.3.6.1.2.1.2.2.1.1.1", SyntaxOnly(SNMP_SYNTAX_NULL)},
  };
  for (const Row &row : rows) {
    SCOPED_TRACE(row.oid);
    for (int version : {1, 2, 3}) {
      RequestAnswer a =
          Ask(SNMP_PDU_SET, version, {Vb("1.3.6.1.2.1.1.1.0", Str("changed")), Vb(row.oid, row.value)});
      EXPECT_EQ(a.errorStatus, version == 1 ? kBadValue : kWrongType);
      EXPECT_EQ(a.errorIndex, 2);
      EXPECT_EQ(a.bindings[1].value, row.value);  // the request's bindings as sent
    }
    EXPECT_EQ(Ask(SNMP_PDU_GET, 2, {Vb("1.3.6.1.2.1.1.1.0")}).bindings[0].value, Str("desc"));
    EXPECT_NE(Ask(SNMP_PDU_GET, 2, {Vb(row.oid)}).bindings[0].value.syntax, row.value.syntax);
  }
  // The right type is taken.
  EXPECT_EQ(Ask(SNMP_PDU_SET, 2, {Vb("1.3.6.1.2.1.31.1.1.1.6.1", counter64)}).errorStatus, 0);
  EXPECT_EQ(Ask(SNMP_PDU_GET, 2, {Vb("1.3.6.1.2.1.31.1.1.1.6.1")}).bindings[0].value, counter64);
}

// An IpAddress of another length than four octets is refused (wrongLength,
// badValue in SNMPv1) and the address kept; four octets are taken.
TEST_F(MimicRequests, SetOfAnIpAddressTakesFourOctetsOnly) {
  big_ = std::make_unique<CEmbeddedSubAgentBase>();
  ASSERT_TRUE(
      big_->LoadAgentSnapshotText(Document({{"1.3.6.1.2.1.4.20.1.1.127.0.0.1", "ipaddr", "127.0.0.1"}})).ok);
  table_.Register(big_.get());
  const char *oid = "1.3.6.1.2.1.4.20.1.1.127.0.0.1";
  auto address = [](std::vector<uint8_t> bytes) {
    ObjectValue v = SyntaxOnly(SNMP_SYNTAX_IPADDR);
    v.bytes = std::move(bytes);
    return v;
  };
  const ObjectValue kept = address({127, 0, 0, 1});
  for (const ObjectValue &wrong : {address({1, 2, 3}), address({1, 2, 3, 4, 5}), address({})}) {
    for (int version : {1, 2, 3}) {
      RequestAnswer a = Ask(SNMP_PDU_SET, version, {Vb("1.3.6.1.2.1.1.1.0", Str("changed")), Vb(oid, wrong)});
      EXPECT_EQ(a.errorStatus, version == 1 ? kBadValue : kWrongLength) << wrong.bytes.size();
      EXPECT_EQ(a.errorIndex, 2);
    }
    EXPECT_EQ(Ask(SNMP_PDU_GET, 2, {Vb(oid)}).bindings[0].value, kept);
    EXPECT_EQ(Ask(SNMP_PDU_GET, 2, {Vb("1.3.6.1.2.1.1.1.0")}).bindings[0].value, Str("desc"));
  }
  EXPECT_EQ(Ask(SNMP_PDU_SET, 2, {Vb(oid, address({10, 1, 2, 3}))}).errorStatus, kNoError);
  EXPECT_EQ(Ask(SNMP_PDU_GET, 2, {Vb(oid)}).bindings[0].value, address({10, 1, 2, 3}));
}

// Objects whose value the agent computes on every read take no Set: the
// right type is refused as not writable (noSuchName in SNMPv1), nothing of
// the Set is stored, and the object still answers its computed value.
TEST_F(MimicRequests, SetOfAComputedObjectIsNotWritable) {
  ObjectValue counter = SyntaxOnly(SNMP_SYNTAX_CNTR32), ticks = SyntaxOnly(SNMP_SYNTAX_TIMETICKS);
  counter.number = 77;
  ticks.number = 123456789;
  struct Row {
    const char *oid;
    ObjectValue value;
  } rows[] = {
      {"1.3.6.1.6.3.10.2.1.1.0", Str("engine")},  // snmpEngineID
      {"1.3.6.1.6.3.10.2.1.2.0", Int(5)},         // snmpEngineBoots
      {"1.3.6.1.6.3.10.2.1.3.0", Int(5)},         // snmpEngineTime
      {"1.3.6.1.6.3.15.1.1.3.0", counter},        // usmStatsUnknownUserNames
      {"1.3.6.1.2.1.1.3.0", ticks},               // the snapshot's sysUpTime.0
  };
  for (const Row &row : rows) {
    SCOPED_TRACE(row.oid);
    for (int version : {1, 2, 3}) {
      RequestAnswer a =
          Ask(SNMP_PDU_SET, version, {Vb("1.3.6.1.2.1.1.1.0", Str("changed")), Vb(row.oid, row.value)});
      EXPECT_EQ(a.errorStatus, version == 1 ? kNoSuchName : kNotWritable);
      EXPECT_EQ(a.errorIndex, 2);
      EXPECT_EQ(a.bindings[1].value, row.value);  // the request's bindings as sent
    }
    EXPECT_EQ(Ask(SNMP_PDU_GET, 2, {Vb("1.3.6.1.2.1.1.1.0")}).bindings[0].value, Str("desc"));
    EXPECT_NE(Ask(SNMP_PDU_GET, 2, {Vb(row.oid)}).bindings[0].value, row.value);
  }
}

TEST_F(MimicRequests, BuiltInModulesAnswerWhatTheSnapshotLacks) {
  RequestAnswer a = Ask(SNMP_PDU_GET, 2,
                        {Vb("1.3.6.1.6.3.10.2.1.1.0"), Vb("1.3.6.1.6.3.15.1.1.3.0"),
                         Vb("1.3.6.1.6.3.16.1.5.1.0"), Vb("1.3.6.1.6.3.15.1.2.2.1.3.1.0")});
  EXPECT_EQ(a.bindings[0].value, Str(""));
  EXPECT_EQ(a.bindings[1].value.syntax, SNMP_SYNTAX_CNTR32);
  EXPECT_EQ(a.bindings[2].value, Int(0));
  EXPECT_EQ(a.bindings[3].value.syntax, SNMP_SYNTAX_NOSUCHOBJECT);
  for (const char *lock : {"1.3.6.1.6.3.12.1.1.0", "1.3.6.1.6.3.15.1.2.1.0", "1.3.6.1.6.3.16.1.5.1.0"}) {
    EXPECT_EQ(Ask(SNMP_PDU_SET, 2, {Vb(lock, Int(9))}).errorStatus, 0);
    EXPECT_EQ(Ask(SNMP_PDU_GET, 2, {Vb(lock)}).bindings[0].value, Int(9));
  }
  // A walk stays within the snapshot.
  EXPECT_EQ(Ask(SNMP_PDU_GETNEXT, 2, {Vb("1.3.6.1.6.3")}).bindings[0].value.syntax, SNMP_SYNTAX_ENDOFMIBVIEW);
}

TEST_F(MimicRequests, WalkReachesBuiltInsOnlyWithoutSnapshotObjects) {
  table_.Clear();
  CEmbeddedSubAgentBase empty;
  table_.Register(&empty);
  for (auto &m : builtins_) table_.Register(m.get());
  std::vector<Oid> seen = Walk(2);
  ASSERT_EQ(seen.size(), 18u);
  EXPECT_EQ(seen.front(), O("1.3.6.1.6.3.10.2.1.1.0"));
  EXPECT_EQ(seen.back(), O("1.3.6.1.6.3.16.1.5.1.0"));
}

TEST_F(MimicRequests, GetBulk) {
  RequestAnswer a = Bulk(1, 3, {Vb("1.3.6.1.2.1.1.1.0"), Vb("1.3.6.1.2.1.1")});
  ASSERT_EQ(a.bindings.size(), 4u);
  EXPECT_EQ(a.bindings[0].name, O("1.3.6.1.2.1.1.3.0"));
  EXPECT_EQ(a.bindings[1].name, O("1.3.6.1.2.1.1.1.0"));
  EXPECT_EQ(a.bindings[2].name, O("1.3.6.1.2.1.1.3.0"));
  EXPECT_EQ(a.bindings[3].name, O("1.3.6.1.2.1.1.5.0"));
  // Max-repetitions 0 still answers the non-repeaters.
  RequestAnswer z = Bulk(1, 0, {Vb("1.3.6.1.2.1.1.1.0"), Vb("1.3.6.1.2.1.1")});
  ASSERT_EQ(z.bindings.size(), 1u);
  EXPECT_EQ(z.bindings[0].name, O("1.3.6.1.2.1.1.3.0"));
  EXPECT_TRUE(Bulk(0, 0, {Vb("1.3")}).bindings.empty());
  // Two repeaters come row by row; ended ones repeat endOfMibView.
  RequestAnswer rows = Bulk(0, 3, {Vb("1.3.6.1.2.1.1.5.0"), Vb("1.3.6.1.2.1.4.1.0")});
  ASSERT_EQ(rows.bindings.size(), 6u);
  EXPECT_EQ(rows.bindings[0].name, O("1.3.6.1.2.1.2.2.1.1.1"));
  EXPECT_EQ(rows.bindings[1].name, O("1.3.6.1.2.1.31.1.1.1.6.1"));
  EXPECT_EQ(rows.bindings[2].name, O("1.3.6.1.2.1.2.2.1.1.2"));
  EXPECT_EQ(rows.bindings[3].value.syntax, SNMP_SYNTAX_ENDOFMIBVIEW);
  EXPECT_EQ(rows.bindings[3].name, O("1.3.6.1.2.1.31.1.1.1.6.1"));
  EXPECT_EQ(rows.bindings[4].name, O("1.3.6.1.2.1.4.1.0"));
  EXPECT_EQ(rows.bindings[5].value.syntax, SNMP_SYNTAX_ENDOFMIBVIEW);
  // Past the end everything stops after one row of endOfMibView.
  RequestAnswer end = Bulk(0, 50, {Vb("1.3.6.1.2.1.31.1.1.1.6.1")});
  ASSERT_EQ(end.bindings.size(), 1u);
  EXPECT_EQ(end.bindings[0].value.syntax, SNMP_SYNTAX_ENDOFMIBVIEW);
}

TEST_F(MimicRequests, GetBulkRepetitionsAreCapped) {
  ServeOnly300Objects();
  EXPECT_EQ(Bulk(0, 1000, {Vb("1.3")}).bindings.size(), 100u);
  EXPECT_EQ(Bulk(0, -1, {Vb("1.3")}).bindings.size(), 0u);
  EXPECT_EQ(Bulk(5, 10, {Vb("1.3"), Vb("1.3.6.1.4.1.9.299")}).bindings.size(), 2u);
}

// A request that asks for far more than one message can carry (8,000
// repeaters, max-repetitions 2^31-1) builds only the bindings that fit.
TEST_F(MimicRequests, GetBulkBuildsOnlyWhatFitsTheMessage) {
  ServeOnly300Objects();
  const size_t budget = 65000;
  struct Row {
    int nonRepeaters;
    size_t bindings;
  } rows[] = {{0, 8000}, {8000, 8000}, {4000, 8000}, {0, 3}};
  for (const Row &row : rows) {
    SCOPED_TRACE(testing::Message() << row.nonRepeaters << " of " << row.bindings);
    RequestAnswer a;
    table_.AnswerGetBulk(row.nonRepeaters, INT32_MAX, std::vector<VarBind>(row.bindings, Vb("1.3")), budget,
                         &a);
    size_t used = 0;
    for (const VarBind &vb : a.bindings) used += EncodedSize(vb);
    EXPECT_LE(used, budget);
    if (row.bindings == 3) {
      EXPECT_EQ(a.bindings.size(), 300u);  // everything fits: 100 rows of 3
      continue;
    }
    // Full up to the last binding that fits, and in request order.
    EXPECT_GT(used + EncodedSize(a.bindings.back()), budget);
    EXPECT_EQ(a.bindings.front().name, O("1.3.6.1.4.1.9.1"));
  }
  // A single binding larger than the budget is still answered (and then
  // found too big when it is sent).
  RequestAnswer one;
  table_.AnswerGetBulk(0, 5, {Vb("1.3")}, 4, &one);
  EXPECT_EQ(one.bindings.size(), 1u);
}

// The size of a binding is what the engine's encoding of it takes: the
// binding ends the message, so its SEQUENCE starts that many bytes before
// the end and its length field covers the rest exactly.
TEST(MimicEncodedSize, MatchesTheEngineEncoding) {
  ASSERT_EQ(SnmpStartup(nullptr, nullptr, nullptr, nullptr, nullptr), SNMPAPI_SUCCESS);
  HSNMP_SESSION session = SnmpOpenEx(SNMPAPI_NOTIFY_THREAD, 1, 0x400);
  ASSERT_NE(session, 0u);
  HSNMP_ENTITY self = SnmpStrToEntity(session, "127.0.0.1"), peer = SnmpStrToEntity(session, "127.0.0.1");
  std::string community = "public";
  smiOCTETS c{static_cast<smiUINT32>(community.size()), reinterpret_cast<smiLPBYTE>(community.data())};
  HSNMP_CONTEXT context = SnmpStrToContext(session, &c);
  ObjectValue counter64 = SyntaxOnly(SNMP_SYNTAX_CNTR64), gauge = SyntaxOnly(SNMP_SYNTAX_GAUGE32),
              oid = SyntaxOnly(SNMP_SYNTAX_OID);
  counter64.number = counter64.high = UINT32_MAX;
  gauge.number = 0x8000;
  oid.ids = O("2.999.4294967295");
  const std::vector<VarBind> cases = {
      Vb("1.3.6.1.2.1.1.5.0", Int(0)),
      Vb("1.3.6.1.2.1.1.5.0", Int(128)),
      Vb("1.3.6.1.2.1.1.5.0", Int(-129)),
      Vb("1.3.6.1.2.1.1.5.0", Int(INT32_MIN)),
      Vb("1.3.6.1.4.1.4294967295.128", Str("")),
      Vb("1.3.6.1.2.1.1.5.0", Str(std::string(127, 'a'))),
      Vb("1.3.6.1.2.1.1.5.0", Str(std::string(300, 'a'))),
      Vb("1.3.6.1.2.1.1.5.0", Str(std::string(60000, 'a'))),
      Vb("1.3.6.1.2.1.1.5.0", counter64),
      Vb("1.3.6.1.2.1.1.5.0", gauge),
      Vb("1.3.6.1.2.1.1.5.0", oid),
      Vb("1.3.6.1.2.1.1.5.0", SyntaxOnly(SNMP_SYNTAX_NOSUCHOBJECT)),
      Vb("1.3.6.1.2.1.1.5.0"),
  };
  for (const VarBind &vb : cases) {
    SCOPED_TRACE(OidText(vb.name) + " syntax " + std::to_string(vb.value.syntax));
    HSNMP_VBL vbl = SnmpCreateVbl(session, nullptr, nullptr);
    smiOID name{0, nullptr};
    smiVALUE value{};
    ASSERT_TRUE(ToSmiOid(vb.name, &name) && ToSmiValue(vb.value, &value));
    ASSERT_EQ(SnmpSetVb(vbl, 0, &name, &value), SNMPAPI_SUCCESS);
    SnmpFreeDescriptor(SNMP_SYNTAX_OID, reinterpret_cast<smiLPOPAQUE>(&name));
    if (value.syntax == SNMP_SYNTAX_OID)
      SnmpFreeDescriptor(SNMP_SYNTAX_OID, reinterpret_cast<smiLPOPAQUE>(&value.value.oid));
    else if (value.syntax == SNMP_SYNTAX_OCTETS && value.value.string.ptr)
      SnmpFreeDescriptor(SNMP_SYNTAX_OCTETS, reinterpret_cast<smiLPOPAQUE>(&value.value.string));
    HSNMP_PDU pdu = SnmpCreatePdu(session, SNMP_PDU_RESPONSE, 1, 0, 0, vbl);
    smiOCTETS message{0, nullptr};
    ASSERT_EQ(SnmpEncodeMsg(session, self, peer, context, pdu, &message), SNMPAPI_SUCCESS);
    const size_t size = EncodedSize(vb);
    ASSERT_LT(size, message.len);
    const uint8_t *p = message.ptr + message.len - size;
    EXPECT_EQ(p[0], 0x30);
    size_t header = 2, length = p[1];
    if (p[1] & 0x80) {
      header += p[1] & 0x7f;
      length = 0;
      for (size_t i = 2; i < header; ++i) length = length << 8 | p[i];
    }
    EXPECT_EQ(header + length, size);
    SnmpFreeDescriptor(SNMP_SYNTAX_OCTETS, reinterpret_cast<smiLPOPAQUE>(&message));
    SnmpFreePdu(pdu);
    SnmpFreeVbl(vbl);
  }
  SnmpFreeContext(context);
  SnmpFreeEntity(self);
  SnmpFreeEntity(peer);
  SnmpClose(session);
  SnmpCleanup();
}

}  // namespace
