// The simulator window offscreen with the real simulator on loopback:
// start, stop and restart, communities and SNMPv3 users made in the protocol
// preferences, engine boots and identifiers, statistics, the port box, the
// contact menu and the snapshot editor.
#include <signal.h>
#include <unistd.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QToolButton>
#include <sstream>

#include "common/RegistryIniFile.h"
#include "conduit/conduit.h"
#include "dialog_driver.h"
#include "kxqt/Colors.h"
#include "kxqt/MessagePump.h"
#include "kxqt/OwnerDataList.h"
#include "mimic_test_support.h"
#include "query/AgentProfile.h"
#include "quill/quill.h"
#include "security/UsmUser.h"
#include "snapshotgui/FormMimic.h"
#include "testsupport/peers.h"
#include "vantagecontrols/FormGeneralReport.h"
#include "vantagecontrols/KxCheckGroupBox.h"
#include "vantagecontrols/KxHeartMachine.h"
#include "vantagecontrols/KxListView.h"

using namespace mimicgui;

namespace {

void PumpFor(int ms) {
  QElapsedTimer clock;
  clock.start();
  while (clock.elapsed() < ms) {
    QApplication::processEvents(QEventLoop::AllEvents, 10);
    if (auto *pump = kx::qt::MessagePump::Instance()) pump->Pump(10);
  }
}

bool MimicPumpUntil(const std::function<bool()> &done, int timeoutMs) {
  QElapsedTimer clock;
  clock.start();
  while (!done()) {
    if (clock.elapsed() > timeoutMs) return false;
    PumpFor(10);
  }
  return true;
}

// Runs a net-snmp tool on loopback with the window's event loop turning
// (the simulator needs no event loop, but the window's runner posts).
std::string Tool(const std::vector<std::string> &argv) {
  std::string out;
  (void)kxtest::RunCommand(argv, 20000, &out);
  return out;
}

std::vector<std::string> Lines(const std::string &text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line))
    if (!line.empty() && line.find("No more variables") == std::string::npos) lines.push_back(line);
  return lines;
}

std::string Target(int port) {
  return "127.0.0.1:" + std::to_string(port);
}

class FormMimicTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(SnmpStartup(nullptr, nullptr, nullptr, nullptr, nullptr), SNMPAPI_SUCCESS);
    QuillInit();
    static kx::qt::MessagePump *pump = new kx::qt::MessagePump();
    (void)pump;
    snapshot_ = (env_.Root() / "lab agent.asfx").string();
    ASSERT_TRUE(WriteSnapshot(snapshot_, SampleObjects()));
    port_ = kxtest::FreeLoopbackPort();
    TRegistryIniFile ini = TRegistryIniFile::VantageSettings();
    ini.WriteString(kMimicPreferencesSection, "AgentSnapshotFile", snapshot_);
    ini.WriteInteger(kMimicPreferencesSection, "AgentBindingPort", port_);
    ini.WriteInteger(kMimicPreferencesSection, "RefreshInterval", 1);
  }
  void TearDown() override {
    window_.reset();
    QuillCleanup();
  }

  TFormMimic &Open(TMimicWindowServices services = {}) {
    if (!services.showTaskDialog)
      services.showTaskDialog = [this](const kx::qt::TaskDialogSpec &spec, QWidget *) {
        dialogs_.push_back(spec);
        return answer_;
      };
    if (!services.localAddresses)
      services.localAddresses = [](std::vector<std::string> &v4, std::vector<std::string> &v6) {
        v4 = {"127.0.0.1", "192.0.2.44"};
        v6 = {"::1"};
      };
    window_ = std::make_unique<TFormMimic>(nullptr, std::move(services));
    window_->OnStateChanged = [this](TMimicState s) { states_.push_back(s); };
    window_->show();
    return *window_;
  }
  bool WaitReady(int timeoutMs = 20000) {
    return MimicPumpUntil(
        [&] { return window_->MimicState() == MCS_READY && window_->Statistics().Rows().size() == 15; },
        timeoutMs);
  }
  QString Message() const { return window_->PanelText(5); }

  kxtest::TempEnvironment env_;
  std::string snapshot_;
  int port_ = 0;
  std::unique_ptr<TFormMimic> window_;
  std::vector<kx::qt::TaskDialogSpec> dialogs_;
  std::vector<TMimicState> states_;
  int answer_ = kx::qt::IDOK;
};

}  // namespace

TEST_F(FormMimicTest, StartServesTheSnapshotStopAndRestart) {
  KXTEST_REQUIRE_TOOL("snmpwalk");
  TFormMimic &w = Open();
  EXPECT_EQ(w.EditAgentSnapshot()->text().toStdString(), snapshot_);
  QTest::mouseClick(w.SpeedButtonStart(), Qt::LeftButton);
  ASSERT_TRUE(MimicPumpUntil([&] { return Message() == "Mimic started." || w.MimicState() == MCS_READY; }, 10000));
  ASSERT_TRUE(WaitReady()) << Message().toStdString();
  EXPECT_FALSE(w.SpeedButtonStart()->isEnabled());
  EXPECT_TRUE(w.SpeedButtonStop()->isEnabled());
  EXPECT_FALSE(w.ComboBoxPort()->isEnabled());
  EXPECT_EQ(Lines(Tool({"snmpwalk", "-v2c", "-c", "public", "-Oqn", Target(port_), "1.3.6.1.4.1.32473.7"})),
            WalkLinesOf(SampleObjects()));
  QTest::mouseClick(w.SpeedButtonStop(), Qt::LeftButton);
  ASSERT_TRUE(MimicPumpUntil([&] { return Message() == "Mimic stopped!"; }, 5000));
  EXPECT_EQ(w.MimicState(), MCS_IDLE);
  EXPECT_EQ(w.RunnerCount(), 0u);
  EXPECT_TRUE(Tool({"snmpget", "-v2c", "-c", "public", "-t", "1", "-r", "0", "-Oqn", Target(port_),
                    "1.3.6.1.4.1.32473.7.2.0"})
                  .find("42") == std::string::npos);

  QTest::mouseClick(w.SpeedButtonStart(), Qt::LeftButton);
  ASSERT_TRUE(WaitReady());
  states_.clear();
  QTest::mouseClick(w.SpeedButtonRestart(), Qt::LeftButton);
  // The run passes idle ("Mimic stopped!") and a new one serves.
  auto idleSeen = [&] { return std::find(states_.begin(), states_.end(), MCS_IDLE) != states_.end(); };
  ASSERT_TRUE(
      MimicPumpUntil([&] { return idleSeen() && states_.back() == MCS_READY && w.RunnerCount() == 1; }, 20000));
  ASSERT_TRUE(WaitReady());
  EXPECT_EQ(Tool({"snmpget", "-v2c", "-c", "public", "-Oqn", Target(port_), "1.3.6.1.4.1.32473.7.2.0"}),
            ".1.3.6.1.4.1.32473.7.2.0 42\n");
}

TEST_F(FormMimicTest, CommunityFilterAnswersOnlyThatCommunity) {
  KXTEST_REQUIRE_TOOL("snmpget");
  TFormMimic &w = Open();
  w.Settings().run.bFProtocolCommunityFilterSnmpv1 = true;
  w.Settings().run.sFProtocolReadCommunitySnmpv1 = "lab-only";
  w.SpeedButtonStartClick();
  ASSERT_TRUE(WaitReady());
  const std::string oid = "1.3.6.1.4.1.32473.7.2.0";
  EXPECT_EQ(Tool({"snmpget", "-v1", "-c", "lab-only", "-Oqn", Target(port_), oid}), "." + oid + " 42\n");
  EXPECT_EQ(
      Tool({"snmpget", "-v1", "-c", "public", "-t", "1", "-r", "0", "-Oqn", Target(port_), oid}).find(" 42"),
      std::string::npos);
}

TEST_F(FormMimicTest, UsersMadeInTheProtocolPreferencesReadAtAuthPriv) {
  KXTEST_REQUIRE_TOOL("snmpget");
  TMimicWindowServices services;
  // The security dialog's part: a user from passwords.
  services.userDialogs.editUser = [](QWidget *, TUsmUser &user) {
    user.SetUserSecurityName("shaaes");
    user.SetAuthProtocol(apHmacSha);
    user.SetPrivProtocol(ppCfbAes128);
    user.m_sUsmUserAuthPassword = "shapassword1";
    user.m_sUsmUserPrivPassword = "aespassword1";
    return user.PasswordToKeyAuth() && user.PasswordToKeyPriv();
  };
  services.userDialogs.loadUser = [](QWidget *, TUsmUser &user) {
    user.SetUserSecurityName("md5des");
    user.SetAuthProtocol(apHmacMd5);
    user.SetPrivProtocol(ppCbcDes);
    user.m_sUsmUserAuthPassword = "md5password1";
    user.m_sUsmUserPrivPassword = "despassword1";
    return user.PasswordToKeyAuth() && user.PasswordToKeyPriv();
  };
  TFormMimic &w = Open(services);
  kxtest::WhenModalShown([](QWidget *modal) {
    auto *d = dynamic_cast<TFormMimicProtocolPreferences *>(modal);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->windowTitle(), "Mimic Protocol Preferences");
    d->GroupSnmpv3()->SetChecked(true);
    d->CheckBoxProfile(0)->setChecked(true);
    d->CheckBoxProfile(1)->setChecked(true);
    EXPECT_EQ(d->LabelProfile(0)->text(), "Empty");
    d->ButtonEdit(0)->click();
    d->ButtonLoad(1)->click();
    EXPECT_EQ(d->LabelProfile(0)->text(), "shaaes");
    EXPECT_EQ(d->LabelProfile(1)->text(), "md5des");
    d->OKBtn()->click();
  });
  w.SpeedButtonPropertiesClick();
  EXPECT_TRUE(w.Settings().run.bFProtocolEnabledSnmpv3);
  EXPECT_EQ(w.Settings().users[0]->GetUserName(), kCustomUserMarker);
  w.SpeedButtonStartClick();
  ASSERT_TRUE(WaitReady());
  const std::string oid = "1.3.6.1.4.1.32473.7.1.0";
  EXPECT_EQ(Tool({"snmpget", "-v3", "-l", "authPriv", "-u", "shaaes", "-a", "SHA", "-A", "shapassword1", "-x",
                  "AES", "-X", "aespassword1", "-Oqn", Target(port_), oid}),
            "." + oid + " \"simulated host\"\n");
  EXPECT_EQ(Tool({"snmpget", "-v3", "-l", "authPriv", "-u", "md5des", "-a", "MD5", "-A", "md5password1", "-x",
                  "DES", "-X", "despassword1", "-Oqn", Target(port_), oid}),
            "." + oid + " \"simulated host\"\n");
}

TEST_F(FormMimicTest, EngineBootsAndIdentifiersMatchTheSimulator) {
  KXTEST_REQUIRE_TOOL("snmpget");
  TFormMimic &w = Open();
  const int32_t before = 0;  // a fresh settings store
  std::string bootsShown, ipShown, ip6Shown;
  kxtest::WhenModalShown([&](QWidget *modal) {
    auto *d = dynamic_cast<TFormMimicProtocolPreferences *>(modal);
    ASSERT_NE(d, nullptr);
    bootsShown = d->LabelEngineBoots()->text().toStdString();
    ipShown = d->LabelEngineIdIp()->text().toStdString();
    ip6Shown = d->LabelEngineIdIp6()->text().toStdString();
    d->CancelBtn()->click();
  });
  w.SpeedButtonPropertiesClick();
  w.SpeedButtonStartClick();
  ASSERT_TRUE(WaitReady());
  EXPECT_EQ(TRegistryIniFile::VantageSettings().ReadInteger(kMimicPreferencesSection, "EngineBoots", -1),
            before + 2);
  EXPECT_EQ(Tool({"snmpget", "-v2c", "-c", "public", "-Oqv", Target(port_), "1.3.6.1.6.3.10.2.1.2.0"}),
            bootsShown + "\n");
  EXPECT_EQ(w.Statistics().Fields().sFSecurityEngineIdUsedStatus[0], ipShown);
  EXPECT_EQ(w.Statistics().Fields().sFSecurityEngineIdUsedStatus[1], ip6Shown);
  EXPECT_NE(ipShown, ip6Shown);
}

TEST_F(FormMimicTest, StatisticsCountRequestsAndFillTheStatusBar) {
  KXTEST_REQUIRE_TOOL("snmpget");
  TFormMimic &w = Open();
  w.SpeedButtonStartClick();
  ASSERT_TRUE(WaitReady());
  auto getRequests = [&] {
    for (const auto &row : w.Statistics().Rows())
      if (row.cells[0] == "snmpInGetRequests") return std::stoll(row.cells[1]);
    return -1LL;
  };
  EXPECT_EQ(w.PanelText(1), QString::number(port_).prepend("loopback | "));
  EXPECT_GT(w.PanelWidth(1), 40);
  const long long start = getRequests();
  const int number = w.PanelText(3).toInt();
  const int n = 3;
  for (int i = 0; i < n; ++i)
    ASSERT_FALSE(
        Tool({"snmpget", "-v2c", "-c", "public", "-Oqn", Target(port_), "1.3.6.1.4.1.32473.7.2.0"}).empty());
  // The next document after the requests counts them all.
  ASSERT_TRUE(MimicPumpUntil([&] { return w.PanelText(3).toInt() >= number + 2; }, 10000));
  EXPECT_EQ(getRequests(), start + n);
  EXPECT_TRUE(w.PanelText(5).startsWith("Last statistics update: "));
  EXPECT_TRUE(w.PanelText(5).endsWith(" sec."));
  EXPECT_GT(w.Graph(mgRequests)->NumOfSeries(), 0);
  EXPECT_EQ(w.ListViewSnmpStatistics()->Model().RowCount(), 15);

  // The status report while running, then stopped.
  kxtest::WhenModalShown([](QWidget *modal) {
    auto *report = dynamic_cast<TFormGeneralReport *>(modal);
    ASSERT_NE(report, nullptr);
    EXPECT_EQ(report->windowTitle(), "Mimic Status Report");
    EXPECT_EQ(report->Rows()[2].value, "Working");
    report->reject();
  });
  w.SpeedButtonReportClick();
  w.SpeedButtonStopClick();
  ASSERT_TRUE(MimicPumpUntil([&] { return Message() == "Mimic stopped!"; }, 5000));
  EXPECT_EQ(w.StatusReportRows()[2].value, "Stopped");
}

TEST_F(FormMimicTest, KilledSimulatorIsShownAndTheWindowStaysUsable) {
  TFormMimic &w = Open();
  w.SpeedButtonStartClick();
  ASSERT_TRUE(WaitReady());
  ASSERT_NE(w.CurrentRunner(), nullptr);
  ASSERT_EQ(kill(w.CurrentRunner()->ChildPid(), SIGKILL), 0);
  ASSERT_TRUE(MimicPumpUntil([&] { return Message().startsWith("Mimic process terminated!"); }, 5000));
  EXPECT_EQ(Message(), "Mimic process terminated! [Exit code: 137]");
  EXPECT_EQ(w.MimicState(), MCS_ERROR);
  EXPECT_EQ(w.RunnerCount(), 0u);
  EXPECT_TRUE(w.SpeedButtonStart()->isEnabled());
  w.SpeedButtonStartClick();
  ASSERT_TRUE(WaitReady());
}

TEST_F(FormMimicTest, HidingStopsTheSimulatorAndWritesTheSettings) {
  TFormMimic &w = Open();
  w.SpeedButtonStartClick();
  ASSERT_TRUE(WaitReady());
  const pid_t child = w.CurrentRunner()->ChildPid();
  ASSERT_GT(child, 0);
  w.EditPollingInterval()->setValue(7);
  w.hide();
  EXPECT_EQ(w.RunnerCount(), 0u);
  EXPECT_NE(kill(child, 0), 0);  // gone (and reaped)
  EXPECT_EQ(TRegistryIniFile::VantageSettings().ReadInteger(kMimicPreferencesSection, "RefreshInterval", 0),
            7);
}

TEST_F(FormMimicTest, PortBoxAndStartChecks) {
  TFormMimic &w = Open();
  w.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(w.window()));
  // The check runs when the keyboard focus leaves the box, as a user leaves it.
  for (const char *text : {"0", "70000"}) {
    SCOPED_TRACE(text);
    dialogs_.clear();
    w.ComboBoxPort()->setFocus();
    ASSERT_TRUE(MimicPumpUntil([&] { return w.ComboBoxPort()->hasFocus(); }, 5000));
    w.ComboBoxPort()->setEditText(text);
    w.EditAgentSnapshot()->setFocus();
    ASSERT_TRUE(MimicPumpUntil([&] { return !dialogs_.empty(); }, 5000));
    ASSERT_EQ(dialogs_.size(), 1u);
    EXPECT_EQ(dialogs_[0].content.toStdString() + dialogs_[0].mainInstruction.toStdString(),
              "Port [" + std::string(text) + "] is not in limits 0 - 65535!");
    EXPECT_EQ(w.ComboBoxPort()->currentText().toInt(), port_);
  }
  dialogs_.clear();
  w.ComboBoxPort()->setEditText("abc");
  w.SpeedButtonStartClick();
  ASSERT_EQ(dialogs_.size(), 1u);
  EXPECT_EQ(dialogs_[0].mainInstruction, "Port is not in limits");
  EXPECT_EQ(w.RunnerCount(), 0u);
  dialogs_.clear();
  w.EditAgentSnapshot()->clear();
  w.SpeedButtonStartClick();
  ASSERT_EQ(dialogs_.size(), 1u);
  EXPECT_EQ(dialogs_[0].mainInstruction, "Agent snapshot file is not specified!");
  EXPECT_EQ(w.RunnerCount(), 0u);
}

// A message box, or another window, takes the keyboard focus from the whole
// window: that is no leaving of the port box. A start refused for the port
// shows its one message, not the box's check stacked on top of it.
TEST_F(FormMimicTest, PortBoxIsNotCheckedWhenAnotherWindowTakesTheFocus) {
  TMimicWindowServices services;
  services.showTaskDialog = [this](const kx::qt::TaskDialogSpec &spec, QWidget *) {
    dialogs_.push_back(spec);
    // As a modal message box: its own window, active while it is answered.
    QWidget box;
    box.setFocusPolicy(Qt::StrongFocus);
    box.show();
    box.activateWindow();
    (void)QTest::qWaitForWindowActive(&box);
    return answer_;
  };
  TFormMimic &w = Open(services);
  w.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(w.window()));
  w.ComboBoxPort()->setFocus();
  ASSERT_TRUE(MimicPumpUntil([&] { return w.ComboBoxPort()->hasFocus(); }, 5000));
  w.ComboBoxPort()->setEditText("70000");
  QTest::mouseClick(w.SpeedButtonStart(), Qt::LeftButton);
  ASSERT_EQ(dialogs_.size(), 1u);
  EXPECT_EQ(dialogs_[0].mainInstruction, "Port is not in limits");
  EXPECT_EQ(w.RunnerCount(), 0u);

  // Switching to another window and back leaves the box's text alone; leaving
  // the box inside the window checks it.
  dialogs_.clear();
  QWidget other;
  other.show();
  other.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
  EXPECT_TRUE(dialogs_.empty());
  EXPECT_EQ(w.ComboBoxPort()->currentText(), "70000");
  w.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(w.window()));
  w.ComboBoxPort()->setFocus();
  ASSERT_TRUE(MimicPumpUntil([&] { return w.ComboBoxPort()->hasFocus(); }, 5000));
  w.EditAgentSnapshot()->setFocus();
  ASSERT_TRUE(MimicPumpUntil([&] { return !dialogs_.empty(); }, 5000));
  ASSERT_EQ(dialogs_.size(), 1u);
  EXPECT_EQ(dialogs_[0].content.toStdString() + dialogs_[0].mainInstruction.toStdString(),
            "Port [70000] is not in limits 0 - 65535!");
  EXPECT_EQ(w.ComboBoxPort()->currentText().toInt(), port_);
}

// The port box takes digits and the editing keys only; Ctrl+A selects the
// text, so a typed port replaces it instead of landing inside it.
TEST_F(FormMimicTest, PortBoxSelectAllThenTypingReplacesThePort) {
  TFormMimic &w = Open();
  QLineEdit *edit = w.ComboBoxPort()->lineEdit();
  w.ComboBoxPort()->setEditText(QStringLiteral("1161"));
  edit->setFocus();
  edit->setCursorPosition(2);
  QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
  EXPECT_EQ(edit->selectedText(), "1161");
  QTest::keyClicks(edit, "2x1");  // the letter is refused
  EXPECT_EQ(w.ComboBoxPort()->currentText(), "21");
  QTest::keyClick(edit, Qt::Key_Backspace);
  EXPECT_EQ(w.ComboBoxPort()->currentText(), "2");
}

TEST_F(FormMimicTest, ContactPointsTheMainWindowAtTheSimulator) {
  KXTEST_REQUIRE_TOOL("snmpget");
  TAgentProfile mainProfile;
  std::string answered;
  TMimicWindowServices services;
  services.mainAgentProfile = [&] { return &mainProfile; };
  // The main window's contact: a query with the profile it was given.
  services.contactAgent = [&](const std::string &address) {
    answered =
        Tool({"snmpget", mainProfile.dwSnmpProtocolVersion() == SPV_SNMPv1 ? "-v1" : "-v2c", "-c",
              mainProfile.sCommunity(), "-Oqn", address + ":" + std::to_string(mainProfile.dwAgentSnmpPort()),
              "1.3.6.1.4.1.32473.7.2.0"});
  };
  TFormMimic &w = Open(services);
  EXPECT_FALSE(w.SpeedButtonContact()->isEnabled());
  w.Settings().run.bFProtocolEnabledSnmpv2c = false;
  w.Settings().run.bFProtocolCommunityFilterSnmpv1 = true;
  w.Settings().run.sFProtocolReadCommunitySnmpv1 = "v1read";
  w.SpeedButtonStartClick();
  ASSERT_TRUE(WaitReady());
  EXPECT_TRUE(w.SpeedButtonContact()->isEnabled());
  const auto items = w.ContactMenuItems();
  EXPECT_EQ(items[0].caption, "SNMPv1   [v1read]");
  EXPECT_TRUE(items[0].enabled);
  EXPECT_FALSE(items[1].enabled);
  EXPECT_FALSE(items[2].enabled);
  QTest::mouseClick(w.SpeedButtonContact(), Qt::LeftButton);
  EXPECT_EQ(mainProfile.dwSnmpProtocolVersion(), SPV_SNMPv1);
  EXPECT_EQ(mainProfile.sCommunity(), "v1read");
  EXPECT_EQ(answered, ".1.3.6.1.4.1.32473.7.2.0 42\n");
  w.Settings().run.bFProtocolEnabledSnmpv1 = false;
  dialogs_.clear();
  w.SpeedButtonContactClick();
  ASSERT_EQ(dialogs_.size(), 1u);
  EXPECT_EQ(dialogs_[0].mainInstruction, "SNMP protocol not enabled!");
  EXPECT_EQ(dialogs_[0].content, "SNMP protocol is not enabled in Mimic Protocol Preferences!");
}

TEST_F(FormMimicTest, SavedEditWhileRunningRestartsWithTheEditedValue) {
  KXTEST_REQUIRE_TOOL("snmpget");
  TMimicWindowServices services;
  std::string edited;
  services.editSnapshotFile = [&](QWidget *, const std::string &path) {
    edited = path;
    auto objects = SampleObjects();
    objects[1].number = 4711;
    return WriteSnapshot(path, objects);
  };
  TFormMimic &w = Open(services);
  w.SpeedButtonStartClick();
  ASSERT_TRUE(WaitReady());
  answer_ = 100;  // "Restart"
  QTest::mouseClick(w.SpeedButtonEdit(), Qt::LeftButton);
  EXPECT_EQ(edited, snapshot_);
  ASSERT_EQ(dialogs_.size(), 1u);
  EXPECT_EQ(dialogs_[0].title, "Restart Mimic?");
  EXPECT_EQ(dialogs_[0].mainInstruction, "Mimic configuration file has been changed.");
  // The stop's message lasts only until the restart's start replaces it, so
  // the restart shows by the edited value served once the simulator is ready.
  std::string served;
  EXPECT_TRUE(MimicPumpUntil(
      [&] {
        if (w.MimicState() != MCS_READY) return false;
        served = Tool({"snmpget", "-v2c", "-c", "public", "-t", "1", "-r", "0", "-Oqn", Target(port_),
                       "1.3.6.1.4.1.32473.7.2.0"});
        return served == ".1.3.6.1.4.1.32473.7.2.0 4711\n";
      },
      20000))
      << served << Message().toStdString();
}

TEST_F(FormMimicTest, DocumentsFillTheListPanelsAndGraphs) {
  TMimicDisplayPreferences preferences;
  TFormMimic w(nullptr, {}, preferences);
  w.show();
  std::string doc =
      "<?xml version=\"1.0\"?>\n<korinex_mimic_statistics version=\"1.0\"><general><number>0</number>"
      "<interval>1</interval><agent_address>any</agent_address><agent_port>1161</agent_port>"
      "<status>ok</status></general><transport/><protocol/><statistics>";
  for (const char *name : {"snmpInPackets", "snmpOutPackets", "snmpInGetRequests", "snmpOutTraps"})
    doc += std::string("<statline><name>") + name + "</name><value>7</value><delta>3</delta></statline>";
  doc += "</statistics></korinex_mimic_statistics>";
  // Two pieces, as the runner may read them.
  w.OnMimicMessage(kMimicStarted, "", 0, false);
  w.OnMimicMessage(kMimicOutput, doc.substr(0, 200), 0, false);
  EXPECT_EQ(w.Statistics().Rows().size(), 0u);
  w.OnMimicMessage(kMimicOutput, doc.substr(200), 0, false);
  EXPECT_EQ(w.PanelText(5), "Mimic started succesfully.");
  EXPECT_EQ(w.PanelText(1), "1161");
  EXPECT_EQ(w.PanelWidth(1), 40);
  EXPECT_EQ(w.PanelText(3), "0");
  kx::qt::OwnerDataListModel &model = w.ListViewSnmpStatistics()->Model();
  ASSERT_EQ(model.RowCount(), 4);
  auto colour = [&](int row) { return model.data(model.index(row, 0), Qt::ForegroundRole).value<QColor>(); };
  EXPECT_EQ(colour(0), kx::qt::ColorFromRef(preferences.colorIncomingMessages));
  EXPECT_EQ(colour(1), kx::qt::ColorFromRef(preferences.colorOutgoingMessages));
  EXPECT_EQ(colour(3), kx::qt::ColorFromRef(preferences.colorOutgoingMessages));
  EXPECT_FALSE(model.data(model.index(0, 0), Qt::DecorationRole).isNull());
  EXPECT_EQ(model.data(model.index(2, 1), Qt::DisplayRole).toString(), "7");
  // Each graph starts with a point of 0 per series; a document adds one more.
  EXPECT_EQ(w.Graph(mgPackets)->NumOfSeries(), 1);  // the highest series index
  EXPECT_EQ(w.Graph(mgPackets)->Series(0)[TKxHeartMachine::kValues - 1], 3);
  EXPECT_EQ(w.Graph(mgRequests)->Series(0)[TKxHeartMachine::kValues - 1], 3);
  EXPECT_TRUE(w.Graph(mgOctets)->toolTip().endsWith("Right mouse click for series"));
  w.OnMimicMessage(kMimicStopped, "", 0, true);
  EXPECT_EQ(w.PanelText(5), "Mimic stopped!");
  EXPECT_EQ(w.MimicState(), MCS_IDLE);
}
