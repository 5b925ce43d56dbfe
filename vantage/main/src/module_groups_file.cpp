// The module groups file: reading, and each change a read-modify-write of
// the whole file under the registration folder's write lock.
#include <sys/stat.h>

#include <QString>
#include <algorithm>
#include <filesystem>
#include <functional>

#include "datafolders/data_file.h"
#include "datafolders/lock_file.h"
#include "datafolders/registration_folder.h"
#include "main/MibGroups.h"

namespace {

namespace fs = std::filesystem;

bool SameNoCase(const std::string &a, const std::string &b) {
  return QString::compare(QString::fromStdString(a), QString::fromStdString(b), Qt::CaseInsensitive) == 0;
}

std::vector<TMibGroup> GroupsOf(kx::CDataFile &file) {
  std::vector<TMibGroup> groups;
  for (const auto &section : file.Sections()) {
    if (section->name.empty()) continue;
    TMibGroup group{section->name, {}};
    for (const auto &key : section->keys)
      if (!key->value.empty()) group.members.push_back(key->value);
    groups.push_back(std::move(group));
  }
  return groups;
}

void AddGroup(kx::CDataFile &out, const std::string &name, const std::vector<std::string> &members,
              const std::string &comment) {
  (void)out.AddSection(name, comment);
  for (size_t i = 0; i < members.size(); ++i)
    (void)out.SetValue(name, "MIB_" + std::to_string(i + 1), members[i]);
}

// Copies a section of the file as it stands (keys, values and comments).
void CopySection(kx::CDataFile &out, const kx::CDataFile::Section &section) {
  (void)out.AddSection(section.name, section.comment);
  for (const auto &key : section.keys) (void)out.SetValue(section.name, key->name, key->value, key->comment);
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
  kx::CLockFile lock(lockFolder_);
  const bool locked = !lockFolder_.empty() && lock.WaitForRead(kx::kReaderLockWaitMs, kx::kReaderLockRetries);
  kx::CDataFile file;
  DWORD result = 0;
  const bool read = file.Load(path_, &result);
  if (locked) lock.Release();
  return read ? GroupsOf(file) : std::vector<TMibGroup>();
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

namespace {

// One change of the file under the write lock: the file is read afresh,
// change builds the new content from it, and the result replaces the file.
TGroupResult Change(const std::string &path, const std::string &lockFolder,
                    const std::function<TGroupResult(kx::CDataFile &in, kx::CDataFile &out)> &change) {
  kx::CLockFile lock(lockFolder);
  if (!lockFolder.empty() && !lock.WaitForWrite(kx::kWriterLockWaitMs, kx::kWriterLockRetries * 20))
    return TGroupResult::Failed;
  kx::LockFileHold hold(lock);
  kx::CDataFile in, out;
  DWORD result = 0;
  (void)in.Load(path, &result);
  const TGroupResult answer = change(in, out);
  if (answer != TGroupResult::Done) return answer;
  std::error_code ec;
  fs::create_directories(fs::path(path).parent_path(), ec);
  if (!out.Save(path, &result)) return TGroupResult::Failed;
  // Shared by the users of the machine: group-writable, never world-writable.
  (void)::chmod(path.c_str(), 0664);
  return TGroupResult::Done;
}

}  // namespace

TGroupResult TMibGroupsFile::Save(const std::string &name, const std::vector<std::string> &modules,
                                  TGroupWrite mode) {
  return Change(path_, lockFolder_, [&](kx::CDataFile &in, kx::CDataFile &out) {
    bool written = false;
    auto write = [&](const kx::CDataFile::Section *old) {
      std::vector<std::string> members;
      if (old && mode == TGroupWrite::Append)
        for (const auto &key : old->keys)
          if (!key->value.empty()) members.push_back(key->value);
      for (const std::string &m : modules)
        if (std::find(members.begin(), members.end(), m) == members.end()) members.push_back(m);
      AddGroup(out, old ? old->name : name, members, old ? old->comment : std::string());
      written = true;
    };
    for (const auto &section : in.Sections()) {
      if (section->name.empty()) continue;
      if (SameNoCase(section->name, name)) {
        if (!written) write(section.get());
      } else {
        CopySection(out, *section);
      }
    }
    if (!written) write(nullptr);
    return TGroupResult::Done;
  });
}

TGroupResult TMibGroupsFile::Rename(const std::string &oldName, const std::string &newName) {
  return Change(path_, lockFolder_, [&](kx::CDataFile &in, kx::CDataFile &out) {
    const kx::CDataFile::Section *old = nullptr;
    for (const auto &section : in.Sections()) {
      if (section->name == oldName)
        old = section.get();
      else if (!section->name.empty() && SameNoCase(section->name, newName))
        return TGroupResult::NameTaken;
    }
    if (!old) return TGroupResult::NotFound;
    for (const auto &section : in.Sections()) {
      if (section->name.empty()) continue;
      if (section.get() != old) {
        CopySection(out, *section);
        continue;
      }
      (void)out.AddSection(newName, old->comment);
      for (const auto &key : old->keys) (void)out.SetValue(newName, key->name, key->value, key->comment);
    }
    return TGroupResult::Done;
  });
}

TGroupResult TMibGroupsFile::Delete(const std::string &name) {
  return Change(path_, lockFolder_, [&](kx::CDataFile &in, kx::CDataFile &out) {
    bool found = false;
    for (const auto &section : in.Sections()) {
      if (section->name.empty()) continue;
      if (section->name == name)
        found = true;
      else
        CopySection(out, *section);
    }
    return found ? TGroupResult::Done : TGroupResult::NotFound;
  });
}
