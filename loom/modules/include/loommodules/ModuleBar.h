// CModuleBar: the docking bar of Loom's main window with the tabs "MIB
// Modules" (the registered-module list) and "MIB Groups" (the group view).
// Commands reach whichever of the two has the keyboard focus.
#pragma once

#include <memory>

#include "datafolders/module_groups.h"
#include "kxui/SizingBar.h"
#include "loommodules/ModuleHost.h"

namespace kx::ui {
class CKXFlatTabCtrl;
}

namespace loom {

class CModuleGroupView;
class CModuleList;

class CModuleBar : public kx::ui::CKXSCBar {
 public:
  // GROUPS: the groups list (null: the shared file).
  CModuleBar(IModuleHost &host, std::unique_ptr<kx::CListOfModuleGroups> groups = nullptr,
             QWidget *parent = nullptr);

  [[nodiscard]] CModuleList &ModuleList() const { return *list_; }
  [[nodiscard]] CModuleGroupView &GroupView() const { return *groups_; }
  [[nodiscard]] kx::ui::CKXFlatTabCtrl &Tabs() const { return *tabs_; }

  bool OnCmdMsg(int id, kx::docview::CommandCode code, kx::qt::CommandUi *ui) override;

 private:
  kx::ui::CKXFlatTabCtrl *tabs_;
  CModuleList *list_;
  CModuleGroupView *groups_;
};

}  // namespace loom
