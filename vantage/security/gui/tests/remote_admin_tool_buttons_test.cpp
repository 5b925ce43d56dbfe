// The agent controls of the remote administration windows against two
// net-snmp agents with different users: a profile chosen in the agent
// profiles window and a port set in the protocol preferences move the user
// manager and the VACM wizard to the other agent; the tracing switches of
// both windows decide whether their traffic reaches the packet monitor.
// The file name keeps these tests after the MIB test of this program: the
// MIB database takes its registrations folder from the first test that
// uses it.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <memory>

#include "common/RegistryIniFile.h"
#include "dialog_driver.h"
#include "kxqt/TaskDialog.h"
#include "monitor/ConduitMonitor.h"
#include "monitor/MonitorHook.h"
#include "query/SnmpEngineThread.h"
#include "query_windows_support.h"
#include "querygui/ProtocolPreferencesDialog.h"
#include "querygui/SessionsDialog.h"
#include "securitygui/RemoteUsmUsersWindow.h"
#include "securitygui/VacmDialog.h"
#include "testsupport/snmpd.h"

namespace {

using namespace qtest;

// Each agent knows a user the other does not.
kxtest::SnmpdOptions AgentOptions(const char *ownUser) {
  kxtest::SnmpdOptions options;
  options.defaultAccess = false;
  options.extraConfig = {
      std::string("createUser ") + ownUser + " SHA \"ownpassword1\" AES \"ownpassword1\"",
      "rocommunity public 127.0.0.1",
      "rwcommunity private 127.0.0.1",
  };
  return options;
}

// The main window of these tests also owns a packet-monitor hook.
struct MonitoringWindow : RecordingWindow {
  TMonitorHook *hook = nullptr;
  TMonitorHook *MonitorHook() override { return hook; }
};

struct NoStatusPreferences : ISessionsPreferences {
  bool RetrieveAgentStatusAtShow() const override { return false; }
};

class RemoteAdminAgentTest : public securitytest::QueryWindowsTest {
 protected:
  static std::unique_ptr<kxtest::Snmpd> &Other() {
    static std::unique_ptr<kxtest::Snmpd> other;
    return other;
  }
  static void SetUpTestSuite() {
    SuiteAgent::Start(AgentOptions("firstonly"));
    if (kxtest::FindTool("snmpd").empty()) return;
    Other() = std::make_unique<kxtest::Snmpd>(AgentOptions("secondonly"));
    if (!Other()->Start()) Other().reset();
  }
  static void TearDownTestSuite() {
    Other().reset();
    SuiteAgent::Stop();
  }
  void SetUp() override {
    QueryWindowsTest::SetUp();
    SetQueryMainWindow(&main_);
    SetSessionsPreferences(&sessions_);
    thread_ = new TSnmpEngineThread(true);
    EngineThread = thread_;
    if (!SuiteAgent::Require()) GTEST_SKIP();
    ASSERT_NE(Other(), nullptr) << "the second snmpd did not start";
  }
  void TearDown() override {
    delete usm_.data();
    delete vacm_.data();
    QTest::qWait(50);
    EXPECT_EQ(thread_->Stop(), static_cast<int>(kEngineThreadStopped));
    EngineThread = nullptr;
    delete thread_;
    if (monitor_.hook) {
      main_.hook = nullptr;
      monitor_ = {};
      (void)UnloadProtocolDecoder();
      FinalizeConduitMonitor();
    }
    SetSessionsPreferences(nullptr);
    QueryWindowsTest::TearDown();
  }
  static void Profile(TAgentProfile &ap, int port, const char *community = "public") {
    LoopbackProfile(ap, port, SPV_SNMPv2c);
    ap.sFCommunity = community;
    ap.dwFTimeout = 1;
    ap.dwFRetransmits = 0;
  }
  // A profile of the second agent stored in the profiles folder.
  static std::string StoreOtherProfile() {
    TAgentProfile ap;
    Profile(ap, Other()->Port());
    ap.sFAgentProfileName = "second";
    const std::string path = std::string(GlobalParameters.szVantageAgentProfilesPath) + "/second.apfx";
    EXPECT_TRUE(ap.SaveAgentProfileXml3(path));
    return path;
  }
  // Picks the profile in the agent profiles window that the button opens.
  static void PickProfile(QAbstractButton *sessions, const std::string &path) {
    kxtest::WhenModalShown([path](QWidget *shown) {
      auto *d = dynamic_cast<TFormSessionsDlg *>(shown);
      ASSERT_NE(d, nullptr);
      d->SelectItem(d->Store().FindByPath(path));
      d->ActionConnectExecute();
    });
    sessions->click();
  }
  // Sets the community and port in the protocol preferences that the button opens.
  static void SetPreferences(QAbstractButton *preferences, const char *community, int port) {
    kxtest::WhenModalShown([community, port](QWidget *shown) {
      auto *d = dynamic_cast<TFormSnmpProtocolPreferencesDlg *>(shown);
      ASSERT_NE(d, nullptr);
      d->CommunityBox()->setEditText(community);
      d->PortBox()->setEditText(QString::number(port));
      d->OkButton()->click();
    });
    preferences->click();
  }
  void OpenUsm(const TAgentProfile &ap) {
    usm_ = new TFormRemoteUsmUsers(ap, ap.sFAgentAddress);
    usm_->show();
    WaitUsm();
  }
  void WaitUsm() {
    EXPECT_TRUE(QTest::qWaitFor([&] { return usm_->State() != AUUS_WORKING; }, 30000));
  }
  void OpenVacm(const TAgentProfile &ap) {
    vacm_ = new TFormRemoteVacm(ap);
    vacm_->show();
    WaitVacm();
  }
  void WaitVacm() {
    EXPECT_TRUE(QTest::qWaitFor([&] { return !vacm_ || vacm_->State() != RVS_WORKING; }, 30000));
  }
  static QStringList Names(QTreeWidget *list) {
    QStringList names;
    for (int i = 0; list && i < list->topLevelItemCount(); ++i) names << list->topLevelItem(i)->text(1);
    return names;
  }
  void StartMonitor() {
    monitor_ = CreateOwnedMonitorHook(true);
    ASSERT_TRUE(monitor_.created);
    main_.hook = monitor_.hook.get();
  }
  // The packets the monitor holds to or from the port.
  int Packets(int port) const {
    int count = 0;
    for (int i = 0; i < monitor_.hook->GetDataCount(); ++i) {
      const TMonitorHookData *p = monitor_.hook->GetDataDescriptor(i);
      if (p->nFDestPort == port || p->nFSourcePort == port) ++count;
    }
    return count;
  }

  MonitoringWindow main_;
  NoStatusPreferences sessions_;
  TMonitorHookSetup monitor_;
  TSnmpEngineThread *thread_ = nullptr;
  QPointer<TFormRemoteUsmUsers> usm_;
  QPointer<TFormRemoteVacm> vacm_;
};

TEST_F(RemoteAdminAgentTest, UserManagerReadsTheAgentOfTheChosenProfile) {
  TAgentProfile ap;
  Profile(ap, SuiteAgent::Port());
  OpenUsm(ap);
  ASSERT_EQ(usm_->State(), AUUS_READY) << usm_->PanelText(3).toStdString();
  EXPECT_TRUE(Names(usm_->ListViewAgentUsers()).contains("firstonly"));

  PickProfile(usm_->SessionsButton(), StoreOtherProfile());
  QTest::qWait(20);
  WaitUsm();
  ASSERT_EQ(usm_->State(), AUUS_READY) << usm_->PanelText(3).toStdString();
  EXPECT_EQ(usm_->Profile().dwFAgentSnmpPort, uint32_t(Other()->Port()));
  EXPECT_EQ(usm_->AgentBox()->currentText(), "127.0.0.1");
  const QStringList names = Names(usm_->ListViewAgentUsers());
  EXPECT_TRUE(names.contains("secondonly")) << names.join(",").toStdString();
  EXPECT_FALSE(names.contains("firstonly"));
}

TEST_F(RemoteAdminAgentTest, UserManagerProtocolPreferencesApplyToTheNextRead) {
  TAgentProfile ap;
  Profile(ap, SuiteAgent::Port(), "wrong");
  OpenUsm(ap);
  ASSERT_EQ(usm_->State(), AUUS_ERROR);
  EXPECT_EQ(usm_->PanelText(3), "Timeout.");

  SetPreferences(usm_->PreferencesButton(), "public", Other()->Port());
  QTest::qWait(20);
  EXPECT_EQ(usm_->Profile().sFCommunity, "public");
  EXPECT_EQ(usm_->Profile().dwFAgentSnmpPort, uint32_t(Other()->Port()));
  // The same address: nothing is aborted or read until Refresh.
  EXPECT_EQ(usm_->State(), AUUS_ERROR);
  usm_->SpeedButtonRefreshClick();
  WaitUsm();
  ASSERT_EQ(usm_->State(), AUUS_READY) << usm_->PanelText(3).toStdString();
  EXPECT_TRUE(Names(usm_->ListViewAgentUsers()).contains("secondonly"));
}

TEST_F(RemoteAdminAgentTest, VacmWizardReadsTheAgentOfTheChosenProfileAndPreferences) {
  TAgentProfile ap;
  Profile(ap, SuiteAgent::Port());
  OpenVacm(ap);
  ASSERT_TRUE(vacm_);
  ASSERT_EQ(vacm_->State(), RVS_READY);
  EXPECT_TRUE(Names(vacm_->PageList(tvsUsmUsers)).contains("firstonly"));

  PickProfile(vacm_->SessionsButton(), StoreOtherProfile());
  QTest::qWait(20);
  WaitVacm();
  ASSERT_TRUE(vacm_);
  ASSERT_EQ(vacm_->State(), RVS_READY);
  EXPECT_EQ(vacm_->Profile().dwFAgentSnmpPort, uint32_t(Other()->Port()));
  QStringList names = Names(vacm_->PageList(tvsUsmUsers));
  EXPECT_TRUE(names.contains("secondonly")) << names.join(",").toStdString();
  EXPECT_FALSE(names.contains("firstonly"));

  // Back to the first agent through the protocol preferences and Refresh.
  SetPreferences(vacm_->PreferencesButton(), "public", SuiteAgent::Port());
  QTest::qWait(20);
  EXPECT_EQ(vacm_->Profile().dwFAgentSnmpPort, uint32_t(SuiteAgent::Port()));
  vacm_->SpeedButtonRefreshClick();
  WaitVacm();
  ASSERT_TRUE(vacm_);
  names = Names(vacm_->PageList(tvsUsmUsers));
  EXPECT_TRUE(names.contains("firstonly")) << names.join(",").toStdString();
}

// A profile of a silent agent chosen in the wizard: its refresh times out
// and the wizard closes after the box.
TEST_F(RemoteAdminAgentTest, VacmWizardOnASilentProfileClosesAfterTheTimeoutBox) {
  TAgentProfile ap;
  Profile(ap, SuiteAgent::Port());
  OpenVacm(ap);
  ASSERT_EQ(vacm_->State(), RVS_READY);
  TAgentProfile silent;
  Profile(silent, kxtest::FreeLoopbackPort());
  silent.sFAgentProfileName = "silent";
  const std::string path = std::string(GlobalParameters.szVantageAgentProfilesPath) + "/silent.apfx";
  ASSERT_TRUE(silent.SaveAgentProfileXml3(path));
  std::string box;
  kxtest::WhenModalShown([path, &box](QWidget *shown) {
    auto *d = dynamic_cast<TFormSessionsDlg *>(shown);
    ASSERT_NE(d, nullptr);
    d->SelectItem(d->Store().FindByPath(path));
    kxtest::WhenModalShown(
        [&box](QWidget *w) {
          if (auto *t = dynamic_cast<kx::qt::TaskDialog *>(w))
            box = (t->Spec().mainInstruction + "|" + t->Spec().content).toStdString();
          QTest::keyClick(w, Qt::Key_Escape);
        },
        30000);
    d->ActionConnectExecute();
  });
  vacm_->SessionsButton()->click();
  EXPECT_TRUE(QTest::qWaitFor([&] { return !vacm_ || !vacm_->isVisible(); }, 30000));
  EXPECT_EQ(box, "Timeout occured while retrieving VACM tables.|");
}

// Each window's tracing switch, on and off: its queries' packets reach the
// main window's monitor only when the switch is on.
TEST_F(RemoteAdminAgentTest, TracingSwitchesDecideWhetherTheMonitorSeesTheTraffic) {
  StartMonitor();
  const struct {
    const char *preference;
    bool vacm;
    bool on;
  } cases[] = {
      {"MonitorTraceAgentUsmUsersWindows", false, false},
      {"MonitorTraceAgentUsmUsersWindows", false, true},
      {"MonitorTraceAgentVacmWindows", true, false},
      {"MonitorTraceAgentVacmWindows", true, true},
  };
  const TRegistryIniFile settings = TRegistryIniFile::VantageSettings();
  for (const auto &c : cases) {
    SCOPED_TRACE(std::string(c.preference) + (c.on ? " on" : " off"));
    // Either agent, so that each case counts only its own packets.
    const int port = c.on ? Other()->Port() : SuiteAgent::Port();
    (void)settings.WriteInteger("Preferences\\Monitor", c.preference, c.on ? 1 : 0);
    // The other window's switch is on: it must not matter.
    (void)settings.WriteInteger("Preferences\\Monitor",
                                c.vacm ? "MonitorTraceAgentUsmUsersWindows" : "MonitorTraceAgentVacmWindows",
                                1);
    (void)monitor_.hook->ClearData();
    TAgentProfile ap;
    Profile(ap, port);
    if (c.vacm) {
      OpenVacm(ap);
      ASSERT_TRUE(vacm_);
      ASSERT_EQ(vacm_->State(), RVS_READY);
    } else {
      OpenUsm(ap);
      ASSERT_EQ(usm_->State(), AUUS_READY);
    }
    QTest::qWait(300);
    if (c.on)
      // At least a request and its answer for each table read.
      EXPECT_GE(Packets(port), c.vacm ? 8 : 2);
    else
      EXPECT_EQ(Packets(port), 0);
    delete usm_.data();
    delete vacm_.data();
  }
}

}  // namespace
