// The module groups file as this window sees it: a view over the suite's
// shared groups list, whose reading and read-change-write under the
// "SMI Modules" folder's lock are the ones every program uses.
#include <QString>

#include "datafolders/module_groups.h"
#include "main/MibGroups.h"
#include "platform/text.h"

namespace {

// Group names compare as the groups file's own look-up compares them: byte
// by byte, the ASCII letters without regard to case, so that a name found
// here is the group a change then writes.
bool SameNoCase(const std::string &a, const std::string &b) {
  return kx::EqualsNoCase(a, b);
}

TGroupResult ResultOf(kx::GroupChange change) {
  switch (change) {
    case kx::GroupChange::Done:
      return TGroupResult::Done;
    case kx::GroupChange::NotFound:
      return TGroupResult::NotFound;
    case kx::GroupChange::NameTaken:
      return TGroupResult::NameTaken;
    default:
      return TGroupResult::Failed;
  }
}

}  // namespace

std::string TMibGroup::MembersText() const {
  std::string text;
  for (const std::string &m : members) text += (text.empty() ? "" : ", ") + m;
  return text;
}

std::vector<std::string> SplitModuleList(const std::string &text) {
  std::vector<std::string> names;
  for (const QString &part : QString::fromStdString(text).split(QLatin1Char(','))) {
    const QString name = part.trimmed();
    if (!name.isEmpty()) names.push_back(name.toStdString());
  }
  return names;
}

TMibGroupsFile::TMibGroupsFile(std::string path, std::string lockFolder)
    : path_(std::move(path)), lockFolder_(std::move(lockFolder)) {}

std::vector<TMibGroup> TMibGroupsFile::Read() const {
  kx::CListOfModuleGroups list(path_, lockFolder_);
  std::vector<TMibGroup> groups;
  if (!list.Load()) return groups;
  for (const auto &group : list.Groups()) groups.push_back({group->Name(), group->Modules()});
  return groups;
}

int TMibGroupsFile::Find(const std::vector<TMibGroup> &groups, const std::string &name) {
  for (size_t i = 0; i < groups.size(); ++i)
    if (SameNoCase(groups[i].name, name)) return static_cast<int>(i);
  return -1;
}

std::string TMibGroupsFile::ProposeName(const std::vector<TMibGroup> &groups) {
  const std::string base = "New MIB Group";
  if (Find(groups, base) < 0) return base;
  for (int n = 1; n <= 10000; ++n) {
    const std::string name = base + " (" + std::to_string(n) + ")";
    if (Find(groups, name) < 0) return name;
  }
  return base;
}

TGroupResult TMibGroupsFile::Save(const std::string &name, const std::vector<std::string> &modules,
                                  TGroupWrite mode) {
  kx::CListOfModuleGroups list(path_, lockFolder_);
  if (mode == TGroupWrite::Append) return ResultOf(list.AddMissingToGroup(name, modules));
  // Written afresh: each module once, in the order given.
  std::vector<std::string> members;
  for (const std::string &m : modules)
    if (std::find(members.begin(), members.end(), m) == members.end()) members.push_back(m);
  return ResultOf(list.ReplaceGroup(name, members));
}

TGroupResult TMibGroupsFile::Rename(const std::string &oldName, const std::string &newName) {
  kx::CListOfModuleGroups list(path_, lockFolder_);
  return ResultOf(list.RenameGroup(oldName, newName));
}

TGroupResult TMibGroupsFile::Delete(const std::string &name) {
  kx::CListOfModuleGroups list(path_, lockFolder_);
  return ResultOf(list.RemoveGroup(name, true));
}
