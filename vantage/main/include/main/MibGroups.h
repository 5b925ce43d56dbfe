// The MIB module groups file ("groups.ini"), shared with the suite's other
// programs: one section per group, one key per member module. The reading
// and writing are the suite's shared groups list (datafolders): every change
// is a read-change-write under the registration folder's lock, written by
// atomic replace, so no program loses another's group; the file stays
// group-writable and never world-writable.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "kxqt/TaskDialog.h"

struct TMibGroup {
  std::string name;
  std::vector<std::string> members;
  // The members joined with ", ".
  [[nodiscard]] std::string MembersText() const;
};

enum class TGroupWrite { New, Overwrite, Append };

enum class TGroupResult { Done, NotFound, NameTaken, Failed };

class TMibGroupsFile {
 public:
  // path: the groups file; lockFolder: the folder whose lock file guards it
  // (with either empty nothing is read or written).
  TMibGroupsFile(std::string path, std::string lockFolder);

  // Every group in file order; any key names, empty values skipped. A
  // missing file, or a lock another program holds through every wait,
  // reads as no groups.
  [[nodiscard]] std::vector<TMibGroup> Read() const;
  // "New MIB Group", then "New MIB Group (n)": the first name not taken
  // (letter case ignored); after 10000 taken names the first one.
  [[nodiscard]] static std::string ProposeName(const std::vector<TMibGroup> &groups);
  // Finds a group by name, letter case ignored; -1 when none.
  [[nodiscard]] static int Find(const std::vector<TMibGroup> &groups, const std::string &name);

  // Writes modules as the group: afresh (New, Overwrite) or after the
  // present members (Append); members already there are not written twice.
  // A group found in another letter case keeps its name. Failed: the lock,
  // the read of the file or its write failed, or the name is empty.
  TGroupResult Save(const std::string &name, const std::vector<std::string> &modules, TGroupWrite mode);
  // Renames a group (found in any letter case). A new name equal to another
  // group's name in any letter case is refused; a change of letter case only
  // renames in place; an empty new name fails.
  TGroupResult Rename(const std::string &oldName, const std::string &newName);
  // Deletes the group of exactly that name.
  TGroupResult Delete(const std::string &name);

  [[nodiscard]] const std::string &Path() const { return path_; }

 private:
  std::string path_;
  std::string lockFolder_;
};

// The members of a members text: split at "," and trimmed, empty ones dropped.
[[nodiscard]] std::vector<std::string> SplitModuleList(const std::string &text);

// ---- the window's group commands -------------------------------------------------

// What the group commands ask of the window.
struct TGroupCommandUi {
  // Shows a task dialog and gives the button chosen.
  std::function<int(const kx::qt::TaskDialogSpec &)> ask;
  // The name dialog: caption, the text (in and out) and the choices; false
  // when cancelled.
  std::function<bool(const std::string &caption, std::string *name, const std::vector<std::string> &choices)>
      askName;
};

// The question when the name entered is a group already.
[[nodiscard]] kx::qt::TaskDialogSpec OverwriteGroupQuestion(const std::string &name);
// Stores modules as a group named by the user: true when it ran to its end
// or the name dialog was cancelled; false without modules or when the
// overwrite question was cancelled.
bool SaveMibGroup(TMibGroupsFile &file, const std::vector<std::string> &modules, const TGroupCommandUi &ui);
// Renames and tells why not ("Group ... already exist."); true when renamed.
bool RenameMibGroup(TMibGroupsFile &file, const std::string &oldName, const std::string &newName,
                    const TGroupCommandUi &ui);
// Asks, then deletes ("Could not find ... group." when it is gone).
bool DeleteMibGroup(TMibGroupsFile &file, const std::string &name, const TGroupCommandUi &ui);
