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
  void MarkUnchanged() { changed_ = false; }

  // Each returns false only for a null text (or a source path that cannot be made full).
  [[nodiscard]] bool SetName(const char *name);
  [[nodiscard]] bool SetAliasOf(const char *target);
  [[nodiscard]] bool SetSourcePath(const char *path);
  [[nodiscard]] bool SetDatabasePath(const char *path);
  [[nodiscard]] bool SetRootOid(const char *oid);

  void ClearAliasOf();
  void ClearSourcePath() { Clear(sourcePath_); }
  void ClearDatabasePath() { Clear(databasePath_); }
  void ClearRootOid() { Clear(rootOid_); }

  // Fills the record from a registration file; false when the file cannot be
  // read or names no module (or a module whose name cannot name a file).
  [[nodiscard]] bool LoadFromFile(const std::string &path);

  // The registration file the record was read from or last written to;
  // empty for a record that has none yet.
  [[nodiscard]] const std::string &File() const { return file_; }
  void SetFile(std::string path) { file_ = std::move(path); }

 private:
  bool Store(std::optional<std::string> &field, const char *text);
  void Clear(std::optional<std::string> &field);
  void LeaveAlias();

  std::optional<std::string> name_;
  std::optional<std::string> aliasOf_;
  std::optional<std::string> sourcePath_;
  std::optional<std::string> databasePath_;
  std::optional<std::string> rootOid_;
  std::string file_;
  bool isAlias_ = false;
  bool changed_ = false;
};

// Turns a path into a full, normalised path; empty when that fails.
[[nodiscard]] std::string FullPath(const char *path);

}  // namespace Roster_DLL
