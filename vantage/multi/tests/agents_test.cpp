// The bindings window's query and the operations run against real peers on
// loopback: snmpd (SNMPv1, v2c, v3 authPriv), snmptrapd for traps and
// informs, and the answers compared with net-snmp's own tools.
#include <map>

#include "multi/MultiQueryModel.h"
#include "multi/MultiSetRun.h"
#include "multi_test_support.h"
#include "query_fixture.h"
#include "testsupport/udp_socket.h"

namespace {

using namespace qtest;
using multitest::Bind;
using multitest::Int;
using multitest::Octets;

// sysDescr, sysObjectID, sysName and sysUpTime. The order matters for the Get Bulk cases, where
// the first one is the non-repeater.
const char *const kSystemScalars[] = {".1.3.6.1.2.1.1.1.0", ".1.3.6.1.2.1.1.2.0", ".1.3.6.1.2.1.1.5.0",
                                      ".1.3.6.1.2.1.1.3.0"};

// The net-snmp target and version arguments of a profile.
std::vector<std::string> NetSnmpArgs(const std::string &tool, TSnmpProtocolVersion version) {
  // The output options ask for numeric OIDs, hex strings, raw time ticks and numeric enums, so the
  // tool's text can be compared without MIB names. The caller still has to append the agent's
  // address and then the OIDs, in that order.
  std::vector<std::string> args = {tool, "-On", "-Ox", "-Ot", "-Oe", "-r0", "-t2"};
  if (version == SPV_SNMPv3) {
    for (const char *a : {"-v3", "-l", "authPriv", "-u", kxtest::kShaUser, "-a", "SHA", "-A",
                          kxtest::kShaAuthPassword, "-x", "AES", "-X", kxtest::kAesPassword})
      args.push_back(a);
  } else {
    args.push_back(version == SPV_SNMPv1 ? "-v1" : "-v2c");
    args.push_back("-c");
    args.push_back("public");
  }
  return args;
}

// The engine and Quill run for the whole program (see multi_test_support.h);
// each test gets the query unit, the Qt loop and a recording main window.
class MultiAgentTest : public ::testing::Test {
 protected:
  void SetUp() override {
    EnsureQtLoop();
    SnmpQueryUnitInit();
    SetQueryMainWindow(&window_);
  }
  // One agent serves the whole suite. MultiRunTest inherits these static functions, so its suite
  // starts and stops an agent of its own.
  static void SetUpTestSuite() {
    kxtest::SnmpdOptions options;
    options.viewSubtrees = {".1.3.6.1.2.1.1"};
    SuiteAgent::Start(options);
  }
  static void TearDownTestSuite() { SuiteAgent::Stop(); }

  // The fields are parted by "|" so that a test can look for a whole run of them in one search. An
  // ASSERT in here leaves only this helper, not the test that called it.
  void StartReceiver() {
    kxtest::SnmptrapdOptions options;
    options.format = "TRAP v%s %P|%a|%N|%w|%q|%T|%v\\n";
    receiver_ = std::make_unique<kxtest::Snmptrapd>(options);
    ASSERT_TRUE(receiver_->Start()) << receiver_->Error();
    // Notifications now go to the receiver's port; TearDown sets this back to 0 for the tests that
    // follow.
    SetNotificationPort(static_cast<uint32_t>(receiver_->Port()));
  }
  void TearDown() override {
    receiver_.reset();
    SetNotificationPort(0);
    // The window is a member of the fixture and dies with it, so the query unit must not keep the
    // pointer.
    SetQueryMainWindow(nullptr);
  }

  // A window model on the suite's agent.
  std::unique_ptr<TMultiQueryModel> Model(TSnmpProtocolVersion version, int port = 0) {
    // Port 0 stands for the suite's agent. Tests pass another port to reach a silent one or the
    // trap receiver.
    auto m = std::make_unique<TMultiQueryModel>();
    LoopbackProfile(m->ap, port ? port : SuiteAgent::Port(), version);
    if (version == SPV_SNMPv3)
      UsmUser(m->ap, kxtest::kShaUser, apHmacSha, kxtest::kShaAuthPassword, ppCfbAes128,
              kxtest::kAesPassword);
    m->Show();
    return m;
  }
  // Runs the loop until the model has stopped working. False means it was still working at the
  // limit; success or failure of the query has to be read from State() afterwards.
  static bool Wait(TMultiQueryModel &m) {
    return RunUntil([&] { return m.State() != MQS_WORKING; }, 20000);
  }
  // Turns the bindings into pairs of text, the same form the net-snmp output is compared in.
  static Bindings ModelBindings(const TMultiQueryModel &m) {
    Bindings out;
    for (const TVarBind &b : m.Bindings())
      out.push_back({nettest::OidText(b.Oid()), nettest::ValueText(b.Value())});
    return out;
  }
  static void SetScalars(TMultiQueryModel &m) {
    TVarBindList list;
    // The values are NULL because a request that reads needs only the names.
    for (const char *oid : kSystemScalars) list.push_back(Bind(oid, Int(SNMP_SYNTAX_NULL, 0)));
    m.SetBindings(std::move(list));
  }

  std::unique_ptr<kxtest::Snmptrapd> receiver_;
  RecordingWindow window_;
};

// Sends the same request through the model and through the matching net-snmp tool and compares the
// bindings. 160 is paired with snmpget, 161 with snmpgetnext and 165 with snmpbulkget, which has
// no SNMPv1 row since that version has no Get Bulk.
TEST_F(MultiAgentTest, GetGetNextAndGetBulkGiveWhatNetSnmpPrints) {
  if (!SuiteAgent::Require()) return;
  struct Case {
    int code;
    const char *tool;
    TSnmpProtocolVersion version;
  } cases[] = {
      {160, "snmpget", SPV_SNMPv1},      {161, "snmpgetnext", SPV_SNMPv1},  {160, "snmpget", SPV_SNMPv2c},
      {161, "snmpgetnext", SPV_SNMPv2c}, {165, "snmpbulkget", SPV_SNMPv2c}, {160, "snmpget", SPV_SNMPv3},
      {161, "snmpgetnext", SPV_SNMPv3},  {165, "snmpbulkget", SPV_SNMPv3},
  };
  for (const Case &c : cases) {
    auto m = Model(c.version);
    SetScalars(*m);
    // Model() has already shown the window with the old values, so the changed profile is handed
    // to the query and the connection updated before sending. One non-repeater and three
    // repetitions over four names ask for 1 + 3 * 3 = 10 bindings at most.
    if (c.code == 165) {
      m->ap.dwFNonRepeaters = 1;
      m->ap.dwFMaxRepetitions = 3;
      m->sq.SetAgentProfileData(m->ap);
      ASSERT_TRUE(m->sq.SnmpUpdateConnection());
    }
    // True only says that the request was started; the answer arrives while Wait runs the loop.
    ASSERT_TRUE(m->CommonQuery(c.code)) << c.tool;
    ASSERT_TRUE(Wait(*m)) << c.tool;
    EXPECT_EQ(m->State(), MQS_READY) << c.tool << " " << m->sStatusText;
    std::vector<std::string> args = NetSnmpArgs(c.tool, c.version);
    // The same numbers as in the profile above, or the two answers would differ in length.
    if (c.code == 165) {
      args.push_back("-Cn1");
      args.push_back("-Cr3");
    }
    args.push_back(SuiteAgent::Agent()->Udp4());
    for (const char *oid : kSystemScalars) args.push_back(oid);
    EXPECT_EQ(Stable(ModelBindings(*m)), Stable(NetSnmp(args))) << c.tool << " v" << c.version;
    EXPECT_EQ(m->sStatusBindings, std::to_string(m->Bindings().size()));
    // A search from the end that may match only at position 0 is a test for a prefix; the time
    // that follows changes from run to run.
    EXPECT_EQ(m->sStatusText.rfind("Last successful poll at ", 0), 0u) << m->sStatusText;
  }
}

TEST_F(MultiAgentTest, GetNextAdvancesAndUndoBringsBackTheRequest) {
  if (!SuiteAgent::Require()) return;
  auto m = Model(SPV_SNMPv2c);
  m->SetBindings({Bind(".1.3.6.1.2.1.1.5.0", Int(SNMP_SYNTAX_NULL, 0))});
  // A copy, since the answer replaces the model's own list.
  const TVarBindList request = m->Bindings();
  ASSERT_TRUE(m->CommonQuery(161));
  ASSERT_TRUE(Wait(*m));
  const TVarBindList next = m->Bindings();
  ASSERT_EQ(next.size(), 1u);
  EXPECT_EQ(next[0].OidText(), "1.3.6.1.2.1.1.6.0");  // the list advanced to sysLocation.0
  EXPECT_TRUE(m->Undo());
  EXPECT_EQ(m->Bindings(), request);
  EXPECT_EQ(m->nLastErrorStatus, 0u);
  EXPECT_TRUE(m->Redo());
  EXPECT_EQ(m->Bindings(), next);
  // A Get of the list answers the same bindings: no new undo entry.
  const int entries = m->UndoHistory().Count();
  ASSERT_TRUE(m->CommonQuery(160));
  ASSERT_TRUE(Wait(*m));
  EXPECT_EQ(m->Bindings(), next);
  EXPECT_EQ(m->UndoHistory().Count(), entries);
}

// Writes through the model and reads back with snmpget, so a wrong Set cannot be hidden by the
// model's own view of the list.
TEST_F(MultiAgentTest, SetIsReadBackByNetSnmp) {
  if (!SuiteAgent::Require()) return;
  for (TSnmpProtocolVersion version : {SPV_SNMPv1, SPV_SNMPv2c}) {
    auto m = Model(version);
    // The version is part of both values, so the second pass cannot succeed on what the first one
    // left in the agent.
    const std::string contact = "ops@" + std::to_string(version),
                      location = "rack " + std::to_string(version);
    m->SetBindings({Bind("1.3.6.1.2.1.1.4.0", Octets(contact)), Bind("1.3.6.1.2.1.1.6.0", Octets(location))});
    ASSERT_TRUE(m->CommonQuery(163));
    ASSERT_TRUE(Wait(*m));
    EXPECT_EQ(m->State(), MQS_READY) << m->sStatusText;
    // The reading back uses SNMPv2c in both passes; only the Set goes with the version under test.
    // The last option prints bare values.
    std::vector<std::string> args = {"snmpget", "-v2c", "-c", "public", "-r0", "-t2", "-OQv"};
    args.push_back(SuiteAgent::Agent()->Udp4());
    args.push_back(".1.3.6.1.2.1.1.4.0");
    args.push_back(".1.3.6.1.2.1.1.6.0");
    std::string out;
    ASSERT_EQ(kxtest::RunCommand(args, 20000, &out), 0);
    EXPECT_NE(out.find(contact), std::string::npos) << out;
    EXPECT_NE(out.find(location), std::string::npos) << out;
  }
}

// The third name does not exist. An SNMPv1 agent answers the whole request with noSuchName, status
// 2, and index 3, where SNMPv2c would put an exception into that one binding.
TEST_F(MultiAgentTest, ErrorStatusMarksTheRowsFromTheErrorIndex) {
  if (!SuiteAgent::Require()) return;
  auto m = Model(SPV_SNMPv1);
  TVarBindList list;
  for (const char *oid : {".1.3.6.1.2.1.1.1.0", ".1.3.6.1.2.1.1.2.0", ".1.3.6.1.2.1.1.99.0",
                          ".1.3.6.1.2.1.1.5.0", ".1.3.6.1.2.1.1.3.0"})
    list.push_back(Bind(oid, Int(SNMP_SYNTAX_NULL, 0)));
  m->SetBindings(std::move(list));
  ASSERT_TRUE(m->CommonQuery(160));
  ASSERT_TRUE(Wait(*m));
  EXPECT_EQ(m->State(), MQS_ERROR);
  EXPECT_EQ(m->sStatusText, "Snmp protocol error: No such name.");
  EXPECT_EQ(m->nLastErrorStatus, 2u);
  EXPECT_EQ(m->nLastErrorIndex, 3u);
  // Error indexes count from 1 and rows from 0, so index 3 marks rows 2, 3 and 4 and leaves 0 and
  // 1 unmarked.
  for (int row = 0; row < 5; ++row) EXPECT_EQ(m->IsErrorRow(row), row >= 2) << row;
}

TEST_F(MultiAgentTest, TimeoutAbortAndTheLogMarkers) {
  // Nothing is expected to listen on this port, so the request has to run into its time-out.
  const int silent = kxtest::FreeLoopbackPort();
  auto m = Model(SPV_SNMPv2c, silent);
  m->ap.dwFTimeout = 1;
  // Without retransmits a single time-out ends the request and the test stays short.
  m->ap.dwFRetransmits = 0;
  m->sq.SetAgentProfileData(m->ap);
  ASSERT_TRUE(m->sq.SnmpUpdateConnection());
  SetScalars(*m);
  m->bFLogToQueryResponses = true;
  ASSERT_TRUE(m->CommonQuery(160));
  // Looked at before the loop runs again, while the request is still open; the second request
  // below is refused for that reason.
  EXPECT_EQ(m->State(), MQS_WORKING);
  EXPECT_FALSE(m->CommonQuery(160));  // ignored while working
  ASSERT_TRUE(Wait(*m));
  EXPECT_EQ(m->sStatusText, "Timeout.");
  EXPECT_EQ(m->State(), MQS_ERROR);
  EXPECT_NE(window_.text.find("Multiple variable bindings request:"), std::string::npos);
  // A time-out opens its block with BEGIN, while an answer opens it with START, as
  // ResponseLogWritesTheMarkers expects. Both close with END.
  EXPECT_NE(window_.text.find("***** SNMP MULTIPLE VARIABLE BINDING-RESPONSE BEGIN *****"),
            std::string::npos);
  EXPECT_NE(window_.text.find(m->Caption() + ": Request timed out."), std::string::npos) << window_.text;
  EXPECT_NE(window_.text.find("***** SNMP MULTIPLE VARIABLE BINDING-RESPONSE END *****"), std::string::npos);
  // The list keeps the request bindings.
  EXPECT_EQ(m->Bindings().size(), 4u);

  // Aborted before the loop could deliver a time-out, so the state ends idle instead of in error.
  ASSERT_TRUE(m->CommonQuery(160));
  m->Abort();
  EXPECT_EQ(m->sStatusText, "Operation aborted.");
  EXPECT_EQ(m->State(), MQS_IDLE);
}

TEST_F(MultiAgentTest, ResponseLogWritesTheMarkers) {
  if (!SuiteAgent::Require()) return;
  auto m = Model(SPV_SNMPv2c);
  m->SetBindings({Bind(".1.3.6.1.2.1.1.5.0", Int(SNMP_SYNTAX_NULL, 0))});
  m->bFLogToQueryResponses = true;
  ASSERT_TRUE(m->CommonQuery(160));
  ASSERT_TRUE(Wait(*m));
  // A reference, so it shows the window's text as it stands and is of use only until the text is
  // cleared below.
  const std::string &log = window_.text;
  const size_t start = log.find("***** SNMP MULTIPLE VARIABLE BINDING-RESPONSE START *****");
  const size_t head = log.find("Multiple variable bindings response binding:");  // one binding: no "s"
  const size_t end = log.find("***** SNMP MULTIPLE VARIABLE BINDING-RESPONSE END *****");
  // A missing text gives npos, the largest value, which would pass as lying after the others. That
  // is why the start and the end are tested for npos besides the order.
  EXPECT_NE(start, std::string::npos) << log;
  EXPECT_LT(start, head);
  EXPECT_LT(head, end);
  EXPECT_NE(end, std::string::npos);
  // The markers take the marker colours, the headline is bold in the window
  // text's (both were written as warnings, in red).
  std::map<std::string, TQueryResultsText> kinds;
  // emplace keeps the first kind when the same text was written more than once.
  for (const auto &piece : window_.pieces) kinds.emplace(piece.text, piece.kind);
  EXPECT_EQ(kinds["***** SNMP MULTIPLE VARIABLE BINDING-RESPONSE START *****"], TQueryResultsText::Marker);
  EXPECT_EQ(kinds["Multiple variable bindings response binding:"], TQueryResultsText::Headline);
  EXPECT_EQ(kinds["***** SNMP MULTIPLE VARIABLE BINDING-RESPONSE END *****"], TQueryResultsText::Marker);
  // A logged request's answer is the main window's last query.
  const std::string lastQuery = window_.lastQueryFile;
  ASSERT_FALSE(lastQuery.empty());
  EXPECT_GT(std::filesystem::file_size(lastQuery), 0u);

  // The request lines follow their preferences.
  window_.text.clear();
  window_.logOperation = false;
  window_.logInfoEx = false;
  ASSERT_TRUE(m->CommonQuery(160));
  ASSERT_TRUE(Wait(*m));
  EXPECT_EQ(window_.text.find("Operation: "), std::string::npos) << window_.text;
  EXPECT_EQ(window_.text.find("Multiple variable bindings request:"), std::string::npos);
  EXPECT_NE(window_.text.find("Multiple variable bindings response binding:"), std::string::npos);
  // The second logged answer gets a file of its own, and the path saved above must no longer
  // exist.
  EXPECT_NE(window_.lastQueryFile, lastQuery);
  EXPECT_FALSE(std::filesystem::exists(lastQuery));  // the earlier one is deleted

  // Unlogged, the last query stays the one before.
  const std::string logged = window_.lastQueryFile;
  m->bFLogToQueryResponses = false;
  ASSERT_TRUE(m->CommonQuery(160));
  ASSERT_TRUE(Wait(*m));
  EXPECT_EQ(window_.lastQueryFile, logged);
}

// Sends an SNMPv1 trap, an SNMPv2 trap and an inform to a real snmptrapd and reads their fields
// back from its output. The models are pointed at the receiver's port, not at an agent.
TEST_F(MultiAgentTest, NotificationsReachSnmptrapdWithTheirFields) {
  StartReceiver();
  // SNMPv1 profile: the trap carries exactly the dialog's header fields.
  auto v1 = Model(SPV_SNMPv1, receiver_->Port());
  v1->SetOperation(167);
  EXPECT_TRUE(v1->TrapPanelVisible());
  // The first five values come back in the receiver's line below. 2147483647 is the largest signed
  // 32-bit number, so the specific trap is tested at its upper end.
  v1->trap = {6, 2147483647, "10.9.8.7", "1.3.6.1.4.1.32473.44", 4321, false};
  v1->SetBindings({Bind(".1.3.6.1.2.1.1.5.0", Octets("lab"))});
  int asked = 0;
  // Counts the question and answers no, so a question asked by mistake shows up in the count.
  v1->OnAskPort = [&](const std::string &) { return ++asked, false; };
  ASSERT_TRUE(v1->CommonQuery(167));
  EXPECT_EQ(asked, 0);  // a high port is not questioned
  // A trap has no answer, so the state is ready at once and no Wait is needed, unlike the inform
  // further down.
  EXPECT_EQ(v1->State(), MQS_READY);
  EXPECT_EQ(v1->sStatusText.rfind("Trap sent at ", 0), 0u);
  std::string line;
  // The version is printed as its number in the message, 0 for SNMPv1 and 1 for SNMPv2c.
  ASSERT_TRUE(receiver_->WaitForLine("TRAP v0", 10000, &line))
      << ::testing::PrintToString(receiver_->Lines());
  // The agent address is the one from the trap's header, not the loopback address it was sent
  // from.
  EXPECT_NE(line.find("|10.9.8.7|.1.3.6.1.4.1.32473.44|6|.2147483647|4321|"), std::string::npos) << line;

  // SNMPv2c: an SNMPv2 trap, then an inform that snmptrapd acknowledges.
  auto v2 = Model(SPV_SNMPv2c, receiver_->Port());
  // An SNMPv2 notification begins with sysUpTime.0 and snmpTrapOID.0. The second one is only a
  // placeholder here and gets its value, coldStart, by ReplaceBinding.
  v2->SetBindings({Bind(".1.3.6.1.2.1.1.3.0", Int(SNMP_SYNTAX_TIMETICKS, 77)),
                   Bind(".1.3.6.1.6.3.1.1.4.1.0", Int(SNMP_SYNTAX_NULL, 0))});
  std::vector<smiUINT32> coldStart = {1, 3, 6, 1, 6, 3, 1, 1, 5, 1};
  v2->ReplaceBinding(1, Bind(".1.3.6.1.6.3.1.1.4.1.0", multitest::OidValue(coldStart)));
  ASSERT_TRUE(v2->CommonQuery(167));
  ASSERT_TRUE(receiver_->WaitForLine("TRAP v1", 10000, &line));
  EXPECT_NE(line.find(".1.3.6.1.6.3.1.1.5.1"), std::string::npos) << line;
  ASSERT_TRUE(v2->CommonQuery(166));
  // The inform is finished only when snmptrapd has acknowledged it, so the loop has to run first.
  ASSERT_TRUE(Wait(*v2));
  EXPECT_EQ(v2->State(), MQS_READY) << v2->sStatusText;
  EXPECT_EQ(v2->sStatusText.rfind("Last confirmed inform at ", 0), 0u) << v2->sStatusText;
}

// These requests are turned down before anything is sent, so no agent is needed and the state
// stays idle.
TEST_F(MultiAgentTest, RefusalsAndPortQuestions) {
  auto m = Model(SPV_SNMPv2c, 161);
  std::string instruction, text;
  // Keeps the last refusal's two texts, which the checks after each attempt compare.
  m->OnRefused = [&](const std::string &i, const std::string &t) { instruction = i, text = t; };
  m->ap.dwFSnmpProtocolTransport = tpTcp;
  m->sq.SetAgentProfileData(m->ap);
  EXPECT_FALSE(m->CommonQuery(166));
  EXPECT_EQ(instruction, "Sending inform by using TCP transport is currently not supported.");
  EXPECT_EQ(text, "Please use UDP transport instead.");
  // The transport goes back to UDP first, so that the next refusal can only come from the security
  // model.
  m->ap.dwFSnmpProtocolTransport = tpUdp;
  m->ap.dwFSnmpProtocolVersion = SPV_SNMPv3;
  m->ap.dwFSecurityModel = smTsm;
  m->sq.SetAgentProfileData(m->ap);
  EXPECT_FALSE(m->CommonQuery(167));
  EXPECT_EQ(instruction,
            "Sending trap by using SNMPv3 Transport Security Model (TSM) is currently not supported.");
  EXPECT_EQ(text, "Please use SNMPv3 User-based Security Model (USM) instead.");
  EXPECT_EQ(m->State(), MQS_IDLE);
  // An exception an answer left in a row is no value for a Set or a trap.
  m->ap.dwFSnmpProtocolVersion = SPV_SNMPv2c;
  m->sq.SetAgentProfileData(m->ap);
  // The second row holds an exception instead of a value. The message counts rows from 1 and so
  // names binding 2.
  m->SetBindings({Bind(".1.3.6.1.2.1.1.5.0", Int(SNMP_SYNTAX_INT, 1)),
                  Bind(".1.3.6.1.2.1.1.4.0", Int(SNMP_SYNTAX_NOSUCHOBJECT, 0))});
  for (int code : {163, 167}) {
    // Emptied before each code, or the message from the Set would also satisfy the check for the
    // trap.
    instruction.clear();
    EXPECT_FALSE(m->CommonQuery(code)) << code;
    EXPECT_EQ(instruction, "Binding 2 holds no value to send.") << code;
    EXPECT_EQ(text, "Enter its value (or Undo to the values entered) before sending.");
    EXPECT_EQ(m->State(), MQS_IDLE);
  }

  // A query to a notification port, or a notification to a query port, is questioned and the
  // proper port offered: a query to 162 is offered 161, a trap to 161 is offered 162. IPX has its
  // own pair, 36879 and 36880. The right port and 16100 raise no question.
  struct Case {
    const char *kind;
    uint32_t port;
    int transport;
    bool asks;
    uint32_t offered;
    const char *transportName;
  } cases[] = {
      {"query", 162, 1, true, 161, "IP/UDP"},   {"query", 36880, 2, true, 36879, "IPX"},
      {"query", 162, 6, true, 161, "IPv6/UDP"}, {"query", 161, 1, false, 0, ""},
      {"query", 16100, 1, false, 0, ""},        {"trap", 161, 1, true, 162, "IP/UDP"},
      {"inform", 36879, 2, true, 36880, "IPX"}, {"trap", 162, 1, false, 0, ""},
  };
  for (const Case &c : cases) {
    TPortQuestion q;
    EXPECT_EQ(PortQuestion(c.kind, c.port, c.transport, &q), c.asks) << c.kind << c.port;
    // Without a question there is nothing in q to compare.
    if (!c.asks) continue;
    EXPECT_EQ(q.defaultPort, c.offered);
    EXPECT_EQ(q.text, "Sending " + std::string(c.kind) + " to port " + std::to_string(c.port) +
                          " may be invalid. Do you wish to change the port to  default " + c.kind + " port " +
                          std::to_string(c.offered) + " for transport " + c.transportName + "?");
  }
}

// ---- the operations run ----

class MultiRunTest : public MultiAgentTest {
 protected:
  // Appends an operation with all its bindings checked and returns it for further settings. The
  // reference stays good while the list grows, because the list holds pointers and not the
  // operations themselves.
  TSnmpMultiSetDescriptor &Add(TSnmpMultiSetOperation kind, std::vector<TVarBind> bindings = {}) {
    list_.push_back(std::make_unique<TSnmpMultiSetDescriptor>());
    TSnmpMultiSetDescriptor &op = *list_.back();
    op.nSetOperation = kind;
    op.sName = OperationDisplayName(kind);
    for (const TVarBind &b : bindings) op.AddBinding(b.Oid(), b.Value(), true);
    return op;
  }
  // Takes list_ through a whole run and returns when it has left the working state. The profile is
  // filled and handed to the query before the connection is opened, and the events are bound
  // before the run starts. A failed ASSERT leaves only this helper, so the tests check State()
  // themselves.
  void Run(TSnmpProtocolVersion version) {
    LoopbackProfile(ap_, SuiteAgent::Port(), version);
    ap_.dwFTimeout = 1;
    ap_.dwFRetransmits = 0;
    sq_.SetAgentProfileData(ap_);
    ASSERT_TRUE(sq_.SnmpInitConnection());
    run_ = std::make_unique<TMultiSetRun>(list_, sq_, ap_);
    run_->BindQueryEvents();
    run_->OnStatusMessage = [this](const std::string &s) { status_ = s; };
    ASSERT_TRUE(run_->StartRun());
    ASSERT_TRUE(RunUntil([this] { return run_->State() != MSS_WORKING; }, 30000));
  }
  TVarBind Null(const char *oid) { return Bind(oid, Int(SNMP_SYNTAX_NULL, 0)); }

  TSnmpMultiSetList list_;
  TAgentProfile ap_;
  TSnmpQuery sq_;
  // Declared after the list, the profile and the query it is built from, so it is destroyed before
  // them.
  std::unique_ptr<TMultiSetRun> run_;
  std::string status_;
};

// The same seven operations run with both profiles. Those the version cannot carry are passed over
// and stay idle without stopping the run: the SNMPv1 trap with SNMPv2c, the SNMPv2 trap and the
// inform with SNMPv1.
TEST_F(MultiRunTest, AllKindsWithAnSnmpV2cAndAnSnmpV1Profile) {
  if (!SuiteAgent::Require()) return;
  StartReceiver();
  for (TSnmpProtocolVersion version : {SPV_SNMPv2c, SPV_SNMPv1}) {
    // Add only appends, so the operations of the first pass, with their statuses and responses,
    // have to go.
    list_.clear();
    Add(SMSO_OPERATION_GET, {Null(".1.3.6.1.2.1.1.5.0")});
    Add(SMSO_OPERATION_TIMER).nMsTimeout = 0;
    Add(SMSO_OPERATION_SET, {Bind(".1.3.6.1.2.1.1.4.0", Octets("run " + std::to_string(version)))});
    TSnmpMultiSetDescriptor &v1 = Add(SMSO_OPERATION_V1TRAP);
    // Generic trap 6 means enterprise-specific, which is what gives the specific number 17 its
    // meaning.
    v1.nFSnmpV1TrapGenericTrap = 6;
    v1.nFSnmpV1TrapSpecificTrap = 17;
    v1.sFSnmpV1TrapAgentAddress = "10.1.2.3";
    v1.sFSnmpV1TrapEnterpriseOid = "1.3.6.1.4.1.32473.109";
    v1.bFSnmpV1TrapAutoTimeStamp = false;
    v1.dwFSnmpV1TrapTimeStamp = 555;
    std::vector<smiUINT32> warm = {1, 3, 6, 1, 6, 3, 1, 1, 5, 2};
    Add(SMSO_OPERATION_TRAP, {Bind(".1.3.6.1.2.1.1.3.0", Int(SNMP_SYNTAX_TIMETICKS, 5)),
                              Bind(".1.3.6.1.6.3.1.1.4.1.0", multitest::OidValue(warm))});
    Add(SMSO_OPERATION_INFORM, {Bind(".1.3.6.1.2.1.1.3.0", Int(SNMP_SYNTAX_TIMETICKS, 6)),
                                Bind(".1.3.6.1.6.3.1.1.4.1.0", multitest::OidValue(warm))});
    // Left unchecked, it must stay idle with either version.
    Add(SMSO_OPERATION_GET, {Null(".1.3.6.1.2.1.1.1.0")}).FChecked = false;
    Run(version);
    EXPECT_EQ(run_->State(), MSS_READY) << status_;
    const bool v2 = version == SPV_SNMPv2c;
    // In the order of the Add calls above; an operation inserted there needs its row here.
    const TSnmpMultiSetStatus expected[] = {SMSS_SET_FINISHED_SUCCESS,
                                            SMSS_SET_FINISHED_SUCCESS,
                                            SMSS_SET_FINISHED_SUCCESS,
                                            v2 ? SMSS_SET_IDLE : SMSS_SET_FINISHED_SUCCESS,
                                            v2 ? SMSS_SET_FINISHED_SUCCESS : SMSS_SET_IDLE,
                                            v2 ? SMSS_SET_FINISHED_SUCCESS : SMSS_SET_IDLE,
                                            SMSS_SET_IDLE};
    for (size_t i = 0; i < list_.size(); ++i)
      EXPECT_EQ(list_[i]->nSetStatus, expected[i])
          << "v" << version << " operation " << i << " " << list_[i]->sError;
    EXPECT_EQ(list_[0]->ListVbsResponses.size(), 1u);
    std::string line;
    if (v2) {
      // The trap and the inform both carry warmStart, so either of them satisfies this; the
      // inform's own success is checked by its status above.
      EXPECT_TRUE(receiver_->WaitForLine(".1.3.6.1.6.3.1.1.5.2", 10000, &line));
    } else {
      ASSERT_TRUE(receiver_->WaitForLine("TRAP v0", 10000, &line));
      // The time stamp 555 arrives as entered because the automatic one was switched off.
      EXPECT_NE(line.find("|10.1.2.3|.1.3.6.1.4.1.32473.109|6|.17|555|"), std::string::npos) << line;
    }
  }
}

// With the machine's notification port moved (KORINEX_TRAP_PORT), a run's
// trap and inform go where the trap service listens, not to port 162.
TEST_F(MultiRunTest, NotificationsFollowTheMovedTrapPort) {
  if (!SuiteAgent::Require()) return;
  StartReceiver();
  // Takes back the port StartReceiver has set, so that the environment variable alone decides
  // where the notifications go.
  SetNotificationPort(0);
  setenv("KORINEX_TRAP_PORT", std::to_string(receiver_->Port()).c_str(), 1);
  std::vector<smiUINT32> cold = {1, 3, 6, 1, 6, 3, 1, 1, 5, 1};
  Add(SMSO_OPERATION_TRAP, {Bind(".1.3.6.1.2.1.1.3.0", Int(SNMP_SYNTAX_TIMETICKS, 7)),
                            Bind(".1.3.6.1.6.3.1.1.4.1.0", multitest::OidValue(cold))});
  Add(SMSO_OPERATION_INFORM, {Bind(".1.3.6.1.2.1.1.3.0", Int(SNMP_SYNTAX_TIMETICKS, 8)),
                              Bind(".1.3.6.1.6.3.1.1.4.1.0", multitest::OidValue(cold))});
  Run(SPV_SNMPv2c);
  // Removed before the checks, as the variable belongs to the whole process. A failed ASSERT
  // inside Run returns here too, so this line is still reached.
  unsetenv("KORINEX_TRAP_PORT");
  EXPECT_EQ(run_->State(), MSS_READY) << status_;
  // The inform can only succeed if the receiver acknowledged it, which shows that it went to the
  // moved port.
  EXPECT_EQ(list_[1]->nSetStatus, SMSS_SET_FINISHED_SUCCESS) << list_[1]->sError;
  EXPECT_TRUE(receiver_->WaitForLine(".1.3.6.1.6.3.1.1.5.1", 10000));
}

// Sets the run up by hand instead of with Run(), which leaves no place for a different Set
// community or a rebuild handler. The Get before the Set succeeds, the Set gets no answer, and the
// last Get must never be started.
TEST_F(MultiRunTest, TimeoutMidRunLeavesTheRestIdle) {
  if (!SuiteAgent::Require()) return;
  Add(SMSO_OPERATION_GET, {Null(".1.3.6.1.2.1.1.5.0")});
  Add(SMSO_OPERATION_SET, {Bind(".1.3.6.1.2.1.1.4.0", Octets("x"))});
  Add(SMSO_OPERATION_GET, {Null(".1.3.6.1.2.1.1.1.0")});
  ap_.sFSetCommunity = "wrongcommunity";  // snmpd does not answer: a timeout
  LoopbackProfile(ap_, SuiteAgent::Port(), SPV_SNMPv2c);
  ap_.sFSetCommunity = "wrongcommunity";
  ap_.dwFTimeout = 1;
  ap_.dwFRetransmits = 0;
  sq_.SetAgentProfileData(ap_);
  ASSERT_TRUE(sq_.SnmpInitConnection());
  run_ = std::make_unique<TMultiSetRun>(list_, sq_, ap_);
  run_->BindQueryEvents();
  run_->OnStatusMessage = [this](const std::string &s) { status_ = s; };
  // The window's list (and its counts of succeeded and failed operations)
  // is built again when the run ends, here by its timeout; the rebuild
  // shows the selected row's error in the status panel, which the timeout's
  // message then takes again.
  int rebuilt = 0;
  run_->OnRebuildList = [this, &rebuilt] {
    ++rebuilt;
    // Stands in for the selected row's error taking over the panel: if the time-out's message came
    // before the rebuild, the status would end up empty.
    status_.clear();
  };
  ASSERT_TRUE(run_->StartRun());
  ASSERT_TRUE(RunUntil([this] { return run_->State() != MSS_WORKING; }, 30000));
  EXPECT_EQ(run_->State(), MSS_ERROR);
  EXPECT_EQ(status_, "Timeout.");
  // Exactly one rebuild is expected, the one at the end of the run.
  EXPECT_EQ(rebuilt, 1);
  EXPECT_EQ(list_[0]->nSetStatus, SMSS_SET_FINISHED_SUCCESS);
  EXPECT_EQ(list_[1]->nSetStatus, SMSS_SET_FINISHED_TIMEOUT);
  EXPECT_EQ(list_[1]->sError, "Timeout");
  EXPECT_EQ(list_[2]->nSetStatus, SMSS_SET_IDLE);
  bool prev = false, next = false;
  int pi = 0, ni = 0;
  // Searching from row 0, the nearest failure after it is the timed-out Set in row 1.
  FindPrevNextError(list_, 0, prev, next, pi, ni);
  EXPECT_TRUE(next);
  EXPECT_EQ(ni, 1);
}

// An error answer ends only its own operation, unlike a time-out or a refused request: the run
// goes on and finishes ready although its first operation failed.
TEST_F(MultiRunTest, ErrorResponseMarksTheOperationAndTheRunGoesOn) {
  if (!SuiteAgent::Require()) return;
  Add(SMSO_OPERATION_GET,
      {Null(".1.3.6.1.2.1.1.1.0"), Null(".1.3.6.1.2.1.1.2.0"), Null(".1.3.6.1.2.1.1.99.0"),
       Null(".1.3.6.1.2.1.1.5.0"), Null(".1.3.6.1.2.1.1.3.0")});
  Add(SMSO_OPERATION_GETBULK, {Null(".1.3.6.1.2.1.1")});
  Add(SMSO_OPERATION_GET, {Null(".1.3.6.1.2.1.1.5.0")});
  Run(SPV_SNMPv1);
  EXPECT_EQ(run_->State(), MSS_READY);
  EXPECT_EQ(list_[0]->nSetStatus, SMSS_SET_FINISHED_ERROR);
  // The missing object is the third binding, so the SNMPv1 agent reports status 2 at index 3.
  EXPECT_EQ(list_[0]->sError, "Error(2): No such name - Index: 3");
  EXPECT_EQ(list_[1]->nSetStatus, SMSS_SET_IDLE);  // Get Bulk cannot go with SNMPv1
  EXPECT_FALSE(list_[1]->IsCompatibleOperation(SPV_SNMPv1));
  EXPECT_EQ(list_[2]->nSetStatus, SMSS_SET_FINISHED_SUCCESS);
}

TEST_F(MultiRunTest, RefusedRequestEndsTheRunWithQueryError) {
  if (!SuiteAgent::Require()) return;
  Add(SMSO_OPERATION_GET, {Null(".1.3.6.1.2.1.1.5.0")});
  Add(SMSO_OPERATION_GET, {Null(".1.3.6.1.2.1.1.1.0")});
  // Only sending is replaced, by a function that always fails; receiving keeps the real call. It
  // is static so that it outlives the pointer handed over below.
  static const TQueryEngineCalls refuse{
      [](HSNMP_SESSION, HSNMP_ENTITY, HSNMP_ENTITY, HSNMP_CONTEXT, HSNMP_PDU) {
        return static_cast<SNMPAPI_STATUS>(SNMPAPI_FAILURE);
      },
      SnmpRecvMsg};
  SetQueryEngineCallsForTesting(&refuse);
  Run(SPV_SNMPv2c);
  // Put back before the checks, so that a failing one cannot leave the refusing calls in place for
  // later tests.
  SetQueryEngineCallsForTesting(nullptr);
  EXPECT_EQ(run_->State(), MSS_ERROR);
  EXPECT_EQ(status_, "Query error.");
  // The operation had been started but got neither an answer nor a time-out, so it stays pending,
  // and the one after it is never reached.
  EXPECT_EQ(list_[0]->nSetStatus, SMSS_SET_PENDING);
  EXPECT_EQ(list_[1]->nSetStatus, SMSS_SET_IDLE);
}

// Refused before the connection matters, so a query that was never set up is enough.
TEST_F(MultiRunTest, EmptyListIsNothingToDo) {
  TSnmpMultiSetList empty;
  TSnmpQuery q;
  TAgentProfile ap;
  TMultiSetRun run(empty, q, ap);
  std::string box;
  run.OnErrorBox = [&](const std::string &s) { box = s; };
  EXPECT_FALSE(run.StartRun());
  EXPECT_EQ(box, "Nothing to do!");
  EXPECT_EQ(run.State(), MSS_IDLE);
}

// A new run stops what the run before left going: the time-out of the
// request still in flight does not end the new run.
TEST_F(MultiRunTest, ANewRunCancelsTheRequestInFlight) {
  // Takes the request in but never answers, so the Get stays open until its time-out.
  kxtest::LoopbackUdpSocket silent;
  Add(SMSO_OPERATION_GET, {Null(".1.3.6.1.2.1.1.5.0")});
  LoopbackProfile(ap_, silent.Port(), SPV_SNMPv2c);
  ap_.dwFTimeout = 1;
  ap_.dwFRetransmits = 0;
  sq_.SetAgentProfileData(ap_);
  ASSERT_TRUE(sq_.SnmpInitConnection());
  run_ = std::make_unique<TMultiSetRun>(list_, sq_, ap_);
  run_->BindQueryEvents();
  run_->OnStatusMessage = [this](const std::string &s) { status_ = s; };
  ASSERT_TRUE(run_->StartRun());
  // Makes sure that the Get is really under way before the list is replaced; otherwise there would
  // be nothing to cancel.
  ASSERT_FALSE(silent.Receive(2000).empty()) << "the Get did not leave";
  list_.clear();
  // The timer has to last longer than the Get's time-out, or the new run would be over before a
  // leftover time-out could disturb it.
  Add(SMSO_OPERATION_TIMER).nMsTimeout = 2500;
  ASSERT_TRUE(run_->StartRun());
  ASSERT_TRUE(RunUntil([this] { return run_->State() != MSS_WORKING; }, 30000));
  // A time-out that reached the new run would end it in error, as in
  // TimeoutMidRunLeavesTheRestIdle.
  EXPECT_EQ(run_->State(), MSS_READY) << status_;
  EXPECT_EQ(list_[0]->nSetStatus, SMSS_SET_FINISHED_SUCCESS) << list_[0]->sError;
}

}  // namespace
