// The properties dialog's rules.
#include "infoquery/InfoProperties.h"

#include <filesystem>

#include "infoquery/QuerySetFiles.h"

namespace {

// With no folder the name stays relative, so the file is looked up in the process's current
// directory. SetAsDefault and FactoryDefault both build their path here, so the file one writes is
// the file the other deletes.
std::string DefaultPath(const std::string &folder) {
  return folder.empty() ? "default.mqsx" : folder + "/default.mqsx";
}

// The kinds that walk a table by chosen instances. Add and Edit use this to decide whether the
// caller's instance list applies.
bool TakesInstances(DWORD kind) {
  return kind == kQueryTableIndexes || kind == kQueryIndexesRange;
}

}  // namespace

void TInfoPropertiesModel::SetQueryList(const TQueryEntryList &list) {
  (void)CopyQueryEntryList(list_, list);
  // A list just handed in counts as unchanged, so Caption shows no star until the first edit.
  modified_ = false;
}

// Gives null for an index outside the list, negative ones included, so Edit and Delete check the
// index and the entry with one test.
PQueryEntry TInfoPropertiesModel::Entry(int index) const {
  return index >= 0 && index < Count() ? AsQueryEntry(list_[static_cast<size_t>(index)]) : nullptr;
}

bool TInfoPropertiesModel::Add(DWORD kind, const std::string &start, const std::string &range,
                               const TStringList *instances) {
  // For a table kind the start text doubles as the instance prefix. Other kinds get an empty
  // prefix and no instances, even if the caller passed some.
  const bool table = TakesInstances(kind);
  if (!OidTextError(start, range).empty() ||
      !AddQueryEntryFromText(list_, start, range, kind, table ? start : "", table ? instances : nullptr))
    return false;
  Modify();
  return true;
}

// Builds the replacement completely before touching the old entry, so a rejected text leaves the
// list and the modified mark as they were.
bool TInfoPropertiesModel::Edit(int index, DWORD kind, const std::string &start, const std::string &range,
                                const TStringList *instances) {
  const PQueryEntry old = Entry(index);
  if (!old) return false;
  // An entry switched to a kind without instances keeps its old instance list. This pointer
  // reaches into the old entry, so that entry must stay alive until the new one is built.
  const TStringList *kept = TakesInstances(kind) ? instances : old->m_Indexes.get();
  TQueryEntryList one;
  if (!OidTextError(start, range).empty() || !AddQueryEntryFromText(one, start, range, kind, start, kept))
    return false;
  // ClearQueryEntryList works on whole lists, so the old entry is released through a list of one.
  // The slot holds a stale pointer until the next statement overwrites it.
  TQueryEntryList single{list_[static_cast<size_t>(index)]};
  ClearQueryEntryList(single);
  list_[static_cast<size_t>(index)] = one.front();
  Modify();
  return true;
}

std::string TInfoPropertiesModel::OidTextError(const std::string &start, const std::string &range) {
  for (const std::string *text : {&start, &range})
    if (!IsQueryOidText(*text))
      return "\"" + *text +
             "\" is not a valid Object Identifier. Type the object identifier in numbers, such as "
             "1.3.6.1.2.1.1.5.0, or select the object from the MIB tree.";
  return {};
}

// Returns the row to select next: the one that moved into the gap, or the new last row. Deleting
// index 2 of 3 gives 1, deleting index 0 of 3 gives 0, and emptying the list gives -1.
int TInfoPropertiesModel::Delete(int index) {
  if (!Entry(index)) return -1;
  TQueryEntryList single{list_[static_cast<size_t>(index)]};
  ClearQueryEntryList(single);
  // Releasing the entry does not take its pointer out of list_, so the slot has to be erased as
  // well.
  list_.erase(list_.begin() + index);
  Modify();
  return list_.empty() ? -1 : std::min(index, Count() - 1);
}

bool TInfoPropertiesModel::MoveUp(int index) {
  if (index <= 0 || index >= Count()) return false;
  std::swap(list_[static_cast<size_t>(index)], list_[static_cast<size_t>(index - 1)]);
  Modify();
  return true;
}

bool TInfoPropertiesModel::MoveDown(int index) {
  if (index < 0 || index + 1 >= Count()) return false;
  std::swap(list_[static_cast<size_t>(index)], list_[static_cast<size_t>(index + 1)]);
  Modify();
  return true;
}

// Returns the row where the entry ends up, or the source unchanged when an index is out of range
// or the drop would not move anything.
int TInfoPropertiesModel::MoveTo(int source, int target, bool above) {
  if (source < 0 || source >= Count() || target < 0 || target >= Count()) return source;
  int destination = above ? target : target + 1;  // the place before the removal
  // Dropping an entry just above or just below itself is no move and must not mark the list as
  // modified.
  if (destination == source || destination == source + 1) return source;
  void *entry = list_[static_cast<size_t>(source)];
  list_.erase(list_.begin() + source);
  // Erasing the source shifts the later rows up by one. Moving row 0 below row 2 gives destination
  // 3, which becomes 2 after the removal.
  if (destination > source) --destination;
  list_.insert(list_.begin() + destination, entry);
  Modify();
  return destination;
}

std::string TInfoPropertiesModel::Caption() const {
  std::string caption = "Info Window Properties";
  if (!fileName_.empty()) caption += " - " + fileName_;
  if (modified_) caption += " *";
  return caption;
}

std::string TInfoPropertiesModel::Save(const std::string &chosen) {
  if (list_.empty()) return "Nothing to save.";
  fileName_.clear();
  const std::string name = QuerySetFileName(chosen);
  if (IsMqsFileName(name)) {
    if (!SaveMqsFile(name, list_)) return "Error occured while writing into file" + name + ".";
    fileName_ = name;
  } else if (!SaveQueryListXml(name, list_)) {
    return "Error occured while writing into file" + name + ".";
  }
  modified_ = false;
  return {};
}

std::string TInfoPropertiesModel::Load(const std::string &chosen) {
  fileName_.clear();
  const std::string name = QuerySetFileName(chosen);
  std::error_code ec;
  // The error_code overload reports a failed lookup as false instead of throwing, so it ends in
  // the same message as a missing file.
  if (!std::filesystem::exists(name, ec)) return "Can not open file " + name + ".";
  TQueryEntryList loaded;
  if (IsMqsFileName(name)) {
    const TMqsStatus status = LoadMqsFile(name, loaded);
    if (status != TMqsStatus::Ok) return MqsReadMessage(status, name);
  } else if (!LoadQueryListXml(name, loaded)) {
    ClearQueryEntryList(loaded);
    return "Error loading file " + name + ".";
  }
  // The current list is given up only after the file has been read, so a failed load keeps the
  // entries on screen.
  ClearQueryEntryList(list_);
  list_.swap(loaded);
  fileName_ = name;
  modified_ = false;
  return {};
}

std::string TInfoPropertiesModel::SetAsDefault(const std::string &infoFolder) const {
  if (list_.empty()) return "Nothing to save.";
  const std::string path = DefaultPath(infoFolder);
  return SaveQueryListXml(path, list_) ? std::string() : "Can not open file " + path + " for writing.";
}

std::string TInfoPropertiesModel::FactoryDefault(const std::string &infoFolder) {
  const std::string path = DefaultPath(infoFolder);
  if (!DeleteQueryListFile(path)) return "Can not delete file " + path + ".";
  (void)AddStandardQueryEntries(list_);
  return {};
}

// Kinds outside the known set get a text too, so the result is never null.
const char *TInfoPropertiesModel::KindText(DWORD kind) {
  switch (kind) {
    case kQuerySingleObject:
      return "Query object with get-request";
    case kQueryTree:
      return "Query whole tree from this object with get-next (get-bulk)";
    case kQuerySubtree:
      return "Query whole subtree from this object with get-next (get-bulk)";
    case kQueryRange:
      return "Query range with get-next (get-bulk)";
    case kQueryTableIndexes:
      return "Query table using list of instances with get-next (get-bulk)";
    case kQueryIndexesRange:
      return "Query table using list of instances to range with get-next (get-bulk)";
    default:
      return "Not assigned";
  }
}
