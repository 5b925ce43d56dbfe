// What exporters, compare, query and reports ask of Atlas's shell: groups,
// documents, the details bar, the status bar, the registered modules and
// the overwrite question. The shell installs its implementation at
// start-up; a batch run installs none.
#pragma once

#include <string>
#include <vector>

namespace atlas {

// A row of the registered-module list.
struct RegisteredModule {
  std::string name;
  std::string databasePath;  // empty when the module has no database
};

class ShellServices {
 public:
  virtual ~ShellServices() = default;

  // Saved module groups: names in order, and a group's module names in order.
  virtual std::vector<std::string> GroupNames() const = 0;
  virtual std::vector<std::string> GroupModules(const std::string &group) const = 0;

  // Documents; each answers false when no document could be opened.
  virtual bool OpenModuleInNewGroup(const std::string &module, bool isFile) = 0;
  virtual bool OpenDependencies(const std::string &module, bool isFile) = 0;
  virtual bool OpenCompare(const std::string &left, bool leftIsFile, const std::string &right,
                           bool rightIsFile) = 0;
  virtual bool OpenSource(const std::string &path, int line) = 0;

  // The details bar's "MIB Compare" page: two rich texts (empty clears a side).
  virtual void ShowCompareDetails(const std::string &leftRtf, const std::string &rightRtf) = 0;

  // Status bar: pane 0's text, and the panes a view puts in place.
  virtual void SetStatusText(const std::string &text) = 0;
  virtual bool SetStatusIndicators(const std::vector<std::string> &panes) = 0;

  // The module bar's registered modules, in list order.
  virtual std::vector<RegisteredModule> RegisteredModules() const = 0;

  // The overwrite question: 1 Yes, 0 No, 2 Yes to All, -1 closed.
  virtual int AskOverwrite(const std::string &question) = 0;

  // Set by "Yes to All"; a run that writes many files clears it when it starts.
  bool yesToAll = false;
};

// The shell's services, or null before start-up and in a batch run.
ShellServices *Shell();
void SetShellServices(ShellServices *services);

}  // namespace atlas
