// Forge's option values with their defaults, as the preference pages keep
// them in the profile's "Settings" section. The files and preferences code
// fills the record from the profile; the model only reads it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "forgemodel/Syntax.h"

namespace forge {

// The replacement SYNTAX of Counter64 when none is stored: OCTET STRING (SIZE (8)).
CSyntax DefaultCounter64Syntax();

struct ForgeOptions {
  // Forge page.
  std::string compilerPath;
  int runAnvil = 1;
  int performCheck = 1;
  int performCheckBeforeConversion = 1;
  int autoTablePrefix = 1;
  int smartEdit = 1;
  int importComments = 1;
  int autoAddRowAndColumn = 1;
  int runWizardAtStartup = 1;
  int suppressInfoMessages = 0;
  int suppressWarningMessages = 0;

  // Source Generation page.
  int sourceAlignment = 0;  // 0 tabulators, 1 spaces
  int tabOffset = 8;
  int utcTime = 1;  // 0 two-digit years, 1 four-digit years
  int utcAsComment = 1;
  int includeBits = 1;
  int reverseRevisions = 1;
  int oidAsComment = 1;
  int insertMacro = 0;
  int includeRevisionControl = 0;

  // Convert page.
  int convertCounter64 = 1;
  int counterToTypeAssignment = 0;
  std::string counterTypeAssignment;
  CSyntax counter64Syntax = DefaultCounter64Syntax();
  int changeAccess = 1;
  int changeAccessTo = 0;  // 0 read-only, 1 read-write
  int removeHyphens = 0;
  int generateConformance = 1;
  int convertTypeAssignment = 0;
  int convertObjectIdentifier = 0;
  int changeStatus = 0;  // "optional" becomes 0 obsolete, 1 current

  // Options page.
  std::string helpPath;
  int warnOverwrite = 1;
  int warnNotSaved = 1;
  int showInfoMessage = 1;
  int showLockMessage = 1;
  int showRemoveRevisionMessage = 1;
  int showInconsistency = 1;
  int showConversionCompleted = 1;
  int splashOnStartup = 1;
  int theme = 1;
  int printLastOid = 0;
  int printSyntax = 0;
  int printImported = 0;
};

// The keys the program reads on their own as well as through the table.
inline constexpr char kCompilerPathKey[] = "Compiler Path";
inline constexpr char kHelpPathKey[] = "Help Path";

// The groups of the values, one per preference page.
enum class OptionGroup { kForge, kSource, kConvert, kOptions };

// One stored value: its group, its key as the profile keeps it (and
// forgetool -o names it) and the member that holds it, a number, a text or
// the SYNTAX (one of the three set). A missing value keeps the member's
// default.
struct OptionKey {
  OptionGroup group;
  const char *name;
  int ForgeOptions::*number = nullptr;
  std::string ForgeOptions::*text = nullptr;
  CSyntax ForgeOptions::*syntax = nullptr;
};
// Every value in the order the profile is read.
const std::vector<OptionKey> &OptionKeys();
// The value of a key (as written); null for a name that is none.
const OptionKey *FindOptionKey(std::string_view name);

}  // namespace forge
