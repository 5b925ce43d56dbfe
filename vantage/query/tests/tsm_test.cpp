// The transport security model: a query over DTLS to net-snmp's snmpd
// (dtlsudp) and over TLS to an engine session in the agent role, with the
// certificates as PEM texts of the profile; an unexpected certificate goes
// through the owner's confirmation and the TLS public-key database.
#include <mutex>

#include "query_fixture.h"
#include "secure_agent.h"
#include "tls_certs.h"
#include "tsm_snmpd.h"

namespace {

using namespace qtest;

class TsmTest : public QueryTest {
 protected:
  void SetUp() override {
    QueryTest::SetUp();
    KXTEST_REQUIRE_TOOL("openssl");
    ASSERT_TRUE(tlstest::Certificates().ok) << tlstest::Certificates().error;
    window_.database = &database_;
  }

  // A TSM profile with the client's certificate and key as PEM texts, and
  // the authority's only when asked.
  static void TsmProfile(TAgentProfile &ap, int port, TTransportProtocol transport, bool authority) {
    const auto &c = tlstest::Certificates();
    LoopbackProfile(ap, port, SPV_SNMPv3);
    ap.dwFTimeout = 3;
    ap.dwFSecurityModel = smTsm;
    ap.dwFSecurityLevel = slAuthPriv;
    ap.dwFSnmpProtocolTransport = transport;
    ap.sFTlsLocalCertificate = c.Text("client.crt");
    ap.sFTlsLocalPrivateKey = c.Text("client.key");
    if (authority) ap.sFTlsCaCertificate = c.Text("ca.crt");
  }

  struct Outcome {
    bool done = false;
    std::string event;
    Bindings bindings;
    std::vector<std::string> certificate;  // the texts of the update event
    std::string offeredFingerprint;
  };

  // A Get of sysDescr.0; the owner answers the fingerprint question with accept/save.
  std::unique_ptr<TSnmpQuery> Get(TAgentProfile &ap, Outcome &o, bool accept, bool save) {
    auto q = std::make_unique<TSnmpQuery>();
    q->SetAgentProfileData(ap);
    EXPECT_TRUE(q->SnmpInitConnection());
    Oid sysDescr(".1.3.6.1.2.1.1.1.0");
    smiOID oid = sysDescr.Get();
    q->AddBinding(oid, NullValue());
    q->nFSnmpOperation = SNMP_PDU_GET;
    q->FOnSnmpSuccess = [&o](TSnmpQuery *, HSNMP_SESSION, HSNMP_ENTITY, HSNMP_ENTITY, HSNMP_CONTEXT,
                             HSNMP_PDU, HSNMP_VBL vbl) {
      o.event = "success";
      o.bindings = ListBindings(vbl);
      o.done = true;
    };
    q->FOnSnmpError = [&o](TSnmpQuery *) { o.event = "error", o.done = true; };
    q->FOnSnmpTimeout = [&o](TSnmpQuery *) { o.event = "timeout", o.done = true; };
    q->FOnTlsPeerCertUpdate = [&o](TSnmpQuery *, const std::string &issuer, const std::string &fingerprint,
                                   const std::string &algorithm, const std::string &, const std::string &) {
      o.certificate = {issuer, fingerprint, algorithm};
    };
    q->FOnTlsPeerCertFingerprintError = [&o, accept, save](
                                            TSnmpQuery *, const std::string &, const std::string &fingerprint,
                                            const std::string &, const std::string &, const std::string &,
                                            const std::string &, const std::string &, bool &a, bool &s) {
      o.offeredFingerprint = fingerprint;
      a = accept;
      s = save;
    };
    EXPECT_TRUE(q->DoQuery(false, false));
    return q;
  }

  TTlsPublicKeysDatabase database_;
};

TEST_F(TsmTest, TlsToAnEngineAgentAndTheConfirmationRoad) {
  const int port = kxtest::FreeLoopbackPort();
  SecureAgent agent(port);
  ASSERT_TRUE(agent.Listen());
  // With the authority the agent's certificate verifies, but a chain alone
  // does not make it this agent (the authority may have issued it to another
  // host): the owner is asked all the same, and refusing ends in error 110.
  {
    TAgentProfile ap;
    TsmProfile(ap, port, tpTcp, true);
    Outcome o;
    auto q = Get(ap, o, false, false);
    ASSERT_TRUE(RunUntil([&] { return o.done; }, 30000));
    EXPECT_EQ(o.event, "error");
    EXPECT_EQ(q->nFSnmpLastError, 110u);
    EXPECT_EQ(o.offeredFingerprint, tlstest::Sha1Fingerprint(tlstest::Certificates(), "server"));
    EXPECT_EQ(database_.GetTlsPublicKeysCount(), 0);
  }
  // Without it the owner is asked; refusing ends in error 110 and records nothing.
  {
    TAgentProfile ap;
    TsmProfile(ap, port, tpTcp, false);
    Outcome o;
    auto q = Get(ap, o, false, false);
    ASSERT_TRUE(RunUntil([&] { return o.done; }, 30000));
    EXPECT_EQ(o.event, "error");
    EXPECT_EQ(q->nFSnmpLastError, 110u);
    ASSERT_EQ(o.certificate.size(), 3u);
    EXPECT_EQ(o.certificate[0], "/CN=ca");
    EXPECT_EQ(o.certificate[1], tlstest::Sha1Fingerprint(tlstest::Certificates(), "server"));
    EXPECT_EQ(database_.GetTlsPublicKeysCount(), 0);
  }
  // Accepting records the fingerprint and sends the request again.
  {
    TAgentProfile ap;
    TsmProfile(ap, port, tpTcp, false);
    Outcome o;
    auto q = Get(ap, o, true, true);
    ASSERT_TRUE(RunUntil([&] { return o.done; }, 30000));
    EXPECT_EQ(o.event, "success");
    ASSERT_EQ(o.bindings.size(), 1u);
    EXPECT_EQ(o.bindings[0].name, ".1.3.6.1.2.1.1.1.0");
    EXPECT_EQ(q->nFRcvTransportDomain, SPT_TCP_TLS);
    std::string algorithm;
    EXPECT_EQ(database_.FindAcceptedFingerprint("127.0.0.1", port, algorithm), o.offeredFingerprint);
    EXPECT_EQ(algorithm, "sha1");
    EXPECT_EQ(q->sFTlsServerFingerprint, o.offeredFingerprint);
  }
  // The next query of the endpoint takes the accepted fingerprint from the database.
  {
    TAgentProfile ap;
    TsmProfile(ap, port, tpTcp, false);
    Outcome o;
    auto q = Get(ap, o, false, false);
    ASSERT_TRUE(RunUntil([&] { return o.done; }, 30000));
    EXPECT_EQ(o.event, "success");
    EXPECT_TRUE(o.certificate.empty());
  }
}

// net-snmp's agent over DTLS: the engine's answer equals net-snmp's own.
TEST_F(TsmTest, DtlsToSnmpd) {
  KXTEST_REQUIRE_TOOL("snmpd");
  KXTEST_REQUIRE_TOOL("snmpget");
  TsmSnmpd snmpd(env_.Root() / "agent");
  ASSERT_TRUE(snmpd.Started());
  TAgentProfile ap;
  TsmProfile(ap, snmpd.Port(), tpUdp, true);
  ap.dwFRetransmits = 0;
  Outcome o;
  // snmpd needs a moment before its DTLS transport answers.
  for (int attempt = 0; attempt < 20 && o.event != "success"; ++attempt) {
    o = Outcome();
    // The agent's certificate, verified by the authority, is accepted when offered.
    auto q = Get(ap, o, true, false);
    ASSERT_TRUE(RunUntil([&] { return o.done; }, 30000));
    if (o.event == "success") {
      EXPECT_EQ(q->nFRcvTransportDomain, SPT_UDP_DTLS);
      EXPECT_EQ(q->nFRcvSnmpProtocolVersion, SPV_SNMPv3);
    }
  }
  EXPECT_EQ(o.event, "success");
  ASSERT_EQ(o.bindings.size(), 1u);
  EXPECT_EQ(o.bindings[0].name, ".1.3.6.1.2.1.1.1.0");
  EXPECT_EQ(o.bindings, snmpd.Get(".1.3.6.1.2.1.1.1.0"));
}

}  // namespace
