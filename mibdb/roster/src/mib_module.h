// One registered module or global alias, as the registration library holds it.
#pragma once

#include <optional>
#include <string>
#include <utility>

#include "platform/types.h"

namespace Roster_DLL {

// A module record holds a name and any of source path, database path and
// root OID; an alias record holds a name and an alias target only. The
// setters keep the two kinds apart by clearing the other side.
class CMibModule {
 public:
  CMibModule() = default;
  virtual ~CMibModule() = default;

  [[nodiscard]] const std::optional<std::string> &Name() const { return name_; }
  [[nodiscard]] const std::optional<std::string> &AliasOf() const { return aliasOf_; }
  [[nodiscard]] const std::optional<std::string> &SourcePath() const { return sourcePath_; }
  [[nodiscard]] const std::optional<std::string> &DatabasePath() const { return databasePath_; }
  [[nodiscard]] const std::optional<std::string> &RootOid() const { return rootOid_; }
  [[nodiscard]] bool IsAlias() const { return isAlias_; }
  [[nodiscard]] bool Changed() const { return changed_; }
  void MarkUnchanged() {
    changed_ = false;
    changedFields_ = 0;
  }
  // Takes, from a later reading of the record's file, each of root OID,
  // database path and source path that this record has not changed since it
  // was read or written: another program may have registered it anew since.
  void TakeUnchangedFrom(const CMibModule &onDisk);

  // Each returns false only for a null text (or a source path that cannot be made full).
  [[nodiscard]] bool SetName(const char *name);
  [[nodiscard]] bool SetAliasOf(const char *target);
  [[nodiscard]] bool SetSourcePath(const char *path);
  [[nodiscard]] bool SetDatabasePath(const char *path);
  [[nodiscard]] bool SetRootOid(const char *oid);

  void ClearAliasOf();
  void ClearSourcePath() { Clear(sourcePath_, kSourceField); }
  void ClearDatabasePath() { Clear(databasePath_, kDatabaseField); }
  void ClearRootOid() { Clear(rootOid_, kRootOidField); }

  // Fills the record from a registration file; false when the file cannot be
  // read or names no module (or a module whose name cannot name a file).
  [[nodiscard]] bool LoadFromFile(const std::string &path);

  // The registration file the record was read from or last written to;
  // empty for a record that has none yet.
  [[nodiscard]] const std::string &File() const { return file_; }
  void SetFile(std::string path) { file_ = std::move(path); }

 private:
  enum Field : unsigned { kNoField = 0, kRootOidField = 1, kDatabaseField = 2, kSourceField = 4 };
  bool Store(std::optional<std::string> &field, const char *text, Field which = kNoField);
  void Clear(std::optional<std::string> &field, Field which = kNoField);
  void LeaveAlias();

  std::optional<std::string> name_;
  std::optional<std::string> aliasOf_;
  std::optional<std::string> sourcePath_;
  std::optional<std::string> databasePath_;
  std::optional<std::string> rootOid_;
  std::string file_;
  bool isAlias_ = false;
  bool changed_ = false;
  unsigned changedFields_ = 0;  // the Field values changed since the last reading or writing
};

// Turns a path into a full, normalised path; empty when that fails.
[[nodiscard]] std::string FullPath(const char *path);

}  // namespace Roster_DLL
