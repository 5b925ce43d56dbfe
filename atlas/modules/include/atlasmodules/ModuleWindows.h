// What Atlas's module bar asks of the program around it: the windows that
// its commands open (group, dependency, compare and source windows), the
// export, query and report runs over modules, the status bar and the
// questions it shows. The main frame implements it; tests record it.
#pragma once

#include <QString>
#include <QStringList>
#include <string>
#include <vector>

namespace atlas {

class IModuleWindows {
 public:
  virtual ~IModuleWindows() = default;

  // The open MIB group windows' titles, in the order of their template.
  [[nodiscard]] virtual QStringList GroupWindowTitles() const = 0;
  // A new MIB group window holding MODULES (by name), refreshed and active.
  virtual bool OpenModulesInNewGroup(const std::vector<std::string> &modules) = 0;
  // Adds MODULES to the group window at INDEX of GroupWindowTitles.
  virtual bool AddModulesToGroupWindow(int index, const std::vector<std::string> &modules) = 0;
  // A new MIB group window with the modules of GROUP (empty: an empty window).
  virtual bool OpenGroupInNewWindow(const QString &group) = 0;
  // Adds the modules of GROUP to the group window at INDEX.
  virtual bool AddGroupToWindow(int index, const QString &group) = 0;
  virtual bool OpenDependencies(const std::string &module) = 0;
  virtual bool OpenCompare(const std::string &left, const std::string &right) = 0;
  // A MIB source window for PATH at LINE (from 0).
  virtual bool OpenSource(const std::string &path, int line) = 0;

  // An export of the "&Export" popup (its command number) over MODULES.
  virtual void RunExport(int command, const std::vector<std::string> &modules) = 0;
  // The MIB query and the report wizard: over all registered modules
  // (MODULES empty) or over MODULES.
  virtual void RunQuery(const std::vector<std::string> &modules) = 0;
  virtual void RunReportWizard(const std::vector<std::string> &modules) = 0;

  // The status bar's panes while the module list has the focus (pane 0 is
  // the message pane).
  virtual void SetModulePanes(const QStringList &panes) = 0;
  // A question with Yes and No (true for Yes), an error message.
  virtual bool AskYesNo(const QString &text, const QString &caption) = 0;
  virtual void ShowError(const QString &text) = 0;
};

}  // namespace atlas
