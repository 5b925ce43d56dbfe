// Reception through the trap service: net-snmp's snmptrap and snmpinform
// (SNMPv1, SNMPv2c, SNMPv3) sent to the service's port and to extra ports
// the console adds, and the port words, pause, low-memory pause,
// verification notification, beeper and alarm.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <thread>
#include <vector>

#include "security/UsmUser.h"
#include "testsupport/ber_builder.h"
#include "testsupport/udp_socket.h"
#include "traps/NotificationConsoleCore.h"
#include "traps/NotifyFiles.h"
#include "traps_test_support.h"

namespace {

using trapstest::At;

// Runs a real TNotificationConsoleCore against loopback traffic: net-snmp tools or hand-built
// datagrams go out, the core is pumped until its list holds the expected count, and then messages,
// counters, port words and callbacks are checked. Console ties together the SNMPv3 user, the host
// callbacks and the core, and must be started before ports are added. The Reception fixture also
// needs the shared beacon, whose port the SNMPv3 traffic uses. Checks index the list by arrival,
// so senders aiming at different ports wait for the earlier messages first. The ReceptionRules
// tests build a bare core and never start reception.
std::unique_ptr<TUsmUser> TrapUser() {
  auto user = std::make_unique<TUsmUser>();
  user->SetUserSecurityName(kxtest::kTrapUser);
  user->m_nUsmUserAuthProtocol = kUsmProtocolShaOrAes;
  user->m_nUsmUserPrivProtocol = kUsmProtocolShaOrAes;
  user->m_sUsmUserAuthPassword = kxtest::kTrapPassword;
  user->m_sUsmUserPrivPassword = kxtest::kTrapPassword;
  // The keys are derived from the passwords and protocols assigned above, so those must come
  // first. EXPECT is used because gtest's ASSERT macros cannot return from a function that yields
  // a value.
  EXPECT_TRUE(user->PasswordToKeyAuth());
  EXPECT_TRUE(user->PasswordToKeyPriv());
  user->m_bUsmUserAppFlags_AuthPrivKeyNotLocalized = false;
  return user;
}

// Owns the user and the core of one test. The user is declared before the core, so it is destroyed
// after it and the callback that reads it stays valid for the core's whole life. That callback
// captures this, so a Console must stay where it was built.
struct Console {
  // realVerification false: the verification notification is not sent.
  explicit Console(TDinvaleSettings settings = {}, TNotificationConsoleHost host = {},
                   bool realVerification = false) {
    user = TrapUser();
    // Only an empty callback is filled in, so a test can pass its own user source.
    if (!host.notificationUser)
      host.notificationUser = [this] { return static_cast<const TUsmUser *>(user.get()); };
    // The stub reports success without sending. It also replaces a callback the test supplied, so
    // a test with verification switched on but realVerification false sees a check that never
    // comes back.
    if (!realVerification) host.sendVerificationTrap = [](const std::string &, int) { return true; };
    // The host must be complete here: it is a parameter, and later changes to it would end with
    // the constructor.
    core = std::make_unique<TNotificationConsoleCore>(settings, host);
  }
  // Runs both halves of the start in order and drops the result of the second; a test that needs
  // that result calls the two halves itself.
  void Start() {
    core->StartReception();
    (void)core->FinishStartReception();
  }
  std::unique_ptr<TUsmUser> user;
  std::unique_ptr<TNotificationConsoleCore> core;
};

// Builds the argument list for an authPriv call. One password serves both authentication and
// privacy, so a wrong one spoils both. The tail goes last because it ends with the target address
// and the notification, which must follow the options.
std::vector<std::string> V3(const char *tool, const char *password, std::vector<std::string> tail) {
  std::vector<std::string> argv = {tool, "-v3",   "-u", kxtest::kTrapUser, "-l", "authPriv",
                                   "-a", "SHA",   "-A", password,          "-x", "AES",
                                   "-X", password};
  argv.insert(argv.end(), tail.begin(), tail.end());
  return argv;
}

class Reception : public ::testing::Test {
 protected:
  // A fatal failure here keeps the test body from running, so the bodies can use the beacon's port
  // without checking it again.
  void SetUp() override {
    KXTEST_REQUIRE_TOOL("snmptrap");
    ASSERT_TRUE(beacon_.Started());
  }
  // Refers to the environment's beacon, which outlives the fixture; the tests do not start or stop
  // it.
  trapstest::TBeacon &beacon_ = trapstest::TTrapsEnvironment::Beacon();
};

// Sends six accepted notifications and one with a wrong password, then compares the list, the live
// statistics and the port's removal. The list order is the sending order, which the waits between
// groups guarantee.
TEST_F(Reception, EveryVersionThroughTheServiceAndAnExtraPort) {
  TDinvaleSettings settings;
  settings.bSnmpV3UserSelected = true;
  settings.bVerifyTrapOperation = false;
  Console console(settings);
  console.Start();
  TNotificationConsoleCore &core = *console.core;
  ASSERT_TRUE(core.Registered());
  std::string status;
  EXPECT_EQ(core.GetStartupStatus(&status), 0);
  EXPECT_EQ(status, "");

  const int extra = kxtest::FreeLoopbackPort();
  uint32_t word = 0;
  ASSERT_EQ(core.AddPort(static_cast<uint32_t>(extra), 1, &word), 1);
  // The word holds the port number in its low bits and transport 1 in the top byte, next to the
  // bit for a working port. Port 5000 (0x1388) would give 0x11001388.
  EXPECT_EQ(word, 0x11000000u | static_cast<uint32_t>(extra));
  uint32_t st = 0;
  // The query returns 1 for a listening port and puts the state alone, without number or
  // transport, into st.
  EXPECT_EQ(core.IsPortListenning(static_cast<uint32_t>(extra), 1, &st), 1);
  EXPECT_EQ(st, kTrapPortReady);

  const int trapPort = beacon_.Port();
  // SNMPv1 generic and enterprise-specific, SNMPv2c, each to the extra port.
  ASSERT_EQ(kxtest::RunCommand({"snmptrap", "-v1", "-c", "public", At(extra), "1.3.6.1.4.1.32473.97",
                                "10.1.2.3", "2", "0", "77"},
                               15000),
            0);
  ASSERT_EQ(kxtest::RunCommand({"snmptrap", "-v1", "-c", "public", At(extra), "1.3.6.1.4.1.32473.97",
                                "10.1.2.3", "6", "5", "78", "1.3.6.1.4.1.32473.97.1.0", "i", "7"},
                               15000),
            0);
  ASSERT_EQ(kxtest::RunCommand({"snmptrap", "-v2c", "-c", "public", At(extra), "", "1.3.6.1.6.3.1.1.5.1",
                                "1.3.6.1.4.1.32473.97.1.0", "i", "8"},
                               15000),
            0);
  // The next trap goes to a different port, so the first three must be listed already; otherwise
  // the fixed indexes used below could be swapped.
  ASSERT_TRUE(trapstest::WaitForCount(core, 3));
  // SNMPv3 authPriv under the sender's engine ID, to the service's port.
  ASSERT_EQ(
      kxtest::RunCommand(V3("snmptrap", kxtest::kTrapPassword,
                            {"-e", kxtest::kTrapSenderEngineId, At(trapPort), "", "1.3.6.1.6.3.1.1.5.4"}),
                         15000),
      0);
  ASSERT_TRUE(trapstest::WaitForCount(core, 4));
  // Informs are acknowledged: the tools end with 0.
  KXTEST_REQUIRE_TOOL("snmpinform");
  // snmpinform ends with 0 only after a response has come back, so this proves the acknowledgement
  // and not just the sending. With one retry and a three-second timeout it would give up after
  // about six seconds.
  EXPECT_EQ(
      kxtest::RunCommand(
          {"snmpinform", "-v2c", "-c", "public", "-r1", "-t3", At(extra), "", "1.3.6.1.6.3.1.1.5.2"}, 20000),
      0);
  // No engine ID is passed here, unlike for the SNMPv3 traps: for an inform the receiver is the
  // authoritative engine and the tool discovers its ID, while for a trap the sender is
  // authoritative.
  EXPECT_EQ(kxtest::RunCommand(V3("snmpinform", kxtest::kTrapPassword,
                                  {"-r1", "-t3", At(trapPort), "", "1.3.6.1.6.3.1.1.5.3"}),
                               20000),
            0);
  ASSERT_TRUE(trapstest::WaitForCount(core, 6));
  // A wrong password is listed nowhere.
  EXPECT_EQ(
      kxtest::RunCommand(V3("snmptrap", "wrongpassword9",
                            {"-e", kxtest::kTrapSenderEngineId, At(trapPort), "", "1.3.6.1.6.3.1.1.5.5"}),
                         15000),
      0);
  // snmptrap ends with 0 even when the receiver rejects the message, so the only proof of
  // rejection is that pumping for a while adds nothing to the six.
  trapstest::PumpFor(core, 1500);
  TSnmpMessageList &list = core.TrapsList();
  ASSERT_EQ(list.size(), 6u);

  // One expected row. A null name skips the name check, and the community is compared only for
  // versions other than 3.
  struct Expect {
    int kind, version, pdu;
    const char *name;
    const char *community;
    uint16_t port;
  };
  // Rows stand in sending order. SNMPv1 traps are listed with the SNMPv2 trap PDU type after
  // translation, so version 1 and kind 1 are what still tell them apart. Kinds 2 and 3 are v2c and
  // v3 traps, 4 and 5 the informs of the same versions.
  const Expect expects[] = {
      {1, 1, SNMP_PDU_TRAP, "Generic: linkDown", "public", static_cast<uint16_t>(extra)},
      {1, 1, SNMP_PDU_TRAP, "Specific: 5", "public", static_cast<uint16_t>(extra)},
      {2, 2, SNMP_PDU_TRAP, nullptr, "public", static_cast<uint16_t>(extra)},
      {3, 3, SNMP_PDU_TRAP, nullptr, "", static_cast<uint16_t>(trapPort)},
      {4, 2, SNMP_PDU_INFORM, nullptr, "public", static_cast<uint16_t>(extra)},
      {5, 3, SNMP_PDU_INFORM, nullptr, "", static_cast<uint16_t>(trapPort)},
  };
  // The fatal size check above makes these indexes valid.
  for (size_t i = 0; i < 6; ++i) {
    TSnmpMessage &m = *list[i];
    const Expect &e = expects[i];
    SCOPED_TRACE(i);
    EXPECT_EQ(m.m_nProtocolKind, e.kind);
    EXPECT_EQ(m.m_nProtocolVersion, e.version);
    EXPECT_EQ(m.m_nPduType, e.pdu);
    if (e.name) EXPECT_EQ(m.GetTrapName(), e.name);
    if (e.version != 3) EXPECT_EQ(m.GetCommunity(), e.community);
    EXPECT_EQ(m.m_sAgentEntity, "127.0.0.1");
    // The tools send from a port the system picks, so only its presence can be checked.
    EXPECT_NE(m.m_wAgentPort, 0);
    EXPECT_EQ(m.m_wManagerPort, e.port);
    EXPECT_EQ(m.GetAgentTransport(), "IP/UDP");
    EXPECT_TRUE(m.IsTrapConsistent());
  }
  // SNMPv1: the own bindings sit between the translated first two and last.
  TSnmpMessage &specific = *list[1];
  EXPECT_EQ(specific.m_sTrapV1AgentAddress, "10.1.2.3");
  EXPECT_EQ(specific.GetTrapSpecificId(), 5u);
  EXPECT_EQ(specific.GetTrapEnterpriseRaw(), "1.3.6.1.4.1.32473.97");
  // Four bindings: uptime, trap identity, the sender's own integer at index 2 and the enterprise
  // at index 3. The count must hold before the indexes are read.
  ASSERT_EQ(specific.GetVbCount(), 4);
  EXPECT_EQ(specific.GetVbOidRaw(2), "1.3.6.1.4.1.32473.97.1.0");
  EXPECT_EQ(specific.GetVbOidRaw(3), "1.3.6.1.6.3.1.1.4.3.0");
  EXPECT_EQ(specific.GetTrapTimeStamp(), 78u);
  // SNMPv3: security name, level, context.
  for (size_t i : {3u, 5u}) {
    // Indexes 3 and 5 are the SNMPv3 trap and the SNMPv3 inform.
    EXPECT_EQ(list[i]->GetSecurityName(), kxtest::kTrapUser);
    EXPECT_EQ(list[i]->GetSecurityLevel(), "Authentication and Privacy");
    EXPECT_EQ(list[i]->GetAuthProtocol(), "HMAC SHA");
  }
  // Statistics of the live tab.
  const TNotifyTabDataDescriptor &d = core.Current();
  // Six messages counted twice over: by version 2 + 2 + 2, and by kind as two SNMPv1 traps, two
  // newer traps and two informs. The rejected message is in neither sum.
  EXPECT_EQ(d.m_nSumAll, 6);
  EXPECT_EQ(d.m_nSumSnmpV1, 2);
  EXPECT_EQ(d.m_nSumSnmpV2c, 2);
  EXPECT_EQ(d.m_nSumSnmpV3, 2);
  EXPECT_EQ(d.m_nSumTrapsV1, 2);
  // The v2c and the v3 trap share this counter, since both carry the SNMPv2 trap PDU.
  EXPECT_EQ(d.m_nSumTrapsV2, 2);
  EXPECT_EQ(d.m_nSumInforms, 2);
  EXPECT_EQ(d.m_nSumSnmpV2cInforms, 1);
  EXPECT_EQ(d.m_nSumSnmpV3Informs, 1);
  EXPECT_EQ(d.m_nDateTimeFirst, list.front()->m_nDateTime);
  EXPECT_EQ(d.m_nDateTimeLast, list.back()->m_nDateTime);

  // Deleting the port: notifications to it no longer arrive.
  EXPECT_EQ(core.DeletePort(word), 1);
  // The word returned by AddPort identifies the port. Once it is gone, a second deletion finds
  // nothing and returns 0.
  EXPECT_EQ(core.DeletePort(word), 0);
  EXPECT_EQ(core.IsPortListenning(static_cast<uint32_t>(extra), 1, &st), 0);
  EXPECT_EQ(st, kTrapPortDown);
  EXPECT_EQ(core.DeletePort(static_cast<uint32_t>(extra)), 0);  // no transport bits
}

// Covers two kinds of pause: one set by the caller, which drops arrivals without a trace, and one
// the core enters itself when memory runs low, which leaves a marker in the list and lasts until
// the list is cleared.
TEST_F(Reception, PauseDropsUncountedAndLowMemoryPausesWithAMarker) {
  TDinvaleSettings settings;
  settings.bVerifyTrapOperation = false;
  settings.bStopRecordingOnLowMemory = true;
  settings.nStopRecordingOnLowMemoryLimit = 80;
  settings.bBeepDinvale = true;
  // Both variables are captured by reference in the host callbacks, so they are declared before
  // the console and outlive it. Changing load takes effect the next time the core asks.
  int load = 10, beeps = 0;
  TNotificationConsoleHost host;
  host.memoryLoadPercent = [&] { return load; };
  host.beep = [&] { ++beeps; };
  Console console(settings, host);
  console.Start();
  TNotificationConsoleCore &core = *console.core;
  const int extra = kxtest::FreeLoopbackPort();
  uint32_t word = 0;
  ASSERT_EQ(core.AddPort(static_cast<uint32_t>(extra), 1, &word), 1);
  auto send = [&] {
    return kxtest::RunCommand({"snmptrap", "-v2c", "-c", "public", At(extra), "", "1.3.6.1.6.3.1.1.5.1"},
                              15000);
  };
  core.EnableNotifications(false);
  ASSERT_EQ(send(), 0);
  // Pumping while still paused lets the trap arrive and be dropped now. Without it, the trap could
  // be taken after notifications are enabled again and spoil the count of 1 below.
  trapstest::PumpFor(core, 2000);
  EXPECT_EQ(core.TrapsList().size(), 0u);
  EXPECT_EQ(core.Current().m_nSumAll, 0);
  core.BeeperTick();
  EXPECT_EQ(beeps, 0);

  core.EnableNotifications(true);
  ASSERT_EQ(send(), 0);
  ASSERT_TRUE(trapstest::WaitForCount(core, 1));
  EXPECT_EQ(core.StatusPanel5(), "M:10% L:80%");
  // With one new notification listed, a single tick beeps once and sets the alarm ringing; the
  // tick during the pause did neither.
  core.BeeperTick();
  EXPECT_EQ(beeps, 1);
  EXPECT_EQ(core.AlarmState(), TAS_RINGING);

  // The 101st notification finds the memory load above the limit.
  load = 95;
  // Fillers are pushed straight into the list, so they raise its size to 100 but not the
  // statistics.
  for (int i = 0; i < 99; ++i) {
    auto m = std::make_unique<TSnmpMessage>();
    core.TrapsList().push_back(std::move(m));
  }
  ASSERT_EQ(send(), 0);
  // 1 received + 99 fillers + 1 received + the marker = 102. The notification that met the high
  // load is itself kept, and the marker follows it.
  ASSERT_TRUE(trapstest::WaitForCount(core, 102));
  EXPECT_TRUE(core.TrapsList().back()->IsMemoryFull());
  EXPECT_FALSE(core.NotificationsEnabled());
  // The pause box is locked during a low-memory pause; clearing the list below unlocks it and
  // resumes reception.
  EXPECT_FALSE(core.PauseBoxEnabled());
  EXPECT_EQ(core.StatusPanel4(), "Trap reception paused due to low available memory!");
  EXPECT_EQ(core.StatusPanel5(), "M:95% L:80%");
  EXPECT_EQ(core.Current().m_nSumAll, 2);  // the marker is not counted
  ASSERT_EQ(send(), 0);
  trapstest::PumpFor(core, 800);
  // The size is unchanged, so a paused core adds neither the new trap nor a second marker.
  EXPECT_EQ(core.TrapsList().size(), 102u);

  // Clearing undoes the whole state at once: list, pause, locked box, counters and alarm.
  core.ClearLiveList();
  EXPECT_TRUE(core.TrapsList().empty());
  EXPECT_TRUE(core.NotificationsEnabled());
  EXPECT_TRUE(core.PauseBoxEnabled());
  EXPECT_EQ(core.Current().m_nSumAll, 0);
  EXPECT_EQ(core.AlarmState(), TAS_NORMAL);
  load = 10;
  ASSERT_EQ(send(), 0);
  ASSERT_TRUE(trapstest::WaitForCount(core, 1));
}

// An SNMPv2c trap whose request identifier numbers it.
std::vector<uint8_t> NumberedTrap(int id) {
  // On the wire SNMPv2c is version 1, 0xA7 is the SNMPv2 trap PDU and 0x43 the TimeTicks tag. The
  // same number serves as request identifier and uptime, so the tests can follow single traps
  // through the list.
  return kxber::CommunityMessage(
      1, "public", 0xA7, id,
      {kxber::VarBind("1.3.6.1.2.1.1.3.0", kxber::Int(id, 0x43)),
       kxber::VarBind("1.3.6.1.6.3.1.1.4.1.0", kxber::Oid("1.3.6.1.6.3.1.1.5.1"))});
}

// A sender chooses the context name freely: one holding a control
// character is listed, and the log with it still saves.
TEST_F(Reception, AContextNameXmlCannotHoldLeavesTheLogSaveable) {
  TDinvaleSettings settings;
  settings.bSnmpV3UserSelected = true;
  settings.bVerifyTrapOperation = false;
  Console console(settings);
  console.Start();
  TNotificationConsoleCore &core = *console.core;
  ASSERT_TRUE(core.Registered());
  ASSERT_EQ(kxtest::RunCommand(V3("snmptrap", kxtest::kTrapPassword,
                                  {"-e", kxtest::kTrapSenderEngineId, "-n", "ctx\x01", At(beacon_.Port()), "",
                                   "1.3.6.1.6.3.1.1.5.4"}),
                               15000),
            0);
  ASSERT_TRUE(trapstest::WaitForCount(core, 1));
  TSnmpMessage &m = *core.TrapsList().front();
  // The received record keeps the raw byte; only the saved file replaces it.
  EXPECT_EQ(std::string(m.m_smiContextName.begin(), m.m_smiContextName.end()), "ctx\x01");
  const std::string log = trapstest::TTrapsEnvironment::Path("context.dvfx").string();
  ASSERT_TRUE(WriteNotificationLog(log, {&m}));
  TSnmpMessageList loaded;
  ASSERT_TRUE(LoadFileXmlDvfx(log, loaded));
  ASSERT_EQ(loaded.size(), 1u);
  // XML 1.0 cannot carry the character 0x01, so it comes back from the log as a question mark
  // while the rest of the name survives.
  EXPECT_EQ(loaded[0]->GetUserContextName(), "ctx?");
}

// Follows numbered traps through several limits. The list may grow to the limit; the arrival that
// exceeds it cuts the list to nine tenths of the limit, so 100 leaves 90 and 50 leaves 45.
TEST_F(Reception, TheLiveListKeepsItsLimitByDroppingTheOldest) {
  TDinvaleSettings settings;
  settings.bVerifyTrapOperation = false;
  // The callback reads this variable by reference, so the test can change the limit while
  // reception runs.
  int32_t limit = 100;
  std::vector<int> dropped;
  TNotificationConsoleHost host;
  host.maxNotifications = [&] { return limit; };
  std::vector<int> lastRemoved;
  host.messagesDropped = [&](const std::vector<int> &removed) {
    dropped.push_back(static_cast<int>(removed.size()));
    lastRemoved = removed;
  };
  Console console(settings, host);
  console.Start();
  TNotificationConsoleCore &core = *console.core;
  const int extra = kxtest::FreeLoopbackPort();
  uint32_t word = 0;
  ASSERT_EQ(core.AddPort(static_cast<uint32_t>(extra), 1, &word), 1);
  kxtest::LoopbackUdpSocket sender;
  int sent = 0;
  // Sends traps up to number last, each waited for, so that none is lost on the way.
  auto sendUpTo = [&](int last) {
    // An ASSERT inside this lambda leaves only the lambda, not the test; the list checks after it
    // then report what is missing.
    for (; sent < last; ++sent) {
      const size_t before = core.TrapsList().size();
      const int64_t droppedBefore = core.DroppedOldest();
      ASSERT_TRUE(sender.SendTo(NumberedTrap(sent + 1), static_cast<uint16_t>(extra)));
      const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
      // Arrival shows as a changed size or a changed drop count. Both are watched because one
      // arrival together with one drop would leave the size as it was. After ten seconds the loop
      // goes on regardless.
      while (core.TrapsList().size() == before && core.DroppedOldest() == droppedBefore &&
             std::chrono::steady_clock::now() < end) {
        core.PumpMessages();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
    }
  };
  auto ids = [&] {
    std::vector<uint32_t> out;
    for (const auto &m : core.TrapsList()) out.push_back(m->m_dwRequestId);
    return out;
  };
  sendUpTo(250);
  // Each time the list reached 101 it went down to 90: 14 times by 11, the
  // newest 96 kept in order.
  std::vector<uint32_t> listed = ids();
  // The parentheses mean fourteen elements of value 11. The cuts happen at arrivals 101, 112 and
  // so on up to 244, and six more arrivals then bring 90 to 96. 14 * 11 = 154 dropped makes 155
  // the first number left.
  EXPECT_EQ(dropped, std::vector<int>(14, 11));
  ASSERT_EQ(listed.size(), 96u);
  EXPECT_EQ(listed.front(), 155u);
  for (size_t i = 1; i < listed.size(); ++i) EXPECT_EQ(listed[i], listed[i - 1] + 1);
  EXPECT_EQ(core.DroppedOldest(), 154);
  // Dropped notifications are taken out of the statistics too, so the sum matches the list.
  EXPECT_EQ(core.Current().m_nSumAll, 96);
  EXPECT_EQ(core.StatusPanel4(), "Oldest 154 dropped (limit 100)");

  // A larger limit is read at the next arrival: nothing more is dropped.
  limit = 1000;
  sendUpTo(500);
  EXPECT_EQ(ids().size(), 96u + 250u);
  EXPECT_EQ(core.DroppedOldest(), 154);
  // A smaller one cuts the list at the next arrival.
  limit = 50;
  sendUpTo(501);
  // Arrival 501 makes 347 entries, above the new limit of 50, and one cut leaves the newest 45,
  // numbers 457 to 501.
  EXPECT_EQ(ids().size(), 45u);
  EXPECT_EQ(ids().back(), 501u);
  // Sorted by a column (here newest first), the list still loses its oldest,
  // and what stays keeps the order it was sorted in.
  std::reverse(core.TrapsList().begin(), core.TrapsList().end());
  // The six arrivals are appended after the reversed entries. The sixth makes 51 and removes the
  // six oldest, 457 to 462, wherever they stand.
  sendUpTo(507);
  std::vector<uint32_t> expected;
  // 39 old entries in descending order, 501 to 463, then the six new ones, 45 together.
  for (uint32_t id = 501; id >= 463; --id) expected.push_back(id);
  for (uint32_t id = 502; id <= 507; ++id) expected.push_back(id);
  EXPECT_EQ(ids(), expected);
  // The window is told the positions that went: the oldest six stood last.
  EXPECT_EQ(lastRemoved, (std::vector<int>{39, 40, 41, 42, 43, 44}));
  // A position before the gap stays, a removed one gives -1, and one behind the gap moves up by
  // the six removed: 46 becomes 40.
  EXPECT_EQ(PositionAfterDrop(lastRemoved, 38), 38);
  EXPECT_EQ(PositionAfterDrop(lastRemoved, 40), -1);
  EXPECT_EQ(PositionAfterDrop(lastRemoved, 46), 40);
  // The list is no longer in time order, so its earliest time has to be searched for and not taken
  // from the front.
  double first = core.TrapsList().front()->m_nDateTime;
  for (const auto &m : core.TrapsList()) first = std::min(first, m->m_nDateTime);
  EXPECT_EQ(core.Current().m_nDateTimeFirst, first);
  EXPECT_EQ(core.Current().m_nSumAll, 45);
  core.ClearLiveList();
  EXPECT_EQ(core.DroppedOldest(), 0);
}

// Runs the real verification notification twice, once filtered out of the list and once shown in
// it. Either way it must mark the port ready, and in neither case may it count as an alarm.
TEST_F(Reception, VerificationMarksTheDefaultPortReadyAndNeverRaisesTheAlarm) {
  for (bool filter : {true, false}) {
    SCOPED_TRACE(filter);
    // The service listens on the default port.
    const int defaultPort = beacon_.Port();
    TDinvaleSettings settings;
    settings.bVerifyTrapOperation = true;
    settings.bFilterVerifyTrap = filter;
    // The default words carry one extra bit above the transport: 4 + 1 for IPv4 and 4 + 3 for
    // IPv6.
    settings.nDefaultPortDataIp = 0x05000000u | static_cast<uint32_t>(defaultPort);
    settings.nDefaultPortDataIp6 = 0x07000000u | static_cast<uint32_t>(kxtest::FreeLoopbackPort());
    settings.ports = {settings.nDefaultPortDataIp, settings.nDefaultPortDataIp6};
    std::vector<std::pair<int, uint32_t>> copies;
    std::vector<std::string> errors;
    bool shownStatusBar = false, popped = false;
    TNotificationConsoleHost host;
    host.setDefaultPortWord = [&](int t, uint32_t w) { copies.emplace_back(t, w); };
    host.writeStartupError = [&](const std::string &text, bool) { errors.push_back(text); };
    host.showMainStatusBar = [&] { shownStatusBar = true; };
    host.popUpConsole = [&] { popped = true; };
    host.isTransportAvailable = [](int t) { return t == 1; };
    Console console(settings, host, true);
    TNotificationConsoleCore &core = *console.core;
    // The two halves are called directly because the result of the second is checked here.
    core.StartReception();
    EXPECT_TRUE(core.FinishStartReception());
    uint32_t status = 0;
    // Pumps in steps of 20, at most 500 times, and stops as soon as the ready bit shows in the
    // default port's word.
    for (int i = 0; i < 500 && (core.DefaultPortWord(1) & kTrapPortReady) == 0; ++i) trapstest::PumpFor(core, 20);
    if (!filter) EXPECT_TRUE(trapstest::WaitForCount(core, 1));
    EXPECT_EQ(core.IsDefaultPortListenning(0, 1, &status), 1);
    EXPECT_EQ(status, kTrapPortReady);
    // Exactly one word is handed back to the host, the IPv4 one; the size is checked before the
    // element is read.
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(copies[0].first, 1);
    EXPECT_EQ(copies[0].second & kTrapPortReady, kTrapPortReady);
    EXPECT_EQ(core.TrapsList().size(), filter ? 0u : 1u);
    core.BeeperTick();
    EXPECT_EQ(core.AlarmState(), TAS_NORMAL);
    EXPECT_FALSE(popped);
    EXPECT_EQ(shownStatusBar, !filter);  // neither beep nor pop-up chosen
    // The timer finds IPv4 ready; IPv6 is not installed and not checked.
    EXPECT_TRUE(core.TimerDefaultPortVerification(false));
    EXPECT_TRUE(errors.empty());
  }
}

// Holds a port with a plain socket so that registration must fail, then checks the startup texts,
// the words returned and the single error of the verification timer.
TEST_F(Reception, PortHeldByAnotherProgramAndStartupErrors) {
  // A UDP socket of this process holds the port on every address.
  const int port = kxtest::FreeLoopbackPort();
  int fd = socket(AF_INET, SOCK_DGRAM, 0);
  ASSERT_GE(fd, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(static_cast<uint16_t>(port));
  // Binding to every local address makes the port unavailable to the trap service, whichever
  // address it would choose.
  a.sin_addr.s_addr = htonl(INADDR_ANY);
  ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr *>(&a), sizeof a), 0);

  TDinvaleSettings settings;
  settings.bVerifyTrapOperation = true;
  settings.nDefaultPortDataIp = 0x05000000u | static_cast<uint32_t>(kxtest::FreeLoopbackPort());
  // The first port is taken, and the third is transport 2 with number 0x9010 = 36880. The middle
  // word leads to no startup error, so the failures below are numbered 0 and 1 without a gap.
  settings.ports = {0x01000000u | static_cast<uint32_t>(port), 0x41000000u | 5000u, 0x02009010u};
  std::vector<std::pair<std::string, bool>> errors;
  TNotificationConsoleHost host;
  host.isTransportAvailable = [](int t) { return t == 1; };
  host.writeStartupError = [&](const std::string &text, bool first) { errors.emplace_back(text, first); };
  Console console(settings, host);
  TNotificationConsoleCore &core = *console.core;
  console.Start();
  std::string text;
  EXPECT_EQ(core.GetStartupStatusPorts(0, &text), 1);
  EXPECT_EQ(text, "Failed to register trap reception on port " + std::to_string(port) + ", transport IP/UDP");
  EXPECT_EQ(core.GetStartupStatusPorts(1, &text), 1);
  EXPECT_EQ(text, "Failed to register trap reception on port 36880, transport IPX");
  // The index runs over the failures, not over the configured ports; past the last one the result
  // is 0 and the text is emptied.
  EXPECT_EQ(core.GetStartupStatusPorts(2, &text), 0);
  EXPECT_EQ(text, "");
  uint32_t word = 0;
  EXPECT_EQ(core.AddPort(static_cast<uint32_t>(port), 1, &word), 0);
  // A failed AddPort returns 0 but still fills the word, with other state bits than the 0x11000000
  // of a successful one.
  EXPECT_EQ(word, 0x21000000u | static_cast<uint32_t>(port));
  uint32_t st = 0;
  EXPECT_EQ(core.IsPortListenning(36880, 2, &st), 0);
  EXPECT_EQ(st, kTrapPortNotInstalled);
  // No verification notification arrives (nobody listens on the default
  // port): the timer writes one error and marks the port down.
  EXPECT_FALSE(core.TimerDefaultPortVerification(true));  // splash still shown
  // True says that the check was carried out, not that the port works: the same value is returned
  // here with an error and in the test above with a ready port.
  EXPECT_TRUE(core.TimerDefaultPortVerification(false));
  ASSERT_EQ(errors.size(), 1u);  // IPv6 is not installed: not checked
  EXPECT_EQ(errors[0].first, "Failed to register trap reception on default port " +
                                 std::to_string(settings.nDefaultPortDataIp & kTrapPortNumberMask) +
                                 ", transport IP/UDP");
  EXPECT_TRUE(errors[0].second);
  // The mask keeps bits 27 to 29, leaving out the port number, the transport and the default bit.
  EXPECT_EQ(core.DefaultPortWord(1) & 0x38000000u, kTrapPortDown);
  close(fd);
}

// The notification port was moved (the trap service and the check use the
// moved port): when the check of the default port 162 does not come back,
// the error names the port that was checked, not 162.
TEST_F(Reception, UnverifiedDefaultPortNamesTheMovedPort) {
  TDinvaleSettings settings;
  settings.bVerifyTrapOperation = true;
  settings.nDefaultPortDataIp = 0x050000A2u;  // default, UDP over IPv4, 162
  std::vector<std::pair<std::string, bool>> errors;
  TNotificationConsoleHost host;
  host.isTransportAvailable = [](int t) { return t == 1; };
  host.writeStartupError = [&](const std::string &text, bool first) { errors.emplace_back(text, first); };
  Console console(settings, host);  // the check is not sent: it never comes back
  console.Start();
  // The core is started first because the number in the error is the one really in use, here the
  // beacon's port.
  EXPECT_TRUE(console.core->TimerDefaultPortVerification(false));
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].first, "Failed to register trap reception on default port " +
                                 std::to_string(beacon_.Port()) + ", transport IP/UDP");
}

TEST(ReceptionRules, StartupStatusWhenTheServiceIsNotReachable) {
  // Start is not called, so the core has no connection to the service and no list of ports.
  TNotificationConsoleCore core({}, {});
  std::string text;
  EXPECT_EQ(core.GetStartupStatus(&text), 1);
  EXPECT_EQ(text,
            "Failed to register trap reception. Cause: Korinex SNMP Trap Service is probably not running.");
  EXPECT_EQ(core.GetStartupStatusPorts(0, &text), 0);
  // The value set beforehand makes it visible that the query overwrites st even for an unknown
  // transport.
  uint32_t st = 0x10000000;
  EXPECT_EQ(core.IsDefaultPortListenning(162, 7, &st), 1);
  EXPECT_EQ(st, 0u);
  EXPECT_EQ(core.IsPortListenning(162, 1, &st), 0);  // no port list at all
  EXPECT_EQ(TNotificationConsoleCore::VerificationTrapOid(), "1.3.6.1.4.1.32473.78.1.1.0");
}

// Index 0 is the live list and files begin at 1. With no file open there are no tabs at all, so
// the count goes from 0 to 2 with the first file and back to 0 with the last.
TEST(ReceptionRules, TabsCloseAndTheStripEmptiesWithTheLastFile) {
  TNotificationConsoleCore core({}, {});
  EXPECT_EQ(core.TabCount(), 0);
  // Index -1, no tab selected, still leads to the live descriptor, so callers need no special case
  // while the strip is empty.
  EXPECT_EQ(core.GetTabDescriptorFromTabIndex(-1), &core.Current());
  auto d = std::make_unique<TNotifyTabDataDescriptor>();
  d->m_bHasList = true;
  d->m_LoadedTrapsList.push_back(std::make_unique<TSnmpMessage>());
  EXPECT_EQ(core.AddFileTab(std::move(d)), 1);
  EXPECT_EQ(core.AddFileTab(std::make_unique<TNotifyTabDataDescriptor>()), 2);
  EXPECT_EQ(core.TabCount(), 3);
  EXPECT_EQ(core.GetTrapsCountFromTabIndex(1), 1);
  EXPECT_EQ(core.GetTrapsListFromTabIndex(2), nullptr);  // a descriptor without a list
  EXPECT_EQ(core.GetTabDescriptorFromTabIndex(3), nullptr);
  // The live tab cannot be destroyed, and an index past the end is refused in the same way, with
  // 0.
  EXPECT_EQ(core.DestroyTrapsListTabIndex(0), 0);
  EXPECT_EQ(core.DestroyTrapsListTabIndex(3), 0);
  // The higher index goes first, so the remaining file keeps index 1.
  EXPECT_EQ(core.DestroyTrapsListTabIndex(2), 1);
  EXPECT_EQ(core.TabCount(), 2);
  EXPECT_EQ(core.DestroyTrapsListTabIndex(1), 1);
  EXPECT_EQ(core.TabCount(), 0);
}

}  // namespace
