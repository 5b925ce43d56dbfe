// The info query against snmpd: runs over scalars and table columns equal to
// net-snmp's answers, the messages it posts to its window and their order,
// exact table instances, and its query set.
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "infoquery/SnmpInfoQuery.h"
#include "query/SnmpEngineThread.h"
#include "query_fixture.h"
#include "testsupport/ber_builder.h"
#include "testsupport/tshark.h"
#include "testsupport/udp_socket.h"
#include "testsupport/wait.h"

namespace {

using namespace qtest;

// What the window received, in order.
struct Received {
  UINT message;
  // The query id for messages with a payload, the protocol version for the secure bar message, and
  // 0 for time-outs and reports.
  WPARAM wParam;
  // Compared only for messages without a payload; for the others the window procedure has used it
  // up in taking the payload.
  LPARAM lParam;
  std::string text;
  Bindings bindings;
  std::vector<DWORD> statuses;  // the error status of each binding
};
// Global because the window procedure is a plain function without access to the fixture. SetUp
// empties it, and tests that run several cases empty it again before each one.
std::vector<Received> gReceived;

// Records the query's messages and drops all others; the range test relies on the sent and secure
// bar messages being the lowest and highest numbers.
LRESULT InfoWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message < kInfoQuerySentMessage || message > kInfoQuerySecureBarMessage) return 0;
  Received r{message, wParam, lParam, {}, {}, {}};
  // Taking the payload makes this scope its owner and it is destroyed at the end of the block, so
  // whatever a test needs later is copied out as text here.
  if (auto payload = kx::qt::TakePayload(hwnd, message, lParam)) {
    if (auto *text = dynamic_cast<TInfoQueryText *>(payload.get())) r.text = text->text;
    if (auto *list = dynamic_cast<TInfoQueryResponses *>(payload.get()))
      for (PSnmpTableEntryDescriptor item : list->list) {
        r.bindings.push_back({nettest::OidText(item->m_Oid), nettest::ValueText(item->m_Value)});
        r.statuses.push_back(item->m_dwErrorStatus);
      }
  }
  gReceived.push_back(r);
  return 0;
}

// Runs one query at a time against an agent shared by the whole suite, with a new window and
// engine thread for each test. Queries post to the window, the window procedure fills gReceived,
// and the tests read the outcome from there.
class InfoQueryTest : public QueryTest {
 protected:
  static void SetUpTestSuite() { SuiteAgent::Start(); }
  static void TearDownTestSuite() { SuiteAgent::Stop(); }
  void SetUp() override {
    QueryTest::SetUp();
    gReceived.clear();
    window_ = KxCreateWindow(&InfoWindowProc, "info");
    thread_ = new TSnmpEngineThread(true);
    EngineThread = thread_;
  }
  void TearDown() override {
    // The query goes first because its destructor has to reach a living engine thread to let go of
    // it. The thread is then stopped before it is deleted, and the window outlives both, since
    // they may post to it until then.
    query_.reset();
    EXPECT_EQ(thread_->Stop(), static_cast<int>(kEngineThreadStopped));
    EngineThread = nullptr;
    delete thread_;
    DestroyWindow(window_);
    QueryTest::TearDown();
  }
  // Replaces the fixture's query, which destroys the earlier one and leaves references from
  // earlier calls dangling. Port 0 stands for the suite's agent. The new query has an empty set
  // and the id 7, which the tests look for in the messages.
  TSnmpInfoQuery &Query(TSnmpProtocolVersion version, int port = 0, bool bulk = true) {
    query_ = std::make_unique<TSnmpInfoQuery>(window_, 7);
    TAgentProfile ap;
    LoopbackProfile(ap, port ? port : SuiteAgent::Port(), version);
    ap.bFUseGetBulk = bulk;
    if (version == SPV_SNMPv3)
      UsmUser(ap, kxtest::kShaUser, apHmacSha, kxtest::kShaAuthPassword, ppCfbAes128, kxtest::kAesPassword);
    query_->SetAgentProfileData(ap);
    return *query_;
  }
  bool RunUntilMessage(UINT message, int timeoutMs = 60000) {
    return RunUntil(
        [&] {
          // Searches everything received so far, not just new arrivals, so a message left from an
          // earlier run would end the wait at once.
          for (const Received &r : gReceived)
            if (r.message == message) return true;
          return false;
        },
        timeoutMs);
  }
  static Bindings Walk(const std::string &root) {
    // The output options ask for numeric OIDs, hex strings, raw timeticks and numeric enums, which
    // keeps MIB names and display hints out of the comparison.
    return NetSnmp({"snmpwalk", "-On", "-Ox", "-Ot", "-Oe", "-v2c", "-c", "public",
                    "127.0.0.1:" + std::to_string(SuiteAgent::Port()), root});
  }

  // The texts of the 1128 messages received.
  static std::vector<std::string> Failures() {
    std::vector<std::string> texts;
    for (const Received &r : gReceived)
      if (r.message == kInfoQueryInternalErrorMessage) texts.push_back(r.text);
    return texts;
  }

  HWND window_ = nullptr;
  // Owned by the fixture and deleted in TearDown; the global EngineThread is only a second pointer
  // to it.
  TSnmpEngineThread *thread_ = nullptr;
  std::unique_ptr<TSnmpInfoQuery> query_;
};

// The factory set: the system group, ifNumber.0 and four interface columns.
TEST_F(InfoQueryTest, FactorySetEqualsNetSnmpAndPostsItsMessagesInOrder) {
  if (!SuiteAgent::Require()) return;
  TSnmpInfoQuery &q = Query(SPV_SNMPv2c);
  ASSERT_TRUE(TSnmpInfoQuery::AddFactoryStartStopConditions(q.FQuerySetList));
  ASSERT_EQ(q.FQuerySetList.size(), 6u);
  ASSERT_TRUE(q.StartQuery());
  ASSERT_TRUE(RunUntilMessage(kInfoQueryCompleteMessage));
  // The expected list is put together in the order of the factory set: system group, ifNumber.0,
  // then the columns one after another.
  Bindings want = Walk(".1.3.6.1.2.1.1");
  const Bindings ifNumber =
      NetSnmp({"snmpget", "-On", "-Ox", "-v2c", "-c", "public",
               "127.0.0.1:" + std::to_string(SuiteAgent::Port()), ".1.3.6.1.2.1.2.1.0"});
  want.insert(want.end(), ifNumber.begin(), ifNumber.end());
  for (const char *column :
       {".1.3.6.1.2.1.2.2.1.2", ".1.3.6.1.2.1.2.2.1.7", ".1.3.6.1.2.1.2.2.1.10", ".1.3.6.1.2.1.2.2.1.16"}) {
    const Bindings b = Walk(column);
    want.insert(want.end(), b.begin(), b.end());
  }
  const Received &done = gReceived.back();
  // The wait ends as soon as a completion is found anywhere, so checking the last element also
  // shows that no message followed it.
  EXPECT_EQ(done.message, kInfoQueryCompleteMessage);
  EXPECT_EQ(done.wParam, 7u);
  // The net-snmp answers are fetched after the run, so a value that moves in between, such as
  // sysUpTime, can differ in its raw form; both lists go through Stable first.
  EXPECT_EQ(Stable(done.bindings), Stable(want));
  // Every request is announced before its answer is reported; the first
  // names its OID.
  ASSERT_GE(gReceived.size(), 3u);
  EXPECT_EQ(gReceived[0].message, kInfoQuerySentMessage);
  EXPECT_EQ(gReceived[0].text, "Query 1.3.6.1.2.1.1 ...");
  EXPECT_EQ(gReceived[0].wParam, 7u);
  int sent = 0, answered = 0;
  for (const Received &r : gReceived) {
    if (r.message == kInfoQuerySentMessage) ++sent;
    if (r.message == kInfoQuerySecureBarMessage) {
      ++answered;
      // Checked at each answer, not just at the end: sent, answered, sent, answered passes as 1 <=
      // 1 and 2 <= 2, while an answer ahead of its announcement would fail as 1 <= 0.
      EXPECT_LE(answered, sent);
      EXPECT_EQ(r.wParam, static_cast<WPARAM>(SPV_SNMPv2c));
      EXPECT_EQ(r.lParam, static_cast<LPARAM>((SPT_UDP << 16) | slNone));
    }
  }
  EXPECT_EQ(sent, answered);
  // Nothing posted is left unclaimed: the window procedure took each payload.
  EXPECT_EQ(kx::qt::PendingPayloadCount(), 0u);
  // The query set stays for the next run.
  EXPECT_EQ(q.FQuerySetList.size(), 6u);
}

// SNMPv3: the time synchronisation is reported (1127) and the run goes on.
TEST_F(InfoQueryTest, SnmpV3RunReportsItsSynchronisation) {
  if (!SuiteAgent::Require()) return;
  TSnmpInfoQuery &q = Query(SPV_SNMPv3);
  ASSERT_TRUE(
      AddQueryEntryFromText(q.FQuerySetList, "1.3.6.1.2.1.1.5.0", "", kQuerySingleObject, "", nullptr));
  ASSERT_TRUE(q.StartQuery());
  ASSERT_TRUE(RunUntilMessage(kInfoQueryCompleteMessage));
  std::vector<UINT> order;
  for (const Received &r : gReceived) order.push_back(r.message);
  // The exact sequence also shows that the request repeated after the synchronisation is not
  // announced a second time: one sent message, though the agent was asked twice.
  EXPECT_EQ(order, (std::vector<UINT>{kInfoQuerySentMessage, kInfoQueryReportMessage,
                                      kInfoQuerySecureBarMessage, kInfoQueryCompleteMessage}));
  EXPECT_EQ(gReceived[1].lParam, 7);
  EXPECT_EQ(gReceived[2].wParam, static_cast<WPARAM>(SPV_SNMPv3));
  EXPECT_EQ(gReceived[2].lParam, static_cast<LPARAM>((SPT_UDP << 16) | slAuthPriv));
  ASSERT_EQ(gReceived[3].bindings.size(), 1u);
}

// Chosen instances are whole instances: "1" never admits "127.0.0.1".
TEST_F(InfoQueryTest, TableInstancesMatchExactly) {
  if (!SuiteAgent::Require()) return;
  TSnmpInfoQuery &q = Query(SPV_SNMPv2c);
  const std::string column = "1.3.6.1.2.1.4.20.1.1";  // ipAdEntAddr, indexed by the address
  TStringList one, loopback;
  one.Add("1");
  loopback.Add("127.0.0.1");
  ASSERT_TRUE(AddQueryEntryFromText(q.FQuerySetList, column, "", kQueryTableIndexes, column, &one));
  ASSERT_TRUE(AddQueryEntryFromText(q.FQuerySetList, column, "", kQueryTableIndexes, column, &loopback));
  TStringList descr;
  descr.Add("1");
  ASSERT_TRUE(AddQueryEntryFromText(q.FQuerySetList, "1.3.6.1.2.1.2.2.1.2", "", kQueryTableIndexes,
                                    "1.3.6.1.2.1.2.2.1.2", &descr));
  ASSERT_TRUE(q.StartQuery());
  ASSERT_TRUE(RunUntilMessage(kInfoQueryCompleteMessage));
  const Bindings &got = gReceived.back().bindings;
  // Three entries give two bindings: none from the first, the loopback address from the second and
  // ifDescr.1 from the third.
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0].name, ".1.3.6.1.2.1.4.20.1.1.127.0.0.1");
  EXPECT_EQ(got[1].name, ".1.3.6.1.2.1.2.2.1.2.1");
}

// Starting with an empty set succeeds but posts nothing, not even a completion. That differs from
// a set whose one entry has no start, which does complete, as RootNodes shows.
TEST_F(InfoQueryTest, EmptySetSendsNothing) {
  TSnmpInfoQuery &q = Query(SPV_SNMPv2c, 161);
  ASSERT_TRUE(q.StartQuery());
  // The condition is never true, so this waits the full time and gives a stray message the chance
  // to arrive.
  RunUntil([] { return false; }, 500);
  EXPECT_TRUE(gReceived.empty());
  EXPECT_FALSE(q.Pending());
}

TEST_F(InfoQueryTest, TimeOutIsPostedAndDestroyCancels) {
  const int port = kxtest::FreeLoopbackPort();
  // The socket is bound but never read. A closed port could be answered with an ICMP port
  // unreachable, which is not the silence that a time-out needs.
  const int sock = socket(AF_INET, SOCK_DGRAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(bind(sock, reinterpret_cast<sockaddr *>(&address), sizeof address), 0);
  TSnmpInfoQuery &q = Query(SPV_SNMPv2c, port);
  q.nFTimeout = 1;
  // Without retransmits the first unanswered request already ends the run.
  q.nFRetransmits = 0;
  ASSERT_TRUE(
      AddQueryEntryFromText(q.FQuerySetList, "1.3.6.1.2.1.1.5.0", "", kQuerySingleObject, "", nullptr));
  ASSERT_TRUE(q.StartQuery());
  ASSERT_TRUE(RunUntilMessage(kInfoQueryTimeoutMessage, 20000));
  EXPECT_EQ(gReceived.front().message, kInfoQuerySentMessage);
  EXPECT_EQ(gReceived.back().lParam, 7);
  // Destroying a running query cancels it first.
  ASSERT_TRUE(q.StartQuery());
  // Waits until the run is under way, so that the destructor meets a pending request and not just
  // a queued start.
  ASSERT_TRUE(kxtest::WaitFor([&] { return q.Pending(); }, 10000));
  // The query goes before the socket is closed, which keeps the port silent for as long as the
  // query exists.
  query_.reset();
  close(sock);
}

TEST_F(InfoQueryTest, RootNodes) {
  TSnmpInfoQuery &q = Query(SPV_SNMPv2c, 161);
  q.SetRootNode(kInfoFullTreeRoot);
  q.SetRootNode(kInfoFullTreeRoot);         // appends
  q.SetRootNode("vantage_info_full_tree");  // case matters: no such OID, no start
  q.SetRootNode("");                        // nothing
  // Two full tree entries and the unresolved name; the empty name added none.
  ASSERT_EQ(q.FQuerySetList.size(), 3u);
  PQueryEntry full = AsQueryEntry(q.FQuerySetList[0]);
  ASSERT_NE(full, nullptr);
  EXPECT_EQ(full->m_dwOperation, static_cast<DWORD>(kQueryTree));
  ASSERT_EQ(full->m_StartOid.len, 1u);
  EXPECT_EQ(full->m_StartOid.ptr[0], 0u);
  PQueryEntry none = AsQueryEntry(q.FQuerySetList[2]);
  ASSERT_NE(none, nullptr);
  EXPECT_EQ(none->m_StartOid.len, 0u);
  // An entry without a start is passed over: the run ends at once.
  ClearQueryEntryList(q.FQuerySetList);
  q.SetRootNode("1.3.6.1.2.1.99");  // no loaded MIB node
  ASSERT_TRUE(q.StartQuery());
  // The completion arrives although nothing could be asked, so a window waiting for the end of the
  // run is still told.
  ASSERT_TRUE(RunUntilMessage(kInfoQueryCompleteMessage, 10000));
  EXPECT_TRUE(gReceived.back().bindings.empty());
}

// Walks send GetBulk only when an SNMPv2c profile asks for it, else GetNext.
TEST_F(InfoQueryTest, WalksUseGetBulkOnlyWhenSnmpV2cAsks) {
  if (!SuiteAgent::Require()) return;
  struct Case {
    TSnmpProtocolVersion version;
    bool bulk;
    const char *request;  // snmp.data: 1 get-next, 5 get-bulk
    int packets;          // sysDescr alone: two requests by GetNext, one by GetBulk, and their answers
  };
  for (const Case &c :
       {Case{SPV_SNMPv1, true, "1", 4}, Case{SPV_SNMPv2c, false, "1", 4}, Case{SPV_SNMPv2c, true, "5", 2}}) {
    SCOPED_TRACE(std::to_string(c.version) + (c.bulk ? " bulk" : " no bulk"));
    // Without this, the completion of the previous case would satisfy the wait below before the
    // new run has finished.
    gReceived.clear();
    TSnmpInfoQuery &q = Query(c.version, 0, c.bulk);
    ASSERT_TRUE(AddQueryEntryFromText(q.FQuerySetList, "1.3.6.1.2.1.1.1", "", kQuerySubtree, "", nullptr));
    kxtest::TsharkCapture capture;
    // The capture has to be running before the query starts, or the first request could be missed.
    // It is given the number of packets expected for the case.
    const bool capturing = capture.Start(SuiteAgent::Port(), c.packets, 20);
    ASSERT_TRUE(q.StartQuery());
    ASSERT_TRUE(RunUntilMessage(kInfoQueryCompleteMessage));
    EXPECT_EQ(gReceived.back().bindings.size(), 1u);
    // Looked at only after the run, so the binding count is checked even where tshark is missing.
    // A capture that fails although the tool is there fails the test.
    if (!capturing) {
      KXTEST_REQUIRE_TOOL("tshark");
      FAIL() << capture.Error();
    }
    int requests = 0;
    for (const std::string &type : capture.Fields({"snmp.data"})) {
      if (type == "2") continue;  // the agent's responses
      EXPECT_EQ(type, c.request);
      ++requests;
    }
    // Guards the loop above, which would pass without a single check if the capture held no
    // requests.
    EXPECT_GT(requests, 0);
  }
}

// Crafted answers from a hand-played agent: a walk keeps the bindings
// before the error index and ends its entry; a response without bindings
// ends the run with a text naming it.
TEST_F(InfoQueryTest, ErrorIndexKeepsTheBindingsBeforeItAndAnEmptyResponseEndsTheRun) {
  struct Case {
    const char *name;
    bool empty;
  };
  for (const Case &c : {Case{"error index 3", false}, Case{"no bindings", true}}) {
    SCOPED_TRACE(c.name);
    gReceived.clear();
    kxtest::LoopbackUdpSocket agent;
    TSnmpInfoQuery &q = Query(SPV_SNMPv2c, agent.Port(), true);
    q.nFTimeout = 5;
    ASSERT_TRUE(AddQueryEntryFromText(q.FQuerySetList, "1.3.6.1.2.1.1", "", kQuerySubtree, "", nullptr));
    ASSERT_TRUE(q.StartQuery());
    const std::vector<uint8_t> request = agent.Receive(20000);
    ASSERT_FALSE(request.empty());
    // The crafted answer has to repeat the request's id, since that is how an SNMP response is
    // matched to its request.
    const int64_t id = kxber::RequestIdOf(request);
    if (c.empty) {
      // In these messages the leading 1 is the wire number of SNMPv2c and 0xA2 is the tag of a
      // response PDU.
      ASSERT_TRUE(agent.Reply(kxber::CommunityMessage(1, "public", 0xA2, id, {})));
      ASSERT_TRUE(RunUntilMessage(kInfoQueryInternalErrorMessage, 20000));
      EXPECT_EQ(Failures(), (std::vector<std::string>{"Response without bindings."}));
    } else {
      // Error status 5 with index 3. The index counts from 1, so it points at sysUpTime: bindings
      // 1 and 2 are kept and the third is dropped, which gives the two names checked below.
      ASSERT_TRUE(agent.Reply(
          kxber::CommunityMessage(1, "public", 0xA2, id,
                                  {kxber::VarBind("1.3.6.1.2.1.1.1.0", kxber::Str("box")),
                                   kxber::VarBind("1.3.6.1.2.1.1.2.0", kxber::Oid("1.3.6.1.4.1.8072")),
                                   kxber::VarBind("1.3.6.1.2.1.1.3.0", kxber::Int(7, 0x43))},
                                  5, 3)));
      ASSERT_TRUE(RunUntilMessage(kInfoQueryCompleteMessage, 20000));
      const Bindings &got = gReceived.back().bindings;
      ASSERT_EQ(got.size(), 2u);
      EXPECT_EQ(got[0].name, ".1.3.6.1.2.1.1.1.0");
      EXPECT_EQ(got[1].name, ".1.3.6.1.2.1.1.2.0");
      EXPECT_TRUE(Failures().empty());
      // The entry ended there: nothing more was asked.
      EXPECT_TRUE(agent.Receive(300).empty());
    }
    EXPECT_FALSE(q.Pending());
  }
}

// tooBig names no binding (error index 0): SNMPv2c answers it without
// bindings, SNMPv1 with the request's own. A Get shows the error on the name
// it asked for, a walk keeps nothing of that answer, and either way the run
// goes on with the next entry.
TEST_F(InfoQueryTest, TooBigEndsOnlyItsEntryAndAGetShowsTheError) {
  struct Case {
    const char *name;
    TSnmpProtocolVersion version;
    DWORD kind;
  };
  const Case cases[] = {
      {"v2c get", SPV_SNMPv2c, kQuerySingleObject},
      {"v1 get", SPV_SNMPv1, kQuerySingleObject},
      {"v2c walk", SPV_SNMPv2c, kQuerySubtree},
      {"v1 walk", SPV_SNMPv1, kQuerySubtree},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    gReceived.clear();
    kxtest::LoopbackUdpSocket agent;
    TSnmpInfoQuery &q = Query(c.version, agent.Port(), true);
    q.nFTimeout = 5;
    // A Get needs a whole instance, hence the trailing .0, while a walk starts from the group.
    const char *first = c.kind == kQuerySingleObject ? "1.3.6.1.2.1.1.1.0" : "1.3.6.1.2.1.1";
    ASSERT_TRUE(AddQueryEntryFromText(q.FQuerySetList, first, "", c.kind, "", nullptr));
    // The second entry is the same in all cases; its arrival in the result proves that the error
    // did not end the run.
    ASSERT_TRUE(
        AddQueryEntryFromText(q.FQuerySetList, "1.3.6.1.2.1.1.5.0", "", kQuerySingleObject, "", nullptr));
    ASSERT_TRUE(q.StartQuery());
    // SNMPv1 is 0 on the wire and SNMPv2c is 1, so the enum value is not sent as it is.
    const int version = c.version == SPV_SNMPv1 ? 0 : 1;
    std::vector<uint8_t> request = agent.Receive(20000);
    ASSERT_FALSE(request.empty());
    const int64_t id = kxber::RequestIdOf(request);
    // Status 1 is tooBig. The two forms differ in their bindings: version 1 repeats the requested
    // name with a null value, version 2c sends an empty list.
    ASSERT_TRUE(agent.Reply(version == 0
                                ? kxber::CommunityMessage(version, "public", 0xA2, id,
                                                          {kxber::VarBind(first, kxber::Null())}, 1, 0)
                                : kxber::CommunityMessage(version, "public", 0xA2, id, {}, 1, 0)));
    // The second entry is still asked for.
    request = agent.Receive(20000);
    ASSERT_FALSE(request.empty());
    // The id is read again from the second request; the first id would belong to an answer already
    // handled.
    ASSERT_TRUE(
        agent.Reply(kxber::CommunityMessage(version, "public", 0xA2, kxber::RequestIdOf(request),
                                            {kxber::VarBind("1.3.6.1.2.1.1.5.0", kxber::Str("box"))})));
    ASSERT_TRUE(RunUntilMessage(kInfoQueryCompleteMessage, 20000));
    EXPECT_TRUE(Failures().empty());
    const Received &done = gReceived.back();
    std::vector<std::string> names;
    for (const auto &b : done.bindings) names.push_back(b.name);
    if (c.kind == kQuerySingleObject) {
      // The failed name is listed with status 1 ahead of the good answer with status 0. In the 2c
      // case the response held no bindings, so that name can only come from the request.
      EXPECT_EQ(names, (std::vector<std::string>{".1.3.6.1.2.1.1.1.0", ".1.3.6.1.2.1.1.5.0"}));
      EXPECT_EQ(done.statuses, (std::vector<DWORD>{1, 0}));
    } else {
      // With index 0 there are no bindings before the error to keep, so the walk adds nothing, not
      // even the null binding that version 1 sent back.
      EXPECT_EQ(names, (std::vector<std::string>{".1.3.6.1.2.1.1.5.0"}));
      EXPECT_EQ(done.statuses, (std::vector<DWORD>{0}));
    }
    EXPECT_FALSE(q.Pending());
  }
}

// An SNMPv3 report the engine does not answer with a resend (an unknown
// user) ends the run with a text naming the report.
TEST_F(InfoQueryTest, ReportWithoutResendEndsTheRun) {
  if (!SuiteAgent::Require()) return;
  // Built by hand because Query would set up the user that the agent knows.
  query_ = std::make_unique<TSnmpInfoQuery>(window_, 7);
  TAgentProfile ap;
  LoopbackProfile(ap, SuiteAgent::Port(), SPV_SNMPv3);
  UsmUser(ap, "nobodyKnowsMe", apHmacSha, kxtest::kShaAuthPassword, ppCfbAes128, kxtest::kAesPassword);
  query_->SetAgentProfileData(ap);
  ASSERT_TRUE(
      AddQueryEntryFromText(query_->FQuerySetList, "1.3.6.1.2.1.1.5.0", "", kQuerySingleObject, "", nullptr));
  ASSERT_TRUE(query_->StartQuery());
  ASSERT_TRUE(RunUntilMessage(kInfoQueryInternalErrorMessage, 30000));
  EXPECT_EQ(Failures(), (std::vector<std::string>{"Report received: usmStatsUnknownUserNames.0"}));
  EXPECT_EQ(gReceived.back().wParam, 7u);
  EXPECT_FALSE(query_->Pending());
  // A run that ends in an internal error posts no completion as well, so a window has to treat
  // either message as the end.
  for (const Received &r : gReceived) EXPECT_NE(r.message, kInfoQueryCompleteMessage);
}

}  // namespace
