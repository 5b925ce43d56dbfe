// The main window's doors to the other windows, offscreen on fresh
// folders: the start-up timer's dialogs, the Help commands, the agent
// profiles and protocol preferences, the notification console, the trace
// window and the simulator (main_window_console_test.cpp), and the commands
// whose windows other parts of the program provide, disabled until given.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTimer>
#include <filesystem>

#include "appdialogs/AboutBox.h"
#include "appdialogs/AboutDialogs.h"
#include "appdialogs/FormSupport.h"
#include "appdialogs/SupportMail.h"
#include "appdialogs/TipDay.h"
#include "mibnodegui/MibNodeWindows.h"
#include "mibnodegui/MibSet.h"
#include "mibnodegui/NodeInfo.h"
#include "preferences/PreferencesDlg.h"
#include "querygui/ProtocolPreferencesDialog.h"
#include "querygui/SessionsDialog.h"
#include "window_support.h"

namespace {

using namespace wintest;

class MainWindowToolsTest : public ::testing::Test {
 protected:
  kxtest::TempEnvironment env_;
};

std::string Kind(QDialog &d) {
  if (dynamic_cast<TFormAboutDialogEx2 *>(&d)) return "about";
  if (dynamic_cast<TFormAboutDialogEx *>(&d)) return "about picture";
  if (dynamic_cast<TTipOfTheDay *>(&d)) return "tip";
  if (dynamic_cast<TFormSupport *>(&d)) return "support";
  if (dynamic_cast<TFormSessionsDlg *>(&d)) return "profiles";
  if (dynamic_cast<TFormSnmpProtocolPreferencesDlg *>(&d)) return "protocol";
  return "other";
}

TEST_F(MainWindowToolsTest, StartupTimerShowsWelcomeTipAndProfilesOnce) {
  {
    Vantage v;
    ASSERT_TRUE(v.Started());
    TZormVT32 &w = v.Window();
    TPreferencesDlg &p = w.Preferences();
    p.SetbGeneralCheckForUpdatesPermitted(false);
    p.SetbShowSessionsOnStartup(true);
    ASSERT_TRUE(p.bAboutOnStartup());
    ASSERT_TRUE(p.bShowTipsOnStartup());
    std::vector<std::string> kinds;
    v.answerWindow = [&](QDialog &d) {
      kinds.push_back(Kind(d));
      if (auto *welcome = dynamic_cast<TFormAboutDialogEx2 *>(&d)) {
        EXPECT_EQ(welcome->windowTitle().toStdString(), "Welcome to Korinex Vantage");
        // The user clears "Show About window at startup" and continues.
        welcome->show();
        welcome->CheckBoxShowAtStartup->setChecked(false);
        welcome->ButtonOk->click();
        return welcome->result();
      }
      // The tip's box shows its setting once the dialog is on the screen.
      if (dynamic_cast<TTipOfTheDay *>(&d)) d.show();
      d.done(QDialog::Rejected);
      return int(QDialog::Rejected);
    };
    ASSERT_TRUE(RunUntil([&] { return w.StartupTimerDone(); }, 30000));
    EXPECT_EQ(kinds, (std::vector<std::string>{"about", "tip", "profiles"}));
    EXPECT_FALSE(p.bAboutOnStartup());
    EXPECT_EQ(w.AboutBox()->Texts().caption, "About Korinex Vantage");
    Settle(300);
    EXPECT_EQ(kinds.size(), 3u) << "the timer runs once";
    (void)v.Program().ShutDown();
  }
  // The next start shows no welcome.
  Vantage v;
  ASSERT_TRUE(v.Started());
  v.Window().Preferences().SetbGeneralCheckForUpdatesPermitted(false);
  std::vector<std::string> kinds;
  v.answerWindow = [&](QDialog &d) {
    kinds.push_back(Kind(d));
    return int(QDialog::Rejected);
  };
  ASSERT_TRUE(RunUntil([&] { return v.Window().StartupTimerDone(); }, 30000));
  EXPECT_EQ(kinds, (std::vector<std::string>{"tip", "profiles"}));
}

// A window already open when the start-up dialogs are due (the module
// search's prompt that a contact at the first show raises) goes first: the
// welcome, the tip and the update question follow it one after the other,
// none of them over it.
TEST_F(MainWindowToolsTest, StartupDialogsWaitForAnOpenPromptAndComeOneAfterTheOther) {
  Vantage v;
  ASSERT_TRUE(v.Started());
  TZormVT32 &w = v.Window();
  TPreferencesDlg &p = w.Preferences();
  ASSERT_TRUE(p.bAboutOnStartup());
  ASSERT_TRUE(p.bShowTipsOnStartup());
  ASSERT_TRUE(p.bGeneralCheckForUpdatesFirstUse());
  p.SetbGeneralCheckForUpdatesPermitted(true);
  p.SetbGeneralCheckForUpdatesCheckOncePerDay(false);
  p.SetbGeneralCheckForUpdatesCheckEveryNDays(false);
  bool promptOpen = false;
  std::vector<std::string> kinds;
  v.answerWindow = [&](QDialog &d) {
    EXPECT_FALSE(promptOpen) << Kind(d) << " opened over the open prompt";
    kinds.push_back(Kind(d));
    return int(QDialog::Rejected);
  };
  size_t questionsWhilePromptOpen = 0;
  {
    QDialog prompt(&w);
    prompt.setWindowTitle(QStringLiteral("Search compiled MIB modules to resolve OID"));
    QTimer::singleShot(0, &prompt, [&] {
      // The start-up timer fires while the prompt is open.
      w.TimerStartTipOfTheDayTimer();
      questionsWhilePromptOpen = v.dialogs.size();
      prompt.reject();
    });
    promptOpen = true;
    (void)prompt.exec();
    promptOpen = false;
  }
  EXPECT_EQ(questionsWhilePromptOpen, 0u);
  EXPECT_TRUE(kinds.empty());
  ASSERT_TRUE(RunUntil([&] { return w.StartupTimerDone(); }, 30000));
  EXPECT_EQ(kinds, (std::vector<std::string>{"about", "tip"}));
  EXPECT_EQ(v.dialogs, std::vector<std::string>{"Korinex Vantage can automatically check for available updates."});
  (void)v.Program().ShutDown();
}

TEST(SilentUpdateCheckTest, DueOncePerDayOrEveryNDays) {
  struct Row {
    bool oncePerDay, everyNDays;
    int32_t n;
    double last, now;
    bool due;
  };
  for (const Row &r : std::vector<Row>{{true, false, 7, 100, 100.5, false},
                                       {true, false, 7, 100, 101.5, true},
                                       {false, true, 7, 100, 106.9, false},
                                       {false, true, 7, 100, 107.1, true},
                                       {false, true, 3, 0, 4, true},
                                       {false, false, 7, 0, 1000, false}}) {
    TUpdateCheckSettings s;
    s.oncePerDay = r.oncePerDay;
    s.everyNDays = r.everyNDays;
    s.everyN = r.n;
    EXPECT_EQ(SilentUpdateCheckDue(s, r.last, r.now), r.due) << r.last << " " << r.now;
  }
}

TEST_F(MainWindowToolsTest, HelpCommandsOpenTheirDialogs) {
  Vantage v;
  ASSERT_TRUE(v.Started());
  TZormVT32 &w = v.Window();
  w.Preferences().SetbGeneralCheckForUpdatesPermitted(false);
  std::vector<std::string> kinds;
  v.answerWindow = [&](QDialog &d) {
    kinds.push_back(Kind(d));
    if (auto *tip = dynamic_cast<TTipOfTheDay *>(&d)) {
      tip->show();
      tip->CheckBoxShowTips->setChecked(false);
    }
    d.done(QDialog::Rejected);
    return int(QDialog::Rejected);
  };
  ASSERT_TRUE(RunUntil([&] { return w.StartupTimerDone(); }, 30000));
  kinds.clear();
  w.Commands().Update();
  for (int command : {cmAbout1, cmMenuTipOfTheDay1, cmHelpSupport}) {
    ASSERT_TRUE(w.Commands().Execute(command)) << command;
  }
  w.About1Click(true);
  EXPECT_EQ(kinds, (std::vector<std::string>{"about", "tip", "support", "about picture"}));
  // The tip's box is the start-up setting.
  EXPECT_FALSE(w.Preferences().bShowTipsOnStartup());
  // A support mail's file is removed with the window's own temporary files.
  const std::string report = env_.Path("report.txt").string();
  DeleteFileAtExit(report);
  EXPECT_NE(std::find(w.TemporaryFiles().begin(), w.TemporaryFiles().end(), report),
            w.TemporaryFiles().end());
}

// The "load only variable bindings?" question's "Do not show this dialog
// again" box turns the question off for the next loads.
TEST_F(MainWindowToolsTest, TheBindingsOnlyQuestionCanBeTurnedOff) {
  Vantage v;
  ASSERT_TRUE(v.Started());
  TZormVT32 &w = v.Window();
  w.Preferences().SetbMultipleVariableBindingsLoadAskBindingsOnly(true);
  int asked = 0;
  w.SetDialogResultRunner([&](const kx::qt::TaskDialogSpec &spec) {
    ++asked;
    EXPECT_EQ(spec.verificationText, "Do not show this dialog again");
    kx::qt::TaskDialogResult answer;
    answer.button = 101;
    answer.verificationChecked = true;
    return answer;
  });
  EXPECT_EQ(w.AskLoadBindingsOnly(), 1);
  EXPECT_FALSE(w.Preferences().bMultipleVariableBindingsLoadAskBindingsOnly());
  EXPECT_EQ(w.AskLoadBindingsOnly(), 0);  // all, without asking
  EXPECT_EQ(asked, 1);
}

// "Tip of the Day" reads the tips file from the folder of the running
// program, where the build puts Vantage.
TEST_F(MainWindowToolsTest, TheTipOfTheDayFindsItsTipsBesideTheProgram) {
  namespace fs = std::filesystem;
  Vantage v;
  ASSERT_TRUE(v.Started());
  std::string file, caption, text;
  v.answerWindow = [&](QDialog &dialog) {
    if (auto *tip = dynamic_cast<TTipOfTheDay *>(&dialog)) {
      tip->show();
      file = tip->Model().FileName();
      caption = tip->windowTitle().toStdString();
      text = tip->LabelTip->text().toStdString();
      tip->hide();
    }
    return int(QDialog::Rejected);
  };
  ASSERT_TRUE(v.Window().Commands().Execute(cmMenuTipOfTheDay1));
  ASSERT_FALSE(file.empty()) << "no tip of the day was shown";
  EXPECT_EQ(fs::path(file).parent_path(), kxtest::BinaryDir());
  EXPECT_TRUE(fs::exists(kxtest::BinaryDir() / "vantage"));
  EXPECT_EQ(caption.rfind("Tip of the Day (Tip ", 0), 0u) << caption;
  EXPECT_EQ(text.find("not found"), std::string::npos) << text;
  EXPECT_FALSE(text.empty());
}

TEST_F(MainWindowToolsTest, AgentProfilesAndProtocolPreferencesContactWithTheirSettings) {
  REQUIRE_SNMPD();
  Vantage v;
  ASSERT_TRUE(v.Started());
  TZormVT32 &w = v.Window();
  w.Preferences().SetbGeneralCheckForUpdatesPermitted(false);
  ASSERT_TRUE(RunUntil([&] { return w.StartupTimerDone(); }, 30000));
  const int port = Agent::Get()->Port();
  UseAgent(w, "127.0.0.1", port, SPV_SNMPv2c);
  std::string presetAddress;
  v.answerWindow = [&](QDialog &d) {
    auto *profiles = dynamic_cast<TFormSessionsDlg *>(&d);
    if (!profiles) return int(QDialog::Rejected);
    presetAddress = profiles->Handoff.sFAgentAddress;
    profiles->Handoff.sFAgentProfileName = "Lab";
    profiles->Handoff.sFAgentAddress = "::1";
    return int(QDialog::Accepted);
  };
  w.Commands().Update();
  ASSERT_TRUE(w.Commands().Execute(cmPropertiesAgentProfiles));
  EXPECT_EQ(presetAddress, "127.0.0.1");
  EXPECT_EQ(w.AgentBox()->currentText().toStdString(), "::1");
  EXPECT_EQ(w.windowTitle().toStdString(), "Korinex Vantage [Lab]");
  ASSERT_TRUE(RunUntil([&] { return w.VantageState() != VTS_CONTACTING; }, 20000));
  EXPECT_EQ(Status(w), "Remote SNMP agent ::1 contacted.");

  // The protocol preferences' OK takes the fields and contacts again.
  v.answerWindow = [&](QDialog &d) {
    auto *protocol = dynamic_cast<TFormSnmpProtocolPreferencesDlg *>(&d);
    if (!protocol) return int(QDialog::Rejected);
    // What OK takes over from the fields.
    EXPECT_EQ(protocol->Preferences().dwFSnmpPort, static_cast<uint32_t>(port));
    protocol->Preferences().sFCommunity = "wrong-community";
    protocol->Preferences().dwFTimeout = 1;
    protocol->Preferences().dwFRetransmits = 0;
    return int(QDialog::Accepted);
  };
  ASSERT_TRUE(w.Commands().Execute(cmPropertiesSnmpProtocolPreferences));
  EXPECT_EQ(w.AgentProfile().sFCommunity, "wrong-community");
  ASSERT_TRUE(RunUntil([&] { return w.VantageState() != VTS_CONTACTING; }, 20000));
  EXPECT_EQ(w.VantageState(), VTS_ERROR_CONTACT);
  // Cancel changes nothing and contacts no one.
  v.answerWindow = [&](QDialog &) { return int(QDialog::Rejected); };
  ASSERT_TRUE(w.Commands().Execute(cmPropertiesSnmpProtocolPreferences));
  EXPECT_EQ(w.VantageState(), VTS_ERROR_CONTACT);
}

TEST_F(MainWindowToolsTest, NodeCommandsWaitForTheirWindows) {
  Vantage v;
  ASSERT_TRUE(v.Started());
  TZormVT32 &w = v.Window();
  w.SetMibNodeRClick("1.3.6.1.2.1.1");
  // The graph window is given at start-up; without it the command waits.
  EXPECT_TRUE(w.Seams().startGraph);
  w.Seams().startGraph = nullptr;
  w.Commands().Update();
  const std::vector<int> commands = {cmToolsGraph};
  for (int command : commands)
    for (QAction *a : w.Commands().Actions(command)) EXPECT_FALSE(a->isEnabled()) << command;

  // The node tools and the tree are given at start-up.
  EXPECT_TRUE(w.Seams().openSet);
  EXPECT_TRUE(w.Seams().promptInstance);
  EXPECT_TRUE(w.Seams().openTreeAtOid);
  EXPECT_TRUE(w.Seams().showPreferences);
  EXPECT_TRUE(w.Seams().openPromptForOid);
  EXPECT_TRUE(w.Seams().openTable);
  EXPECT_TRUE(w.Seams().openAddRow);
  EXPECT_TRUE(w.Seams().selectTableInstances);
  EXPECT_NE(w.TableIndexWindow(), nullptr);
  // The node properties window and the Set dialog are built when first
  // asked for, the Set dialog with the preference of the moment.
  EXPECT_EQ(BuiltFormMibSet(), nullptr);
  w.Preferences().SetbSetAutoRefresh(false);
  ASSERT_NE(FormNodeInfo(), nullptr);
  ASSERT_NE(FormMibSet(), nullptr);
  EXPECT_EQ(BuiltFormMibSet(), FormMibSet());
  EXPECT_FALSE(FormMibSet()->AutoRefresh());

  std::vector<std::string> opened;
  auto record = [&](const char *what) {
    return [&, what](const std::string &oid, const TAgentProfile &profile) {
      opened.push_back(std::string(what) + " " + oid + " @" + profile.sFAgentAddress);
    };
  };
  w.Seams().openTable = record("table");
  w.Seams().openAddRow = record("row");
  w.Seams().openPromptForOid = record("prompt");
  w.Seams().showPreferences = [](QWidget *) { return false; };
  w.AgentBox()->setEditText(QStringLiteral("192.0.2.7"));
  w.Commands().Update();
  // (The table view also needs a table node: info_table_test.cpp.)
  (void)w.InsertTreePath(kSystemPath);
  for (int command : {cmActionAddTableRow, cmActionPromptForOid, cmPropertiesPreferences})
    for (QAction *a : w.Commands().Actions(command))
      if (a->isVisible()) {
        EXPECT_TRUE(a->isEnabled()) << command;
      }
  ASSERT_TRUE(w.Commands().Execute(cmActionAddTableRow));
  ASSERT_TRUE(w.Commands().Execute(cmActionPromptForOid));
  EXPECT_EQ(opened,
            (std::vector<std::string>{"row 1.3.6.1.2.1.1 @192.0.2.7", "prompt 1.3.6.1.2.1.1 @192.0.2.7"}));
  // The key generator opens over the window, modal.
  ASSERT_TRUE(w.Commands().Execute(cmToolsDiffieHellmanKeyGen));
  ASSERT_FALSE(v.windowTitles.empty());
  EXPECT_EQ(v.windowTitles.back(), "Diffie-Hellman Key Generator");
}

}  // namespace
