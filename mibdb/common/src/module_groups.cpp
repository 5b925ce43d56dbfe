// The module groups file: reading under the read lock, and every change one
// read-change-write under the write lock.
#include "datafolders/module_groups.h"

#include <strings.h>

#include <algorithm>
#include <filesystem>

#include "datafolders/common_data_path.h"
#include "datafolders/registration_folder.h"

namespace kx {

namespace {

// Every program waits the same: 50 ms between tries, 11 tries in all.
constexpr DWORD kGroupsLockWaitMs = 50;
constexpr DWORD kGroupsLockRetries = 10;

bool SameNoCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && strncasecmp(a.data(), b.data(), a.size()) == 0;
}

}  // namespace

int CModuleGroup::FindModule(std::string_view module) const {
  auto at = std::find(modules_.begin(), modules_.end(), module);
  return at == modules_.end() ? -1 : static_cast<int>(at - modules_.begin());
}

BOOL CModuleGroup::RemoveModule(std::string_view module) {
  const int index = FindModule(module);
  if (index < 0) return FALSE;
  modules_.erase(modules_.begin() + index);
  return TRUE;
}

const std::string *CModuleGroup::GetModule(size_t index) const {
  return index < modules_.size() ? &modules_[index] : nullptr;
}

CListOfModuleGroups::CListOfModuleGroups() {
  // Failures leave a path empty: nothing is then read or written.
  std::string modules, groups;
  if (CreateCommonDataPath(kSmiModulesFolder, nullptr, &modules)) {
    GrantEveryoneAccess(modules.c_str());
    lockFolder_ = modules;
    GrantEveryoneAccess((modules + "/lock.file").c_str());
  }
  if (CreateCommonDataPath("SMI Modules\\Groups", nullptr, &groups)) {
    GrantEveryoneAccess(groups.c_str());
    path_ = groups + "/groups.ini";
    GrantEveryoneAccess(path_.c_str());
  }
}

CListOfModuleGroups::CListOfModuleGroups(std::string groupsFile, const std::string &lockFolder)
    : path_(std::move(groupsFile)), lockFolder_(lockFolder) {}

BOOL CListOfModuleGroups::ReadUnlocked(bool *missing) {
  std::error_code ec;
  *missing = !std::filesystem::exists(path_, ec);
  if (*missing) return FALSE;
  CDataFile store;
  DWORD result = 0;
  if (!store.Load(path_, &result)) return FALSE;
  for (const auto &section : store.Sections()) {
    // Entries before the first section line belong to no group.
    if (section->name.empty()) continue;
    auto group = std::make_unique<CModuleGroup>(section->name);
    for (const auto &key : section->keys) group->AddModule(key->value);
    groups_.push_back(std::move(group));
  }
  return TRUE;
}

BOOL CListOfModuleGroups::Load() {
  if (path_.empty() || lockFolder_.empty()) return FALSE;
  CLockFile lock(lockFolder_);
  if (!lock.WaitForRead(kGroupsLockWaitMs, kGroupsLockRetries)) return FALSE;
  LockFileHold hold(lock);
  bool missing = false;
  CListOfModuleGroups read(path_, lockFolder_);
  if (!read.ReadUnlocked(&missing)) return FALSE;
  for (auto &group : read.groups_) groups_.push_back(std::move(group));
  return TRUE;
}

CModuleGroup *CListOfModuleGroups::FindGroup(std::string_view name, int *index, bool exact) {
  for (size_t i = 0; i < groups_.size(); ++i) {
    if (exact ? groups_[i]->Name() == name : SameNoCase(groups_[i]->Name(), name)) {
      if (index) *index = static_cast<int>(i);
      return groups_[i].get();
    }
  }
  if (index) *index = -1;
  return nullptr;
}

CModuleGroup *CListOfModuleGroups::GetGroup(size_t index) {
  return index < groups_.size() ? groups_[index].get() : nullptr;
}

CDataFile CListOfModuleGroups::StoreOf() const {
  // Groups whose names differ in letter case only share a section: the
  // store finds sections ignoring case.
  CDataFile store;
  for (const auto &group : groups_) {
    const auto &modules = group->Modules();
    for (size_t j = 0; j < modules.size(); ++j)
      (void)store.SetValue(group->Name(), "MIB_" + std::to_string(j + 1), modules[j]);
  }
  return store;
}

std::string CListOfModuleGroups::TextOf(const std::vector<std::unique_ptr<CModuleGroup>> &groups) {
  CListOfModuleGroups list{std::string(), std::string()};
  for (const auto &group : groups) list.groups_.push_back(std::make_unique<CModuleGroup>(*group));
  return list.StoreOf().ToText();
}

GroupChange CListOfModuleGroups::Change(
    const std::function<GroupChange(CListOfModuleGroups &fresh)> &change) {
  if (path_.empty() || lockFolder_.empty()) return GroupChange::LockFailed;
  CLockFile lock(lockFolder_);
  if (!lock.WaitForWrite(kGroupsLockWaitMs, kGroupsLockRetries)) return GroupChange::LockFailed;
  LockFileHold hold(lock);
  CListOfModuleGroups fresh(path_, lockFolder_);
  bool missing = false;
  if (!fresh.ReadUnlocked(&missing) && !missing) return GroupChange::ReadFailed;
  const GroupChange answer = change(fresh);
  if (answer != GroupChange::Done) return answer;
  std::error_code ec;
  std::filesystem::create_directories(std::filesystem::path(path_).parent_path(), ec);
  DWORD result = 0;
  if (!fresh.StoreOf().Save(path_, &result)) return GroupChange::WriteFailed;
  (void)GrantEveryoneAccess(path_.c_str());
  // A group without modules is not written: the list keeps what the file now holds.
  std::erase_if(fresh.groups_, [](const auto &group) { return group->Modules().empty(); });
  groups_ = std::move(fresh.groups_);
  return GroupChange::Done;
}

CModuleGroup &CListOfModuleGroups::GroupNamed(const std::string &name) {
  if (CModuleGroup *group = FindGroup(name)) return *group;
  groups_.push_back(std::make_unique<CModuleGroup>(name));
  return *groups_.back();
}

GroupChange CListOfModuleGroups::NewGroup(const std::string &name, const std::vector<std::string> &modules) {
  if (name.empty()) return GroupChange::EmptyName;
  return Change([&](CListOfModuleGroups &fresh) {
    if (fresh.FindGroup(name)) return GroupChange::NameTaken;
    auto group = std::make_unique<CModuleGroup>(name);
    for (const std::string &module : modules) group->AddModule(module);
    fresh.groups_.push_back(std::move(group));
    return GroupChange::Done;
  });
}

GroupChange CListOfModuleGroups::AddToGroup(const std::string &name,
                                            const std::vector<std::string> &modules) {
  if (name.empty()) return GroupChange::EmptyName;
  return Change([&](CListOfModuleGroups &fresh) {
    CModuleGroup &group = fresh.GroupNamed(name);
    for (const std::string &module : modules) group.AddModule(module);
    return GroupChange::Done;
  });
}

GroupChange CListOfModuleGroups::AddMissingToGroup(const std::string &name,
                                                   const std::vector<std::string> &modules) {
  if (name.empty()) return GroupChange::EmptyName;
  return Change([&](CListOfModuleGroups &fresh) {
    CModuleGroup &group = fresh.GroupNamed(name);
    for (const std::string &module : modules)
      if (group.FindModule(module) < 0) group.AddModule(module);
    return GroupChange::Done;
  });
}

GroupChange CListOfModuleGroups::ReplaceGroup(const std::string &name,
                                              const std::vector<std::string> &modules) {
  if (name.empty()) return GroupChange::EmptyName;
  return Change([&](CListOfModuleGroups &fresh) {
    CModuleGroup &group = fresh.GroupNamed(name);
    group.ClearModules();
    for (const std::string &module : modules) group.AddModule(module);
    return GroupChange::Done;
  });
}

GroupChange CListOfModuleGroups::RenameGroup(const std::string &oldName, const std::string &newName,
                                             bool exact) {
  if (newName.empty()) return GroupChange::EmptyName;
  return Change([&](CListOfModuleGroups &fresh) {
    int index = -1;
    CModuleGroup *group = fresh.FindGroup(oldName, &index, exact);
    if (!group) return GroupChange::NotFound;
    for (size_t i = 0; i < fresh.groups_.size(); ++i)
      if ((exact || static_cast<int>(i) != index) && SameNoCase(fresh.groups_[i]->Name(), newName))
        return GroupChange::NameTaken;
    group->SetName(newName);
    return GroupChange::Done;
  });
}

GroupChange CListOfModuleGroups::RemoveGroup(const std::string &name, bool exact) {
  return Change([&](CListOfModuleGroups &fresh) {
    int index = -1;
    if (!fresh.FindGroup(name, &index, exact)) return GroupChange::NotFound;
    fresh.groups_.erase(fresh.groups_.begin() + index);
    return GroupChange::Done;
  });
}

GroupChange CListOfModuleGroups::RemoveModule(const std::string &name, const std::string &module,
                                              bool exact) {
  return Change([&](CListOfModuleGroups &fresh) {
    CModuleGroup *group = fresh.FindGroup(name, nullptr, exact);
    if (!group || !group->RemoveModule(module)) return GroupChange::NotFound;
    return GroupChange::Done;
  });
}

}  // namespace kx
