// Entities and contexts against net-snmp on loopback: engine-ID discovery,
// a copied SNMPv3 user context (authPriv, SHA/AES) reading sysDescr.0, the
// notification engine ID of the trap flag with a trap that snmptrapd takes,
// the TLS peer certificate of a DTLS agent compared with openssl's view of
// it, and the "dhKickstart" GetNext as tshark sees it on the wire.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "common/StaticFunctions.h"
#include "common/VantageServices.h"
#include "manager.h"
#include "testsupport/peers.h"
#include "testsupport/temp_env.h"
#include "testsupport/tshark.h"
#include "tls_certs.h"

// The environment of the test process, from which PeerEnvironment builds the one for snmpd. POSIX
// leaves it to the program to declare this variable.
extern char **environ;

namespace {

using namespace nettest;

// Two uppercase digits per byte, high half first, with leading zeros kept: {0x80, 0x0A} gives
// "800A". The result can therefore be compared as text with the engine ID the agent peer reports.
std::string Hex(const std::vector<uint8_t> &bytes) {
  static const char digits[] = "0123456789ABCDEF";
  std::string s;
  for (uint8_t b : bytes) s += {digits[b >> 4], digits[b & 15]};
  return s;
}

// The API allocates the key, so it is copied into a vector and the original released with
// FreeOctets. No engine ID is passed in, so the same password gives the same key for any agent.
std::vector<uint8_t> Key(const char *password) {
  smiOCTETS key{};
  EXPECT_EQ(SnmpPasswordToKey(password, 3, &key), SNMPAPI_SUCCESS);  // SHA
  std::vector<uint8_t> out(key.ptr, key.ptr + key.len);
  FreeOctets(&key);
  return out;
}

// A user context (authPriv, SHA, AES) with keys made from the passwords.
HSNMP_CONTEXT UserContext(HSNMP_SESSION session, const std::string &user, const char *authPassword,
                          const char *privPassword, std::vector<uint8_t> engineId) {
  smiOCTETS empty{0, nullptr};
  // The context starts from an empty string; its user, engine IDs and keys are filled in by
  // SnmpSetContextParameters below. The caller frees the context.
  HSNMP_CONTEXT ctx = SnmpStrToContext(session, &empty);
  std::vector<uint8_t> authKey = Key(authPassword), privKey = Key(privPassword);
  // A local copy, because smiOCTETS needs a writable pointer and user is const.
  std::string name = user;
  smiOCTETS secName{static_cast<smiUINT32>(name.size()), reinterpret_cast<smiLPBYTE>(name.data())};
  // An empty engine ID is passed as length 0 with a null pointer. The trap test relies on this to
  // build a user that has no engine ID yet.
  smiOCTETS engine{static_cast<smiUINT32>(engineId.size()), engineId.empty() ? nullptr : engineId.data()};
  smiOCTETS a{static_cast<smiUINT32>(authKey.size()), authKey.data()};
  smiOCTETS p{static_cast<smiUINT32>(privKey.size()), privKey.data()};
  // The same engine ID goes in twice, as context engine and as security engine. EXPECT is used
  // instead of ASSERT, because a fatal assertion can't be used in a function that returns a value.
  EXPECT_EQ(SnmpSetContextParameters(ctx, &empty, &engine, &secName, &engine, 3, 3, 3, 3, 3, &a, 3, &p),
            SNMPAPI_SUCCESS);
  return ctx;
}

// An agent entity made the way queries make theirs.
HSNMP_ENTITY Agent(Manager &m, const char *address, int port, int versionCode) {
  HSNMP_ENTITY e = CreateAgentEntity(m.Session(), address, versionCode);
  EXPECT_NE(e, 0u);
  SnmpSetPort(e, static_cast<UINT>(port));
  // The timeout is in hundredths of a second, so this is 2 s. With two retries that makes three
  // sends and about 6 s, which stays inside the 10 s that Exchange waits by default.
  SnmpSetTimeout(e, 200);
  SnmpSetRetry(e, 2);
  return e;
}

// Sends one Get and takes one notice for it. A failed send, no notice in time or a nonzero notice
// status all give a default Answer, so callers check ok before they use the rest. When engineId is
// given, Receive fills it from the message; the discovery tests learn the agent's ID this way.
Answer Exchange(Manager &m, HSNMP_ENTITY self, HSNMP_ENTITY agent, HSNMP_CONTEXT ctx,
                const std::vector<std::vector<smiUINT32>> &names, std::vector<uint8_t> *engineId = nullptr,
                int waitMs = 10000) {
  smiINT32 id = 0;
  if (m.Send(self, agent, ctx, SNMP_PDU_GET, names, {}, 0, 0, &id) != SNMPAPI_SUCCESS) return {};
  WPARAM w = 0;
  LPARAM l = 0;
  if (!m.WaitNotice(&w, &l, waitMs) || w != 0) return {};
  Answer a = m.Receive(engineId);
  // An answer to some other request, such as a late reply to an earlier one, must not pass for
  // this one.
  if (a.requestId != id) a.ok = false;
  return a;
}

// Lets a test choose the engine ID that the code under test finds through VantagePreferences(). It
// takes effect only after SetVantagePreferences, and the object must stay alive while it is
// installed.
class Preferences : public IVantagePreferences {
 public:
  std::vector<BYTE> trapEngineId;
  std::vector<BYTE> SnmpTrapEngineId() const override { return trapEngineId; }
};

// One snmpd serves the whole suite, while the SNMP engine, the manager session and both entities
// are made anew for each test. A test therefore can't lean on an engine ID or context that an
// earlier one obtained.
class AgentPeer : public ::testing::Test {
 protected:
  // Whether the agent came up is checked in SetUp, after the check that snmpd is installed.
  static void SetUpTestSuite() { suite_.Start(); }
  static void TearDownTestSuite() { suite_.Stop(); }
  void SetUp() override {
    KXTEST_REQUIRE_TOOL("snmpd");
    ASSERT_TRUE(suite_.started) << suite_.Error();
    ASSERT_EQ(SnmpStartup(nullptr, nullptr, nullptr, nullptr, nullptr), SNMPAPI_SUCCESS);
    KxSnmpResetEngineBootsTime(nullptr);
    manager_ = std::make_unique<Manager>(Notice::kThread);
    self_ = Agent(*manager_, "127.0.0.1", 0, kSnmpVersionCodeV3);
    agent = Agent(*manager_, "127.0.0.1", suite_.agent->Port(), kSnmpVersionCodeV3);
  }
  void TearDown() override {
    // The trap test installs a local of its own body. Resetting here, rather than at the end of
    // that body, also covers a test that an ASSERT ended early.
    SetVantagePreferences(nullptr);
    // The manager holds an open session, so it has to go before SnmpCleanup shuts the engine down.
    manager_.reset();
    SnmpCleanup();
  }

  static inline kxtest::SuiteSnmpd suite_;
  std::unique_ptr<Manager> manager_;
  HSNMP_ENTITY self_ = 0;
  HSNMP_ENTITY agent = 0;
};

// The discovery context doesn't know the agent's engine ID, so the agent answers the Get with a
// Report instead of a Response. That Report names the unknown-engine-ID counter and carries the
// real ID, which is compared with the one the peer itself gives.
TEST_F(AgentPeer, DiscoveryContextLearnsTheAgentsEngineId) {
  smiUINT32 version = 0;
  ASSERT_EQ(SnmpGetProtocolVersion(agent, &version), SNMPAPI_SUCCESS);
  EXPECT_EQ(version, 3u);
  HSNMP_CONTEXT discovery = CreateDiscoveryContext(manager_->Session());
  ASSERT_NE(discovery, 0u);
  std::vector<uint8_t> engineId;
  Answer report = Exchange(*manager_, self_, agent, discovery, {kSysDescr}, &engineId);
  ASSERT_TRUE(report.ok);
  EXPECT_EQ(report.type, SNMP_PDU_REPORT);
  ASSERT_FALSE(report.bindings.empty());
  EXPECT_EQ(report.bindings[0].name, ".1.3.6.1.6.3.15.1.1.4.0");  // usmStatsUnknownEngineIDs
  EXPECT_EQ(Hex(engineId), suite_.agent->EngineIdHex());
  SnmpFreeContext(discovery);
}

TEST_F(AgentPeer, PreparedUserContextReadsSysDescr) {
  HSNMP_CONTEXT discovery = CreateDiscoveryContext(manager_->Session());
  std::vector<uint8_t> engineId;
  // The first round trip serves only to learn the engine ID: a user context for a request must
  // name the agent's engine, and the agent would reject an authenticated Get without it.
  ASSERT_TRUE(Exchange(*manager_, self_, agent, discovery, {kSysDescr}, &engineId).ok);
  ASSERT_FALSE(engineId.empty());
  HSNMP_CONTEXT user = UserContext(manager_->Session(), kxtest::kShaUser, kxtest::kShaAuthPassword,
                                   kxtest::kAesPassword, engineId);
  // The last argument is the trap flag. With false the context is meant for requests to the agent;
  // the trap test passes true and gets the notification engine ID instead.
  HSNMP_CONTEXT prepared = PrepareV3Context(manager_->Session(), user, false);
  ASSERT_NE(prepared, 0u);
  // The source goes; the copy carries everything the request needs.
  SnmpFreeContext(user);
  Answer get = Exchange(*manager_, self_, agent, prepared, {kSysDescr});
  ASSERT_TRUE(get.ok);
  EXPECT_EQ(get.type, SNMP_PDU_RESPONSE);
  std::string out;
  // net-snmp's own snmpget reads the same object as an independent reference. The -On and -Ox
  // options print numeric names and hexadecimal strings, which keeps the text free of MIB names
  // for ParseNetSnmp.
  ASSERT_EQ(kxtest::RunCommand({"snmpget", "-v3", "-u", kxtest::kShaUser, "-l", "authPriv", "-a", "SHA", "-A",
                                kxtest::kShaAuthPassword, "-x", "AES", "-X", kxtest::kAesPassword, "-On",
                                "-Ox", suite_.agent->Udp4(), ".1.3.6.1.2.1.1.1.0"},
                               20000, &out),
            0);
  EXPECT_EQ(get.bindings, ParseNetSnmp(out));
  SnmpFreeContext(prepared);
  SnmpFreeContext(discovery);
}

TEST_F(AgentPeer, TrapFlagTakesTheNotificationEngineIdAndTheTrapArrives) {
  KXTEST_REQUIRE_TOOL("snmptrapd");
  kxtest::Snmptrapd trapd;
  ASSERT_TRUE(trapd.Start()) << trapd.Error();
  Preferences preferences;
  preferences.trapEngineId = {0x80, 0x00, 0x00, 0x00,
                              0x01, 0x02, 0x03, 0x04};  // snmptrapd knows trapuser there
  SetVantagePreferences(&preferences);
  // The user starts with an empty engine ID, so the ID found in the prepared context below can
  // only have come from the installed preferences.
  HSNMP_CONTEXT user =
      UserContext(manager_->Session(), kxtest::kTrapUser, kxtest::kTrapPassword, kxtest::kTrapPassword, {});
  HSNMP_CONTEXT prepared = PrepareV3Context(manager_->Session(), user, true);
  ASSERT_NE(prepared, 0u);
  // Only these three values are asked for; nullptr skips the others. The returned buffers belong
  // to the caller and are freed with FreeOctets after the comparisons.
  smiOCTETS contextEngine{}, securityEngine{}, name{};
  ASSERT_EQ(SnmpGetContextParameters(prepared, nullptr, &contextEngine, &name, &securityEngine, nullptr,
                                     nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr),
            SNMPAPI_SUCCESS);
  EXPECT_EQ(std::vector<uint8_t>(contextEngine.ptr, contextEngine.ptr + contextEngine.len),
            preferences.trapEngineId);
  EXPECT_EQ(std::vector<uint8_t>(securityEngine.ptr, securityEngine.ptr + securityEngine.len),
            preferences.trapEngineId);
  EXPECT_EQ(std::string(reinterpret_cast<char *>(name.ptr), name.len), kxtest::kTrapUser);
  for (smiOCTETS *o : {&contextEngine, &securityEngine, &name}) FreeOctets(o);

  HSNMP_ENTITY receiver = Agent(*manager_, "127.0.0.1", trapd.Port(), kSnmpVersionCodeV3);
  smiVALUE upTime{}, trapOid{};
  upTime.syntax = SNMP_SYNTAX_TIMETICKS;
  upTime.value.uNumber = 4242;
  // trapOid points into this vector, so it has to stay alive and unchanged until Send has
  // returned.
  std::vector<smiUINT32> trap = {1, 3, 6, 1, 4, 1, 32473, 0, 27};
  trapOid.syntax = SNMP_SYNTAX_OID;
  trapOid.value.oid = {static_cast<smiUINT32>(trap.size()), trap.data()};
  // The two bindings are in the order an SNMPv2 trap requires: sysUpTime.0, then snmpTrapOID.0
  // with the identity of the trap.
  ASSERT_EQ(
      manager_->Send(self_, receiver, prepared, SNMP_PDU_TRAP, {kSysUpTime, kSnmpTrapOid}, {upTime, trapOid}),
      SNMPAPI_SUCCESS);
  std::string line;
  // A trap is not acknowledged, so a successful send proves little. The proof of arrival is the
  // OID in snmptrapd's output, which it prints only if it accepts the user and engine ID.
  EXPECT_TRUE(trapd.WaitForLine(".1.3.6.1.4.1.32473.0.27", 10000, &line)) << line;
  SnmpFreeContext(prepared);
  SnmpFreeContext(user);
}

TEST_F(AgentPeer, KickstartGetNextOnTheWire) {
  KXTEST_REQUIRE_TOOL("tshark");
  // The capture must be running before the request goes out, or the packet would be missed.
  kxtest::TsharkCapture capture;
  ASSERT_TRUE(capture.Start(suite_.agent->Port(), 2, 10)) << capture.Error();
  HSNMP_CONTEXT kickstart = CreateDhKickstartContext(manager_->Session());
  HSNMP_VBL vbl = CreateDhKickstartVbl(manager_->Session());
  ASSERT_NE(kickstart, 0u);
  ASSERT_NE(vbl, 0u);
  // Built by hand because the variable list comes ready-made from CreateDhKickstartVbl, whereas
  // Exchange takes names and sends only a Get.
  HSNMP_PDU pdu = SnmpCreatePdu(manager_->Session(), SNMP_PDU_GETNEXT, NewRequestId(), 0, 0, vbl);
  ASSERT_EQ(SnmpSendMsg(manager_->Session(), self_, agent, kickstart, pdu), SNMPAPI_SUCCESS);
  WPARAM w;
  LPARAM l;
  (void)manager_->WaitNotice(&w, &l, 5000);  // the agent's report, if any
  const std::string text = capture.Dissect();
  ASSERT_FALSE(text.empty());
  const size_t request = text.find("get-next-request");
  ASSERT_NE(request, std::string::npos) << text;
  // Searched from the start of the text, because the user name is in the security header, which
  // tshark prints ahead of the PDU.
  EXPECT_NE(text.find("msgUserName: dhKickstart"), std::string::npos) << text;
  // The names are looked for from the PDU onwards, and each search starts at the previous hit, so
  // the loop checks their order as well as their presence.
  size_t at = request;
  // The space at the end of each name stops a match on a longer one: "1.3.6.1.3.101.1.1.1 " is not
  // found in "1.3.6.1.3.101.1.1.1.0".
  for (const char *oid : {"1.3.6.1.3.101.1.2.1.1.1 ", "1.3.6.1.3.101.1.2.1.1.2 ", "1.3.6.1.3.101.1.2.1.1.3 ",
                          "1.3.6.1.3.101.1.2.1.1.4 ", "1.3.6.1.3.101.1.1.1 "}) {
    at = text.find(std::string("Object Name: ") + oid, at);
    EXPECT_NE(at, std::string::npos) << oid << "\n" << text;
    // Going on from npos would make each later search fail too and bury the name that is really
    // missing.
    if (at == std::string::npos) break;
  }
  FreePdu(&pdu, true);
  SnmpFreeVbl(vbl);
  SnmpFreeContext(kickstart);
}

// ---- DTLS ------------------------------------------------------------------

// net-snmp's processes get loosened OpenSSL settings and their certificate store.
std::vector<std::string> PeerEnvironment(const std::filesystem::path &dir) {
  std::vector<std::string> env;
  for (char **e = environ; *e; ++e) {
    const std::string v = *e;
    // rfind with position 0 is a prefix test. The inherited entries are left out so that each
    // variable appears once; with duplicates, which one the child reads is not defined.
    if (v.rfind("OPENSSL_CONF=", 0) != 0 && v.rfind("SNMPCONFPATH=", 0) != 0) env.push_back(v);
  }
  env.push_back("OPENSSL_CONF=" + (dir / "openssl.cnf").string());
  env.push_back("SNMPCONFPATH=" + dir.string());
  env.push_back("MIBS=");
  return env;
}

std::string Fingerprint(const tlstest::CertSet &c, const std::string &name, const std::string &algorithm) {
  std::string out;
  kxtest::RunCommand(
      {"openssl", "x509", "-in", c.File(name + ".crt"), "-noout", "-fingerprint", "-" + algorithm}, 20000,
      &out);
  std::string fp;
  // openssl prints a line like "SHA1 Fingerprint=3A:0F:...", which becomes "3A0F...". Starting
  // after the equals sign matters, since the label has hexadecimal letters of its own, such as the
  // A in SHA1. If openssl printed nothing, npos + 1 wraps to 0 and the result is empty.
  for (size_t i = out.find('=') + 1; i < out.size(); ++i)
    if (std::isxdigit(static_cast<unsigned char>(out[i]))) fp.push_back(out[i]);
  return fp;
}

// Each test gets its own snmpd, with a certificate store, configuration, log and persistent data
// in a temporary directory. SetUp has to write the files before it starts the process, and the
// port it picks is shared by the agent's configuration and the tests.
class DtlsAgentPeer : public ::testing::Test {
 protected:
  void SetUp() override {
    KXTEST_REQUIRE_TOOL("snmpd");
    KXTEST_REQUIRE_TOOL("openssl");
    const tlstest::CertSet &c = tlstest::Certificates();
    ASSERT_TRUE(c.ok) << c.error;
    dir_ = env_.Path("agent");
    namespace fs = std::filesystem;
    // net-snmp looks for certificates, private keys and authorities in these subdirectories of its
    // configuration directory, which PeerEnvironment points at dir_. The files are then named in
    // snmpd.conf without path or extension.
    for (const char *sub : {"tls/certs", "tls/private", "tls/ca-certs"}) fs::create_directories(dir_ / sub);
    fs::copy_file(c.Path("server.crt"), dir_ / "tls/certs/server.crt");
    fs::copy_file(c.Path("server.key"), dir_ / "tls/private/server.key");
    fs::copy_file(c.Path("ca.crt"), dir_ / "tls/ca-certs/ca.crt");
    chmod((dir_ / "tls/private/server.key").c_str(), 0600);
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before snmpd can read it. The settings let OpenSSL accept TLS 1.0 and security level 0.
    std::ofstream(dir_ / "openssl.cnf")
        << "openssl_conf = c\n[c]\nssl_conf = s\n[s]\nsystem_default = d\n[d]\n"
           "MinProtocol = TLSv1\nCipherString = DEFAULT@SECLEVEL=0\n";
    port_ = kxtest::FreeLoopbackPort();
    // certSecName takes the common name of a matching certificate as the security name, and rouser
    // lets "client" read. The client certificate is matched by its own fingerprint or through that
    // of its authority. The last line must keep the name the test puts in its context.
    std::ofstream(dir_ / "snmpd.conf")
        << "agentAddress dtlsudp:127.0.0.1:" << port_ << "\n[snmp] localCert server\n[snmp] trustCert ca\n"
        << "certSecName 9 " << Lower(Fingerprint(c, "client", "sha256")) << " --cn\n"
        << "certSecName 10 " << Lower(Fingerprint(c, "ca", "sha256")) << " --cn\n"
        << "rouser -s tsm client authpriv\n";
    kx::ProcessOptions o;
    o.environment = PeerEnvironment(dir_);
    o.pipeStdout = o.pipeStderr = true;
    // With -f snmpd stays in the foreground, so agent_ is the daemon itself and TearDown can
    // signal it. The -C and -c options restrict it to the configuration written here, and the
    // persistent directory keeps its state out of the system's.
    ASSERT_TRUE(agent_.Start(kxtest::FindTool("snmpd"),
                             {"-f", "-I", "-smux", "-Lf", (dir_ / "snmpd.log").string(), "-C", "-c",
                              (dir_ / "snmpd.conf").string(), "-p", (dir_ / "snmpd.pid").string(),
                              "--persistentDir=" + (dir_ / "persist").string()},
                             o));
    ASSERT_EQ(SnmpStartup(nullptr, nullptr, nullptr, nullptr, nullptr), SNMPAPI_SUCCESS);
    manager_ = std::make_unique<Manager>(Notice::kThread);
  }
  void TearDown() override {
    manager_.reset();
    SnmpCleanup();
    // snmpd gets 5 s to end by itself and is killed if it doesn't, so no process keeps the port or
    // the temporary directory in use.
    agent_.Kill(SIGTERM);
    if (!agent_.Wait(5000)) agent_.Kill(SIGKILL);
  }
  static std::string Lower(std::string text) {
    // The cast to unsigned char is needed because tolower is undefined for negative values, which
    // a plain char may hold.
    for (char &ch : text) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    return text;
  }

  kxtest::TempEnvironment env_;
  std::filesystem::path dir_;
  kx::Process agent_;
  int port_ = 0;
  std::unique_ptr<Manager> manager_;
};

TEST_F(DtlsAgentPeer, PeerCertificateInfoIsTheAgentsCertificate) {
  const tlstest::CertSet &c = tlstest::Certificates();
  HSNMP_ENTITY self = Agent(*manager_, "127.0.0.1", 0, kSnmpVersionCodeV3);
  HSNMP_ENTITY agent = Agent(*manager_, "127.0.0.1", port_, kSnmpVersionCodeV3);
  SnmpSetTransportDomain(agent, 4);  // DTLS
  // Raises the 2 s set by Agent to 3 s, since a DTLS handshake has to come before the first
  // answer.
  SnmpSetTimeout(agent, 300);
  // No authorities: the agent's certificate goes the confirmation road,
  // where the engine keeps what it presented.
  ASSERT_EQ(KxSnmpSetTlsData(agent, 4, c.File("client.crt").c_str(), nullptr, 1, c.File("client.key").c_str(),
                             1, "", 1, nullptr),
            SNMPAPI_SUCCESS);
  smiOCTETS empty{0, nullptr};
  HSNMP_CONTEXT tsm = SnmpStrToContext(manager_->Session(), &empty);
  std::string name = "client";
  smiOCTETS secName{static_cast<smiUINT32>(name.size()), reinterpret_cast<smiLPBYTE>(name.data())};
  // The keys and engine IDs stay empty, since DTLS and its certificates do the work of the USM
  // keys here. The security name has to be the "client" that snmpd.conf admits.
  ASSERT_EQ(SnmpSetContextParameters(tsm, &empty, &empty, &secName, &empty, 4, 3, 3, 3, 1, &empty, 1, &empty),
            SNMPAPI_SUCCESS);
  TTlsPeerCertificateInfo info;
  // Nothing has been sent yet, so nothing may be known. This shows that the certificate found
  // later comes from the handshake below.
  EXPECT_FALSE(GetTlsPeerCertificateInfo("127.0.0.1", port_, &info));
  // snmpd may need a moment before its DTLS port answers.
  WPARAM notice = 0;
  // Sends until notice 110 arrives, which is when the certificate can be read. A wait without any
  // notice sets 0 and leads to another try, so the worst case is ten waits of 5 s.
  for (int attempt = 0; attempt < 10 && notice != 110; ++attempt) {
    ASSERT_EQ(manager_->Send(self, agent, tsm, SNMP_PDU_GET, {kSysDescr}), SNMPAPI_SUCCESS);
    LPARAM l = 0;
    if (!manager_->WaitNotice(&notice, &l, 5000)) notice = 0;
  }
  ASSERT_EQ(notice, 110u);

  ASSERT_TRUE(GetTlsPeerCertificateInfo("127.0.0.1", port_, &info));
  std::string issuer;
  ASSERT_EQ(kxtest::RunCommand(
                {"openssl", "x509", "-in", c.File("server.crt"), "-noout", "-issuer", "-nameopt", "compat"},
                20000, &issuer),
            0);
  // openssl prints "issuer=", the name and a newline, so the same frame is put around the engine's
  // value. The comparison thus covers the exact spelling of the name.
  EXPECT_EQ("issuer=" + info.issuer + "\n", issuer);
  ASSERT_FALSE(info.fingerprintAlgorithm.empty());
  // The algorithm comes from the engine's answer, so openssl computes the same kind of hash. Both
  // sides must be uppercase digits without colons.
  EXPECT_EQ(info.fingerprint, Fingerprint(c, "server", info.fingerprintAlgorithm));
  EXPECT_FALSE(info.validFrom.empty());
  EXPECT_FALSE(info.validTo.empty());
  // Accepted by its fingerprint, the agent answers the Get.
  ASSERT_EQ(KxSnmpSetTlsPeer(agent, info.fingerprint.c_str(), 2), SNMPAPI_SUCCESS);
  // Same entity and context as in the loop above; only the accepted fingerprint is new, so the
  // Response is due to it.
  Answer get = Exchange(*manager_, self, agent, tsm, {kSysDescr});
  ASSERT_TRUE(get.ok);
  EXPECT_EQ(get.type, SNMP_PDU_RESPONSE);
  // An address the engine never spoke TLS with has no certificate.
  EXPECT_FALSE(GetTlsPeerCertificateInfo("127.0.0.1", port_ + 1, &info));
  // info still held the agent's certificate from the earlier call, so a failed lookup must also
  // clear what it was given.
  EXPECT_TRUE(info.issuer.empty());
  SnmpFreeContext(tsm);
}

}  // namespace
