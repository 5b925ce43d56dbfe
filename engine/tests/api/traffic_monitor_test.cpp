// The traffic monitor's hooks through the exported callback table: what a
// hook records of a real exchange with snmpd and of a request to a silent
// peer (sent, received, retransmitted, given up, oldest first), pausing,
// the sessions a hook watches, its notifications and the get-data forms.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "conduit/conduit.h"
#include "manager.h"
#include "platform/messages.h"
#include "platform/thread.h"
#include "testsupport/peers.h"
#include "testsupport/temp_env.h"
#include "testsupport/udp_socket.h"

namespace {

using nettest::Answer;
using nettest::Manager;
using nettest::Notice;
using Bytes = std::vector<uint8_t>;

struct Table {
  KXSNMP_MONITOR_CREATE create = nullptr;
  KXSNMP_MONITOR_DESTROY destroy = nullptr;
  KXSNMP_MONITOR_SESSION addSession = nullptr;
  KXSNMP_MONITOR_SESSION removeSession = nullptr;
  KXSNMP_MONITOR_PAUSE pause = nullptr;
  KXSNMP_MONITOR_GET_DATA getData = nullptr;
  KXSNMP_MONITOR_GET_DATA_EX getDataEx = nullptr;
};

Table LoadTable() {
  LPVOID p[10];
  std::memset(p, 0xAB, sizeof p);
  EXPECT_EQ(KxSnmpMonitor(&p[0], &p[1], &p[2], &p[3], &p[4], &p[5], &p[6], &p[7], &p[8], &p[9]),
            SNMPAPI_SUCCESS);
  for (int i = 7; i < 10; ++i) EXPECT_EQ(p[i], nullptr);
  Table t;
  t.create = reinterpret_cast<KXSNMP_MONITOR_CREATE>(p[0]);
  t.destroy = reinterpret_cast<KXSNMP_MONITOR_DESTROY>(p[1]);
  t.addSession = reinterpret_cast<KXSNMP_MONITOR_SESSION>(p[2]);
  t.removeSession = reinterpret_cast<KXSNMP_MONITOR_SESSION>(p[3]);
  t.pause = reinterpret_cast<KXSNMP_MONITOR_PAUSE>(p[4]);
  t.getData = reinterpret_cast<KXSNMP_MONITOR_GET_DATA>(p[5]);
  t.getDataEx = reinterpret_cast<KXSNMP_MONITOR_GET_DATA_EX>(p[6]);
  return t;
}

Bytes ToBytes(const smiOCTETS &o) {
  return o.ptr ? Bytes(o.ptr, o.ptr + o.len) : Bytes();
}

// Every output of one get-data call; the descriptors are reused between
// calls, as a monitoring program does, and freed at the end.
struct Data {
  smiUINT32 timeStamp = 0, decryptedPduOffset = 0, authPrivError = 0, direction = 0, version = 0, pduType = 0,
            transportType = 0, transportDomain = 0;
  smiOCTETS message{}, encryptedPdu{}, decryptedPdu{}, community{}, destination{}, source{};
  smiINT32 destinationPort = 0, sourcePort = 0;
  smiUINT32 securityModel = 0, securityLevel = 0, boots[4] = {};
  smiOCTETS contextName{}, contextEngineId{}, securityName{}, securityEngineId{}, localEngineId{};
  smiUINT32 authProtocol = 0, privProtocol = 0;
  smiOCTETS authKey{}, localAuthKey{}, privKey{}, localPrivKey{};
  smiBYTE v1Trap = 0, retransmission = 0;
  smiUINT32 requestId = 0, messageId = 0, errorStatus = 0, errorIndex = 0, nonRepeaters = 0,
            maxRepetitions = 0, genericTrap = 0, specificTrap = 0, trapTime = 0;
  smiOID enterprise{};
  smiOCTETS agentAddress{};
  smiUINT32 milliseconds = 0, reserved2 = 0;
  smiOCTETS reserved3{};

  SNMPAPI_STATUS Fetch(const Table &t, HSNMP_MONITOR hook, bool extended) {
    if (extended)
      return t.getDataEx(hook, &timeStamp, &message, &encryptedPdu, &decryptedPdu, &decryptedPduOffset,
                         &authPrivError, &community, &direction, &version, &pduType, &transportType,
                         &transportDomain, &destination, &destinationPort, &source, &sourcePort,
                         &securityModel, &securityLevel, &boots[0], &boots[1], &boots[2], &boots[3],
                         &contextName, &contextEngineId, &securityName, &securityEngineId, &localEngineId,
                         &authProtocol, &authKey, &localAuthKey, &privProtocol, &privKey, &localPrivKey,
                         &v1Trap, &retransmission, &requestId, &messageId, &errorStatus, &errorIndex,
                         &nonRepeaters, &maxRepetitions, &genericTrap, &specificTrap, &trapTime, &enterprise,
                         &agentAddress, &milliseconds, &reserved2, &reserved3);
    return t.getData(hook, &timeStamp, &message, &encryptedPdu, &decryptedPdu, &decryptedPduOffset,
                     &authPrivError, &community, &direction, &version, &pduType, &transportType, &destination,
                     &destinationPort, &source, &sourcePort, &securityModel, &securityLevel, &boots[0],
                     &boots[1], &boots[2], &boots[3], &contextName, &contextEngineId, &securityName,
                     &securityEngineId, &localEngineId, &authProtocol, &authKey, &localAuthKey, &privProtocol,
                     &privKey, &localPrivKey, &v1Trap, &retransmission, &requestId, &messageId, &errorStatus,
                     &errorIndex, &nonRepeaters, &maxRepetitions, &genericTrap, &specificTrap, &trapTime,
                     &enterprise, &agentAddress, &milliseconds, &reserved2, &reserved3);
  }
  ~Data() {
    for (smiOCTETS *o : {&message, &encryptedPdu, &decryptedPdu, &community, &destination, &source,
                         &contextName, &contextEngineId, &securityName, &securityEngineId, &localEngineId,
                         &authKey, &localAuthKey, &privKey, &localPrivKey, &agentAddress, &reserved3})
      SnmpFreeDescriptor(SNMP_SYNTAX_OCTETS, reinterpret_cast<smiLPOPAQUE>(o));
    SnmpFreeDescriptor(SNMP_SYNTAX_OID, reinterpret_cast<smiLPOPAQUE>(&enterprise));
  }
};

// A peer that takes datagrams on a loopback port and never answers.
using SilentPeer = kxtest::LoopbackUdpSocket;

std::atomic<int> gCalls{0};
std::atomic<HSNMP_MONITOR> gCalledWith{nullptr};

SNMPAPI_STATUS CALLBACK CountingCallback(HSNMP_MONITOR hook, DWORD_PTR, UINT message, WPARAM, LPARAM,
                                         LPVOID) {
  if (message == 1178) {
    gCalledWith = hook;
    ++gCalls;
  }
  return SNMPAPI_SUCCESS;
}

// snmpd on loopback and a session that a callback tells of its messages,
// with its own and the agent's entities and the community "public".
struct AgentSession {
  kxtest::Snmpd agent{kxtest::SnmpdOptions{}};
  Manager m{Notice::kCallback};
  HSNMP_ENTITY self = 0;
  HSNMP_ENTITY peer = 0;
  HSNMP_CONTEXT pub = 0;
  HSNMP_MONITOR hook = nullptr;  // a running hook of the session
};

class TrafficMonitorTest : public ::testing::Test {
 protected:
  // Starts the agent and the session's running hook.
  ::testing::AssertionResult Start(AgentSession &s) {
    if (!s.agent.Start()) return ::testing::AssertionFailure() << s.agent.Error();
    s.self = s.m.Entity("127.0.0.1", 0, 2);
    s.peer = s.m.Entity("127.0.0.1", static_cast<uint16_t>(s.agent.Port()), 2);
    s.pub = s.m.Community("public");
    s.hook = Hook(s.m.Session());
    if (s.hook == nullptr || table_.pause(s.hook, 0) != SNMPAPI_SUCCESS)
      return ::testing::AssertionFailure() << "no running hook";
    return ::testing::AssertionSuccess();
  }
  void SetUp() override {
    ASSERT_EQ(SnmpStartup(nullptr, nullptr, nullptr, nullptr, nullptr), SNMPAPI_SUCCESS);
    table_ = LoadTable();
    ASSERT_NE(table_.create, nullptr);
    gCalls = 0;
  }
  void TearDown() override {
    for (HSNMP_MONITOR hook : hooks_) table_.destroy(hook);
    SnmpCleanup();
  }
  HSNMP_MONITOR Hook(HSNMP_SESSION session) {
    HSNMP_MONITOR hook =
        table_.create(KXSNMP_MONITOR_CALLBACK, reinterpret_cast<DWORD_PTR>(&CountingCallback), 1178, session);
    if (hook) hooks_.push_back(hook);
    return hook;
  }
  // A hook that posts `message` to this thread, of the session, running.
  HSNMP_MONITOR ThreadHook(HSNMP_SESSION session, UINT message) {
    MSG msg;
    PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE);
    HSNMP_MONITOR hook = table_.create(KXSNMP_MONITOR_THREAD, GetCurrentThreadId(), message, session);
    if (!hook) return nullptr;
    hooks_.push_back(hook);
    return table_.pause(hook, 0) == SNMPAPI_SUCCESS ? hook : nullptr;
  }
  // The messages first to last posted to this thread, waited for until
  // there are `count` of them (3 s at most).
  static int WaitPosted(UINT first, UINT last, int count) {
    MSG msg;
    int posted = 0;
    for (int waited = 0; posted < count && waited < 3000; waited += 10) {
      while (PeekMessage(&msg, nullptr, first, last, PM_REMOVE)) ++posted;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return posted;
  }
  // Waits until the hook has been told of `count` messages in all.
  static bool WaitCalls(int count, int timeoutMs = 5000) {
    for (int waited = 0; gCalls < count && waited < timeoutMs; waited += 10)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return gCalls >= count;
  }
  kxtest::TempEnvironment env_;
  Table table_;
  std::vector<HSNMP_MONITOR> hooks_;
};

TEST_F(TrafficMonitorTest, ExchangeRetransmissionAndTimeOutAreRecordedOldestFirst) {
  KXTEST_REQUIRE_TOOL("snmpd");
  kxtest::Snmpd agent{kxtest::SnmpdOptions{}};
  ASSERT_TRUE(agent.Start()) << agent.Error();
  SilentPeer silent;
  ASSERT_NE(silent.Port(), 0);
  Manager m(Notice::kCallback);
  HSNMP_ENTITY self = m.Entity("127.0.0.1", 0, 2);
  HSNMP_ENTITY peer = m.Entity("127.0.0.1", static_cast<uint16_t>(agent.Port()), 2);
  HSNMP_ENTITY quiet = m.Entity("127.0.0.1", silent.Port(), 2);
  SnmpSetTimeout(quiet, 20);  // 200 ms, one retransmission
  SnmpSetRetry(quiet, 1);
  HSNMP_CONTEXT pub = m.Community("public");
  HSNMP_MONITOR hook = Hook(m.Session());
  ASSERT_NE(hook, nullptr);
  const std::vector<smiUINT32> sysDescr = {1, 3, 6, 1, 2, 1, 1, 1, 0};

  // A new hook is paused: the first exchange is not recorded.
  ASSERT_TRUE(m.Request(self, peer, pub, SNMP_PDU_GET, {sysDescr}).ok);
  Data data;
  EXPECT_EQ(data.Fetch(table_, hook, false), SNMPAPI_FAILURE);
  EXPECT_EQ(SnmpGetLastError(0), static_cast<SNMPAPI_STATUS>(SNMPAPI_NOOP));
  EXPECT_EQ(gCalls, 0);

  ASSERT_EQ(table_.pause(hook, 0), SNMPAPI_SUCCESS);
  nettest::Answer answer = m.Request(self, peer, pub, SNMP_PDU_GET, {sysDescr});
  ASSERT_TRUE(answer.ok);
  smiINT32 quietId = 0;
  ASSERT_EQ(m.Send(self, quiet, pub, SNMP_PDU_GETNEXT, {sysDescr}, {}, 0, 0, &quietId), SNMPAPI_SUCCESS);
  WPARAM w = 0;
  LPARAM l = 0;
  ASSERT_TRUE(m.WaitNotice(&w, &l, 3000));
  EXPECT_EQ(w, static_cast<WPARAM>(SNMPAPI_TL_TIMEOUT));
  ASSERT_TRUE(WaitCalls(5));
  EXPECT_EQ(gCalledWith.load(), hook);
  // What the silent peer got: the request and its retransmission.
  std::vector<Bytes> atQuiet = silent.Drain(100);
  ASSERT_EQ(atQuiet.size(), 2u);

  struct Expected {
    smiUINT32 direction;
    smiBYTE retransmission;
    smiUINT32 pduType;
    smiINT32 requestId;
    int peerPort;          // the remote side's port
    const Bytes *message;  // the exact bytes, when the test saw them
  };
  const Expected expected[] = {
      {KXSNMP_MONITOR_SENT, 0, SNMP_PDU_GET, answer.requestId, agent.Port(), nullptr},
      {KXSNMP_MONITOR_RECEIVED, 0, SNMP_PDU_RESPONSE, answer.requestId, agent.Port(), nullptr},
      {KXSNMP_MONITOR_SENT, 0, SNMP_PDU_GETNEXT, quietId, silent.Port(), &atQuiet[0]},
      {KXSNMP_MONITOR_RETRANSMITTED, 1, SNMP_PDU_GETNEXT, quietId, silent.Port(), &atQuiet[1]},
      {KXSNMP_MONITOR_GIVEN_UP, 0, SNMP_PDU_GETNEXT, quietId, silent.Port(), &atQuiet[0]},
  };
  for (size_t i = 0; i < std::size(expected); ++i) {
    const Expected &e = expected[i];
    SCOPED_TRACE(i);
    ASSERT_EQ(data.Fetch(table_, hook, i % 2 == 1), SNMPAPI_SUCCESS);
    EXPECT_EQ(data.direction, e.direction);
    EXPECT_EQ(data.retransmission, e.retransmission);
    EXPECT_EQ(data.pduType, e.pduType);
    EXPECT_EQ(static_cast<smiINT32>(data.requestId), e.requestId);
    EXPECT_EQ(data.version, 2u);
    EXPECT_EQ(data.transportType, 1u);
    EXPECT_EQ(ToBytes(data.community), Bytes({'p', 'u', 'b', 'l', 'i', 'c'}));
    bool received = e.direction == KXSNMP_MONITOR_RECEIVED;
    EXPECT_EQ(received ? data.sourcePort : data.destinationPort, e.peerPort);
    EXPECT_EQ(ToBytes(received ? data.source : data.destination),
              Bytes({'1', '2', '7', '.', '0', '.', '0', '.', '1'}));
    EXPECT_TRUE(data.milliseconds & 0x400);
    EXPECT_EQ(data.reserved3.len, 0u);
    ASSERT_GT(data.message.len, 2u);
    EXPECT_EQ(data.message.ptr[0], 0x30);
    if (e.message) {
      EXPECT_EQ(ToBytes(data.message), *e.message);
    }
    if (i % 2 == 1) {
      EXPECT_EQ(data.transportDomain, 1u);
    }
  }
  EXPECT_EQ(data.Fetch(table_, hook, false), SNMPAPI_FAILURE);
  EXPECT_EQ(SnmpGetLastError(0), static_cast<SNMPAPI_STATUS>(SNMPAPI_NOOP));

  // Paused again: what was recorded stays until taken, nothing new is added.
  ASSERT_EQ(m.Send(self, quiet, pub, SNMP_PDU_TRAP, {sysDescr}), SNMPAPI_SUCCESS);
  ASSERT_TRUE(WaitCalls(6));
  ASSERT_EQ(table_.pause(hook, 1), SNMPAPI_SUCCESS);
  ASSERT_TRUE(m.Request(self, peer, pub, SNMP_PDU_GET, {sysDescr}).ok);
  ASSERT_EQ(data.Fetch(table_, hook, false), SNMPAPI_SUCCESS);
  EXPECT_EQ(data.pduType, static_cast<smiUINT32>(SNMP_PDU_TRAP));
  EXPECT_EQ(data.Fetch(table_, hook, false), SNMPAPI_FAILURE);
  EXPECT_EQ(gCalls, 6);
  SnmpFreeEntity(self);
  SnmpFreeEntity(peer);
  SnmpFreeEntity(quiet);
  SnmpFreeContext(pub);
}

// The manager's own side of each message is the address the message used,
// not the address its socket is bound to (any), over both families.
// Both sides of an exchange name the manager's own address as its messages
// used it, also when the owner closes its session as soon as it is told of
// the answer (the end of a walk): the session's endpoint is gone then before
// the rest of the answer's entry is built.
TEST_F(TrafficMonitorTest, TheManagersOwnAddressIsTheOneItsMessagesUsed) {
  KXTEST_REQUIRE_TOOL("snmpd");
  kxtest::Snmpd agent{kxtest::SnmpdOptions{}};
  ASSERT_TRUE(agent.Start()) << agent.Error();
  const std::vector<smiUINT32> sysDescr = {1, 3, 6, 1, 2, 1, 1, 1, 0};
  for (const smiUINT32 domain : {1u, 2u})
    for (const char *loopback : {"127.0.0.1", "::1"})
      for (bool closeAtAnswer : {false, true}) {
        SCOPED_TRACE(std::string(loopback) + (domain == 2 ? " over TCP" : "") +
                     (closeAtAnswer ? ", closed at the answer" : ""));
        Manager m(Notice::kCallback);
        HSNMP_ENTITY self = m.Entity(loopback, 0, 2, domain);
        HSNMP_ENTITY peer = m.Entity(loopback, static_cast<uint16_t>(agent.Port()), 2, domain);
        HSNMP_CONTEXT pub = m.Community("public");
        HSNMP_MONITOR hook = Hook(m.Session());
        ASSERT_NE(hook, nullptr);
        ASSERT_EQ(table_.pause(hook, 0), SNMPAPI_SUCCESS);
        gCalls = 0;
        std::atomic<int> closed{0};
        if (closeAtAnswer) {
          m.onCallback = [&](WPARAM w, LPARAM) {
            if (w == 0 && closed.exchange(1) == 0) {
              EXPECT_EQ(SnmpClose(m.Session()), SNMPAPI_SUCCESS);
            }
          };
          ASSERT_EQ(m.Send(self, peer, pub, SNMP_PDU_GET, {sysDescr}), SNMPAPI_SUCCESS);
        } else {
          ASSERT_TRUE(m.Request(self, peer, pub, SNMP_PDU_GET, {sysDescr}).ok);
        }
        ASSERT_TRUE(WaitCalls(2));
        EXPECT_EQ(closed.load(), closeAtAnswer ? 1 : 0);
        Data sent, received;
        ASSERT_EQ(sent.Fetch(table_, hook, true), SNMPAPI_SUCCESS);
        ASSERT_EQ(received.Fetch(table_, hook, true), SNMPAPI_SUCCESS);
        const Bytes own(loopback, loopback + std::strlen(loopback));
        EXPECT_EQ(sent.direction, static_cast<smiUINT32>(KXSNMP_MONITOR_SENT));
        EXPECT_EQ(ToBytes(sent.source), own);
        EXPECT_EQ(ToBytes(sent.destination), own);
        EXPECT_EQ(received.direction, static_cast<smiUINT32>(KXSNMP_MONITOR_RECEIVED));
        EXPECT_EQ(ToBytes(received.source), own);
        EXPECT_EQ(ToBytes(received.destination), own);
        // The session's own port on both sides of the exchange, and the
        // transport it went over.
        EXPECT_GT(sent.sourcePort, 0);
        EXPECT_EQ(sent.destinationPort, agent.Port());
        EXPECT_EQ(received.transportType, sent.transportType);
        EXPECT_EQ(received.transportDomain, sent.transportDomain);
        // Over TCP the connection's port, also for the request that made
        // the connection (it was recorded with the session's UDP port).
        EXPECT_EQ(received.destinationPort, sent.sourcePort);
        if (domain != 1) {
          if (!closeAtAnswer) {
            gCalls = 0;
            ASSERT_TRUE(m.Request(self, peer, pub, SNMP_PDU_GET, {sysDescr}).ok);
            ASSERT_TRUE(WaitCalls(2));
            Data again, answered;
            ASSERT_EQ(again.Fetch(table_, hook, true), SNMPAPI_SUCCESS);
            ASSERT_EQ(answered.Fetch(table_, hook, true), SNMPAPI_SUCCESS);
            EXPECT_EQ(again.sourcePort, received.destinationPort);
            EXPECT_EQ(answered.destinationPort, received.destinationPort);
          }
        }
        m.onCallback = nullptr;
        if (!closeAtAnswer) {
          SnmpFreeEntity(self);
          SnmpFreeEntity(peer);
          SnmpFreeContext(pub);
        }
      }
}

TEST_F(TrafficMonitorTest, SnmpV1TrapAndGetBulkAreRecordedAsSent) {
  SilentPeer silent;
  Manager m(Notice::kCallback);
  HSNMP_ENTITY self = m.Entity("127.0.0.1", 0, 1);
  HSNMP_ENTITY to = m.Entity("127.0.0.1", silent.Port(), 1);
  HSNMP_CONTEXT pub = m.Community("public");
  HSNMP_MONITOR hook = Hook(m.Session());
  ASSERT_EQ(table_.pause(hook, 0), SNMPAPI_SUCCESS);
  // sysUpTime.0, snmpTrapOID.0 = coldStart: generic trap 0.
  HSNMP_VBL vbl = SnmpCreateVbl(m.Session(), nullptr, nullptr);
  smiUINT32 upArcs[] = {1, 3, 6, 1, 2, 1, 1, 3, 0}, trapArcs[] = {1, 3, 6, 1, 6, 3, 1, 1, 4, 1, 0};
  smiUINT32 cold[] = {1, 3, 6, 1, 6, 3, 1, 1, 5, 1};
  smiOID up{9, upArcs}, trapOid{11, trapArcs};
  smiVALUE ticks{};
  ticks.syntax = SNMP_SYNTAX_TIMETICKS;
  ticks.value.uNumber = 4242;
  smiVALUE which{};
  which.syntax = SNMP_SYNTAX_OID;
  which.value.oid = smiOID{10, cold};
  SnmpSetVb(vbl, 0, &up, &ticks);
  SnmpSetVb(vbl, 0, &trapOid, &which);
  HSNMP_PDU pdu = SnmpCreatePdu(m.Session(), SNMP_PDU_TRAP, 0, 0, 0, vbl);
  ASSERT_EQ(SnmpSendMsg(m.Session(), self, to, pub, pdu), SNMPAPI_SUCCESS);
  ASSERT_TRUE(WaitCalls(1));
  std::vector<Bytes> sent = silent.Drain(200);
  ASSERT_EQ(sent.size(), 1u);
  Data data;
  ASSERT_EQ(data.Fetch(table_, hook, true), SNMPAPI_SUCCESS);
  EXPECT_EQ(data.v1Trap, 1);
  EXPECT_EQ(data.pduType, static_cast<smiUINT32>(SNMP_PDU_V1TRAP));
  EXPECT_EQ(data.genericTrap, 0u);
  EXPECT_EQ(data.trapTime, 4242u);
  EXPECT_EQ(data.agentAddress.len, 4u);
  // A generic trap's enterprise is snmpTraps, as the message carries it.
  EXPECT_EQ(std::vector<smiUINT32>(data.enterprise.ptr, data.enterprise.ptr + data.enterprise.len),
            std::vector<smiUINT32>({1, 3, 6, 1, 6, 3, 1, 1, 5}));
  EXPECT_EQ(ToBytes(data.message), sent[0]);
  EXPECT_EQ(data.version, 1u);
  SnmpFreePdu(pdu);
  SnmpFreeVbl(vbl);

  // A GetBulk to the SNMPv1 agent leaves as a GetNext with both INTEGERs 0:
  // its entry says so, as its bytes do.
  smiINT32 id = 0;
  ASSERT_EQ(m.Send(self, to, pub, SNMP_PDU_GETBULK, {{1, 3, 6, 1, 2, 1, 1}}, {}, 1, 3, &id), SNMPAPI_SUCCESS);
  ASSERT_TRUE(WaitCalls(2));
  sent = silent.Drain(200);
  ASSERT_FALSE(sent.empty());
  ASSERT_EQ(data.Fetch(table_, hook, true), SNMPAPI_SUCCESS);
  EXPECT_EQ(data.pduType, static_cast<smiUINT32>(SNMP_PDU_GETNEXT));
  EXPECT_EQ(data.requestId, static_cast<smiUINT32>(id));
  EXPECT_EQ(data.errorStatus + data.errorIndex + data.nonRepeaters + data.maxRepetitions, 0u);
  EXPECT_EQ(ToBytes(data.message), sent[0]);
  ASSERT_GT(sent[0].size(), 14u);
  EXPECT_EQ(sent[0][13], 0xA1);  // after 30 len 02 01 00 04 06 "public"
}

TEST_F(TrafficMonitorTest, HookWithoutSessionRecordsNothingUntilOneIsAdded) {
  SilentPeer silent;
  Manager m(Notice::kCallback);
  HSNMP_ENTITY self = m.Entity("127.0.0.1", 0, 2);
  HSNMP_ENTITY to = m.Entity("127.0.0.1", silent.Port(), 2);
  HSNMP_CONTEXT pub = m.Community("secret-community");
  HSNMP_MONITOR hook = Hook(0);
  ASSERT_NE(hook, nullptr);
  ASSERT_EQ(table_.pause(hook, 0), SNMPAPI_SUCCESS);
  const std::vector<smiUINT32> name = {1, 3, 6, 1, 2, 1, 1, 5, 0};
  ASSERT_EQ(m.Send(self, to, pub, SNMP_PDU_TRAP, {name}), SNMPAPI_SUCCESS);
  ASSERT_EQ(silent.Drain(200).size(), 1u);
  EXPECT_EQ(gCalls, 0);

  ASSERT_EQ(table_.addSession(hook, m.Session()), SNMPAPI_SUCCESS);
  ASSERT_EQ(m.Send(self, to, pub, SNMP_PDU_TRAP, {name}), SNMPAPI_SUCCESS);
  ASSERT_TRUE(WaitCalls(1));
  Data data;
  ASSERT_EQ(data.Fetch(table_, hook, false), SNMPAPI_SUCCESS);
  EXPECT_EQ(ToBytes(data.community).size(), 16u);

  // A descriptor filled before and an entry whose field is empty: the
  // descriptor is emptied rather than left showing the earlier bytes.
  ASSERT_EQ(table_.removeSession(hook, m.Session()), SNMPAPI_SUCCESS);
  ASSERT_EQ(table_.removeSession(hook, m.Session()), SNMPAPI_SUCCESS);  // not there: no error
  HSNMP_CONTEXT none = m.Community("");
  ASSERT_EQ(table_.addSession(hook, m.Session()), SNMPAPI_SUCCESS);
  ASSERT_EQ(m.Send(self, to, none, SNMP_PDU_TRAP, {name}), SNMPAPI_SUCCESS);
  ASSERT_TRUE(WaitCalls(2));
  ASSERT_EQ(data.Fetch(table_, hook, false), SNMPAPI_SUCCESS);
  EXPECT_EQ(data.community.len, 0u);
  EXPECT_EQ(data.community.ptr, nullptr);
  SnmpFreeContext(none);
}

// The reports that the engine answers a refused SNMPv3 request with are
// recorded for every hook that watches any session, and only then.
TEST_F(TrafficMonitorTest, EngineReportsNeedAHookWithASession) {
  KXTEST_REQUIRE_TOOL("snmpget");
  Manager m(Notice::kCallback);
  uint16_t port = static_cast<uint16_t>(kxtest::FreeLoopbackPort());
  HSNMP_ENTITY listener = m.Entity("127.0.0.1", port, 3);
  ASSERT_EQ(SnmpListen(listener, SNMPAPI_ON), SNMPAPI_SUCCESS);
  m.listener = listener;
  HSNMP_MONITOR hook = Hook(0);
  ASSERT_EQ(table_.pause(hook, 0), SNMPAPI_SUCCESS);
  // net-snmp first asks for the engine's identifier; the engine reports it.
  const std::vector<std::string> get = {"snmpget",
                                        "-v3",
                                        "-u",
                                        "nobody",
                                        "-l",
                                        "noAuthNoPriv",
                                        "-r",
                                        "0",
                                        "-t",
                                        "1",
                                        "127.0.0.1:" + std::to_string(port),
                                        "1.3.6.1.2.1.1.1.0"};
  (void)kxtest::RunCommand(get, 5000);
  EXPECT_EQ(gCalls, 0);
  Data data;
  EXPECT_EQ(data.Fetch(table_, hook, false), SNMPAPI_FAILURE);

  ASSERT_EQ(table_.addSession(hook, m.Session()), SNMPAPI_SUCCESS);
  (void)kxtest::RunCommand(get, 5000);
  ASSERT_TRUE(WaitCalls(1));
  ASSERT_EQ(data.Fetch(table_, hook, false), SNMPAPI_SUCCESS);
  EXPECT_EQ(data.direction, static_cast<smiUINT32>(KXSNMP_MONITOR_SENT));
  EXPECT_EQ(data.pduType, static_cast<smiUINT32>(SNMP_PDU_REPORT));
  EXPECT_EQ(data.version, 3u);
  EXPECT_GT(data.destinationPort, 0);
  ASSERT_GT(data.message.len, 2u);
  EXPECT_EQ(data.message.ptr[0], 0x30);
  (void)SnmpListen(listener, SNMPAPI_OFF);
  m.listener = 0;
  SnmpFreeEntity(listener);
}

TEST_F(TrafficMonitorTest, WindowAndThreadHooksGetOneMessagePerEntry) {
  SilentPeer silent;
  Manager m(Notice::kCallback);
  HSNMP_ENTITY self = m.Entity("127.0.0.1", 0, 2);
  HSNMP_ENTITY to = m.Entity("127.0.0.1", silent.Port(), 2);
  HSNMP_CONTEXT pub = m.Community("public");
  HSNMP_MONITOR byThread = ThreadHook(m.Session(), WM_USER + 5);
  ASSERT_NE(byThread, nullptr);
  const std::vector<smiUINT32> name = {1, 3, 6, 1, 2, 1, 1, 5, 0};
  for (int i = 0; i < 2; ++i) ASSERT_EQ(m.Send(self, to, pub, SNMP_PDU_TRAP, {name}), SNMPAPI_SUCCESS);
  EXPECT_EQ(WaitPosted(WM_USER + 5, WM_USER + 5, 2), 2);
  Data data;
  EXPECT_EQ(data.Fetch(table_, byThread, false), SNMPAPI_SUCCESS);
  EXPECT_EQ(data.Fetch(table_, byThread, false), SNMPAPI_SUCCESS);
  EXPECT_EQ(data.Fetch(table_, byThread, false), SNMPAPI_FAILURE);
}

// Two hooks on one session each get the whole entry of every message, once.
TEST_F(TrafficMonitorTest, EachHookOfASessionGetsTheWholeEntry) {
  SilentPeer silent;
  Manager m(Notice::kCallback);
  HSNMP_ENTITY self = m.Entity("127.0.0.1", 0, 2);
  HSNMP_ENTITY to = m.Entity("127.0.0.1", silent.Port(), 2);
  HSNMP_CONTEXT pub = m.Community("public");
  const HSNMP_MONITOR hooks[2] = {ThreadHook(m.Session(), WM_USER + 5), ThreadHook(m.Session(), WM_USER + 6)};
  ASSERT_NE(hooks[0], nullptr);
  ASSERT_NE(hooks[1], nullptr);
  const std::vector<smiUINT32> name = {1, 3, 6, 1, 2, 1, 1, 5, 0};
  ASSERT_EQ(m.Send(self, to, pub, SNMP_PDU_TRAP, {name}), SNMPAPI_SUCCESS);
  EXPECT_EQ(WaitPosted(WM_USER + 5, WM_USER + 6, 2), 2);
  Data first, second;
  ASSERT_EQ(first.Fetch(table_, hooks[0], false), SNMPAPI_SUCCESS);
  ASSERT_EQ(second.Fetch(table_, hooks[1], false), SNMPAPI_SUCCESS);
  ASSERT_GT(first.message.len, 2u);
  ASSERT_EQ(first.message.len, second.message.len);
  EXPECT_EQ(std::memcmp(first.message.ptr, second.message.ptr, first.message.len), 0);
  EXPECT_EQ(first.pduType, second.pduType);
  EXPECT_EQ(first.destinationPort, second.destinationPort);
  ASSERT_EQ(first.destination.len, second.destination.len);
  EXPECT_EQ(std::memcmp(first.destination.ptr, second.destination.ptr, first.destination.len), 0);
  for (HSNMP_MONITOR hook : hooks) {
    Data none;
    EXPECT_EQ(none.Fetch(table_, hook, false), SNMPAPI_FAILURE);
  }
}

// A thread that serves both its session and a monitor hook is told of an
// answer before the answer's monitor entry, so that it can send its next
// request first; the entries still come oldest first (request, answer).
TEST_F(TrafficMonitorTest, AnAnswersOwnerIsToldBeforeItsMonitorEntry) {
  KXTEST_REQUIRE_TOOL("snmpd");
  kxtest::Snmpd agent{kxtest::SnmpdOptions{}};
  ASSERT_TRUE(agent.Start()) << agent.Error();
  Manager m(Notice::kThread);
  HSNMP_ENTITY self = m.Entity("127.0.0.1", 0, 2);
  HSNMP_ENTITY peer = m.Entity("127.0.0.1", static_cast<uint16_t>(agent.Port()), 2);
  HSNMP_CONTEXT pub = m.Community("public");
  constexpr UINT kMonitorMessage = WM_USER + 5;
  HSNMP_MONITOR byThread = ThreadHook(m.Session(), kMonitorMessage);
  ASSERT_NE(byThread, nullptr);
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    ASSERT_EQ(m.Send(self, peer, pub, SNMP_PDU_GET, {{1, 3, 6, 1, 2, 1, 1, 5, 0}}), SNMPAPI_SUCCESS);
    // The messages of this thread in their order, until the answer's own
    // and both monitor messages are in.
    std::vector<UINT> order;
    MSG msg;
    for (int waited = 0; waited < 5000; waited += 2) {
      while (PeekMessage(&msg, nullptr, Manager::kMessage, Manager::kMessage, PM_NOREMOVE) ||
             PeekMessage(&msg, nullptr, kMonitorMessage, kMonitorMessage, PM_NOREMOVE)) {
        ASSERT_TRUE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
        if (msg.message == Manager::kMessage || msg.message == kMonitorMessage) order.push_back(msg.message);
      }
      if (std::count(order.begin(), order.end(), kMonitorMessage) == 2 &&
          std::count(order.begin(), order.end(), Manager::kMessage) == 1)
        break;
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ASSERT_EQ(std::count(order.begin(), order.end(), Manager::kMessage), 1);
    ASSERT_EQ(std::count(order.begin(), order.end(), kMonitorMessage), 2);
    // The request's entry may be told before or after the answer; the
    // answer's entry only after it.
    EXPECT_NE(order.back(), Manager::kMessage);
    Answer answer = m.Receive();
    ASSERT_TRUE(answer.ok);
    EXPECT_EQ(answer.type, SNMP_PDU_RESPONSE);
    Data data;
    ASSERT_EQ(data.Fetch(table_, byThread, false), SNMPAPI_SUCCESS);
    EXPECT_EQ(data.pduType, static_cast<smiUINT32>(SNMP_PDU_GET));
    ASSERT_EQ(data.Fetch(table_, byThread, false), SNMPAPI_SUCCESS);
    EXPECT_EQ(data.pduType, static_cast<smiUINT32>(SNMP_PDU_RESPONSE));
    EXPECT_EQ(data.Fetch(table_, byThread, false), SNMPAPI_FAILURE);
  }
}

// An application that sends its next request from the session's callback
// (a walk driven from the engine's thread): each entry is completed after
// the message's own work (the answer handed on, the follow-up sent), yet the
// entries keep the messages' order, each is whole although the application
// freed the answer's objects in the callback, and the owner is told once per
// entry.
TEST_F(TrafficMonitorTest, FollowUpsSentFromTheCallbackKeepTheEntriesInOrder) {
  KXTEST_REQUIRE_TOOL("snmpd");
  AgentSession s;
  ASSERT_TRUE(Start(s));
  auto &[agent, m, self, peer, pub, hook] = s;
  constexpr int kRounds = 4;
  std::vector<smiINT32> sentIds;
  std::vector<smiINT32> answeredIds;
  std::atomic<bool> done{false};
  m.onCallback = [&](WPARAM w, LPARAM) {
    if (w != 0) return;
    Answer answer = m.Receive();  // frees the answer's objects
    if (!answer.ok) return;
    answeredIds.push_back(answer.requestId);
    if (static_cast<int>(sentIds.size()) == kRounds) {
      done = true;
      return;
    }
    smiINT32 id = 0;
    if (m.Send(self, peer, pub, SNMP_PDU_GETNEXT, {{1, 3, 6, 1, 2, 1, 1}}, {}, 0, 0, &id) == SNMPAPI_SUCCESS)
      sentIds.push_back(id);
  };
  smiINT32 first = 0;
  ASSERT_EQ(m.Send(self, peer, pub, SNMP_PDU_GETNEXT, {{1, 3, 6, 1, 2, 1, 1}}, {}, 0, 0, &first), SNMPAPI_SUCCESS);
  for (int waited = 0; !done && waited < 5000; waited += 10)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  ASSERT_TRUE(done);
  ASSERT_TRUE(WaitCalls(2 * (kRounds + 1)));
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_EQ(gCalls.load(), 2 * (kRounds + 1));
  sentIds.insert(sentIds.begin(), first);
  ASSERT_EQ(answeredIds, sentIds);
  Data data;
  for (size_t i = 0; i < sentIds.size(); ++i) {
    SCOPED_TRACE(i);
    ASSERT_EQ(data.Fetch(table_, hook, false), SNMPAPI_SUCCESS);
    EXPECT_EQ(data.direction, static_cast<smiUINT32>(KXSNMP_MONITOR_SENT));
    EXPECT_EQ(data.pduType, static_cast<smiUINT32>(SNMP_PDU_GETNEXT));
    EXPECT_EQ(static_cast<smiINT32>(data.requestId), sentIds[i]);
    EXPECT_EQ(data.destinationPort, agent.Port());
    ASSERT_EQ(data.Fetch(table_, hook, true), SNMPAPI_SUCCESS);
    EXPECT_EQ(data.direction, static_cast<smiUINT32>(KXSNMP_MONITOR_RECEIVED));
    EXPECT_EQ(data.pduType, static_cast<smiUINT32>(SNMP_PDU_RESPONSE));
    EXPECT_EQ(static_cast<smiINT32>(data.requestId), sentIds[i]);
    EXPECT_EQ(data.sourcePort, agent.Port());
    EXPECT_EQ(ToBytes(data.source), Bytes({'1', '2', '7', '.', '0', '.', '0', '.', '1'}));
    EXPECT_EQ(ToBytes(data.community), Bytes({'p', 'u', 'b', 'l', 'i', 'c'}));
    ASSERT_GT(data.message.len, 20u);
    EXPECT_EQ(data.message.ptr[0], 0x30);
  }
  EXPECT_EQ(data.Fetch(table_, hook, false), SNMPAPI_FAILURE);
  m.onCallback = nullptr;
}

// A hook destroyed while its owner is told of an answer (from the session's
// callback) is not called for that answer's entry afterwards.
TEST_F(TrafficMonitorTest, AHookDestroyedInTheSessionsCallbackIsNotCalledAgain) {
  KXTEST_REQUIRE_TOOL("snmpd");
  AgentSession s;
  ASSERT_TRUE(Start(s));
  auto &[agent, m, self, peer, pub, hook] = s;
  std::atomic<int> callsAtDestroy{-1};
  m.onCallback = [&](WPARAM, LPARAM) {
    if (callsAtDestroy >= 0) return;
    callsAtDestroy = gCalls.load();
    EXPECT_EQ(table_.destroy(hook), SNMPAPI_SUCCESS);
  };
  ASSERT_EQ(m.Send(self, peer, pub, SNMP_PDU_GET, {{1, 3, 6, 1, 2, 1, 1, 5, 0}}), SNMPAPI_SUCCESS);
  WPARAM w = 0;
  LPARAM l = 0;
  ASSERT_TRUE(m.WaitNotice(&w, &l));
  hooks_.clear();
  // The request's entry is told by its sender once the datagram has left,
  // which under load can come after the answer's callback; the answer's
  // entry, whose place was taken before the session's callback, is not told
  // once the hook is gone, nor the request's when it comes after that.
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_GE(callsAtDestroy.load(), 0);
  EXPECT_LE(callsAtDestroy.load(), 1);
  EXPECT_EQ(gCalls.load(), callsAtDestroy.load());
}

TEST_F(TrafficMonitorTest, ErrorsOfTheCallbacks) {
  Data data;
  struct Case {
    const char *name;
    std::function<SNMPAPI_STATUS()> call;
    SNMPAPI_STATUS code;
  };
  Manager m(Notice::kCallback);
  HSNMP_MONITOR hook = Hook(0);
  HSNMP_MONITOR gone = table_.create(KXSNMP_MONITOR_CALLBACK, 0, 0, 0);
  ASSERT_EQ(table_.destroy(gone), SNMPAPI_SUCCESS);
  const Case cases[] = {
      {"get data, null hook", [&] { return data.Fetch(table_, nullptr, false); }, 1050},
      {"get data, destroyed hook", [&] { return data.Fetch(table_, gone, true); }, 1050},
      {"get data, empty queue", [&] { return data.Fetch(table_, hook, false); }, SNMPAPI_NOOP},
      {"destroy twice", [&] { return table_.destroy(gone); }, 1050},
      {"pause, null hook", [&] { return table_.pause(nullptr, 0); }, 1050},
      {"add, unknown session", [&] { return table_.addSession(hook, 0x7777); }, SNMPAPI_SESSION_INVALID},
      {"add, null hook", [&] { return table_.addSession(nullptr, m.Session()); }, 1050},
      {"remove, unknown session", [&] { return table_.removeSession(hook, 0x7777); },
       SNMPAPI_SESSION_INVALID},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.call(), SNMPAPI_FAILURE);
    EXPECT_EQ(SnmpGetLastError(0), c.code);
  }
  // With the engine stopped the table is not handed out and every pointer is null.
  SnmpCleanup();
  LPVOID p[10];
  std::memset(p, 0xAB, sizeof p);
  EXPECT_EQ(KxSnmpMonitor(&p[0], &p[1], &p[2], &p[3], &p[4], &p[5], &p[6], &p[7], &p[8], &p[9]),
            SNMPAPI_FAILURE);
  EXPECT_EQ(SnmpGetLastError(0), static_cast<SNMPAPI_STATUS>(SNMPAPI_NOT_INITIALIZED));
  for (LPVOID v : p) EXPECT_EQ(v, nullptr);
  EXPECT_EQ(table_.pause(hook, 0), SNMPAPI_FAILURE);
  EXPECT_EQ(SnmpGetLastError(0), static_cast<SNMPAPI_STATUS>(SNMPAPI_NOT_INITIALIZED));
  ASSERT_EQ(SnmpStartup(nullptr, nullptr, nullptr, nullptr, nullptr), SNMPAPI_SUCCESS);
}

}  // namespace
