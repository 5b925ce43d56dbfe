// The module lists of the MIB database.
#include "common/MibModules.h"

#include <algorithm>
#include <string>
#include <vector>

#include "platform/text.h"
#include "vault/vault.h"

namespace {

// Names are read into a buffer of 1024 characters of which 1023 are offered.
constexpr DWORD kNameBuffer = 1024;

using TEnumerate = BOOL (*)(int, char *, DWORD);

// Appends the names of index 1, 2, 3 ... until the database answers 0.
void AppendNames(TEnumerate enumerate, TStringList &list) {
  char name[kNameBuffer];
  for (int index = 1;; ++index) {
    name[0] = '\0';
    if (!enumerate(index, name, kNameBuffer - 1)) break;
    name[kNameBuffer - 1] = '\0';
    list.Add(name);
  }
}

bool LessNoCase(const std::string &a, const std::string &b) {
  return kx::CompareNoCase(a, b) < 0;
}

}  // namespace

void TMib::EnumerateRegisteredModules(TStringList &list, bool refresh) {
  char name[kNameBuffer] = "";
  if (refresh) (void)VltEnumRegisteredModule(-2, name, kNameBuffer - 1);
  if (!VltEnumRegisteredModule(0, name, kNameBuffer - 1)) return;
  AppendNames(VltEnumRegisteredModule, list);
  (void)VltEnumRegisteredModule(-1, name, kNameBuffer - 1);
}

void TMib::EnumerateLoadedModules(TStringList &list) {
  char name[kNameBuffer] = "";
  if (!VltEnumLoadedModule(0, name, kNameBuffer - 1)) return;
  AppendNames(VltEnumLoadedModule, list);
}

// A registered module counts as loaded when a loaded module bears its name,
// in any letter case (a module loads by a name that differs in case only);
// but a loaded name that is itself registered is that module's, so of two
// modules whose names differ in case only, loading one leaves the other.
void TMib::EnumerateNotLoadedModules(TStringList &list, bool refresh) {
  TStringList loaded, registered;
  EnumerateLoadedModules(loaded);
  EnumerateRegisteredModules(registered, refresh);
  std::vector<std::string> names;
  names.reserve(registered.Count());
  for (int i = 0; i < registered.Count(); ++i) names.push_back(registered[i]);
  std::sort(names.begin(), names.end());
  std::vector<std::string> exact, otherCase;
  for (int i = 0; i < loaded.Count(); ++i) {
    const bool isRegistered = std::binary_search(names.begin(), names.end(), loaded[i]);
    (isRegistered ? exact : otherCase).push_back(loaded[i]);
  }
  std::sort(exact.begin(), exact.end());
  std::sort(otherCase.begin(), otherCase.end(), LessNoCase);
  for (int i = 0; i < registered.Count(); ++i) {
    const std::string &name = registered[i];
    if (std::binary_search(exact.begin(), exact.end(), name)) continue;
    if (std::binary_search(otherCase.begin(), otherCase.end(), name, LessNoCase)) continue;
    list.Add(name);
  }
}
