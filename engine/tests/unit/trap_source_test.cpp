// Source mode: the engine's own trap endpoints receive what net-snmp's
// snmptrap sends (SNMPv1 and SNMPv2c traps, informs, which are answered).
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "core/sec_name_map.h"
#include "security/usm.h"
#include "testsupport/peers.h"
#include "testsupport/temp_env.h"
#include "traps/trap_catcher.h"

using namespace conduit;

namespace {

// Runs snmptrap and snmpinform as child processes against an engine listening on a loopback port,
// and checks what one session is given. Arrived runs for each callback: it either counts a
// notification or stores a notice, and the tests poll those atomics. Next waits on the count and
// then fetches the message itself with SnmpRecvMsg, so count and queue move together. The SNMPv3
// tests also put a user on an agent entity before registering that entity, and withdraw the
// registration before freeing either.
std::atomic<int> gArrived{0};
// The last notice (a notification with a code) and its parameter.
std::atomic<long> gNotice{0}, gNoticeParam{0};

SNMPAPI_STATUS CALLBACK Arrived(HSNMP_SESSION, HWND, UINT, WPARAM wParam, LPARAM lParam, LPVOID) {
  if (wParam == 0) {
    ++gArrived;
  } else {
    // The parameter is stored before the code because tests wait on gNotice: once they see it
    // nonzero, gNoticeParam already belongs to that notice.
    gNoticeParam = static_cast<long>(lParam);
    gNotice = static_cast<long>(wParam);
  }
  return SNMPAPI_SUCCESS;
}

class SourceMode : public ::testing::Test {
 protected:
  void SetUp() override {
    port_ = kxtest::FreeLoopbackPort();
    // Set before SnmpStartup, and from the same port_ that Target() names, so that the engine and
    // the sending tool meet on one port.
    setenv("KORINEX_TRAP_PORT", std::to_string(port_).c_str(), 1);
    gArrived = 0;
    gNotice = gNoticeParam = 0;
    ASSERT_EQ(SnmpStartup(nullptr, nullptr, nullptr, nullptr, nullptr), SNMPAPI_SUCCESS);
    session_ = SnmpCreateSession(nullptr, 0, &Arrived, nullptr);
    ASSERT_NE(session_, 0u);
    smiBYTE options = 2;
    ASSERT_EQ(KxSnmpRegister(session_, &options), SNMPAPI_SUCCESS);
    // 3 follows 2 here, and TearDown passes 1 and then 0. Passing 1 alone is enough to stop
    // delivery, as NothingIsDeliveredWhileTheSwitchIsOff checks.
    options = 3;
    ASSERT_EQ(KxSnmpRegister(session_, &options), SNMPAPI_SUCCESS);
  }
  void TearDown() override {
    // GoogleTest runs TearDown even after a fatal failure in SetUp, and one test has already
    // passed 1 itself, so the results here are not checked.
    smiBYTE options = 1;
    KxSnmpRegister(session_, &options);
    options = 0;
    KxSnmpRegister(session_, &options);
    SnmpClose(session_);
    SnmpCleanup();
    // The environment belongs to the whole process; left set, the port would carry over into later
    // tests.
    unsetenv("KORINEX_TRAP_PORT");
  }
  // Waits for the next notification and gives its PDU type and bindings.
  bool Next(smiINT *type, smiUINT32 *count, std::string *trapOid) {
    // Waits at most 500 x 10 ms, about 5 s. A timeout is not reported here; it shows when
    // SnmpRecvMsg finds nothing to hand out and Next returns false.
    for (int i = 0; i < 500 && gArrived == 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    HSNMP_ENTITY src, dst;
    HSNMP_CONTEXT ctx;
    HSNMP_PDU pdu;
    if (SnmpRecvMsg(session_, &src, &dst, &ctx, &pdu) != SNMPAPI_SUCCESS) return false;
    // Takes the fetched message off the count, so that a second Next waits for a new arrival and a
    // later check for 0 means nothing else came.
    --gArrived;
    HSNMP_VBL vbl = 0;
    smiINT32 id;
    SnmpGetPduData(pdu, type, &id, nullptr, nullptr, &vbl);
    *count = SnmpCountVbl(vbl);
    smiOID name{}, value{};
    smiVALUE v{};
    // Bindings are numbered from 1, and in an SNMPv2 notification the second one is snmpTrapOID.0.
    // With fewer bindings, or a value of another type, *trapOid keeps what the caller had in it.
    if (*count >= 2 && SnmpGetVb(vbl, 2, &name, &v) == SNMPAPI_SUCCESS && v.syntax == SNMP_SYNTAX_OID) {
      char text[256];
      // Copies only the length and pointer, so value and v share one buffer; it is freed once,
      // through v, below.
      value = v.value.oid;
      SnmpOidToStr(&value, sizeof text, text);
      *trapOid = text;
    }
    SnmpFreeDescriptor(SNMP_SYNTAX_OID, &name);
    if (v.syntax == SNMP_SYNTAX_OID) SnmpFreeDescriptor(SNMP_SYNTAX_OID, &v.value.oid);
    return true;
  }
  std::string Target() const { return "127.0.0.1:" + std::to_string(port_); }
  // An SNMPv3 agent's entity (made in that translate mode, which is set back).
  HSNMP_ENTITY V3Entity() {
    EXPECT_EQ(SnmpSetTranslateMode(SNMPAPI_UNTRANSLATED_V3), SNMPAPI_SUCCESS);
    HSNMP_ENTITY agent = SnmpStrToEntity(session_, "127.0.0.1");
    EXPECT_EQ(SnmpSetTranslateMode(SNMPAPI_UNTRANSLATED_V1), SNMPAPI_SUCCESS);
    return agent;
  }
  kxtest::TempEnvironment env_;
  int port_ = 0;
  HSNMP_SESSION session_ = 0;
};

TEST_F(SourceMode, ReceivesV2cTrapsAndAnswersInforms) {
  KXTEST_REQUIRE_TOOL("snmptrap");
  ASSERT_EQ(kxtest::RunCommand({"snmptrap", "-v2c", "-c", "public", Target(), "123", "1.3.6.1.6.3.1.1.5.1",
                                "1.3.6.1.2.1.1.5.0", "s", "hello"},
                               5000),
            0);
  smiINT type = 0;
  smiUINT32 count = 0;
  std::string oid;
  ASSERT_TRUE(Next(&type, &count, &oid));
  EXPECT_EQ(type, SNMP_PDU_TRAP);
  // sysUpTime.0 (the 123), snmpTrapOID.0 and the one binding given on the command line.
  EXPECT_EQ(count, 3u);
  EXPECT_EQ(oid, "1.3.6.1.6.3.1.1.5.1");
  // snmpinform succeeds only when the inform is acknowledged.
  ASSERT_EQ(kxtest::RunCommand({"snmpinform", "-v2c", "-c", "public", "-r", "1", "-t", "2", Target(), "123",
                                "1.3.6.1.6.3.1.1.5.2"},
                               8000),
            0);
  // Acknowledging an inform does not use it up: the application still receives it, under its own
  // PDU type.
  ASSERT_TRUE(Next(&type, &count, &oid));
  EXPECT_EQ(type, SNMP_PDU_INFORM);
}

TEST_F(SourceMode, V1TrapsArriveTranslated) {
  KXTEST_REQUIRE_TOOL("snmptrap");
  ASSERT_EQ(
      kxtest::RunCommand(
          {"snmptrap", "-v1", "-c", "public", Target(), "1.3.6.1.4.1.9", "127.0.0.1", "6", "5", "123"}, 5000),
      0);
  smiINT type = 0;
  smiUINT32 count = 0;
  std::string oid;
  ASSERT_TRUE(Next(&type, &count, &oid));
  EXPECT_EQ(type, SNMP_PDU_TRAP);
  // Generic trap 6 is enterprise-specific, so the identifier is the enterprise, a 0 and the
  // specific number: 1.3.6.1.4.1.9 with 5 gives 1.3.6.1.4.1.9.0.5.
  EXPECT_EQ(oid, "1.3.6.1.4.1.9.0.5");
}

// An SNMPv3 trap from before its sender's known clock is not delivered; the
// application is told with code 25 and the trap's request identifier (the
// trap was dropped before its PDU was read, and the identifier was 0).
TEST_F(SourceMode, AV3TrapOutsideTheTimeWindowIsNamedByItsRequestIdentifier) {
  KXTEST_REQUIRE_TOOL("snmptrap");
  HSNMP_ENTITY agent = V3Entity();
  ASSERT_NE(agent, 0u);
  smiOCTETS empty{0, nullptr};
  HSNMP_CONTEXT user = SnmpStrToContext(session_, &empty);
  smiBYTE name[] = {'t', 'r', 'a', 'p', 'a', 'u', 't', 'h'};
  // The same eight octets as the command's -e option. The sender of a trap is the authoritative
  // engine, so its identifier has to be known beforehand.
  smiBYTE engine[] = {0x80, 0, 0, 0, 1, 2, 3, 4};
  smiOCTETS securityName{sizeof name, name};
  smiOCTETS engineId{sizeof engine, engine};
  smiOCTETS key{};
  ASSERT_EQ(SnmpPasswordToKey("trappassword1", 3, &key), SNMPAPI_SUCCESS);
  // USM, authNoPriv with SHA-1.
  ASSERT_EQ(SnmpSetContextParameters(user, &empty, &engineId, &securityName, &engineId, 3, 1, 3, 2, 3, &key,
                                     1, &empty),
            SNMPAPI_SUCCESS);
  SnmpFreeDescriptor(SNMP_SYNTAX_OCTETS, reinterpret_cast<smiLPOPAQUE>(&key));
  // The user goes onto the entity before SnmpRegister, because registering is what makes the
  // entity's users the engine's.
  ASSERT_EQ(SnmpAddContextToEntity(agent, user), SNMPAPI_SUCCESS);
  ASSERT_EQ(SnmpRegister(session_, 0, agent, 0, nullptr, SNMPAPI_ON), SNMPAPI_SUCCESS);
  auto trap = [&](const char *bootsAndTime) {
    return kxtest::RunCommand(
        {"snmptrap", "-v3", "-e", "0x8000000001020304", "-u", "trapauth", "-l", "authNoPriv", "-a", "SHA",
         "-A", "trappassword1", "-Z", bootsAndTime, Target(), "1", "1.3.6.1.6.3.1.1.5.3"},
        5000);
  };
  // This trap is accepted and sets the clock known for the sender: boots 5, time 100.
  ASSERT_EQ(trap("5,100"), 0);
  smiINT type = 0;
  smiUINT32 count = 0;
  std::string oid;
  ASSERT_TRUE(Next(&type, &count, &oid));
  EXPECT_EQ(oid, "1.3.6.1.6.3.1.1.5.3");
  // Boots 4 is below the known 5, so the trap is outside the window whatever its time. The exit
  // status 0 says only that it was sent, since traps are not acknowledged.
  ASSERT_EQ(trap("4,100"), 0);
  for (int i = 0; i < 500 && gNotice == 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_EQ(gNotice, 25);
  EXPECT_NE(gNoticeParam, 0) << "the trap's request identifier";
  // Next took the first trap off the count, so 0 here means that the second was never announced as
  // a notification.
  EXPECT_EQ(gArrived, 0);
  (void)SnmpRegister(session_, 0, agent, 0, nullptr, SNMPAPI_OFF);
  SnmpFreeContext(user);
  SnmpFreeEntity(agent);
}

TEST_F(SourceMode, NothingIsDeliveredWhileTheSwitchIsOff) {
  KXTEST_REQUIRE_TOOL("snmptrap");
  smiBYTE options = 1;
  ASSERT_EQ(KxSnmpRegister(session_, &options), SNMPAPI_SUCCESS);
  ASSERT_EQ(
      kxtest::RunCommand({"snmptrap", "-v2c", "-c", "public", Target(), "123", "1.3.6.1.6.3.1.1.5.1"}, 5000),
      0);
  // There is no event to wait for when nothing should come, so a trap delivered by mistake gets
  // 300 ms to show up.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_EQ(gArrived, 0);
}

}  // namespace

// An SNMPv3 agent's users registered in source mode become the engine's;
// withdrawing the registration withdraws exactly them, even when the
// registering program has already taken the user off the entity (as the
// notification console does before it withdraws its registration).
TEST_F(SourceMode, WithdrawnAgentRegistrationWithdrawsItsEngineUsers) {
  // The map is shared by the whole process and may already hold names, so the test compares sizes
  // instead of expecting fixed ones.
  const size_t before = ProcessSecurityNameMap().Size();
  HSNMP_ENTITY agent = V3Entity();
  ASSERT_NE(agent, 0u);
  smiOCTETS empty{0, nullptr};
  HSNMP_CONTEXT user = SnmpStrToContext(session_, &empty);
  ASSERT_NE(user, 0u);
  smiBYTE name[] = {'t', 'r', 'a', 'p', 'u', 's', 'e', 'r'};
  smiBYTE engine[] = {0x80, 0, 0, 0, 1, 2, 3, 4};
  smiOCTETS securityName{sizeof name, name};
  smiOCTETS engineId{sizeof engine, engine};
  ASSERT_EQ(SnmpSetContextParameters(user, &empty, &engineId, &securityName, &engineId, 3, 1, 1, 1, 1, &empty,
                                     1, &empty),
            SNMPAPI_SUCCESS);
  ASSERT_EQ(SnmpAddContextToEntity(agent, user), SNMPAPI_SUCCESS);
  ASSERT_EQ(SnmpRegister(session_, 0, agent, 0, nullptr, SNMPAPI_ON), SNMPAPI_SUCCESS);
  EXPECT_EQ(ProcessSecurityNameMap().Size(), before + 1) << "the agent's user is the engine's";
  // With the user gone from the entity, a withdrawal that looked there would find nobody and leave
  // the size at before + 1. It has to go by what was registered.
  ASSERT_EQ(SnmpRemoveContextFromEntity(agent, user), SNMPAPI_SUCCESS);
  ASSERT_EQ(SnmpRegister(session_, 0, agent, 0, nullptr, SNMPAPI_OFF), SNMPAPI_SUCCESS);
  EXPECT_EQ(ProcessSecurityNameMap().Size(), before) << "the withdrawn registration's user is withdrawn";
  SnmpFreeContext(user);
  SnmpFreeEntity(agent);
}
