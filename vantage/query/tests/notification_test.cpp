// Notifications sent by queries to net-snmp's snmptrapd: an SNMPv1 trap with
// its own fields (sent once although retries are set), an SNMPv2c trap, an
// acknowledged inform, an SNMPv3 trap under the local engine identifier, and
// an SNMPv1 trap refused for an enterprise that is no OID.
#include <algorithm>

#include "common/VantageServices.h"
#include "query_fixture.h"
#include "testsupport/tshark.h"

namespace {

using namespace qtest;

// The configured engine ID of the local notification engine.
struct TrapPreferences : IVantagePreferences {
  std::vector<BYTE> SnmpTrapEngineId() const override { return {0x80, 0, 0, 0, 1, 2, 3, 4}; }
};

class NotificationTest : public QueryTest {
 protected:
  void SetUp() override {
    QueryTest::SetUp();
    KXTEST_REQUIRE_TOOL("snmptrapd");
    kxtest::SnmptrapdOptions options;
    options.format = "TRAP v%s %P|%a|%N|%w|%q|%T|%v\\n";
    receiver_ = std::make_unique<kxtest::Snmptrapd>(options);
    ASSERT_TRUE(receiver_->Start()) << receiver_->Error();
  }
  void TearDown() override {
    receiver_.reset();
    SetVantagePreferences(nullptr);
    QueryTest::TearDown();
  }

  std::unique_ptr<TSnmpQuery> Notification(TAgentProfile &ap, uint32_t operation) {
    auto q = std::make_unique<TSnmpQuery>();
    q->SetAgentProfileData(ap);
    EXPECT_TRUE(q->SnmpInitConnection());
    q->nFSnmpOperation = operation;
    return q;
  }
  static void AddV2Bindings(TSnmpQuery &q) {
    Oid upTime(".1.3.6.1.2.1.1.3.0"), trapOid(".1.3.6.1.6.3.1.1.4.1.0"), coldStart(".1.3.6.1.6.3.1.1.5.1");
    smiVALUE ticks{};
    ticks.syntax = SNMP_SYNTAX_TIMETICKS;
    ticks.value.uNumber = 4200;
    smiVALUE id{};
    id.syntax = SNMP_SYNTAX_OID;
    id.value.oid = coldStart.Get();
    smiOID a = upTime.Get(), b = trapOid.Get();
    q.AddBinding(a, ticks);
    q.AddBinding(b, id);
  }

  // A profile of the SNMPv3 trap user to the receiver, the local
  // notification engine's ID configured.
  void V3TrapProfile(TAgentProfile &ap) {
    SetVantagePreferences(&trapPreferences_);
    LoopbackProfile(ap, receiver_->Port(), SPV_SNMPv3);
    UsmUser(ap, kxtest::kTrapUser, apHmacSha, kxtest::kTrapPassword, ppCfbAes128, kxtest::kTrapPassword);
  }
  // The receiver logged an SNMPv3 coldStart trap of the trap user.
  void ExpectV3TrapLine() {
    std::string line;
    ASSERT_TRUE(receiver_->WaitForLine("TRAP v3", 10000, &line))
        << ::testing::PrintToString(receiver_->Lines());
    EXPECT_NE(line.find(kxtest::kTrapUser), std::string::npos) << line;
    EXPECT_NE(line.find(".1.3.6.1.6.3.1.1.5.1"), std::string::npos) << line;
  }

  TrapPreferences trapPreferences_;
  std::unique_ptr<kxtest::Snmptrapd> receiver_;
};

TEST_F(NotificationTest, SnmpV1TrapCarriesItsFieldsAndGoesOutOnce) {
  kxtest::TsharkCapture capture;
  const bool capturing = capture.Start(receiver_->Port(), 10, 6);
  TAgentProfile ap;
  LoopbackProfile(ap, receiver_->Port(), SPV_SNMPv1);
  ap.dwFRetransmits = 3;
  auto q = Notification(ap, SNMP_PDU_V1TRAP);
  q->sFSnmpV1TrapEnterpriseOid = "1.3.6.1.4.1.32473.7";
  q->sFSnmpV1TrapAgentAddress = "10.1.2.3";
  q->nFSnmpV1TrapGenericTrapType = 6;
  q->nFSnmpV1TrapSpecificTrapType = 17;
  q->bFSnmpV1TrapAutoTimeStamp = false;
  q->dwFSnmpV1TrapTimeStamp = 12345;
  Oid sysName(".1.3.6.1.2.1.1.5.0");
  smiOID oid = sysName.Get();
  std::string text = "lab";
  smiVALUE value{};
  value.syntax = SNMP_SYNTAX_OCTETS;
  value.value.string = {3, reinterpret_cast<smiLPBYTE>(text.data())};
  q->AddBinding(oid, value);
  ASSERT_TRUE(q->DoQuery(false, false));
  std::string line;
  ASSERT_TRUE(receiver_->WaitForLine("TRAP v0", 10000, &line));
  EXPECT_NE(line.find("|10.1.2.3|"), std::string::npos) << line;
  EXPECT_NE(line.find("|.1.3.6.1.4.1.32473.7|6|.17|12345|"), std::string::npos) << line;
  EXPECT_NE(line.find("lab"), std::string::npos) << line;
  if (!capturing) {
    KXTEST_REQUIRE_TOOL("tshark");
    FAIL() << capture.Error();
  }
  const std::string wire = capture.Dissect();  // ends after its six seconds
  size_t frames = 0;
  for (size_t at = wire.find("Frame "); at != std::string::npos; at = wire.find("\nFrame ", at + 1)) ++frames;
  EXPECT_EQ(frames, 1u) << wire;
  EXPECT_NE(wire.find("agent-addr: 10.1.2.3"), std::string::npos);
  EXPECT_NE(wire.find("specific-trap: 17"), std::string::npos);
  EXPECT_NE(wire.find("time-stamp: 12345"), std::string::npos);
  EXPECT_NE(wire.find("enterprise: 1.3.6.1.4.1.32473.7"), std::string::npos);
}

TEST_F(NotificationTest, SnmpV2cTrapAndAcknowledgedInform) {
  TAgentProfile ap;
  LoopbackProfile(ap, receiver_->Port(), SPV_SNMPv2c);
  auto trap = Notification(ap, SNMP_PDU_TRAP);
  AddV2Bindings(*trap);
  ASSERT_TRUE(trap->DoQuery(false, false));
  std::string line;
  ASSERT_TRUE(receiver_->WaitForLine("TRAP v1", 10000, &line))
      << ::testing::PrintToString(receiver_->Lines());
  EXPECT_NE(line.find(".1.3.6.1.6.3.1.1.5.1"), std::string::npos) << line;

  auto inform = Notification(ap, SNMP_PDU_INFORM);
  AddV2Bindings(*inform);
  bool acknowledged = false;
  inform->FOnSnmpSuccess = [&](TSnmpQuery *, HSNMP_SESSION, HSNMP_ENTITY, HSNMP_ENTITY, HSNMP_CONTEXT,
                               HSNMP_PDU, HSNMP_VBL) { acknowledged = true; };
  ASSERT_TRUE(inform->DoQuery(false, false));
  EXPECT_TRUE(RunUntil([&] { return acknowledged; }, 10000));
}

TEST_F(NotificationTest, SnmpV3TrapUnderTheLocalEngineIdentifier) {
  TAgentProfile ap;
  V3TrapProfile(ap);
  auto trap = Notification(ap, SNMP_PDU_TRAP);
  AddV2Bindings(*trap);
  ASSERT_TRUE(trap->DoQuery(false, false));
  ExpectV3TrapLine();
}

// An SNMPv3 inform learns the receiver's engine identifier first (the
// receiver knows the user under its own), is then taken and acknowledged;
// with a wrong password the receiver drops it and the query times out
// instead of reporting success.
TEST_F(NotificationTest, SnmpV3InformDiscoversTheReceiverAndIsAcknowledged) {
  struct Case {
    const char *password;
    bool acknowledged;
  };
  for (const Case &c : {Case{kxtest::kInformPassword, true}, Case{"wrongpassword9", false}}) {
    SCOPED_TRACE(c.password);
    TAgentProfile ap;
    LoopbackProfile(ap, receiver_->Port(), SPV_SNMPv3);
    // Time enough for a loaded machine where the inform is taken; a short
    // wait where the receiver drops it.
    ap.dwFTimeout = c.acknowledged ? 5 : 1;
    ap.dwFRetransmits = 1;
    UsmUser(ap, kxtest::kInformUser, apHmacSha, c.password, ppCfbAes128, c.password);
    auto inform = Notification(ap, SNMP_PDU_INFORM);
    AddV2Bindings(*inform);
    bool acknowledged = false, timedOut = false;
    int synchronizations = 0;
    inform->FOnSnmpSuccess = [&](TSnmpQuery *, HSNMP_SESSION, HSNMP_ENTITY, HSNMP_ENTITY, HSNMP_CONTEXT,
                                 HSNMP_PDU, HSNMP_VBL) { acknowledged = true; };
    inform->FOnSnmpSynchronize = [&](TSnmpQuery *, HSNMP_SESSION, HSNMP_ENTITY, HSNMP_ENTITY, HSNMP_CONTEXT,
                                     HSNMP_PDU, HSNMP_VBL, int32_t, int32_t) { ++synchronizations; };
    inform->FOnSnmpTimeout = [&](TSnmpQuery *) { timedOut = true; };
    inform->FOnSnmpError = [&](TSnmpQuery *) { timedOut = true; };
    inform->FOnSnmpProtocolReport = [&](TSnmpQuery *, HSNMP_SESSION, HSNMP_ENTITY, HSNMP_ENTITY,
                                        HSNMP_CONTEXT, HSNMP_PDU, HSNMP_VBL, int32_t,
                                        int32_t) { timedOut = true; };
    ASSERT_TRUE(inform->DoQuery(false, false));
    ASSERT_TRUE(RunUntil([&] { return acknowledged || timedOut; }, 30000));
    EXPECT_EQ(acknowledged, c.acknowledged);
    EXPECT_EQ(synchronizations, 1);
    if (c.acknowledged) {
      std::string line;
      ASSERT_TRUE(receiver_->WaitForLine(kxtest::kInformUser, 10000, &line))
          << ::testing::PrintToString(receiver_->Lines());
      EXPECT_NE(line.find(".1.3.6.1.6.3.1.1.5.1"), std::string::npos) << line;
    }
  }
}

// A query that has learnt the receiver's engine identifier (an inform, or a
// contact, went there first) still sends its SNMPv3 trap under the local
// engine identifier: the receiver knows the trap user only there.
TEST_F(NotificationTest, SnmpV3TrapAfterDiscoveryKeepsTheLocalEngineIdentifier) {
  TAgentProfile ap;
  V3TrapProfile(ap);
  auto q = Notification(ap, SNMP_PDU_INFORM);
  AddV2Bindings(*q);
  bool answered = false;
  auto done = [&](TSnmpQuery *, HSNMP_SESSION, HSNMP_ENTITY, HSNMP_ENTITY, HSNMP_CONTEXT, HSNMP_PDU,
                  HSNMP_VBL, int32_t, int32_t) { answered = true; };
  q->FOnSnmpProtocolReport = done;
  q->FOnSnmpProtocolError = done;
  q->FOnSnmpTimeout = [&](TSnmpQuery *) { answered = true; };
  q->FOnSnmpSuccess = [&](TSnmpQuery *, HSNMP_SESSION, HSNMP_ENTITY, HSNMP_ENTITY, HSNMP_CONTEXT, HSNMP_PDU,
                          HSNMP_VBL) { answered = true; };
  ASSERT_TRUE(q->DoQuery(false, false));
  ASSERT_TRUE(RunUntil([&] { return answered; }, 15000));
  ASSERT_TRUE(q->bEngineIdValid);

  q->nFSnmpOperation = SNMP_PDU_TRAP;
  q->ClearBindings();
  AddV2Bindings(*q);
  ASSERT_TRUE(q->DoQuery(false, false));
  ExpectV3TrapLine();
}

// An SNMPv1 trap whose enterprise text is not an OID the engine takes (a
// letter among the arcs, more than 128 arcs) is refused before it is sent:
// it does not go out with an empty enterprise in its place.
TEST_F(NotificationTest, SnmpV1TrapWithUnreadableEnterpriseIsRefused) {
  std::string longOid = "1.3";
  for (int i = 0; i < 127; ++i) longOid += ".1";
  TAgentProfile ap;
  LoopbackProfile(ap, receiver_->Port(), SPV_SNMPv1);
  for (const std::string &enterprise : {std::string("1.3.6.1.4.x"), longOid}) {
    for (int generic : {0, 6}) {
      SCOPED_TRACE(enterprise + " generic " + std::to_string(generic));
      auto q = Notification(ap, SNMP_PDU_V1TRAP);
      q->sFSnmpV1TrapEnterpriseOid = enterprise;
      q->sFSnmpV1TrapAgentAddress = "10.1.2.3";
      q->nFSnmpV1TrapGenericTrapType = generic;
      q->nFSnmpV1TrapSpecificTrapType = 17;
      q->bFSnmpV1TrapAutoTimeStamp = false;
      q->dwFSnmpV1TrapTimeStamp = 1;
      EXPECT_FALSE(q->DoQuery(false, false));
    }
  }
  // A good trap afterwards is the first one that arrives.
  auto q = Notification(ap, SNMP_PDU_V1TRAP);
  q->sFSnmpV1TrapEnterpriseOid = "1.3.6.1.4.1.32473.9";
  q->nFSnmpV1TrapGenericTrapType = 6;
  q->nFSnmpV1TrapSpecificTrapType = 2;
  q->bFSnmpV1TrapAutoTimeStamp = false;
  q->dwFSnmpV1TrapTimeStamp = 2;
  ASSERT_TRUE(q->DoQuery(false, false));
  std::string line;
  ASSERT_TRUE(receiver_->WaitForLine("TRAP v0", 10000, &line));
  EXPECT_NE(line.find("|.1.3.6.1.4.1.32473.9|6|.2|2|"), std::string::npos) << line;
  const auto lines = receiver_->Lines();
  EXPECT_EQ(
      std::count_if(lines.begin(), lines.end(), [](const std::string &l) { return l.rfind("TRAP", 0) == 0; }),
      1)
      << ::testing::PrintToString(lines);
}
}  // namespace
