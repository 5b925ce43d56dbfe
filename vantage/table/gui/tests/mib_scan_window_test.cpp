// "Scan Agent For Implemented MIB Modules" against a view-restricted snmpd
// (system, interfaces, framework, USM, VACM): the modules listed are
// exactly those net-snmp names for the returned instances with the same
// modules, each once; the modules the scan loaded are unloaded and the
// ones loaded before stay; SNMPv1 (ending at noSuchName) and get-bulk;
// typing a new address during a scan aborts it; saving a group with no
// row checked says so and saves nothing; the preferences dialog shows the
// negation of its field.
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QEventLoop>
#include <QTest>
#include <QTimer>
#include <chrono>
#include <set>
#include <sstream>

#include "kxqt/MessagePump.h"
#include "manager.h"
#include "query/SnmpQuery.h"
#include "table_gui_support.h"
#include "table_test_support.h"
#include "tablegui/FormDiscoverMibModules.h"
#include "testsupport/snmpd.h"

namespace {

using namespace tabletest;

bool Pump(const std::function<bool()> &done, int timeoutMs) {
  return RunLoopUntil(done, timeoutMs);
}

kxtest::Snmpd *ScanAgent() {
  static std::unique_ptr<kxtest::Snmpd> agent = StartSnmpd(
      {".1.3.6.1.2.1.1", ".1.3.6.1.2.1.2", ".1.3.6.1.6.3.10", ".1.3.6.1.6.3.15", ".1.3.6.1.6.3.16"});
  return agent.get();
}

// Loaded before the scan: they must stay loaded.
const std::vector<std::string> kLoadedBefore = {"SNMPv2-SMI", "SNMPv2-TC", "SNMPv2-CONF", "SNMPv2-MIB"};
// The registered modules the scan loads: some define the agent's
// instances, some (targets, notifications, communities, message
// processing, address conventions) do not.
const std::vector<std::string> kRegistered = {"SNMPv2-SMI",
                                              "SNMPv2-TC",
                                              "SNMPv2-CONF",
                                              "SNMPv2-MIB",
                                              "RFC1155-SMI",
                                              "RFC1213-MIB",
                                              "SNMP-FRAMEWORK-MIB",
                                              "SNMP-USER-BASED-SM-MIB",
                                              "SNMP-VIEW-BASED-ACM-MIB",
                                              "SNMP-TARGET-MIB",
                                              "SNMP-NOTIFICATION-MIB",
                                              "SNMP-COMMUNITY-MIB",
                                              "SNMP-MPD-MIB",
                                              "INET-ADDRESS-MIB"};

std::set<std::string> LoadedNow() {
  std::set<std::string> names;
  char buffer[1024];
  if (!VltEnumLoadedModule(0, buffer, sizeof buffer)) return names;
  for (int i = 1; VltEnumLoadedModule(i, buffer, sizeof buffer); ++i) names.insert(buffer);
  (void)VltEnumLoadedModule(-1, buffer, sizeof buffer);
  return names;
}

// The modules net-snmp names for the agent's instances, with the same
// module sources and the same module list.
std::set<std::string> NetSnmpModules(int port) {
  std::string list;
  for (const std::string &m : kRegistered) list += (list.empty() ? "" : ":") + m;
  std::string out;
  EXPECT_EQ(kxtest::RunCommand({"snmpbulkwalk", "-v2c", "-c", "public", "-r1", "-t3", "-M",
                                TTableEnvironment::SourceFolder().string(), "-m", list,
                                "127.0.0.1:" + std::to_string(port), ".1"},
                               60000, &out),
            0);
  std::set<std::string> modules;
  std::istringstream lines(out);
  for (std::string line; std::getline(lines, line);) {
    const size_t colons = line.find("::");
    const size_t equals = line.find(" = ");
    if (colons == std::string::npos || equals == std::string::npos || colons > equals) continue;
    const std::string module = line.substr(0, colons);
    // An instance net-snmp can only place under a base node defines no object.
    if (module != "SNMPv2-SMI") modules.insert(module);
  }
  return modules;
}

class MibScanWindowTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { StartQueryUnit(); }
  void SetUp() override {
    TABLETEST_REQUIRE_CORPUS();
    LoadModules(kLoadedBefore);
  }
  std::unique_ptr<TFormDiscoverMibModules> Window(int port, TSnmpProtocolVersion version, bool bulk) {
    TMibScanServices services;
    services.registeredModules = [] { return kRegistered; };
    services.refreshModuleLists = [this] { ++refreshes; };
    services.saveMibGroup = [this](const std::vector<std::string> &names) { saved.push_back(names); };
    services.showTaskDialog = [this](const kx::qt::TaskDialogSpec &spec, QWidget *) {
      dialogs.push_back(spec.mainInstruction.toStdString());
      return static_cast<int>(kx::qt::IDOK);
    };
    services.showModuleProperties = [this](const std::string &module, bool) {
      shownProperties.push_back(module);
    };
    services.propertiesFollowSelection = [this] { return propertiesFollow; };
    auto w = std::make_unique<TFormDiscoverMibModules>(nullptr, services);
    TAgentProfile &ap = w->AgentProfile();
    ap.sFAgentAddress = "127.0.0.1";
    ap.dwFAgentSnmpPort = static_cast<uint32_t>(port);
    ap.dwFSnmpProtocolVersion = version;
    ap.bFUseGetBulk = bulk;
    ap.dwFTimeout = 3;
    ap.dwFRetransmits = 1;
    w->show();
    return w;
  }
  static std::vector<std::string> Names(const TFormDiscoverMibModules &w) {
    std::vector<std::string> names;
    for (const TScanModuleRow &row : w.Modules().Rows()) names.push_back(row.name);
    return names;
  }
  int refreshes = 0;
  std::vector<std::string> shownProperties;
  bool propertiesFollow = false;
  std::vector<std::vector<std::string>> saved;
  std::vector<std::string> dialogs;
};

TEST_F(MibScanWindowTest, ListsEachDefiningModuleOnceAndUnloadsWhatItLoaded) {
  if (!kxtest::RequireTool("snmpd")) return;
  ASSERT_NE(ScanAgent(), nullptr);
  const int port = ScanAgent()->Port();
  const std::set<std::string> expected = NetSnmpModules(port);
  ASSERT_TRUE(expected.count("RFC1213-MIB")) << "the view holds the interfaces";
  const std::set<std::string> before = LoadedNow();
  const struct {
    const char *name;
    TSnmpProtocolVersion version;
    bool bulk;
  } modes[] = {{"v1_getnext_ends_at_noSuchName", SPV_SNMPv1, false}, {"v2c_getbulk", SPV_SNMPv2c, true}};
  for (const auto &m : modes) {
    SCOPED_TRACE(m.name);
    for (bool onlyFirst : {false, true}) {
      refreshes = 0;
      auto w = Window(port, m.version, m.bulk);
      w->bFOnlyFirstModuleThatResolvesTheOid = onlyFirst;
      w->SpeedButtonStartClick();
      ASSERT_TRUE(Pump([&] { return w->State() != DMM_WORKING; }, 120000));
      EXPECT_EQ(w->State(), DMM_READY) << w->PanelText(3).toStdString();
      EXPECT_EQ(w->PanelText(3), "Ready.");
      const std::vector<std::string> names = Names(*w);
      EXPECT_EQ(std::set<std::string>(names.begin(), names.end()).size(), names.size()) << "each module once";
      EXPECT_EQ(std::set<std::string>(names.begin(), names.end()), expected);
      EXPECT_EQ(w->PanelText(2).toInt(), static_cast<int>(names.size()));
      // A module found while loaded carries the database's information.
      for (const TScanModuleRow &row : w->Modules().Rows()) {
        EXPECT_FALSE(row.nodes.empty()) << row.name;
        EXPECT_TRUE(row.checked) << row.name;
      }
      EXPECT_EQ(LoadedNow(), before) << "the scan's modules unloaded, the earlier ones kept";
      EXPECT_TRUE(w->ScanLoadedModules().empty());
      EXPECT_EQ(refreshes, 1);
      // A selection change shows its module only while the properties
      // window follows the selection.
      if (!onlyFirst && names.size() >= 2) {
        shownProperties.clear();
        propertiesFollow = false;
        auto select = [&](int row) {
          w->ListView()->selectionModel()->select(
              w->ListView()->model()->index(row, 0),
              QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        };
        select(0);
        EXPECT_TRUE(shownProperties.empty());
        propertiesFollow = true;
        select(1);
        EXPECT_EQ(shownProperties, std::vector<std::string>{w->Modules().Rows()[1].name});
        propertiesFollow = false;
      }
      // Ctrl+C in the list copies the whole list, as the menu's Copy does.
      if (!onlyFirst) {
        w->show();
        w->activateWindow();
        w->ListView()->setFocus();
        ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
        QApplication::clipboard()->clear();
        QTest::keyClick(w->ListView(), Qt::Key_C, Qt::ControlModifier);
        const QString copied = QApplication::clipboard()->text();
        for (const std::string &name : names)
          EXPECT_TRUE(copied.contains(QString::fromStdString(name))) << name;
      }
    }
  }
}

TEST_F(MibScanWindowTest, TypingAnotherAddressAbortsTheScan) {
  if (!kxtest::RequireTool("snmpd")) return;
  ASSERT_NE(ScanAgent(), nullptr);
  const std::set<std::string> before = LoadedNow();
  auto w = Window(ScanAgent()->Port(), SPV_SNMPv2c, false);
  w->SpeedButtonStartClick();
  ASSERT_EQ(w->State(), DMM_WORKING);
  w->ComboBoxRSnmpAgent()->setEditText(QStringLiteral("127.0.0.9"));
  EXPECT_TRUE(Pump([&] { return w->State() != DMM_WORKING; }, 5000));
  EXPECT_EQ(w->State(), DMM_IDLE);
  EXPECT_EQ(w->PanelText(3), "");
  EXPECT_EQ(LoadedNow(), before);
  EXPECT_EQ(w->windowTitle(), "Scan Agent For Implemented MIB Modules - 127.0.0.9");
  // An abort leaves nothing that answers later.
  Pump([] { return false; }, 300);
  EXPECT_EQ(w->State(), DMM_IDLE);
}

// "Clear Scanning Results" clicked while the registered modules are being
// loaded (the window handles messages between two loads) forgets no module
// the scan loaded: the end of the scan unloads them all.
TEST_F(MibScanWindowTest, ClearingDuringTheModuleLoadStillUnloadsWhatTheScanLoaded) {
  TABLETEST_REQUIRE_CORPUS();
  const std::set<std::string> before = LoadedNow();
  auto w = Window(1, SPV_SNMPv2c, false);
  bool clearedDuringLoad = false;
  // Posted again on every message run until the scan has loaded a module.
  std::function<void()> clearOnceLoading = [&] {
    if (w->State() == DMM_WORKING) return;
    if (w->ScanLoadedModules().empty()) {
      QTimer::singleShot(0, w.get(), clearOnceLoading);
      return;
    }
    clearedDuringLoad = true;
    w->SpeedButtonClearClick();
  };
  QTimer::singleShot(0, w.get(), clearOnceLoading);
  w->SpeedButtonStartClick();
  ASSERT_TRUE(clearedDuringLoad);
  ASSERT_EQ(w->State(), DMM_WORKING);
  w->SpeedButtonAbortClick();
  EXPECT_EQ(w->State(), DMM_IDLE);
  EXPECT_EQ(LoadedNow(), before) << "the modules the scan loaded are unloaded";
  EXPECT_TRUE(w->ScanLoadedModules().empty());
}

TEST_F(MibScanWindowTest, SavingAGroupNeedsACheckedModule) {
  auto w = Window(1, SPV_SNMPv2c, false);
  w->SaveMibGroup();
  ASSERT_EQ(dialogs.size(), 1u);
  EXPECT_EQ(
      dialogs[0],
      "No modules checked. To create a group from loaded modules at least one module should be checked.");
  EXPECT_TRUE(saved.empty());
}

// Load Checked Modules with modules loaded asks first: Yes unloads them and
// loads, No only loads, Cancel does neither.
TEST_F(MibScanWindowTest, TheUnloadQuestionDoesWhatItsAnswerSays) {
  struct Case {
    int answer;
    int unloads, loads;
  } const cases[] = {{kx::qt::IDYES, 1, 1}, {kx::qt::IDNO, 0, 1}, {kx::qt::IDCANCEL, 0, 0}};
  for (const Case &c : cases) {
    int unloads = 0, loads = 0;
    std::vector<std::string> asked;
    TMibScanServices services;
    services.registeredModules = [] { return kRegistered; };
    services.loadedModules = [] { return std::vector<std::string>{"SNMPv2-MIB"}; };
    services.unloadAllModules = [&] { ++unloads; };
    services.loadModules = [&](const std::vector<std::string> &) { ++loads; };
    services.showTaskDialog = [&](const kx::qt::TaskDialogSpec &spec, QWidget *) {
      asked.push_back(spec.mainInstruction.toStdString());
      EXPECT_EQ(spec.commonButtons, static_cast<unsigned>(kx::qt::TaskButtonYes | kx::qt::TaskButtonNo |
                                                          kx::qt::TaskButtonCancel));
      return c.answer;
    };
    TFormDiscoverMibModules w(nullptr, services);
    w.LoadCheckedModules();
    ASSERT_EQ(asked.size(), 1u) << c.answer;
    EXPECT_EQ(asked[0], "Do you wish to unload modules that are currently loaded?");
    EXPECT_EQ(unloads, c.unloads) << "answer " << c.answer;
    EXPECT_EQ(loads, c.loads) << "answer " << c.answer;
  }
}

// The window's place and size are kept under "Layouts\MibScan" when it is
// hidden and come back when it is shown.
TEST_F(MibScanWindowTest, ThePlaceAndSizeAreKeptFromHideToShow) {
  auto w = Window(1, SPV_SNMPv2c, false);
  const QSize size = w->size() + QSize(40, 30);
  w->setGeometry(QRect(QPoint(300, 400), size));
  w->hide();
  const TRegistryIniFile ini = TRegistryIniFile::VantageSettings();
  EXPECT_EQ(ini.ReadInteger("Layouts\\MibScan", "Left", -1), w->x());
  EXPECT_EQ(ini.ReadInteger("Layouts\\MibScan", "Top", -1), w->y());
  EXPECT_EQ(ini.ReadInteger("Layouts\\MibScan", "Width", -1), size.width());
  auto again = Window(1, SPV_SNMPv2c, false);
  EXPECT_EQ(again->pos(), w->pos());
  EXPECT_EQ(again->size(), size);
}

TEST_F(MibScanWindowTest, PreferencesShowTheNegationOfTheField) {
  TFormDiscoverMibModulesPreferencesDlg dialog;
  dialog.bFOnlyFirstModuleThatResolvesTheOid = true;
  dialog.show();
  EXPECT_FALSE(dialog.CheckBoxAll()->isChecked());
  dialog.SetDefault();
  EXPECT_TRUE(dialog.CheckBoxAll()->isChecked());
  dialog.Accept();
  EXPECT_FALSE(dialog.bFOnlyFirstModuleThatResolvesTheOid);
}

}  // namespace
