// Module registration through the registration library (libroster.so).
#include "registry.h"

#include <vector>

#include "roster/roster.h"

namespace anvil {
namespace {

// Adapts the roster library's C-style calls to IModuleRegistry, turning integer results into bools
// and character buffers into strings. The class has no fields, so the state behind these calls is
// the library's own. Lookup turns a name into an index and then goes through Entry, so both refuse
// aliases in the same way. ModuleRegistry hands every caller the same instance.
class CRosterRegistry : public IModuleRegistry {
 public:
  // A second run in the same process (the module editor shares this code) re-reads the folder.
  bool Init() override {
    if (PrismMibInit()) return true;
    // The error code is read straight after the failed call; any error other than
    // ROSTER_ERR_LIST_EXISTS makes Init fail without a re-read.
    return PrismGetLastError() == ROSTER_ERR_LIST_EXISTS && PrismMibReInit() != 0;
  }
  void Destroy() override { PrismMibDestroy(); }

  bool Entry(int32_t index, RegisteredModule &out) override {
    // The buffer is zeroed and the library is told 1023, so the last byte stays zero and ends the
    // string.
    std::vector<char> buffer(1024, 0);
    int32_t flags = 0;
    if (!PrismEnumMibModule(index, ROSTER_ITEM_NAME, buffer.data(), 1023, &flags)) return false;
    if (flags & ROSTER_ITEM_ALIAS) return false;
    out = RegisteredModule();
    out.name = buffer.data();
    auto item = [&](int32_t kind, bool &has, std::string &value) {
      std::vector<char> b(4096, 0);
      int32_t f = 0;
      // An empty value counts as absent: the flag stays false from the reset of out above.
      if (PrismEnumMibModule(index, kind, b.data(), 4095, &f) && b[0] != 0) {
        has = true;
        value = b.data();
      }
    };
    item(ROSTER_ITEM_SOURCE_PATH, out.hasSource, out.sourcePath);
    item(ROSTER_ITEM_DATABASE_PATH, out.hasDatabase, out.databasePath);
    item(ROSTER_ITEM_ROOT_OID, out.hasRootOid, out.rootOid);
    return true;
  }

  bool Lookup(const std::string &name, RegisteredModule &out) override {
    int32_t index = PrismFindMibModule(name.c_str());
    return index >= 0 && Entry(index, out);
  }

  bool Register(const std::string &name, const char *sourcePath, const char *databasePath,
                const char *rootOid, bool overwriteSource, bool overwriteDatabase) override {
    return PrismRegisterMibModule(name.c_str(), sourcePath, databasePath, rootOid, nullptr,
                                  overwriteSource ? 1 : 0, overwriteDatabase ? 1 : 0) != 0;
  }

  bool Write() override { return PrismWriteToRegistry() != 0; }

  bool UnregisterSource(const std::string &name) override {
    return PrismUnregisterMibModule(name.c_str(), ROSTER_FORGET_SOURCE, nullptr) != 0;
  }
};

}  // namespace

IModuleRegistry &ModuleRegistry() {
  static CRosterRegistry registry;
  return registry;
}

}  // namespace anvil
