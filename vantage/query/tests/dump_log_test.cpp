// A query's dumps into the results pane and its temporary snapshot logs:
// the lines and their kinds of text, the numbering colours, a golden log of
// a fixed binding list, a log of an snmpd walk read back by the snapshot
// reader and served again by mimic, and a log that meets a full disk.
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/process.h"
#include "query_fixture.h"
#include "snapshot/AgentSnapshotFile.h"
#include "testsupport/hex.h"
#include "testsupport/source_tree.h"

namespace {

using namespace qtest;
namespace fs = std::filesystem;

std::vector<BYTE> FileBytes(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<BYTE>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// A binding list of the query's session.
HSNMP_VBL FixedBindings(HSNMP_SESSION s) {
  HSNMP_VBL vbl = SnmpCreateVbl(s, nullptr, nullptr);
  auto add = [&](const char *text, smiVALUE v) {
    Oid o(text);
    smiOID oid = o.Get();
    SnmpSetVb(vbl, 0, &oid, &v);
  };
  smiVALUE v{};
  v.syntax = SNMP_SYNTAX_INT;
  v.value.sNumber = -5;
  add(".1.3.6.1.2.1.1.7.0", v);
  static char name[] = "lab";
  v = smiVALUE{};
  v.syntax = SNMP_SYNTAX_OCTETS;
  v.value.string = {3, reinterpret_cast<smiLPBYTE>(name)};
  add(".1.3.6.1.2.1.1.5.0", v);
  static smiUINT32 ids[] = {1, 3, 6, 1, 4, 1, 32473};
  v = smiVALUE{};
  v.syntax = SNMP_SYNTAX_OID;
  v.value.oid = {7, ids};
  add(".1.3.6.1.2.1.1.2.0", v);
  static BYTE address[] = {10, 0, 0, 1};
  v = smiVALUE{};
  v.syntax = SNMP_SYNTAX_IPADDR;
  v.value.string = {4, address};
  add(".1.3.6.1.2.1.4.20.1.1.10.0.0.1", v);
  v = smiVALUE{};
  v.syntax = SNMP_SYNTAX_CNTR64;
  v.value.hNumber = {1, 2};
  add(".1.3.6.1.2.1.31.1.1.1.6.1", v);
  v = smiVALUE{};
  v.syntax = SNMP_SYNTAX_ENDOFMIBVIEW;
  add(".1.3.6.1.2.1.31.1.1.1.6.1", v);
  v.syntax = SNMP_SYNTAX_INT;
  add(".1.3.6.1.2.1.99.0", v);  // after the end: never logged
  return vbl;
}

class DumpLogTest : public QueryTest {
 protected:
  std::unique_ptr<TSnmpQuery> Connected(TSnmpProtocolVersion version, int port = 161,
                                        TTransportProtocol transport = tpUdp) {
    auto q = std::make_unique<TSnmpQuery>();
    TAgentProfile ap;
    LoopbackProfile(ap, port, version);
    ap.dwFSnmpProtocolTransport = transport;
    q->SetAgentProfileData(ap);
    EXPECT_TRUE(q->SnmpInitConnection());
    return q;
  }
  // snmpd's view for the tests that ask an agent: the system group.
  static kxtest::SnmpdOptions SystemGroupView() {
    kxtest::SnmpdOptions options;
    options.viewSubtrees = {".1.3.6.1.2.1.1"};
    return options;
  }
  // An SNMPv2c query of the agent at port whose binding names the system group.
  std::unique_ptr<TSnmpQuery> SystemGroupQuery(int port) {
    auto q = Connected(SPV_SNMPv2c, port);
    Oid root(".1.3.6.1.2.1.1");
    smiOID oid = root.Get();
    q->AddBinding(oid, NullValue());
    return q;
  }
};

TEST_F(DumpLogTest, SingleLineDumps) {
  auto q = Connected(SPV_SNMPv2c, 10161);
  struct Case {
    uint32_t operation;
    const char *name;
  } cases[] = {{SNMP_PDU_GET, "Get"},          {SNMP_PDU_GETNEXT, "Get next"}, {SNMP_PDU_SET, "Set"},
               {SNMP_PDU_V1TRAP, "Trap (v1)"}, {SNMP_PDU_GETBULK, "Get bulk"}, {SNMP_PDU_INFORM, "Inform"},
               {SNMP_PDU_TRAP, "Trap (v2)"},   {SNMP_PDU_REPORT, "Report"},    {0xA9, "Bad operation"}};
  for (const Case &c : cases) {
    window_.pieces.clear();
    q->nFSnmpOperation = c.operation;
    q->DumpSnmpOperation();
    ASSERT_EQ(window_.pieces.size(), 2u);
    EXPECT_EQ(window_.pieces[0].text, "Operation: ");
    EXPECT_EQ(window_.pieces[0].kind, TQueryResultsText::NormalText);
    EXPECT_EQ(window_.pieces[1].text, c.name);
    EXPECT_EQ(window_.pieces[1].kind, TQueryResultsText::ProtocolInfo);
    EXPECT_TRUE(window_.pieces[1].endsLine);
    EXPECT_EQ(window_.locks, 0);
  }
  window_.text.clear();
  q->DumpSnmpProtocolVersion();
  EXPECT_EQ(window_.text, "Protocol version: SNMPv2c\n");
  // Both lines name the transport the agent's entity is on.
  auto expectLines = [this](TSnmpQuery &query, const std::string &transport) {
    window_.text.clear();
    window_.pieces.clear();
    query.DumpSnmpTransport();
    EXPECT_EQ(
        window_.text.rfind(
            "\nRemote address: 127.0.0.1  port: 10161 transport: " + transport + "\nLocal address: ", 0),
        0u)
        << window_.text;
    EXPECT_NE(window_.text.find(" transport: " + transport + "\n", 50), std::string::npos) << window_.text;
  };
  expectLines(*q, "IP/UDP");
  // Labels in the normal colour, values in the transport colour.
  const auto &p = window_.pieces;
  EXPECT_EQ(p[1].text, "Remote address: ");
  EXPECT_EQ(p[1].kind, TQueryResultsText::NormalText);
  EXPECT_EQ(p[2].text, "127.0.0.1");
  EXPECT_EQ(p[2].kind, TQueryResultsText::TransportInfo);
  EXPECT_EQ(p[6].text, "IP/UDP");
  EXPECT_EQ(p[6].kind, TQueryResultsText::TransportInfo);

  // Over TCP both name TCP, as the contact's lines do, also when written
  // before the send puts the entity on its transport (a single operation's).
  auto tcp = Connected(SPV_SNMPv2c, 10161, tpTcp);
  expectLines(*tcp, "IP/TCP");
  ASSERT_EQ(SnmpSetTransportDomain(tcp->hAgentEntity, 2), SNMPAPI_SUCCESS);
  expectLines(*tcp, "IP/TCP");
  // The transport security model over UDP and over TCP.
  for (const auto &[transport, text] : {std::pair{tpUdp, "IP/UDP/DTLS"}, std::pair{tpTcp, "IP/TCP/TLS"}}) {
    auto secure = Connected(SPV_SNMPv3, 10161, transport);
    secure->dwFSecurityModel = smTsm;
    expectLines(*secure, text);
  }
}

TEST_F(DumpLogTest, BindingNumbersTurnToTheErrorColourFromTheErrorIndex) {
  auto q = Connected(SPV_SNMPv2c);
  HSNMP_VBL vbl = FixedBindings(q->GetSessionHandle());
  q->DumpSnmpBindings(vbl, 3, 2, 10, true, true, 0, true);
  std::vector<std::pair<std::string, TQueryResultsText>> numbers;
  for (size_t i = 0; i < window_.pieces.size(); ++i)
    if (window_.pieces[i].text == ": ")
      numbers.emplace_back(window_.pieces[i - 1].text, window_.pieces[i - 1].kind);
  ASSERT_GE(numbers.size(), 4u);
  EXPECT_EQ(numbers[0], std::make_pair(std::string("11"), TQueryResultsText::Number));
  EXPECT_EQ(numbers[1], std::make_pair(std::string("12"), TQueryResultsText::Number));
  EXPECT_EQ(numbers[2], std::make_pair(std::string("13"), TQueryResultsText::Error));
  EXPECT_EQ(numbers[3], std::make_pair(std::string("14"), TQueryResultsText::Error));
  EXPECT_EQ(window_.locks, 0);
  // The maximum index is not written; a cancel stops before the next binding.
  window_.pieces.clear();
  q->DumpSnmpBindings(vbl, 0, 0, 0, false, true, 3, false);
  EXPECT_EQ(window_.pieces.size(), 2u);
  struct CancellingWindow : RecordingWindow {
    TSnmpQuery *query = nullptr;
    void SnmpOutputValue(const smiOID &oid, const smiVALUE &value, bool response) override {
      RecordingWindow::SnmpOutputValue(oid, value, response);
      if (pieces.size() == 2) query->CancelDump();
    }
  } cancelling;
  cancelling.query = q.get();
  SetQueryMainWindow(&cancelling);
  q->DumpSnmpBindings(vbl, 0, 0, 0, false, true, 0, false);
  EXPECT_EQ(cancelling.pieces.size(), 2u);
  SetQueryMainWindow(&window_);
  SnmpFreeVbl(vbl);
}

// The log of a fixed binding list, written in one go, is the golden file:
// the header with the count, times and the address cut to 24 characters,
// one record per binding up to the endOfMibView, the closing record.
TEST_F(DumpLogTest, GoldenLogOfAFixedBindingList) {
  auto q = Connected(SPV_SNMPv2c);
  HSNMP_VBL vbl = FixedBindings(q->GetSessionHandle());
  q->SetLogToFileOne(true, "agent-with-a-long-name.example.net", 45000.5, 0);
  const std::string path = q->sFLogFileName;
  ASSERT_FALSE(path.empty());
  EXPECT_EQ(fs::path(path).filename().string().rfind("m6walk", 0), 0u);
  struct stat st {};
  ASSERT_EQ(stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  ASSERT_TRUE(q->LogQuery(vbl, 0, 0));
  q->SetLogToFileOne(false, "", 0, 45000.75);
  EXPECT_EQ(q->nFLogNumberOfBindings, 5);
  const std::vector<BYTE> golden =
      FileBytes(kxtest::SourcePath("vantage/query/tests/data/fixed_bindings.asf").string());
  ASSERT_FALSE(golden.empty());
  EXPECT_EQ(FileBytes(path), golden);
  TAgentSnapshotSide side;
  ASSERT_TRUE(LoadFileBinary(path, side).ok);
  EXPECT_EQ(side.list.size(), 5u);
  EXPECT_EQ(side.agentAddress, "agent-with-a-long-name.e");
  EXPECT_EQ(side.startTime, 45000.5);
  EXPECT_EQ(side.endTime, 45000.75);
  SnmpFreeVbl(vbl);
  // The unit's end deletes the run's logs.
  SnmpQueryUnitDone();
  EXPECT_FALSE(fs::exists(path));
  SnmpQueryUnitInit();
}

TEST_F(DumpLogTest, EmptyLogAndReplacingTheLastOne) {
  auto q = Connected(SPV_SNMPv2c);
  std::string last;
  bool saveEnabled = false;
  ASSERT_TRUE(q->EnableAgentSnapshotLogging(last, true, [&](bool on) { saveEnabled = on; }));
  ASSERT_FALSE(last.empty());
  EXPECT_TRUE(saveEnabled);
  q->SetLogToFile(false);
  const std::vector<BYTE> bytes = FileBytes(last);
  ASSERT_EQ(bytes.size(), kAsfHeaderSize + kAsfTrailerSize);
  TAgentSnapshotSide side;
  ASSERT_TRUE(LoadFileBinary(last, side).ok);
  EXPECT_TRUE(side.list.empty());
  EXPECT_GT(side.startTime, 0);
  EXPECT_GE(side.endTime, side.startTime);
  const std::string first = last;
  ASSERT_TRUE(q->EnableAgentSnapshotLogging(last, true, [&](bool on) { saveEnabled = on; }));
  EXPECT_FALSE(fs::exists(first));
  EXPECT_NE(last, first);
  EXPECT_TRUE(saveEnabled);
}

// A full disk stops the log and says so; nothing is thrown through the dispatcher.
TEST_F(DumpLogTest, WriteErrorTurnsLoggingOffAndIsReported) {
  auto q = Connected(SPV_SNMPv2c);
  q->SetLogToFile(true);
  ASSERT_TRUE(q->GetLogToFile());
  HSNMP_VBL vbl = FixedBindings(q->GetSessionHandle());
  rlimit old{};
  getrlimit(RLIMIT_FSIZE, &old);
  signal(SIGXFSZ, SIG_IGN);
  rlimit tiny = old;
  tiny.rlim_cur = kAsfHeaderSize + 100;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &tiny), 0);
  EXPECT_TRUE(q->LogQuery(vbl, 0, 0));
  setrlimit(RLIMIT_FSIZE, &old);
  EXPECT_FALSE(q->GetLogToFile());
  EXPECT_EQ(q->hFLogStream, nullptr);
  EXPECT_NE(window_.text.find("Agent snapshot logging stopped"), std::string::npos) << window_.text;
  EXPECT_FALSE(q->LogQuery(vbl, 0, 0));
  SnmpFreeVbl(vbl);
}

// An answer goes to the log before its success handler runs, or, when the
// handler takes that on (a walk sends its next request first), where the
// handler calls LogAnswer, and after the handler when it does not.
TEST_F(DumpLogTest, AnswerIsLoggedWhereItsHandlerSays) {
  KXTEST_REQUIRE_TOOL("snmpd");
  kxtest::Snmpd agent(SystemGroupView());
  ASSERT_TRUE(agent.Start()) << agent.Error();
  struct Case {
    bool inHandler;
    bool handlerLogs;
    int32_t atEntry;  // bindings logged when the handler starts
  };
  for (const Case c : {Case{false, false, 1}, Case{true, true, 0}, Case{true, false, 0}}) {
    SCOPED_TRACE(c.inHandler * 10 + c.handlerLogs);
    auto q = SystemGroupQuery(agent.Port());
    q->nFSnmpOperation = SNMP_PDU_GETNEXT;
    std::string log;
    ASSERT_TRUE(q->EnableAgentSnapshotLogging(log, false));
    q->bFLogAnswerInHandler = c.inHandler;
    int32_t atEntry = -1, afterCall = -1;
    bool done = false;
    q->FOnSnmpSuccess = [&](TSnmpQuery *s, HSNMP_SESSION, HSNMP_ENTITY, HSNMP_ENTITY, HSNMP_CONTEXT, HSNMP_PDU,
                            HSNMP_VBL) {
      atEntry = s->nFLogNumberOfBindings;
      if (c.handlerLogs) {
        s->LogAnswer();
        afterCall = s->nFLogNumberOfBindings;
        s->LogAnswer();  // once only
      }
      done = true;
    };
    ASSERT_TRUE(q->DoQuery(false, false));
    ASSERT_TRUE(RunUntil([&] { return done; }, 30000));
    EXPECT_EQ(atEntry, c.atEntry);
    if (c.handlerLogs) {
      EXPECT_EQ(afterCall, 1);
    }
    EXPECT_EQ(q->nFLogNumberOfBindings, 1);
    q->SetLogToFile(false);
    TAgentSnapshotSide side;
    ASSERT_TRUE(LoadFileBinary(log, side).ok);
    ASSERT_EQ(side.list.size(), 1u);
    EXPECT_EQ(nettest::OidText(side.list[0]->m_Oid), ".1.3.6.1.2.1.1.1.0");
  }
}

// An answer's bindings are read out of its list once for its handling: what
// its handler dumps and logs is what the list holds, also after the handler
// took a binding out of it.
TEST_F(DumpLogTest, TheAnswerBeingHandledDumpsAndLogsWhatItsListHolds) {
  KXTEST_REQUIRE_TOOL("snmpd");
  kxtest::Snmpd agent(SystemGroupView());
  ASSERT_TRUE(agent.Start()) << agent.Error();
  auto q = SystemGroupQuery(agent.Port());
  q->nFSnmpOperation = SNMP_PDU_GETBULK;
  q->dwFMaxRepetitions = 4;
  std::string log;
  ASSERT_TRUE(q->EnableAgentSnapshotLogging(log, false));
  q->bFLogAnswerInHandler = true;
  std::string whole, shorter;
  HSNMP_VBL copy = 0;
  bool done = false;
  q->FOnSnmpSuccess = [&](TSnmpQuery *s, HSNMP_SESSION session, HSNMP_ENTITY, HSNMP_ENTITY, HSNMP_CONTEXT,
                          HSNMP_PDU, HSNMP_VBL vbl) {
    copy = SnmpDuplicateVbl(session, vbl);
    window_.text.clear();
    s->DumpSnmpBindings(vbl, 0, 0, 0, false, true, 0, false);
    whole = window_.text;
    s->LogAnswer();
    ASSERT_EQ(SnmpDeleteVb(vbl, 1), SNMPAPI_SUCCESS);
    window_.text.clear();
    s->DumpSnmpBindings(vbl, 0, 0, 0, false, true, 0, false);
    shorter = window_.text;
    done = true;
  };
  ASSERT_TRUE(q->DoQuery(false, false));
  ASSERT_TRUE(RunUntil([&] { return done; }, 30000));
  ASSERT_NE(copy, 0u);
  // The same list dumped outside any answer's handling.
  window_.text.clear();
  q->DumpSnmpBindings(copy, 0, 0, 0, false, true, 0, false);
  EXPECT_EQ(whole, window_.text);
  EXPECT_EQ(std::count(whole.begin(), whole.end(), '\n'), 4);
  ASSERT_EQ(SnmpDeleteVb(copy, 1), SNMPAPI_SUCCESS);
  window_.text.clear();
  q->DumpSnmpBindings(copy, 0, 0, 0, false, true, 0, false);
  EXPECT_EQ(shorter, window_.text);
  EXPECT_EQ(std::count(shorter.begin(), shorter.end(), '\n'), 3);
  SnmpFreeVbl(copy);
  q->SetLogToFile(false);
  TAgentSnapshotSide side;
  ASSERT_TRUE(LoadFileBinary(log, side).ok);
  ASSERT_EQ(side.list.size(), 4u);
  EXPECT_EQ(nettest::OidText(side.list[0]->m_Oid), ".1.3.6.1.2.1.1.1.0");
}

// A GetBulk answer that runs on past the walk's stop OID is logged up to it:
// the snapshot holds what the walk shows, not the objects after the subtree.
TEST_F(DumpLogTest, AnAnswerIsLoggedUpToTheWalksEnd) {
  KXTEST_REQUIRE_TOOL("snmpd");
  kxtest::Snmpd agent(SystemGroupView());
  ASSERT_TRUE(agent.Start()) << agent.Error();
  auto q = SystemGroupQuery(agent.Port());
  q->nFSnmpOperation = SNMP_PDU_GETBULK;
  q->dwFMaxRepetitions = 4;
  Oid end(".1.3.6.1.2.1.1.2.0");
  ASSERT_TRUE(q->SetStopCondition(end.Get()));
  std::string log;
  ASSERT_TRUE(q->EnableAgentSnapshotLogging(log, false));
  bool done = false;
  q->FOnSnmpSuccess = [&](TSnmpQuery *, HSNMP_SESSION, HSNMP_ENTITY, HSNMP_ENTITY, HSNMP_CONTEXT, HSNMP_PDU,
                          HSNMP_VBL) { done = true; };
  ASSERT_TRUE(q->DoQuery(false, false));
  ASSERT_TRUE(RunUntil([&] { return done; }, 30000));
  EXPECT_TRUE(q->bFStopCondition);
  EXPECT_EQ(q->nFStopConditionIndex, 3u);
  EXPECT_EQ(q->nFLogNumberOfBindings, 2);
  q->SetLogToFile(false);
  TAgentSnapshotSide side;
  ASSERT_TRUE(LoadFileBinary(log, side).ok);
  ASSERT_EQ(side.list.size(), 2u);
  EXPECT_EQ(nettest::OidText(side.list[1]->m_Oid), ".1.3.6.1.2.1.1.2.0");
}

// A walk of snmpd logged while it runs: the log reads back as the walk,
// and mimic serving it walks like snmpd's subtree.
TEST_F(DumpLogTest, LogOfAnSnmpdWalkServedByMimic) {
  KXTEST_REQUIRE_TOOL("snmpd");
  KXTEST_REQUIRE_TOOL("snmpwalk");
  kxtest::Snmpd agent(SystemGroupView());
  ASSERT_TRUE(agent.Start()) << agent.Error();
  auto q = SystemGroupQuery(agent.Port());
  std::string log;
  ASSERT_TRUE(q->EnableAgentSnapshotLogging(log, false));
  Walk walk;
  walk.Attach(q.get());
  ASSERT_TRUE(q->DoQuery(false, false));
  ASSERT_TRUE(RunUntil([&] { return walk.done; }, 30000));
  q->SetLogToFile(false);
  TAgentSnapshotSide side;
  ASSERT_TRUE(LoadFileBinary(log, side).ok);
  Bindings logged;
  for (const auto &r : side.list)
    logged.push_back({nettest::OidText(r->m_Oid), nettest::ValueText(r->m_Value)});
  EXPECT_EQ(logged, walk.bindings);  // the endOfMibView of the last answer is not there
  EXPECT_EQ(side.agentAddress, "127.0.0.1");

  // Mimic knows a snapshot by its extension.
  const std::string snapshot = (env_.Root() / "walk.asf").string();
  fs::copy_file(log, snapshot);
  const int port = kxtest::FreeLoopbackPort();
  kx::Process mimic;
  kx::ProcessOptions mimicOptions;
  mimicOptions.pipeStdin = mimicOptions.pipeStdout = mimicOptions.pipeStderr = true;
  ASSERT_TRUE(mimic.Start((kxtest::BinaryDir() / "mimic").string(),
                          {"-p" + std::to_string(port), "-u3600", snapshot}, mimicOptions));
  const std::string address = "127.0.0.1:" + std::to_string(port);
  bool ready = false;
  for (int i = 0; i < 200 && !ready; ++i) {
    ready =
        kxtest::RunCommand({"snmpget", "-v2c", "-c", "public", "-r0", "-t0.2", address, ".1.3.6.1.2.1.1.1.0"},
                           5000) == 0;
  }
  ASSERT_TRUE(ready);
  const Bindings served =
      NetSnmp({"snmpwalk", "-On", "-Ox", "-Ot", "-Oe", "-v2c", "-c", "public", address, ".1.3.6.1.2.1.1"});
  const Bindings original = NetSnmp(
      {"snmpwalk", "-On", "-Ox", "-Ot", "-Oe", "-v2c", "-c", "public", agent.Udp4(), ".1.3.6.1.2.1.1"});
  EXPECT_EQ(Stable(served), Stable(original));
  mimic.Kill(SIGKILL);
  mimic.Wait(5000);
}

}  // namespace
