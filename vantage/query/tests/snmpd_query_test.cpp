// Queries against net-snmp's agent: walks from the window thread (the Qt
// loop) and from a worker thread with its own list equal snmpwalk and
// snmpbulkwalk for every version and transport; single operations with their
// PDU fields on the wire; errors, time-outs and SNMPv3 discovery and
// resynchronisation.
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

#include "platform/thread.h"
#include "query_fixture.h"
#include "testsupport/endless_agent.h"
#include "testsupport/tshark.h"
#include "testsupport/udp_socket.h"

namespace {

using namespace qtest;

// The agent serves the system group and the SNMP engine's USM and VACM
// tables: the rest of a whole walk changes by itself between two walks.
class SnmpdQueryTest : public QueryTest {
 protected:
  static void SetUpTestSuite() {
    kxtest::SnmpdOptions options;
    options.viewSubtrees = {".1.3.6.1.2.1.1", ".1.3.6.1.6.3.15", ".1.3.6.1.6.3.16"};
    SuiteAgent::Start(options);
  }
  static void TearDownTestSuite() { SuiteAgent::Stop(); }
  void SetUp() override {
    QueryTest::SetUp();
    if (!SuiteAgent::Require()) GTEST_SKIP();
  }
  static int Port() { return SuiteAgent::Port(); }
};

// One way of talking to the agent.
struct Dialect {
  const char *name;
  TSnmpProtocolVersion version;
  TTransportProtocol transport;
  const char *user;  // SNMPv3 only
  bool bulk;
  bool worker;  // a worker thread with its own list, else the window thread
  bool ahead = false;  // the engine's thread sends each next request (window thread only)
};

void ApplyDialect(TAgentProfile &ap, const Dialect &d, int port) {
  LoopbackProfile(ap, port, d.version);
  ap.dwFSnmpProtocolTransport = d.transport;
  ap.bFUseGetBulk = d.bulk;
  if (d.version != SPV_SNMPv3) return;
  if (std::string(d.user) == kxtest::kShaUser)
    UsmUser(ap, kxtest::kShaUser, apHmacSha, kxtest::kShaAuthPassword, ppCfbAes128, kxtest::kAesPassword);
  else
    UsmUser(ap, kxtest::kMd5User, apHmacMd5, kxtest::kMd5AuthPassword, ppCbcDes, kxtest::kDesPassword);
}

std::vector<std::string> NetSnmpArgs(const Dialect &d, int port, const char *tool) {
  std::vector<std::string> args = {tool, "-On", "-Ox", "-Ot", "-Oe", "-r", "1", "-t", "3"};
  if (d.version == SPV_SNMPv1) args.insert(args.end(), {"-v1", "-c", "public"});
  if (d.version == SPV_SNMPv2c) args.insert(args.end(), {"-v2c", "-c", "public"});
  if (d.version == SPV_SNMPv3) {
    const bool sha = std::string(d.user) == kxtest::kShaUser;
    args.insert(args.end(), {"-v3", "-l", "authPriv", "-u", d.user, "-a", sha ? "SHA" : "MD5", "-A",
                             sha ? kxtest::kShaAuthPassword : kxtest::kMd5AuthPassword, "-x",
                             sha ? "AES" : "DES", "-X", sha ? kxtest::kAesPassword : kxtest::kDesPassword});
  }
  if (d.bulk) args.push_back("-Cr10");
  args.push_back((d.transport == tpTcp ? "tcp:127.0.0.1:" : "127.0.0.1:") + std::to_string(port));
  args.push_back(".1");
  return args;
}

// A walk from ".1" by a query of the dialect; on the window thread it is
// served by the Qt loop, on a worker by the worker's own loop.
Bindings QueryWalk(const Dialect &d, int port) {
  Walk walk;
  auto start = [&](TQueryList *list) {
    auto q = std::make_unique<TSnmpQuery>(list);
    TAgentProfile ap;
    ApplyDialect(ap, d, port);
    q->SetAgentProfileData(ap);
    if (d.ahead) q->EnableWalkAhead();
    EXPECT_TRUE(q->SnmpInitConnection());
    Oid root(".1");
    smiOID oid = root.Get();
    q->AddBinding(oid, NullValue());
    walk.Attach(q.get());
    EXPECT_TRUE(q->DoQuery(false, false));
    return q;
  };
  if (!d.worker) {
    auto q = start(nullptr);
    EXPECT_TRUE(RunUntil([&] { return walk.done; }, 60000));
  } else {
    std::thread worker([&] {
      TQueryList list;
      MSG msg;
      PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE);
      auto q = start(&list);
      const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
      while (!walk.done && std::chrono::steady_clock::now() < end) {
        if (MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT) != WAIT_OBJECT_0) continue;
        while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE))
          DispatchQueryNotification(list, nullptr, msg.message, msg.wParam, msg.lParam);
      }
    });
    worker.join();
  }
  EXPECT_FALSE(walk.timedOut);
  // Walking ahead, the answers went on by requests sent on the engine's
  // thread (all of them unless the window fell 32 answers behind).
  if (d.ahead)
    EXPECT_GT(std::count(walk.followed.begin(), walk.followed.end(), true), 0) << d.name;
  else
    EXPECT_EQ(std::count(walk.followed.begin(), walk.followed.end(), true), 0) << d.name;
  return walk.bindings;
}

class WalkTest : public SnmpdQueryTest, public ::testing::WithParamInterface<Dialect> {};

TEST_P(WalkTest, EqualsNetSnmpsWalk) {
  const Dialect &d = GetParam();
  const Bindings ours = QueryWalk(d, Port());
  const Bindings theirs = NetSnmp(NetSnmpArgs(d, Port(), d.bulk ? "snmpbulkwalk" : "snmpwalk"));
  ASSERT_GT(theirs.size(), 20u);
  EXPECT_EQ(Stable(ours), Stable(theirs));
}

const Dialect kDialects[] = {
    {"v1_udp_window", SPV_SNMPv1, tpUdp, "", false, false},
    {"v1_udp_worker", SPV_SNMPv1, tpUdp, "", false, true},
    {"v2c_udp_getnext_window", SPV_SNMPv2c, tpUdp, "", false, false},
    {"v2c_tcp_bulk_worker", SPV_SNMPv2c, tpTcp, "", true, true},
    {"v2c_udp_bulk_window", SPV_SNMPv2c, tpUdp, "", true, false},
    {"v3_md5_des_udp_window", SPV_SNMPv3, tpUdp, kxtest::kMd5User, false, false},
    {"v3_md5_des_tcp_worker", SPV_SNMPv3, tpTcp, kxtest::kMd5User, true, true},
    {"v3_sha_aes_udp_bulk_worker", SPV_SNMPv3, tpUdp, kxtest::kShaUser, true, true},
    {"v3_sha_aes_tcp_window", SPV_SNMPv3, tpTcp, kxtest::kShaUser, false, false},
    {"v1_udp_window_ahead", SPV_SNMPv1, tpUdp, "", false, false, true},
    {"v2c_udp_bulk_window_ahead", SPV_SNMPv2c, tpUdp, "", true, false, true},
    {"v2c_tcp_getnext_window_ahead", SPV_SNMPv2c, tpTcp, "", false, false, true},
    {"v3_sha_aes_udp_bulk_window_ahead", SPV_SNMPv3, tpUdp, kxtest::kShaUser, true, false, true},
};
INSTANTIATE_TEST_SUITE_P(Dialects, WalkTest, ::testing::ValuesIn(kDialects),
                         [](const ::testing::TestParamInfo<Dialect> &info) { return info.param.name; });

// One request and its one answer on the window thread.
struct Single {
  bool done = false;
  std::string event;
  Bindings bindings;
  int32_t status = 0, index = 0;
  std::vector<std::string> sends;
  void Attach(TSnmpQuery *q) {
    q->FOnSnmpSuccess = [this](TSnmpQuery *, HSNMP_SESSION, HSNMP_ENTITY, HSNMP_ENTITY, HSNMP_CONTEXT,
                               HSNMP_PDU, HSNMP_VBL vbl) {
      event = "success";
      bindings = ListBindings(vbl);
      done = true;
    };
    q->FOnSnmpProtocolError = [this](TSnmpQuery *, HSNMP_SESSION, HSNMP_ENTITY, HSNMP_ENTITY, HSNMP_CONTEXT,
                                     HSNMP_PDU, HSNMP_VBL vbl, int32_t s, int32_t i) {
      event = "protocol-error";
      bindings = ListBindings(vbl);
      status = s;
      index = i;
      done = true;
    };
    q->FOnSnmpTimeout = [this](TSnmpQuery *) { event = "timeout", done = true; };
    q->FOnSnmpError = [this](TSnmpQuery *) { event = "error", done = true; };
    q->FOnSnmpSynchronize = [this](TSnmpQuery *, HSNMP_SESSION, HSNMP_ENTITY, HSNMP_ENTITY, HSNMP_CONTEXT,
                                   HSNMP_PDU, HSNMP_VBL vbl, int32_t, int32_t) {
      Bindings b = ListBindings(vbl);
      sends.push_back("synchronize " + (b.empty() ? std::string() : b[0].name));
    };
    q->FOnSnmpBeforeSendMsg = [this](TSnmpQuery *, HSNMP_SESSION, HSNMP_ENTITY, HSNMP_ENTITY, HSNMP_CONTEXT,
                                     HSNMP_PDU, HSNMP_VBL) { sends.push_back("before-send"); };
    q->FOnSnmpAfterSendMsg = [this](TSnmpQuery *, HSNMP_SESSION, HSNMP_ENTITY, HSNMP_ENTITY, HSNMP_CONTEXT,
                                    HSNMP_PDU, HSNMP_VBL) { sends.push_back("after-send"); };
  }
};

std::unique_ptr<TSnmpQuery> Connected(TAgentProfile &ap, uint32_t operation,
                                      const std::vector<std::string> &oids, Single &s) {
  auto q = std::make_unique<TSnmpQuery>();
  q->SetAgentProfileData(ap);
  EXPECT_TRUE(q->SnmpInitConnection());
  for (const std::string &text : oids) {
    Oid o(text);
    smiOID oid = o.Get();
    q->AddBinding(oid, NullValue());
  }
  q->nFSnmpOperation = operation;
  s.Attach(q.get());
  return q;
}

TEST_F(SnmpdQueryTest, SingleOperationsAndTheirPdusOnTheWire) {
  kxtest::TsharkCapture capture;
  const bool capturing = capture.Start(Port(), 8, 30);
  TAgentProfile ap;
  LoopbackProfile(ap, Port(), SPV_SNMPv2c);
  ap.dwFMaxRepetitions = 3;
  struct Case {
    uint32_t operation;
    std::vector<std::string> oids;
    Bindings want;  // names; a value checked where it is fixed
  } cases[] = {
      {SNMP_PDU_GET, {".1.3.6.1.2.1.1.5.0"}, {{".1.3.6.1.2.1.1.5.0", ""}}},
      {SNMP_PDU_GETNEXT, {".1.3.6.1.2.1.1.5.0"}, {{".1.3.6.1.2.1.1.6.0", ""}}},
      {SNMP_PDU_GETBULK,
       {".1.3.6.1.2.1.1.1.0"},
       {{".1.3.6.1.2.1.1.2.0", ""}, {".1.3.6.1.2.1.1.3.0", ""}, {".1.3.6.1.2.1.1.4.0", ""}}},
  };
  for (const Case &c : cases) {
    Single s;
    auto q = Connected(ap, c.operation, c.oids, s);
    ASSERT_TRUE(q->DoQuery(false, false));
    ASSERT_TRUE(RunUntil([&] { return s.done; }, 20000));
    ASSERT_EQ(s.event, "success");
    ASSERT_EQ(s.bindings.size(), c.want.size());
    for (size_t i = 0; i < c.want.size(); ++i) EXPECT_EQ(s.bindings[i].name, c.want[i].name);
  }
  // A Set goes with the write community.
  Single set;
  auto q = Connected(ap, SNMP_PDU_SET, {}, set);
  q->SetContext(ap.sFSetCommunity);
  Oid sysContact(".1.3.6.1.2.1.1.4.0");
  smiOID oid = sysContact.Get();
  std::string text = "ops@example.net";
  smiVALUE value{};
  value.syntax = SNMP_SYNTAX_OCTETS;
  value.value.string = {static_cast<smiUINT32>(text.size()), reinterpret_cast<smiLPBYTE>(text.data())};
  q->AddBinding(oid, value);
  ASSERT_TRUE(q->DoQuery(false, false));
  ASSERT_TRUE(RunUntil([&] { return set.done; }, 20000));
  EXPECT_EQ(set.event, "success");
  const Bindings read = NetSnmp({"snmpget", "-On", "-Ox", "-v2c", "-c", "public",
                                 "127.0.0.1:" + std::to_string(Port()), ".1.3.6.1.2.1.1.4.0"});
  ASSERT_EQ(read.size(), 1u);
  EXPECT_EQ(read[0].value, nettest::ValueText(value));
  if (!capturing) {
    KXTEST_REQUIRE_TOOL("tshark");
    FAIL() << capture.Error();
  }
  const std::string wire = capture.Dissect();
  EXPECT_NE(wire.find("get-request"), std::string::npos);
  EXPECT_NE(wire.find("get-next-request"), std::string::npos);
  EXPECT_NE(wire.find("getBulkRequest"), std::string::npos);
  EXPECT_NE(wire.find("max-repetitions: 3"), std::string::npos);
  EXPECT_NE(wire.find("set-request"), std::string::npos);
  EXPECT_NE(wire.find("community: private"), std::string::npos);
}

TEST_F(SnmpdQueryTest, WalkKeepsTheStopOidAndStopsBeyondIt) {
  TAgentProfile ap;
  LoopbackProfile(ap, Port(), SPV_SNMPv2c);
  auto q = std::make_unique<TSnmpQuery>();
  q->SetAgentProfileData(ap);
  ASSERT_TRUE(q->SnmpInitConnection());
  Oid start(".1.3.6.1.2.1.1"), stop(".1.3.6.1.2.1.1.5.0");
  smiOID s = start.Get(), e = stop.Get();
  q->AddBinding(s, NullValue());
  q->SetStopCondition(e);
  Walk walk;
  walk.Attach(q.get());
  ASSERT_TRUE(q->DoQuery(false, false));
  ASSERT_TRUE(RunUntil([&] { return walk.done; }, 20000));
  ASSERT_FALSE(walk.bindings.empty());
  EXPECT_EQ(walk.bindings.back().name, ".1.3.6.1.2.1.1.5.0");
  EXPECT_EQ(walk.bindings.front().name, ".1.3.6.1.2.1.1.1.0");
}

// A GetNext walk from the root that walks ahead, started on the window's
// thread (the caller attaches its handlers first through attach).
std::unique_ptr<TSnmpQuery> WalkAheadFromRoot(TAgentProfile &ap, const std::function<void(TSnmpQuery *)> &attach) {
  ap.bFUseGetBulk = false;
  auto q = std::make_unique<TSnmpQuery>();
  q->SetAgentProfileData(ap);
  q->EnableWalkAhead();
  EXPECT_TRUE(q->SnmpInitConnection());
  Oid root(".1");
  smiOID oid = root.Get();
  q->AddBinding(oid, NullValue());
  attach(q.get());
  EXPECT_TRUE(q->DoQuery(false, false));
  return q;
}

// Sleeps on the window's thread (its loop not running) until the query
// holds count answers, or 20 s.
size_t SleepUntilHeld(const TSnmpQuery &q, size_t count) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (q.AnswersHeld() < count && std::chrono::steady_clock::now() < until)
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  return q.AnswersHeld();
}

// A window that handles nothing for a while: the engine's thread walks on
// until 32 answers wait, and no further; the window then takes them in
// their order, sends the next request itself for the answer that found the
// queue full, and the walk ends equal to net-snmp's.
TEST_F(SnmpdQueryTest, WalkAheadHoldsAtMost32AnswersForABusyWindow) {
  // An agent of its own with the whole tree: the suite's view is too short.
  kxtest::Snmpd agent;
  ASSERT_TRUE(agent.Start()) << agent.Error();
  TAgentProfile ap;
  LoopbackProfile(ap, agent.Port(), SPV_SNMPv2c);
  Walk walk;
  // Up to the interfaces group: the system group's more than 32 bindings,
  // and a tree that does not change while it is walked.
  Oid stop(".1.3.6.1.2.1.2");
  auto q = WalkAheadFromRoot(ap, [&](TSnmpQuery *query) {
    smiOID end = stop.Get();
    query->SetStopCondition(end);
    walk.Attach(query);
  });
  ASSERT_EQ(SleepUntilHeld(*q, kWalkAheadAnswers), kWalkAheadAnswers);
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_EQ(q->AnswersHeld(), kWalkAheadAnswers);
  EXPECT_EQ(walk.responses, 0);
  ASSERT_TRUE(RunUntil([&] { return walk.done; }, 30000));
  EXPECT_FALSE(walk.timedOut);
  ASSERT_GT(walk.followed.size(), kWalkAheadAnswers);
  for (size_t i = 0; i + 1 < kWalkAheadAnswers; ++i) EXPECT_TRUE(walk.followed[i]) << i;
  EXPECT_FALSE(walk.followed[kWalkAheadAnswers - 1]);
  Bindings theirs = NetSnmp({"snmpwalk", "-On", "-Ox", "-Ot", "-Oe", "-v2c", "-c", "public",
                             "127.0.0.1:" + std::to_string(agent.Port()), ".1.3.6.1.2.1.1"});
  ASSERT_FALSE(theirs.empty());
  // The walk from the root starts at the system group's first object.
  EXPECT_EQ(Stable(walk.bindings), Stable(theirs));
}

// An agent that goes silent behind answers already taken: the window
// handles those answers first, in their order, and only then learns of the
// time-out of the request it sent itself.
TEST_F(SnmpdQueryTest, WalkAheadReportsATimeOutAfterTheAnswersItHolds) {
  kxtest::Snmpd agent;
  ASSERT_TRUE(agent.Start()) << agent.Error();
  TAgentProfile ap;
  LoopbackProfile(ap, agent.Port(), SPV_SNMPv2c);
  ap.dwFTimeout = 1;
  ap.dwFRetransmits = 0;
  Walk walk;
  auto q = WalkAheadFromRoot(ap, [&](TSnmpQuery *query) { walk.Attach(query); });
  ASSERT_EQ(SleepUntilHeld(*q, kWalkAheadAnswers), kWalkAheadAnswers);
  agent.Stop();
  ASSERT_TRUE(RunUntil([&] { return walk.done; }, 20000));
  EXPECT_TRUE(walk.timedOut);
  EXPECT_EQ(walk.responses, static_cast<int>(kWalkAheadAnswers));
  EXPECT_EQ(walk.bindings.size(), kWalkAheadAnswers);
}

// Cancelled while requests go out ahead (a walk that reached its line
// limit): the request out last is taken back, the answers held are dropped
// with the query, and no handler runs again.
TEST_F(SnmpdQueryTest, CancelledWalkAheadEndsWithItsHeldAnswers) {
  TAgentProfile ap;
  LoopbackProfile(ap, Port(), SPV_SNMPv2c);
  int answers = 0;
  bool ended = false;
  auto walking = WalkAheadFromRoot(ap, [&](TSnmpQuery *query) {
    query->FOnSnmpSuccess = [&](TSnmpQuery *s, HSNMP_SESSION, HSNMP_ENTITY, HSNMP_ENTITY, HSNMP_CONTEXT,
                                HSNMP_PDU, HSNMP_VBL vbl) {
      ++answers;
      Bindings got = ListBindings(vbl);
      ASSERT_FALSE(got.empty());
      if (answers == 3) {
        // The engine's thread takes more answers first.
        EXPECT_GE(SleepUntilHeld(*s, 5), 5u);
        (void)s->SnmpCancelQuery();
        s->SetDestroyPostponed(true);
        ended = true;
        return;
      }
      Oid last(got.back().name);
      s->ClearBindings();
      smiOID next = last.Get();
      s->AddBinding(next, NullValue());
      if (!s->AnswerFollowed()) (void)s->DoQuery(false, false);
    };
  });
  // The dispatcher deletes the query once its handler has ended it.
  (void)walking.release();
  ASSERT_TRUE(RunUntil([&] { return ended; }, 20000));
  // The query is gone with what it held; nothing else arrives.
  (void)RunUntil([] { return false; }, 300);
  EXPECT_EQ(answers, 3);
}

// Walking ahead, an engine error names the request it ends: the time-out of
// a request that the window already sent again (after an answer refused as
// outside the time window, the engine retries the request until it times
// out) is no word on the request out now, which times out only by itself.
TEST_F(QueryTest, WalkAheadLeavesTheTimeOutOfAnEarlierRequestAlone) {
  kxtest::LoopbackUdpSocket silent;
  TAgentProfile ap;
  LoopbackProfile(ap, silent.Port(), SPV_SNMPv2c);
  ap.dwFRetransmits = 0;
  Walk walk;
  int timeouts = 0;
  auto q = WalkAheadFromRoot(ap, [&](TSnmpQuery *query) {
    walk.Attach(query);
    query->FOnSnmpTimeout = [&](TSnmpQuery *) { ++timeouts; };
    // The first request gives up after 100 ms.
    SnmpSetTimeout(query->hAgentEntity, 10);
  });
  ASSERT_FALSE(silent.Receive(5000).empty());
  SnmpSetTimeout(q->hAgentEntity, 100);
  const auto sent = std::chrono::steady_clock::now();
  ASSERT_TRUE(q->DoQuery(false, false));
  ASSERT_FALSE(silent.Receive(5000).empty());
  ASSERT_TRUE(RunUntil([&] { return timeouts > 0; }, 20000));
  // Not before the second request's own time-out of a second.
  EXPECT_GE(std::chrono::steady_clock::now() - sent, std::chrono::milliseconds(800));
  (void)RunUntil([] { return false; }, 500);
  EXPECT_EQ(timeouts, 1);
  EXPECT_EQ(walk.responses, 0);
}

// Walking ahead, the engine's thread reads every binding of an answer as the
// window does: an answer with the end of the view in its middle and an object
// after it ends the walk at the binding before it, and no request goes out
// ahead for it.
TEST_F(QueryTest, WalkAheadEndsAtTheEndOfTheViewInsideAnAnswer) {
  kxtest::EndlessAgent agent;
  ASSERT_TRUE(agent.Listening());
  // Its first answer breaks a walk's order: the end of the view in its
  // middle, an object after it. Later answers would never end the walk.
  agent.answer = [](int request, HSNMP_VBL out) {
    if (request != 1) return false;
    const std::pair<smiUINT32, smiUINT32> bindings[] = {
        {1, SNMP_SYNTAX_INT}, {2, SNMP_SYNTAX_ENDOFMIBVIEW}, {3, SNMP_SYNTAX_INT}};
    for (const auto &[object, syntax] : bindings) {
      smiUINT32 arcs[] = {1, 3, 6, 1, 2, 1, 1, object, 0};
      smiOID oid{9, arcs};
      smiVALUE value{};
      value.syntax = syntax;
      SnmpSetVb(out, 0, &oid, &value);
    }
    return true;
  };
  TAgentProfile ap;
  LoopbackProfile(ap, agent.Port(), SPV_SNMPv2c);
  ap.bFUseGetBulk = true;
  auto q = std::make_unique<TSnmpQuery>();
  q->SetAgentProfileData(ap);
  q->EnableWalkAhead();
  ASSERT_TRUE(q->SnmpInitConnection());
  Oid start(".1.3.6.1.2.1.1");
  smiOID oid = start.Get();
  q->AddBinding(oid, NullValue());
  Walk walk;
  walk.Attach(q.get());
  ASSERT_TRUE(q->DoQuery(false, false));
  ASSERT_TRUE(RunUntil([&] { return walk.done; }, 10000));
  (void)RunUntil([] { return false; }, 300);
  EXPECT_EQ(walk.responses, 1);
  ASSERT_EQ(walk.bindings.size(), 1u);
  EXPECT_EQ(walk.bindings[0].name, ".1.3.6.1.2.1.1.1.0");
  EXPECT_EQ(agent.Requests(), 1);
}

// GetBulk's counts above the protocol's INTEGER range go out as its largest
// value, not wrapped to negative numbers (which the agent reads as none).
TEST_F(SnmpdQueryTest, GetBulkCountsAboveTheIntegerRangeAreTheLargest) {
  struct Case {
    uint32_t nonRepeaters, maxRepetitions;
    std::vector<std::string> oids;
    size_t least, most;  // bindings in the answer
  } cases[] = {
      {0, 4294967295u, {".1.3.6.1.2.1.1.1.0"}, 8, 100000},                    // as many as the agent gives
      {3000000000u, 10, {".1.3.6.1.2.1.1.1.0", ".1.3.6.1.2.1.1.4.0"}, 2, 2},  // every one a non-repeater
  };
  for (const Case &c : cases) {
    TAgentProfile ap;
    LoopbackProfile(ap, Port(), SPV_SNMPv2c);
    ap.dwFNonRepeaters = c.nonRepeaters;
    ap.dwFMaxRepetitions = c.maxRepetitions;
    Single s;
    auto q = Connected(ap, SNMP_PDU_GETBULK, c.oids, s);
    ASSERT_TRUE(q->DoQuery(false, false));
    ASSERT_TRUE(RunUntil([&] { return s.done; }, 20000));
    ASSERT_EQ(s.event, "success") << c.nonRepeaters;
    EXPECT_GE(s.bindings.size(), c.least) << c.nonRepeaters;
    EXPECT_LE(s.bindings.size(), c.most) << c.nonRepeaters;
  }
}

TEST_F(SnmpdQueryTest, SnmpV1GetOfAMissingObjectIsNoSuchName) {
  TAgentProfile ap;
  LoopbackProfile(ap, Port(), SPV_SNMPv1);
  Single s;
  auto q = Connected(ap, SNMP_PDU_GET, {".1.3.6.1.2.1.1.1.0", ".1.3.6.1.2.1.1.99.0"}, s);
  ASSERT_TRUE(q->DoQuery(false, false));
  ASSERT_TRUE(RunUntil([&] { return s.done; }, 20000));
  EXPECT_EQ(s.event, "protocol-error");
  EXPECT_EQ(s.status, 2);
  EXPECT_EQ(s.index, 2);
  EXPECT_TRUE(q->bFStopCondition);
  EXPECT_EQ(q->nFStopConditionIndex, 2u);
}

// An agent address the engine cannot send to (a port typed after the
// address) fails the send with the engine's reason, not with 0.
TEST_F(QueryTest, RefusedSendKeepsTheEnginesReason) {
  TAgentProfile ap;
  LoopbackProfile(ap, kxtest::FreeLoopbackPort(), SPV_SNMPv2c);
  ap.sFAgentAddress = "127.0.0.1:1161";
  Single s;
  auto q = Connected(ap, SNMP_PDU_GET, {".1.3.6.1.2.1.1.1.0"}, s);
  EXPECT_FALSE(q->DoQuery(false, false));
  EXPECT_NE(q->nFSnmpLastError, 0u);
}

// A peer that never answers: the request goes out once and twice more, then
// the time-out.
TEST_F(SnmpdQueryTest, SilentPeerTimesOutAfterEveryRetry) {
  const int port = kxtest::FreeLoopbackPort();
  const int sock = socket(AF_INET, SOCK_DGRAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(bind(sock, reinterpret_cast<sockaddr *>(&address), sizeof address), 0);
  kxtest::TsharkCapture capture;
  const bool capturing = capture.Start(port, 3, 20);
  TAgentProfile ap;
  LoopbackProfile(ap, port, SPV_SNMPv2c);
  ap.dwFTimeout = 1;
  ap.dwFRetransmits = 2;
  Single s;
  auto q = Connected(ap, SNMP_PDU_GET, {".1.3.6.1.2.1.1.1.0"}, s);
  const auto started = std::chrono::steady_clock::now();
  ASSERT_TRUE(q->DoQuery(false, false));
  ASSERT_TRUE(RunUntil([&] { return s.done; }, 30000));
  EXPECT_EQ(s.event, "timeout");
  EXPECT_EQ(q->nFSnmpLastError, static_cast<uint32_t>(SNMPAPI_TL_TIMEOUT));
  EXPECT_GE(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(2500));
  close(sock);
  if (!capturing) {
    KXTEST_REQUIRE_TOOL("tshark");
    FAIL() << capture.Error();
  }
  const std::string wire = capture.Dissect();
  size_t frames = 0;
  for (size_t at = wire.find("Frame "); at != std::string::npos; at = wire.find("\nFrame ", at + 1)) ++frames;
  EXPECT_EQ(frames, 3u) << wire;
}

// SNMPv3: the first request is an empty Get on the discovery context; the
// agent's report makes the query synchronise once and send the real request
// without send events. A report of the time window (after the engine forgot
// the agent's clock) resynchronises the same way.
TEST_F(SnmpdQueryTest, SnmpV3DiscoveryAndResynchronisation) {
  kxtest::TsharkCapture capture;
  const bool capturing = capture.Start(Port(), 4, 30);
  TAgentProfile ap;
  LoopbackProfile(ap, Port(), SPV_SNMPv3);
  UsmUser(ap, kxtest::kShaUser, apHmacSha, kxtest::kShaAuthPassword, ppCfbAes128, kxtest::kAesPassword);
  Single s;
  auto q = Connected(ap, SNMP_PDU_GET, {".1.3.6.1.2.1.1.5.0"}, s);
  ASSERT_TRUE(q->DoQuery(false, false));
  ASSERT_TRUE(RunUntil([&] { return s.done; }, 20000));
  EXPECT_EQ(s.event, "success");
  EXPECT_EQ(s.sends,
            (std::vector<std::string>{"before-send", "after-send", "synchronize .1.3.6.1.6.3.15.1.1.4.0"}));
  EXPECT_EQ(q->nFCounterProcessedSynchronizations, 1);
  EXPECT_EQ(q->nFRcvSecurityLevel, slAuthPriv);
  EXPECT_EQ(q->nFRcvAuthProtocol, apHmacSha);
  EXPECT_EQ(q->nFRcvPrivProtocol, ppCfbAes128);
  if (!capturing) {
    KXTEST_REQUIRE_TOOL("tshark");
    FAIL() << capture.Error();
  }
  const std::string wire = capture.Dissect();
  const size_t first = wire.find("msgUserName: ");
  ASSERT_NE(first, std::string::npos) << wire;
  EXPECT_EQ(wire.compare(first, 14, "msgUserName: \n"), 0);  // the empty user of the discovery
  EXPECT_NE(wire.find("msgUserName: shauser"), std::string::npos);
  EXPECT_NE(wire.find("report"), std::string::npos);

  // The engine forgets the agent's clock: the next request is out of the
  // time window, and the query resynchronises.
  ASSERT_EQ(KxSnmpResetEngineBootsTime(&q->smiFSecurityEngineId), SNMPAPI_SUCCESS);
  s = Single();
  s.Attach(q.get());
  ASSERT_TRUE(q->DoQuery(false, false));
  ASSERT_TRUE(RunUntil([&] { return s.done; }, 20000));
  EXPECT_EQ(s.event, "success");
  EXPECT_EQ(s.sends,
            (std::vector<std::string>{"before-send", "after-send", "synchronize .1.3.6.1.6.3.15.1.1.2.0"}));
}

}  // namespace
