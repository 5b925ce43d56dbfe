// The module groups that every program of the suite offers: named, ordered
// lists of MIB module names kept in one shared file ("SMI Modules/Groups/
// groups.ini"), guarded by the registration folder's lock file.
//
// Each change is one read-change-write under the write lock: the file is
// read afresh, the change is made to what it holds and the result replaces
// the file, so groups that another program wrote meanwhile stay. A change
// rewrites the lines of its own group's section only (found letter case
// aside); every other line of the file stays as it was, whatever its key
// names, comments or empty sections. A change whose lock or read fails
// writes nothing and says so.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "datafolders/data_file.h"
#include "datafolders/lock_file.h"

namespace kx {

class CModuleGroup {
 public:
  CModuleGroup() = default;
  explicit CModuleGroup(std::string name) : name_(std::move(name)) {}

  void SetName(std::string name) { name_ = std::move(name); }
  [[nodiscard]] const std::string &Name() const { return name_; }

  // Appends the module; a name already in the group is appended again.
  void AddModule(std::string module) { modules_.push_back(std::move(module)); }
  // The first module of that name (exact letter case) with its index, or -1.
  [[nodiscard]] int FindModule(std::string_view module) const;
  BOOL RemoveModule(std::string_view module);
  void ClearModules() { modules_.clear(); }
  // The module at INDEX, or null past the end.
  [[nodiscard]] const std::string *GetModule(size_t index) const;
  [[nodiscard]] const std::vector<std::string> &Modules() const { return modules_; }

 private:
  std::string name_;
  std::vector<std::string> modules_;
};

// Why a change of the groups file did not happen.
enum class GroupChange {
  Done,
  LockFailed,  // another program held the lock through every wait
  ReadFailed,  // the file exists but could not be read
  WriteFailed,
  EmptyName,  // a group name must not be empty
  NameTaken,  // another group has that name, letter case aside
  NotFound,   // no group (or module) of that name
};

class CListOfModuleGroups {
 public:
  // The shared file, made with its folders (open to the installation's group).
  CListOfModuleGroups();
  // A file and the folder of its lock file, for tests and other homes.
  CListOfModuleGroups(std::string groupsFile, const std::string &lockFolder);

  // Appends the groups of the file (the list is not cleared first): TRUE
  // when the file was read; FALSE, with the list unchanged, when the lock
  // cannot be taken or the file cannot be read.
  BOOL Load();
  void Clear() { groups_.clear(); }

  // The first group of that name with its index (-1 when none): with EXACT
  // the letter case must match, else it is ignored.
  [[nodiscard]] CModuleGroup *FindGroup(std::string_view name, int *index = nullptr, bool exact = false);
  [[nodiscard]] CModuleGroup *GetGroup(size_t index);
  [[nodiscard]] size_t Count() const { return groups_.size(); }
  [[nodiscard]] const std::vector<std::unique_ptr<CModuleGroup>> &Groups() const { return groups_; }

  // The changes, each one read-change-write of the file; afterwards the list
  // holds what the file holds (on failure it is left as it was). A group
  // is written as its section line and "MIB_n" keys in member order, in
  // place of its section or, when new, at the end of the file; a group left
  // without modules has its section taken out.
  // A new group; its name must be new (letter case aside) and not empty.
  GroupChange NewGroup(const std::string &name, const std::vector<std::string> &modules);
  // Appends modules to a group, making it when missing.
  GroupChange AddToGroup(const std::string &name, const std::vector<std::string> &modules);
  // Appends the modules the group does not hold yet (exact letter case),
  // each once, making the group when missing.
  GroupChange AddMissingToGroup(const std::string &name, const std::vector<std::string> &modules);
  // Gives a group exactly these modules, making it when missing.
  GroupChange ReplaceGroup(const std::string &name, const std::vector<std::string> &modules);
  // Only the group's section line changes: its keys stay as they are. A
  // name taken by another group, letter case aside, is refused; a change
  // of letter case alone renames in place. With EXACT the old group is found
  // with its exact letter case and any group of the new name, letter case
  // aside, refuses the name (the renamed group itself included).
  GroupChange RenameGroup(const std::string &oldName, const std::string &newName, bool exact = false);
  // EXACT: the group is found with its exact letter case.
  GroupChange RemoveGroup(const std::string &name, bool exact = false);
  // Removes one module; a group left without modules goes too.
  GroupChange RemoveModule(const std::string &group, const std::string &module, bool exact = false);

  // The file's text for GROUPS: a leading empty line, then per group with
  // modules "[name]", "MIB_n=module" lines and an empty line, CRLF ends.
  [[nodiscard]] static std::string TextOf(const std::vector<std::unique_ptr<CModuleGroup>> &groups);

  [[nodiscard]] const std::string &Path() const { return path_; }

 private:
  struct SectionEdit;

  // Under the write lock: reads the file into a fresh list, lets CHANGE edit
  // it and name the section it changes, and writes the file with that
  // section edited. The list takes what the file then holds.
  GroupChange Change(const std::function<GroupChange(CListOfModuleGroups &fresh, SectionEdit &edit)> &change);
  // The file's text with the one section edited, every other line as it was.
  [[nodiscard]] static std::string EditedText(std::string_view text, const SectionEdit &edit);
  // Reads the file's text; FALSE when there is none (*missing) or a file
  // that exists cannot be read.
  BOOL ReadTextUnlocked(std::string *text, bool *missing) const;
  // Appends the groups of a file's text.
  void AppendGroupsOf(std::string_view text);
  [[nodiscard]] CDataFile StoreOf() const;
  // The group of that name, appended empty when missing.
  CModuleGroup &GroupNamed(const std::string &name);

  std::vector<std::unique_ptr<CModuleGroup>> groups_;
  std::string path_;
  std::string lockFolder_;
};

}  // namespace kx
