// The process's list of registered modules and aliases, read from and written
// back to the module registration folder.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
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

// The registrations are read as they are asked for: a lookup by name reads the
// one file named after the module (Roster always names a registration file so),
// and only the calls that need every record (the count, an enumeration beyond
// the records read, the compiled count) read the whole folder. So a program
// that looks up or registers a few modules pays for those, not for every
// module of the installation. A file whose name is not its module's is found
// once the whole folder is read.
class CListOfMibModules {
 public:
  CListOfMibModules() = default;
  virtual ~CListOfMibModules() = default;

  // Builds the folders and reads the aliases; registrations follow as asked for.
  BOOL Init();
  // Init, then every registration at once.
  BOOL InitComplete();
  // Empties the list; it then reads nothing more until the next Init.
  void RemoveAll();

  [[nodiscard]] int Count();
  [[nodiscard]] int CompiledCount();
  [[nodiscard]] DWORD LastError() const { return lastError_; }
  void SetLastError(DWORD code) { lastError_ = code; }

  // Index of the record named exactly NAME (letter case counts), or -1.
  [[nodiscard]] int Find(const char *name);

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
  void FinishInterruptedSaves();
  void ReadAllRegistrations();
  int ReadRegistration(const char *name);
  void ReadAliases();
  [[nodiscard]] int FindRead(const char *name) const;
  bool Add(std::unique_ptr<CMibModule> record, bool replaceSource, bool replaceDatabase);
  void Append(std::unique_ptr<CMibModule> record);
  void Reindex();
  [[nodiscard]] std::string FileOf(const CMibModule &record) const;
  static bool Merge(CMibModule &existing, const CMibModule &added, bool replaceSource, bool replaceDatabase);
  [[nodiscard]] bool WriteRegistration(CMibModule &record);
  BOOL WriteAliasesExcept(const CMibModule *skipped);
  void NoteAliasChange(const std::string &name, std::optional<std::string> target);
  [[nodiscard]] bool RemoveRegistrationFile(const CMibModule &record);

  std::vector<std::unique_ptr<CMibModule>> records_;
  std::unordered_map<std::string, int> positions_;  // name -> first record of that name
  // The aliases registered (name -> target) or taken away (no target) here
  // since the aliases file was last written, in the order they changed.
  std::vector<std::pair<std::string, std::optional<std::string>>> aliasChanges_;
  bool complete_ = true;  // every registration file has been read
  std::string rootFolder_;
  std::string registrationsFolder_;
  std::string aliasesFolder_;
  kx::CLockFile lock_;
  DWORD lastError_ = 0;
};

}  // namespace Roster_DLL
