// What the main window asks of windows that other parts of the program
// provide: the table-instance window, the instance prompt, the Set dialog,
// the table view, the row-creation and prompt-for-OID windows, the
// preferences dialog and the MIB tree. Each empty member leaves the
// commands that need it disabled (or, for the tree, does nothing).
#pragma once

#include <functional>
#include <string>
#include <vector>

class QWidget;
class TAgentProfile;

struct TMainWindowSeams {
  // The table-instance window over owner for the table (or column, or entry)
  // rootOid, asking with a copy of the profile: false when not closed with
  // OK; the chosen instance texts otherwise (none: the object itself).
  std::function<bool(QWidget *owner, const std::string &rootOid, const TAgentProfile &profile,
                     std::vector<std::string> *instances)>
      selectTableInstances;
  // The instance prompt with its caption's tail: false when cancelled.
  std::function<bool(QWidget *owner, const std::string &title, std::string *instance)> promptInstance;
  // The Set dialog for the node's OID text with a copy of the profile.
  // INSTANCE: the instance suffix chosen for a columnar object (empty for none).
  std::function<void(const std::string &nodeOid, const TAgentProfile &profile, const std::string &instance)>
      openSet;
  // The table view, the row-creation window and the prompt-for-OID window
  // (the OID text may be empty for the last).
  std::function<void(const std::string &nodeOid, const TAgentProfile &profile)> openTable;
  std::function<void(const std::string &nodeOid, const TAgentProfile &profile)> openAddRow;
  std::function<void(const std::string &nodeOid, const TAgentProfile &profile)> openPromptForOid;
  // A performance graph of the chosen instances' OID texts.
  std::function<void(const std::vector<std::string> &oids, const TAgentProfile &profile)> startGraph;
  // "Manage View-based ACM": a new VACM wizard owned by owner on a copy of
  // the profile (its own address kept), not yet shown; the main window lists
  // and shows it. Empty: the command stays disabled.
  std::function<QWidget *(QWidget *owner, const TAgentProfile &profile)> openVacm;
  // The preferences dialog over owner: true when closed with OK.
  std::function<bool(QWidget *owner)> showPreferences;
  // The MIB tree: rebuild it after the display preferences changed, refresh
  // the module lists, and select the node of an OID text (expanding it one
  // level when asked); false when no node was found.
  std::function<void()> rebuildTree;
  std::function<void()> refreshModuleLists;
  std::function<bool(const std::string &oid, bool expand)> openTreeAtOid;
};
