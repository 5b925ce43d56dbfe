// The compiler's one door to the module registration library: reading the
// registrations, registering compiled modules and forgetting source paths.
#pragma once

#include <cstdint>
#include <string>

namespace anvil {

struct RegisteredModule {
  std::string name;
  bool hasSource = false, hasDatabase = false, hasRootOid = false;
  std::string sourcePath, databasePath, rootOid;
};

class IModuleRegistry {
 public:
  virtual ~IModuleRegistry() = default;
  virtual bool Init() = 0;
  virtual void Destroy() = 0;
  // False for an entry that cannot be read or is an alias.
  virtual bool Entry(int32_t index, RegisteredModule &out) = 0;
  // The registered module of that name (letter case aside); false for none or an alias.
  virtual bool Lookup(const std::string &name, RegisteredModule &out) = 0;
  virtual bool Register(const std::string &name, const char *sourcePath, const char *databasePath,
                        const char *rootOid, bool overwriteSource, bool overwriteDatabase) = 0;
  virtual bool Write() = 0;
  virtual bool UnregisterSource(const std::string &name) = 0;
};

IModuleRegistry &ModuleRegistry();

}  // namespace anvil
