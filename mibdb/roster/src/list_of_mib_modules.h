// The process's list of registered modules and aliases, read from and written
// back to the module registration folder.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "datafolders/lock_file.h"
#include "mib_module.h"

namespace Roster_DLL {

// Last error codes of the registration library.
enum RosterError : DWORD {
  kErrListExists = 3,
  kErrCannotCreate = 4,
  kErrBadIndex = 5,
  kErrNoSuchValue = 6,
  kErrTruncated = 7,
  kErrNoName = 8,
  kErrCannotStore = 9,
  kErrAliasWithValues = 11,
  kErrNoList = 145,
};

// Item types of an enumeration, one bit each.
enum ItemType : DWORD {
  kItemName = 1,
  kItemSource = 2,
  kItemDatabase = 4,
  kItemRootOid = 8,
  kItemAlias = 16
};

// Unregister kinds.
enum UnregisterKind : DWORD { kForgetDatabase = 1, kForgetSource = 2, kRemoveAlias = 4, kRemoveModule = 7 };

class CListOfMibModules {
 public:
  CListOfMibModules() = default;
  virtual ~CListOfMibModules() = default;

  // Builds the folders and reads every registration and the aliases.
  BOOL Init();
  void RemoveAll();

  [[nodiscard]] int Count() const { return static_cast<int>(records_.size()); }
  [[nodiscard]] int CompiledCount() const { return compiledCount_; }
  [[nodiscard]] DWORD LastError() const { return lastError_; }
  void SetLastError(DWORD code) { lastError_ = code; }

  // Index of the record named NAME (ignoring letter case), or -1.
  [[nodiscard]] int Find(const char *name) const;

  BOOL Enumerate(int index, DWORD itemType, char *buffer, DWORD size, int *flags);
  BOOL Register(const char *name, const char *source, const char *database, const char *rootOid,
                const char *aliasOf, int replaceSource, int replaceDatabase);
  BOOL Unregister(const char *name, DWORD kind);
  BOOL WriteToRegistry();
  BOOL WriteAliases() { return WriteAliasesExcept(nullptr); }

  [[nodiscard]] const std::string &RootFolder() const { return rootFolder_; }
  [[nodiscard]] const std::string &RegistrationsFolder() const { return registrationsFolder_; }
  [[nodiscard]] const std::string &AliasesFolder() const { return aliasesFolder_; }

 private:
  void BuildFolders();
  void ReadRegistrations();
  void ReadAliases();
  bool Add(std::unique_ptr<CMibModule> record, bool replaceSource, bool replaceDatabase);
  static bool Merge(CMibModule &existing, const CMibModule &added, bool replaceSource, bool replaceDatabase);
  [[nodiscard]] bool WriteRegistration(CMibModule &record);
  BOOL WriteAliasesExcept(const CMibModule *skipped);
  [[nodiscard]] bool RemoveRegistrationFile(const std::string &name);

  std::vector<std::unique_ptr<CMibModule>> records_;
  int compiledCount_ = 0;
  std::string rootFolder_;
  std::string registrationsFolder_;
  std::string aliasesFolder_;
  kx::CLockFile lock_;
  DWORD lastError_ = 0;
};

}  // namespace Roster_DLL
