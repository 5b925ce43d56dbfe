// Agent discovery on loopback: 127.0.0.1 to 127.0.0.4 with snmpd on
// 127.0.0.1 finds exactly that agent with its system values, for SNMPv1,
// SNMPv2c and SNMPv3 USM (engine-ID discovery and resend), fast mode on and
// off; a rerun logs "Skipped: "; an unknown user logs "Synchronization
// failed: "; every run ends; communities are masked in the log. With a
// specific discovery OID (GetRequest) the SNMPv2c agent is listed from its
// exception answer and updated by the second query; the SNMPv1 agent
// answers noSuchName, is not listed and the run still ends. SNMPv3 TSM over
// DTLS to snmpd: an unverified certificate is followed only when the TLS
// public-key database holds its fingerprint for the agent.
#include <QEventLoop>
#include <QTimer>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>

#include "common/QueryMainWindow.h"
#include "kxqt/MessagePump.h"
#include "monitor/MonitorHook.h"
#include "platform/process.h"
#include "query/SnmpQuery.h"
#include "table_gui_support.h"
#include "table_test_support.h"
#include "tablegui/DiscoveryEngine.h"
#include "testsupport/ber_builder.h"
#include "testsupport/snmpd.h"
#include "testsupport/udp_socket.h"
#include "tls_certs.h"
#include "tsm_snmpd.h"

namespace {

using namespace tabletest;

bool Spin(const std::function<bool()> &done, int timeoutMs) {
  return RunLoopUntil(done, timeoutMs);
}

kxtest::Snmpd *DiscoveryAgent() {
  static std::unique_ptr<kxtest::Snmpd> agent = StartSnmpd({".1.3.6.1.2.1.1"});
  return agent.get();
}

std::string SnmpGet(int port, const std::string &oid) {
  std::string out;
  (void)kxtest::RunCommand(
      {"snmpget", "-Oqv", "-v2c", "-c", "public", "-r1", "-t3", "127.0.0.1:" + std::to_string(port), oid},
      10000, &out);
  while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
  if (out.size() >= 2 && out.front() == '"' && out.back() == '"') out = out.substr(1, out.size() - 2);
  return out;
}

bool Logged(const TDiscoveryEngine &e, const std::string &start) {
  for (const auto &entry : e.Log())
    if (entry.message.rfind(start, 0) == 0) return true;
  return false;
}

class DiscoveryEngineTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { StartQueryUnit(); }
  void SetUp() override {
    TABLETEST_REQUIRE_CORPUS();
    LoadModules({"SNMPv2-SMI", "SNMPv2-TC", "SNMPv2-CONF", "SNMPv2-MIB"});
  }
  static void Profile(TDiscoveryEngine &e, int port, TSnmpProtocolVersion version) {
    e.ap.dwFAgentSnmpPort = static_cast<uint32_t>(port);
    e.ap.dwFSnmpProtocolVersion = version;
    e.ap.dwFTimeout = 1;
    e.ap.dwFRetransmits = 0;
  }
  static void User(TDiscoveryEngine &e, const std::string &name) {
    e.ap.dwFSnmpProtocolVersion = SPV_SNMPv3;
    e.ap.dwFSecurityModel = smUsm;
    e.ap.dwFSecurityLevel = slAuthPriv;
    e.ap.FUsmUser->SetUserSecurityName(name);
    e.ap.FUsmUser->SetAuthProtocol(apHmacSha);
    e.ap.FUsmUser->SetPrivProtocol(ppCfbAes128);
    e.ap.FUsmUser->m_sUsmUserAuthPassword = kxtest::kShaAuthPassword;
    e.ap.FUsmUser->m_sUsmUserPrivPassword = kxtest::kAesPassword;
    ASSERT_TRUE(e.ap.FUsmUser->PasswordToKeyAuth());
    ASSERT_TRUE(e.ap.FUsmUser->PasswordToKeyPriv());
  }
  static bool Run(TDiscoveryEngine &e) {
    if (!e.Start("127.0.0.1", "127.0.0.4")) return false;
    return Spin([&] { return !e.Pending(); }, 40000);
  }
};

TEST_F(DiscoveryEngineTest, FindsTheLoopbackAgentInEveryVersionAndEveryRunEnds) {
  if (!kxtest::RequireTool("snmpd")) return;
  ASSERT_NE(DiscoveryAgent(), nullptr);
  const int port = DiscoveryAgent()->Port();
  const std::string sysName = SnmpGet(port, ".1.3.6.1.2.1.1.5.0");
  const std::string sysLocation = SnmpGet(port, ".1.3.6.1.2.1.1.6.0");
  ASSERT_FALSE(sysName.empty());
  struct Case {
    const char *name;
    TSnmpProtocolVersion version;
    bool fast;
  } cases[] = {
      {"v1_fast", SPV_SNMPv1, true}, {"v2c_slow", SPV_SNMPv2c, false}, {"v3_usm_fast", SPV_SNMPv3, true}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    TDiscoveryEngine e;
    e.bFFastDiscovery = c.fast;
    Profile(e, port, c.version);
    if (c.version == SPV_SNMPv3) User(e, kxtest::kShaUser);
    // The status text tells what the run does (the window shows the counts
    // in a panel of their own), also after the agent's answer.
    std::vector<std::string> statuses;
    e.OnChanged = [&] { statuses.push_back(e.StatusText()); };
    ASSERT_TRUE(Run(e)) << e.StatusText();
    ASSERT_FALSE(statuses.empty());
    for (const std::string &status : statuses) {
      EXPECT_FALSE(status.starts_with("New: ")) << status;
    }
    ASSERT_EQ(e.DiscoverList().size(), 1u);
    const TDiscoverDescriptor &d = *e.DiscoverList()[0];
    EXPECT_EQ(d.profile.sFAgentAddress, "127.0.0.1");
    EXPECT_EQ(d.profile.dwFAgentSnmpPort, static_cast<uint32_t>(port));
    EXPECT_EQ(d.profile.dwFSnmpProtocolVersion, c.version);
    EXPECT_EQ(d.sys.sysName, sysName);
    EXPECT_EQ(d.sys.sysLocation, sysLocation);
    EXPECT_GT(d.sys.sysUpTimeTicks, 0u);
    EXPECT_EQ(d.sFAgentTransport, "IP/UDP");
    EXPECT_EQ(e.QueriesCounter(), 4u);
    EXPECT_TRUE(Logged(e, "Discovered 127.0.0.1:" + std::to_string(port)));
    EXPECT_TRUE(Logged(e, "Discovery finished. Number of discovered devices: 1."));
    for (const auto &entry : e.Log())
      EXPECT_EQ(entry.comment.find("public"), std::string::npos) << entry.comment;
    // The hand-over copies the entry's profile into another window's.
    TAgentProfile target;
    ASSERT_TRUE(e.SetSnmpParameters(0, target));
    EXPECT_EQ(target.dwFAgentSnmpPort, static_cast<uint32_t>(port));
    EXPECT_EQ(target.dwFSnmpProtocolVersion, c.version);
    EXPECT_FALSE(e.SetSnmpParameters(5, target));
    // "Add To Agent Profiles": loadable files in a new folder each time.
    const std::string profiles = std::string(::testing::TempDir()) + "/kx-discovery-" + c.name;
    std::filesystem::remove_all(profiles);
    std::string folder;
    EXPECT_EQ(e.AddToAgentProfiles({0}, profiles, &folder), 1);
    EXPECT_EQ(folder, "Discovery");
    EXPECT_EQ(e.AddToAgentProfiles({0}, profiles, &folder), 1);
    EXPECT_EQ(folder, "Discovery (1)");
    TAgentProfile loaded;
    ASSERT_TRUE(loaded.LoadAgentProfileXml3(profiles + "/Discovery/" + sysName + " - 127.0.0.1.apfx"));
    EXPECT_EQ(loaded.dwFAgentSnmpPort, static_cast<uint32_t>(port));
    EXPECT_EQ(loaded.dwFSnmpProtocolVersion, c.version);
    std::filesystem::remove_all(profiles);
    // A rerun with the list kept: the same agent is skipped.
    ASSERT_TRUE(Run(e));
    EXPECT_EQ(e.DiscoverList().size(), 1u);
    EXPECT_TRUE(Logged(e, "Skipped: 127.0.0.1:" + std::to_string(port)));
  }
}

TEST_F(DiscoveryEngineTest, UnknownUserFailsSynchronizationAndEmptyRangesDoNothing) {
  if (!kxtest::RequireTool("snmpd")) return;
  ASSERT_NE(DiscoveryAgent(), nullptr);
  TDiscoveryEngine e;
  Profile(e, DiscoveryAgent()->Port(), SPV_SNMPv3);
  User(e, "nosuchuser");
  ASSERT_TRUE(Run(e));
  EXPECT_TRUE(e.DiscoverList().empty());
  EXPECT_TRUE(Logged(e, "Synchronization failed: 127.0.0.1:"));
  // A reversed range, a mistyped last address (which read as
  // 255.255.255.255 and ran on to the end of the address space) and an IPv6
  // range have nothing to do.
  for (auto [first, last] : {std::pair{"127.0.0.9", "127.0.0.1"}, std::pair{"127.0.0.1", "127.0.0.300"},
                             std::pair{"::1", "::5"}}) {
    SCOPED_TRACE(std::string(first) + " - " + last);
    EXPECT_FALSE(e.Start(first, last));
    EXPECT_TRUE(Logged(e, "Nothing to do!"));
    EXPECT_EQ(e.Log().front().comment.rfind("Number of addresses: 0 ", 0), 0u) << e.Log().front().comment;
    EXPECT_FALSE(e.Pending());
  }
  // Cancel in the middle of a run.
  ASSERT_TRUE(e.Start("127.0.0.1", "127.0.0.60"));
  e.Cancel();
  EXPECT_FALSE(e.Pending());
  EXPECT_EQ(e.Outstanding(), 0u);
  EXPECT_TRUE(Logged(e, "Discovery canceled. Number of discovered devices: "));
}

// An SNMPv3 agent rebooted since the engine last heard it answers the first
// resend (which carries the old boots, as an unauthenticated report may not
// change a known clock) with an authenticated time-window report; the query
// is sent once more and the agent is listed.
TEST_F(DiscoveryEngineTest, AnSnmpV3AgentRebootedSinceTheLastRunIsFound) {
  if (!kxtest::RequireTool("snmpd")) return;
  std::unique_ptr<kxtest::Snmpd> agent = StartSnmpd({".1.3.6.1.2.1.1"});
  ASSERT_NE(agent, nullptr);
  for (int run = 0; run < 2; ++run) {
    SCOPED_TRACE(run == 0 ? "first run" : "after the reboot");
    if (run == 1) ASSERT_TRUE(agent->Restart()) << agent->Error();
    TDiscoveryEngine e;
    e.bFFastDiscovery = true;
    Profile(e, agent->Port(), SPV_SNMPv3);
    User(e, kxtest::kShaUser);
    ASSERT_TRUE(Run(e)) << e.StatusText();
    EXPECT_EQ(e.DiscoverList().size(), 1u);
    EXPECT_FALSE(Logged(e, "Synchronization failed: "));
  }
}

TEST_F(DiscoveryEngineTest, SpecificOidListsThenUpdatesAndAnAgentWithoutItIsNotListed) {
  if (!kxtest::RequireTool("snmpd")) return;
  ASSERT_NE(DiscoveryAgent(), nullptr);
  const int port = DiscoveryAgent()->Port();
  const std::string sysName = SnmpGet(port, ".1.3.6.1.2.1.1.5.0");
  for (bool fast : {true, false}) {
    SCOPED_TRACE(fast ? "fast" : "slow");
    // sysUpTime.0 lies inside the agent's view: listed at once, then
    // updated from the system group.
    TDiscoveryEngine v2;
    v2.bFFastDiscovery = fast;
    Profile(v2, port, SPV_SNMPv2c);
    v2.prefs.bSpecificDiscoveryOid = true;
    v2.prefs.sSpecificDiscoveryOid = "1.3.6.1.2.1.1.3.0";
    v2.prefs.nSpecificDiscoveryOperation = SNMP_PDU_GET;
    ASSERT_TRUE(Run(v2)) << v2.StatusText();
    ASSERT_EQ(v2.DiscoverList().size(), 1u);
    EXPECT_EQ(v2.DiscoverList()[0]->sys.sysName, sysName);
    EXPECT_EQ(v2.DiscoverList()[0]->nFNo, 0);
    EXPECT_TRUE(Logged(v2, "Discovered 127.0.0.1:" + std::to_string(port) + " [] "));
    EXPECT_TRUE(Logged(v2, "Updated 127.0.0.1:" + std::to_string(port) + " [" + sysName + "]"));
    EXPECT_EQ(v2.Outstanding(), 0u);

    // ifNumber.0 lies outside it: no version lists the agent (SNMPv1 says
    // noSuchName, SNMPv2c no such object).
    for (TSnmpProtocolVersion version : {SPV_SNMPv1, SPV_SNMPv2c}) {
      TDiscoveryEngine lacking;
      lacking.bFFastDiscovery = fast;
      Profile(lacking, port, version);
      lacking.prefs = v2.prefs;
      lacking.prefs.sSpecificDiscoveryOid = "1.3.6.1.2.1.2.1.0";
      ASSERT_TRUE(Run(lacking)) << lacking.StatusText();
      EXPECT_TRUE(lacking.DiscoverList().empty()) << version;
      EXPECT_TRUE(Logged(lacking, "Discovery finished. Number of discovered devices: 0.")) << version;
    }
  }
}

// A mimic with its built-in sample on one loopback address and port.
class AddressedMimic {
 public:
  bool Start(const std::string &address, int port) {
    kx::ProcessOptions options;
    options.pipeStdin = options.pipeStdout = options.pipeStderr = true;
    if (!process_.Start((kxtest::BinaryDir() / "mimic").string(),
                        {"-g", "-u3600", "-b" + address, "-p" + std::to_string(port)}, options))
      return false;
    for (int i = 0; i < 200; ++i)
      if (kxtest::RunCommand({"snmpget", "-v2c", "-c", "public", "-r0", "-t0.2",
                              address + ":" + std::to_string(port), ".1.3.6.1.2.1.1.3.0"},
                             5000) == 0)
        return true;
    return false;
  }
  ~AddressedMimic() {
    if (process_.Running()) {
      process_.Kill(SIGKILL);
      (void)process_.Wait(5000);
    }
  }

 private:
  kx::Process process_;
};

// Two snmpd and two mimic on 127.0.0.2 to 127.0.0.5 share one port; a run
// over 127.0.0.1 to 127.0.0.10 probes that port and finds exactly them (the
// SNMPv3 run only the two snmpd, mimic has no users), with their system
// values; a rerun skips them.
TEST_F(DiscoveryEngineTest, AgentsSharingOnePortOnFourAddressesAreFoundExactly) {
  if (!kxtest::RequireTool("snmpd")) return;
  const int port = kxtest::FreeLoopbackPort();
  std::vector<std::unique_ptr<kxtest::Snmpd>> snmpds;
  for (const char *address : {"127.0.0.2", "127.0.0.3"}) {
    kxtest::SnmpdOptions options;
    options.address = address;
    options.port = port;
    options.viewSubtrees = {".1.3.6.1.2.1.1"};
    options.extraConfig = {std::string("sysName kx-agent-") + address};
    snmpds.push_back(std::make_unique<kxtest::Snmpd>(options));
    ASSERT_TRUE(snmpds.back()->Start()) << snmpds.back()->Error();
  }
  AddressedMimic mimics[2];
  ASSERT_TRUE(mimics[0].Start("127.0.0.4", port));
  ASSERT_TRUE(mimics[1].Start("127.0.0.5", port));
  auto sysName = [&](const std::string &address) {
    std::string out;
    (void)kxtest::RunCommand({"snmpget", "-Oqv", "-v2c", "-c", "public", "-r1", "-t3",
                              address + ":" + std::to_string(port), ".1.3.6.1.2.1.1.5.0"},
                             10000, &out);
    while (!out.empty() && (out.back() == '\n' || out.back() == '"')) out.pop_back();
    if (!out.empty() && out.front() == '"') out.erase(0, 1);
    return out;
  };
  std::map<std::string, std::string> names;
  for (const char *address : {"127.0.0.2", "127.0.0.3", "127.0.0.4", "127.0.0.5"}) {
    names[address] = sysName(address);
    ASSERT_FALSE(names[address].empty()) << address;
  }
  EXPECT_EQ(names["127.0.0.2"], "kx-agent-127.0.0.2");
  struct Case {
    const char *name;
    TSnmpProtocolVersion version;
    bool fast;
    std::set<std::string> found;
  };
  const Case cases[] = {
      {"v1_fast", SPV_SNMPv1, true, {"127.0.0.2", "127.0.0.3", "127.0.0.4", "127.0.0.5"}},
      {"v2c_slow", SPV_SNMPv2c, false, {"127.0.0.2", "127.0.0.3", "127.0.0.4", "127.0.0.5"}},
      {"v3_usm_fast", SPV_SNMPv3, true, {"127.0.0.2", "127.0.0.3"}}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    TDiscoveryEngine e;
    e.bFFastDiscovery = c.fast;
    Profile(e, port, c.version);
    if (c.version == SPV_SNMPv3) User(e, kxtest::kShaUser);
    ASSERT_TRUE(e.Start("127.0.0.1", "127.0.0.10"));
    ASSERT_TRUE(Spin([&] { return !e.Pending(); }, 60000)) << e.StatusText();
    std::set<std::string> found;
    for (const auto &d : e.DiscoverList()) {
      found.insert(d->profile.sFAgentAddress);
      EXPECT_EQ(d->profile.dwFAgentSnmpPort, static_cast<uint32_t>(port));
      EXPECT_EQ(d->sys.sysName, names[d->profile.sFAgentAddress]) << d->profile.sFAgentAddress;
    }
    EXPECT_EQ(found, c.found);
    EXPECT_EQ(e.DiscoverList().size(), c.found.size());
    EXPECT_TRUE(Logged(
        e, "Discovery finished. Number of discovered devices: " + std::to_string(c.found.size()) + "."));
    ASSERT_TRUE(e.Start("127.0.0.1", "127.0.0.10"));
    ASSERT_TRUE(Spin([&] { return !e.Pending(); }, 60000)) << e.StatusText();
    EXPECT_EQ(e.DiscoverList().size(), c.found.size());
    EXPECT_TRUE(Logged(e, "Skipped: 127.0.0.2:" + std::to_string(port)));
  }
}

// An agent that sends a Trap (or a request) with the probe's identifier
// before its Response: only the Response lists it, with the Response's values.
TEST_F(DiscoveryEngineTest, OnlyTheResponseToAProbeListsTheAgent) {
  for (uint8_t tag : {uint8_t{0xA7}, uint8_t{0xA6}, uint8_t{0xA0}}) {
    SCOPED_TRACE(static_cast<int>(tag));
    kxtest::LoopbackUdpSocket agent;
    TDiscoveryEngine e;
    Profile(e, agent.Port(), SPV_SNMPv2c);
    ASSERT_TRUE(e.Start("127.0.0.1", "127.0.0.1"));
    bool answered = false;
    ASSERT_TRUE(Spin(
        [&] {
          if (!answered) {
            const kxber::Bytes request = agent.Receive(0);
            if (!request.empty()) {
              const int64_t id = kxber::RequestIdOf(request);
              EXPECT_TRUE(agent.Reply(kxber::CommunityMessage(
                  1, "public", tag, id, {kxber::VarBind("1.3.6.1.2.1.1.5.0", kxber::Str("not-an-answer"))})));
              EXPECT_TRUE(agent.Reply(kxber::CommunityMessage(
                  1, "public", 0xA2, id, {kxber::VarBind("1.3.6.1.2.1.1.5.0", kxber::Str("the-answer"))})));
              answered = true;
            }
          }
          return !e.Pending();
        },
        20000))
        << e.StatusText();
    EXPECT_TRUE(answered);
    ASSERT_EQ(e.DiscoverList().size(), 1u);
    EXPECT_EQ(e.DiscoverList()[0]->sys.sysName, "the-answer");
  }
}

// A main window whose packet monitor traces discovery while its switch is on.
class TracingWindow : public IQueryMainWindow {
 public:
  TMonitorHook *MonitorHook() override { return hook; }
  [[nodiscard]] bool MonitorTraces(const char *preferenceName, bool) const override {
    return traces && std::string(preferenceName) == "MonitorTraceDiscoveryWindows";
  }
  TMonitorHook *hook = nullptr;
  bool traces = false;
};

// The monitor's switch is read at every start: a run after a refused one,
// which kept the session, is traced once the switch is on.
TEST_F(DiscoveryEngineTest, EveryStartAsksWhetherThePacketMonitorTracesIt) {
  if (!kxtest::RequireTool("snmpd")) return;
  ASSERT_NE(DiscoveryAgent(), nullptr);
  TMonitorHookSetup monitor = CreateOwnedMonitorHook(true);
  ASSERT_TRUE(monitor.hook && monitor.created);
  TracingWindow window;
  window.hook = monitor.hook.get();
  SetQueryMainWindow(&window);
  TDiscoveryEngine e;
  Profile(e, DiscoveryAgent()->Port(), SPV_SNMPv2c);
  EXPECT_FALSE(e.Start("127.0.0.9", "127.0.0.1"));
  window.traces = true;
  ASSERT_TRUE(e.Start("127.0.0.1", "127.0.0.1"));
  ASSERT_TRUE(Spin([&] { return !e.Pending(); }, 40000));
  EXPECT_TRUE(Spin([&] { return monitor.hook->DataCount() >= 2; }, 10000)) << monitor.hook->DataCount();
  SetQueryMainWindow(nullptr);
}

// The main window's TLS public-key database as the engine sees it.
class DatabaseWindow : public IQueryMainWindow {
 public:
  TTlsPublicKeysDatabase *TlsPublicKeysDatabase() override { return &database; }
  TTlsPublicKeysDatabase database;
};

// snmpd serves TSM over DTLS; the probes carry the client's certificate and
// key but no authority, so the engine cannot verify the agent by itself
// (code 110). Discovery follows the certificate only when the database
// holds its very fingerprint for that agent; otherwise it logs issuer and
// fingerprint, lists nothing and the run still ends.
TEST_F(DiscoveryEngineTest, TsmOverDtlsFollowsOnlyTheFingerprintOfTheDatabase) {
  if (!kxtest::RequireTool("snmpd") || !kxtest::RequireTool("openssl")) return;
  const tlstest::CertSet &certs = tlstest::Certificates();
  ASSERT_TRUE(certs.ok) << certs.error;
  kxtest::TempEnvironment env;
  qtest::TsmSnmpd agent(env.Path("tsm-agent"));
  ASSERT_TRUE(agent.Started());
  const int port = agent.Port();
  // snmpd logs its version once it listens.
  ASSERT_TRUE(Spin(
      [&] {
        std::ifstream log(env.Path("tsm-agent") / "snmpd.log");
        std::stringstream text;
        text << log.rdbuf();
        return text.str().find("NET-SNMP version") != std::string::npos;
      },
      20000));
  // net-snmp's own client reads the name the entry must show.
  const qtest::Bindings name = agent.Get(".1.3.6.1.2.1.1.5.0");
  ASSERT_EQ(name.size(), 1u);
  const std::string serverPrint = tlstest::Sha1Fingerprint(certs, "server");
  DatabaseWindow window;
  SetQueryMainWindow(&window);
  struct Case {
    const char *name;
    std::string held;  // the database's fingerprint for 127.0.0.1:port
    bool fast;
    bool found;
  };
  const Case cases[] = {
      {"unknown_fast", "", true, false},
      {"other_certificate_slow", tlstest::Sha1Fingerprint(certs, "stranger"), false, false},
      {"held_fast", serverPrint, true, true},
      {"held_lower_case_with_colons_slow", "", false, true},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    std::string held = c.held;
    if (std::string(c.name).rfind("held_lower", 0) == 0)
      for (size_t i = 0; i < serverPrint.size(); i += 2) {
        if (i) held += ":";
        for (char ch : serverPrint.substr(i, 2)) held += static_cast<char>(std::tolower(ch));
      }
    (void)window.database.DeleteAcceptedFingerprint("127.0.0.1", port);
    if (!held.empty()) {
      ASSERT_TRUE(window.database.AddAcceptedFingerprint("127.0.0.1", port, "", held, "SHA1", false, ""));
    }
    TDiscoveryEngine e;
    e.bFFastDiscovery = c.fast;
    Profile(e, port, SPV_SNMPv3);
    e.ap.dwFTimeout = 3;
    e.ap.dwFSecurityModel = smTsm;
    e.ap.dwFSecurityLevel = slAuthPriv;
    e.ap.dwFSnmpProtocolTransport = tpUdp;
    e.ap.sFTlsLocalCertificate = certs.Text("client.crt");
    e.ap.sFTlsLocalPrivateKey = certs.Text("client.key");
    ASSERT_TRUE(e.Start("127.0.0.1", "127.0.0.1"));
    ASSERT_TRUE(Spin([&] { return !e.Pending(); }, 60000)) << e.StatusText();
    const std::string endpoint = "127.0.0.1:" + std::to_string(port);
    EXPECT_EQ(e.Outstanding(), 0u);
    if (!c.found) {
      EXPECT_TRUE(e.DiscoverList().empty());
      EXPECT_FALSE(Logged(e, "Accepting TSM certificate: "));
      bool logged = false;
      for (const auto &entry : e.Log())
        if (entry.message == "Certificate not accepted: " + endpoint) {
          logged = true;
          EXPECT_NE(entry.comment.find("Fingerprint: [" + serverPrint + "]"), std::string::npos)
              << entry.comment;
          EXPECT_NE(entry.comment.find("Issuer: [/CN=ca]"), std::string::npos) << entry.comment;
        }
      EXPECT_TRUE(logged);
      EXPECT_TRUE(Logged(e, "Discovery finished. Number of discovered devices: 0."));
      continue;
    }
    EXPECT_TRUE(Logged(e, "Accepting TSM certificate: " + endpoint));
    EXPECT_TRUE(Logged(e, "Query TSM (again): " + endpoint));
    ASSERT_EQ(e.DiscoverList().size(), 1u);
    const TDiscoverDescriptor &d = *e.DiscoverList()[0];
    EXPECT_EQ(d.profile.sFAgentAddress, "127.0.0.1");
    EXPECT_EQ(d.profile.dwFSecurityModel, smTsm);
    EXPECT_EQ(d.sFAgentTransport, "IP/UDP/DTLS");
    std::string hexName = "X:";
    for (unsigned char ch : d.sys.sysName) {
      char two[3];
      std::snprintf(two, sizeof two, "%02X", ch);
      hexName += two;
    }
    EXPECT_EQ(hexName, name[0].value);
    EXPECT_GT(d.sys.sysUpTimeTicks, 0u);
    EXPECT_TRUE(d.profile.sFCommunity.empty());
    bool discovered = false;
    for (const auto &entry : e.Log())
      if (entry.message.rfind("Discovered " + endpoint, 0) == 0) {
        discovered = true;
        EXPECT_EQ(entry.comment, "Protocol: SNMPv3 (TSM)");
      }
    EXPECT_TRUE(discovered);
    // A rerun finds the agent listed already.
    ASSERT_TRUE(e.Start("127.0.0.1", "127.0.0.1"));
    ASSERT_TRUE(Spin([&] { return !e.Pending(); }, 60000)) << e.StatusText();
    EXPECT_EQ(e.DiscoverList().size(), 1u);
    EXPECT_TRUE(Logged(e, "Skipped: " + endpoint));
  }
  SetQueryMainWindow(nullptr);
}

}  // namespace
