// The module groups file: reading under the read lock, and every change one
// read-change-write under the write lock that rewrites the changed group's
// section alone.
#include "datafolders/module_groups.h"

#include <algorithm>
#include <filesystem>

#include "datafolders/common_data_path.h"
#include "datafolders/registration_folder.h"
#include "platform/ascii_case.h"
#include "platform/folders.h"

namespace kx {

namespace {

// Every program waits the same: 50 ms between tries, 11 tries in all.
constexpr DWORD kGroupsLockWaitMs = 50;
constexpr DWORD kGroupsLockRetries = 10;

bool SameNoCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && kx::AsciiCaseCompareN(a.data(), b.data(), a.size()) == 0;
}

// The file's text as lines, each with its line end as it stands (the last
// line may have none).
std::vector<std::string> GroupsFileLines(std::string_view text) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    end = end == std::string_view::npos ? text.size() : end + 1;
    lines.emplace_back(text.substr(start, end - start));
    start = end;
  }
  return lines;
}

std::string_view LineEndOf(std::string_view line) {
  if (line.ends_with("\r\n")) return line.substr(line.size() - 2);
  if (line.ends_with('\n')) return line.substr(line.size() - 1);
  return {};
}

bool IsBlankGroupsLine(const std::string &line) {
  return ClassifyDataFileLine(line) == DataFileLine::Blank;
}

// Where a section of the file stands: its section line and its last key
// line (the section line when it has no key). Comments and blank lines after
// the last key go with what follows.
struct GroupsFileSpan {
  size_t first = 0;
  size_t last = 0;
};

// Every stretch of the file that reads as the section NAME, letter case
// aside (a section named again adds its keys to the first).
std::vector<GroupsFileSpan> SpansOfSection(const std::vector<std::string> &lines, std::string_view name) {
  std::vector<GroupsFileSpan> spans;
  bool inside = false;
  for (size_t i = 0; i < lines.size(); ++i) {
    std::string found;
    switch (ClassifyDataFileLine(lines[i], &found)) {
      case DataFileLine::Section:
        inside = SameNoCase(found, name);
        if (inside) spans.push_back({i, i});
        break;
      case DataFileLine::Key:
        if (inside) spans.back().last = i;
        break;
      default:
        break;
    }
  }
  return spans;
}

// The lines a group is written as: its section line, then "MIB_n" keys in
// member order.
std::vector<std::string> LinesOfGroup(const CModuleGroup &group) {
  std::vector<std::string> lines{"[" + group.Name() + "]\r\n"};
  const auto &modules = group.Modules();
  for (size_t i = 0; i < modules.size(); ++i)
    lines.push_back("MIB_" + std::to_string(i + 1) + "=" + modules[i] + "\r\n");
  return lines;
}

// Takes a stretch of the file out with the blank lines after it.
void EraseSpan(std::vector<std::string> &lines, const GroupsFileSpan &span) {
  size_t end = span.last + 1;
  while (end < lines.size() && IsBlankGroupsLine(lines[end])) ++end;
  lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(span.first),
              lines.begin() + static_cast<std::ptrdiff_t>(end));
}

}  // namespace

// The one section a change touches: the file's section of that name (letter
// case aside) is renamed, or replaced by the group, or taken out.
struct CListOfModuleGroups::SectionEdit {
  std::string section;
  // A rename: the section lines take this name; the keys stay as they are.
  std::string newName;
  // Else the group written in the section's place (appended to the file
  // when it has no section); null, or a group without modules, takes the
  // section out.
  const CModuleGroup *group = nullptr;
};

std::string CListOfModuleGroups::EditedText(std::string_view text, const SectionEdit &edit) {
  std::vector<std::string> lines = GroupsFileLines(text);
  const std::vector<GroupsFileSpan> spans = SpansOfSection(lines, edit.section);
  if (!edit.newName.empty()) {
    for (const GroupsFileSpan &span : spans) {
      std::string &line = lines[span.first];
      line = "[" + edit.newName + "]" + std::string(LineEndOf(line));
    }
  } else {
    const bool written = edit.group && !edit.group->Modules().empty();
    // Later stretches first, so that the earlier ones stay where they are.
    for (size_t i = spans.size(); i-- > (written ? 1 : 0);) EraseSpan(lines, spans[i]);
    if (written && !spans.empty()) {
      std::vector<std::string> group = LinesOfGroup(*edit.group);
      auto at = lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(spans[0].first),
                            lines.begin() + static_cast<std::ptrdiff_t>(spans[0].last + 1));
      lines.insert(at, group.begin(), group.end());
    } else if (written) {
      // A new group goes last, after an empty line, and ends with one: the
      // layout of a file the suite writes (which starts with an empty line).
      if (!lines.empty() && LineEndOf(lines.back()).empty()) lines.back() += "\r\n";
      if (lines.empty() || !IsBlankGroupsLine(lines.back())) lines.emplace_back("\r\n");
      std::vector<std::string> group = LinesOfGroup(*edit.group);
      lines.insert(lines.end(), group.begin(), group.end());
      lines.emplace_back("\r\n");
    }
  }
  std::string result;
  for (const std::string &line : lines) result += line;
  return result;
}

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

BOOL CListOfModuleGroups::ReadTextUnlocked(std::string *text, bool *missing) const {
  std::error_code ec;
  *missing = !std::filesystem::exists(path_, ec);
  if (*missing) return FALSE;
  return ReadRegularFile(path_, kMaxDataFileBytes, *text) ? TRUE : FALSE;
}

void CListOfModuleGroups::AppendGroupsOf(std::string_view text) {
  CDataFile store;
  store.LoadText(text);
  for (const auto &section : store.Sections()) {
    // Entries before the first section line belong to no group.
    if (section->name.empty()) continue;
    auto group = std::make_unique<CModuleGroup>(section->name);
    for (const auto &key : section->keys) group->AddModule(key->value);
    groups_.push_back(std::move(group));
  }
}

BOOL CListOfModuleGroups::Load() {
  if (path_.empty() || lockFolder_.empty()) return FALSE;
  CLockFile lock(lockFolder_);
  if (!lock.WaitForRead(kGroupsLockWaitMs, kGroupsLockRetries)) return FALSE;
  LockFileHold hold(lock);
  bool missing = false;
  std::string text;
  if (!ReadTextUnlocked(&text, &missing)) return FALSE;
  AppendGroupsOf(text);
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
    const std::function<GroupChange(CListOfModuleGroups &fresh, SectionEdit &edit)> &change) {
  if (path_.empty() || lockFolder_.empty()) return GroupChange::LockFailed;
  CLockFile lock(lockFolder_);
  if (!lock.WaitForWrite(kGroupsLockWaitMs, kGroupsLockRetries)) return GroupChange::LockFailed;
  LockFileHold hold(lock);
  std::string text;
  bool missing = false;
  if (!ReadTextUnlocked(&text, &missing) && !missing) return GroupChange::ReadFailed;
  CListOfModuleGroups fresh(path_, lockFolder_);
  fresh.AppendGroupsOf(text);
  SectionEdit edit;
  const GroupChange answer = change(fresh, edit);
  if (answer != GroupChange::Done) return answer;
  const std::string written = EditedText(text, edit);
  std::error_code ec;
  std::filesystem::create_directories(std::filesystem::path(path_).parent_path(), ec);
  if (!WriteFileAtomic(path_, written, kSharedFileMode)) return GroupChange::WriteFailed;
  (void)GrantEveryoneAccess(path_.c_str());
  // The list holds what the file now holds.
  CListOfModuleGroups result(path_, lockFolder_);
  result.AppendGroupsOf(written);
  groups_ = std::move(result.groups_);
  return GroupChange::Done;
}

CModuleGroup &CListOfModuleGroups::GroupNamed(const std::string &name) {
  if (CModuleGroup *group = FindGroup(name)) return *group;
  groups_.push_back(std::make_unique<CModuleGroup>(name));
  return *groups_.back();
}

GroupChange CListOfModuleGroups::NewGroup(const std::string &name, const std::vector<std::string> &modules) {
  if (name.empty()) return GroupChange::EmptyName;
  return Change([&](CListOfModuleGroups &fresh, SectionEdit &edit) {
    if (fresh.FindGroup(name)) return GroupChange::NameTaken;
    auto group = std::make_unique<CModuleGroup>(name);
    for (const std::string &module : modules) group->AddModule(module);
    edit.section = name;
    edit.group = group.get();
    fresh.groups_.push_back(std::move(group));
    return GroupChange::Done;
  });
}

GroupChange CListOfModuleGroups::AddToGroup(const std::string &name,
                                            const std::vector<std::string> &modules) {
  if (name.empty()) return GroupChange::EmptyName;
  return Change([&](CListOfModuleGroups &fresh, SectionEdit &edit) {
    CModuleGroup &group = fresh.GroupNamed(name);
    for (const std::string &module : modules) group.AddModule(module);
    edit.section = group.Name();
    edit.group = &group;
    return GroupChange::Done;
  });
}

GroupChange CListOfModuleGroups::AddMissingToGroup(const std::string &name,
                                                   const std::vector<std::string> &modules) {
  if (name.empty()) return GroupChange::EmptyName;
  return Change([&](CListOfModuleGroups &fresh, SectionEdit &edit) {
    CModuleGroup &group = fresh.GroupNamed(name);
    for (const std::string &module : modules)
      if (group.FindModule(module) < 0) group.AddModule(module);
    edit.section = group.Name();
    edit.group = &group;
    return GroupChange::Done;
  });
}

GroupChange CListOfModuleGroups::ReplaceGroup(const std::string &name,
                                              const std::vector<std::string> &modules) {
  if (name.empty()) return GroupChange::EmptyName;
  return Change([&](CListOfModuleGroups &fresh, SectionEdit &edit) {
    CModuleGroup &group = fresh.GroupNamed(name);
    group.ClearModules();
    for (const std::string &module : modules) group.AddModule(module);
    edit.section = group.Name();
    edit.group = &group;
    return GroupChange::Done;
  });
}

GroupChange CListOfModuleGroups::RenameGroup(const std::string &oldName, const std::string &newName,
                                             bool exact) {
  if (newName.empty()) return GroupChange::EmptyName;
  return Change([&](CListOfModuleGroups &fresh, SectionEdit &edit) {
    int index = -1;
    CModuleGroup *group = fresh.FindGroup(oldName, &index, exact);
    if (!group) return GroupChange::NotFound;
    for (size_t i = 0; i < fresh.groups_.size(); ++i)
      if ((exact || static_cast<int>(i) != index) && SameNoCase(fresh.groups_[i]->Name(), newName))
        return GroupChange::NameTaken;
    edit.section = group->Name();
    edit.newName = newName;
    return GroupChange::Done;
  });
}

GroupChange CListOfModuleGroups::RemoveGroup(const std::string &name, bool exact) {
  return Change([&](CListOfModuleGroups &fresh, SectionEdit &edit) {
    CModuleGroup *group = fresh.FindGroup(name, nullptr, exact);
    if (!group) return GroupChange::NotFound;
    edit.section = group->Name();
    return GroupChange::Done;
  });
}

GroupChange CListOfModuleGroups::RemoveModule(const std::string &name, const std::string &module,
                                              bool exact) {
  return Change([&](CListOfModuleGroups &fresh, SectionEdit &edit) {
    CModuleGroup *group = fresh.FindGroup(name, nullptr, exact);
    if (!group || !group->RemoveModule(module)) return GroupChange::NotFound;
    edit.section = group->Name();
    edit.group = group;
    return GroupChange::Done;
  });
}

}  // namespace kx
