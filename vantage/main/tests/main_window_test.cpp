// The main window offscreen on fresh folders: start-up and shut-down, the
// command line and the settings that survive a restart, the contact, the
// walk and the single operations against mimic and net-snmp's snmpd on
// loopback, the results pane's commands, the menus and the layout.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEventLoop>
#include <QImage>
#include <QLayout>
#include <QMenu>
#include <QMenuBar>
#include <QScrollBar>
#include <QStatusBar>
#include <QTabWidget>
#include <QTest>
#include <QTextCursor>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>
#include <QTreeWidget>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <regex>
#include <set>

#include "common/RegistryIniFile.h"
#include "common/ShellFolders.h"
#include "common/StaticFunctions.h"
#include "common/StaticTypes.h"
#include "kxqt/Commands.h"
#include "kxqt/StatusPanels.h"
#include "main/Splash.h"
#include "main/Vantage.h"
#include "main/VantageProgram.h"
#include "platform/folders.h"
#include "platform/process.h"
#include "preferences/PreferencesDlg.h"
#include "query/AgentProfile.h"
#include "query/SnmpEngineThread.h"
#include "query/SnmpProtocolPreferences.h"
#include "querygui/SecureBar.h"
#include "secure_agent.h"
#include "security/TlsPublicKeysDatabase.h"
#include "testsupport/loader_bindings.h"
#include "testsupport/peers.h"
#include "testsupport/run_program.h"
#include "testsupport/temp_env.h"
#include "testsupport/tshark.h"
#include "testsupport/wait.h"
#include "vantagecontrols/KxTreeView.h"
#include "vault/vault.h"
#include "window_support.h"

namespace {

using namespace wintest;

class MainWindowTest : public ::testing::Test {
 protected:
  kxtest::TempEnvironment env_;
};

// ---- start-up and shut-down ---------------------------------------------------

TEST_F(MainWindowTest, StartUpOnFreshFoldersAndShutDown) {
  int engineResult = 0;
  std::string log;
  {
    Vantage v;
    ASSERT_TRUE(v.Started());
    for (const char *folder :
         {"Usm", "Bookmarks", "InetAddress", "Log", "Info", "AgentProfiles", "Ieee", "Iana", "General"})
      EXPECT_TRUE(fs::is_directory(GlobalParameters.szApplicationCurrentuserRootPath + "/" + folder))
          << folder;
    EXPECT_TRUE(GlobalParameters.bUpgrade_v12_to_v13);
    TZormVT32 &w = v.Window();
    EXPECT_EQ(w.windowTitle().toStdString(), "Korinex Vantage");
    EXPECT_EQ(w.ResultsText(), "Welcome to Korinex Vantage\n");
    EXPECT_EQ(Status(w), "Remote SNMP agent not contacted.");
    EXPECT_EQ(w.VantageState(), VTS_NOT_CONTACTED);
    ASSERT_NE(EngineThread.load(), nullptr);
    const std::string temporary = env_.Path("scratch.tmp").string();
    std::ofstream(temporary) << "x";
    w.AddTemporaryFile(temporary);
    engineResult = v.Program().ShutDown();
    EXPECT_FALSE(fs::exists(temporary));
    EXPECT_EQ(EngineThread.load(), nullptr);
  }
  EXPECT_EQ(engineResult, static_cast<int>(kEngineThreadStopped));
  Vantage second;
  ASSERT_TRUE(second.Started());
  EXPECT_FALSE(GlobalParameters.bUpgrade_v12_to_v13);
}

// Qt Gui asks the program's own definition, not Qt Core's, whether to fill
// on the calling thread, whatever the order of the program's libraries: the
// window paints on the GUI thread.
TEST_F(MainWindowTest, QtGuiAsksTheProgramWhereToFill) {
  EXPECT_TRUE(kxtest::QtGuiAsksTheSuiteWhereToFill((kxtest::BinaryDir() / "vantage").string()));
}

TEST_F(MainWindowTest, SplashFollowsItsPreference) {
  (void)TRegistryIniFile::VantageSettings().EraseSection("Preferences\\Vantage");
  EXPECT_TRUE(ReadRegIniSplashOnStartup());
  (void)TRegistryIniFile::VantageSettings().WriteInteger("Preferences\\Vantage", "Splash on startup", 0);
  EXPECT_FALSE(ReadRegIniSplashOnStartup());
  // No splash: every splash operation does nothing.
  SplashSetStatusAndPause("Loading preferences...");
  SplashAllowHide();
  EXPECT_FALSE(IsSplashShown());
  CreateSplash();
  ASSERT_TRUE(IsSplashShown());
  SetSplashPauseForTesting(0);
  SplashSetStatusAndPause("Loading MIB modules...");
  SplashAllowHide();
  EXPECT_FALSE(Splash()->isVisible());
  // It lives its 32 ticks and then goes by itself.
  EXPECT_TRUE(RunUntil([] { return !IsSplashShown(); }, 10000));
}

// The splash is hidden when the first show ends and lives on for its
// minimum time: a window closed in that time still asks first (it closed
// at once, unasked).
TEST_F(MainWindowTest, ClosingAsksOnceTheSplashIsHidden) {
  Vantage v({}, kx::qt::IDCANCEL, /*noSplash=*/false);
  ASSERT_TRUE(v.Started());
  TZormVT32 &w = v.Window();
  w.Preferences().SetbExitConfirmation(true);
  // However long the start took, a splash that is hidden but not yet gone.
  CreateSplash();
  SplashAllowHide();
  ASSERT_TRUE(IsSplashShown());
  ASSERT_FALSE(Splash()->isVisible());
  EXPECT_FALSE(w.close());
  EXPECT_EQ(v.dialogs, std::vector<std::string>{"Close Korinex Vantage?"});
  EXPECT_TRUE(w.isVisible());
  EXPECT_TRUE(RunUntil([] { return !IsSplashShown(); }, 10000));
}

TEST_F(MainWindowTest, FirstUseUpdateQuestionSetsTheUpdateSettings) {
  for (int answer : {kx::qt::IDYES, kx::qt::IDNO}) {
    kxtest::TempEnvironment env;
    Vantage v({}, answer);
    ASSERT_TRUE(v.Started());
    TPreferencesDlg &p = v.Window().Preferences();
    p.SetbGeneralCheckForUpdatesFirstUse(true);
    p.SetbGeneralCheckForUpdatesPermitted(true);
    ASSERT_TRUE(v.Window().AskFirstUseUpdateCheck());
    EXPECT_EQ(v.dialogs.back(), "Korinex Vantage can automatically check for available updates.");
    EXPECT_EQ(p.bGeneralCheckForUpdatesNoCheck(), answer == kx::qt::IDNO);
    EXPECT_EQ(p.bGeneralCheckForUpdatesCheckEveryNDays(), answer == kx::qt::IDYES);
    EXPECT_FALSE(p.bGeneralCheckForUpdatesCheckOncePerDay());
    EXPECT_EQ(p.nGeneralCheckForUpdatesCheckEveryNDays(), 7);
    EXPECT_FALSE(p.bGeneralCheckForUpdatesFirstUse());
    EXPECT_FALSE(v.Window().AskFirstUseUpdateCheck());
  }
}

// ---- command line and settings ------------------------------------------------

TEST_F(MainWindowTest, CommandLineFillsTheProfileAndContactsAtTheFirstShow) {
  kx::Process mimic;
  const int port = kxtest::StartMimicSample(mimic);
  ASSERT_NE(port, 0);
  Vantage v({"-a", "127.0.0.1", "-p", std::to_string(port), "-c", "public", "-v", "2", "-au"});
  ASSERT_TRUE(v.Started());
  TZormVT32 &w = v.Window();
  EXPECT_EQ(w.AgentBox()->currentText().toStdString(), "127.0.0.1");
  EXPECT_EQ(w.AgentProfile().sFCommunity, "public");
  EXPECT_EQ(w.AgentProfile().dwFSnmpProtocolVersion, SPV_SNMPv2c);
  EXPECT_EQ(w.AgentProfile().dwFAgentSnmpPort, static_cast<uint32_t>(port));
  ASSERT_TRUE(RunUntil([&] { return w.VantageState() != VTS_CONTACTING; }, 20000));
  EXPECT_EQ(Status(w), "Remote SNMP agent 127.0.0.1 contacted.");
  EXPECT_TRUE(Contains(w.ResultsText(), "1.3.6.1.2.1.1.3.0 ")) << w.ResultsText();
}

TEST_F(MainWindowTest, LayoutPingAndAgentHistorySurviveARestart) {
  {
    Vantage v;
    ASSERT_TRUE(v.Started());
    TZormVT32 &w = v.Window();
    w.resize(760, 560);
    w.VerticalSplit()->click();
    AddComboHistoryItem(w.AgentHistory(), "192.0.2.7");
    AddComboHistoryItem(w.AgentHistory(), "192.0.2.8");
    w.AgentBox()->setEditText("192.0.2.8");
    (void)TRegistryIniFile::VantageSettings().WriteInteger("Preferences\\Ping", "Fragment IP", 1);
    w.DragQuerySplitter(100, 140);
    (void)v.Program().ShutDown();
  }
  (void)TRegistryIniFile::VantageSettings().WriteInteger("Preferences\\Ping", "Fragment IP", 0);
  Vantage v;
  ASSERT_TRUE(v.Started());
  TZormVT32 &w = v.Window();
  EXPECT_TRUE(w.VerticalSplit()->isChecked());
  EXPECT_EQ(w.ArborWidherFor(), 40);
  EXPECT_EQ(w.size(), QSize(760, 560));
  EXPECT_FALSE(w.PingFragment());
  EXPECT_EQ(w.AgentBox()->currentText().toStdString(), "192.0.2.8");
  ASSERT_GE(w.AgentHistory().Count(), 2);
  EXPECT_EQ(w.AgentHistory().Item(0), "192.0.2.8");
  EXPECT_EQ(w.AgentHistory().Item(1), "192.0.2.7");
}

// The column widths of the MIB page's three module lists are written under
// their values of "Layouts\Vantage" and come back at the next start, over
// the widths the lists fit to their texts.
TEST_F(MainWindowTest, ModuleListColumnWidthsSurviveARestart) {
  struct Column {
    const char *list;
    int column;
    const char *value;
    bool restored;  // false: the list's last column, which takes the rest
  };
  const Column columns[] = {
      {"ListViewLoadedMibModules", 0, "LMCOL_0", true},
      {"ListViewLoadedMibModules", 1, "LMCOL_1", true},
      {"ListViewLoadedMibModules", 2, "LMCOL_2", true},
      {"ListViewLoadedMibModules", 3, "LMCOL_3", true},
      {"ListViewLoadedMibModules", 4, "LMCOL_4", false},
      {"ListViewRegisteredMibModules", 0, "RMCOL_0", false},
      {"ListViewRegisteredMibGroups", 0, "RGCOL_0", true},
      {"ListViewRegisteredMibGroups", 1, "RGCOL_1", true},
  };
  auto list = [](TZormVT32 &w, const char *name) {
    return w.findChild<QTreeView *>(QString::fromUtf8(name));
  };
  std::vector<int> widths;
  {
    Vantage v;
    ASSERT_TRUE(v.Started());
    TZormVT32 &w = v.Window();
    for (const Column &c : columns) {
      QTreeView *view = list(w, c.list);
      ASSERT_NE(view, nullptr) << c.list;
      // Wider than the list made it, so no fitting at the next start widens it further.
      if (c.restored) view->setColumnWidth(c.column, view->columnWidth(c.column) + 37 + 11 * c.column);
      widths.push_back(view->columnWidth(c.column));
    }
    (void)v.Program().ShutDown();
  }
  const TRegistryIniFile settings = TRegistryIniFile::VantageSettings();
  for (size_t i = 0; i < std::size(columns); ++i) {
    const int stored = settings.ReadInteger("Layouts\\Vantage", columns[i].value, -1);
    if (columns[i].restored) {
      EXPECT_EQ(stored, widths[i]) << columns[i].value;
    } else {
      EXPECT_GT(stored, 0) << columns[i].value;
    }
  }
  Vantage v;
  ASSERT_TRUE(v.Started());
  for (size_t i = 0; i < std::size(columns); ++i) {
    if (columns[i].restored) {
      EXPECT_EQ(list(v.Window(), columns[i].list)->columnWidth(columns[i].column), widths[i])
          << columns[i].value;
    }
  }
}

// View > Toolbar and View > Status Line hide and show their bars from the
// menu, and the choice comes back at the next start.
TEST_F(MainWindowTest, ToolbarAndStatusLineItemsTurnTheirBarsOverAndAreKept) {
  {
    Vantage v;
    ASSERT_TRUE(v.Started());
    TZormVT32 &w = v.Window();
    QMenu *view = w.menuBar()->actions()[2]->menu();
    auto item = [view](const QString &text) -> QAction * {
      for (QAction *a : view->actions())
        if (a->text() == text) return a;
      return nullptr;
    };
    QAction *toolbar = item(QStringLiteral("&Toolbar"));
    QAction *status = item(QStringLiteral("&Status Line"));
    ASSERT_NE(toolbar, nullptr);
    ASSERT_NE(status, nullptr);
    struct Case {
      QAction *action;
      QWidget *bar;
    };
    for (const Case &c : {Case{toolbar, w.ToolBar()}, Case{status, w.statusBar()}}) {
      ASSERT_TRUE(c.bar->isVisibleTo(&w)) << c.action->text().toStdString();
      c.action->trigger();
      EXPECT_FALSE(c.bar->isVisibleTo(&w)) << c.action->text().toStdString();
      EXPECT_FALSE(c.action->isChecked()) << c.action->text().toStdString();
      c.action->trigger();
      EXPECT_TRUE(c.bar->isVisibleTo(&w)) << c.action->text().toStdString();
      EXPECT_TRUE(c.action->isChecked()) << c.action->text().toStdString();
    }
    toolbar->trigger();
    status->trigger();
    (void)v.Program().ShutDown();
  }
  Vantage v;
  ASSERT_TRUE(v.Started());
  TZormVT32 &w = v.Window();
  EXPECT_FALSE(w.ToolBar()->isVisibleTo(&w));
  EXPECT_FALSE(w.statusBar()->isVisibleTo(&w));
}

TEST_F(MainWindowTest, StoredModulesReachTheLoaderSmiFirst) {
  const TRegistryIniFile ini = TRegistryIniFile::VantageSettings();
  const std::string section = "HistoryLists\\MIB Modules";
  (void)ini.WriteInteger(section, "MIB Module count", 3);
  (void)ini.WriteString(section, "MIB_1", "IF-MIB");
  (void)ini.WriteString(section, "MIB_2", "SNMPv2-SMI");
  (void)ini.WriteString(section, "MIB_3", "RFC1155-SMI");
  Vantage v;
  ASSERT_TRUE(v.Started());
  EXPECT_EQ(v.Window().ReadRegIniModules(),
            (std::vector<std::string>{"RFC1155-SMI", "SNMPv2-SMI", "IF-MIB"}));
}

// "-v 3" on fresh folders is SNMPv3 with the user-based model: the protocol
// preferences show the profile as it is sent.
TEST_F(MainWindowTest, VersionThreeOnTheCommandLineIsTheUserBasedModel) {
  Vantage v({"-a", "127.0.0.1", "-p", "16199", "-v", "3"});
  ASSERT_TRUE(v.Started());
  EXPECT_EQ(v.Window().AgentProfile().dwFSnmpProtocolVersion, SPV_SNMPv3);
  EXPECT_EQ(v.Window().AgentProfile().dwFSecurityModel, smUsm);
  TSnmpProtocolPreferences preferences;
  ASSERT_TRUE(preferences.ReadFromAgentProfile(v.Window().AgentProfile()));
  EXPECT_EQ(preferences.VersionChoice(), CB_PV_SNMPv3_USM);
}

// File > Exit on fresh folders after a start with an agent on the command
// line: no module was loaded, so the settings keep none, never a name made
// of whatever a buffer held.
TEST_F(MainWindowTest, ExitOnFreshFoldersStoresNoModuleName) {
  Vantage v({"-a", "127.0.0.1", "-p", "16199", "-v", "2", "-c", "public"}, kx::qt::IDOK);
  ASSERT_TRUE(v.Started());
  v.Window().Commands().Update();
  ASSERT_TRUE(v.Window().Commands().Execute(cmExit1));
  EXPECT_FALSE(v.Window().isVisible());
  (void)v.Program().ShutDown();
  EXPECT_EQ(TRegistryIniFile::VantageSettings().ReadSectionValues("HistoryLists\\MIB Modules"),
            std::vector<std::string>{"MIB Module count=0"});
}

// True when the process has a handler of its own for the signal.
bool CatchesSignal(pid_t pid, int signal) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("SigCgt:", 0) == 0) return (std::stoull(line.substr(7), nullptr, 16) >> (signal - 1)) & 1;
  return false;
}

// A desktop log-out (SIGTERM) or a closed terminal (SIGHUP) ends the built
// program, offscreen on fresh folders, as File > Exit does: the settings are
// saved, with no module name since none was loaded, and the exit is clean.
// The community given on its command line is not readable there.
TEST_F(MainWindowTest, EndOfSessionSignalsSaveTheSettings) {
  for (int signal : {SIGTERM, SIGHUP}) {
    kxtest::TempEnvironment env;
    kx::Process vantage;
    ASSERT_TRUE(vantage.Start((kxtest::BinaryDir() / "vantage").string(),
                              {"-a", "127.0.0.1", "-p", "16199", "-v", "2", "-c", "secretCommunity"}));
    ASSERT_TRUE(kxtest::WaitFor([&] { return CatchesSignal(vantage.Pid(), signal); }, 60000, 10)) << signal;
    // Other users read the command line: the community in it is overwritten.
    std::ifstream in("/proc/" + std::to_string(vantage.Pid()) + "/cmdline");
    std::string commandLine((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(commandLine.find("secretCommunity"), std::string::npos) << signal;
    EXPECT_NE(commandLine.find("-c"), std::string::npos) << signal;
    ASSERT_TRUE(vantage.Kill(signal));
    ASSERT_TRUE(vantage.Wait(60000)) << signal;
    EXPECT_EQ(vantage.ExitCode(), 0) << signal;
    const TRegistryIniFile settings = TRegistryIniFile::VantageSettings();
    EXPECT_FALSE(settings.ReadString("Layouts\\Vantage", "Width", "").empty()) << signal;
    EXPECT_EQ(settings.ReadSectionValues("HistoryLists\\MIB Modules"),
              std::vector<std::string>{"MIB Module count=0"})
        << signal;
  }
}

TEST_F(MainWindowTest, OlderSettingsAreCopiedOnlyWhileNoCurrentKeyExists) {
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, "SOFTWARE\\Korinex\\Vantage\\1.0\\Layouts\\Vantage", 0, nullptr,
                           0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
            ERROR_SUCCESS);
  RegCloseKey(key);
  const TRegistryIniFile old(HKEY_CURRENT_USER, "SOFTWARE\\Korinex\\Vantage\\1.0");
  (void)old.WriteInteger("Layouts\\Vantage", "Query horizontal splitter", 33);
  (void)old.WriteInteger("Preferences\\Vantage", "Splash on startup", 0);
  {
    Vantage v({}, kx::qt::IDCANCEL, false);
    ASSERT_TRUE(v.Started());
    EXPECT_EQ(v.Window().ArborHigherFor(), 33);
    (void)v.Program().ShutDown();
  }
  (void)old.WriteInteger("Layouts\\Vantage", "Query horizontal splitter", 55);
  (void)TRegistryIniFile::VantageSettings().WriteInteger("Layouts\\Vantage", "Query horizontal splitter", 12);
  Vantage v;
  ASSERT_TRUE(v.Started());
  EXPECT_EQ(v.Window().ArborHigherFor(), 12);
}

// The first start of this version carries the previous major version's data
// over: the agent profiles it kept in the registry become files, its users,
// bookmarks and logs come along, and the old forms of its settings go.
TEST_F(MainWindowTest, TheFirstStartCarriesTheDataOfVersion12Over) {
  std::string old, documents;
  ASSERT_TRUE(CreateLocalAppDataFolder("Vantage", "", &old));
  ASSERT_TRUE(CreateDocumentsFolder("Korinex Vantage", "", &documents));
  fs::create_directories(old + "/Log");
  fs::create_directories(old + "/Usm");
  fs::create_directories(old + "/Bookmarks");
  std::ofstream(old + "/Log/old.log") << "kept";
  std::ofstream(old + "/Usm/UsmUsers.ini")
      << "[one]\nUserName=opsuser\nSecurityName=opsuser\nAuthProtocol=2\n"
         "AuthKey=00112233445566778899AABBCCDDEEFF\n";
  std::ofstream(old + "/Bookmarks/Vantage.bkm")
      << "BK_NAME=\"system.sysDescr\" BK_MODULE=\"SNMPv2-MIB\" BK_OID=\"1.3.6.1.2.1.1.1\"\n";
  const std::string profiles = "SOFTWARE\\Korinex\\Vantage\\2.0\\AgentProfiles";
  const TRegistryIniFile registry(HKEY_CURRENT_USER, profiles);
  (void)registry.WriteInteger("Routers", "Type", 1);
  (void)registry.WriteInteger("Routers\\core1", "Type", 2);
  (void)registry.WriteString("Routers\\core1\\Protocol", "AgentAddress", "10.1.1.1");
  const TRegistryIniFile user = TRegistryIniFile::VantageSettings();
  (void)user.WriteString("Preferences\\Info", "Logfile directory", "C:\\Logs");
  {
    Vantage v;
    ASSERT_TRUE(v.Started());
    (void)v.Program().ShutDown();
  }
  const std::string root = GlobalParameters.szApplicationCurrentuserRootPath;
  std::ifstream profile(root + "/AgentProfiles/Routers/core1.apfx");
  ASSERT_TRUE(profile.good());
  EXPECT_NE(std::string(std::istreambuf_iterator<char>(profile), {}).find("10.1.1.1"), std::string::npos);
  EXPECT_TRUE(fs::exists(root + "/Log/old.log"));
  EXPECT_TRUE(fs::exists(documents + "/Log/old.log"));
  EXPECT_TRUE(fs::is_regular_file(root + "/Usm/opsuser.uufx"));
  std::ifstream bookmarks(root + "/Bookmarks/Vantage.bkmx");
  EXPECT_NE(std::string(std::istreambuf_iterator<char>(bookmarks), {}).find("1.3.6.1.2.1.1.1"),
            std::string::npos);
  EXPECT_FALSE(user.ValueExists("Preferences\\Info", "Logfile directory"));
  // A later start (the "Usm" folder is there now) leaves what this version has.
  fs::remove(root + "/AgentProfiles/Routers/core1.apfx");
  Vantage again;
  ASSERT_TRUE(again.Started());
  EXPECT_FALSE(fs::exists(root + "/AgentProfiles/Routers/core1.apfx"));
}

TEST_F(MainWindowTest, TemplateIsCopiedOncePerVersion) {
  const TRegistryIniFile machine(HKEY_LOCAL_MACHINE, "SOFTWARE\\Korinex\\InstallTemplate\\Vantage\\2.0");
  (void)machine.WriteString("Preferences\\Ping", "Bytes to send", "64");
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyEx(HKEY_LOCAL_MACHINE, "SOFTWARE\\Korinex\\InstallTemplate\\Vantage\\Current Version",
                           0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
            ERROR_SUCCESS);
  RegSetValueEx(key, "", 0, REG_SZ, reinterpret_cast<const BYTE *>("7"), 2);
  RegCloseKey(key);
  const TRegistryIniFile user = TRegistryIniFile::VantageSettings();
  {
    Vantage v;
    ASSERT_TRUE(v.Started());
    EXPECT_EQ(user.ReadString("Preferences\\Ping", "Bytes to send", ""), "64");
  }
  (void)user.WriteString("Preferences\\Ping", "Bytes to send", "99");
  Vantage v;
  ASSERT_TRUE(v.Started());
  EXPECT_EQ(user.ReadString("Preferences\\Ping", "Bytes to send", ""), "99");
}

// ---- agent contact --------------------------------------------------------------

struct TContactCase {
  const char *name;
  const char *address;
  TSnmpProtocolVersion version;
  bool v3;
};

TEST_F(MainWindowTest, ContactsSnmpdInEveryVersionOverBothFamilies) {
  REQUIRE_SNMPD();
  Vantage v;
  ASSERT_TRUE(v.Started());
  TZormVT32 &w = v.Window();
  for (const TContactCase &c : {TContactCase{"v1", "127.0.0.1", SPV_SNMPv1, false},
                                TContactCase{"v2c", "127.0.0.1", SPV_SNMPv2c, false},
                                TContactCase{"v2c ipv6", "::1", SPV_SNMPv2c, false},
                                TContactCase{"v3 authPriv", "127.0.0.1", SPV_SNMPv3, true},
                                TContactCase{"v3 ipv6", "::1", SPV_SNMPv3, true}}) {
    SCOPED_TRACE(c.name);
    w.ClearQueryResults();
    UseAgent(w, c.address, Agent::Get()->Port(), c.version);
    if (c.v3) UseV3User(w, kxtest::kMd5User);
    ASSERT_TRUE(Contact(w));
    EXPECT_EQ(Status(w), std::string("Remote SNMP agent ") + c.address + " contacted.");
    EXPECT_TRUE(Contains(w.ResultsText(), "1.3.6.1.2.1.1.3.0 ")) << w.ResultsText();
    EXPECT_EQ(w.PendingQuery(), nullptr);
  }
}

TEST_F(MainWindowTest, ContactSendsGetNextOfSysUpTimeWithANull) {
  REQUIRE_SNMPD();
  Vantage v;
  ASSERT_TRUE(v.Started());
  TZormVT32 &w = v.Window();
  UseAgent(w, "127.0.0.1", Agent::Get()->Port(), SPV_SNMPv2c);
  kxtest::TsharkCapture capture;
  const bool capturing = capture.Start(Agent::Get()->Port(), 2, 10);
  ASSERT_TRUE(Contact(w));
  if (!capturing) {
    KXTEST_REQUIRE_TOOL("tshark");
    FAIL() << capture.Error();
  }
  const std::string wire = capture.Dissect();
  EXPECT_TRUE(Contains(wire, "get-next-request")) << wire;
  EXPECT_TRUE(Contains(wire, "1.3.6.1.2.1.1.3")) << wire;
  EXPECT_TRUE(Contains(wire, "Value (Null)")) << wire;
}

TEST_F(MainWindowTest, ContactFailuresEndInTheirStates) {
  REQUIRE_SNMPD();
  Vantage v;
  ASSERT_TRUE(v.Started());
  TZormVT32 &w = v.Window();
  UseAgent(w, "127.0.0.1", Agent::Get()->Port(), SPV_SNMPv3);
  UseV3User(w, "nosuchuser");
  ASSERT_TRUE(Contact(w));
  EXPECT_TRUE(Contains(w.ResultsText(), "SNMPv3 report received from remote agent.")) << w.ResultsText();
  EXPECT_NE(w.VantageState(), VTS_CONTACTED);

  w.ClearQueryResults();
  UseAgent(w, "127.0.0.1", kxtest::FreeLoopbackPort(), SPV_SNMPv2c);
  w.AgentProfile().dwFTimeout = 1;
  w.AgentProfile().dwFRetransmits = 0;
  ASSERT_TRUE(Contact(w));
  EXPECT_EQ(w.VantageState(), VTS_ERROR_CONTACT);
  EXPECT_TRUE(Contains(w.ResultsText(), "TIMEOUT") || Contains(w.ResultsText(), "UNDELIVERABLE"))
      << w.ResultsText();
  EXPECT_TRUE(Contains(Status(w), "not responding!"));
}

// An SNMPv3 Get whose first message meets the agent's discovery report
// shows that exchange with extended protocol information, then the answer.
TEST_F(MainWindowTest, AnSnmpV3GetShowsItsSynchronisation) {
  REQUIRE_SNMPD();
  Vantage v;
  ASSERT_TRUE(v.Started());
  TZormVT32 &w = v.Window();
  UseAgent(w, "127.0.0.1", Agent::Get()->Port(), SPV_SNMPv3);
  UseV3User(w, kxtest::kMd5User);
  w.ClearQueryResults();
  w.SendSingleOperation(SNMP_PDU_GET, {{1, 3, 6, 1, 2, 1, 1, 1, 0}});
  ASSERT_TRUE(RunUntil([&] { return w.VantageState() != VTS_SINGLE_QUERY; }, 20000));
  const std::string text = w.ResultsText();
  const size_t synchronize = text.find("Synchronize binding (report):");
  ASSERT_NE(synchronize, std::string::npos) << text;
  EXPECT_NE(text.find("SNMPv3 report received from remote agent.", synchronize), std::string::npos) << text;
  EXPECT_LT(synchronize, text.find("Response binding:")) << text;
}

TEST_F(MainWindowTest, ASecondContactCancelsTheFirst) {
  REQUIRE_SNMPD();
  Vantage v;
  ASSERT_TRUE(v.Started());
  TZormVT32 &w = v.Window();
  UseAgent(w, "127.0.0.1", Agent::Get()->Port(), SPV_SNMPv2c);
  w.Commands().Execute(cmActionContact);
  TSnmpQuery *first = w.PendingQuery();
  ASSERT_NE(first, nullptr);
  w.Commands().Execute(cmActionContact);
  EXPECT_NE(w.PendingQuery(), nullptr);
  ASSERT_TRUE(RunUntil([&] { return w.VantageState() != VTS_CONTACTING; }, 20000));
  Settle(300);
  EXPECT_EQ(w.VantageState(), VTS_CONTACTED);
  // One answer only: the first query's never reaches the pane.
  const std::string text = w.ResultsText();
  size_t lines = 0;
  for (size_t at = 0; (at = text.find("1.3.6.1.2.1.1.3.0 ", at)) != std::string::npos; ++at) ++lines;
  EXPECT_EQ(lines, 1u) << text;
}

// A contact, a get or a walk over TLS whose agent certificate the user
// refuses ends with that cause in the results, not only "not responding!".
TEST_F(MainWindowTest, ARefusedAgentCertificateIsSaidInTheResults) {
  KXTEST_REQUIRE_TOOL("openssl");
  Vantage v({}, 102);  // "Reject"
  ASSERT_TRUE(v.Started());
  // The agent's session is one of the engine Vantage has started.
  const int port = kxtest::FreeLoopbackPort();
  qtest::SecureAgent agent(port);
  ASSERT_TRUE(agent.Listen());
  TZormVT32 &w = v.Window();
  UseAgent(w, "127.0.0.1", port, SPV_SNMPv3);
  TAgentProfile &ap = w.AgentProfile();
  ap.dwFSecurityModel = smTsm;
  ap.dwFSecurityLevel = slAuthPriv;
  ap.dwFSnmpProtocolTransport = tpTcp;
  ap.dwFTimeout = 5;
  // No authority: the agent's certificate is put to the user.
  const auto &c = tlstest::Certificates();
  ap.sFTlsLocalCertificate = c.Text("client.crt");
  ap.sFTlsLocalPrivateKey = c.Text("client.key");
  ASSERT_TRUE(Contact(w));
  EXPECT_EQ(w.VantageState(), VTS_ERROR_CONTACT);
  EXPECT_NE(std::find(v.dialogs.begin(), v.dialogs.end(), "Would you like to accept server certificate?"),
            v.dialogs.end());
  EXPECT_TRUE(Contains(w.ResultsText(), "Error: the agent's TLS certificate was not accepted."))
      << w.ResultsText();
  // A get and a walk put the certificate to the user the same way.
  for (const char *command : {"get 1.3.6.1.2.1.1.1.0", "walk"}) {
    SCOPED_TRACE(command);
    v.dialogs.clear();
    w.ClearQueryResults();
    w.CommandLineBox()->setEditText(QString());
    QTest::keyClicks(w.CommandLineBox(), QString::fromLatin1(command));
    QTest::keyClick(w.CommandLineBox(), Qt::Key_Return);
    ASSERT_TRUE(RunUntil([&] { return w.VantageState() == VTS_ERROR_CONTACT; }, 20000)) << w.ResultsText();
    EXPECT_NE(std::find(v.dialogs.begin(), v.dialogs.end(), "Would you like to accept server certificate?"),
              v.dialogs.end());
    EXPECT_TRUE(Contains(w.ResultsText(), "Error: the agent's TLS certificate was not accepted."))
        << w.ResultsText();
  }
  // Trusting only another authority, the certificate is refused outright:
  // nothing is asked, and the cause is said, not an agent that is down.
  v.dialogs.clear();
  w.ClearQueryResults();
  ap.sFTlsCaCertificate = c.Text("otherca.crt");
  ASSERT_TRUE(Contact(w));
  EXPECT_EQ(w.VantageState(), VTS_ERROR_CONTACT);
  EXPECT_EQ(std::find(v.dialogs.begin(), v.dialogs.end(), "Would you like to accept server certificate?"),
            v.dialogs.end());
  EXPECT_TRUE(Contains(w.ResultsText(),
                       "Error: the agent's TLS certificate was refused: it is not the one "
                       "accepted for this agent, not from a trusted authority, or not valid now."))
      << w.ResultsText();
  // The fingerprint of the certificate the agent presented is said, to be
  // compared with the agent's own.
  const std::string presented = tlstest::Sha1Fingerprint(c, "server");
  ASSERT_FALSE(presented.empty());
  EXPECT_TRUE(Contains(w.ResultsText(), " fingerprint " + presented + ".")) << w.ResultsText();
  EXPECT_FALSE(Contains(w.ResultsText(), "probably down")) << w.ResultsText();
}

// A contact whose request cannot leave (TLS over UDP without a certificate
// of its own) ends at once in error, not "Contacting ..." for ever.
TEST_F(MainWindowTest, AContactThatCannotBeSentEnds) {
  Vantage v;
  ASSERT_TRUE(v.Started());
  TZormVT32 &w = v.Window();
  UseAgent(w, "127.0.0.1", kxtest::FreeLoopbackPort(), SPV_SNMPv3);
  TAgentProfile &ap = w.AgentProfile();
  ap.dwFSecurityModel = smTsm;
  ap.dwFSecurityLevel = slAuthPriv;
  ap.dwFSnmpProtocolTransport = tpUdp;
  ap.dwFTimeout = 30;
  ASSERT_TRUE(Contact(w));
  EXPECT_EQ(w.VantageState(), VTS_ERROR_CONTACT);
  EXPECT_TRUE(Contains(w.ResultsText(), "occured")) << w.ResultsText();
  EXPECT_EQ(w.PendingQuery(), nullptr);
}

// An SNMPv3 key that does not fit its protocol (an MD5 key under SHA, as an
// edited profile file can hold) cannot be localised: after the discovery the
// request cannot go out. The contact, a walk and a get end at once with the
// engine's error in the results, not with a bare "not responding!".
TEST_F(MainWindowTest, AKeyThatDoesNotFitItsProtocolEndsAtOnceWithTheEnginesError) {
  REQUIRE_SNMPD();
  Vantage v;
  ASSERT_TRUE(v.Started());
  TZormVT32 &w = v.Window();
  UseAgent(w, "127.0.0.1", Agent::Get()->Port(), SPV_SNMPv3);
  UseV3User(w, kxtest::kMd5User);
  ASSERT_TRUE(Contact(w));
  ASSERT_EQ(w.VantageState(), VTS_CONTACTED) << w.ResultsText();
  w.InsertTreePath(kSystemPath);
  // Far beyond the waits below: only the failed send can end them.
  w.AgentProfile().dwFTimeout = 120;
  w.AgentProfile().FUsmUser->SetAuthProtocol(apHmacSha);
  // The engine's code for a key of the wrong length.
  const std::string error = "Error 21 occured";
  struct Step {
    const char *name;
    std::function<bool()> run;
  };
  const Step steps[] = {
      {"walk", [&] { return Walk(w); }},
      {"get",
       [&] {
         w.SendSingleOperation(SNMP_PDU_GET, {{1, 3, 6, 1, 2, 1, 1, 1, 0}});
         return RunUntil([&] { return w.VantageState() != VTS_SINGLE_QUERY; }, 20000);
       }},
      {"contact", [&] { return Contact(w); }},
  };
  for (const Step &step : steps) {
    SCOPED_TRACE(step.name);
    w.ClearQueryResults();
    ASSERT_TRUE(step.run()) << w.ResultsText();
    EXPECT_EQ(w.VantageState(), VTS_ERROR_CONTACT);
    EXPECT_TRUE(Contains(w.ResultsText(), error)) << w.ResultsText();
    EXPECT_FALSE(Contains(w.ResultsText(), "TIMEOUT")) << w.ResultsText();
  }
}

TEST_F(MainWindowTest, CertificateAnswersGiveTheFlags) {
  struct Row {
    int button;
    bool accept, save, kept;
  };
  for (const Row &r : {Row{kx::qt::IDCANCEL, false, false, false}, Row{100, true, false, false},
                       Row{101, true, true, true}, Row{102, false, false, false}}) {
    kxtest::TempEnvironment env;
    Vantage v({}, r.button);
    ASSERT_TRUE(v.Started());
    TZormVT32 &w = v.Window();
    w.AgentProfile().dwFSnmpProtocolVersion = SPV_SNMPv3;
    w.AgentProfile().dwFSecurityModel = smTsm;
    const TCertificateAnswer a = w.AskCertificate("CN=agent", "AB:CD", "SHA256", "2026-01-01", "2027-01-01");
    EXPECT_EQ(a.accept, r.accept) << r.button;
    EXPECT_EQ(a.save, r.save) << r.button;
    EXPECT_EQ(w.AgentProfile().sFTlsAgentFingerprint, r.accept ? "AB:CD" : "") << r.button;
    // The start-up profile keeps only a fingerprint accepted and saved.
    w.WriteRegIniFormHide();
    TAgentProfile stored;
    ASSERT_TRUE(stored.LoadAgentProfileXml3(GlobalParameters.szStartupAgentProfileFile));
    EXPECT_EQ(stored.sFTlsAgentFingerprint, r.kept ? "AB:CD" : "") << r.button;
  }
  const auto spec = CertificateQuestion("192.0.2.1", 10161, "CN=agent", "AB:CD", "SHA256", "a", "b");
  EXPECT_EQ(spec.defaultButton, 102);
  EXPECT_EQ(spec.title.toStdString(), "Accept server certificate?");
}

// The start-up agent profile: one that cannot be read (a write cut short) is
// kept beside itself and the results pane says so; without a readable one
// the window's agent takes the SNMP protocol preferences, and the exit saves
// it without touching the kept file.
TEST_F(MainWindowTest, ADamagedStartupProfileIsKeptAndThePreferencesServe) {
  kxtest::TempEnvironment env;
  std::string file;
  {
    Vantage v;
    ASSERT_TRUE(v.Started());
    v.Window().AgentProfile().sFCommunity = "kept-community";
    v.Window().WriteRegIniFormHide();
    file = GlobalParameters.szStartupAgentProfileFile;
  }
  std::string text;
  ASSERT_TRUE(kx::ReadFileBytes(file, text));
  ASSERT_NE(text.find("kept-community"), std::string::npos);
  const std::string damaged = text.substr(0, text.size() / 2);
  std::ofstream(file, std::ios::binary | std::ios::trunc) << damaged;
  TRegistryIniFile ini = TRegistryIniFile::VantageSettings();
  ASSERT_TRUE(ini.WriteString("Preferences\\SNMP", "ProtocolVersion", "SNMPv2c"));
  ASSERT_TRUE(ini.WriteInteger("Preferences\\SNMP", "Timeout", 11));
  {
    Vantage v;
    ASSERT_TRUE(v.Started());
    TZormVT32 &w = v.Window();
    EXPECT_EQ(w.AgentProfile().dwFSnmpProtocolVersion, SPV_SNMPv2c);
    EXPECT_EQ(w.AgentProfile().dwFTimeout, 11u);
    EXPECT_TRUE(Contains(w.ResultsText(),
                         "The agent settings of the last run could not be read; the file is "
                         "kept as " +
                             file + ".bad."))
        << w.ResultsText();
    std::string kept;
    ASSERT_TRUE(kx::ReadFileBytes(file + ".bad", kept));
    EXPECT_EQ(kept, damaged);
    w.WriteRegIniFormHide();
    TAgentProfile stored;
    ASSERT_TRUE(stored.LoadAgentProfileXml3(file));
    EXPECT_EQ(stored.dwFSnmpProtocolVersion, SPV_SNMPv2c);
    ASSERT_TRUE(kx::ReadFileBytes(file + ".bad", kept));
    EXPECT_EQ(kept, damaged);
  }
  // No file at all: the preferences, and nothing said.
  std::filesystem::remove(file);
  {
    Vantage v;
    ASSERT_TRUE(v.Started());
    EXPECT_EQ(v.Window().AgentProfile().dwFSnmpProtocolVersion, SPV_SNMPv2c);
    EXPECT_FALSE(Contains(v.Window().ResultsText(), "could not be read"));
  }
}

// A TLS public-key database that cannot be read is kept beside itself and
// the results pane says so; the first certificate accepted afterwards does
// not write over it. A database that only run-long acceptances left empty
// is no damage.
TEST_F(MainWindowTest, ADamagedTlsDatabaseIsKeptAndReported) {
  kxtest::TempEnvironment env;
  std::string file;
  {
    Vantage v;
    ASSERT_TRUE(v.Started());
    TTlsPublicKeysDatabase *db = v.Window().TlsPublicKeysDatabase();
    ASSERT_NE(db, nullptr);
    db->AddAcceptedFingerprint("192.0.2.7", 10161, "", "0A1B2C3D", "sha1", true, "");
    file = db->sXmlFileName();
  }
  std::string text;
  ASSERT_TRUE(kx::ReadFileBytes(file, text));
  ASSERT_NE(text.find("0A1B2C3D"), std::string::npos);
  const std::string damaged = text.substr(0, text.size() / 2);
  std::ofstream(file, std::ios::binary | std::ios::trunc) << damaged;
  {
    Vantage v;
    ASSERT_TRUE(v.Started());
    EXPECT_TRUE(
        Contains(v.Window().ResultsText(),
                 "The accepted TLS certificates could not be read; the file is kept as " + file + ".bad."))
        << v.Window().ResultsText();
    v.Window().TlsPublicKeysDatabase()->AddAcceptedFingerprint("192.0.2.8", 10161, "", "4E5F", "sha1", false,
                                                               "");
  }
  std::string kept;
  ASSERT_TRUE(kx::ReadFileBytes(file + ".bad", kept));
  EXPECT_EQ(kept, damaged);
  // The run above accepted for its own lifetime only: its file holds no
  // entry, and the next start says nothing.
  {
    Vantage v;
    ASSERT_TRUE(v.Started());
    EXPECT_FALSE(Contains(v.Window().ResultsText(), "could not be read")) << v.Window().ResultsText();
  }
}

// ---- walk -----------------------------------------------------------------------

TEST_F(MainWindowTest, WalkOfSystemEqualsNetSnmp) {
  REQUIRE_SNMPD();
  KXTEST_REQUIRE_TOOL("snmpwalk");
  Vantage v;
  ASSERT_TRUE(v.Started());
  TZormVT32 &w = v.Window();
  const int port = Agent::Get()->Port();
  struct Row {
    const char *name;
    TSnmpProtocolVersion version;
    bool bulk;
    const char *tool;
  };
  for (const Row &r :
       {Row{"getnext v2c", SPV_SNMPv2c, false, "snmpwalk"},
        Row{"getbulk v2c", SPV_SNMPv2c, true, "snmpbulkwalk"}, Row{"v1", SPV_SNMPv1, false, "snmpwalk"}}) {
    SCOPED_TRACE(r.name);
    UseAgent(w, "127.0.0.1", port, r.version);
    w.AgentProfile().bFUseGetBulk = r.bulk;
    ASSERT_TRUE(Contact(w));
    w.ClearQueryResults();
    w.InsertTreePath(kSystemPath);
    ASSERT_TRUE(Walk(w));
    const std::string text = w.ResultsText();
    EXPECT_EQ(w.VantageState(), VTS_FINISH_BROWSING);
    EXPECT_TRUE(Contains(text, "***** SNMP QUERY STARTED *****"));
    EXPECT_EQ(text.substr(text.size() - 32), "***** SNMP QUERY FINISHED *****\n");
    const auto expected = NetSnmpOids({r.tool, "-On", "-Ox", r.version == SPV_SNMPv1 ? "-v1" : "-v2c", "-c",
                                       "public", "127.0.0.1:" + std::to_string(port), ".1.3.6.1.2.1.1"});
    EXPECT_FALSE(expected.empty());
    EXPECT_EQ(PaneOids(text), expected) << text;
    EXPECT_FALSE(Contains(text, "1.3.6.1.2.1.2"));
    EXPECT_GT(w.BrowseCount(), 0);
  }
}

// An SNMPv3 walk whose requests pass the identifier of the engine's
// periodic housekeeping (43981) ends as any other: that request was sent but
// never kept, so its answer (matched by the message the request keeps) was
// dropped and no time-out came, and the walk waited for ever.
TEST_F(MainWindowTest, AnSnmpV3WalkPastRequestIdentifier43981Ends) {
  REQUIRE_SNMPD();
  Vantage v;
  ASSERT_TRUE(v.Started());
  TZormVT32 &w = v.Window();
  UseAgent(w, "127.0.0.1", Agent::Get()->Port(), SPV_SNMPv3);
  UseV3User(w, kxtest::kMd5User);
  ASSERT_TRUE(Contact(w));
  w.ClearQueryResults();
  w.InsertTreePath(kSystemPath);
  SetRequestIdCounterForTesting(43981 - 3);
  w.Commands().Update();
  ASSERT_TRUE(w.Commands().Execute(cmActionWalk));
  ASSERT_TRUE(RunUntil([&] { return w.VantageState() != VTS_BROWSING; }, 20000)) << w.ResultsText();
  EXPECT_EQ(w.VantageState(), VTS_FINISH_BROWSING);
  EXPECT_GT(w.BrowseCount(), 3);
  EXPECT_TRUE(Contains(w.ResultsText(), "***** SNMP QUERY FINISHED *****"));
}

TEST_F(MainWindowTest, WalkToTheEndOfAnSnmpV1ViewEndsAtNoSuchName) {
  REQUIRE_SNMPD();
  Vantage v;
  ASSERT_TRUE(v.Started());
  TZormVT32 &w = v.Window();
  UseAgent(w, "127.0.0.1", Agent::Get()->Port(), SPV_SNMPv1);
  ASSERT_TRUE(Contact(w));
  w.Preferences().SetbWalkAll(true);
  w.InsertTreePath({{"iso", 1},
                    {"org", 3},
                    {"dod", 6},
                    {"internet", 1},
                    {"snmpV2", 6},
                    {"snmpModules", 3},
                    {"snmpVacmMIB", 16}});
  ASSERT_TRUE(Walk(w));
  const std::string text = w.ResultsText();
  EXPECT_EQ(w.VantageState(), VTS_FINISH_BROWSING);
  EXPECT_TRUE(Contains(text, "***** SNMP QUERY FINISHED *****"));
  EXPECT_FALSE(Contains(text, "Error")) << text;
}

TEST_F(MainWindowTest, AbortEndsTheWalkAndDropsLateAnswers) {
  REQUIRE_SNMPD();
  Vantage v;
  ASSERT_TRUE(v.Started());
  TZormVT32 &w = v.Window();
  UseAgent(w, "127.0.0.1", Agent::Get()->Port(), SPV_SNMPv2c);
  ASSERT_TRUE(Contact(w));
  w.InsertTreePath(kSystemPath);
  w.Commands().Update();
  ASSERT_TRUE(w.Commands().Execute(cmActionWalk));
  w.Commands().Update();
  ASSERT_TRUE(w.Commands().Execute(cmActionAbort));
  EXPECT_EQ(w.VantageState(), VTS_ABORT_BROWSING);
  const std::string atAbort = w.ResultsText();
  Settle(500);
  EXPECT_EQ(w.ResultsText(), atAbort);
  EXPECT_TRUE(Contains(atAbort, "***** SNMP QUERY ABORTED *****"));
  EXPECT_TRUE(PaneOids(atAbort).empty());
  EXPECT_EQ(Status(w), "Query agent 127.0.0.1 aborted.");
}

// ---- single operations ------------------------------------------------------------

TEST_F(MainWindowTest, PaneShowsRtfCharactersAndClearResetsTheCount) {
  Vantage v;
  ASSERT_TRUE(v.Started());
  TZormVT32 &w = v.Window();
  w.ClearQueryResults();
  w.MyWriteLn("a\\b {c} d");
  w.MyCWrite2Role("first ", qrciValue);
  w.MyCWriteLn2Role("second", qrciError);
  EXPECT_EQ(w.ResultsText(), "a\\b {c} d\nfirst second\n");
  w.StatusBar()->SetPanelText(1, "12");
  w.Commands().Update();
  ASSERT_TRUE(w.Commands().Execute(cmEditClear));
  EXPECT_EQ(w.ResultsText(), "");
  EXPECT_EQ(w.StatusBar()->PanelText(1).toStdString(), "");
  EXPECT_EQ(w.BrowseCount(), 0);
}

// New output is brought into view, once the pane has laid it out; the
// user's scrolling back holds until the next write.
TEST_F(MainWindowTest, PaneShowsItsNewestOutput) {
  Vantage v;
  ASSERT_TRUE(v.Started());
  TZormVT32 &w = v.Window();
  w.resize(700, 500);
  Settle(50);
  QScrollBar *bar = w.ResultsPane()->verticalScrollBar();
  auto lastLineShown = [&] {
    QTextCursor end(w.ResultsPane()->document());
    end.movePosition(QTextCursor::End);
    end.movePosition(QTextCursor::PreviousBlock);
    return w.ResultsPane()->viewport()->rect().contains(w.ResultsPane()->cursorRect(end).center());
  };
  for (int block = 1; block <= 3; ++block) {
    SCOPED_TRACE(block);
    for (int i = 0; i < 150; ++i) w.MyCWriteLn1("line " + std::to_string(block * 1000 + i), 0);
    EXPECT_TRUE(RunUntil([&] { return bar->maximum() > 0 && bar->value() == bar->maximum(); }, 30000))
        << bar->value() << " of " << bar->maximum();
    EXPECT_TRUE(RunUntil(lastLineShown, 30000));
    // The user reads older lines; the next write shows the newest again.
    bar->triggerAction(QAbstractSlider::SliderToMinimum);
    Settle(100);
    EXPECT_EQ(bar->value(), 0);
  }
}

// The status bar shows the protocol of the profile the window starts with
// (the stored profile, or the version of the command line), before any
// contact.
TEST_F(MainWindowTest, StatusBarShowsTheStartingProfilesProtocol) {
  {
    Vantage v;
    ASSERT_TRUE(v.Started());
    UseV3User(v.Window(), "md5user");
    (void)v.Program().ShutDown();
  }
  struct Case {
    std::vector<std::string> args;
    TSnmpProtocolVersion version;
    const char *text;
  };
  for (const Case &c : {Case{{}, SPV_SNMPv3, "SNMPv3"}, Case{{"-v", "2"}, SPV_SNMPv2c, "SNMPv2c"},
                        Case{{"-v", "1"}, SPV_SNMPv1, "SNMPv1"}}) {
    SCOPED_TRACE(c.text);
    Vantage v(c.args);
    ASSERT_TRUE(v.Started());
    EXPECT_EQ(v.Window().AgentProfile().dwFSnmpProtocolVersion, c.version);
    EXPECT_EQ(v.Window().SecureBar().dwSnmpProtocolVersion(), c.version);
    EXPECT_EQ(v.Window().SecureBar().sProtocolVersion().toStdString(), c.text);
    EXPECT_EQ(v.Window().SecureBar().SecurityIconIndex(),
              c.version == SPV_SNMPv3 ? int(TSecureBar::kIconAuthPriv) : int(TSecureBar::kIconNone));
    (void)v.Program().ShutDown();
  }
}

// The window comes back where and as large as it was left, restart after
// restart, also at the top edge of the screen.
TEST_F(MainWindowTest, GeometryHoldsOverRestarts) {
  for (const QRect placed : {QRect(130, 90, 620, 480), QRect(0, 0, 780, 560), QRect(60, 0, 720, 560)}) {
    SCOPED_TRACE(placed.y());
    {
      Vantage v;
      ASSERT_TRUE(v.Started());
      v.Window().move(placed.topLeft());
      v.Window().resize(placed.size());
      Settle(50);
      (void)v.Program().ShutDown();
    }
    for (int restart = 1; restart <= 3; ++restart) {
      SCOPED_TRACE(restart);
      Vantage v;
      ASSERT_TRUE(v.Started());
      Settle(50);
      EXPECT_EQ(v.Window().pos(), placed.topLeft());
      EXPECT_EQ(v.Window().size(), placed.size());
      (void)v.Program().ShutDown();
    }
  }
}

// ---- menus and layout -------------------------------------------------------------

std::vector<std::string> MenuRows(QMenu *menu, const std::string &indent = "") {
  std::vector<std::string> rows;
  for (QAction *a : menu->actions()) {
    if (a->isSeparator()) {
      rows.push_back(indent + (a->isVisible() ? "-" : "- (hidden)"));
      continue;
    }
    std::string row = indent + a->text().toStdString();
    if (!a->shortcut().isEmpty()) row += "\t" + a->shortcut().toString().toStdString();
    if (!a->isVisible()) row += " (hidden)";
    rows.push_back(row);
    if (a->menu()) {
      auto sub = MenuRows(a->menu(), indent + "  ");
      rows.insert(rows.end(), sub.begin(), sub.end());
    }
  }
  return rows;
}

TEST_F(MainWindowTest, MenusPopupsAndToolButtons) {
  Vantage v;
  ASSERT_TRUE(v.Started());
  TZormVT32 &w = v.Window();
  std::vector<std::string> titles;
  for (QAction *a : w.menuBar()->actions()) titles.push_back(a->text().toStdString());
  EXPECT_EQ(titles, (std::vector<std::string>{"&File", "&Edit", "&View", "&SNMP", "A&ction", "&Tools",
                                              "&Window", "&Help"}));
  QMenu *snmp = w.menuBar()->actions()[3]->menu();
  EXPECT_EQ(MenuRows(snmp), (std::vector<std::string>{"&Contact\tCtrl+A",
                                                      "&Walk\tCtrl+W",
                                                      "Pr&ompt For OID...\tCtrl+O",
                                                      "Multiple Variable Bindings...",
                                                      "Multiple Variable Bindings",
                                                      "  &No Instance",
                                                      "  &Select Instance",
                                                      "  &Prompt For Instance...",
                                                      "Multiple Operations...",
                                                      "-",
                                                      "&Get\tCtrl+G",
                                                      "&Get",
                                                      "  &Select Instance",
                                                      "  &Prompt For Instance...",
                                                      "Get &Next\tCtrl+N",
                                                      "Get &Next",
                                                      "  &No Instance",
                                                      "  &Select Instance",
                                                      "  &Prompt For Instance...",
                                                      "Get &Bulk\tCtrl+B",
                                                      "Get &Bulk",
                                                      "  &No Instance",
                                                      "  &Select Instance",
                                                      "  &Prompt For Instance...",
                                                      "&Set...\tCtrl+S",
                                                      "-",
                                                      "Statistics...",
                                                      "-",
                                                      "&Abort\tEsc"}));
  QMenu *file = w.menuBar()->actions()[0]->menu();
  EXPECT_EQ(MenuRows(file), (std::vector<std::string>{"Load Agent Snapshot...", "&Save Agent Snapshot...",
                                                      "-", "&Print...", "-", "- (hidden)", "E&xit\tAlt+X"}));
  QMenu *view = w.menuBar()->actions()[2]->menu();
  EXPECT_EQ(MenuRows(view),
            (std::vector<std::string>{
                "MIB &Node Properties...\tCtrl+D", "MIB &Tree Properties...",
                "&Vantage Preferences...\tCtrl+R", "SNMP &Protocol Preferences...\tCtrl+M",
                "SNMP &Agent Profiles...\tCtrl+Q", "-", "&Toolbar", "&Status Line", "-", "&Zoom Query Tab"}));
  // The tree's pop-up shows no shortcut texts.
  for (const std::string &row : MenuRows(w.TreePopup())) EXPECT_EQ(row.find('\t'), std::string::npos) << row;
  EXPECT_EQ(MenuRows(w.ResultsPopup()),
            (std::vector<std::string>{"&Copy Query Results\tCtrl+C", "C&lear Query Results", "-",
                                      "&Select All", "Select &All And Copy", "-", "&Find...\tCtrl+F", "-",
                                      "&Print...", "-", "&Properties", "&Locate"}));
  EXPECT_EQ(MenuRows(w.PingPopup()),
            (std::vector<std::string>{"&Copy Ping Results", "-", "Select &All", "Select &All And Copy", "-",
                                      "C&lear Ping Results"}));
  std::vector<std::string> tips;
  for (QAction *a : w.ToolBar()->actions()) tips.push_back(a->toolTip().toStdString());
  ASSERT_EQ(tips.size(), 21u);
  EXPECT_EQ(tips[0], "Contact Remote SNMP Agent");
  EXPECT_EQ(tips[1], "Walk Remote SNMP Agent");
  EXPECT_EQ(tips[14], "Generic SNMP Trace ");
  EXPECT_EQ(tips[18], "Run Korinex Anvil");
  EXPECT_EQ(tips[20], "Help Topics");
}

TEST_F(MainWindowTest, DisablingACommandDisablesAllItsViews) {
  Vantage v;
  ASSERT_TRUE(v.Started());
  TZormVT32 &w = v.Window();
  // "&Run Anvil" is disabled while its program is missing.
  w.Preferences().SetsCompilerFile("/nonexistent/loom");
  w.Commands().Update();
  const auto views = w.Commands().Actions(cmToolsCompiler);
  ASSERT_EQ(views.size(), 3u);  // A&ction menu, registered-modules pop-up, tool bar
  for (QAction *a : views) EXPECT_FALSE(a->isEnabled());
  const auto contact = w.Commands().Actions(cmActionContact);
  for (QAction *a : contact) EXPECT_TRUE(a->isEnabled());
}

TEST_F(MainWindowTest, CtrlShiftF2WorksWithoutAnItem) {
  Vantage v;
  ASSERT_TRUE(v.Started());
  TZormVT32 &w = v.Window();
  EXPECT_TRUE(w.Commands().Actions(cmActionWindowToggle).empty());
  EXPECT_EQ(w.Commands().Shortcut(cmActionWindowToggle), QKeySequence("Ctrl+Shift+F2"));
  EXPECT_TRUE(w.Commands().Execute(cmActionWindowToggle));
}

// A divider offset stored on a larger window or edited by hand leaves both
// panes of the query page in sight, at least the drag's margin wide, in
// either split; the stored offset itself is kept.
TEST_F(MainWindowTest, AStoredDividerOffsetLeavesBothPanesInSight) {
  const TRegistryIniFile &ini = TRegistryIniFile::VantageSettings();
  const struct {
    const char *name;
    int vertical;
    int offset;
  } kCases[] = {
      {"side by side, tree pushed out", 1, -100000},
      {"side by side, results pushed out", 1, 100000},
      {"one above the other, tree pushed out", 0, -100000},
      {"one above the other, results pushed out", 0, 100000},
  };
  for (const auto &c : kCases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(ini.WriteInteger("Layouts\\Vantage", "Vertical split", c.vertical));
    ASSERT_TRUE(ini.WriteInteger(
        "Layouts\\Vantage", c.vertical ? "Query vertical splitter" : "Query horizontal splitter", c.offset));
    Vantage v;
    ASSERT_TRUE(v.Started());
    TZormVT32 &w = v.Window();
    w.resize(800, 600);
    ASSERT_TRUE(
        RunUntil([&] { return w.QueryPanel()->width() > 400 && w.QueryPanel()->height() > 200; }, 5000));
    const QRect tree = w.TreeGroup()->geometry(), results = w.ResultsGroup()->geometry();
    // The margin of a drag, less the divider bar beside the results.
    EXPECT_GE(c.vertical ? tree.width() : tree.height(), 60 - 6);
    EXPECT_GE(c.vertical ? results.width() : results.height(), 60 - 6);
    EXPECT_EQ(c.vertical ? w.ArborWidherFor() : w.ArborHigherFor(), c.offset);
    (void)v.Program().ShutDown();
  }
  for (const char *value : {"Vertical split", "Query vertical splitter", "Query horizontal splitter"})
    (void)ini.DeleteKey("Layouts\\Vantage", value);
}

TEST_F(MainWindowTest, SizeButtonsAndDividerKeepTheirFloors) {
  Vantage v;
  ASSERT_TRUE(v.Started());
  TZormVT32 &w = v.Window();
  w.resize(800, 600);
  Settle(50);
  const int half = w.QueryPanel()->height() / 2;
  w.DragQuerySplitter(0, 10000);
  EXPECT_EQ(w.ArborHigherFor(), half - 60);
  w.DragQuerySplitter(0, -20000);
  EXPECT_EQ(w.ArborHigherFor(), 60 - half);
  w.SpeedButtonSizeMibViewClick();
  EXPECT_EQ(w.MainFormSizeState(), QSS_ARBOR_FULL);
  EXPECT_FALSE(w.VerticalSplit()->isEnabled());
  w.SpeedButtonSizeQueryWindowClick();
  EXPECT_EQ(w.MainFormSizeState(), QSS_RESULTS_FULL);
  w.SpeedButtonSizeQueryWindowClick();
  EXPECT_EQ(w.MainFormSizeState(), QSS_NORMAL);
  EXPECT_TRUE(w.VerticalSplit()->isEnabled());
  // Each alarm state draws a picture of its own in the status bar: the
  // ringing alarm's two phases differ, so that it flashes.
  std::vector<QImage> drawn;
  for (auto [state, flush, image] :
       {std::tuple{TAS_NORMAL, false, 0}, std::tuple{TAS_RINGING, false, 3}, std::tuple{TAS_RINGING, true, 5},
        std::tuple{TAS_ACKNOWLEDGED, false, 6}}) {
    w.SetAlarmState(state, flush);
    EXPECT_EQ(w.AlarmImage(), image);
    kx::qt::StatusPanels *bar = w.StatusBar();
    drawn.push_back(bar->grab(bar->PanelRect(5)).toImage());
  }
  for (size_t a = 0; a < drawn.size(); ++a)
    for (size_t b = a + 1; b < drawn.size(); ++b) EXPECT_NE(drawn[a], drawn[b]) << a << " and " << b;
}

// Made as small as it goes, the window still gives every tab the room its
// controls need: no page is squeezed below its own minimum, so no button
// covers the box beside it and no label is cut.
TEST_F(MainWindowTest, TheSmallestWindowSqueezesNoPage) {
  Vantage v;
  ASSERT_TRUE(v.Started());
  TZormVT32 &w = v.Window();
  QTabWidget *pages = w.Pages();
  for (int tab = 0; tab < pages->count(); ++tab) {
    SCOPED_TRACE(pages->tabText(tab).toStdString());
    pages->setCurrentIndex(tab);
    w.resize(1, 1);
    w.layout()->activate();
    QWidget *page = pages->currentWidget();
    ASSERT_TRUE(RunUntil([&] { return page->isVisible() && page->width() > 0; }, 5000));
    const QSize need = page->minimumSizeHint();
    EXPECT_GE(page->width(), need.width()) << "window " << w.width() << " x " << w.height();
    EXPECT_GE(page->height(), need.height()) << "window " << w.width() << " x " << w.height();
  }
  // What showed it: the agent box's drop-down arrow under the protocol
  // preferences button beside it.
  pages->setCurrentIndex(0);
  w.layout()->activate();
  const auto *button = w.findChild<QToolButton *>(QStringLiteral("SpeedButtonProperties"));
  ASSERT_NE(button, nullptr);
  ASSERT_TRUE(RunUntil([&] { return button->isVisible(); }, 5000));
  EXPECT_FALSE(w.AgentBox()->geometry().intersects(button->geometry()))
      << w.AgentBox()->geometry().right() << " reaches past " << button->geometry().left();
}

}  // namespace

// The profile the window ends with is the one the next run starts with, and
// the title names it again from the first show on.
TEST_F(MainWindowTest, TheStartupProfileKeepsItsNameInTheTitle) {
  kxtest::TempEnvironment env;
  {
    Vantage v;
    ASSERT_TRUE(v.Started());
    TAgentProfile &profile = v.Window().AgentProfile();
    profile.sFAgentProfileName = "lab";
    profile.dwFAgentSnmpPort = 10161;
    v.Window().SetCaption();
    ASSERT_EQ(v.Window().windowTitle().toStdString(), "Korinex Vantage [lab]");
    v.Window().WriteRegIniFormHide();
  }
  Vantage v;
  ASSERT_TRUE(v.Started());
  EXPECT_EQ(v.Window().AgentProfile().dwFAgentSnmpPort, 10161u);
  EXPECT_EQ(v.Window().AgentProfile().sFAgentProfileName, "lab");
  EXPECT_EQ(v.Window().windowTitle().toStdString(), "Korinex Vantage [lab]");
}
