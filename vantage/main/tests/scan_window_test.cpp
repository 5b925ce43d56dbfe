// The scan window opened by the main window: after a scan of snmpd, its
// "&Save MIB Group..." saves the found modules as a group of the main
// window's, and "&Properties" shows a module's database properties in the
// node information window.
#include <QItemSelectionModel>
#include <QPointer>
#include <QTimer>

#include "main/MainMibParts.h"
#include "main/MibGroups.h"
#include "main/SimpleTextInputDlg.h"
#include "mib_test_support.h"
#include "mibnodegui/MibNodeWindows.h"
#include "mibnodegui/NodeInfo.h"
#include "tablegui/FormDiscoverMibModules.h"
#include "vantagecontrols/KxListView.h"
#include "window_support.h"

namespace {

using namespace wintest;

std::vector<std::string> LoadedInVault() {
  std::vector<std::string> names;
  char name[1024];
  if (!VltEnumLoadedModule(0, name, sizeof name)) return names;
  for (int i = 1; VltEnumLoadedModule(i, name, sizeof name); ++i) names.emplace_back(name);
  (void)VltEnumLoadedModule(-1, name, sizeof name);
  return names;
}

TEST(ScanWindowTest, SaveGroupAndPropertiesReachTheMainWindow) {
  MIBTEST_REQUIRE_CORPUS();
  REQUIRE_SNMPD();
  Vantage v;
  ASSERT_TRUE(v.Started());
  TZormVT32 &w = v.Window();
  mibtest::LoadOnly(kSnmpV2Mib);
  w.MibParts().RefreshLists();
  UseAgent(w, "127.0.0.1", Agent::Get()->Port(), SPV_SNMPv2c);
  w.Commands().Update();
  ASSERT_TRUE(w.Commands().Execute(cmToolsDiscoverMibModules));
  ASSERT_EQ(w.KindWindows(wlAgentScan).size(), 1u);
  auto *scan = dynamic_cast<TFormDiscoverMibModules *>(w.KindWindows(wlAgentScan)[0].data());
  ASSERT_NE(scan, nullptr);
  scan->SpeedButtonStartClick();
  ASSERT_TRUE(RunUntil([&] { return scan->State() != DMM_WORKING; }, 120000));
  std::vector<std::string> found;
  for (const TScanModuleRow &row : scan->Modules().Rows()) found.push_back(row.name);
  ASSERT_NE(std::find(found.begin(), found.end(), "SNMPv2-MIB"), found.end());

  // The group's name is asked for in the main window's name dialog.
  v.answerWindow = [](QDialog &dialog) {
    auto *input = dynamic_cast<TSimpleTextInputDlg *>(&dialog);
    if (!input) return int(QDialog::Rejected);
    input->sEditText = "Scanned";
    return int(QDialog::Accepted);
  };
  scan->SaveMibGroup();
  const std::vector<TMibGroup> &groups = w.MibParts().Groups();
  const int group = TMibGroupsFile::Find(groups, "Scanned");
  ASSERT_GE(group, 0);
  EXPECT_EQ(groups[static_cast<size_t>(group)].members, found);

  scan->ListView()->selectionModel()->select(scan->ListView()->model()->index(0, 0),
                                             QItemSelectionModel::Select | QItemSelectionModel::Rows);
  scan->ShowProperties(true);
  TFormNodeInfo *info = FormNodeInfo();
  ASSERT_NE(info, nullptr);
  EXPECT_TRUE(info->isVisible());
  EXPECT_EQ(info->windowTitle().toStdString(), "Module database properties for " + found[0]);
  info->hide();
}

// Closing the scan window while it loads the registered modules ends the
// load there: the modules it loaded are unloaded again, no scan of the
// agent starts for the closed window, and the window goes.
TEST(ScanWindowTest, CloseWhileLoadingTheModulesEndsTheLoad) {
  MIBTEST_REQUIRE_CORPUS();
  REQUIRE_SNMPD();
  Vantage v;
  ASSERT_TRUE(v.Started());
  TZormVT32 &w = v.Window();
  mibtest::LoadOnly(kSnmpV2Mib);
  w.MibParts().RefreshLists();
  ASSERT_GT(w.MibParts().Lists().Registered().size(), 10u);
  UseAgent(w, "127.0.0.1", Agent::Get()->Port(), SPV_SNMPv2c);
  w.Commands().Update();
  ASSERT_TRUE(w.Commands().Execute(cmToolsDiscoverMibModules));
  ASSERT_EQ(w.KindWindows(wlAgentScan).size(), 1u);
  QPointer<TFormDiscoverMibModules> scan =
      dynamic_cast<TFormDiscoverMibModules *>(w.KindWindows(wlAgentScan)[0].data());
  ASSERT_FALSE(scan.isNull());
  const std::vector<std::string> before = LoadedInVault();
  // The first message pump of the load closes the window.
  QTimer::singleShot(0, scan.data(), [scan] { scan->close(); });
  scan->SpeedButtonStartClick();
  if (scan) {
    EXPECT_NE(scan->State(), DMM_WORKING);
    EXPECT_TRUE(scan->ScanLoadedModules().empty());
  }
  EXPECT_EQ(LoadedInVault(), before);
  EXPECT_TRUE(RunUntil([&] { return scan.isNull(); }, 10000));
}

}  // namespace
