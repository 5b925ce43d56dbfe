// The info window's runs against snmpd and a closed port: the rows against
// net-snmp, the status texts, polling, abort, a run started over a pending
// one, the log written from real runs, and closing during a run.
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <fstream>
#include <sstream>
#include <thread>

#include "common/ValueRendering.h"
#include "infoquery/InfoWindowModel.h"
#include "infoquery/QuerySetFiles.h"
#include "query/SnmpEngineThread.h"
#include "query_fixture.h"
#include "testsupport/ber_builder.h"
#include "testsupport/peers.h"
#include "testsupport/udp_socket.h"

namespace {

using namespace qtest;
namespace fs = std::filesystem;

// A UDP port on loopback that never answers.
class SilentPort {
 public:
  SilentPort() : port_(kxtest::FreeLoopbackPort()), sock_(socket(AF_INET, SOCK_DGRAM, 0)) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port_));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bound_ = bind(sock_, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0;
  }
  ~SilentPort() { close(sock_); }
  [[nodiscard]] int Port() const { return port_; }
  [[nodiscard]] bool Bound() const { return bound_; }

 private:
  int port_;
  int sock_;
  bool bound_ = false;
};

class InfoWindowModelTest : public QueryTest {
 protected:
  static void SetUpTestSuite() { SuiteAgent::Start(); }
  static void TearDownTestSuite() { SuiteAgent::Stop(); }
  void SetUp() override {
    QueryTest::SetUp();
    thread_ = new TSnmpEngineThread(true);
    EngineThread = thread_;
  }
  void TearDown() override {
    model_.reset();
    EXPECT_EQ(thread_->Stop(), static_cast<int>(kEngineThreadStopped));
    EngineThread = nullptr;
    delete thread_;
    QueryTest::TearDown();
  }
  TInfoWindowModel &Model(int port, TSnmpProtocolVersion version = SPV_SNMPv2c, int selfIndex = 0) {
    model_ = std::make_unique<TInfoWindowModel>(selfIndex);
    LoopbackProfile(model_->Profile(), port, version);
    model_->OnChanged = [this] {
      const std::string &status = model_->Panel(6);
      if (statusTexts_.empty() || statusTexts_.back() != status) statusTexts_.push_back(status);
    };
    model_->OnLogError = [this](const std::string &m) { logErrors_.push_back(m); };
    model_->OnSecureBar = [this](TSnmpProtocolVersion v, TSnmpProtocolTransport, TSecurityLevel) {
      ++secureBars_;
      lastSecureBar_ = v;
    };
    return *model_;
  }
  bool RunToEnd(int timeoutMs = 60000) {
    return RunUntil([this] { return model_->State() != IS_WORKING; }, timeoutMs);
  }
  // One run of sysName.0 against the suite's agent, ended with its row shown.
  void ShowSysName(TInfoWindowModel &m) {
    ASSERT_TRUE(
        AddQueryEntryFromText(m.QuerySet(), "1.3.6.1.2.1.1.5.0", "", kQuerySingleObject, "", nullptr));
    m.Run();
    ASSERT_TRUE(RunToEnd(30000));
    ASSERT_EQ(m.State(), IS_READY) << m.Panel(6);
    ASSERT_FALSE(m.Shown().empty());
  }
  static Bindings Walk(const std::string &root) {
    return NetSnmp({"snmpwalk", "-On", "-Ox", "-Ot", "-Oe", "-v2c", "-c", "public",
                    "127.0.0.1:" + std::to_string(SuiteAgent::Port()), root});
  }
  Bindings ShownBindings() const {
    Bindings out;
    for (PSnmpTableEntryDescriptor item : model_->Shown())
      out.push_back({nettest::OidText(item->m_Oid), nettest::ValueText(item->m_Value)});
    return out;
  }

  TSnmpEngineThread *thread_ = nullptr;
  std::unique_ptr<TInfoWindowModel> model_;
  std::vector<std::string> statusTexts_;
  std::vector<std::string> logErrors_;
  int secureBars_ = 0;
  TSnmpProtocolVersion lastSecureBar_ = SPV_SNMPv1;
};

TEST_F(InfoWindowModelTest, FactorySetShowsWhatNetSnmpWalks) {
  if (!SuiteAgent::Require()) return;
  TInfoWindowModel &m = Model(SuiteAgent::Port());
  m.AddStandardInfo(env_.Path("no-info-folder").string());
  ASSERT_EQ(m.QuerySet().size(), 6u);
  EXPECT_EQ(m.CopyText(), "Name Syntax Value \r\n- - - \r\n");  // before any result
  m.Run();
  EXPECT_EQ(m.State(), IS_WORKING);
  EXPECT_EQ(m.Panel(1), "...");
  ASSERT_TRUE(RunToEnd());
  ASSERT_EQ(m.State(), IS_READY);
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
  EXPECT_EQ(Stable(ShownBindings()), Stable(want));
  EXPECT_EQ(m.RunCount(), 1u);
  EXPECT_EQ(m.Panel(5), "1");
  EXPECT_EQ(m.Panel(1), "");
  EXPECT_EQ(m.Panel(2), "127.0.0.1");
  EXPECT_EQ(m.Panel(6).rfind("Last successful poll at ", 0), 0u) << m.Panel(6);
  // Every answer told the indicator what it came with.
  EXPECT_GT(secureBars_, 0);
  EXPECT_EQ(lastSecureBar_, SPV_SNMPv2c);
  // One "Query ... ..." per request before the end.
  EXPECT_NE(std::find(statusTexts_.begin(), statusTexts_.end(), "Query 1.3.6.1.2.1.1 ..."),
            statusTexts_.end());
  EXPECT_EQ(m.TitleText(), "Info 1  -  127.0.0.1  -  6 OID groups");
  // The copy table holds one line per row under its two header lines.
  const std::string copy = m.CopyText();
  EXPECT_EQ(static_cast<size_t>(std::count(copy.begin(), copy.end(), '\n')), m.Shown().size() + 2);
  EXPECT_NE(copy.find(m.Row(0).name), std::string::npos);
}

// A kind-1 Get answered with an error status shows the status text.
TEST_F(InfoWindowModelTest, GetErrorStatusShowsItsText) {
  if (!SuiteAgent::Require()) return;
  TInfoWindowModel &m = Model(SuiteAgent::Port(), SPV_SNMPv1);
  ASSERT_TRUE(AddQueryEntryFromText(m.QuerySet(), "1.3.6.1.2.1.1.99.0", "", kQuerySingleObject, "", nullptr));
  m.Run();
  ASSERT_TRUE(RunToEnd());
  ASSERT_EQ(m.Shown().size(), 1u);
  const TInfoRow row = m.Row(0);
  EXPECT_EQ(row.syntax, "");
  EXPECT_EQ(row.value, SnmpErrorStatusText(2));  // noSuchName
  EXPECT_EQ(m.Row(5).name, "???");
}

TEST_F(InfoWindowModelTest, EmptySetHasNothingToDo) {
  TInfoWindowModel &m = Model(161);
  m.Run();
  EXPECT_EQ(m.Panel(6), "Nothing to do.");
  EXPECT_EQ(m.State(), IS_IDLE);
  // A default whose queries hold no usable kind counts as read: empty set.
  const fs::path folder = env_.Path("info");
  fs::create_directories(folder);
  std::ofstream(folder / "default.mqsx")
      << "<?xml version=\"1.0\"?><korinex_vantage_query_set version=\"1.0\"><general/><queries><query>"
         "<oid_begin>1.3.6.1</oid_begin><mode_id>7</mode_id></query></queries></korinex_vantage_query_set>";
  m.AddStandardInfo(folder.string());
  EXPECT_TRUE(m.QuerySet().empty());
  // An empty "queries" element is not read: the factory set.
  std::ofstream(folder / "default.mqsx")
      << "<?xml version=\"1.0\"?><korinex_vantage_query_set version=\"1.0\"><general/><queries/>"
         "</korinex_vantage_query_set>";
  m.AddStandardInfo(folder.string());
  EXPECT_EQ(m.QuerySet().size(), 6u);
  // A saved default is what new windows start from.
  TQueryEntryList one;
  ASSERT_TRUE(AddQueryEntryFromText(one, "1.3.6.1.2.1.1.5.0", "", kQuerySingleObject, "", nullptr));
  ASSERT_TRUE(SaveQueryListXml((folder / "default.mqsx").string(), one));
  ClearQueryEntryList(one);
  TInfoWindowModel second(1);
  second.AddStandardInfo(folder.string());
  EXPECT_EQ(second.QuerySet().size(), 1u);
}

TEST_F(InfoWindowModelTest, PollingIntervalClamps) {
  TInfoWindowModel &m = Model(161);
  const std::pair<int, int> cases[] = {{0, 1}, {-5, 1}, {1, 1}, {60, 60}, {32767, 32767}, {40000, 32767}};
  for (auto [given, taken] : cases) {
    EXPECT_EQ(m.SetPollingInterval(given), taken) << given;
    EXPECT_EQ(m.PollingInterval(), taken);
  }
}

// A time-out shows its text and polling goes on, counting from the run's end;
// Abort does not restart the countdown.
TEST_F(InfoWindowModelTest, TimeOutKeepsPollingAndAbortStopsTheCountdown) {
  SilentPort silent;
  ASSERT_TRUE(silent.Bound());
  TInfoWindowModel &m = Model(silent.Port());
  m.Profile().dwFTimeout = 1;
  m.Profile().dwFRetransmits = 0;
  ASSERT_TRUE(AddQueryEntryFromText(m.QuerySet(), "1.3.6.1.2.1.1.5.0", "", kQuerySingleObject, "", nullptr));
  m.SetPollingInterval(2);
  m.SetPolling(true);  // runs at once
  EXPECT_EQ(m.State(), IS_WORKING);
  EXPECT_EQ(m.Countdown(), 0);  // the countdown waits for the run's end
  ASSERT_TRUE(RunToEnd(30000));
  EXPECT_EQ(m.State(), IS_ERROR);
  EXPECT_EQ(m.Panel(6), "Request timed out.");
  EXPECT_EQ(m.Countdown(), 2);
  m.Tick();
  EXPECT_EQ(m.Panel(1), "1");
  m.Tick();  // the next run starts
  EXPECT_EQ(m.State(), IS_WORKING);
  m.Abort();
  EXPECT_EQ(m.State(), IS_IDLE);
  EXPECT_EQ(m.Panel(6), "Operation aborted.");
  EXPECT_EQ(m.Countdown(), 0);
  m.Tick();
  EXPECT_EQ(m.State(), IS_IDLE);
  EXPECT_EQ(m.RunCount(), 0u);
}

// A run started over a pending one cancels it: one result, from the new run.
// An address the engine cannot send to ends the run saying so, not as a
// time-out of an agent that was never asked, and the rows of the agent
// asked before go.
TEST_F(InfoWindowModelTest, AnAddressThatCannotBeUsedIsNotATimeOut) {
  if (!SuiteAgent::Require()) return;
  TInfoWindowModel &m = Model(SuiteAgent::Port());
  ASSERT_NO_FATAL_FAILURE(ShowSysName(m));
  m.Profile().sFAgentAddress = "[::1]";
  m.Run();
  ASSERT_TRUE(RunToEnd(30000));
  EXPECT_EQ(m.State(), IS_ERROR);
  EXPECT_EQ(m.Panel(6), "The request could not be sent to [::1].");
  EXPECT_TRUE(m.Shown().empty());
}

// A run that fails at another agent (here an answer without bindings) does
// not leave the rows of the agent asked before under the new agent's name.
TEST_F(InfoWindowModelTest, AFailureAtAnotherAgentEmptiesTheRowsOfTheAgentBefore) {
  if (!SuiteAgent::Require()) return;
  TInfoWindowModel &m = Model(SuiteAgent::Port());
  ASSERT_NO_FATAL_FAILURE(ShowSysName(m));
  kxtest::LoopbackUdpSocket agent;
  m.Profile().dwFAgentSnmpPort = static_cast<DWORD>(agent.Port());
  m.Run();
  const std::vector<uint8_t> request = agent.Receive(20000);
  ASSERT_FALSE(request.empty());
  ASSERT_TRUE(agent.Reply(kxber::CommunityMessage(1, "public", 0xA2, kxber::RequestIdOf(request), {})));
  ASSERT_TRUE(RunToEnd(20000));
  EXPECT_EQ(m.State(), IS_ERROR);
  EXPECT_EQ(m.Panel(6), "Response without bindings.");
  EXPECT_TRUE(m.Shown().empty());
}

// The same agent asked with another community: a failed run does not leave
// the rows the first community was given under the second one; a failure
// asked as before keeps them.
TEST_F(InfoWindowModelTest, AFailureWithAnotherCommunityEmptiesTheRowsOfTheOneBefore) {
  kxtest::LoopbackUdpSocket agent;
  TInfoWindowModel &m = Model(agent.Port());
  ASSERT_TRUE(AddQueryEntryFromText(m.QuerySet(), "1.3.6.1.2.1.1.5.0", "", kQuerySingleObject, "", nullptr));
  const auto answer = [&](bool withBinding) {
    const std::vector<uint8_t> request = agent.Receive(20000);
    if (request.empty()) return false;
    const std::string &community = m.Profile().sFCommunity;
    if (withBinding)
      return agent.Reply(kxber::CommunityMessage(1, community, 0xA2, kxber::RequestIdOf(request),
                                                 {kxber::VarBind("1.3.6.1.2.1.1.5.0", kxber::Str("lab"))}));
    return agent.Reply(kxber::CommunityMessage(1, community, 0xA2, kxber::RequestIdOf(request), {}));
  };
  m.Run();
  ASSERT_TRUE(answer(true));
  ASSERT_TRUE(RunToEnd(20000));
  ASSERT_EQ(m.State(), IS_READY) << m.Panel(6);
  ASSERT_EQ(m.Shown().size(), 1u);
  m.Run();
  ASSERT_TRUE(answer(false));
  ASSERT_TRUE(RunToEnd(20000));
  EXPECT_EQ(m.State(), IS_ERROR);
  EXPECT_EQ(m.Shown().size(), 1u) << "asked as before: the last rows stay";
  m.Profile().sFCommunity = "other";
  m.Run();
  ASSERT_TRUE(answer(false));
  ASSERT_TRUE(RunToEnd(20000));
  EXPECT_EQ(m.State(), IS_ERROR);
  EXPECT_EQ(m.Panel(6), "Response without bindings.");
  EXPECT_TRUE(m.Shown().empty());
}

// A query that holds the engine thread in its start until it is let go, so
// that the next query's start stays queued behind it.
class HoldingQuery : public TSnmpEngineQuery {
 public:
  bool GetNewOidSet(uint32_t, PQueryEntry *) override {
    holding = true;
    while (!released) Sleep(1);
    return false;
  }
  std::atomic<bool> holding{false}, released{false};
};

// A new run while the pending run's start still waits for the engine
// thread: the pending query waits for the engine thread to let go of it
// before its entries go (a start being read while they were freed read
// freed memory), and the new run ends with its results.
TEST_F(InfoWindowModelTest, ANewRunWhileTheStartIsQueuedFreesTheQueryOnlyAfterTheEngine) {
  TInfoWindowModel &m = Model(SuiteAgent::Port());
  ASSERT_TRUE(AddQueryEntryFromText(m.QuerySet(), "1.3.6.1.2.1.1", "", kQuerySubtree, "", nullptr));
  HoldingQuery holder;
  ASSERT_TRUE(holder.StartQuery());
  ASSERT_TRUE(RunUntil([&] { return holder.holding.load(); }, 10000));
  m.Run();  // its start is queued behind the holder
  std::thread release([&] {
    Sleep(300);
    holder.released = true;
  });
  m.Run();  // frees the first run's query
  release.join();
  ASSERT_TRUE(RunToEnd());
  EXPECT_EQ(Stable(ShownBindings()), Stable(Walk(".1.3.6.1.2.1.1")));
}

TEST_F(InfoWindowModelTest, NewRunCancelsThePendingOne) {
  if (!SuiteAgent::Require()) return;
  TInfoWindowModel &m = Model(SuiteAgent::Port());
  ASSERT_TRUE(AddQueryEntryFromText(m.QuerySet(), "1.3.6.1.2.1.1", "", kQuerySubtree, "", nullptr));
  m.Run();
  m.Run();
  ASSERT_TRUE(RunToEnd());
  RunUntil([] { return false; }, 300);
  EXPECT_EQ(m.RunCount(), 1u);
  EXPECT_EQ(Stable(ShownBindings()), Stable(Walk(".1.3.6.1.2.1.1")));
  // A dropped tree root adds the whole tree from "0".
  m.Abort();
  ClearQueryEntryList(m.QuerySet());
  m.DropTreeNode("", true);
  ASSERT_EQ(m.QuerySet().size(), 1u);
  PQueryEntry e = AsQueryEntry(m.QuerySet()[0]);
  EXPECT_EQ(e->m_dwOperation, static_cast<DWORD>(kQueryTree));
  EXPECT_EQ(OidToText(e->m_StartOid), "0");
  EXPECT_EQ(m.State(), IS_WORKING);
  // Closing the window during the run frees what is still posted.
  model_.reset();
  RunUntil([] { return false; }, 300);
  EXPECT_EQ(kx::qt::PendingPayloadCount(), 0u);
}

// The log from real runs: header with the first results, then data lines;
// the folder is made; a file that cannot be opened turns logging off.
TEST_F(InfoWindowModelTest, LogsRunsToCsv) {
  if (!SuiteAgent::Require()) return;
  TInfoWindowModel &m = Model(SuiteAgent::Port(), SPV_SNMPv2c, 11);
  ASSERT_TRUE(AddQueryEntryFromText(m.QuerySet(), "1.3.6.1.2.1.1", "", kQuerySubtree, "", nullptr));
  const std::string name = InfoLogFileName(env_.Path("logs/new").string(), m.SelfIndex());
  EXPECT_EQ(fs::path(name).filename(), "INFO_12.CSV");
  m.SetLogFileName(name);
  ASSERT_TRUE(m.SetLogging(true));  // runs the set
  ASSERT_TRUE(RunToEnd());
  m.Run();
  ASSERT_TRUE(RunToEnd());
  EXPECT_NE(m.TitleText().find("Logfile " + name + " (2)"), std::string::npos);
  std::stringstream text;
  text << std::ifstream(name).rdbuf();
  std::vector<std::string> lines;
  for (std::string line; std::getline(text, line);) lines.push_back(line);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0].rfind("\"Time\",\"" + m.Row(0).name + "\"", 0), 0u) << lines[0];
  // The header has three cells more (address, empty community, port).
  EXPECT_NE(lines[0].find(",\"127.0.0.1\",\"\",\"" + std::to_string(SuiteAgent::Port()) + "\""),
            std::string::npos);
  // Switching the file while logging: data lines only, the new folder made
  // and handed on for the next windows.
  std::vector<std::string> folders;
  m.OnLogFolderChosen = [&](const std::string &folder) { folders.push_back(folder); };
  const std::string other = env_.Path("logs/switched/other.CSV").string();
  m.SwitchLogFile(other);
  EXPECT_EQ(folders, std::vector<std::string>{env_.Path("logs/switched").string()});
  m.Run();
  ASSERT_TRUE(RunToEnd());
  std::stringstream second;
  second << std::ifstream(other).rdbuf();
  const std::string switched = second.str();
  EXPECT_EQ(switched.rfind("\"Time\"", 0), std::string::npos);
  EXPECT_EQ(std::count(switched.begin(), switched.end(), '\n'), 1);
  // A file that cannot be opened.
  ASSERT_TRUE(m.SetLogging(false));
  const std::string bad = env_.Path("logs/switched/other.CSV/x.CSV").string();
  m.SetLogFileName(bad);
  EXPECT_FALSE(m.SetLogging(true));
  EXPECT_FALSE(m.Logging());
  ASSERT_EQ(logErrors_.size(), 1u);
  EXPECT_EQ(logErrors_[0], "Failed to open log file " + bad + " for writing.");
  // A folder that cannot be made (a file holds its name) is said, and not
  // handed on.
  logErrors_.clear();
  folders.clear();
  m.SwitchLogFile(env_.Path("logs/switched/other.CSV/deeper/x.CSV").string());
  ASSERT_EQ(logErrors_.size(), 1u);
  EXPECT_EQ(logErrors_[0],
            "Could not create directory: " + env_.Path("logs/switched/other.CSV/deeper").string());
  EXPECT_TRUE(folders.empty());
  // A file that opens but takes no bytes, as on a full disk: the write's
  // failure ends logging and is said as a failed write.
  logErrors_.clear();
  m.SetLogFileName("/dev/full");
  ASSERT_TRUE(m.SetLogging(true));  // runs the set
  ASSERT_TRUE(RunToEnd());
  EXPECT_FALSE(m.Logging());
  EXPECT_EQ(logErrors_, std::vector<std::string>{"Failed to write log file /dev/full."});
}

}  // namespace
