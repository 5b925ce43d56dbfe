// The consistency check of a Forge document: every construct of its tree
// tested against the rules of the document's SMI version, each finding one
// record of the message log; the driver that runs it (the Check command,
// and the check before code generation and conversion).
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>

#include "forgechecks/CheckDriver.h"
#include "forgechecks/MessageLog.h"
#include "forgemodel/ForgeDocument.h"

namespace forge {

class CAgentCapabilitiesComponent;
class CModuleComplianceComponent;
class CModuleIdentityComponent;
class CObjectTypeComponent;
class CTrapComponent;

// Captions and questions of the two roads that run the check first.
constexpr const char *kGenerationCaption = "Code generation";
constexpr const char *kGenerationQuestion =
    "There were some warnings or errors found while generating MIB module source code! Continue anyway?";
constexpr const char *kConversionCaption = "SMI Conversion";
constexpr const char *kConversionQuestion =
    "There were some warnings or errors found within MIB Module! Continue anyway?";

class CForgeChecker {
 public:
  // driver may be null: then nothing is shown and generation continues.
  CForgeChecker(CForgeDoc &document, CheckDriver *driver);

  const MessageLog &Log() const { return log_; }

  // Appends a message unless its kind is suppressed by the preferences
  // (errors and bookkeeping entries never are); 0 when no memory was left.
  int AddLog(int severity, const char *text, ItemId item, ItemId related = kNoItem);
  void AddLog(int severity, const std::string &text, ItemId item, ItemId related = kNoItem) {
    AddLog(severity, text.c_str(), item, related);
  }
  void ClearLog(bool clearReport);

  // The driver: 0 when the check found nothing; with a caption the answer
  // of the export-messages dialog (1 declines); without one 1.
  int CheckModule(const char *caption, const char *question);
  // The Check command; 1 when there were messages.
  int OnCheckSmiConsistency();
  // The check before an export: runs the driver with the generation caption.
  int CheckBeforeGeneration() { return CheckModule(kGenerationCaption, kGenerationQuestion); }

  // The pieces, public for the windows' single-item uses and for tests.
  void ResetCheckMarks();
  int CheckComponents();
  int CheckCrossReferences();
  void CheckStatus(int status, ItemId item);
  int IsStatusConforming(int outer, int member) const;
  int IsAccessValid(int access) const;
  int IsAccessNotHigher(int newAccess, int objectAccess) const;
  void CheckColumnStatus(int tableStatus, const CObjectTypeComponent &column, ItemId columnItem,
                         ItemId tableItem);

  void CheckSyntax(const CSyntax *syntax, ItemId item, const char *name, int index);
  void CheckRanges(const CSyntax *syntax, ItemId item, int positivity);
  void CheckEnumerations(const CSyntax *syntax, ItemId item);
  int CheckRefinement(const CSyntax *syntax, ItemId item, int *same, const CSyntax *ancestor);
  int CheckDefval(const CSyntax *syntax, const char *text, int type, ItemId item);

 private:
  const CComponentNode *Current(const CComponentNode *component) const;
  const CComponentNode *CurrentOf(ItemId item) const;
  ItemId Find(const char *name) const;
  int TypeNumber(const CSyntax *syntax) const { return doc_.BaseTypeOf(syntax); }
  bool IsV2() const { return doc_.GetSmiVersion() == kSmiV2; }
  bool IsV1() const { return doc_.GetSmiVersion() == kSmiV1; }
  bool IsThisModule(const char *module, bool emptyCounts) const;

  void CheckItem(ItemId item, const CComponentNode &component);
  void CheckObjectType(const CObjectTypeComponent &object, ItemId item);
  void CheckTableOrRow(const CObjectTypeComponent &object, ItemId item);
  void CheckRow(const CObjectTypeComponent &row, ItemId item);
  void CheckRowIndexes(const CObjectTypeComponent &row, ItemId item);
  void CheckTrapType(const CTrapComponent &trap, ItemId item);
  void CheckTypeDefinition(const CComponentNode &component, ItemId item);
  void CheckModuleIdentity(const CModuleIdentityComponent &identity, ItemId item);
  void CheckObjectIdentity(const CComponentNode &component, ItemId item);
  void CheckObjectGroup(const CComponentNode &component, ItemId item);
  void CheckNotificationType(const CComponentNode &component, ItemId item);
  void CheckNotificationGroup(const CComponentNode &component, ItemId item);
  void CheckModuleCompliance(const CModuleComplianceComponent &compliance, ItemId item);
  void CheckAgentCapabilities(const CAgentCapabilitiesComponent &capabilities, ItemId item);
  void CheckIndexSyntax(const CSyntax *syntax, ItemId item, const char *name, const CSyntax **stopped);
  void InternalError();

  CForgeDoc &doc_;
  ComponentTree &tree_;
  CheckDriver *driver_;
  MessageLog log_;
  uint64_t lastRun_ = 0;
  // Walk state.
  std::string moduleName_;
  std::unordered_map<std::string, ItemId> names_;
  ItemId moduleIdentity_ = kNoItem;
  bool allNotAccessible_ = false;
  bool readCreate_ = false;
  ItemId flagsRow_ = kNoItem;
};

// The check as the export road's pre-generation hook.
inline auto GenerationCheck(CForgeChecker &checker) {
  return [&checker]() { return checker.CheckBeforeGeneration(); };
}

}  // namespace forge
