// The scan window opened by the main window: after a scan of snmpd, its
// "&Save MIB Group..." saves the found modules as a group of the main
// window's, and "&Properties" shows a module's database properties in the
// node information window.
#include <QItemSelectionModel>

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

}  // namespace
