// CModuleGroupView: the "MIB Groups" tab of Loom's module bar, the shared
// group view (ui/controls) opening groups in MIB tree windows.
#pragma once

#include <memory>

#include "datafolders/module_groups.h"
#include "kxui/ModuleGroupViewBase.h"
#include "loommodules/ModuleHost.h"

namespace loom {

inline constexpr char kGroupExistsText[] =
    "Cannot rename a group: a group with a name you specified already exists. Specify a different group "
    "name.";
inline constexpr char kGroupsBusyText[] =
    "The module groups file is in use by another program or cannot be read. Nothing was changed.";
inline constexpr char kGroupsWriteFailedText[] =
    "The module groups file could not be written; the disk may be full. Nothing was changed.";

class CModuleGroupView : public kx::ui::CModuleGroupViewBase {
 public:
  // The groups list of the shared file (created and loaded here).
  CModuleGroupView(IModuleHost &host, std::unique_ptr<kx::CListOfModuleGroups> groups,
                   QWidget *parent = nullptr);

 protected:
  [[nodiscard]] QStringList GroupWindowTitles() const override { return host_.MibWindowTitles(); }
  bool OpenGroupInNewWindow(const QString &group) override { return host_.OpenGroupInNewWindow(group); }
  bool AddGroupToWindow(int index, const QString &group) override { return host_.AddGroupToWindow(index, group); }
  // Not while a compiler run is under way.
  [[nodiscard]] bool CanOpenNewWindow() const override;
  bool AskYesNo(const QString &text, const QString &caption) override { return host_.AskYesNo(text, caption); }
  void ShowError(const QString &text) override { host_.ShowError(text); }

 private:
  IModuleHost &host_;
};

}  // namespace loom
