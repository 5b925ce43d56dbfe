// What the query windows ask of the program beyond atlas::ShellServices: the
// main window, the details bar's two result pages and the MIB group
// windows. The shell installs the functions; a missing one does nothing.
#pragma once

#include <functional>
#include <string>
#include <vector>

class QWidget;

namespace atlas {

class CMibQueryResultsView;

// A group window is named by an id that is never given out again, so a
// remembered id of a closed group finds nothing.
using QueryGroupId = unsigned long long;

struct QueryGroupInfo {
  QueryGroupId id = 0;
  std::string title;
};

struct MibQueryHost {
  // The main window: owner of the query dialog, parent of the run's
  // progress dialog.
  std::function<QWidget *()> mainWindow;
  // Shows the details bar when hidden, brings results page PAGE (1 or 2)
  // to the front and gives its view; null when there is none.
  std::function<CMibQueryResultsView *(int page)> resultsPage;

  // The open group windows in document order.
  std::function<std::vector<QueryGroupInfo>()> openGroups;
  // A new group window, with MODULE added when not empty; 0 when none opened.
  std::function<QueryGroupId(const std::string &module, bool isFile)> openModuleInNewGroup;
  std::function<bool(QueryGroupId group)> isGroupOpen;
  // Whether the group's module list still shows MODULE (name or file path).
  std::function<bool(QueryGroupId group, const std::string &module)> groupShowsModule;
  // Adds MODULE unless the group has it; false when it could not be added.
  std::function<bool(QueryGroupId group, const std::string &module, bool isFile)> addModuleToGroup;
  // Rebuilds the group's views and brings its window to the front.
  std::function<void(QueryGroupId group)> refreshGroup;
  // Brings the group's window to the front on its "MIB Tree" tab and looks
  // for TEXT (an OID, or a name when BYNAME); a node found is selected and
  // scrolled into view. False when none was found.
  std::function<bool(QueryGroupId group, const std::string &text, bool byName)> showInGroupTree;
  // Refreshes the node properties of the group's selected node.
  std::function<void(QueryGroupId group)> refreshNodeProperties;
};

MibQueryHost &QueryHost();

}  // namespace atlas
