// CModuleBar: the docking bar of Atlas's main window with the tabs "MIB
// Modules" (the registered-module list) and "MIB Groups" (the group view).
// Commands go to the tab control, which offers them to the page shown.
#pragma once

#include <memory>

#include "atlasmodules/ModuleWindows.h"
#include "atlassettings/AtlasSettings.h"
#include "datafolders/module_groups.h"
#include "kxui/SizingBar.h"

namespace kx::ui {
class CKXFlatTabCtrl;
}

namespace atlas {

class CModuleGroupView;
class CModuleList;

inline constexpr const char *kShowModulesBarValue = settings::kShowModulesBar.key;

class CModuleBar : public kx::ui::CKXSCBar {
 public:
  // GROUPS: the groups list (null: the shared file).
  CModuleBar(IModuleWindows &windows, std::unique_ptr<kx::CListOfModuleGroups> groups = nullptr,
             QWidget *parent = nullptr);

  [[nodiscard]] CModuleList &ModuleList() const { return *list_; }
  [[nodiscard]] CModuleGroupView &GroupView() const { return *groups_; }
  [[nodiscard]] kx::ui::CKXFlatTabCtrl &Tabs() const { return *tabs_; }

  bool OnCmdMsg(int id, kx::docview::CommandCode code, kx::qt::CommandUi *ui) override;
  // Also writes "Settings"/"ShowModulesBar": 1 while the bar is shown.
  void SaveState(const QString &profile) override;

 private:
  kx::ui::CKXFlatTabCtrl *tabs_;
  CModuleList *list_;
  CModuleGroupView *groups_;
};

}  // namespace atlas
