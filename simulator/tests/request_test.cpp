// Answers over the registration table: Get, GetNext, Set and GetBulk.
#include <gtest/gtest.h>

#include "BuiltinModules.h"
#include "NetThread.h"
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
    table_.AnswerGetBulk(n, m, request, &a);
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

  std::unique_ptr<CEmbeddedSubAgentBase> base_;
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
  EXPECT_EQ(Ask(SNMP_PDU_GET, 2, {Vb("1.3.6.1.2.1.2.2.1.1.9")}).bindings[0].value.syntax,
            SNMP_SYNTAX_NOSUCHINSTANCE);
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
  // Any storable syntax replaces the object's value.
  RequestAnswer ok = Ask(SNMP_PDU_SET, 2, {Vb("1.3.6.1.2.1.1.5.0", Int(42))});
  EXPECT_EQ(ok.errorStatus, 0);
  EXPECT_EQ(Ask(SNMP_PDU_GET, 2, {Vb("1.3.6.1.2.1.1.5.0")}).bindings[0].value, Int(42));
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
  CEmbeddedSubAgentBase big;
  std::vector<std::vector<std::string>> objects;
  for (int i = 1; i <= 300; ++i) objects.push_back({"1.3.6.1.4.1.9." + std::to_string(i), "int32", "1"});
  ASSERT_TRUE(big.LoadAgentSnapshotText(Document(objects)).ok);
  table_.Clear();
  table_.Register(&big);
  EXPECT_EQ(Bulk(0, 1000, {Vb("1.3")}).bindings.size(), 100u);
  EXPECT_EQ(Bulk(0, -1, {Vb("1.3")}).bindings.size(), 0u);
  EXPECT_EQ(Bulk(5, 10, {Vb("1.3"), Vb("1.3.6.1.4.1.9.299")}).bindings.size(), 2u);
}

// A GetBulk answer too big for one message is cut where it stops fitting:
// the bindings are sized once, as the engine encodes them, so that the cut
// needs no encoding for each binding left out.
TEST(MimicAnswerSize, TheCutIsWhereTheEnginesEncodingStopsFitting) {
  ASSERT_EQ(SnmpStartup(nullptr, nullptr, nullptr, nullptr, nullptr), SNMPAPI_SUCCESS);
  HSNMP_SESSION session = SnmpOpenEx(SNMPAPI_NOTIFY_THREAD, 1, 0x400);
  ASSERT_NE(session, 0u);
  HSNMP_ENTITY self = SnmpStrToEntity(session, "127.0.0.1");
  HSNMP_ENTITY peer = SnmpStrToEntity(session, "127.0.0.1");
  SnmpSetTranslateModeEx(peer, 2);
  std::string community = "public";
  smiOCTETS text{static_cast<smiUINT32>(community.size()), reinterpret_cast<smiLPBYTE>(community.data())};
  HSNMP_CONTEXT context = SnmpStrToContext(session, &text);
  // Every syntax, with values at the edges of their encodings.
  std::vector<VarBind> bindings;
  auto add = [&](const char *name, uint32_t syntax, uint32_t number, uint32_t high = 0, size_t bytes = 0) {
    VarBind b;
    EXPECT_TRUE(ParseOidText(name, &b.name));
    b.value.syntax = syntax;
    b.value.number = number;
    b.value.high = high;
    b.value.bytes.assign(bytes, 'v');
    if (syntax == SNMP_SYNTAX_OID) b.value.ids = {1, 3, 6, 1, 4, 1, 32473, 200000, 127, 128};
    bindings.push_back(b);
  };
  for (int round = 0; round < 8; ++round) {
    add("1.3.6.1.2.1.1.1.0", SNMP_SYNTAX_OCTETS, 0, 0, 120 + 40 * round);
    add("1.3.6.1.2.1.2.2.1.10.1", SNMP_SYNTAX_CNTR32, 0x80000000u);
    add("1.3.6.1.2.1.2.2.1.1.128", SNMP_SYNTAX_INT, static_cast<uint32_t>(-129));
    add("1.3.6.1.2.1.31.1.1.1.6.16384", SNMP_SYNTAX_CNTR64, 0xFFFFFFFFu, 0x80000000u);
    add("1.3.6.1.2.1.1.2.0", SNMP_SYNTAX_OID, 0);
    add("1.3.6.1.2.1.4.20.1.1.10.0.0.1", SNMP_SYNTAX_IPADDR, 0, 0, 4);
    add("1.3.6.1.2.1.1.3.0", SNMP_SYNTAX_TIMETICKS, 127);
    add("1.3.6.1.2.1.1.9.1.2.200", SNMP_SYNTAX_ENDOFMIBVIEW, 0);
  }
  const int32_t requestId = 70000;
  // The engine's encoded size of the answer with the first count bindings.
  auto encodedSize = [&](size_t count) -> size_t {
    HSNMP_VBL list = SnmpCreateVbl(session, nullptr, nullptr);
    for (size_t i = 0; i < count; ++i) {
      smiOID name{static_cast<smiUINT32>(bindings[i].name.size()), bindings[i].name.data()};
      smiVALUE value{};
      EXPECT_TRUE(ToSmiValue(bindings[i].value, &value));
      EXPECT_EQ(SnmpSetVb(list, 0, &name, &value), SNMPAPI_SUCCESS);
      if (value.syntax == SNMP_SYNTAX_OID)
        SnmpFreeDescriptor(value.syntax, reinterpret_cast<smiLPOPAQUE>(&value.value.oid));
      else if (value.syntax == SNMP_SYNTAX_OCTETS || value.syntax == SNMP_SYNTAX_IPADDR)
        SnmpFreeDescriptor(value.syntax, reinterpret_cast<smiLPOPAQUE>(&value.value.string));
    }
    HSNMP_PDU pdu = SnmpCreatePdu(session, SNMP_PDU_RESPONSE, requestId, 0, 0, list);
    smiOCTETS message{0, nullptr};
    EXPECT_EQ(SnmpEncodeMsg(session, self, peer, context, pdu, &message), SNMPAPI_SUCCESS);
    size_t size = message.len;
    SnmpFreeDescriptor(SNMP_SYNTAX_OCTETS, reinterpret_cast<smiLPOPAQUE>(&message));
    SnmpFreePdu(pdu);
    SnmpFreeVbl(list);
    return size;
  };
  std::vector<size_t> sizes;
  for (size_t count = 0; count <= bindings.size(); ++count) sizes.push_back(encodedSize(count));
  AnswerFrame frame = CommunityAnswerFrame(community.size(), requestId, 0, 0);
  for (size_t limit = sizes[1]; limit <= sizes.back() + 1; limit += 37) {
    size_t fits = 0;  // the most bindings the engine takes below the limit
    while (fits < bindings.size() && sizes[fits + 1] < limit) ++fits;
    EXPECT_EQ(BindingsThatFit(bindings, frame, limit), fits) << limit;
  }
  SnmpClose(session);
  SnmpCleanup();
}

}  // namespace
