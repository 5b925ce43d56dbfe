// The rows and rules of the "SNMPv3 USM User Profiles" dialog apart from its
// window: the profiles of the "Usm" folder (those of agent profiles left
// out), their sorting and live search, and the checks and steps of new,
// duplicate, rename and delete with their messages.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class TUsmUser;

struct TUsmUserRow {
  std::string name;          // the profile name
  std::string securityName;  // the security name
  std::string levelText;     // "No security", "Authentication", "Authentication and privacy"
  int64_t level = 0;         // 0, 1, 2
};

// A message to show: its instruction and content; empty when none.
struct TUsmUsersMessage {
  std::string instruction;
  std::string content;
  bool error = false;  // an error, else information
  [[nodiscard]] bool empty() const { return instruction.empty(); }
};

// The live search's option bits.
enum TUsmUsersSearchBit {
  usbName = 0,
  usbSecurityName = 1,
  usbSecurityLevel = 2,
  usbMatchCase = 3,
  usbWholeWord = 4
};

class TUsmUsersModel {
 public:
  // Reads the "Usm" folder (or the given folder): one row per profile,
  // sorted by name without regard to case.
  void UpdateUsers();
  void UpdateUsersFrom(const std::string &folder);
  [[nodiscard]] const std::vector<TUsmUserRow> &Rows() const { return rows_; }
  // Sorts by column 0 name, 1 security name, 2 level text.
  void SortColumnIndex(int column, bool ascending);
  // The rows that match, in order: a row matches when a column whose bit
  // is set matches (name, security name, level text).
  using TextMatch = std::function<bool(const std::string &text)>;
  [[nodiscard]] std::vector<intptr_t> Search(const std::vector<bool> &filter, const TextMatch &match) const;
  // The row of a name, -1 when none.
  [[nodiscard]] int IndexOf(const std::string &name) const;

  // Whether a name is taken by a file of the folder (any letter case,
  // hidden profiles included), other than the file of `except`.
  [[nodiscard]] bool NameTaken(const std::string &name, const std::string &except = {}) const;
  // The check of a new or edited profile's name N (O the old one):
  // empty when N may be written.
  [[nodiscard]] TUsmUsersMessage CheckEditedName(const std::string &newName,
                                                 const std::string &oldName) const;
  // The check of a duplicate's name.
  [[nodiscard]] TUsmUsersMessage CheckDuplicateName(const std::string &newName) const;
  // Writes user under newName and removes oldName's file when the name
  // changed; false when the write failed.
  bool SaveEditedUser(TUsmUser &user, const std::string &newName, const std::string &oldName);
  bool Duplicate(const std::string &source, const std::string &newName);
  // The error message of a profile that could not be written under name.
  [[nodiscard]] TUsmUsersMessage SaveFailedMessage(const std::string &name) const;
  // Renames a profile; the message of a failure (then *restart tells that
  // the caption goes back into editing). Empty on success.
  TUsmUsersMessage Rename(const std::string &oldName, const std::string &newName, bool *restart);
  bool Delete(const std::string &name);

  [[nodiscard]] const std::string &Folder() const { return folder_; }

 private:
  std::string folder_;
  std::vector<TUsmUserRow> rows_;
};

// "No security", "Authentication" or "Authentication and privacy".
[[nodiscard]] std::string UsmSecurityLevelText(int level);
