// The engine thread and the engine query: walks of query entries on the
// engine thread equal to net-snmp's answers, the entry kinds' rules, cancel
// and the thread's end.
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "common/QueryEntries.h"
#include "query/SnmpEngineQuery.h"
#include "query/SnmpEngineThread.h"
#include "query_fixture.h"
#include "testsupport/endless_agent.h"
#include "testsupport/udp_socket.h"
#include "testsupport/wait.h"

namespace {

using namespace qtest;

// An engine query over a list of entries that records its notifications
// (they run on the engine thread) for the test thread.
class TestEngineQuery : public TSnmpEngineQuery {
 public:
  ~TestEngineQuery() override {
    // The engine thread may still be starting a run that calls this class's
    // overrides: it lets go before this part of the query goes.
    LetGoOfEngine();
    ClearQueryEntryList(entries);
  }
  bool GetNewOidSet(uint32_t nIndex, PQueryEntry *pEntry) override {
    *pEntry = nIndex < entries.size() ? AsQueryEntry(entries[nIndex]) : nullptr;
    return *pEntry != nullptr;
  }
  bool OnQueryComplete() override {
    Record("complete", [&] {
      for (PSnmpTableEntryDescriptor item : *FResponseList) {
        results.push_back({nettest::OidText(item->m_Oid), nettest::ValueText(item->m_Value)});
        statuses.push_back(item->m_dwErrorStatus);
      }
    });
    return true;
  }
  bool OnQueryTimeout() override {
    Record("timeout", [] {});
    return true;
  }
  bool OnQueryInternalError() override {
    Record("internal-error", [] {});
    return true;
  }
  bool OnUpdateSecureBar(TSnmpProtocolVersion version, TSnmpProtocolTransport, TSecurityLevel) override {
    std::lock_guard<std::mutex> g(lock);
    ++responses;
    lastVersion = version;
    return true;
  }
  // Waits for the first notification that ends the run.
  std::string WaitForEnd(int timeoutMs = 60000) {
    std::unique_lock<std::mutex> g(lock);
    cv.wait_for(g, std::chrono::milliseconds(timeoutMs), [&] { return !ended.empty(); });
    return ended;
  }

  TQueryEntryList entries;
  Bindings results;
  std::vector<DWORD> statuses;
  std::mutex lock;
  std::condition_variable cv;
  std::string ended;
  int responses = 0;
  TSnmpProtocolVersion lastVersion = SPV_SNMPv1;

 private:
  template <class F>
  void Record(const char *what, F &&collect) {
    std::lock_guard<std::mutex> g(lock);
    collect();
    ended = what;
    cv.notify_all();
  }
};

class EngineThreadTest : public QueryTest {
 protected:
  static void SetUpTestSuite() {
    kxtest::SnmpdOptions options;
    options.viewSubtrees = {".1.3.6.1.2.1.1", ".1.3.6.1.2.1.2.2.1.2", ".1.3.6.1.6.3.16"};
    SuiteAgent::Start(options);
  }
  static void TearDownTestSuite() { SuiteAgent::Stop(); }
  void SetUp() override {
    QueryTest::SetUp();
    thread_ = new TSnmpEngineThread(true);
    EngineThread = thread_;
  }
  void TearDown() override {
    if (thread_) {
      EXPECT_EQ(thread_->Stop(), static_cast<int>(kEngineThreadStopped));
      EngineThread = nullptr;
      delete thread_;
    }
    QueryTest::TearDown();
  }
  static void Profile(TSnmpQuery &q, TSnmpProtocolVersion version, bool bulk, int port = 0) {
    TAgentProfile ap;
    LoopbackProfile(ap, port ? port : SuiteAgent::Port(), version);
    ap.bFUseGetBulk = bulk;
    q.SetAgentProfileData(ap);
  }
  static void Add(TestEngineQuery &q, DWORD kind, const std::string &start, const std::string &prefix = "",
                  std::vector<std::string> instances = {}) {
    TStringList list;
    for (const std::string &i : instances) list.Add(i);
    ASSERT_TRUE(
        AddQueryEntryFromText(q.entries, start, "", kind, prefix, instances.empty() ? nullptr : &list));
  }
  static Bindings Walk(const std::string &version, const std::string &root) {
    return NetSnmp({"snmpwalk", "-On", "-Ox", "-Ot", "-Oe", version, "-c", "public",
                    "127.0.0.1:" + std::to_string(SuiteAgent::Port()), root});
  }

  TSnmpEngineThread *thread_ = nullptr;
};

TEST_F(EngineThreadTest, EntriesOfEveryKindGetWhatNetSnmpGives) {
  if (!SuiteAgent::Require()) return;
  for (bool bulk : {false, true}) {
    SCOPED_TRACE(bulk ? "GetBulk" : "GetNext");
    auto q = std::make_unique<TestEngineQuery>();
    Profile(*q, SPV_SNMPv2c, bulk);
    Add(*q, kQuerySingleObject, "1.3.6.1.2.1.1.5.0");
    Add(*q, kQuerySubtree, "1.3.6.1.2.1.1");
    Add(*q, kQueryTableIndexes, "1.3.6.1.2.1.2.2.1.2", "1.3.6.1.2.1.2.2.1.2", {"1", "3"});
    ASSERT_TRUE(q->StartQuery());
    ASSERT_EQ(q->WaitForEnd(), "complete");
    Bindings want = NetSnmp({"snmpget", "-On", "-Ox", "-Ot", "-v2c", "-c", "public",
                             "127.0.0.1:" + std::to_string(SuiteAgent::Port()), ".1.3.6.1.2.1.1.5.0"});
    const Bindings system = Walk("-v2c", ".1.3.6.1.2.1.1");
    want.insert(want.end(), system.begin(), system.end());
    for (const Binding &b : Walk("-v2c", ".1.3.6.1.2.1.2.2.1.2"))
      if (b.name == ".1.3.6.1.2.1.2.2.1.2.1" || b.name == ".1.3.6.1.2.1.2.2.1.2.3") want.push_back(b);
    EXPECT_EQ(Stable(q->results), Stable(want));
    EXPECT_GT(q->responses, 0);
    EXPECT_EQ(q->lastVersion, SPV_SNMPv2c);
    EXPECT_FALSE(q->Pending());
  }
}

// A walk that meets the end of the MIB view at once goes on with the next
// entry; a noSuchName answer to a single object is kept with its status.
TEST_F(EngineThreadTest, EndOfViewAndNoSuchName) {
  if (!SuiteAgent::Require()) return;
  auto q = std::make_unique<TestEngineQuery>();
  Profile(*q, SPV_SNMPv2c, true);
  Add(*q, kQueryTree, "1.3.6.1.6.3.16.9");  // beyond everything the view holds
  Add(*q, kQuerySingleObject, "1.3.6.1.2.1.1.3.0");
  ASSERT_TRUE(q->StartQuery());
  ASSERT_EQ(q->WaitForEnd(), "complete");
  ASSERT_EQ(q->results.size(), 1u);
  EXPECT_EQ(q->results[0].name, ".1.3.6.1.2.1.1.3.0");

  auto v1 = std::make_unique<TestEngineQuery>();
  Profile(*v1, SPV_SNMPv1, false);
  Add(*v1, kQuerySingleObject, "1.3.6.1.2.1.1.99.0");
  Add(*v1, kQuerySingleObject, "1.3.6.1.2.1.1.5.0");
  ASSERT_TRUE(v1->StartQuery());
  ASSERT_EQ(v1->WaitForEnd(), "complete");
  ASSERT_EQ(v1->results.size(), 2u);
  EXPECT_EQ(v1->results[0].name, ".1.3.6.1.2.1.1.99.0");
  EXPECT_EQ(v1->statuses, (std::vector<DWORD>{2, 0}));
}

TEST_F(EngineThreadTest, AnEmptyEntryListLeavesTheQueryIdle) {
  auto q = std::make_unique<TestEngineQuery>();
  Profile(*q, SPV_SNMPv2c, false, 161);
  ASSERT_TRUE(q->StartQuery());
  EXPECT_EQ(q->WaitForEnd(300), "");
  EXPECT_FALSE(q->Pending());
}

// An agent address the engine cannot use: the send is refused and the
// query ends naming it, not as a time-out of an agent never asked.
TEST_F(EngineThreadTest, RefusedSendEndsSayingSo) {
  auto q = std::make_unique<TestEngineQuery>();
  TAgentProfile ap;
  ap.sFAgentAddress = "no-such-host.invalid";
  ap.dwFSnmpProtocolVersion = SPV_SNMPv2c;
  q->SetAgentProfileData(ap);
  Add(*q, kQuerySingleObject, "1.3.6.1.2.1.1.5.0");
  ASSERT_TRUE(q->StartQuery());
  EXPECT_EQ(q->WaitForEnd(20000), "internal-error");
  EXPECT_EQ(q->sFLastFailure, "The request could not be sent to no-such-host.invalid.");
  EXPECT_FALSE(q->Pending());
}

// An agent that answers every request with what it was asked (the name
// never goes forward) ends the walk's entry at its first answer, where the
// walk asked for the same name without end; the next entry still runs.
TEST_F(EngineThreadTest, AnAnswerThatDoesNotGoForwardEndsTheWalk) {
  kxtest::LoopbackUdpSocket agent;
  std::atomic<bool> stop{false};
  std::atomic<int> requests{0};
  // Sends each request back as its response: the PDU's tag becomes a
  // Response's, everything else (request id, bindings) stays.
  std::thread echo([&] {
    while (!stop) {
      std::vector<uint8_t> message = agent.Receive(100);
      if (message.empty()) continue;
      ++requests;
      size_t at = 0;
      auto skipHeader = [&] {  // a tag and its length
        ++at;
        const uint8_t first = message[at++];
        if (first & 0x80) at += first & 0x7F;
      };
      auto skipWhole = [&] {
        ++at;
        size_t size = message[at++];
        if (size & 0x80) {
          const size_t bytes = size & 0x7F;
          size = 0;
          for (size_t k = 0; k < bytes; ++k) size = size << 8 | message[at++];
        }
        at += size;
      };
      skipHeader();  // the message
      skipWhole();   // version
      skipWhole();   // community
      if (at >= message.size()) continue;
      message[at] = 0xA2;
      (void)agent.Reply(message);
    }
  });
  for (bool bulk : {false, true}) {
    SCOPED_TRACE(bulk ? "GetBulk" : "GetNext");
    requests = 0;
    auto q = std::make_unique<TestEngineQuery>();
    Profile(*q, SPV_SNMPv2c, bulk, agent.Port());
    Add(*q, kQueryTree, "1.3.6.1.2.1.1");
    Add(*q, kQueryTree, "1.3.6.1.2.1.2");
    ASSERT_TRUE(q->StartQuery());
    EXPECT_EQ(q->WaitForEnd(20000), "complete");
    EXPECT_EQ(requests.load(), 2);  // one a walk
    EXPECT_TRUE(q->results.empty());
  }
  stop = true;
  echo.join();
}

// Inside a get-bulk answer a binding that goes back ends the entry: what
// came before it is collected, it and the rest are not.
TEST_F(EngineThreadTest, ABindingThatGoesBackInsideAnAnswerEndsTheWalk) {
  kxtest::EngineStartedAgain startedAgain;
  kxtest::EndlessAgent agent;
  ASSERT_TRUE(agent.Listening());
  agent.answer = [](int, HSNMP_VBL out) {
    kxtest::SystemObjects(out, {1, 2, 1, 3});
    return true;
  };
  auto q = std::make_unique<TestEngineQuery>();
  Profile(*q, SPV_SNMPv2c, true, agent.Port());
  Add(*q, kQueryTree, "1.3.6.1.2.1.1");
  ASSERT_TRUE(q->StartQuery());
  EXPECT_EQ(q->WaitForEnd(20000), "complete");
  std::vector<std::string> names;
  for (const auto &r : q->results) names.push_back(r.name);
  EXPECT_EQ(names, (std::vector<std::string>{".1.3.6.1.2.1.1.1.0", ".1.3.6.1.2.1.1.2.0"}));
  EXPECT_EQ(agent.Requests(), 1);
  q.reset();
}

TEST_F(EngineThreadTest, CancelReturnsAfterTheSessionClosed) {
  const int port = kxtest::FreeLoopbackPort();
  const int sock = socket(AF_INET, SOCK_DGRAM, 0);  // a peer that never answers
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(bind(sock, reinterpret_cast<sockaddr *>(&address), sizeof address), 0);
  auto q = std::make_unique<TestEngineQuery>();
  Profile(*q, SPV_SNMPv2c, false, port);
  Add(*q, kQuerySingleObject, "1.3.6.1.2.1.1.5.0");
  ASSERT_TRUE(q->StartQuery());
  ASSERT_TRUE(kxtest::WaitFor([&] { return q->Pending() && q->hSnmpSession != 0; }, 10000));
  ASSERT_TRUE(q->CancelQuery());
  EXPECT_FALSE(q->Pending());
  EXPECT_EQ(q->hSnmpSession, 0u);
  EXPECT_EQ(q->FResponseList, nullptr);
  // Started again, it builds both again.
  ASSERT_TRUE(q->StartQuery());
  ASSERT_TRUE(kxtest::WaitFor([&] { return q->Pending() && q->hSnmpSession != 0; }, 10000));
  EXPECT_NE(q->FResponseList, nullptr);
  // With the engine thread gone, the query cleans up by itself.
  EXPECT_EQ(thread_->Stop(), static_cast<int>(kEngineThreadStopped));
  EXPECT_TRUE(thread_->Finished());
  EXPECT_TRUE(q->CancelQuery());
  EXPECT_FALSE(q->Pending());
  EXPECT_EQ(q->hSnmpSession, 0u);
  EngineThread = nullptr;
  delete thread_;
  thread_ = nullptr;
  close(sock);
}

TEST_F(EngineThreadTest, StopMessageAndTermination) {
  EXPECT_EQ(thread_->Stop(), static_cast<int>(kEngineThreadStopped));
  EXPECT_EQ(WaitForSingleObject(thread_->hTerminationEvent, 0), WAIT_OBJECT_0);
  EngineThread = nullptr;
  delete thread_;
  thread_ = nullptr;
  TSnmpEngineThread terminated(true);
  terminated.Terminate();
  ASSERT_EQ(WaitForSingleObject(terminated.Handle(), 10000), WAIT_OBJECT_0);
  DWORD code = 0;
  ASSERT_TRUE(GetExitCodeThread(terminated.Handle(), &code));
  EXPECT_EQ(code, kEngineThreadTerminated);
  EXPECT_EQ(WaitForSingleObject(terminated.hTerminationEvent, 0), static_cast<DWORD>(WAIT_TIMEOUT));
}

TEST(EngineQueryRules, IndexFilter) {
  struct Case {
    const char *oid;
    DWORD kind;
    const char *prefix;
    std::vector<std::string> instances;
    bool kept;
  } cases[] = {
      {".1.3.6.1.2.1.2.2.1.2.1", kQueryTableIndexes, "1.3.6.1.2.1.2.2.1.2", {"1", "3"}, true},
      {".1.3.6.1.2.1.2.2.1.2.3", kQueryTableIndexes, "1.3.6.1.2.1.2.2.1.2", {"1", "3"}, true},
      {".1.3.6.1.2.1.2.2.1.2.2", kQueryTableIndexes, "1.3.6.1.2.1.2.2.1.2", {"1", "3"}, false},
      {".1.3.6.1.2.1.2.2.1.20.1",
       kQueryTableIndexes,
       "1.3.6.1.2.1.2.2.1.2",
       {"1"},
       false},  // …1.2 is no …1.20
      {".1.3.6.1.2.1.4.22.1.2.5.1", kQueryIndexesRange, "1.3.6.1.2.1.4.22.1", {"1"}, false},  // 1 is no 5.1
      {".1.3.6.1.2.1.4.22.1.2.5.1", kQueryIndexesRange, "1.3.6.1.2.1.4.22.1.2", {"5.1"}, true},
      // Under the entry's prefix any column's row of the instance.
      {".1.3.6.1.2.1.4.22.1.2.5.1", kQueryIndexesRange, "1.3.6.1.2.1.4.22.1", {"5.1"}, true},
      {".1.3.6.1.2.1.2.2.1.10.4", kQueryTableIndexes, "1.3.6.1.2.1.2.2.1", {"1", "4"}, true},
      {".1.3.6.1.2.1.2.2.1.10.14", kQueryTableIndexes, "1.3.6.1.2.1.2.2.1", {"1", "4"}, false},
      // Under the table's prefix (as the info window's properties and its
      // query-set files give it) any column's row of the instance.
      {".1.3.6.1.2.1.6.13.1.1.127.0.0.1.22.127.0.0.1.50196",
       kQueryTableIndexes,
       "1.3.6.1.2.1.6.13",
       {"127.0.0.1.22.127.0.0.1.50196"},
       true},
      {".1.3.6.1.2.1.6.13.1.5.127.0.0.1.22.127.0.0.1.50196",
       kQueryTableIndexes,
       "1.3.6.1.2.1.6.13",
       {"127.0.0.1.22.127.0.0.1.50196"},
       true},
      {".1.3.6.1.2.1.6.13.1.5.127.0.0.1.22.127.0.0.1.50197",
       kQueryTableIndexes,
       "1.3.6.1.2.1.6.13",
       {"127.0.0.1.22.127.0.0.1.50196"},
       false},
      {".1.3.6.1.2.1.2.2.1.10.14", kQueryTableIndexes, "1.3.6.1.2.1.2.2", {"4"}, false},
      {".1.3.6.1.2.1.2.2.1.2.2", kQueryTableIndexes, "1.3.6.1.2.1.2.2.1.2", {}, true},  // no instances: all
      {".1.3.6.1.2.1.2.2.1.2.2", kQueryTableIndexes, "", {"1"}, true},                  // no prefix: all
      {".1.3.6.1.2.1.2.2.1.2.2", kQuerySubtree, "1.3.6.1.2.1.2.2.1.2", {"1"}, true},    // other kinds: all
  };
  ASSERT_EQ(SnmpStartup(nullptr, nullptr, nullptr, nullptr, nullptr), SNMPAPI_SUCCESS);
  for (const Case &c : cases) {
    SCOPED_TRACE(c.oid);
    TQueryEntry entry;
    entry.m_dwOperation = c.kind;
    entry.m_sIndexPrefix = c.prefix;
    entry.m_Indexes = std::make_unique<TStringList>();
    for (const std::string &i : c.instances) entry.m_Indexes->Add(i);
    Oid oid(c.oid);
    EXPECT_EQ(TSnmpEngineQuery::MayOutputInstance(entry, oid.Get()), c.kept);
  }
  SnmpCleanup();
}

TEST(EngineQueryRules, OperationOfAnEntryKind) {
  struct Case {
    TSnmpProtocolVersion version;
    bool bulk;
    DWORD kind;
    uint32_t operation;
  } cases[] = {
      {SPV_SNMPv2c, true, kQuerySingleObject, SNMP_PDU_GET},
      {SPV_SNMPv2c, true, kQueryTree, SNMP_PDU_GETBULK},
      {SPV_SNMPv1, true, kQuerySubtree, SNMP_PDU_GETNEXT},
      {SPV_SNMPv3, false, kQueryRange, SNMP_PDU_GETNEXT},
      {SPV_SNMPv3, true, kQueryIndexesRange, SNMP_PDU_GETBULK},
      {SPV_SNMPv2c, true, 9, SNMP_PDU_GETNEXT},
  };
  for (const Case &c : cases) {
    TSnmpEngineQuery q;
    q.nFSnmpProtocolVersion = c.version;
    q.bFUseGetBulk = c.bulk;
    EXPECT_EQ(q.GetQueryEntryOperation(c.kind), c.operation);
  }
}

}  // namespace
