// SNMPv3 with the transport security model over TLS and DTLS against
// net-snmp's snmpd (tlstcp and dtlsudp) with certificates made by the test:
// every request kind and a whole walk equal to snmpwalk's over DTLS, the
// confirmation of an unknown agent, an agent of another authority, and the
// refusal of net-snmp's TLS 1.0-only tlstcp transport.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

#include "../api/manager.h"
#include "bad_peer.h"
#include "conduit/conduit.h"
#include "platform/process.h"
#include "testsupport/peers.h"
#include "testsupport/temp_env.h"
#include "tls_certs.h"
#include "transport/tls_peer_table.h"

extern char **environ;

namespace {

using namespace nettest;

// net-snmp's processes (not this one) get the loosened OpenSSL settings
// and their certificate store.
std::vector<std::string> PeerEnvironment(const std::filesystem::path &dir) {
  std::vector<std::string> env;
  for (char **e = environ; *e; ++e) {
    std::string v = *e;
    if (v.rfind("OPENSSL_CONF=", 0) == 0 || v.rfind("SNMPCONFPATH=", 0) == 0 || v.rfind("MIBS=", 0) == 0)
      continue;
    env.push_back(v);
  }
  env.push_back("OPENSSL_CONF=" + (dir / "openssl.cnf").string());
  env.push_back("SNMPCONFPATH=" + dir.string());
  env.push_back("MIBS=");
  return env;
}

int RunPeerTool(const std::filesystem::path &dir, std::vector<std::string> argv, std::string *out) {
  kx::Process p;
  kx::ProcessOptions o;
  o.pipeStdout = o.pipeStderr = true;
  o.environment = PeerEnvironment(dir);
  std::string tool = kxtest::FindTool(argv[0]);
  argv.erase(argv.begin());
  if (!p.Start(tool, argv, o)) return -1;
  std::string err;
  out->clear();
  if (!p.Communicate("", out, &err, 20000)) {
    p.Kill(SIGKILL);
    return -1;
  }
  if (p.ExitCode() != 0) *out += err;
  return p.ExitCode();
}

std::string Sha256Lower(const tlstest::CertSet &c, const std::string &name) {
  std::string out;
  kxtest::RunCommand({"openssl", "x509", "-in", c.File(name + ".crt"), "-noout", "-fingerprint", "-sha256"},
                     20000, &out);
  std::string fp;
  for (size_t i = out.find('=') + 1; i < out.size(); ++i)
    if (std::isxdigit(static_cast<unsigned char>(out[i])))
      fp.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(out[i]))));
  return fp;
}

class TlsAgentTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (kxtest::FindTool("snmpd").empty() || kxtest::FindTool("openssl").empty()) return;
    const auto &c = tlstest::Certificates();
    if (!c.ok) return;
    env_ = new kxtest::TempEnvironment();
    dir_ = c.dir / "agent";
    namespace fs = std::filesystem;
    fs::create_directories(dir_ / "tls" / "certs");
    fs::create_directories(dir_ / "tls" / "private");
    fs::create_directories(dir_ / "tls" / "ca-certs");
    fs::copy_file(c.Path("server.crt"), dir_ / "tls/certs/server.crt");
    fs::copy_file(c.Path("client.crt"), dir_ / "tls/certs/client.crt");
    fs::copy_file(c.Path("server.key"), dir_ / "tls/private/server.key");
    fs::copy_file(c.Path("client.key"), dir_ / "tls/private/client.key");
    fs::copy_file(c.Path("ca.crt"), dir_ / "tls/ca-certs/ca.crt");
    ::chmod((dir_ / "tls/private/server.key").c_str(), 0600);
    ::chmod((dir_ / "tls/private/client.key").c_str(), 0600);
    std::ofstream(dir_ / "openssl.cnf")
        << "openssl_conf = c\n[c]\nssl_conf = s\n[s]\nsystem_default = d\n[d]\n"
           "MinProtocol = TLSv1\nCipherString = DEFAULT@SECLEVEL=0\n";
    port_ = kxtest::FreeLoopbackPort();
    std::string p = std::to_string(port_);
    // snmpd names a client by a certificate of the chain the client sends.
    // A manager without authorities sends its own certificate alone (OpenSSL
    // adds the authority only when it has it), so the client is mapped by its
    // own fingerprint as well as by its authority's.
    std::ofstream(dir_ / "snmpd.conf") << "agentAddress tlstcp:127.0.0.1:" << p << ",dtlsudp:127.0.0.1:" << p
                                       << "\n[snmp] localCert server\n[snmp] trustCert ca\n"
                                       << "certSecName 9 " << Sha256Lower(c, "client") << " --cn\n"
                                       << "certSecName 10 " << Sha256Lower(c, "ca") << " --cn\n"
                                       << "rwuser -s tsm client authpriv\n";
    StartAgent();
  }
  // snmpd on the suite's configuration, answering snmpget over dtlsudp.
  static void StartAgent() {
    agent_ = new kx::Process();
    kx::ProcessOptions o;
    o.environment = PeerEnvironment(dir_);
    o.pipeStdout = o.pipeStderr = true;  // never hold the test runner's output open
    if (!agent_->Start(kxtest::FindTool("snmpd"),
                       {"-f", "-I", "-smux", "-Lf", (dir_ / "snmpd.log").string(), "-C", "-c",
                        (dir_ / "snmpd.conf").string(), "-p", (dir_ / "snmpd.pid").string(),
                        "--persistentDir=" + (dir_ / "persist").string()},
                       o))
      return;
    for (int i = 0; i < 100 && !started_; ++i) {
      std::string out;
      started_ = RunPeerTool(dir_, NetSnmpArgs("snmpget", "dtlsudp", {".1.3.6.1.2.1.1.1.0"}), &out) == 0;
      if (!started_) usleep(100000);
    }
  }
  static void TearDownTestSuite() {
    StopAgent();
    delete env_;
    env_ = nullptr;
  }
  static void StopAgent() {
    if (agent_) {
      // snmpd with its TLS transports may not end on SIGTERM; never leave it behind.
      agent_->Kill(SIGTERM);
      if (!agent_->Wait(5000)) {
        agent_->Kill(SIGKILL);
        agent_->Wait(5000);
      }
    }
    delete agent_;
    agent_ = nullptr;
    started_ = false;
  }
  // The end of snmpd's log, for a failure's message.
  static std::string AgentLogTail() {
    std::ifstream in(dir_ / "snmpd.log");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return text.size() > 2000 ? text.substr(text.size() - 2000) : text;
  }
  static std::vector<std::string> NetSnmpArgs(const std::string &tool, const std::string &transport,
                                              const std::vector<std::string> &extra) {
    std::vector<std::string> argv = {tool,  "-v3",
                                     "-On", "-Ox",
                                     "-Ot", "-Oe",
                                     "-r",  "1",
                                     "-t",  "3",
                                     "-T",  "localCert=client",
                                     "-T",  "peerCert=server",
                                     "-T",  "trustCert=ca"};
    argv.push_back(transport + ":127.0.0.1:" + std::to_string(port_));
    argv.insert(argv.end(), extra.begin(), extra.end());
    return argv;
  }

  void SetUp() override {
    KXTEST_REQUIRE_TOOL("snmpd");
    KXTEST_REQUIRE_TOOL("openssl");
    ASSERT_TRUE(tlstest::Certificates().ok) << tlstest::Certificates().error;
    ASSERT_TRUE(started_) << "snmpd over dtlsudp did not answer";
    ASSERT_EQ(SnmpStartup(nullptr, nullptr, nullptr, nullptr, nullptr), SNMPAPI_SUCCESS);
    manager_ = std::make_unique<Manager>(Notice::kThread);
    self_ = manager_->Entity("127.0.0.1", 0, 3);
  }
  void TearDown() override {
    manager_.reset();
    SnmpCleanup();
  }

  // The agent entity in a secure domain with the client's certificate.
  HSNMP_ENTITY Agent(smiINT32 domain, bool authorities = true) {
    const auto &c = tlstest::Certificates();
    HSNMP_ENTITY e = manager_->Entity("127.0.0.1", static_cast<uint16_t>(port_), 3, domain);
    SnmpSetTimeout(e, 300);  // a handshake on a loaded machine can take more than a second
    std::string ca = authorities ? c.File("ca.crt") : "";
    EXPECT_EQ(KxSnmpSetTlsData(e, domain, c.File("client.crt").c_str(), nullptr, 1,
                               c.File("client.key").c_str(), 1, ca.c_str(), 1, nullptr),
              SNMPAPI_SUCCESS);
    // Trusting the authority, the agent's certificate is accepted too: its
    // chain alone does not make it known.
    if (authorities) {
      EXPECT_EQ(KxSnmpSetTlsPeer(e, tlstest::Sha1Fingerprint(c, "server").c_str(), 2), SNMPAPI_SUCCESS);
    }
    return e;
  }
  HSNMP_CONTEXT Tsm() {
    smiOCTETS empty{0, nullptr};
    HSNMP_CONTEXT ctx = SnmpStrToContext(manager_->Session(), &empty);
    std::string name = "client";
    smiOCTETS secName{static_cast<smiUINT32>(name.size()), reinterpret_cast<smiLPBYTE>(name.data())};
    EXPECT_EQ(
        SnmpSetContextParameters(ctx, &empty, &empty, &secName, &empty, 4, 3, 3, 3, 1, &empty, 1, &empty),
        SNMPAPI_SUCCESS);
    return ctx;
  }
  Answer Exchange(HSNMP_ENTITY agent, HSNMP_CONTEXT ctx, smiINT type,
                  const std::vector<std::vector<smiUINT32>> &names, const std::vector<smiVALUE> &values = {},
                  smiINT second = 0, smiINT third = 0, WPARAM *notice = nullptr, int waitMs = 20000) {
    smiINT32 id = 0;
    if (manager_->Send(self_, agent, ctx, type, names, values, second, third, &id) != SNMPAPI_SUCCESS)
      return {};
    WPARAM w = 0;
    LPARAM l = 0;
    if (!manager_->WaitNotice(&w, &l, waitMs)) return {};
    if (notice) *notice = w;
    if (w != 0) return {};
    Answer a = manager_->Receive();
    if (a.requestId != id) a.ok = false;
    return a;
  }

  static kxtest::TempEnvironment *env_;
  static kx::Process *agent_;
  static std::filesystem::path dir_;
  static int port_;
  static bool started_;
  std::unique_ptr<Manager> manager_;
  HSNMP_ENTITY self_ = 0;
};

kxtest::TempEnvironment *TlsAgentTest::env_ = nullptr;
kx::Process *TlsAgentTest::agent_ = nullptr;
std::filesystem::path TlsAgentTest::dir_;
int TlsAgentTest::port_ = 0;
bool TlsAgentTest::started_ = false;

// net-snmp's tlstcp transport speaks TLS 1.0 only; this engine refuses
// anything below TLS 1.2, so over TLS the agent gets no request at all.
TEST_F(TlsAgentTest, TlsBelowVersion12IsRefused) {
  HSNMP_ENTITY agent = Agent(3);
  HSNMP_CONTEXT ctx = Tsm();
  EXPECT_FALSE(Exchange(agent, ctx, SNMP_PDU_GET, {kSysDescr}, {}, 0, 0, nullptr, 3000).ok);
  SnmpFreeContext(ctx);
}

TEST_F(TlsAgentTest, EveryRequestKindAndWalkOverDtls) {
  for (auto [domain, transport] : {std::pair<smiINT32, const char *>{4, "dtlsudp"}}) {
    SCOPED_TRACE(transport);
    std::string out;
    ASSERT_EQ(RunPeerTool(dir_, NetSnmpArgs("snmpget", transport, {".1.3.6.1.2.1.1.1.0"}), &out), 0) << out;
    std::vector<Binding> expected = ParseNetSnmp(out);
    // A whole walk of the system group as snmpwalk sees it, taken before
    // this engine talks to the agent.
    ASSERT_EQ(RunPeerTool(dir_, NetSnmpArgs("snmpwalk", transport, {".1.3.6.1.2.1.1"}), &out), 0) << out;
    std::vector<Binding> walkedByPeer = ParseNetSnmp(out);
    ASSERT_GT(walkedByPeer.size(), 5u);
    // Texts an earlier connection left (a refused certificate) give way to
    // what the agent presents on this handshake.
    conduit::StoreTlsPeerInfo(
        "127.0.0.1", static_cast<uint32_t>(port_),
        {"/CN=old", "00:11", "sha1", "Jan  1 00:00:00 2020 GMT", "Jan  2 00:00:00 2020 GMT"});
    HSNMP_ENTITY agent = Agent(domain);
    HSNMP_CONTEXT ctx = Tsm();
    Answer get = Exchange(agent, ctx, SNMP_PDU_GET, {kSysDescr});
    ASSERT_TRUE(get.ok);
    EXPECT_EQ(get.type, SNMP_PDU_RESPONSE);
    EXPECT_EQ(get.bindings, expected);
    conduit::TlsPeerTexts shown;
    ASSERT_TRUE(conduit::FindTlsPeerInfo("127.0.0.1", static_cast<uint32_t>(port_), &shown));
    EXPECT_EQ(shown.fingerprint, tlstest::Sha1Fingerprint(tlstest::Certificates(), "server"));
    EXPECT_EQ(shown.issuer, "/CN=ca");
    Answer next = Exchange(agent, ctx, SNMP_PDU_GETNEXT, {kSystem});
    ASSERT_TRUE(next.ok);
    ASSERT_EQ(next.bindings.size(), 1u);
    EXPECT_EQ(next.bindings[0].name, ".1.3.6.1.2.1.1.1.0");
    Answer bulk = Exchange(agent, ctx, SNMP_PDU_GETBULK, {kSystem}, {}, 0, 5);
    ASSERT_TRUE(bulk.ok);
    EXPECT_EQ(bulk.bindings.size(), 5u);
    std::string contact = std::string("tls contact ") + transport;
    smiVALUE value{};
    value.syntax = SNMP_SYNTAX_OCTETS;
    value.value.string = {static_cast<smiUINT32>(contact.size()),
                          reinterpret_cast<smiLPBYTE>(contact.data())};
    Answer set = Exchange(agent, ctx, SNMP_PDU_SET, {kSysContact}, {value});
    ASSERT_TRUE(set.ok);
    EXPECT_EQ(set.errorStatus, 0);
    std::vector<Binding> walked;
    std::vector<smiUINT32> start = kSystem;
    for (int guard = 0; guard < 200; ++guard) {
      Answer a = Exchange(agent, ctx, SNMP_PDU_GETNEXT, {start});
      ASSERT_TRUE(a.ok);
      ASSERT_EQ(a.bindings.size(), 1u);
      const std::string &name = a.bindings[0].name;
      if (name.rfind(".1.3.6.1.2.1.1.", 0) != 0 || a.bindings[0].value == "endOfMibView") break;
      walked.push_back(a.bindings[0]);
      start.clear();
      for (size_t p = 1; p < name.size();) {
        size_t q = name.find('.', p);
        start.push_back(static_cast<smiUINT32>(std::stoul(name.substr(p, q - p))));
        p = q == std::string::npos ? name.size() : q + 1;
      }
    }
    ASSERT_EQ(walked.size(), walkedByPeer.size());
    for (size_t i = 0; i < walked.size(); ++i) {
      EXPECT_EQ(walked[i].name, walkedByPeer[i].name);
      // sysUpTime moves between the two walks.
      // sysContact was just set.
      if (walked[i].name != ".1.3.6.1.2.1.1.3.0" && walked[i].name != ".1.3.6.1.2.1.1.4.0") {
        EXPECT_EQ(walked[i].value, walkedByPeer[i].value);
      }
    }
    SnmpFreeContext(ctx);
  }
}

// The confirmation road: an agent that no authority vouches for is held
// back with notification 110 and its certificate texts; when the application
// does not accept it, every request keeps failing without any data passing;
// when it accepts the fingerprint, the next request goes through.
TEST_F(TlsAgentTest, UnknownAgentIsConfirmedOrRefusedByTheApplication) {
  for (bool accept : {false, true}) {
    SCOPED_TRACE(accept ? "accepted" : "not accepted");
    // No authorities: the agent's certificate is unknown to the manager.
    HSNMP_ENTITY agent = Agent(4, false);
    HSNMP_CONTEXT ctx = Tsm();
    WPARAM notice = 0;
    EXPECT_FALSE(Exchange(agent, ctx, SNMP_PDU_GET, {kSysDescr}, {}, 0, 0, &notice).ok);
    EXPECT_EQ(notice, 110u);
    smiUINT32 len[5] = {256, 256, 256, 256, 256};
    char b[5][256] = {};
    ASSERT_EQ(KxSnmpGetTlsPeerCertInfo("127.0.0.1", port_, b[0], &len[0], b[1], &len[1], b[2], &len[2], b[3],
                                       &len[3], b[4], &len[4]),
              SNMPAPI_SUCCESS);
    EXPECT_STREQ(b[0], "/CN=ca");
    EXPECT_EQ(std::string(b[1]), tlstest::Sha1Fingerprint(tlstest::Certificates(), "server"));
    EXPECT_STREQ(b[2], "sha1");
    if (accept) {
      EXPECT_EQ(KxSnmpSetTlsPeer(agent, b[1], 2), SNMPAPI_SUCCESS);
      Answer a = Exchange(agent, ctx, SNMP_PDU_GET, {kSysDescr}, {}, 0, 0, &notice);
      EXPECT_EQ(notice, 0u);
      ASSERT_TRUE(a.ok);
      EXPECT_EQ(a.type, SNMP_PDU_RESPONSE);
      ASSERT_EQ(a.bindings.size(), 1u);
      EXPECT_EQ(a.bindings[0].name, ".1.3.6.1.2.1.1.1.0");
    } else {
      notice = 0;
      EXPECT_FALSE(Exchange(agent, ctx, SNMP_PDU_GET, {kSysDescr}, {}, 0, 0, &notice).ok);
      EXPECT_EQ(notice, 110u);
    }
    SnmpFreeContext(ctx);
    SnmpFreeEntity(agent);
  }
}

// A request to a peer that breaks off the handshake (TLS: garbage) or never
// answers it (DTLS) does not hold up a request to a healthy agent made
// meanwhile, and is reported by its time-out rather than lost.
TEST_F(TlsAgentTest, BadPeerHoldsUpNoOtherRequestAndEndsInATimeOut) {
  const auto &c = tlstest::Certificates();
  HSNMP_ENTITY agent = Agent(4);
  HSNMP_CONTEXT ctx = Tsm();
  ASSERT_TRUE(Exchange(agent, ctx, SNMP_PDU_GET, {kSysDescr}).ok);  // the agent's connection is up
  for (auto [domain, what] :
       {std::pair{3, tlstest::Misbehaviour::kGarbage}, std::pair{4, tlstest::Misbehaviour::kStalls}}) {
    SCOPED_TRACE(domain == 3 ? "TLS peer sending garbage" : "DTLS peer that never answers");
    tlstest::BadPeer peer(domain == 4, what);
    HSNMP_ENTITY bad = manager_->Entity("127.0.0.1", static_cast<uint16_t>(peer.Port()), 3, domain);
    SnmpSetTimeout(bad, 300);
    SnmpSetRetry(bad, 0);
    ASSERT_EQ(KxSnmpSetTlsData(bad, domain, c.File("client.crt").c_str(), nullptr, 1,
                               c.File("client.key").c_str(), 1, c.File("ca.crt").c_str(), 1, nullptr),
              SNMPAPI_SUCCESS);
    smiINT32 badId = 0;
    ASSERT_EQ(manager_->Send(self_, bad, ctx, SNMP_PDU_GET, {kSysDescr}, {}, 0, 0, &badId), SNMPAPI_SUCCESS);
    smiINT32 goodId = 0;
    ASSERT_EQ(manager_->Send(self_, agent, ctx, SNMP_PDU_GET, {kSysDescr}, {}, 0, 0, &goodId),
              SNMPAPI_SUCCESS);
    // The agent's answer comes first, then the bad peer's time-out.
    WPARAM w = 0;
    LPARAM l = 0;
    ASSERT_TRUE(manager_->WaitNotice(&w, &l, 20000));
    ASSERT_EQ(w, 0u);
    Answer a = manager_->Receive();
    EXPECT_TRUE(a.ok);
    EXPECT_EQ(a.requestId, goodId);
    ASSERT_TRUE(manager_->WaitNotice(&w, &l, 10000)) << "the bad peer's request was lost";
    EXPECT_EQ(w, static_cast<WPARAM>(SNMPAPI_TL_TIMEOUT));
    EXPECT_EQ(l, static_cast<LPARAM>(badId));
    EXPECT_TRUE(peer.GotHello());
    SnmpFreeEntity(bad);
  }
  SnmpFreeContext(ctx);
}

// Last in the suite: net-snmp's DTLS server answers no new client for a
// while after a client refused its certificate.
TEST_F(TlsAgentTest, AgentFromAnotherAuthorityIsRefused) {
  // Trusting only the other authority, the agent's chain does not verify.
  const auto &c = tlstest::Certificates();
  HSNMP_ENTITY agent = manager_->Entity("127.0.0.1", static_cast<uint16_t>(port_), 3, 4);
  // The refusal ends the request as soon as the handshake has shown the
  // chain; the time-out only bounds a loaded machine's slow handshake (a
  // two-core machine running other builds took more than 10 s for it), so
  // it is generous: two tries of 30 s, well inside the wait below.
  SnmpSetTimeout(agent, 3000);
  SnmpSetRetry(agent, 1);
  ASSERT_EQ(KxSnmpSetTlsData(agent, 4, c.File("client.crt").c_str(), nullptr, 1, c.File("client.key").c_str(),
                             1, c.File("otherca.crt").c_str(), 1, nullptr),
            SNMPAPI_SUCCESS);
  HSNMP_CONTEXT ctx = Tsm();
  WPARAM notice = 0;
  EXPECT_FALSE(Exchange(agent, ctx, SNMP_PDU_GET, {kSysDescr}, {}, 0, 0, &notice, 120000).ok);
  if (notice == static_cast<WPARAM>(SNMPAPI_TL_TIMEOUT)) {
    // Neither try's handshake got the agent's certificate: snmpd's DTLS
    // server, once a handshake of a starved machine broke off, answers no
    // new client for a while. A fresh snmpd is asked once more; what the
    // first one logged goes with the test's output.
    std::cout << "snmpd did not complete the handshake; its log:\n" << AgentLogTail() << std::endl;
    StopAgent();
    StartAgent();
    ASSERT_TRUE(started_) << "snmpd over dtlsudp did not answer";
    notice = 0;
    EXPECT_FALSE(Exchange(agent, ctx, SNMP_PDU_GET, {kSysDescr}, {}, 0, 0, &notice, 120000).ok);
  }
  // Refused, not offered for confirmation: accepting its fingerprint would
  // put the configured authority aside.
  EXPECT_EQ(notice, static_cast<WPARAM>(SNMPAPI_TL_CERT_REFUSED));
  SnmpFreeContext(ctx);
}

}  // namespace
