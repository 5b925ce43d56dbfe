// The rules of the info window properties dialog without its widgets: the
// edited query set, its modified mark and caption, delete and move, loading
// and saving in both formats, and the default and factory sets.
#pragma once

#include <string>

#include "common/QueryEntries.h"

class TInfoPropertiesModel {
 public:
  TInfoPropertiesModel() = default;
  ~TInfoPropertiesModel() { ClearQueryEntryList(list_); }
  TInfoPropertiesModel(const TInfoPropertiesModel &) = delete;
  TInfoPropertiesModel &operator=(const TInfoPropertiesModel &) = delete;

  // A copy of the window's set; not modified.
  void SetQueryList(const TQueryEntryList &list);
  [[nodiscard]] const TQueryEntryList &QueryList() const { return list_; }
  [[nodiscard]] int Count() const { return static_cast<int>(list_.size()); }
  [[nodiscard]] PQueryEntry Entry(int index) const;

  // Appends an entry of the condition dialog's data; the set is modified.
  bool Add(DWORD kind, const std::string &start, const std::string &range, const TStringList *instances);
  // Replaces the entry; instances are kept unless the kind takes them.
  bool Edit(int index, DWORD kind, const std::string &start, const std::string &range,
            const TStringList *instances);
  // The message for a start or range text that is not an OID (the first of
  // the two that fails), empty when both parse or are empty.
  [[nodiscard]] static std::string OidTextError(const std::string &start, const std::string &range);
  // Removes the entry; returns the index to select (-1 when none is left).
  int Delete(int index);
  // Moves the entry one place; false at the ends.
  bool MoveUp(int index);
  bool MoveDown(int index);
  // Moves the entry so that it stands directly above (or below) target;
  // returns its new index (unchanged when it already stands there).
  int MoveTo(int source, int target, bool above);

  [[nodiscard]] bool Modified() const { return modified_; }
  void SetModified(bool modified) { modified_ = modified; }
  [[nodiscard]] const std::string &FileName() const { return fileName_; }
  // "Info Window Properties", " - " and the file name when set, " *" when modified.
  [[nodiscard]] std::string Caption() const;
  // Closing asks "Query set has changed. Save?" only for a modified, non-empty set.
  [[nodiscard]] bool AskSaveOnClose() const { return modified_ && !list_.empty(); }

  // Saves under the chosen name (letters A to Z lowered; ".mqs" binary).
  // Empty on success, else the message to show.
  [[nodiscard]] std::string Save(const std::string &chosen);
  // Loads the chosen file in place of the set; empty on success, else the
  // message (the set stays as it was).
  [[nodiscard]] std::string Load(const std::string &chosen);
  // Writes "default.mqsx" in the folder; empty on success.
  [[nodiscard]] std::string SetAsDefault(const std::string &infoFolder) const;
  // Deletes "default.mqsx" and takes the factory set; empty on success.
  [[nodiscard]] std::string FactoryDefault(const std::string &infoFolder);

  // The text of the kind in the list's second column.
  [[nodiscard]] static const char *KindText(DWORD kind);

 private:
  void Modify() { modified_ = true; }
  TQueryEntryList list_;
  bool modified_ = false;
  std::string fileName_;
};
