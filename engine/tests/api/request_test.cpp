// Requests through the exported interface against a real snmpd on loopback:
// every PDU kind with SNMPv1 and SNMPv2c over UDP and TCP on IPv4 and IPv6,
// with each way of being told, and whole walks compared with net-snmp's own.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "conduit/conduit.h"
#include "manager.h"
#include "testsupport/ber_builder.h"
#include "testsupport/peers.h"
#include "testsupport/temp_env.h"
#include "testsupport/udp_socket.h"

namespace {

using namespace nettest;

class AgentTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // Subtrees whose values do not change between two walks.
    kxtest::SnmpdOptions options;
    options.viewSubtrees = {".1.3.6.1.2.1.1", ".1.3.6.1.6.3"};
    options.extraConfig = {"view kxview excluded .1.3.6.1.2.1.1.3",
                           "view kxview excluded .1.3.6.1.6.3.10.2.1.3"};
    suite_.Start(options);
  }
  static void TearDownTestSuite() { suite_.Stop(); }
  void SetUp() override {
    KXTEST_REQUIRE_TOOL("snmpd");
    ASSERT_TRUE(suite_.started) << "snmpd did not start: " << suite_.Error();
    ASSERT_EQ(SnmpStartup(nullptr, nullptr, nullptr, nullptr, nullptr), SNMPAPI_SUCCESS);
  }
  void TearDown() override { SnmpCleanup(); }

  static inline kxtest::SuiteSnmpd suite_;
};

struct Road {
  smiUINT32 version;  // 1 SNMPv1, 2 SNMPv2c
  const char *address;
  smiUINT32 domain;  // 1 UDP, 2 TCP
  Notice notice;
};

std::string RoadName(const Road &r) {
  return std::string(r.version == 1 ? "v1/" : "v2c/") + r.address + (r.domain == 1 ? "/udp/" : "/tcp/") +
         NoticeName(r.notice);
}

TEST_F(AgentTest, EveryRequestKindOnEveryRoad) {
  std::vector<Road> roads;
  for (smiUINT32 version : {1u, 2u})
    for (const char *address : {"127.0.0.1", "::1"})
      for (smiUINT32 domain : {1u, 2u})
        for (Notice n : {Notice::kWindow, Notice::kThread, Notice::kCallback})
          roads.push_back({version, address, domain, n});
  for (const Road &r : roads) {
    SCOPED_TRACE(RoadName(r));
    Manager m(r.notice);
    ASSERT_NE(m.Session(), 0u);
    HSNMP_ENTITY self = m.Entity(r.address, 0, r.version);
    HSNMP_ENTITY agent = m.Entity(r.address, suite_.agent->Port(), r.version, r.domain);
    HSNMP_CONTEXT pub = m.Community("public");
    HSNMP_CONTEXT priv = m.Community("private");
    ASSERT_NE(agent, 0u);

    Answer get = m.Request(self, agent, pub, SNMP_PDU_GET, {kSysDescr, kSysObjectId});
    ASSERT_TRUE(get.ok);
    EXPECT_EQ(get.type, SNMP_PDU_RESPONSE);
    ASSERT_EQ(get.bindings.size(), 2u);
    EXPECT_EQ(get.bindings[1].value, "O:.1.3.6.1.4.1.8072.3.2.10");

    Answer next = m.Request(self, agent, pub, SNMP_PDU_GETNEXT, {kSystem});
    ASSERT_TRUE(next.ok);
    ASSERT_EQ(next.bindings.size(), 1u);
    EXPECT_EQ(next.bindings[0].name, ".1.3.6.1.2.1.1.1.0");
    EXPECT_EQ(next.bindings[0].value, get.bindings[0].value);

    // A v1 entity receives GetBulk as GetNext.
    Answer bulk = m.Request(self, agent, pub, SNMP_PDU_GETBULK, {kSystem}, {}, 0, 5);
    ASSERT_TRUE(bulk.ok);
    EXPECT_EQ(bulk.bindings.size(), r.version == 1 ? 1u : 5u);

    std::string text = "lab " + RoadName(r);
    smiVALUE where{};
    where.syntax = SNMP_SYNTAX_OCTETS;
    where.value.string = {static_cast<smiUINT32>(text.size()), reinterpret_cast<smiLPBYTE>(text.data())};
    Answer set = m.Request(self, agent, priv, SNMP_PDU_SET, {kSysLocation}, {where});
    ASSERT_TRUE(set.ok);
    EXPECT_EQ(set.errorStatus, 0);
    Answer check = m.Request(self, agent, pub, SNMP_PDU_GET, {kSysLocation});
    ASSERT_TRUE(check.ok);
    ASSERT_EQ(check.bindings.size(), 1u);
    EXPECT_EQ(check.bindings[0].value, set.bindings[0].value);
  }
}

// The arcs of a name written ".1.3.6".
std::vector<smiUINT32> Arcs(const std::string &name) {
  std::vector<smiUINT32> arcs;
  for (size_t p = 1; p < name.size();) {
    size_t q = name.find('.', p);
    arcs.push_back(static_cast<smiUINT32>(std::stoul(name.substr(p, q - p))));
    p = q == std::string::npos ? name.size() : q + 1;
  }
  return arcs;
}

// Walks the agent's whole view through the engine.
std::vector<Binding> Walk(Manager &m, HSNMP_ENTITY self, HSNMP_ENTITY agent, HSNMP_CONTEXT ctx, bool bulk) {
  std::vector<Binding> out;
  std::vector<smiUINT32> start = {1};
  std::string last;
  for (int guard = 0; guard < 10000; ++guard) {
    Answer a = bulk ? m.Request(self, agent, ctx, SNMP_PDU_GETBULK, {start}, {}, 0, 20)
                    : m.Request(self, agent, ctx, SNMP_PDU_GETNEXT, {start});
    if (!a.ok || a.errorStatus != 0 || a.bindings.empty()) break;
    bool done = false;
    for (const Binding &b : a.bindings) {
      if (b.value == "endOfMibView") {
        done = true;
        break;
      }
      out.push_back(b);
    }
    if (done) break;
    std::string next = a.bindings.back().name;
    if (next == last) break;
    last = next;
    start = Arcs(next);
  }
  return out;
}

// The IPv4 forms an address text is taken for (short, zero-padded, octal,
// text after a blank) are also where its requests go.
TEST_F(AgentTest, EveryIpv4FormTakenForAnAddressIsSentTo) {
  Manager m(Notice::kThread);
  HSNMP_ENTITY self = m.Entity("127.0.0.1", 0, 2);
  HSNMP_CONTEXT pub = m.Community("public");
  for (smiUINT32 domain : {1u, 2u})
    for (const char *address : {"127.1", "127.000.000.001", "0177.0.0.1", "127.0.0.1 pasted"}) {
      SCOPED_TRACE(std::string(address) + (domain == 1 ? " UDP" : " TCP"));
      HSNMP_ENTITY agent = m.Entity(address, suite_.agent->Port(), 2, domain);
      ASSERT_NE(agent, 0u);
      Answer get = m.Request(self, agent, pub, SNMP_PDU_GET, {kSysDescr});
      ASSERT_TRUE(get.ok);
      EXPECT_EQ(get.bindings.size(), 1u);
      SnmpFreeEntity(agent);
    }
}

TEST_F(AgentTest, WalksMatchNetSnmp) {
  Manager m(Notice::kThread);
  HSNMP_ENTITY self = m.Entity("127.0.0.1", 0, 2);
  HSNMP_ENTITY agent = m.Entity("127.0.0.1", suite_.agent->Port(), 2);
  HSNMP_CONTEXT pub = m.Community("public");
  std::string target = "127.0.0.1:" + std::to_string(suite_.agent->Port());
  std::string walkText, bulkText;
  ASSERT_EQ(kxtest::RunCommand({"snmpwalk", "-v2c", "-c", "public", "-On", "-Ox", "-Ot", "-Oe", target, ".1"},
                               20000, &walkText),
            0);
  ASSERT_EQ(
      kxtest::RunCommand({"snmpbulkwalk", "-v2c", "-c", "public", "-On", "-Ox", "-Ot", "-Oe", target, ".1"},
                         20000, &bulkText),
      0);
  std::vector<Binding> expectWalk = ParseNetSnmp(walkText);
  std::vector<Binding> expectBulk = ParseNetSnmp(bulkText);
  ASSERT_GT(expectWalk.size(), 50u);
  EXPECT_EQ(Walk(m, self, agent, pub, false), expectWalk);
  EXPECT_EQ(Walk(m, self, agent, pub, true), expectBulk);
}

// A walk driven from the session's callback: on the engine's own thread the
// callback takes each answer and sends the next GetNext, so no other thread
// takes part; over UDP and TCP it yields net-snmp's walk.
TEST_F(AgentTest, WalkDrivenFromTheCallbackMatchesNetSnmp) {
  std::string target = "127.0.0.1:" + std::to_string(suite_.agent->Port());
  std::string walkText;
  ASSERT_EQ(kxtest::RunCommand({"snmpwalk", "-v2c", "-c", "public", "-On", "-Ox", "-Ot", "-Oe", target, ".1"},
                               20000, &walkText),
            0);
  const std::vector<Binding> expected = ParseNetSnmp(walkText);
  ASSERT_GT(expected.size(), 50u);
  for (const auto &[address, domain] :
       {std::pair<const char *, smiUINT32>{"127.0.0.1", 1}, {"127.0.0.1", 2}, {"::1", 1}}) {
    SCOPED_TRACE(std::string(address) + (domain == 1 ? "/udp" : "/tcp"));
    // Made before the session, so they outlive its callbacks.
    std::vector<Binding> walked;
    std::string failure;
    std::atomic<bool> ended{false};
    Manager m(Notice::kCallback);
    HSNMP_ENTITY self = m.Entity(address, 0, 2);
    HSNMP_ENTITY agent = m.Entity(address, suite_.agent->Port(), 2, domain);
    HSNMP_CONTEXT pub = m.Community("public");
    auto end = [&](std::string why) {
      failure = std::move(why);
      ended.store(true, std::memory_order_release);
    };
    m.onCallback = [&](WPARAM w, LPARAM) {
      if (ended.load(std::memory_order_acquire)) return;
      if (w != 0) return end("notice " + std::to_string(w));
      Answer a = m.Receive();
      if (!a.ok || a.errorStatus != 0 || a.bindings.empty()) return end("no answer");
      const Binding &b = a.bindings[0];
      if (b.value == "endOfMibView") return end("");
      walked.push_back(b);
      if (m.Send(self, agent, pub, SNMP_PDU_GETNEXT, {Arcs(b.name)}) != SNMPAPI_SUCCESS) end("not sent");
    };
    ASSERT_EQ(m.Send(self, agent, pub, SNMP_PDU_GETNEXT, {{1}}), SNMPAPI_SUCCESS);
    for (int i = 0; i < 2000 && !ended.load(std::memory_order_acquire); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_TRUE(ended.load(std::memory_order_acquire));
    EXPECT_EQ(failure, "");
    EXPECT_EQ(walked, expected);
  }
}

// ---- time-outs, cancel and bursts against a port that never answers ----

using SilentPeer = kxtest::LoopbackUdpSocket;

class EngineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(SnmpStartup(nullptr, nullptr, nullptr, nullptr, nullptr), SNMPAPI_SUCCESS);
  }
  void TearDown() override { SnmpCleanup(); }
};

TEST_F(EngineTest, UnansweredRequestIsRetriedThenReportedAtTheTimeout) {
  SilentPeer peer;
  Manager m(Notice::kThread);
  HSNMP_ENTITY self = m.Entity("127.0.0.1", 0, 2);
  HSNMP_ENTITY agent = m.Entity("127.0.0.1", peer.Port(), 2);
  SnmpSetTimeout(agent, 50);  // 500 ms
  SnmpSetRetry(agent, 2);
  HSNMP_CONTEXT pub = m.Community("public");
  smiINT32 id = 0;
  auto start = std::chrono::steady_clock::now();
  ASSERT_EQ(m.Send(self, agent, pub, SNMP_PDU_GET, {kSysDescr}, {}, 0, 0, &id), SNMPAPI_SUCCESS);
  WPARAM w = 0;
  LPARAM l = 0;
  ASSERT_TRUE(m.WaitNotice(&w, &l, 4000));
  auto elapsed =
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
  EXPECT_EQ(w, static_cast<WPARAM>(SNMPAPI_TL_TIMEOUT));
  EXPECT_EQ(l, id);
  EXPECT_GE(elapsed.count(), 1400);
  EXPECT_LE(elapsed.count(), 2500);
  EXPECT_EQ(peer.Drain(0).size(), 3u);
}

// A request whose identifier is the one of the session's periodic
// housekeeping entry (43981) is kept like any other: retransmitted and
// reported at its time-out (it went untracked, sent once and then lost, so
// a walk that reached that identifier waited for ever).
TEST_F(EngineTest, ARequestWithTheHousekeepingIdentifierIsRetriedAndTimesOut) {
  SilentPeer peer;
  Manager m(Notice::kThread);
  HSNMP_ENTITY self = m.Entity("127.0.0.1", 0, 2);
  HSNMP_ENTITY agent = m.Entity("127.0.0.1", peer.Port(), 2);
  SnmpSetTimeout(agent, 30);
  SnmpSetRetry(agent, 1);
  HSNMP_CONTEXT pub = m.Community("public");
  smiINT32 id = 0;
  ASSERT_EQ(m.Send(self, agent, pub, SNMP_PDU_GET, {kSysDescr}, {}, 0, 0, &id, 43981), SNMPAPI_SUCCESS);
  ASSERT_EQ(id, 43981);
  WPARAM w = 0;
  LPARAM l = 0;
  ASSERT_TRUE(m.WaitNotice(&w, &l, 5000)) << "the request was lost";
  EXPECT_EQ(w, static_cast<WPARAM>(SNMPAPI_TL_TIMEOUT));
  EXPECT_EQ(l, 43981);
  EXPECT_EQ(peer.Drain(0).size(), 2u);
}

// The descriptor limit lowered so that exactly `left` descriptors remain
// free, and put back as it was at the end of the scope.
class DescriptorsLeft {
 public:
  explicit DescriptorsLeft(int left) {
    if (getrlimit(RLIMIT_NOFILE, &normal_) != 0) return;
    // Every descriptor below the lowest free one is taken.
    const int lowest = dup(0);
    if (lowest < 0) return;
    close(lowest);
    rlimit low = normal_;
    low.rlim_cur = static_cast<rlim_t>(lowest + left);
    lowered_ = setrlimit(RLIMIT_NOFILE, &low) == 0;
  }
  ~DescriptorsLeft() {
    if (lowered_) setrlimit(RLIMIT_NOFILE, &normal_);
  }
  bool Lowered() const { return lowered_; }

 private:
  rlimit normal_{};
  bool lowered_ = false;
};

// With the descriptors running out, a session's sockets or the engine's
// timer thread may not be made: a request is then refused, or accepted and
// ended by its time-out while the descriptors are still short, for every
// number of descriptors left. One accepted while the timer thread could not
// be started was never ended; one accepted while that thread had no message
// queue ended only once descriptors were back, the thread spinning meanwhile.
TEST(EngineOutOfDescriptors, EveryAcceptedRequestEndsWhateverNumberOfDescriptorsIsLeft) {
  MSG message;
  PeekMessage(&message, nullptr, 0, 0, PM_NOREMOVE);  // this thread's queue, made while descriptors last
  int accepted = 0;
  for (int left = 0; left <= 16; ++left) {
    SCOPED_TRACE("descriptors left: " + std::to_string(left));
    SilentPeer peer;
    ASSERT_EQ(SnmpStartup(nullptr, nullptr, nullptr, nullptr, nullptr), SNMPAPI_SUCCESS);
    {
      DescriptorsLeft limit(left);
      ASSERT_TRUE(limit.Lowered());
      Manager m(Notice::kCallback);
      HSNMP_ENTITY self = m.Entity("127.0.0.1", 0, 2);
      HSNMP_ENTITY agent = m.Entity("127.0.0.1", peer.Port(), 2);
      SnmpSetTimeout(agent, 10);
      SnmpSetRetry(agent, 0);
      HSNMP_CONTEXT pub = m.Community("public");
      smiINT32 id = 0;
      if (m.Send(self, agent, pub, SNMP_PDU_GET, {kSysDescr}, {}, 0, 0, &id) == SNMPAPI_SUCCESS) {
        ++accepted;
        WPARAM w = 0;
        LPARAM l = 0;
        ASSERT_TRUE(m.WaitNotice(&w, &l, 5000)) << "an accepted request was not ended";
        EXPECT_EQ(w, static_cast<WPARAM>(SNMPAPI_TL_TIMEOUT));
        EXPECT_EQ(l, id);
      }
    }
    SnmpCleanup();
  }
  // With descriptors enough the request goes out.
  EXPECT_GT(accepted, 0);
}

TEST_F(EngineTest, CancelledRequestIsNeitherRetriedNorReported) {
  SilentPeer peer;
  Manager m(Notice::kCallback);
  HSNMP_ENTITY self = m.Entity("127.0.0.1", 0, 2);
  HSNMP_ENTITY agent = m.Entity("127.0.0.1", peer.Port(), 2);
  SnmpSetTimeout(agent, 20);
  SnmpSetRetry(agent, 2);
  HSNMP_CONTEXT pub = m.Community("public");
  smiINT32 id = 0;
  ASSERT_EQ(m.Send(self, agent, pub, SNMP_PDU_GET, {kSysDescr}, {}, 0, 0, &id), SNMPAPI_SUCCESS);
  EXPECT_EQ(SnmpCancelMsg(m.Session(), id), SNMPAPI_SUCCESS);
  EXPECT_EQ(SnmpCancelMsg(m.Session(), 123456), SNMPAPI_SUCCESS);
  std::this_thread::sleep_for(std::chrono::milliseconds(800));
  EXPECT_EQ(m.NoticeCount(), 0u);
  EXPECT_EQ(peer.Drain(0).size(), 1u);
}

// The application changes and reads a destination's time-out and retries on
// its own thread while another thread sends to it and the I/O thread records
// what each answer used; every request is answered all the same.
TEST_F(AgentTest, PoliciesChangeWhileAnotherThreadSendsToTheEntity) {
  Manager m(Notice::kThread);
  HSNMP_ENTITY self = m.Entity("127.0.0.1", 0, 2);
  HSNMP_ENTITY agent = m.Entity("127.0.0.1", suite_.agent->Port(), 2);
  HSNMP_CONTEXT pub = m.Community("public");
  constexpr int kRequests = 40;
  std::atomic<int> sent{0};
  std::thread sender([&] {
    for (int i = 0; i < kRequests; ++i)
      if (m.Send(self, agent, pub, SNMP_PDU_GET, {kSysDescr}) == SNMPAPI_SUCCESS) ++sent;
  });
  int answers = 0;
  auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  for (int i = 0; answers < kRequests && std::chrono::steady_clock::now() < end; ++i) {
    EXPECT_EQ(SnmpSetTimeout(agent, 100 + i % 3), SNMPAPI_SUCCESS);
    EXPECT_EQ(SnmpSetRetry(agent, 2 + i % 2), SNMPAPI_SUCCESS);
    smiTIMETICKS policy = 0, actual = 0;
    smiUINT32 retry = 0, actualRetry = 0;
    EXPECT_EQ(SnmpGetTimeout(agent, &policy, &actual), SNMPAPI_SUCCESS);
    EXPECT_EQ(SnmpGetRetry(agent, &retry, &actualRetry), SNMPAPI_SUCCESS);
    WPARAM w;
    LPARAM l;
    if (m.WaitNotice(&w, &l, 20))
      while (m.Receive().ok) ++answers;
  }
  sender.join();
  EXPECT_EQ(sent.load(), kRequests);
  EXPECT_EQ(answers, kRequests);
}

TEST_F(AgentTest, BurstOfAnswersGivesOneNotice) {
  Manager m(Notice::kThread);
  HSNMP_ENTITY self = m.Entity("127.0.0.1", 0, 2);
  HSNMP_ENTITY agent = m.Entity("127.0.0.1", suite_.agent->Port(), 2);
  HSNMP_CONTEXT pub = m.Community("public");
  for (int i = 0; i < 3; ++i) ASSERT_EQ(m.Send(self, agent, pub, SNMP_PDU_GET, {kSysDescr}), SNMPAPI_SUCCESS);
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_EQ(m.NoticeCount(), 1u);
  WPARAM w;
  LPARAM l;
  ASSERT_TRUE(m.WaitNotice(&w, &l));
  EXPECT_TRUE(m.Receive().ok);  // two left: told again
  ASSERT_TRUE(m.WaitNotice(&w, &l, 1000));
  EXPECT_TRUE(m.Receive().ok);  // one left: told again
  ASSERT_TRUE(m.WaitNotice(&w, &l, 1000));
  EXPECT_TRUE(m.Receive().ok);  // none left
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_EQ(m.NoticeCount(), 0u);
  HSNMP_ENTITY s, d;
  HSNMP_CONTEXT c;
  HSNMP_PDU p;
  EXPECT_EQ(SnmpRecvMsg(m.Session(), &s, &d, &c, &p), SNMPAPI_FAILURE);
  EXPECT_EQ(SnmpGetLastError(m.Session()), SNMPAPI_NOOP);
}

TEST_F(AgentTest, AWindowThatTakesNoMessagesHoldsUpNoOtherSession) {
  Manager stuck(Notice::kWindow);
  Manager quick(Notice::kCallback);
  Manager other(Notice::kWindow);
  HWND gone = stuck.Window();
  DestroyWindow(gone);  // every post to it fails and is retried for seconds
  for (Manager *m : {&stuck, &quick, &other}) {
    HSNMP_ENTITY self = m->Entity("127.0.0.1", 0, 2);
    HSNMP_ENTITY agent = m->Entity("127.0.0.1", suite_.agent->Port(), 2);
    HSNMP_CONTEXT pub = m->Community("public");
    auto start = std::chrono::steady_clock::now();
    if (m == &stuck) {
      ASSERT_EQ(m->Send(self, agent, pub, SNMP_PDU_GET, {kSysDescr}), SNMPAPI_SUCCESS);
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      continue;
    }
    Answer a = m->Request(self, agent, pub, SNMP_PDU_GET, {kSysDescr});
    EXPECT_TRUE(a.ok);
    EXPECT_LT(std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start)
                  .count(),
              1000);
  }
}

TEST_F(AgentTest, SessionClosedFromItsOwnCallback) {
  Manager m(Notice::kCallback);
  HSNMP_ENTITY self = m.Entity("127.0.0.1", 0, 2);
  HSNMP_ENTITY agent = m.Entity("127.0.0.1", suite_.agent->Port(), 2);
  HSNMP_CONTEXT pub = m.Community("public");
  std::atomic<int> closed{-1};
  HSNMP_SESSION session = m.Session();
  m.onCallback = [&](WPARAM, LPARAM) { closed = static_cast<int>(SnmpClose(session)); };
  ASSERT_EQ(m.Send(self, agent, pub, SNMP_PDU_GET, {kSysDescr}), SNMPAPI_SUCCESS);
  for (int i = 0; i < 300 && closed < 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_EQ(closed.load(), SNMPAPI_SUCCESS);
  EXPECT_EQ(SnmpClose(session), SNMPAPI_FAILURE);
}

// Two application threads send through one session's entities while the
// I/O thread matches the answers to their requests and the callback takes
// them; every request is answered once. Run under ThreadSanitizer, this is
// the check that a send and the delivery of an answer share the entities
// safely.
TEST_F(AgentTest, TwoThreadsSendThroughOneSessionWhileAnswersArrive) {
  Manager m(Notice::kCallback);
  HSNMP_ENTITY self = m.Entity("127.0.0.1", 0, 2);
  HSNMP_ENTITY agent = m.Entity("127.0.0.1", suite_.agent->Port(), 2);
  SnmpSetTimeout(agent, 300);
  HSNMP_CONTEXT pub = m.Community("public");
  HSNMP_SESSION session = m.Session();
  std::atomic<int> answers{0};
  std::atomic<int> otherNotices{0};
  m.onCallback = [&](WPARAM w, LPARAM) {
    HSNMP_ENTITY from = 0;
    HSNMP_ENTITY to = 0;
    HSNMP_CONTEXT ctx = 0;
    HSNMP_PDU pdu = 0;
    if (w != 0 || SnmpRecvMsg(session, &from, &to, &ctx, &pdu) != SNMPAPI_SUCCESS) {
      ++otherNotices;
      return;
    }
    ++answers;
    SnmpFreePdu(pdu);
    SnmpFreeEntity(from);
    SnmpFreeEntity(to);
    SnmpFreeContext(ctx);
  };
  constexpr int kPerThread = 40;
  std::atomic<int> sendFailures{0};
  auto sender = [&] {
    for (int i = 0; i < kPerThread; ++i)
      if (m.Send(self, agent, pub, SNMP_PDU_GET, {kSysDescr}) != SNMPAPI_SUCCESS) ++sendFailures;
  };
  std::thread first(sender);
  std::thread second(sender);
  first.join();
  second.join();
  for (int i = 0; i < 1000 && answers + otherNotices < 2 * kPerThread; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_EQ(sendFailures.load(), 0);
  EXPECT_EQ(answers.load(), 2 * kPerThread);
  EXPECT_EQ(otherNotices.load(), 0);
}

// A TCP peer that answers every request with the start of a message that
// never completes.
class HalfAnsweringPeer {
 public:
  HalfAnsweringPeer() {
    listener_ = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(listener_, reinterpret_cast<sockaddr *>(&a), sizeof a);
    listen(listener_, 8);
    socklen_t len = sizeof a;
    getsockname(listener_, reinterpret_cast<sockaddr *>(&a), &len);
    port_ = ntohs(a.sin_port);
    thread_ = std::thread([this] { Run(); });
  }
  ~HalfAnsweringPeer() {
    stop_ = true;
    shutdown(listener_, SHUT_RDWR);
    thread_.join();
    close(listener_);
    for (int c : connections_) close(c);
  }
  uint16_t Port() const { return port_; }
  int Accepted() const { return accepted_; }

 private:
  void Run() {
    while (!stop_) {
      pollfd p{listener_, POLLIN, 0};
      if (poll(&p, 1, 20) <= 0) continue;
      int c = accept(listener_, nullptr, nullptr);
      if (c < 0) continue;
      ++accepted_;
      connections_.push_back(c);
      char buf[512];
      (void)recv(c, buf, sizeof buf, 0);
      const uint8_t half[] = {0x30, 0x82, 0x01, 0x00, 0x02, 0x01};
      (void)send(c, half, sizeof half, MSG_NOSIGNAL);
    }
  }
  int listener_;
  uint16_t port_;
  std::atomic<bool> stop_{false};
  std::atomic<int> accepted_{0};
  std::vector<int> connections_;
  std::thread thread_;
};

TEST_F(EngineTest, TimedOutTcpRequestDoesNotLeaveItsConnectionStalled) {
  HalfAnsweringPeer peer;
  Manager m(Notice::kThread);
  HSNMP_ENTITY self = m.Entity("127.0.0.1", 0, 2);
  HSNMP_ENTITY agent = m.Entity("127.0.0.1", peer.Port(), 2, 2);
  SnmpSetTimeout(agent, 30);
  SnmpSetRetry(agent, 0);
  HSNMP_CONTEXT pub = m.Community("public");
  for (int i = 1; i <= 2; ++i) {
    smiINT32 id = 0;
    ASSERT_EQ(m.Send(self, agent, pub, SNMP_PDU_GET, {kSysDescr}, {}, 0, 0, &id), SNMPAPI_SUCCESS);
    WPARAM w = 0;
    LPARAM l = 0;
    ASSERT_TRUE(m.WaitNotice(&w, &l, 3000));
    EXPECT_EQ(w, static_cast<WPARAM>(SNMPAPI_TL_TIMEOUT));
    EXPECT_EQ(l, id);
    EXPECT_EQ(peer.Accepted(), i);
  }
}

TEST_F(EngineTest, RefusedTcpConnectionIsReportedOnce) {
  uint16_t port = static_cast<uint16_t>(kxtest::FreeLoopbackPort());
  Manager m(Notice::kThread);
  HSNMP_ENTITY self = m.Entity("127.0.0.1", 0, 2);
  HSNMP_ENTITY agent = m.Entity("127.0.0.1", port, 2, 2);
  SnmpSetTimeout(agent, 30);
  HSNMP_CONTEXT pub = m.Community("public");
  smiINT32 id = 0;
  ASSERT_EQ(m.Send(self, agent, pub, SNMP_PDU_GET, {kSysDescr}, {}, 0, 0, &id), SNMPAPI_SUCCESS);
  WPARAM w = 0;
  LPARAM l = 0;
  ASSERT_TRUE(m.WaitNotice(&w, &l, 3000));
  EXPECT_EQ(w, 104u);
  EXPECT_EQ(l, id);
  std::this_thread::sleep_for(std::chrono::milliseconds(1200));
  EXPECT_EQ(m.NoticeCount(), 0u);
}

// A TCP agent that answers two requests with one write: the engine reads
// both answers at once. The application closes its session from the
// callback of the first; the connection that read them goes with the
// session, and the second answer is no longer delivered to either.
TEST_F(EngineTest, SessionClosedFromItsCallbackWhileItsConnectionHasMoreAnswers) {
  int listener = socket(AF_INET, SOCK_STREAM, 0);
  ASSERT_GE(listener, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr *>(&a), sizeof a), 0);
  ASSERT_EQ(listen(listener, 1), 0);
  socklen_t len = sizeof a;
  ASSERT_EQ(getsockname(listener, reinterpret_cast<sockaddr *>(&a), &len), 0);
  Manager m(Notice::kCallback);
  HSNMP_ENTITY self = m.Entity("127.0.0.1", 0, 2);
  HSNMP_ENTITY agent = m.Entity("127.0.0.1", ntohs(a.sin_port), 2, 2);
  SnmpSetTimeout(agent, 3000);
  HSNMP_CONTEXT pub = m.Community("public");
  const HSNMP_SESSION session = m.Session();
  std::atomic<int> calls{0};
  std::atomic<int> closed{-1};
  m.onCallback = [&](WPARAM, LPARAM) {
    if (++calls == 1) closed = static_cast<int>(SnmpClose(session));
  };
  smiINT32 ids[2] = {};
  for (smiINT32 &id : ids)
    ASSERT_EQ(m.Send(self, agent, pub, SNMP_PDU_GET, {kSysDescr}, {}, 0, 0, &id), SNMPAPI_SUCCESS);
  pollfd p{listener, POLLIN, 0};
  ASSERT_EQ(poll(&p, 1, 5000), 1) << "the engine did not connect";
  int connection = accept(listener, nullptr, nullptr);
  ASSERT_GE(connection, 0);
  // Both requests, read whole before anything is answered.
  std::vector<uint8_t> requests;
  auto whole = [&requests] {
    size_t at = 0, count = 0;
    while (requests.size() - at >= 2) {
      size_t length = requests[at + 1], header = 2;
      if (length & 0x80) {
        size_t n = length & 0x7F;
        if (requests.size() - at < 2 + n) break;
        length = 0;
        for (size_t i = 0; i < n; ++i) length = length << 8 | requests[at + 2 + i];
        header += n;
      }
      if (requests.size() - at < header + length) break;
      at += header + length;
      ++count;
    }
    return count;
  };
  while (whole() < 2) {
    pollfd c{connection, POLLIN, 0};
    ASSERT_EQ(poll(&c, 1, 5000), 1) << "the requests did not arrive";
    uint8_t buffer[2048];
    ssize_t n = recv(connection, buffer, sizeof buffer, 0);
    ASSERT_GT(n, 0);
    requests.insert(requests.end(), buffer, buffer + n);
  }
  std::vector<uint8_t> answers;
  for (smiINT32 id : ids) {
    const auto answer =
        kxber::CommunityMessage(1, "public", 0xA2, id, {kxber::VarBind(kSysDescr, kxber::Str("answer"))});
    answers.insert(answers.end(), answer.begin(), answer.end());
  }
  ASSERT_EQ(send(connection, answers.data(), answers.size(), MSG_NOSIGNAL),
            static_cast<ssize_t>(answers.size()));
  // The session's close ends the connection: the agent's side sees its end.
  pollfd c{connection, POLLIN, 0};
  ASSERT_EQ(poll(&c, 1, 5000), 1) << "the connection stayed open";
  uint8_t rest[64];
  EXPECT_EQ(recv(connection, rest, sizeof rest, 0), 0);
  for (int i = 0; i < 500 && closed < 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_EQ(closed.load(), static_cast<int>(SNMPAPI_SUCCESS));
  EXPECT_EQ(calls.load(), 1);
  close(connection);
  close(listener);
}

}  // namespace
