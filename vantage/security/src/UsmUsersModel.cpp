// The users dialog's rows and rules.
#include "security/UsmUsersModel.h"

#include <dirent.h>

#include <QString>
#include <algorithm>

#include "common/ShellFolders.h"
#include "security/UsmSecurityRules.h"
#include "security/UsmUser.h"

namespace {

// Row sorting uses this order. Going through QString makes the folding cover letters beyond ASCII,
// and a plain byte compare would put "Zeta" before "alpha". Two strings that differ in case alone
// are neither one less than the other.
bool LessNoCase(const std::string &a, const std::string &b) {
  return QString::fromStdString(a).compare(QString::fromStdString(b), Qt::CaseInsensitive) < 0;
}

// Uses the same folding as LessNoCase, so the clash checks and the sort agree on which names are
// equal.
bool SameNoCase(const std::string &a, const std::string &b) {
  return QString::fromStdString(a).compare(QString::fromStdString(b), Qt::CaseInsensitive) == 0;
}

// Letter case counts here. A name shorter than the prefix is compared as it is and gives false.
bool IsAgentProfileUser(const std::string &name) {
  const std::string prefix = kAgentProfileUserPrefix;
  return name.compare(0, prefix.size(), prefix) == 0;
}

std::string Quoted(const std::string &name) {
  return "\"" + name + "\"";
}

// The stems of the folder's ".uufx" files, in any letter case.
std::vector<std::string> UufxStems(const std::string &folder) {
  std::vector<std::string> stems;
  DIR *dir = opendir(folder.c_str());
  // A folder that cannot be opened gives an empty list, not an error.
  if (!dir) return stems;
  while (dirent *entry = readdir(dir)) {
    const std::string name = entry->d_name;
    // More than five characters means that at least one stands before the suffix: "Lab.UUFX" gives
    // "Lab", a file named just ".uufx" is skipped.
    if (name.size() > 5 && SameNoCase(name.substr(name.size() - 5), ".uufx"))
      stems.push_back(name.substr(0, name.size() - 5));
  }
  closedir(dir);
  return stems;
}

}  // namespace

std::string UsmSecurityLevelText(int level) {
  switch (level) {
    case slAuth:
      return "Authentication";
    case slAuthPriv:
      return "Authentication and privacy";
    // Values other than the two above end here, so the text is never empty.
    default:
      return "No security";
  }
}

void TUsmUsersModel::UpdateUsers() {
  UpdateUsersFrom(UsmUserFolder(false));
}

// Rebuilds the rows from nothing, so indexes taken earlier from Search or IndexOf no longer hold.
// The folder is remembered because NameTaken and SaveFailedMessage work on it later. names and
// paths are parallel lists: entry i of both describes one file.
void TUsmUsersModel::UpdateUsersFrom(const std::string &folder) {
  folder_ = folder;
  rows_.clear();
  std::vector<std::string> names, paths;
  TSnmpUsm::EnumUsersXml(folder, names, &paths);
  for (size_t i = 0; i < names.size(); ++i) {
    // Agent profile users get no row, yet NameTaken still counts them because it reads the folder
    // and not the rows.
    if (IsAgentProfileUser(names[i])) continue;
    // A new object for each file keeps the values of one user out of the next row. The result of
    // the read is dropped, so a file that fails to load still gets its row.
    TUsmUser user;
    (void)user.ReadUserFromUufxXmlFile(paths[i], nullptr);
    const int level = static_cast<int>(user.GetSecurityLevel());
    rows_.push_back({names[i], user.GetUserSecurityName(), UsmSecurityLevelText(level), level});
  }
  SortColumnIndex(0, true);
}

// Column 1 is the security name, 2 the level text, and other numbers mean the profile name. Levels
// sort by wording: ascending gives "Authentication", "Authentication and privacy", "No security".
void TUsmUsersModel::SortColumnIndex(int column, bool ascending) {
  // The written return type keeps this a reference; a deduced one would copy a string at each
  // comparison.
  auto key = [column](const TUsmUserRow &r) -> const std::string & {
    return column == 1 ? r.securityName : column == 2 ? r.levelText : r.name;
  };
  // Being stable, the sort leaves rows with equal keys in their previous order.
  std::stable_sort(rows_.begin(), rows_.end(), [&](const TUsmUserRow &a, const TUsmUserRow &b) {
    // Descending swaps the operands instead of negating the result: a negated "less" would be true
    // for equal keys, which std::stable_sort does not allow.
    return ascending ? LessNoCase(key(a), key(b)) : LessNoCase(key(b), key(a));
  });
}

// A row is found when one of the enabled columns matches. The indexes refer to the current order
// and last until the next sort or update.
std::vector<intptr_t> TUsmUsersModel::Search(const std::vector<bool> &filter, const TextMatch &match) const {
  // A filter shorter than the column number counts as switched off, so a short or empty vector is
  // never read past its end.
  auto bit = [&](int n) { return static_cast<size_t>(n) < filter.size() && filter[static_cast<size_t>(n)]; };
  std::vector<intptr_t> found;
  for (size_t i = 0; i < rows_.size(); ++i) {
    const TUsmUserRow &r = rows_[i];
    if ((bit(usbName) && match(r.name)) || (bit(usbSecurityName) && match(r.securityName)) ||
        (bit(usbSecurityLevel) && match(r.levelText)))
      found.push_back(static_cast<intptr_t>(i));
  }
  return found;
}

// Case counts here, unlike in NameTaken: "router" does not find "Router". The result is -1 when
// there is no such row.
int TUsmUsersModel::IndexOf(const std::string &name) const {
  for (size_t i = 0; i < rows_.size(); ++i)
    if (rows_[i].name == name) return static_cast<int>(i);
  return -1;
}

bool TUsmUsersModel::NameTaken(const std::string &name, const std::string &except) const {
  // Before the first update folder_ is empty, and the default user folder is searched.
  const std::string folder = folder_.empty() ? UsmUserFolder(false) : folder_;
  std::vector<std::string> names;
  TSnmpUsm::EnumUsersXml(folder, names, nullptr);
  // File stems join the enumerated names, so a file blocks its name even if the enumeration did
  // not report it. Duplicates in the list do no harm.
  for (const std::string &stem : UufxStems(folder)) names.push_back(stem);
  // The exemption needs three names equal but for case. With except "router", the new name
  // "Router" is free although "router" exists; with an empty except it is taken.
  return std::any_of(names.begin(), names.end(), [&](const std::string &taken) {
    return SameNoCase(taken, name) &&
           !(!except.empty() && SameNoCase(taken, except) && SameNoCase(name, except));
  });
}

// An empty message means the name is accepted. An unchanged name passes before the other checks,
// and the character check comes before the clash check, so a name failing both is reported for its
// characters.
TUsmUsersMessage TUsmUsersModel::CheckEditedName(const std::string &newName,
                                                 const std::string &oldName) const {
  if (!oldName.empty() && newName == oldName) return {};
  if (FindInvalidFileNameChar(newName))
    return {"User profile " + Quoted(newName) + " contains invalid characters.", UsmProfileNameCharsMessage(),
            false};
  if (NameTaken(newName, oldName))
    return {"User profile " + Quoted(newName) + " already exist.",
            "Choose different name for SNMPv3 USM User Profile and repeat the action.", false};
  return {};
}

// There is no old name to exempt here, so a copy may not differ from its source in case alone. An
// empty name is refused with the clash message.
TUsmUsersMessage TUsmUsersModel::CheckDuplicateName(const std::string &newName) const {
  if (FindInvalidFileNameChar(newName))
    return {"User profile " + Quoted(newName) + " contains invalid characters.", UsmProfileNameCharsMessage(),
            true};
  if (newName.empty() || NameTaken(newName))
    return {"User profile " + Quoted(newName) + " already exist.",
            "Select SNMPv3 USM User Profile and repeat the action.", true};
  return {};
}

bool TUsmUsersModel::SaveEditedUser(TUsmUser &user, const std::string &newName, const std::string &oldName) {
  user.SetUserName(newName);
  // The new file is written before the old one is touched, so a failed write leaves the old
  // profile in place.
  if (!user.WriteUser(newName, false)) return false;
  if (!oldName.empty() && newName != oldName) {
    TUsmUser old;
    if (old.ReadUser(oldName, false)) (void)old.DeleteUser(oldName, false);
  }
  return true;
}

// Does not check newName itself; CheckDuplicateName is the check to run first. The preparation
// works on the loaded user, so it has to follow ReadUser and precede WriteUser.
bool TUsmUsersModel::Duplicate(const std::string &source, const std::string &newName) {
  TUsmUser user;
  if (!user.ReadUser(source, false)) return false;
  user.PrepareUserForDuplication();
  user.SetUserName(newName);
  return user.WriteUser(newName, false);
}

TUsmUsersMessage TUsmUsersModel::SaveFailedMessage(const std::string &name) const {
  const std::string folder = folder_.empty() ? UsmUserFolder(false) : folder_;
  return {"Error saving file " + folder + "/" + name + ".uufx.", std::string(), true};
}

// A message with *restart true asks for another name; with *restart false a file operation failed.
// An empty message means success.
TUsmUsersMessage TUsmUsersModel::Rename(const std::string &oldName, const std::string &newName,
                                        bool *restart) {
  *restart = false;
  // A change of case alone must skip NameTaken, which would find the profile's own file and
  // refuse.
  const bool caseOnly = newName != oldName && SameNoCase(newName, oldName);
  if (newName == oldName || (!caseOnly && NameTaken(newName))) {
    *restart = true;
    return {"USM User profile " + Quoted(newName) + " already exist.",
            "Choose different name for SNMPv3 USM User Profile and repeat the action.", false};
  }
  if (FindInvalidFileNameChar(newName)) {
    *restart = true;
    return {"User profile " + Quoted(newName) + " contains invalid characters.", UsmProfileNameCharsMessage(),
            false};
  }
  TUsmUser user;
  if (!user.ReadUser(oldName, false))
    return {"Failed to read old USM User profile " + Quoted(oldName) + ".",
            "Failed to read the USM User from file.", true};
  user.SetUserName(newName);
  if (!user.WriteUser(newName, false))
    return {"Failed to write new USM User profile " + Quoted(newName) + ".",
            "Failed to write the USM User to file.", true};
  // A change of letter case only: the new file replaced the old one where
  // names ignore case; elsewhere the old file goes.
  TUsmUser old;
  if (old.ReadUser(oldName, false) && !old.DeleteUser(oldName, false))
    return {"Failed to delete old USM User profile " + Quoted(oldName) + ".",
            "Failed to delete the USM User to file.", true};
  return {};
}

// Gives false for a profile that cannot be read, so deleting the same name twice fails the second
// time.
bool TUsmUsersModel::Delete(const std::string &name) {
  TUsmUser user;
  return user.ReadUser(name, false) && user.DeleteUser(name, false);
}
