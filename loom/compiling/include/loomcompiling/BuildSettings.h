// The front end's user settings: every value of the profile's "Settings"
// section with its default, read and written as one table.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <variant>

#include "loomcompiling/SettingsProfile.h"

namespace loom {

inline constexpr char kSettingsSection[] = "Settings";

struct CBuildSettings {
  std::string compilerPath;  // default: the compiler beside the program
  std::string numberOfErrors = "100";
  int runScan = 1;
  int compileImported = 0;
  int displayCmd = 1;
  int skipAlreadyCompiled = 0;
  int useLongNames = 0;  // the displayed command line quotes its paths (none is ever shortened)
  int reuseCmd = 1;
  int displaySaveDialog = 1;
  int strictComments = 0;
  int suppressInfo = 0;
  int suppressWarnings = 0;
  std::string additionalParam;  // kept only while reuseCmd is 1
  int readFromRegistry = 1;
  int specifySource = 1;
  int warnNotSaved = 1;
  int warnOverwrite = 1;
  int warnDelete = 1;
  int splashOnStartup = 1;
  std::string helpPath;        // default: help candidate 1
  std::string userManualFile;  // default: manual candidate 1
  int detectFileChange = 1;
  int detectSmidbChange = 1;
  int theme = 1;
  int printLineNumbers = 1;
  int autoSave = 0;
  int showGroupView = 0;
  int createNewTab = 0;
  int mibTreeExpand = 0;
  int printGroupSyntax = 0;
  int printGroupSyntaxType = 0;
  int printGroupOid = 0;
  int printGroupObjectType = 0;
  int printGroupAccess = 0;
  int printGroupStatus = 0;
  int vistaTreeStyle = 1;  // 0, 1 or 2
  int vistaListStyle = 1;
  int firstStart = 0;  // 0 until the settings were saved once
  int closeSaveDialog = 1;

  // Reads every value in table order; a missing value gives its default
  // (the compiler path and the help files' defaults are the ones given).
  void Load(const CProfile &profile, const std::string &defaultCompilerPath,
            const std::string &defaultHelpPath, const std::string &defaultManualPath);
  // Writes the table back: the compiler path only when set, "Additional
  // Param" deleted unless reuseCmd is 1, "First Start" as 1, "Close save
  // dialog" left alone (it is written by itself). A value this object holds
  // as it read or last wrote it, while another program stored a different
  // one since, keeps the other program's: a copy of the front end that ends
  // after another one must not put back its old values over the other's
  // changes.
  // False when a value could not be written (the settings file could not be
  // replaced).
  bool Save(const CProfile &profile);

 private:
  // Per value name: the field's text as read or last written here, and the
  // stored text then (none when the profile held none).
  struct Seen {
    std::string field;
    std::optional<std::string> stored;
  };
  std::map<std::string, Seen, std::less<>> seen_;
};

// One row of the table: the value's name and the field that holds it.
struct SettingsValue {
  const char *name;
  std::variant<int CBuildSettings::*, std::string CBuildSettings::*> field;
};

// Every value in the order the profile is read.
const SettingsValue *SettingsTable(size_t *count);

}  // namespace loom
