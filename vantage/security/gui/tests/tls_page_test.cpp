// TLS credentials loaded on the agent profile dialog's TLS/DTLS page reach
// net-snmp's agent over DTLS and an engine agent over TLS and DTLS once the
// profile is saved and read back; an
// agent the certificates do not vouch for goes through the confirmation,
// its fingerprint lands in the "Tls" folder's database file, shows on the
// page at the next opening, and "Delete fingerprint" removes it for this
// and later runs.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QLineEdit>

#include "dialog_driver.h"
#include "kxqt/TaskDialog.h"
#include "query_windows_support.h"
#include "secure_agent.h"
#include "securitygui/SessionSecurityPages.h"
#include "securitygui/TlsCredentialWindows.h"
#include "tsm_snmpd.h"
#include "vantagegui/TaskMessages.h"

namespace {

using namespace qtest;

class TlsPageTest : public securitytest::QueryWindowsTest {
 protected:
  void SetUp() override {
    QueryWindowsTest::SetUp();
    KXTEST_REQUIRE_TOOL("openssl");
    ASSERT_TRUE(tlstest::Certificates().ok) << tlstest::Certificates().error;
  }
  // The open dialog answers with the next file of the list.
  void ChooseFiles(std::vector<std::string> files) {
    auto queue = std::make_shared<std::vector<std::string>>(std::move(files));
    SetFileDialogRunner([queue](TFileDialogComponent &d, QWidget *, bool save) {
      if (save || queue->empty()) return false;
      d.FileName = QString::fromStdString(queue->front());
      queue->erase(queue->begin());
      return true;
    });
  }
  // A Get of sysDescr.0; an unknown agent's certificate is accepted and saved.
  std::string Get(TAgentProfile &ap, bool *asked, Bindings *answer = nullptr) {
    std::string event;
    bool done = false;
    auto q = std::make_unique<TSnmpQuery>();
    q->SetAgentProfileData(ap);
    EXPECT_TRUE(q->SnmpInitConnection());
    Oid sysDescr(".1.3.6.1.2.1.1.1.0");
    smiOID oid = sysDescr.Get();
    q->AddBinding(oid, NullValue());
    q->nFSnmpOperation = SNMP_PDU_GET;
    q->FOnSnmpSuccess = [&](TSnmpQuery *, HSNMP_SESSION, HSNMP_ENTITY, HSNMP_ENTITY, HSNMP_CONTEXT, HSNMP_PDU,
                            HSNMP_VBL vbl) {
      const Bindings b = ListBindings(vbl);
      event = b.size() == 1 && b[0].name == ".1.3.6.1.2.1.1.1.0" ? "success" : "other";
      if (answer != nullptr) *answer = b;
      done = true;
    };
    q->FOnSnmpError = [&](TSnmpQuery *) { event = "error", done = true; };
    q->FOnSnmpTimeout = [&](TSnmpQuery *) { event = "timeout", done = true; };
    q->FOnTlsPeerCertFingerprintError = [asked](TSnmpQuery *, const std::string &, const std::string &,
                                                const std::string &, const std::string &, const std::string &,
                                                const std::string &, const std::string &, bool &accept,
                                                bool &save) {
      *asked = true;
      accept = save = true;
    };
    EXPECT_TRUE(q->DoQuery(false, false));
    EXPECT_TRUE(RunUntil([&] { return done; }, 30000));
    return event;
  }
};

TEST_F(TlsPageTest, SavedProfileReachesSnmpdOverDtlsAndEngineAgentsOverTlsAndDtls) {
  KXTEST_REQUIRE_TOOL("snmpd");
  KXTEST_REQUIRE_TOOL("snmpget");
  const auto &c = tlstest::Certificates();
  TsmSnmpd snmpd(env_.Root() / "agent");
  ASSERT_TRUE(snmpd.Started());

  TAgentProfile ap;
  LoopbackProfile(ap, snmpd.Port(), SPV_SNMPv3);
  ap.sFAgentProfileName = "dtls";
  ap.dwFTimeout = 3;
  ap.dwFRetransmits = 0;
  ap.dwFSecurityModel = smTsm;
  ap.dwFSecurityLevel = slAuthPriv;
  ap.dwFSnmpProtocolTransport = tpUdp;
  {
    TSessionTlsPage page;
    page.OnInitialize();
    page.OnEnter(ap);
    page.show();
    ChooseFiles({c.File("client.crt"), c.File("client.key"), c.File("ca.crt")});
    page.Panel()->Load(TTlsCredentialKind::Certificate);
    page.Panel()->Load(TTlsCredentialKind::PrivateKey);
    page.Panel()->Load(TTlsCredentialKind::Ca);
    EXPECT_EQ(page.Panel()->Display(TTlsCredentialKind::Ca)->text(), "ca.crt (Embedded)");
    ASSERT_TRUE(page.OnLeave(ap));
  }
  const std::string file = (env_.Root() / "dtls.apfx").string();
  ASSERT_TRUE(ap.SaveAgentProfileXml3(file));
  TAgentProfile read;
  ASSERT_TRUE(read.LoadAgentProfileXml3(file));
  EXPECT_EQ(read.dwFSnmpProtocolTransport, tpUdp);

  // snmpd needs a moment before its DTLS transport answers.
  bool asked = false;
  Bindings ours;
  std::string event;
  for (int attempt = 0; attempt < 20 && event != "success"; ++attempt) event = Get(read, &asked, &ours);
  ASSERT_EQ(event, "success");
  // The authority on the page verifies the agent's chain, but a chain alone
  // does not make it this agent: its owner is asked to accept it.
  EXPECT_TRUE(asked);
  EXPECT_EQ(ours, snmpd.Get(".1.3.6.1.2.1.1.1.0"));

  // The same profile reaches engine agents over DTLS and over TLS.
  for (const auto &[transport, domain] : {std::pair{tpUdp, 4u}, std::pair{tpTcp, 3u}}) {
    const int port = kxtest::FreeLoopbackPort();
    SecureAgent agent(port, domain);
    ASSERT_TRUE(agent.Listen()) << domain;
    TAgentProfile to;
    ASSERT_TRUE(to.LoadAgentProfileXml3(file));
    to.dwFAgentSnmpPort = static_cast<uint32_t>(port);
    to.dwFSnmpProtocolTransport = transport;
    Bindings answer;
    ASSERT_EQ(Get(to, &asked, &answer), "success") << domain;
    ASSERT_EQ(answer.size(), 1u);
    std::string expected = "X:";
    for (const char ch : std::string(qtest::kSysDescr)) {
      static const char digits[] = "0123456789ABCDEF";
      expected += digits[static_cast<unsigned char>(ch) >> 4];
      expected += digits[static_cast<unsigned char>(ch) & 15];
    }
    EXPECT_EQ(answer[0].value, expected) << domain;
  }
}

TEST_F(TlsPageTest, PageCredentialsReachAnAgentOverTlsAndTheFingerprintRoad) {
  const auto &c = tlstest::Certificates();
  const int port = kxtest::FreeLoopbackPort();
  SecureAgent agent(port);
  ASSERT_TRUE(agent.Listen());

  TAgentProfile ap;
  LoopbackProfile(ap, port, SPV_SNMPv3);
  ap.sFAgentProfileName = "secure";
  ap.dwFTimeout = 3;
  ap.dwFSecurityModel = smTsm;
  ap.dwFSecurityLevel = slAuthPriv;
  ap.dwFSnmpProtocolTransport = tpTcp;
  {
    TSessionTlsPage page;
    page.OnInitialize();
    page.OnEnter(ap);
    page.show();
    ChooseFiles({c.File("client.crt"), c.File("client.key")});
    page.Panel()->Load(TTlsCredentialKind::Certificate);
    page.Panel()->Load(TTlsCredentialKind::PrivateKey);
    EXPECT_EQ(page.Panel()->Display(TTlsCredentialKind::Certificate)->text(), "client.crt (Embedded)");
    EXPECT_EQ(page.Panel()->Display(TTlsCredentialKind::PrivateKey)->text(), "client.key (Embedded)");
    EXPECT_TRUE(page.Panel()->EditFingerprint()->text().isEmpty());
    ASSERT_TRUE(page.OnLeave(ap));
  }
  // Saved and read back.
  const std::string file = (env_.Root() / "secure.apfx").string();
  ASSERT_TRUE(ap.SaveAgentProfileXml3(file));
  TAgentProfile read;
  ASSERT_TRUE(read.LoadAgentProfileXml3(file));
  EXPECT_EQ(read.sFTlsLocalPrivateKey, ap.sFTlsLocalPrivateKey);
  EXPECT_EQ(read.dwFTlsLocalCertificateFormat, tcfPemBuffer);

  // No authority: the owner is asked, accepts and keeps the fingerprint.
  bool asked = false;
  EXPECT_EQ(Get(read, &asked), "success");
  EXPECT_TRUE(asked);
  std::string algorithm;
  const std::string fingerprint = database_->FindAcceptedFingerprint("127.0.0.1", port, algorithm);
  ASSERT_FALSE(fingerprint.empty());
  ASSERT_TRUE(database_->SaveToFileXml(""));
  const std::string databaseFile = database_->sXmlFileName();
  EXPECT_EQ(databaseFile,
            GlobalParameters.szApplicationCurrentuserRootPath + "/Tls/TlsPublicKeysDatabase.xml");
  if (!kxtest::FindTool("xmllint").empty()) {
    std::string out;
    EXPECT_EQ(kxtest::RunCommand({"xmllint", "--noout", databaseFile}, 20000, &out), 0) << out;
  }

  // The next opening of the page shows it; deleting it there removes it for
  // later runs too.
  TAgentProfile later;
  ASSERT_TRUE(later.LoadAgentProfileXml3(file));
  TSessionTlsPage page;
  page.OnInitialize();
  page.OnEnter(later);
  page.show();
  EXPECT_EQ(page.Panel()->EditFingerprint()->text().toStdString(), fingerprint);
  EXPECT_EQ(page.Panel()->EditFingerprintAlgorithm()->text().toStdString(), algorithm);
  kxtest::WhenModalShown([](QWidget *w) {
    if (auto *t = dynamic_cast<kx::qt::TaskDialog *>(w)) t->Button(100)->click();
  });
  page.Panel()->DeleteFingerprint();
  EXPECT_TRUE(later.sFTlsAgentFingerprint.empty());
  ASSERT_TRUE(database_->SaveToFileXml(""));
  TTlsPublicKeysDatabase nextRun;
  (void)nextRun.LoadFromFileXml("");
  EXPECT_EQ(nextRun.FindAcceptedFingerprint("127.0.0.1", port), "");
}

}  // namespace
