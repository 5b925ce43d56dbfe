// The main frame's side of the module lists' export, report and query
// commands: the export environment of the program's run, the starters, and
// the group windows' module-list menus hooked to them.
#pragma once

#include <memory>

#include "atlascustomrepui/CustomMIBRepDlg.h"
#include "atlaslists/ExportDrivers.h"
#include "atlaslists/ListCommands.h"
#include "atlaslists/ModuleList.h"
#include "atlasshell/ReportCommands.h"

namespace atlas {

class CAtlasApp;
class CMainFrame;
class CMibGroupModuleList;

// A group window's module list as the drivers and starters read it: column
// 0 is the module name, the item's load name is "SmiFile:" and the path for
// a module opened from a database file.
class CGroupModuleListRows : public IModuleList {
 public:
  explicit CGroupModuleListRows(const CMibGroupModuleList &list) : list_(list) {}
  int GetItemCount() const override;
  std::string GetItemText(int item) const override;
  std::string GetItemLoadName(int item) const override;
  bool IsFileModule(int item) const override;
  bool IsItemSelected(int item) const override;

 private:
  const CMibGroupModuleList &list_;
};

class CListCommandHost {
 public:
  // Fills the environment from APP and FRAME, installs the export jobs and
  // hooks the group windows' list menus to the starters.
  CListCommandHost(CAtlasApp &app, CMainFrame &frame);
  ~CListCommandHost();
  CListCommandHost(const CListCommandHost &) = delete;
  CListCommandHost &operator=(const CListCommandHost &) = delete;

  CModuleListCommands &Commands() { return *commands_; }
  ListExportEnvironment &Environment() { return env_; }
  // How the report wizard and the HTML report run (tests drive them).
  ReportCommandContext &ReportContext() { return reportContext_; }

  // Runs command ID for LIST (null: no list), with the shared exports
  // folder as the application has it now; false when nothing ran.
  bool Run(int id, const IModuleList *list);

 private:
  CAtlasApp &app_;
  ListExportEnvironment env_;
  CustomReportContext customReportContext_;
  ReportCommandContext reportContext_;
  std::unique_ptr<CModuleListCommands> commands_;
};

}  // namespace atlas
