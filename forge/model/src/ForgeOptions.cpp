// The default replacement SYNTAX of Counter64 and the table of stored values.
#include "forgemodel/ForgeOptions.h"

#include <string>
#include <vector>

namespace forge {

CSyntax DefaultCounter64Syntax() {
  CSyntax syntax;
  syntax.Set(kTypeOctetString, kSyntaxRange, "OCTET STRING");
  syntax.AddRange(8, 8);
  return syntax;
}

const std::vector<OptionKey> &OptionKeys() {
  using O = ForgeOptions;
  using G = OptionGroup;
  // The names stand as the profile has always kept them, misspellings included.
  static const std::vector<OptionKey> keys = {
      {G::kForge, kCompilerPathKey, nullptr, &O::compilerPath},
      {G::kForge, "Run Anvil", &O::runAnvil},
      {G::kForge, "Perform check", &O::performCheck},
      {G::kForge, "Perform check before SMI conversion", &O::performCheckBeforeConversion},
      {G::kForge, "Auto table prefix", &O::autoTablePrefix},
      {G::kForge, "Smart Edit", &O::smartEdit},
      {G::kForge, "Import Comments", &O::importComments},
      {G::kForge, "Automaticaly Add Tabley Row And Columar Object", &O::autoAddRowAndColumn},
      {G::kForge, "Run Create New Mib Module Wizard At Startup", &O::runWizardAtStartup},
      {G::kForge, "Suppress info messages", &O::suppressInfoMessages},
      {G::kForge, "Suppress warning messages", &O::suppressWarningMessages},
      {G::kSource, "Source Alignment", &O::sourceAlignment},
      {G::kSource, "Tab Offset", &O::tabOffset},
      {G::kSource, "UTC Time", &O::utcTime},
      {G::kSource, "UTC as comment", &O::utcAsComment},
      {G::kSource, "Include BITS", &O::includeBits},
      {G::kSource, "Reverse Revisions", &O::reverseRevisions},
      {G::kSource, "OID as comment", &O::oidAsComment},
      {G::kSource, "Insert MACRO", &O::insertMacro},
      {G::kSource, "Include Revision Control", &O::includeRevisionControl},
      {G::kConvert, "Convert Counter64", &O::convertCounter64},
      {G::kConvert, "Counter to type assignment", &O::counterToTypeAssignment},
      {G::kConvert, "Counter Type assignment", nullptr, &O::counterTypeAssignment},
      {G::kConvert, "Counter 64 Syntax", nullptr, nullptr, &O::counter64Syntax},
      {G::kConvert, "Change Access", &O::changeAccess},
      {G::kConvert, "Change Access to", &O::changeAccessTo},
      {G::kConvert, "Remove Hypens", &O::removeHyphens},
      {G::kConvert, "Generate Conformance", &O::generateConformance},
      {G::kConvert, "Convert Type Asignment", &O::convertTypeAssignment},
      {G::kConvert, "Convert Object Identifier", &O::convertObjectIdentifier},
      {G::kConvert, "Change Status", &O::changeStatus},
      {G::kOptions, kHelpPathKey, nullptr, &O::helpPath},
      {G::kOptions, "Warn Overwrite", &O::warnOverwrite},
      {G::kOptions, "Warn Not Saved", &O::warnNotSaved},
      {G::kOptions, "Show Info Msg", &O::showInfoMessage},
      {G::kOptions, "Show Lock Msg", &O::showLockMessage},
      {G::kOptions, "Show Remove Revision Msg", &O::showRemoveRevisionMessage},
      {G::kOptions, "Show Inconsistency", &O::showInconsistency},
      {G::kOptions, "Show Conversion Completed", &O::showConversionCompleted},
      {G::kOptions, "Splash On Startup", &O::splashOnStartup},
      {G::kOptions, "Theme", &O::theme},
      {G::kOptions, "Print Last OID", &O::printLastOid},
      {G::kOptions, "Print Syntax", &O::printSyntax},
      {G::kOptions, "Print Imported", &O::printImported},
  };
  return keys;
}

const OptionKey *FindOptionKey(std::string_view name) {
  for (const OptionKey &key : OptionKeys())
    if (name == key.name) return &key;
  return nullptr;
}

}  // namespace forge
