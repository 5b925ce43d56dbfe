// atlas-inspect pages: loads the given modules as one MIB group window does
// and prints the property pages its pane would show.
#include <filesystem>
#include <ostream>

#include "atlasdocs/HtmlMibProp.h"
#include "atlastools/InspectCommands.h"
#include "mibhelpers/VaultHlp.h"
#include "vault/vault.h"

namespace atlasinspect {

namespace fs = std::filesystem;

bool IsDatabaseFileArgument(const std::string &argument) {
  if (argument.find('/') != std::string::npos) return true;
  const std::string extension = ".smidb";
  if (argument.size() > extension.size() &&
      argument.compare(argument.size() - extension.size(), extension.size(), extension) == 0)
    return true;
  // A bare name is a module name, also where the current folder holds a
  // file of that name (module sources often have no extension).
  return false;
}

int RunPages(const Arguments &args, std::ostream &out, std::ostream &err) {
  std::vector<std::string> modules, names;
  bool afterSeparator = false;
  for (const std::string &arg : args) {
    if (!afterSeparator && arg == "--") {
      afterSeparator = true;
      continue;
    }
    (afterSeparator ? names : modules).push_back(arg);
  }
  if (modules.empty()) {
    err << "usage: atlas-inspect pages MODULE|FILE.smidb... [-- NAME|OID...]\n";
    return 2;
  }

  // Each module once, in the order given, as the group's module list holds them.
  std::vector<std::string> loadNames;
  for (const std::string &module : modules) {
    const bool isFile = IsDatabaseFileArgument(module);
    std::string text = module;
    if (isFile) {
      std::error_code error;
      const fs::path absolute = fs::absolute(module, error);
      if (!error) text = absolute.lexically_normal().string();
    }
    CVaultModule *loaded = CVaultHlp::Instance().LoadModule(text, isFile);
    if (!loaded) {
      const int code = CVaultHlp::Instance().GetLastError();
      char description[256] = "";
      VltGetErrorDescription(static_cast<DWORD>(code), description, sizeof description);
      err << "atlas-inspect: module \"" << module << "\" does not load (" << code
          << (description[0] ? std::string(": ") + description : std::string()) << ")\n";
      return 1;
    }
    bool known = false;
    for (const std::string &name : loadNames) known = known || name == loaded->loadName;
    if (known)
      CVaultHlp::Instance().UnloadModule(loaded->loadName);
    else
      loadNames.push_back(loaded->loadName);
  }

  CHtmlMibProp pages;
  pages.SetModules(loadNames, 1);
  if (names.empty()) {
    for (const std::string &loadName : loadNames)
      out << "=== " << loadName << "\n" << pages.GetModuleHtml(loadName) << "\n";
    return 0;
  }
  for (const std::string &name : names) {
    // Only the group's own nodes, as its window's tree holds them.
    hVltNode node = pages.FindNode(name);
    out << "=== " << name << "\n" << pages.GetNodeHtml(node) << "\n";
  }
  return 0;
}

}  // namespace atlasinspect
