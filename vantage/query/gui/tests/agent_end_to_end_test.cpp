// End to end against mimic on loopback: an agent selector set up in the
// protocol preferences, and a profile made in the properties dialog and
// picked in the agent profiles window, each give a query that reads the
// agent's sysDescr.0.
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "platform/process.h"
#include "querygui/Agent.h"
#include "querygui/ProtocolPreferencesDialog.h"
#include "querygui/SessionDialog.h"
#include "sessions_support.h"
#include "testsupport/peers.h"

namespace {

using namespace sessionstest;

// The closing 0 is the instance: sysDescr is a scalar, and a GET must name the instance, not just
// the object.
constexpr smiUINT32 kSysDescr[] = {1, 3, 6, 1, 2, 1, 1, 1, 0};

class AgentEndToEnd : public SessionsTest {
 protected:
  void TearDown() override {
    // This also runs after a failed assertion or before mimic was started, hence the test. Waiting
    // after the kill collects the process, so that none is left over for the next test.
    if (mimic_.Running()) {
      mimic_.Kill(SIGKILL);
      mimic_.Wait(5000);
    }
    TFormSessionsDlg::SetPropertiesDialog({});
    SessionsTest::TearDown();
  }
  // sysDescr.0 as the agent's settings read it; "<timeout>" and the like
  // when no answer came.
  static std::string ReadSysDescr(const TAgentProfile &agent) {
    auto q = std::make_unique<TSnmpQuery>();
    q->SetAgentProfileData(agent);
    if (!q->SnmpInitConnection()) return "<no connection>";
    // smiOID holds a pointer to writable arcs, so the constant is copied into a local array, which
    // lives until the function returns.
    smiUINT32 arcs[std::size(kSysDescr)];
    std::copy(std::begin(kSysDescr), std::end(kSysDescr), arcs);
    smiOID oid{static_cast<smiUINT32>(std::size(arcs)), arcs};
    smiVALUE null{};
    null.syntax = SNMP_SYNTAX_NULL;
    q->AddBinding(oid, null);
    q->nFSnmpOperation = SNMP_PDU_GET;
    // An empty result means that no callback has run yet; the pump below waits on exactly that.
    std::string result;
    q->FOnSnmpSuccess = [&result](TSnmpQuery *, HSNMP_SESSION, HSNMP_ENTITY, HSNMP_ENTITY, HSNMP_CONTEXT,
                                  HSNMP_PDU, HSNMP_VBL vbl) {
      smiOID name{0, nullptr};
      smiVALUE value{};
      // Variable bindings are numbered from 1. On success the library allocates the memory behind
      // name and value, and the caller has to free it.
      if (SnmpGetVb(vbl, 1, &name, &value) != SNMPAPI_SUCCESS) {
        result = "<no binding>";
        return;
      }
      // Octets carry a length and no closing zero, so the string is built from both. This copy
      // must be made before the descriptors are freed.
      result =
          value.syntax == SNMP_SYNTAX_OCTETS
              ? std::string(reinterpret_cast<const char *>(value.value.string.ptr), value.value.string.len)
              : "<syntax " + std::to_string(value.syntax) + ">";
      SnmpFreeDescriptor(SNMP_SYNTAX_OID, reinterpret_cast<smiLPOPAQUE>(&name));
      if (value.syntax == SNMP_SYNTAX_OCTETS)
        SnmpFreeDescriptor(SNMP_SYNTAX_OCTETS, reinterpret_cast<smiLPOPAQUE>(&value.value.string));
    };
    q->FOnSnmpTimeout = [&result](TSnmpQuery *) { result = "<timeout>"; };
    q->FOnSnmpError = [&result](TSnmpQuery *) { result = "<error>"; };
    if (!q->DoQuery(false, false)) return "<not sent>";
    // If the limit passes without a callback the empty string is returned, which cannot equal the
    // expected text because the tests require that to be non-empty.
    PumpUntil([&result] { return !result.empty(); }, 30000);
    return result;
  }
  // mimic's own sysDescr.0, read with net-snmp.
  std::string NetSnmpSysDescr() const {
    std::string out;
    // The option -Oqv makes snmpget print the value alone, without OID or type. The line break and
    // any quotes around the text are then cut off, so that "Linux" in quotes compares equal to the
    // raw octets.
    kxtest::RunCommand({"snmpget", "-v2c", "-c", "public", "-Oqv", "127.0.0.1:" + std::to_string(port_),
                        ".1.3.6.1.2.1.1.1.0"},
                       10000, &out);
    while (!out.empty() && (out.back() == '\n' || out.back() == '"')) out.pop_back();
    if (!out.empty() && out.front() == '"') out.erase(0, 1);
    return out;
  }
  // A window with an agent selector.
  struct Window {
    // The form is declared first, so it is destroyed last: the agent goes while the controls it is
    // bound to still exist. The form owns the three controls as their Qt parent.
    QDialog form;
    QComboBox *box = new QComboBox(&form);
    QToolButton *preferences = new QToolButton(&form);
    QToolButton *sessions = new QToolButton(&form);
    TAgent agent{&form};
    Window() {
      auto *layout = new QVBoxLayout(&form);
      layout->addWidget(box);
      layout->addWidget(preferences);
      layout->addWidget(sessions);
      agent.SetAgentComboBox(box);
      agent.SetPreferencesSpeedButton(preferences);
      agent.SetSessionsSpeedButton(sessions);
    }
  };

  kx::Process mimic_;
  // Zero stands for no running mimic, which the tests check right after the start.
  int port_ = 0;
};

TEST_F(AgentEndToEnd, AgentSetInTheProtocolPreferencesReadsMimicsSysDescr) {
  KXTEST_REQUIRE_TOOL("snmpget");
  port_ = kxtest::StartMimicSample(mimic_);
  ASSERT_NE(port_, 0);
  Window w;
  // The handler has to be in place before the click, because the dialog it works on opens during
  // the click.
  kxtest::WhenModalShown([this](QWidget *shown) {
    auto *d = dynamic_cast<TFormSnmpProtocolPreferencesDlg *>(shown);
    // ASSERT leaves only this lambda; the test body carries on after the click.
    ASSERT_NE(d, nullptr);
    d->VersionButton(CB_PV_SNMPv2c)->click();
    d->CommunityBox()->setEditText("public");
    d->PortBox()->setEditText(QString::number(port_));
    d->TimeoutEdit()->setText("2");
    d->OkButton()->click();
  });
  w.preferences->click();
  Pump(20);
  // The settings are checked before the query, so a dialog that failed to store them is not
  // mistaken for a failed read.
  ASSERT_EQ(w.agent.dwFSnmpProtocolVersion, SPV_SNMPv2c);
  ASSERT_EQ(w.agent.dwFAgentSnmpPort, static_cast<uint32_t>(port_));
  const std::string expected = NetSnmpSysDescr();
  ASSERT_FALSE(expected.empty());
  EXPECT_EQ(ReadSysDescr(w.agent), expected);
}

TEST_F(AgentEndToEnd, ProfileMadeInThePropertiesDialogAndPickedInTheProfilesWindowReadsMimicsSysDescr) {
  KXTEST_REQUIRE_TOOL("snmpget");
  port_ = kxtest::StartMimicSample(mimic_);
  ASSERT_NE(port_, 0);
  const std::string file = Profile("mimic.apfx", "mimic");
  {
    // The dialog lives in its own block, so the profile is written and the dialog gone before the
    // profiles window is opened.
    TFormSessionDlg d;
    d.SetsProfileName("mimic");
    d.SetsFileName(file);
    d.show();
    Pump(10);
    // This address goes into the profile only. Picking a profile leaves the agent's own address
    // alone, and the query reaches mimic because the agent already starts at 127.0.0.1.
    d.AddressBox()->setEditText("127.0.0.1");
    d.PortBox()->setEditText(QString::number(port_));
    d.ProtocolBox()->setCurrentIndex(d.ProtocolBox()->findText("SNMPv2c"));
    d.OKBtnClick();
    // OKBtnClick is called directly rather than through a button, so the dialog's result is what
    // shows that the input was accepted.
    ASSERT_EQ(d.result(), QDialog::Accepted);
  }
  Window w;
  kxtest::WhenModalShown([this](QWidget *shown) {
    auto *d = dynamic_cast<TFormSessionsDlg *>(shown);
    ASSERT_NE(d, nullptr);
    // FindByPath gives kTreeNone if the store did not take the file into its tree, so this step
    // also depends on the profile having a readable name.
    d->SelectItem(d->Store().FindByPath(Path("mimic.apfx")));
    d->ActionConnectExecute();
  });
  w.sessions->click();
  Pump(20);
  ASSERT_EQ(w.agent.dwFSnmpProtocolVersion, SPV_SNMPv2c);
  ASSERT_EQ(w.agent.dwFAgentSnmpPort, static_cast<uint32_t>(port_));
  const std::string expected = NetSnmpSysDescr();
  ASSERT_FALSE(expected.empty());
  EXPECT_EQ(ReadSysDescr(w.agent), expected);
}

}  // namespace
