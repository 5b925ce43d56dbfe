// CModuleGroupView: the "MIB Groups" tab of Atlas's module bar, the shared
// group view (ui/controls) opening groups as MIB group windows. Groups are
// found with their exact letter case.
#pragma once

#include <memory>

#include "atlasmodules/ModuleWindows.h"
#include "datafolders/module_groups.h"
#include "kxui/ModuleGroupViewBase.h"

namespace atlas {

inline constexpr char kGroupExistsText[] =
    "Cannot rename group: a group with a name you specified already exists. Specify a different group name.";
inline constexpr char kGroupsBusyText[] =
    "The module groups file is in use by another program or cannot be read. Nothing was changed.";
inline constexpr char kGroupsWriteFailedText[] =
    "The module groups file could not be written; the disk may be full. Nothing was changed.";

class CModuleGroupView : public kx::ui::CModuleGroupViewBase {
 public:
  // GROUPS: the groups list (null: the shared file), loaded here.
  CModuleGroupView(IModuleWindows &windows, std::unique_ptr<kx::CListOfModuleGroups> groups,
                   QWidget *parent = nullptr);

  // "New MIB Group": a new group window, holding the selected group if any.
  void OnNewMibWindow() override;

 protected:
  [[nodiscard]] QStringList GroupWindowTitles() const override { return windows_.GroupWindowTitles(); }
  bool OpenGroupInNewWindow(const QString &group) override { return windows_.OpenGroupInNewWindow(group); }
  bool AddGroupToWindow(int index, const QString &group) override {
    return windows_.AddGroupToWindow(index, group);
  }
  [[nodiscard]] bool CanOpenNewWindow() const override { return true; }
  bool AskYesNo(const QString &text, const QString &caption) override { return windows_.AskYesNo(text, caption); }
  void ShowError(const QString &text) override { windows_.ShowError(text); }

 private:
  IModuleWindows &windows_;
};

}  // namespace atlas
