// The rules of the preferences pages without a window: each page's
// "Default" values, the group page's print options, the colour working copy
// of the MIB Editor page, and the aliases page's use of the module sources.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "editor/SourceTokenInfo.h"
#include "loomcompiling/BuildSettings.h"
#include "loomcompiling/ModuleSourceList.h"

namespace loom {

// "Default" of each page on the settings it shows; an installed default
// that is empty leaves the path as it is.
void CompilerPageDefaults(CBuildSettings &settings, const std::string &installedCompiler);
void EditorPageDefaults(CBuildSettings &settings);
void GroupPageDefaults(CBuildSettings &settings);
void ModulesPageDefaults(CBuildSettings &settings);
void OptionsPageDefaults(CBuildSettings &settings, const std::string &installedHelp);
void VistaPageDefaults(CBuildSettings &settings);

// The MIB tree's print option bits: syntax 2 (base) or 1 (composed) only
// with "Print Group Syntax", OID 4, object type 8, access 16, status 32.
enum GroupPrintBits : int {
  kPrintComposedSyntax = 1,
  kPrintBaseSyntax = 2,
  kPrintOid = 4,
  kPrintObjectType = 8,
  kPrintAccess = 16,
  kPrintStatus = 32,
};
int GroupPrintOptions(const CBuildSettings &settings);

// The MIB Editor page's "&Default" on its working copy: entries 0 to 10
// back to the library's values, later ones kept, printing as on the
// screen, and the system window colour as background.
void DefaultColors(std::vector<kx::editor::CSourceTokenInfoMfc> &table, COLORREF &windowBackground);
// The nine items of the MIB Editor page and the table entry each edits
// (-1: the window background and the default text).
inline constexpr const char *kEditorItems[] = {
    "Window background", "Default text",           "Number",           "Symbol", "String", "Comment",
    "Character",         "Language reserved word", "Language key word"};
inline constexpr int kEditorItemKinds[] = {-1, -1, 3, 5, 6, 7, 9, 32, 33};
// The 16 colours of the colour lists, in list order.
extern const COLORREF kEditorPalette[16];

// The token colour storage in Loom's profile.
class CProfileTokenStore : public kx::editor::ISourceProfile {
 public:
  explicit CProfileTokenStore(CProfile profile) : profile_(std::move(profile)) {}
  int GetProfileInt(const char *section, const char *entry, int defaultValue) override {
    return profile_.GetInt(section, entry, defaultValue);
  }
  bool WriteProfileInt(const char *section, const char *entry, int value) override {
    return profile_.WriteInt(section, entry, value);
  }

 private:
  CProfile profile_;
};

// The aliases page over the store of module sources and aliases.
class CModuleSourcesPageModel {
 public:
  explicit CModuleSourcesPageModel(CModuleSourceList &store) : store_(store) {}

  // Opening: every entry shown (committed, not removed); rows in reverse store order.
  void Open();
  std::vector<CModuleSourceEntry *> Rows() const;
  // The second column of a row.
  static std::string RowText(const CModuleSourceEntry &entry);

  // Adds an uncommitted entry; the text of the error when a row of that
  // name (ignoring case) is shown already.
  std::optional<std::string> Add(const std::string &name, bool isAlias, const std::string &target,
                                 const std::string &sourcePath);
  // Changes an entry; the text of the error, and the entry left as it was,
  // when another row has that name (ignoring case).
  std::optional<std::string> Edit(CModuleSourceEntry &entry, const std::string &name, bool isAlias,
                                  const std::string &target, const std::string &sourcePath);
  void Remove(CModuleSourceEntry &entry);
  // Reads the default aliases file: the result of reading and, for a
  // corrupted file, the message shown.
  AliasFileResult ReadDefaults(std::istream &in, std::string *message);
  // Apply: the removals leave, the aliases are registered; the message
  // names what the registry did not store (empty when all was stored).
  std::string Apply();
  // Cancel: the entries added since the last apply leave, and the removals
  // and edits of this use are taken back, so no kept alias is unregistered
  // or changed later.
  void Cancel();

  // The options: unticking "Read From Registry" ticks "Specify Source" and
  // disables it.
  struct OptionState {
    bool specifySourceEnabled;
    bool specifySource;
    bool listEnabled;
  };
  static OptionState Options(bool readFromRegistry, bool specifySource);

 private:
  CModuleSourceList &store_;
  std::vector<CModuleSourceEntry *> removedHere_;
  std::vector<std::pair<CModuleSourceEntry *, CModuleSourceEntry>> editedHere_;
};

}  // namespace loom
