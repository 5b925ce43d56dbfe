// The front end's records of modules: one registered module (CMibModule),
// the ordered list of them searched by name (CListOfMibModules), and a
// module that a MIB tree window has loaded (CLoadedModule).
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace loom {

class CMibModule {
 public:
  CMibModule() = default;
  explicit CMibModule(std::string name) : name_(std::move(name)) {}

  // Each setter ignores an empty text; the source path is stored as a full path.
  void SetName(std::string_view name);
  void SetSourcePath(std::string_view path);
  void SetDatabasePath(std::string_view path);
  void SetRootOid(std::string_view oid);
  // Setting a target makes the record an alias.
  void SetAliasTarget(std::string_view target);
  void ClearSourcePath() { source_.clear(); }
  void ClearDatabasePath() { database_.clear(); }
  void ClearRootOid() { rootOid_.clear(); }
  void ClearAliasTarget() {
    alias_.clear();
    isAlias_ = false;
  }

  [[nodiscard]] const std::string &Name() const { return name_; }
  [[nodiscard]] const std::string &SourcePath() const { return source_; }
  [[nodiscard]] const std::string &DatabasePath() const { return database_; }
  [[nodiscard]] const std::string &RootOid() const { return rootOid_; }
  [[nodiscard]] const std::string &AliasTarget() const { return alias_; }
  [[nodiscard]] bool IsAlias() const { return isAlias_; }

  // Copies the paths, root OID and alias target that this record has into TARGET.
  void CopyTo(CMibModule &target) const;

  // Marks of the list row made from the record, and of the aliases page.
  bool compiled = false;
  bool hasSource = false;
  bool committed = false;
  bool removed = false;

 private:
  std::string name_, source_, database_, rootOid_, alias_;
  bool isAlias_ = false;
};

class CListOfMibModules {
 public:
  // The first record of that name (exact letter case); an alias leads on to
  // its target. An alias chain that comes back on itself ends after as many
  // steps as there are records. Null (index -1) when none.
  [[nodiscard]] CMibModule *Find(std::string_view name, int *index = nullptr) const;
  // Merges the record into the one found for its name (the new record is
  // then dropped), else appends it. False for a null record or one without
  // a name.
  bool Add(std::unique_ptr<CMibModule> record);
  // Removes the record Find finds (so an alias's name removes its target).
  void Remove(std::string_view name);
  void Clear() { records_.clear(); }
  void Insert(size_t position, std::unique_ptr<CMibModule> record);
  [[nodiscard]] CMibModule *GetAt(size_t index) const;
  [[nodiscard]] size_t Count() const { return records_.size(); }

 private:
  std::vector<std::unique_ptr<CMibModule>> records_;
};

class CLoadedModule {
 public:
  // FALSE for an empty name. The load name is "SmiFile:" + path when a file
  // is given, else the module name.
  bool Set(std::string_view name, std::string_view filePath = {});
  [[nodiscard]] const std::string &Name() const { return name_; }
  [[nodiscard]] const std::string &FilePath() const { return file_; }
  [[nodiscard]] const std::string &LoadName() const { return loadName_; }
  // Set by the window once the module is in its tree.
  bool inTree = false;

 private:
  std::string name_, file_, loadName_;
};

}  // namespace loom
