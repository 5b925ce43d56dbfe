// The SNMPv3 message model on its own: an agent's view of requests, the
// reports it builds for refused ones, role checks, refused flag and model
// combinations, and scoped-PDU parsing with cipher padding.
#include "session/mpm_v3.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/engine_state.h"
#include "core/sec_name_map.h"
#include "core/snmp_context.h"
#include "core/snmp_entity.h"
#include "core/snmp_pdu.h"
#include "core/snmp_statistics.h"
#include "core/snmp_vbl.h"
#include "security/engine_time_map.h"
#include "session/snmp_session.h"

using namespace conduit;

namespace {

const Octets kAgentEngine = {0x80, 0x00, 0x1F, 0x88, 0x04, 0x61, 0x67, 0x65, 0x6E, 0x74};

uint64_t Counter(int kind) {
  return Engine().reportStatistics[kind - 1].counter;
}

smiOCTETS View(Octets &o) {
  return smiOCTETS{static_cast<smiUINT32>(o.size()), o.empty() ? nullptr : o.data()};
}

class MpmV3Test : public ::testing::Test {
 protected:
  void SetUp() override {
    EngineTimeMap().RemoveAll();
    session_ = MakeRef<CSnmpSession>();
    listening_ = session_->NewEntity();
    listening_->engineBoots = 4;
    listening_->engineTimeBase = LocalEngineTime() - 1000;
    agentUser_ = AddUser(listening_->EnsureSecurityNameMap(), "alice", 3);
    // The manager knows the agent's clock already.
    std::lock_guard lock(EngineTimeMap().Lock());
    int32_t code = 0;
    EngineTimeNotion *n = EngineTimeMap().FindOrCreate(kAgentEngine.data(), kAgentEngine.size(), &code);
    n->boots = 4;
    n->time = n->latestTime = 1000;
    n->localTime = LocalEngineTime();
  }
  void TearDown() override { EngineTimeMap().RemoveAll(); }

  // A user (context) with SHA and AES keys from fixed passwords.
  // lowest is the lowest level the user is accepted at (the highest is authPriv).
  Ref<CSnmpContext> MakeUser(const std::string &name, uint32_t level, Octets engineId = kAgentEngine,
                             uint32_t lowest = kNoAuthNoPriv, const std::string &privPassword = "password1") {
    Ref<CSnmpContext> ctx = session_->NewContext();
    Octets authKey, privKey, pw = {'p', 'a', 's', 's', 'w', 'o', 'r', 'd', '1'};
    Octets privPw(privPassword.begin(), privPassword.end());
    int32_t code = 0;
    EXPECT_TRUE(PasswordToKey(pw.data(), pw.size(), kAuthSha, &authKey, &code));
    EXPECT_TRUE(PasswordToKey(privPw.data(), privPw.size(), kAuthSha, &privKey, &code));
    ContextParameters numbers;
    numbers.securityModel = 3;
    numbers.firstCompanionLevel = lowest;
    numbers.secondCompanionLevel = kAuthPriv;
    numbers.securityLevel = level;
    numbers.authProtocol = level >= 2 ? kAuthSha : kAuthNone;
    numbers.privProtocol = level == 3 ? kPrivAes : kPrivNone;
    Octets n(name.begin(), name.end()), empty;
    smiOCTETS e = View(empty), sn = View(n), id = View(engineId), a = View(authKey), p = View(privKey);
    EXPECT_TRUE(ctx->SetParameters(&e, &id, &sn, &id, numbers, &a, &p, &code));
    return ctx;
  }
  Ref<CSnmpContext> AddUser(CSecName2ContextMap *map, const std::string &name, uint32_t level) {
    Ref<CSnmpContext> ctx = MakeUser(name, level);
    int32_t code = 0;
    EXPECT_TRUE(map->Add(ctx.get(), &code));
    return ctx;
  }
  // A message of the given PDU type from a manager with this user.
  Octets Message(CSnmpContext *user, uint32_t type) {
    Ref<CSnmpPdu> pdu = session_->NewPdu();
    Ref<CSnmpVbl> list = session_->NewVbl();
    smiUINT32 arcs[] = {1, 3, 6, 1, 2, 1, 1, 1, 0};
    smiOID name{9, arcs};
    int32_t code = 0;
    EXPECT_TRUE(list->SetEntry(0, &name, nullptr, &code));
    EXPECT_TRUE(pdu->Init(type, 99, 0, 0, list.get(), &code));
    CSnmpMpmV3 manager(session_.get());
    std::shared_ptr<CStateReference> state;
    Octets out;
    EXPECT_TRUE(manager.PrepareOutgoingMessage(pdu.get(), user, nullptr, 1234, 1, &state, &out, &code))
        << code;
    return out;
  }

  Ref<CSnmpSession> session_;
  Ref<CSnmpEntity> listening_;
  Ref<CSnmpContext> agentUser_;
};

TEST_F(MpmV3Test, AgentAcceptsARequestAndAnswersIt) {
  Octets request = Message(agentUser_.get(), SNMP_PDU_GET);
  CSnmpMpmV3 agent(session_.get());
  Ref<CSnmpEntity> source = session_->NewEntity();
  V3Received r;
  int32_t code = 0;
  ASSERT_TRUE(agent.PrepareDataElements(listening_.get(), source.get(), request.data(), request.size(), false,
                                        nullptr, &r, &code))
      << code;
  EXPECT_EQ(r.message.pduType, SNMP_PDU_GET);
  EXPECT_EQ(r.message.requestId, 99);
  ASSERT_NE(r.state, nullptr);
  EXPECT_EQ(r.state->msgId, 1234);
  // The answer goes out at the request's level, not reportable.
  Ref<CSnmpPdu> response = session_->NewPdu();
  Ref<CSnmpVbl> list = session_->NewVbl();
  ASSERT_TRUE(response->Init(SNMP_PDU_RESPONSE, 99, 0, 0, list.get(), &code));
  Octets answer;
  ASSERT_TRUE(agent.PrepareResponseMessage(listening_.get(), r.state.get(), response.get(),
                                           kMaxUdpPayloadIpv4, &answer, &code))
      << code;
  V3Header header;
  ASSERT_TRUE(ParseV3Header(answer.data(), answer.size(), &header, &code));
  EXPECT_EQ(header.flags, 3);
  EXPECT_EQ(header.msgId, 1234);
}

TEST_F(MpmV3Test, RefusedRequestsGetReportsAtTheRightLevel) {
  Ref<CSnmpContext> stranger = MakeUser("mallory", 3);
  struct Case {
    const char *what;
    CSnmpContext *user;
    uint32_t managerTime;  // the manager's idea of the agent's clock
    int32_t code;
    uint8_t reportFlags;
  } cases[] = {
      {"unknown user", stranger.get(), 1000, 27, 0},
      {"outside the time window", agentUser_.get(), 100000, 25, 1},  // the report is authenticated
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    {
      std::lock_guard lock(EngineTimeMap().Lock());
      int32_t ignored = 0;
      EngineTimeMap().FindOrCreate(kAgentEngine.data(), kAgentEngine.size(), &ignored)->time = c.managerTime;
    }
    Octets message = Message(c.user, SNMP_PDU_GET);
    CSnmpMpmV3 agent(session_.get());
    Ref<CSnmpEntity> source = session_->NewEntity();
    V3Received r;
    int32_t code = 0;
    EXPECT_FALSE(agent.PrepareDataElements(listening_.get(), source.get(), message.data(), message.size(),
                                           false, nullptr, &r, &code));
    EXPECT_EQ(code, c.code);
    V3Header header;
    ASSERT_TRUE(ParseV3Header(r.report.data(), r.report.size(), &header, &code));
    EXPECT_EQ(header.flags, c.reportFlags);
    EXPECT_EQ(header.msgId, 1234);
  }
}

// A user of authPriv only: a message at authNoPriv with boots 0 is let in for
// the time synchronisation and earns the time report; it is never answered,
// also not by an agent whose own boots are 0 (the message is then inside
// the window).
TEST_F(MpmV3Test, AuthNoPrivForAnAuthPrivUserOnlyEarnsTheTimeReport) {
  Ref<CSnmpContext> agentSide = MakeUser("carol", 3, kAgentEngine, kAuthPriv);
  int32_t code = 0;
  ASSERT_TRUE(listening_->EnsureSecurityNameMap()->Add(agentSide.get(), &code));
  Ref<CSnmpContext> authOnly = MakeUser("carol", 2, kAgentEngine, kAuthPriv);
  Ref<CSnmpContext> full = MakeUser("carol", 3, kAgentEngine, kAuthPriv);
  struct Case {
    const char *what;
    CSnmpContext *user;
    uint32_t agentBoots;
    bool accepted;
    int32_t code;
  } cases[] = {
      {"the synchronisation step", authOnly.get(), 4, false, 25},
      {"inside the window", authOnly.get(), 0, false, 24},
      {"at the user's own level", full.get(), 0, true, 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    listening_->engineBoots = c.agentBoots;
    {
      std::lock_guard lock(EngineTimeMap().Lock());
      int32_t ignored = 0;
      EngineTimeNotion *n = EngineTimeMap().FindOrCreate(kAgentEngine.data(), kAgentEngine.size(), &ignored);
      n->boots = 0;
      n->time = n->latestTime = 1000;
      n->localTime = LocalEngineTime();
    }
    Octets message = Message(c.user, SNMP_PDU_GET);
    CSnmpMpmV3 agent(session_.get());
    Ref<CSnmpEntity> source = session_->NewEntity();
    V3Received r;
    code = 0;
    EXPECT_EQ(agent.PrepareDataElements(listening_.get(), source.get(), message.data(), message.size(), false,
                                        nullptr, &r, &code),
              c.accepted);
    EXPECT_EQ(code, c.code);
  }
}

TEST_F(MpmV3Test, RolesRefuseTheWrongPduClass) {
  // An agent does not take a Response.
  Octets response = Message(agentUser_.get(), SNMP_PDU_RESPONSE);
  CSnmpMpmV3 agent(session_.get());
  Ref<CSnmpEntity> source = session_->NewEntity();
  V3Received r;
  int32_t code = 0;
  EXPECT_FALSE(agent.PrepareDataElements(listening_.get(), source.get(), response.data(), response.size(),
                                         false, nullptr, &r, &code));
  EXPECT_EQ(code, 8);
  // A manager does not take a GetRequest, also not from a known local user.
  Ref<CSnmpContext> local = MakeUser("bob", kNoAuthNoPriv);
  int32_t ignored = 0;
  ASSERT_TRUE(ProcessSecurityNameMap().Add(local.get(), &ignored));
  Octets get = Message(local.get(), SNMP_PDU_GET);
  V3Received m;
  EXPECT_FALSE(
      agent.PrepareDataElements(nullptr, source.get(), get.data(), get.size(), false, nullptr, &m, &code));
  EXPECT_EQ(code, 8);
  EXPECT_TRUE(ProcessSecurityNameMap().Remove(local.get(), &ignored));
}

TEST_F(MpmV3Test, FlagAndModelCombinationsThatAreRefused) {
  Ref<CSnmpContext> plain = MakeUser("alice", kNoAuthNoPriv);
  Octets message = Message(plain.get(), SNMP_PDU_GET);
  V3Header header;
  int32_t code = 0;
  ASSERT_TRUE(ParseV3Header(message.data(), message.size(), &header, &code));
  size_t flagsAt =
      static_cast<size_t>(header.secParams - message.data()) - 2 /* 04 len */ - 3 /* model */ - 1;
  ASSERT_EQ(message[flagsAt], 4);  // reportable, noAuthNoPriv
  size_t modelAt = flagsAt + 3;
  ASSERT_EQ(message[modelAt], 3);
  struct Case {
    const char *what;
    size_t at;
    uint8_t value;
    int32_t code;
    int counted;
  } cases[] = {
      {"privacy without authentication", flagsAt, 6, 24, 3},
      {"transport model over UDP", modelAt, 4, 28, kReportUnknownSecurityModels},
      {"unknown model", modelAt, 9, 28, kReportUnknownSecurityModels},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    Octets changed = message;
    changed[c.at] = c.value;
    // With the privacy flag the data must be an OCTET STRING (the cipher).
    if (c.value == 6) changed[static_cast<size_t>(header.data - message.data())] = 0x04;
    CSnmpMpmV3 agent(session_.get());
    Ref<CSnmpEntity> source = session_->NewEntity();
    V3Received r;
    uint64_t before = Counter(c.counted);
    EXPECT_FALSE(agent.PrepareDataElements(listening_.get(), source.get(), changed.data(), changed.size(),
                                           false, nullptr, &r, &code));
    EXPECT_EQ(code, c.code);
    EXPECT_EQ(Counter(c.counted), before + 1);
    EXPECT_TRUE(r.report.empty());
  }
}

// An Inform's sender first probes the receiver for its engine ID with an empty
// engine ID and user name at noAuthNoPriv. The receiver (the local engine is
// authoritative for an Inform) checks the engine ID before the user name, so
// the probe earns usmStatsUnknownEngineIDs carrying the local engine ID, not
// an unknown-user report the sender could not learn the ID from.
TEST_F(MpmV3Test, InformReceiverAnswersTheDiscoveryProbeWithItsEngineId) {
  Ref<CSnmpContext> informUser = MakeUser("carol", kAuthPriv);
  int32_t code = 0;
  ASSERT_TRUE(ProcessSecurityNameMap().Add(informUser.get(), &code));
  Ref<CSnmpContext> probeContext = MakeUser("", kNoAuthNoPriv, Octets());
  Octets probe = Message(probeContext.get(), SNMP_PDU_GET);
  V3Header header;
  ASSERT_TRUE(ParseV3Header(probe.data(), probe.size(), &header, &code));
  ASSERT_EQ(header.flags, kReportableFlag);
  CSecParams sent;
  ASSERT_TRUE(DecodeSecParams(header.secParams, header.secParamsLength, &sent, &code));
  ASSERT_TRUE(sent.engineId.empty());
  ASSERT_TRUE(sent.userName.empty());

  const uint64_t engineIds = Counter(kReportUnknownEngineIds), userNames = Counter(kReportUnknownUserNames);
  CSnmpMpmV3 receiver(session_.get());
  Ref<CSnmpEntity> source = session_->NewEntity();
  V3Received r;
  EXPECT_FALSE(receiver.PrepareDataElements(nullptr, source.get(), probe.data(), probe.size(), false, nullptr,
                                            &r, &code));
  EXPECT_TRUE(ProcessSecurityNameMap().Remove(informUser.get(), &code));
  EXPECT_EQ(code, kUsmUnknownEngineId);
  EXPECT_EQ(Counter(kReportUnknownEngineIds), engineIds + 1);
  EXPECT_EQ(Counter(kReportUnknownUserNames), userNames);
  ASSERT_FALSE(r.report.empty());
  V3Header reportHeader;
  ASSERT_TRUE(ParseV3Header(r.report.data(), r.report.size(), &reportHeader, &code));
  EXPECT_EQ(reportHeader.msgId, header.msgId);
  EXPECT_EQ(reportHeader.flags, 0);
  CSecParams answered;
  ASSERT_TRUE(DecodeSecParams(reportHeader.secParams, reportHeader.secParamsLength, &answered, &code));
  EXPECT_EQ(answered.engineId, kAgentEngine);
  EXPECT_TRUE(answered.userName.empty());
  Octets contextEngineId, contextName;
  CommunityMessage report;
  ASSERT_TRUE(DecodeScopedPdu(reportHeader.data, reportHeader.dataLength, &contextEngineId, &contextName,
                              &report, &code));
  EXPECT_EQ(report.pduType, SNMP_PDU_REPORT);
  ASSERT_EQ(report.varbinds.size(), 1u);
  EXPECT_EQ(report.varbinds[0].name, Engine().reportStatistics[kReportUnknownEngineIds - 1].arcs);
}

// A Response or Report is never answered with a report, also when a forged
// or faulty one sets the reportable flag: a report to a report could loop
// between two engines, and one to a forged answer would go to whoever the
// source address names.
TEST_F(MpmV3Test, AnswersThatFailGetNoReportWhateverTheirFlags) {
  Ref<CSnmpContext> stranger = MakeUser("mallory", kNoAuthNoPriv);
  // At the agent the stranger is refused for its user. A manager's process
  // refuses it for its user too, or, while no user of the process has named
  // its engine ID (which one first does depends on what ran before), for an
  // engine ID that is not its default one; one refusal either way.
  struct Case {
    const char *what;
    uint32_t type;
    bool agent;
  } cases[] = {
      {"response to an agent", SNMP_PDU_RESPONSE, true},
      {"report to an agent", SNMP_PDU_REPORT, true},
      {"unmatched response to a manager", SNMP_PDU_RESPONSE, false},
      {"unmatched report to a manager", SNMP_PDU_REPORT, false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    Octets message = Message(stranger.get(), c.type);
    V3Header header;
    int32_t code = 0;
    ASSERT_TRUE(ParseV3Header(message.data(), message.size(), &header, &code));
    const size_t flagsAt = static_cast<size_t>(header.secParams - message.data()) - 2 - 3 - 1;
    ASSERT_EQ(message[flagsAt], 0);
    message[flagsAt] = kReportableFlag;
    const uint64_t users = Counter(kReportUnknownUserNames), engines = Counter(kReportUnknownEngineIds);
    CSnmpMpmV3 model(session_.get());
    Ref<CSnmpEntity> source = session_->NewEntity();
    V3Received r;
    EXPECT_FALSE(model.PrepareDataElements(c.agent ? listening_.get() : nullptr, source.get(), message.data(),
                                           message.size(), false, nullptr, &r, &code));
    if (c.agent || code == kUsmUnknownUser) {
      EXPECT_EQ(code, kUsmUnknownUser);
      EXPECT_EQ(Counter(kReportUnknownUserNames), users + 1);
      EXPECT_EQ(Counter(kReportUnknownEngineIds), engines);
    } else {
      EXPECT_EQ(code, kUsmUnknownEngineId);
      EXPECT_EQ(Counter(kReportUnknownEngineIds), engines + 1);
      EXPECT_EQ(Counter(kReportUnknownUserNames), users);
    }
    EXPECT_TRUE(r.report.empty());
  }
}

// Every refused message counts its one event once: in the report statistic
// (whose value the report carries), in the process-wide tables and in the
// session's own set, and moves no other of these counters.
TEST_F(MpmV3Test, EachRefusalIsCountedOnceInEveryTable) {
  const Octets otherEngine = {0x80, 0x00, 0x1F, 0x88, 0x04, 'o', 't', 'h', 'e', 'r'};
  Ref<CSnmpContext> stranger = MakeUser("mallory", kAuthPriv);
  Ref<CSnmpContext> elsewhere = MakeUser("alice", kAuthPriv, otherEngine);
  Ref<CSnmpContext> wrongPrivacy = MakeUser("alice", kAuthPriv, kAgentEngine, kNoAuthNoPriv, "password2");
  // carol is accepted at authPriv only.
  Ref<CSnmpContext> carol = MakeUser("carol", kAuthPriv, kAgentEngine, kAuthPriv);
  int32_t code = 0;
  ASSERT_TRUE(listening_->EnsureSecurityNameMap()->Add(carol.get(), &code));
  Ref<CSnmpContext> plainCarol = MakeUser("carol", kNoAuthNoPriv);

  enum Change { kNone, kFlagsTwo, kModelNine, kDigest, kSecParams, kTruncated, kLateClock };
  struct Case {
    const char *what;
    CSnmpContext *user;
    uint32_t type;
    Change change;
    int kind;                       // the event counted, 0 for none
    std::vector<uint32_t> numbers;  // the table numbers it moves in both sets
    bool report;
  } cases[] = {
      {"privacy without authentication", plainCarol.get(), SNMP_PDU_GET, kFlagsTwo, 3, {8193, 16424}, false},
      {"unknown security model", plainCarol.get(), SNMP_PDU_GET, kModelNine, 6, {8192}, false},
      {"unreadable header", plainCarol.get(), SNMP_PDU_GET, kTruncated, 2, {5, 16393}, false},
      {"unreadable security parameters", plainCarol.get(), SNMP_PDU_GET, kSecParams, 2, {5, 16393}, true},
      {"level below the user's lowest", plainCarol.get(), SNMP_PDU_GET, kNone, 7, {8197, 16428}, true},
      {"outside the time window", agentUser_.get(), SNMP_PDU_GET, kLateClock, 8, {8198, 16429}, true},
      {"unknown user name", stranger.get(), SNMP_PDU_GET, kNone, 9, {8199, 16430}, true},
      {"unknown engine ID", elsewhere.get(), SNMP_PDU_GET, kNone, 10, {8200, 16431}, true},
      {"wrong digest", agentUser_.get(), SNMP_PDU_GET, kDigest, 11, {8201, 16432}, true},
      {"wrong privacy key", wrongPrivacy.get(), SNMP_PDU_GET, kNone, 12, {8202, 16433}, true},
      {"inform to an agent", agentUser_.get(), SNMP_PDU_INFORM, kNone, 4, {8194, 16425}, false},
      {"unmatched response to an agent", agentUser_.get(), SNMP_PDU_RESPONSE, kNone, 0, {}, false},
  };
  const std::vector<uint32_t> watched = {5,    16393, 8192,  8193,  8194,  8197,  8198,  8199,  8200,  8201,
                                         8202, 16424, 16425, 16428, 16429, 16430, 16431, 16432, 16433, 16390};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    {
      std::lock_guard lock(EngineTimeMap().Lock());
      int32_t ignored = 0;
      EngineTimeMap().FindOrCreate(kAgentEngine.data(), kAgentEngine.size(), &ignored)->time =
          c.change == kLateClock ? 100000 : 1000;
    }
    Octets message = Message(c.user, c.type);
    V3Header header;
    ASSERT_TRUE(ParseV3Header(message.data(), message.size(), &header, &code));
    const size_t secParamsAt = static_cast<size_t>(header.secParams - message.data());
    const size_t flagsAt = secParamsAt - 2 - 3 - 1, modelAt = flagsAt + 3;
    size_t authAt = 0;
    switch (c.change) {
      case kFlagsTwo:
        message[flagsAt] = 6;
        message[static_cast<size_t>(header.data - message.data())] = 0x04;
        break;
      case kModelNine:
        message[modelAt] = 9;
        break;
      case kDigest:
        ASSERT_TRUE(FindAuthParams(message.data(), message.size(), &authAt, &code));
        message[authAt] ^= 0xFF;
        break;
      case kSecParams:
        message[secParamsAt] = 0x31;
        break;
      case kTruncated:
        message.resize(message.size() / 2);
        break;
      default:
        break;
    }
    std::vector<uint64_t> engineBefore, sessionBefore;
    for (uint32_t n : watched) {
      engineBefore.push_back(EngineStatistics().Get(n));
      sessionBefore.push_back(session_->Statistics().Get(n));
    }
    std::vector<uint64_t> kindsBefore;
    for (int k = 1; k <= 12; ++k) kindsBefore.push_back(Counter(k));
    CSnmpMpmV3 agent(session_.get());
    Ref<CSnmpEntity> source = session_->NewEntity();
    V3Received r;
    EXPECT_FALSE(agent.PrepareDataElements(listening_.get(), source.get(), message.data(), message.size(),
                                           false, nullptr, &r, &code));
    for (int k = 1; k <= 12; ++k)
      EXPECT_EQ(Counter(k), kindsBefore[k - 1] + (k == c.kind ? 1 : 0)) << "report statistic " << k;
    for (size_t i = 0; i < watched.size(); ++i) {
      const bool moves = std::find(c.numbers.begin(), c.numbers.end(), watched[i]) != c.numbers.end();
      EXPECT_EQ(EngineStatistics().Get(watched[i]), engineBefore[i] + (moves ? 1 : 0)) << watched[i];
      EXPECT_EQ(session_->Statistics().Get(watched[i]), sessionBefore[i] + (moves ? 1 : 0)) << watched[i];
    }
    ASSERT_EQ(!r.report.empty(), c.report);
    if (!c.report) continue;
    // The report names the statistic and carries its value after the count.
    V3Header reportHeader;
    ASSERT_TRUE(ParseV3Header(r.report.data(), r.report.size(), &reportHeader, &code));
    Octets contextEngineId, contextName;
    CommunityMessage report;
    ASSERT_TRUE(DecodeScopedPdu(reportHeader.data, reportHeader.dataLength, &contextEngineId, &contextName,
                                &report, &code));
    ASSERT_EQ(report.varbinds.size(), 1u);
    EXPECT_EQ(report.varbinds[0].name, Engine().reportStatistics[c.kind - 1].arcs);
    EXPECT_EQ(report.varbinds[0].value.number, static_cast<int64_t>(Counter(c.kind)));
  }
}

// A scoped PDU on the wire: SEQUENCE of the context engine identifier, the
// context name and the PDU in its SNMPv2c form.
TEST(ScopedPdu, KnownEncoding) {
  CommunityMessage pdu;
  pdu.pduType = SNMP_PDU_GET;
  pdu.requestId = 1;
  pdu.varbinds.push_back({{1, 3, 6, 1, 2, 1, 1, 1, 0}, WireValue{}});
  const Octets engine = {0x80, 0x00, 0x1f, 0x88, 0x04}, name = {'c', 'x'};
  const Octets known = {0x30, 0x26, 0x04, 0x05, 0x80, 0x00, 0x1f, 0x88, 0x04, 0x04, 0x02, 'c',  'x',  0xa0,
                        0x19, 0x02, 0x01, 0x01, 0x02, 0x01, 0x00, 0x02, 0x01, 0x00, 0x30, 0x0e, 0x30, 0x0c,
                        0x06, 0x08, 0x2b, 0x06, 0x01, 0x02, 0x01, 0x01, 0x01, 0x00, 0x05, 0x00};
  Octets scoped;
  int32_t code = -1;
  ASSERT_TRUE(EncodeScopedPdu(pdu, engine, name, 1472, &scoped, &code));
  EXPECT_EQ(scoped, known);
  // The size limit counts the whole scoped PDU.
  EXPECT_FALSE(EncodeScopedPdu(pdu, engine, name, static_cast<uint32_t>(known.size()), &scoped, &code));
  EXPECT_EQ(code, kCodeTooBig);
  ASSERT_TRUE(EncodeScopedPdu(pdu, engine, name, static_cast<uint32_t>(known.size()) + 1, &scoped, &code));
  Octets e, n;
  CommunityMessage back;
  ASSERT_TRUE(DecodeScopedPdu(known.data(), known.size(), &e, &n, &back, &code));
  EXPECT_EQ(e, engine);
  EXPECT_EQ(n, name);
  EXPECT_EQ(back.pduType, static_cast<uint32_t>(SNMP_PDU_GET));
  EXPECT_EQ(back.version, 1);
  EXPECT_EQ(back.varbinds, pdu.varbinds);
}

TEST(ScopedPdu, CipherPaddingUpToEightBytes) {
  CommunityMessage pdu;
  pdu.pduType = SNMP_PDU_RESPONSE;
  pdu.requestId = 7;
  pdu.varbinds.push_back({{1, 3, 6, 1}, WireValue{}});
  Octets scoped, engine = {1, 2}, name = {'c'};
  int32_t code = 0;
  ASSERT_TRUE(EncodeScopedPdu(pdu, engine, name, 1472, &scoped, &code));
  for (size_t pad : {0u, 8u, 9u}) {
    Octets padded = scoped;
    padded.insert(padded.end(), pad, 0);
    Octets e, n;
    CommunityMessage back;
    EXPECT_EQ(DecodeScopedPdu(padded.data(), padded.size(), &e, &n, &back, &code), pad <= 8) << pad;
    if (pad <= 8) {
      EXPECT_EQ(e, engine);
      EXPECT_EQ(n, name);
      EXPECT_EQ(back.requestId, 7);
    }
  }
}

}  // namespace
