// An engine session in the agent role on a TLS or DTLS listening entity,
// asked by an engine manager session under the transport security model:
// every request kind and a walk, the security name taken from the client's
// certificate, and the refusal of clients the agent cannot trust.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "../api/manager.h"
#include "conduit/conduit.h"
#include "platform/process.h"
#include "testsupport/peers.h"
#include "testsupport/temp_env.h"
#include "tls_certs.h"
#include "transport/snmp_endpoint.h"

extern char **environ;

namespace {

using nettest::Answer;
using nettest::Binding;
using nettest::Manager;
using nettest::Notice;

using Oid = std::vector<smiUINT32>;
const Oid kSystem = {1, 3, 6, 1, 2, 1, 1};
const Oid kSysDescr = {1, 3, 6, 1, 2, 1, 1, 1, 0};
const Oid kSysContact = {1, 3, 6, 1, 2, 1, 1, 4, 0};

std::string Dotted(const Oid &oid) {
  std::string s;
  for (smiUINT32 a : oid) s += "." + std::to_string(a);
  return s;
}

std::string HexValue(const std::string &text) {
  std::string s = "X:";
  char b[4];
  for (unsigned char c : text) {
    std::snprintf(b, sizeof b, "%02X", c);
    s += b;
  }
  return s;
}

smiVALUE OctetsValue(std::string &text) {
  smiVALUE v{};
  v.syntax = SNMP_SYNTAX_OCTETS;
  v.value.string = {static_cast<smiUINT32>(text.size()), reinterpret_cast<smiLPBYTE>(text.data())};
  return v;
}

// A small agent: a session whose listening entity serves a few octet-string
// objects over a secure transport, and remembers who asked.
class SecureAgent {
 public:
  SecureAgent(smiINT32 domain, int port, const std::string &authorities, const char *address = "127.0.0.1")
      : manager_(Notice::kCallback) {
    const auto &c = tlstest::Certificates();
    entity_ = manager_.Entity(address, static_cast<uint16_t>(port), 3, domain);
    manager_.listener = entity_;
    EXPECT_EQ(KxSnmpSetTlsData(entity_, domain, c.File("server.crt").c_str(), nullptr, 1,
                               c.File("server.key").c_str(), 1, authorities.c_str(), 1, nullptr),
              SNMPAPI_SUCCESS);
    mib_[kSysDescr] = "secure agent";
    mib_[{1, 3, 6, 1, 2, 1, 1, 4, 0}] = "nobody";
    mib_[{1, 3, 6, 1, 2, 1, 1, 5, 0}] = "agent name";
    mib_[{1, 3, 6, 1, 2, 1, 1, 6, 0}] = "loopback";
    manager_.onCallback = [this](WPARAM w, LPARAM) {
      if (w == 0) Serve();
    };
  }
  // The session is declared last, so that it is closed (no callback runs
  // after) before the tables a running callback writes to are freed.
  ~SecureAgent() { SnmpListen(entity_, SNMPAPI_OFF); }
  bool Listen() { return SnmpListen(entity_, SNMPAPI_ON) == SNMPAPI_SUCCESS; }
  HSNMP_ENTITY Entity() const { return entity_; }
  Manager &Session() { return manager_; }
  std::vector<std::pair<std::string, smiUINT32>> Askers() {
    std::lock_guard<std::mutex> g(lock_);
    return askers_;
  }
  // The issuers of the askers' certificates, as the application reads them
  // by each asker's address and port.
  std::vector<std::string> Issuers() {
    std::lock_guard<std::mutex> g(lock_);
    return issuers_;
  }
  std::vector<Binding> Walk() {
    std::lock_guard<std::mutex> g(lock_);
    std::vector<Binding> all;
    for (auto &[oid, text] : mib_) all.push_back({Dotted(oid), HexValue(text)});
    return all;
  }

 private:
  void Put(HSNMP_VBL out, const Oid &name, const std::string *text, smiUINT32 syntax) {
    Oid arcs = name;
    smiOID oid{static_cast<smiUINT32>(arcs.size()), arcs.data()};
    smiVALUE v{};
    v.syntax = syntax;
    std::string copy = text ? *text : std::string();
    if (text) v = OctetsValue(copy);
    SnmpSetVb(out, 0, &oid, &v);
  }
  // One answer per asked name: the value, or the next one, under the lock.
  void Answer(smiINT type, const Oid &name, const smiVALUE &value, smiINT repetitions, HSNMP_VBL out) {
    if (type == SNMP_PDU_SET && value.syntax == SNMP_SYNTAX_OCTETS)
      mib_[name].assign(reinterpret_cast<const char *>(value.value.string.ptr), value.value.string.len);
    if (type == SNMP_PDU_GET || type == SNMP_PDU_SET) {
      auto it = mib_.find(name);
      Put(out, name, it == mib_.end() ? nullptr : &it->second, SNMP_SYNTAX_NOSUCHOBJECT);
      return;
    }
    Oid at = name;
    for (smiINT i = 0; i < (type == SNMP_PDU_GETBULK ? repetitions : 1); ++i) {
      auto it = mib_.upper_bound(at);
      if (it == mib_.end()) {
        Put(out, at, nullptr, SNMP_SYNTAX_ENDOFMIBVIEW);
        return;
      }
      Put(out, it->first, &it->second, SNMP_SYNTAX_OCTETS);
      at = it->first;
    }
  }
  void Serve() {
    HSNMP_SESSION session = manager_.Session();
    HSNMP_ENTITY src = 0, dst = 0;
    HSNMP_CONTEXT ctx = 0;
    HSNMP_PDU pdu = 0;
    if (SnmpRecvMsg(session, &src, &dst, &ctx, &pdu) != SNMPAPI_SUCCESS) return;
    smiINT type = 0, second = 0, third = 0;
    smiINT32 id = 0;
    HSNMP_VBL vbl = 0;
    SnmpGetPduData(pdu, &type, &id, &second, &third, &vbl);
    smiOCTETS name{};
    smiUINT32 model = 0;
    SnmpGetContextParameters(ctx, nullptr, nullptr, &name, nullptr, &model, nullptr, nullptr, nullptr,
                             nullptr, nullptr, nullptr, nullptr);
    char address[128] = {};
    smiUINT32 port = 0;
    SnmpEntityToStr(src, sizeof address, address);
    SnmpGetPort(src, &port);
    smiUINT32 len[5] = {256, 256, 256, 256, 256};
    char texts[5][256] = {};
    KxSnmpGetTlsPeerCertInfo(address, static_cast<smiINT32>(port), texts[0], &len[0], texts[1], &len[1],
                             texts[2], &len[2], texts[3], &len[3], texts[4], &len[4]);
    HSNMP_VBL out = SnmpCreateVbl(session, nullptr, nullptr);
    {
      std::lock_guard<std::mutex> g(lock_);
      issuers_.emplace_back(texts[0]);
      askers_.emplace_back(std::string(reinterpret_cast<const char *>(name.ptr), name.len), model);
      for (smiUINT32 i = 1; i <= SnmpCountVbl(vbl); ++i) {
        smiOID oid{};
        smiVALUE value{};
        if (SnmpGetVb(vbl, i, &oid, &value) != SNMPAPI_SUCCESS) continue;
        Answer(type, Oid(oid.ptr, oid.ptr + oid.len), value, third, out);
        SnmpFreeDescriptor(SNMP_SYNTAX_OID, reinterpret_cast<smiLPOPAQUE>(&oid));
        if (value.syntax == SNMP_SYNTAX_OCTETS)
          SnmpFreeDescriptor(value.syntax, reinterpret_cast<smiLPOPAQUE>(&value.value.string));
      }
    }
    SnmpFreeDescriptor(SNMP_SYNTAX_OCTETS, reinterpret_cast<smiLPOPAQUE>(&name));
    HSNMP_PDU response = SnmpCreatePdu(session, SNMP_PDU_RESPONSE, id, 0, 0, out);
    SnmpSendMsg(session, dst, src, ctx, response);
    SnmpFreePdu(response);
    SnmpFreeVbl(out);
    SnmpFreeVbl(vbl);
    SnmpFreePdu(pdu);
    SnmpFreeContext(ctx);
    SnmpFreeEntity(src);
  }

  HSNMP_ENTITY entity_ = 0;
  std::mutex lock_;
  std::map<Oid, std::string> mib_;
  std::vector<std::pair<std::string, smiUINT32>> askers_;
  std::vector<std::string> issuers_;
  Manager manager_;
};

class TlsServerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    KXTEST_REQUIRE_TOOL("openssl");
    ASSERT_TRUE(tlstest::Certificates().ok) << tlstest::Certificates().error;
    ASSERT_EQ(SnmpStartup(nullptr, nullptr, nullptr, nullptr, nullptr), SNMPAPI_SUCCESS);
    manager_ = std::make_unique<Manager>(Notice::kThread);
    self_ = manager_->Entity("127.0.0.1", 0, 3);
    smiOCTETS empty{0, nullptr};
    tsm_ = SnmpStrToContext(manager_->Session(), &empty);
    std::string name = "client";
    smiOCTETS secName{static_cast<smiUINT32>(name.size()), reinterpret_cast<smiLPBYTE>(name.data())};
    ASSERT_EQ(
        SnmpSetContextParameters(tsm_, &empty, &empty, &secName, &empty, 4, 3, 3, 3, 1, &empty, 1, &empty),
        SNMPAPI_SUCCESS);
  }
  void TearDown() override {
    agent_.reset();
    manager_.reset();
    SnmpCleanup();
  }

  // The agent as the manager sees it, with the given client certificate.
  HSNMP_ENTITY Peer(smiINT32 domain, int port, const std::string &leaf, bool patient = true,
                    const char *address = "127.0.0.1") {
    const auto &c = tlstest::Certificates();
    HSNMP_ENTITY e = manager_->Entity(address, static_cast<uint16_t>(port), 3, domain);
    SnmpSetTimeout(e, patient ? 300 : 150);
    SnmpSetRetry(e, patient ? 2 : 0);
    EXPECT_EQ(KxSnmpSetTlsData(e, domain, c.File(leaf + ".crt").c_str(), nullptr, 1,
                               c.File(leaf + ".key").c_str(), 1, c.File("ca.crt").c_str(), 1, nullptr),
              SNMPAPI_SUCCESS);
    // The agent's certificate accepted too: its chain alone does not make it known.
    EXPECT_EQ(KxSnmpSetTlsPeer(e, tlstest::Sha1Fingerprint(c, "server").c_str(), 2), SNMPAPI_SUCCESS);
    return e;
  }
  Answer Exchange(HSNMP_ENTITY agent, smiINT type, const std::vector<Oid> &names,
                  const std::vector<smiVALUE> &values = {}, smiINT second = 0, smiINT third = 0,
                  int waitMs = 20000) {
    smiINT32 id = 0;
    if (manager_->Send(self_, agent, tsm_, type, names, values, second, third, &id) != SNMPAPI_SUCCESS)
      return {};
    WPARAM w = 0;
    LPARAM l = 0;
    if (!manager_->WaitNotice(&w, &l, waitMs)) return {};
    if (w != 0) return {};
    Answer a = manager_->Receive();
    if (a.requestId != id) a.ok = false;
    return a;
  }
  // A Get from a new entity trusting AUTHORITY, with the agent pinned to
  // PINNED when given: it is refused outright, at once, not tried again
  // until a time-out.
  void ExpectRefused(smiINT32 domain, int port, const char *authority, const char *pinned) {
    const auto &c = tlstest::Certificates();
    HSNMP_ENTITY e = manager_->Entity("127.0.0.1", static_cast<uint16_t>(port), 3, domain);
    SnmpSetTimeout(e, 300);
    SnmpSetRetry(e, 2);
    ASSERT_EQ(KxSnmpSetTlsData(e, domain, c.File("client.crt").c_str(), nullptr, 1,
                               c.File("client.key").c_str(), 1, c.File(authority).c_str(), 1, nullptr),
              SNMPAPI_SUCCESS);
    if (pinned) {
      ASSERT_EQ(KxSnmpSetTlsPeer(e, tlstest::Sha1Fingerprint(c, pinned).c_str(), 2), SNMPAPI_SUCCESS);
    }
    smiINT32 id = 0;
    ASSERT_EQ(manager_->Send(self_, e, tsm_, SNMP_PDU_GET, {kSysDescr}, {}, 0, 0, &id), SNMPAPI_SUCCESS);
    WPARAM w = 0;
    LPARAM l = 0;
    ASSERT_TRUE(manager_->WaitNotice(&w, &l, 10000));
    EXPECT_EQ(w, static_cast<WPARAM>(SNMPAPI_TL_CERT_REFUSED));
    EXPECT_EQ(l, static_cast<LPARAM>(id));
  }
  std::unique_ptr<SecureAgent> StartAgent(smiINT32 domain, int port, const std::string &authorities,
                                          const char *address = "127.0.0.1") {
    auto agent = std::make_unique<SecureAgent>(domain, port, authorities, address);
    EXPECT_TRUE(agent->Listen());
    return agent;
  }

  std::unique_ptr<Manager> manager_;
  std::unique_ptr<SecureAgent> agent_;
  HSNMP_ENTITY self_ = 0;
  HSNMP_CONTEXT tsm_ = 0;
};

TEST_F(TlsServerTest, EveryRequestKindAndWalkOverTlsAndDtls) {
  for (auto [domain, address] :
       {std::pair<smiINT32, const char *>{3, "127.0.0.1"}, {4, "127.0.0.1"}, {3, "::1"}, {4, "::1"}}) {
    SCOPED_TRACE(std::string(domain == 3 ? "TLS " : "DTLS ") + address);
    int port = kxtest::FreeLoopbackPort();
    agent_ = StartAgent(domain, port, tlstest::Certificates().File("ca.crt"), address);
    HSNMP_ENTITY agent = Peer(domain, port, "client", true, address);
    Answer get = Exchange(agent, SNMP_PDU_GET, {kSysDescr});
    ASSERT_TRUE(get.ok);
    EXPECT_EQ(get.type, SNMP_PDU_RESPONSE);
    EXPECT_EQ(get.bindings, (std::vector<Binding>{{Dotted(kSysDescr), HexValue("secure agent")}}));
    Answer next = Exchange(agent, SNMP_PDU_GETNEXT, {kSystem});
    ASSERT_TRUE(next.ok);
    ASSERT_EQ(next.bindings.size(), 1u);
    EXPECT_EQ(next.bindings[0].name, Dotted(kSysDescr));
    Answer bulk = Exchange(agent, SNMP_PDU_GETBULK, {kSystem}, {}, 0, 3);
    ASSERT_TRUE(bulk.ok);
    EXPECT_EQ(bulk.bindings.size(), 3u);
    std::string contact = domain == 3 ? "over tls" : "over dtls";
    Answer set = Exchange(agent, SNMP_PDU_SET, {kSysContact}, {OctetsValue(contact)});
    ASSERT_TRUE(set.ok);
    EXPECT_EQ(set.errorStatus, 0);
    std::vector<Binding> walked;
    Oid at = kSystem;
    for (int guard = 0; guard < 20; ++guard) {
      Answer a = Exchange(agent, SNMP_PDU_GETNEXT, {at});
      ASSERT_TRUE(a.ok);
      ASSERT_EQ(a.bindings.size(), 1u);
      if (a.bindings[0].value == "endOfMibView") break;
      walked.push_back(a.bindings[0]);
      at.clear();
      const std::string &n = a.bindings[0].name;
      for (size_t p = 1; p < n.size();) {
        size_t q = n.find('.', p);
        at.push_back(static_cast<smiUINT32>(std::stoul(n.substr(p, q - p))));
        p = q == std::string::npos ? n.size() : q + 1;
      }
    }
    EXPECT_EQ(walked, agent_->Walk());
    EXPECT_EQ(walked[1].value, HexValue(contact));
    // Every request reached the agent under the transport security model,
    // with the client certificate's common name as its security name.
    auto askers = agent_->Askers();
    ASSERT_EQ(askers.size(), 4u + walked.size() + 1);
    for (auto &[name, model] : askers) {
      EXPECT_EQ(name, "client");
      EXPECT_EQ(model, 4u);
    }
    for (const std::string &issuer : agent_->Issuers()) EXPECT_EQ(issuer, "/CN=ca");
    agent_.reset();
  }
}

TEST_F(TlsServerTest, ClientOfAnotherAuthorityIsRefused) {
  for (smiINT32 domain : {3, 4}) {
    SCOPED_TRACE(domain == 3 ? "TLS" : "DTLS");
    int port = kxtest::FreeLoopbackPort();
    agent_ = StartAgent(domain, port, tlstest::Certificates().File("ca.crt"));
    HSNMP_ENTITY agent = Peer(domain, port, "stranger", false);
    EXPECT_FALSE(Exchange(agent, SNMP_PDU_GET, {kSysDescr}, {}, 0, 0, 3000).ok);
    EXPECT_TRUE(agent_->Askers().empty());
    // The agent's application hears of the refused client.
    WPARAM w = 0;
    LPARAM l = 0;
    ASSERT_TRUE(agent_->Session().WaitNotice(&w, &l, 5000));
    EXPECT_EQ(w, 110u);
    agent_.reset();
  }
}

TEST_F(TlsServerTest, UnknownClientWaitsForConfirmationThenIsServed) {
  for (smiINT32 domain : {3, 4}) {
    SCOPED_TRACE(domain == 3 ? "TLS" : "DTLS");
    int port = kxtest::FreeLoopbackPort();
    // No authorities: the agent trusts nobody yet.
    agent_ = StartAgent(domain, port, "");
    HSNMP_ENTITY agent = Peer(domain, port, "client", false);
    EXPECT_FALSE(Exchange(agent, SNMP_PDU_GET, {kSysDescr}, {}, 0, 0, 3000).ok);
    EXPECT_TRUE(agent_->Askers().empty());
    WPARAM w = 0;
    LPARAM l = 0;
    ASSERT_TRUE(agent_->Session().WaitNotice(&w, &l, 5000));
    EXPECT_EQ(w, 110u);
    EXPECT_EQ(l, 0);
    // The application accepts the client's fingerprint and listens anew.
    std::string fingerprint = tlstest::Sha1Fingerprint(tlstest::Certificates(), "client");
    ASSERT_EQ(KxSnmpSetTlsPeer(agent_->Entity(), fingerprint.c_str(), 2), SNMPAPI_SUCCESS);
    ASSERT_TRUE(agent_->Listen());
    SnmpSetRetry(agent, 2);
    Answer get = Exchange(agent, SNMP_PDU_GET, {kSysDescr});
    ASSERT_TRUE(get.ok);
    EXPECT_EQ(get.bindings[0].value, HexValue("secure agent"));
    agent_.reset();
  }
}

// Entities of one manager session with other TLS settings never share a
// connection to an agent: one that trusts only another authority does not
// ride on the connection of one that trusts the agent's; it opens its own,
// refuses the agent's certificate and is told so (refused outright: nothing
// to confirm).
TEST_F(TlsServerTest, EntitiesWithOtherTlsSettingsDoNotShareAConnection) {
  const auto &c = tlstest::Certificates();
  for (smiINT32 domain : {3, 4}) {
    SCOPED_TRACE(domain == 3 ? "TLS" : "DTLS");
    int port = kxtest::FreeLoopbackPort();
    agent_ = StartAgent(domain, port, c.File("ca.crt"));
    HSNMP_ENTITY trusting = Peer(domain, port, "client");
    ASSERT_TRUE(Exchange(trusting, SNMP_PDU_GET, {kSysDescr}).ok);
    ExpectRefused(domain, port, "otherca.crt", nullptr);
    EXPECT_EQ(agent_->Askers().size(), 1u);
    // Pinned to another certificate: the agent's changed since it was accepted.
    ExpectRefused(domain, port, "ca.crt", "client");
    // The first entity's connection goes on.
    EXPECT_TRUE(Exchange(trusting, SNMP_PDU_GET, {kSysDescr}).ok);
    agent_.reset();
  }
}

// An agent refused outright is told to the application by the certificate it
// presents: pinned to another certificate (the agent's changed since it was
// accepted) or signed by an authority not trusted.
TEST_F(TlsServerTest, ARefusedAgentIsToldByTheCertificateItPresents) {
  const auto &c = tlstest::Certificates();
  for (smiINT32 domain : {3, 4}) {
    for (auto [authority, pinned] :
         {std::pair<const char *, const char *>{"ca.crt", "client"}, {"otherca.crt", nullptr}}) {
      SCOPED_TRACE(std::string(domain == 3 ? "TLS " : "DTLS ") + authority);
      int port = kxtest::FreeLoopbackPort();
      agent_ = StartAgent(domain, port, c.File("ca.crt"));
      ExpectRefused(domain, port, authority, pinned);
      smiUINT32 len[5] = {256, 256, 256, 256, 256};
      char texts[5][256] = {};
      ASSERT_EQ(KxSnmpGetTlsPeerCertInfo("127.0.0.1", port, texts[0], &len[0], texts[1], &len[1], texts[2],
                                         &len[2], texts[3], &len[3], texts[4], &len[4]),
                SNMPAPI_SUCCESS);
      EXPECT_EQ(std::string(texts[1]), tlstest::Sha1Fingerprint(c, "server"));
      agent_.reset();
    }
  }
}

// A manager that closes its session from the callback that tells it of an
// agent's certificate (to confirm, or refused outright): that callback runs
// on the connection's I/O thread, inside the report of the secure error, and
// the close must neither wait for that report to end nor leave the I/O
// thread stuck. Each case runs in a child process under an alarm, so that a
// hang fails the test instead of holding up the run.
int CloseSessionOnCertificateNotice(smiINT32 domain, bool toConfirm) {
  alarm(30);
  kxtest::TempEnvironment env;
  const auto &c = tlstest::Certificates();
  if (!c.ok) return 2;
  if (SnmpStartup(nullptr, nullptr, nullptr, nullptr, nullptr) != SNMPAPI_SUCCESS) return 3;
  std::atomic<int> stage{0};
  std::atomic<WPARAM> notice{0};
  std::atomic<SNMPAPI_STATUS> closed{SNMPAPI_FAILURE};
  {
    int port = kxtest::FreeLoopbackPort();
    SecureAgent agent(domain, port, c.File("ca.crt"));
    if (!agent.Listen()) return 4;
    Manager app(Notice::kCallback);
    const HSNMP_SESSION session = app.Session();
    app.onCallback = [&](WPARAM w, LPARAM) {
      if (stage.exchange(1) != 0) return;
      notice = w;
      closed = SnmpClose(session);
      stage = 2;
    };
    HSNMP_ENTITY self = app.Entity("127.0.0.1", 0, 3);
    HSNMP_ENTITY peer = app.Entity("127.0.0.1", static_cast<uint16_t>(port), 3, domain);
    SnmpSetTimeout(peer, 1000);
    SnmpSetRetry(peer, 0);
    // No authorities: the agent is unknown and waits for confirmation.
    // Another authority: the agent is refused.
    const std::string authorities = toConfirm ? "" : c.File("otherca.crt");
    if (KxSnmpSetTlsData(peer, domain, c.File("client.crt").c_str(), nullptr, 1, c.File("client.key").c_str(),
                         1, authorities.c_str(), 1, nullptr) != SNMPAPI_SUCCESS)
      return 4;
    smiOCTETS empty{0, nullptr};
    HSNMP_CONTEXT tsm = SnmpStrToContext(session, &empty);
    std::string name = "client";
    smiOCTETS secName{static_cast<smiUINT32>(name.size()), reinterpret_cast<smiLPBYTE>(name.data())};
    if (SnmpSetContextParameters(tsm, &empty, &empty, &secName, &empty, 4, 3, 3, 3, 1, &empty, 1, &empty) !=
        SNMPAPI_SUCCESS)
      return 4;
    if (app.Send(self, peer, tsm, SNMP_PDU_GET, {kSysDescr}) != SNMPAPI_SUCCESS) return 4;
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    while (stage != 2 && std::chrono::steady_clock::now() < end)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    if (stage == 0) return 5;  // no notice came
    if (stage != 2) return 6;  // the close in the callback did not come back
    if (closed != SNMPAPI_SUCCESS) return 7;
    if (notice != static_cast<WPARAM>(toConfirm ? SNMPAPI_TL_CERT_CONFIRM : SNMPAPI_TL_CERT_REFUSED))
      return 8;
  }
  if (SnmpCleanup() != SNMPAPI_SUCCESS) return 9;
  return 0;
}

TEST(TlsSessionClose, SessionClosedFromItsCertificateNoticeDoesNotWaitForItself) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  for (smiINT32 domain : {3, 4}) {
    for (bool toConfirm : {true, false}) {
      SCOPED_TRACE(std::string(domain == 3 ? "TLS, " : "DTLS, ") + (toConfirm ? "to confirm" : "refused"));
      EXPECT_EXIT(_exit(CloseSessionOnCertificateNotice(domain, toConfirm)), ::testing::ExitedWithCode(0),
                  "");
    }
  }
}

// Closing the listener while clients are in the middle of their exchanges
// (answers on their way, handshakes under way) ends them cleanly.
TEST_F(TlsServerTest, ListenerClosedWhileClientsAreMidExchange) {
  for (smiINT32 domain : {3, 4}) {
    SCOPED_TRACE(domain == 3 ? "TLS" : "DTLS");
    int port = kxtest::FreeLoopbackPort();
    agent_ = StartAgent(domain, port, tlstest::Certificates().File("ca.crt"));
    std::vector<HSNMP_ENTITY> clients;
    for (int i = 0; i < 4; ++i) clients.push_back(Peer(domain, port, "client", false));
    ASSERT_TRUE(Exchange(clients[0], SNMP_PDU_GET, {kSysDescr}).ok);
    for (int round = 0; round < 5; ++round)
      for (HSNMP_ENTITY c : clients) (void)manager_->Send(self_, c, tsm_, SNMP_PDU_GETNEXT, {kSystem});
    agent_.reset();
    // Whatever the manager still hears, it hears without harm.
    WPARAM w = 0;
    LPARAM l = 0;
    while (manager_->WaitNotice(&w, &l, 300))
      if (w == 0) (void)manager_->Receive();
  }
}

// A plain TCP connection to the listener that says nothing.
int Stall(int port) {
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(static_cast<uint16_t>(port));
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  EXPECT_EQ(::connect(fd, reinterpret_cast<sockaddr *>(&a), sizeof a), 0);
  return fd;
}

// Whether the listener shut the connection within ms.
bool ShutByPeer(int fd, int ms) {
  pollfd p{fd, POLLIN, 0};
  if (::poll(&p, 1, ms) <= 0) return false;
  char b;
  return ::recv(fd, &b, 1, MSG_DONTWAIT) == 0;
}

TEST_F(TlsServerTest, FullListenerTurnsNewConnectionsAway) {
  conduit::CSnmpEndpoint::SetMaxAcceptedConnections(2);
  int port = kxtest::FreeLoopbackPort();
  agent_ = StartAgent(3, port, tlstest::Certificates().File("ca.crt"));
  int first = Stall(port), second = Stall(port);
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  int third = Stall(port);
  EXPECT_TRUE(ShutByPeer(third, 3000));
  EXPECT_FALSE(ShutByPeer(first, 0));
  // Once the two leave, a client is served again.
  ::close(first);
  ::close(second);
  ::close(third);
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  HSNMP_ENTITY agent = Peer(3, port, "client");
  EXPECT_TRUE(Exchange(agent, SNMP_PDU_GET, {kSysDescr}).ok);
  conduit::CSnmpEndpoint::SetMaxAcceptedConnections(conduit::CSnmpEndpoint::kMaxAcceptedConnections);
}

// A listener shows its own certificate: without one (or its key) it does
// not open, and settings that failed once work as soon as their files do.
TEST_F(TlsServerTest, ListenerNeedsItsCertificateAndKey) {
  const auto &c = tlstest::Certificates();
  int port = kxtest::FreeLoopbackPort();
  HSNMP_ENTITY listener = manager_->Entity("127.0.0.1", static_cast<uint16_t>(port), 3, 4);
  ASSERT_EQ(KxSnmpSetTlsData(listener, 4, c.File("server.crt").c_str(), nullptr, 1, nullptr, 1,
                             c.File("ca.crt").c_str(), 1, nullptr),
            SNMPAPI_SUCCESS);
  EXPECT_EQ(SnmpListen(listener, SNMPAPI_ON), SNMPAPI_FAILURE);
  EXPECT_EQ(SnmpGetLastError(manager_->Session()), SNMPAPI_TL_NOT_AVAILABLE);
  std::filesystem::path later = c.dir / ("later-" + std::to_string(port) + ".key");
  ASSERT_EQ(KxSnmpSetTlsData(listener, 4, c.File("server.crt").c_str(), nullptr, 1, later.c_str(), 1,
                             c.File("ca.crt").c_str(), 1, nullptr),
            SNMPAPI_SUCCESS);
  EXPECT_EQ(SnmpListen(listener, SNMPAPI_ON), SNMPAPI_FAILURE);
  std::filesystem::copy_file(c.Path("server.key"), later);
  EXPECT_EQ(SnmpListen(listener, SNMPAPI_ON), SNMPAPI_SUCCESS);
  SnmpListen(listener, SNMPAPI_OFF);
  std::filesystem::remove(later);
}

// openssl s_client against the agent: exit code and output.
int Client(const std::vector<std::string> &extra, int port, std::string *out) {
  std::vector<std::string> argv = {"openssl", "s_client", "-connect", "127.0.0.1:" + std::to_string(port)};
  argv.insert(argv.end(), extra.begin(), extra.end());
  std::string err;
  int rc = kxtest::RunCommand(argv, 20000, out, &err);
  *out += err;
  return rc;
}

TEST_F(TlsServerTest, ProtocolVersionsAndClientCertificatesAtTheHandshake) {
  const auto &c = tlstest::Certificates();
  const std::vector<std::string> cert = {"-cert",   c.File("client.crt"), "-key", c.File("client.key"),
                                         "-CAfile", c.File("ca.crt")};
  struct Case {
    const char *name;
    smiINT32 domain;
    std::vector<std::string> options;
    bool withCertificate;
    bool accepted;
  } cases[] = {
      {"TLS 1.2", 3, {"-tls1_2"}, true, true},
      {"TLS 1.1", 3, {"-tls1_1", "-cipher", "DEFAULT@SECLEVEL=0"}, true, false},
      {"TLS 1.2 without a client certificate", 3, {"-tls1_2"}, false, false},
      {"DTLS 1.2", 4, {"-dtls1_2"}, true, true},
      {"DTLS 1.0", 4, {"-dtls1", "-cipher", "DEFAULT@SECLEVEL=0"}, true, false},
      {"DTLS 1.2 without a client certificate", 4, {"-dtls1_2"}, false, false},
  };
  for (const Case &k : cases) {
    SCOPED_TRACE(k.name);
    int port = kxtest::FreeLoopbackPort();
    agent_ = StartAgent(k.domain, port, c.File("ca.crt"));
    std::vector<std::string> options = k.options;
    if (k.withCertificate) options.insert(options.end(), cert.begin(), cert.end());
    std::string out;
    int rc = Client(options, port, &out);
    if (k.accepted) {
      EXPECT_EQ(rc, 0) << out;
      EXPECT_NE(out.find(k.domain == 3 ? "TLSv1.2" : "DTLSv1.2"), std::string::npos) << out;
    } else {
      EXPECT_NE(rc, 0) << out;
    }
    agent_.reset();
  }
}

}  // namespace

namespace {

// net-snmp's tools with their certificate store and the loosened OpenSSL
// settings they need on this system (the engine keeps its own).
class NetSnmpClient {
 public:
  explicit NetSnmpClient(const tlstest::CertSet &c)
      : dir_(c.dir / ("netsnmp-" + std::to_string(::getpid()))) {
    namespace fs = std::filesystem;
    for (const char *d : {"tls/certs", "tls/private", "tls/ca-certs", "persist"})
      fs::create_directories(dir_ / d);
    auto copy = [&](const std::string &from, const std::string &to) {
      fs::copy_file(c.Path(from), dir_ / to, fs::copy_options::overwrite_existing);
    };
    copy("server.crt", "tls/certs/server.crt");
    copy("client.crt", "tls/certs/client.crt");
    copy("client.key", "tls/private/client.key");
    copy("ca.crt", "tls/ca-certs/ca.crt");
    ::chmod((dir_ / "tls/private/client.key").c_str(), 0600);
    std::ofstream(dir_ / "openssl.cnf")
        << "openssl_conf = c\n[c]\nssl_conf = s\n[s]\nsystem_default = d\n[d]\n"
           "MinProtocol = TLSv1\nCipherString = DEFAULT@SECLEVEL=0\n";
    std::ofstream(dir_ / "snmp.conf") << "persistentDir " << (dir_ / "persist").string() << "\n";
  }
  ~NetSnmpClient() {
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  int Run(const std::string &tool, int port, const std::vector<std::string> &extra, std::string *out) {
    std::vector<std::string> args = {"-v3",
                                     "-On",
                                     "-Ox",
                                     "-Ot",
                                     "-Oe",
                                     "-r",
                                     "1",
                                     "-t",
                                     "3",
                                     "-T",
                                     "localCert=client",
                                     "-T",
                                     "peerCert=server",
                                     "-T",
                                     "trustCert=ca",
                                     "dtlsudp:127.0.0.1:" + std::to_string(port)};
    args.insert(args.end(), extra.begin(), extra.end());
    kx::Process p;
    kx::ProcessOptions o;
    o.pipeStdout = o.pipeStderr = true;
    for (char **e = environ; *e; ++e) {
      std::string v = *e;
      if (v.rfind("OPENSSL_CONF=", 0) != 0 && v.rfind("SNMPCONFPATH=", 0) != 0 && v.rfind("MIBS=", 0) != 0)
        o.environment.push_back(v);
    }
    o.environment.push_back("OPENSSL_CONF=" + (dir_ / "openssl.cnf").string());
    o.environment.push_back("SNMPCONFPATH=" + dir_.string());
    o.environment.push_back("MIBS=");
    if (!p.Start(kxtest::FindTool(tool), args, o)) return -1;
    std::string err;
    out->clear();
    if (!p.Communicate("", out, &err, 20000)) {
      p.Kill(SIGKILL);
      return -1;
    }
    if (p.ExitCode() != 0) *out += err;
    return p.ExitCode();
  }

 private:
  std::filesystem::path dir_;
};

TEST_F(TlsServerTest, NetSnmpToolsOverDtls) {
  KXTEST_REQUIRE_TOOL("snmpget");
  KXTEST_REQUIRE_TOOL("snmpwalk");
  int port = kxtest::FreeLoopbackPort();
  agent_ = StartAgent(4, port, tlstest::Certificates().File("ca.crt"));
  NetSnmpClient tools(tlstest::Certificates());
  std::string out;
  ASSERT_EQ(tools.Run("snmpget", port, {Dotted(kSysDescr)}, &out), 0) << out;
  EXPECT_EQ(nettest::ParseNetSnmp(out),
            (std::vector<Binding>{{Dotted(kSysDescr), HexValue("secure agent")}}));
  ASSERT_EQ(tools.Run("snmpwalk", port, {Dotted(kSystem)}, &out), 0) << out;
  EXPECT_EQ(nettest::ParseNetSnmp(out), agent_->Walk()) << out;
  auto askers = agent_->Askers();
  ASSERT_FALSE(askers.empty());
  for (auto &[name, model] : askers) {
    EXPECT_EQ(name, "client");
    EXPECT_EQ(model, 4u);
  }
}

}  // namespace
