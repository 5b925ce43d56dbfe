// The rules of the preferences pages.
#include "loomdialogs/PreferencesRules.h"

#include <QString>
#include <algorithm>

namespace loom {

void CompilerPageDefaults(CBuildSettings &s, const std::string &installedCompiler) {
  if (!installedCompiler.empty()) s.compilerPath = installedCompiler;
  s.numberOfErrors = "100";
  s.additionalParam.clear();
  s.runScan = 1;
  s.displayCmd = 1;
  s.compileImported = 0;
  s.skipAlreadyCompiled = 0;
  s.useLongNames = 0;
  s.reuseCmd = 1;
  s.displaySaveDialog = 1;
  s.strictComments = 0;
  s.suppressInfo = 0;
  s.suppressWarnings = 0;
}

void EditorPageDefaults(CBuildSettings &s) {
  s.printLineNumbers = 1;
  s.autoSave = 0;
  s.showGroupView = 0;
}

void GroupPageDefaults(CBuildSettings &s) {
  s.createNewTab = 0;
  s.mibTreeExpand = 0;
  s.printGroupObjectType = 0;
  s.printGroupOid = 0;
  s.printGroupStatus = 0;
  s.printGroupAccess = 0;
  s.printGroupSyntax = 0;
  s.printGroupSyntaxType = 0;
}

void ModulesPageDefaults(CBuildSettings &s) {
  s.readFromRegistry = 1;
  s.specifySource = 1;
}

void OptionsPageDefaults(CBuildSettings &s, const std::string &installedHelp) {
  if (!installedHelp.empty()) s.helpPath = installedHelp;
  s.warnOverwrite = 1;
  s.warnNotSaved = 1;
  s.warnDelete = 1;
  s.detectFileChange = 1;
  s.detectSmidbChange = 1;
  s.splashOnStartup = 1;
  s.theme = 1;
}

void VistaPageDefaults(CBuildSettings &s) {
  s.vistaTreeStyle = 1;
  s.vistaListStyle = 1;
}

int GroupPrintOptions(const CBuildSettings &s) {
  int bits = 0;
  if (s.printGroupSyntax == 1) bits |= s.printGroupSyntaxType == 1 ? kPrintComposedSyntax : kPrintBaseSyntax;
  if (s.printGroupOid) bits |= kPrintOid;
  if (s.printGroupObjectType) bits |= kPrintObjectType;
  if (s.printGroupAccess) bits |= kPrintAccess;
  if (s.printGroupStatus) bits |= kPrintStatus;
  return bits;
}

// navy, blue, teal, aqua, lime, green, yellow, red, fuchsia, maroon,
// purple, white, silver, grey, black, olive (0x00BBGGRR)
const COLORREF kEditorPalette[16] = {0x800000, 0xFF0000, 0x808000, 0xFFFF00, 0x00FF00, 0x008000,
                                     0x00FFFF, 0x0000FF, 0xFF00FF, 0x000080, 0x800080, 0xFFFFFF,
                                     0xC0C0C0, 0x808080, 0x000000, 0x008080};

void DefaultColors(std::vector<kx::editor::CSourceTokenInfoMfc> &table, COLORREF &windowBackground) {
  kx::editor::CSourceTokenInfoTableMfc defaults;
  defaults.entries = std::move(table);
  defaults.SetDefaults();
  table = std::move(defaults.entries);
  windowBackground = kx::editor::kSysColorWindow;
}

void CModuleSourcesPageModel::Open() {
  removedHere_.clear();
  editedHere_.clear();
  for (const auto &entry : store_.Entries()) {
    entry->removed = false;
    entry->committed = true;
  }
}

std::vector<CModuleSourceEntry *> CModuleSourcesPageModel::Rows() const {
  std::vector<CModuleSourceEntry *> rows;
  for (auto it = store_.Entries().rbegin(); it != store_.Entries().rend(); ++it)
    if (!(*it)->removed) rows.push_back(it->get());
  return rows;
}

std::string CModuleSourcesPageModel::RowText(const CModuleSourceEntry &entry) {
  return entry.isAlias ? "Aliased to: " + entry.aliasTarget : entry.sourcePath;
}

std::optional<std::string> CModuleSourcesPageModel::Add(const std::string &name, bool isAlias,
                                                        const std::string &target,
                                                        const std::string &sourcePath) {
  const QString wanted = QString::fromStdString(name);
  for (CModuleSourceEntry *row : Rows())
    if (QString::fromStdString(row->name).compare(wanted, Qt::CaseInsensitive) == 0)
      return "Module " + name + " is already in the list";
  auto entry = std::make_unique<CModuleSourceEntry>();
  entry->name = name;
  entry->isAlias = isAlias;
  if (isAlias)
    entry->aliasTarget = target;
  else
    entry->sourcePath = sourcePath;
  (void)store_.AddEntry(std::move(entry));
  return std::nullopt;
}

std::optional<std::string> CModuleSourcesPageModel::Edit(CModuleSourceEntry &entry, const std::string &name,
                                                         bool isAlias, const std::string &target,
                                                         const std::string &sourcePath) {
  // One row per name, as Add keeps it: of two rows of one name the registry
  // would hold only the last applied, and removing either would drop it.
  const QString wanted = QString::fromStdString(name);
  for (CModuleSourceEntry *row : Rows())
    if (row != &entry && QString::fromStdString(row->name).compare(wanted, Qt::CaseInsensitive) == 0)
      return "Module " + name + " is already in the list";
  // A kept entry's values before this use's first edit: Cancel puts them back.
  if (entry.committed &&
      std::none_of(editedHere_.begin(), editedHere_.end(), [&](const auto &e) { return e.first == &entry; }))
    editedHere_.emplace_back(&entry, entry);
  // The alias under its old name goes from the global aliases at the next
  // apply, or every program (and the next start) would still have it.
  if (entry.isAlias && (!isAlias || name != entry.name)) entry.droppedAliases.push_back(entry.name);
  if (isAlias) {
    entry.aliasTarget = target;
    entry.isAlias = true;
  } else {
    entry.sourcePath = sourcePath;
    entry.isAlias = false;
    entry.aliasTarget.clear();
  }
  entry.name = name;
  return std::nullopt;
}

void CModuleSourcesPageModel::Remove(CModuleSourceEntry &entry) {
  if (entry.removed) return;
  entry.removed = true;
  removedHere_.push_back(&entry);
}

AliasFileResult CModuleSourcesPageModel::ReadDefaults(std::istream &in, std::string *message) {
  const AliasFileResult result = store_.ReadAliasFile(in);
  if (message) *message = result == AliasFileResult::kCorrupted ? "File 'Aliases.txt' is corrupted" : "";
  // Entries that came back are no longer this use's removals.
  std::erase_if(removedHere_, [](CModuleSourceEntry *entry) { return !entry->removed; });
  return result;
}

std::string CModuleSourcesPageModel::Apply() {
  const AliasApplyResult result = store_.ApplyChanges();
  removedHere_.clear();
  editedHere_.clear();
  return AliasApplyMessage(result);
}

void CModuleSourcesPageModel::Cancel() {
  for (CModuleSourceEntry *entry : removedHere_) entry->removed = false;
  removedHere_.clear();
  for (auto &[entry, before] : editedHere_) *entry = std::move(before);
  editedHere_.clear();
  const auto &entries = store_.Entries();
  for (size_t i = entries.size(); i-- > 0;)
    if (!entries[i]->committed) store_.EraseAt(i);
}

CModuleSourcesPageModel::OptionState CModuleSourcesPageModel::Options(bool readFromRegistry,
                                                                      bool specifySource) {
  if (!readFromRegistry) return {false, true, true};
  return {true, specifySource, specifySource};
}

}  // namespace loom
