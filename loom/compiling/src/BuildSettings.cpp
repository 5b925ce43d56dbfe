// Reading and writing the settings table.
#include "loomcompiling/BuildSettings.h"

#include <climits>
#include <filesystem>
#include <iterator>
#include <system_error>

namespace loom {
namespace {

using S = CBuildSettings;

// Moves settings between the profile and a CBuildSettings by one table that pairs entry names with
// members; the member's type, int or string, decides how a value is read, compared and written.
// Load fills the fields and then records in seen_ what each field held and what the profile
// stored. Save checks that record so that a field left alone does not overwrite a value another
// program has changed meanwhile. Without a record for an entry, Save simply writes it.
constexpr char kCompilerPath[] = "Compiler Path";
constexpr char kAdditionalParam[] = "Additional Param";
constexpr char kHelpPath[] = "Help Path";
constexpr char kUserManual[] = "User manual file";
constexpr char kFirstStart[] = "First Start";
constexpr char kCloseSaveDialog[] = "Close save dialog";

// The names are the keys of the stored values and of seen_, so they must be unique, and renaming
// one loses sight of what users have stored. A new setting needs its row here and a default in the
// class.
const SettingsValue kTable[] = {
    {kCompilerPath, &S::compilerPath},
    {"Number Of Errors", &S::numberOfErrors},
    {"Run Scan", &S::runScan},
    {"Compile Imported", &S::compileImported},
    {"Display CMD", &S::displayCmd},
    {"Skip Already Compiled MIBs", &S::skipAlreadyCompiled},
    {"Use Long Names", &S::useLongNames},
    {"Reuse CMD", &S::reuseCmd},
    {"Display Save Dialog", &S::displaySaveDialog},
    {"Use Strict ASN.1 Comments", &S::strictComments},
    {"Suppress info messages", &S::suppressInfo},
    {"Suppress warning messages", &S::suppressWarnings},
    {kAdditionalParam, &S::additionalParam},
    {"Read From Registry", &S::readFromRegistry},
    {"Specify Source", &S::specifySource},
    {"Warn Not Saved", &S::warnNotSaved},
    {"Warn Overwrite", &S::warnOverwrite},
    {"Warn Delete", &S::warnDelete},
    {"Splash On Startup", &S::splashOnStartup},
    {kHelpPath, &S::helpPath},
    {kUserManual, &S::userManualFile},
    {"Detect File Change", &S::detectFileChange},
    {"Detect Smidb Change", &S::detectSmidbChange},
    {"Theme", &S::theme},
    {"Print Line Numbers", &S::printLineNumbers},
    {"Auto Save", &S::autoSave},
    {"Show GROUP View", &S::showGroupView},
    {"Create New Tab", &S::createNewTab},
    {"Mib Tree Expand", &S::mibTreeExpand},
    {"Print Group Syntax", &S::printGroupSyntax},
    {"Print Group Syntax Type", &S::printGroupSyntaxType},
    {"Print Group OID", &S::printGroupOid},
    {"Print Group Object Type", &S::printGroupObjectType},
    {"Print Group Access", &S::printGroupAccess},
    {"Print Group Status", &S::printGroupStatus},
    {"VistaTreeStyle", &S::vistaTreeStyle},
    {"VistaListStyle", &S::vistaListStyle},
    {kFirstStart, &S::firstStart},
    {kCloseSaveDialog, &S::closeSaveDialog},
};

bool IsExistingFile(const std::string &path) {
  std::error_code ec;
  return !path.empty() && std::filesystem::is_regular_file(path, ec);
}

// A field's value as text, to compare what is held with what was seen.
std::string FieldText(const CBuildSettings &s, const SettingsValue &value) {
  // get_if gives null for a string member, which then falls through to the std::get below.
  if (auto field = std::get_if<int S::*>(&value.field)) return std::to_string(s.*(*field));
  return s.*std::get<std::string S::*>(value.field);
}

// The stored value as text; none when the profile holds none (or none that
// reads as the field's kind).
std::optional<std::string> StoredText(const CProfile &profile, const SettingsValue &value) {
  if (std::holds_alternative<int S::*>(value.field)) {
    // GetInt cannot report a missing entry, so it is asked twice with different fallbacks. A
    // stored 5 comes back as 5 both times; a missing entry gives INT_MIN and then INT_MAX, and the
    // mismatch means none.
    const int low = profile.GetInt(kSettingsSection, value.name, INT_MIN);
    if (low != profile.GetInt(kSettingsSection, value.name, INT_MAX)) return std::nullopt;
    return std::to_string(low);
  }
  return profile.GetString(kSettingsSection, value.name);
}

}  // namespace

// count must not be null; the returned table lasts as long as the program.
const SettingsValue *SettingsTable(size_t *count) {
  *count = std::size(kTable);
  return kTable;
}

void CBuildSettings::Load(const CProfile &profile, const std::string &defaultCompilerPath,
                          const std::string &defaultHelpPath, const std::string &defaultManualPath) {
  // Fallbacks come from a fresh object, so that loading again does not take values of an earlier
  // load for defaults.
  const CBuildSettings defaults;
  for (const SettingsValue &value : kTable) {
    const std::string_view name = value.name;
    if (auto field = std::get_if<int S::*>(&value.field)) {
      this->*(*field) = profile.GetInt(kSettingsSection, name, defaults.*(*field));
      continue;
    }
    std::string S::*field = std::get<std::string S::*>(value.field);
    std::string fallback = defaults.*field;
    // A path already held, such as the one InitPaths chose, goes before the default.
    if (name == kCompilerPath) fallback = compilerPath.empty() ? defaultCompilerPath : compilerPath;
    if (name == kHelpPath) fallback = defaultHelpPath;
    if (name == kUserManual) fallback = defaultManualPath;
    // Relies on the "Reuse CMD" row standing before this one in the table: reuseCmd must already
    // hold the loaded value here.
    if (name == kAdditionalParam && reuseCmd != 1) {
      additionalParam.clear();
      continue;
    }
    this->*field = profile.GetString(kSettingsSection, name, fallback);
    // A compiler that is not there is replaced by the one beside the program.
    if (name == kCompilerPath && !IsExistingFile(compilerPath)) compilerPath = defaultCompilerPath;
  }
  // Recorded in a second pass, once all fields are final. Field and stored text may differ, as
  // when a stored compiler path was missing and the default replaced it.
  seen_.clear();
  for (const SettingsValue &value : kTable)
    seen_[value.name] = Seen{FieldText(*this, value), StoredText(profile, value)};
}

bool CBuildSettings::Save(const CProfile &profile) {
  // One failed write does not end the loop: the other entries are still tried, and the result is
  // false.
  bool written = true;
  for (const SettingsValue &value : kTable) {
    const std::string_view name = value.name;
    // CBuild::WriteCloseSaveDialog stores this one.
    if (name == kCloseSaveDialog) continue;
    const std::string now = FieldText(*this, value);
    if (name != kFirstStart) {
      // Left as seen here, and changed by another program since: its value stays.
      const auto it = seen_.find(name);
      const std::optional<std::string> stored = StoredText(profile, value);
      // With 10 loaded and still held, a 20 written by another program stays; had the field been
      // changed to 15 here, 15 would be written. An entry deleted meanwhile has no stored value
      // and is written again.
      if (it != seen_.end() && it->second.field == now && stored && stored != it->second.stored) continue;
    }
    if (name == kFirstStart) {
      // Whatever the field held, 1 is stored, so a later Load can tell that settings were saved
      // before.
      firstStart = 1;
      // The write stands left of && so that an earlier failure cannot skip it.
      written = profile.WriteInt(kSettingsSection, name, 1) && written;
      continue;
    }
    if (auto field = std::get_if<int S::*>(&value.field)) {
      const bool done = profile.WriteInt(kSettingsSection, name, this->*(*field));
      // Updated only after a successful write, so that the next Save compares with what the
      // profile really holds.
      if (done) seen_[value.name] = Seen{now, now};
      written = done && written;
      continue;
    }
    const std::string &text = this->*std::get<std::string S::*>(value.field);
    // An empty path is not written, which leaves the stored one in place.
    if (name == kCompilerPath && text.empty()) continue;
    if (name == kAdditionalParam && reuseCmd != 1) {
      // The parameters are not to be reused, so the entry is removed and the record notes that
      // nothing is stored.
      if (profile.DeleteEntry(kSettingsSection, name)) seen_[value.name] = Seen{now, std::nullopt};
      continue;
    }
    const bool done = profile.WriteString(kSettingsSection, name, text);
    if (done) seen_[value.name] = Seen{now, now};
    written = done && written;
  }
  return written;
}

}  // namespace loom
