// What the dependency window asks of the MIB group windows: open a group
// with a module, find it again while it is open, show a node in its tree,
// list the open groups and add modules to one; and the module-list commands
// of the main frame (exports, query, report wizard). The shell installs the
// implementation; without one, nothing opens.
#pragma once

#include <string>
#include <vector>

namespace atlas {

// A group window is named by an id that is never given out again, so a
// remembered id of a closed group finds nothing.
using DependGroupId = unsigned long long;

struct DependGroupInfo {
  DependGroupId id = 0;
  std::string title;
};

// A module of a dependency window's list: its name as shown, and the name it
// loads by ("SmiFile:" and the database file's path for a file's module).
struct DependListedModule {
  std::string name;
  std::string load;
};

class IDependGroupHost {
 public:
  virtual ~IDependGroupHost() = default;

  // Opens a new group window with MODULE loaded by name (empty: an empty
  // group); 0 when no group could be opened.
  virtual DependGroupId OpenModuleInNewGroup(const std::string &module) = 0;
  // Whether the group is still open, and the module it was opened for.
  virtual bool IsGroupOpen(DependGroupId group) const = 0;
  virtual std::string GroupOrigin(DependGroupId group) const = 0;
  virtual void SetGroupOrigin(DependGroupId group, const std::string &module) = 0;
  // Activates the group's window on its tree tab and looks for TEXT (an OID,
  // or a node name when BYNAME); a node found is selected and made visible.
  virtual bool ShowInGroupTree(DependGroupId group, const std::string &text, bool byName) = 0;
  // Refreshes the node properties of the group's selected node.
  virtual void ShowNodeProperties(DependGroupId group) = 0;
  // The open group windows in the group template's document order.
  virtual std::vector<DependGroupInfo> OpenGroups() const = 0;
  // Adds the modules by name (those that cannot be added are left out),
  // refreshes the group's modules once and activates its window.
  virtual void AddModules(DependGroupId group, const std::vector<std::string> &modules) = 0;
  // A main-frame command over modules of a list (export, query, report
  // wizard), given as the list shows them.
  virtual void RunModuleListCommand(int command, const std::vector<DependListedModule> &modules) = 0;
};

IDependGroupHost *DependGroupHost();
void SetDependGroupHost(IDependGroupHost *host);

}  // namespace atlas
