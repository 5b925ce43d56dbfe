// The driver of the consistency check, the walk over the tree, the final
// pass, and the checks of OBJECT-TYPEs, traps, type definitions,
// MODULE-IDENTITY and OBJECT-IDENTITY.
#include "forgechecks/ConsistencyCheck.h"

#include <exception>
#include <set>

#include "CheckText.h"
#include "forgemodel/AgentCapabilitiesComponent.h"
#include "forgemodel/ComponentFactory.h"
#include "forgemodel/GroupComponents.h"
#include "forgemodel/ModuleComplianceComponent.h"
#include "forgemodel/ModuleIdentityComponent.h"
#include "forgemodel/ObjectTypeComponent.h"
#include "forgemodel/OidValueRule.h"
#include "forgemodel/TypeComponents.h"
#include "platform/clock.h"

namespace forge {

namespace {

// The tick at which the check starts: a monotonic millisecond clock, made
// to differ from the previous check's even within one millisecond.
uint64_t RunIdentity(uint64_t previous) {
  uint64_t now = kx::MonotonicMs();
  // If the previous run was 5000 and the clock still reads 5000, the result is 5001, so the
  // numbers of successive runs strictly increase.
  return now > previous ? now : previous + 1;
}

bool IsScalarOrColumnKind(int kind) {
  return kind == kKindScalar || kind == kKindColumn;
}

// Whether an index of this type adds to the OID length estimate. Counted
// wide: bounds near the largest number must not wrap the sum round.
long long IndexLengthEstimate(int type, const CSyntax *syntax, bool implied) {
  // A string counts at its greatest length plus one sub-identifier for the length itself, which
  // IMPLIED leaves out: an upper bound of 32 gives 33, or 32 when implied.
  if ((type == kTypeOctetString || type == kTypeOpaque) && syntax != nullptr && syntax->HasProperRange())
    return static_cast<long long>(syntax->HighestBound()) + (implied ? 0 : 1);
  if (type == kTypeIpAddress || type == kTypeNetworkAddress) return 4;
  // Other types, and strings without a proper range, add nothing, so the sum is an estimate and
  // not an upper limit.
  return 0;
}

}  // namespace

// The document must already have a tree view, because the pointer is dereferenced here. The driver
// may be null; each use of it below tests for that first.
CForgeChecker::CForgeChecker(CForgeDoc &document, CheckDriver *driver)
    : doc_(document), tree_(*document.GetTreeView()), driver_(driver) {}

// A suppressed message returns 1 without reaching the log, so it cannot make CheckModule ask a
// question or report a failure.
int CForgeChecker::AddLog(int severity, const char *text, ItemId item, ItemId related) {
  const ForgeOptions &options = doc_.Options();
  if ((options.suppressInfoMessages == 1 && severity == kSeverityInformation) ||
      (options.suppressWarningMessages == 1 && severity == kSeverityWarning))
    return 1;
  return log_.Append(severity, text, item, related);
}

// The log is emptied in either case; the flag decides only whether the driver's report goes too.
void CForgeChecker::ClearLog(bool clearReport) {
  log_.Clear();
  if (clearReport && driver_ != nullptr) driver_->ClearReport();
}

// Returns 0 when the caller may go on. With a caption, warnings or errors leave the decision to
// AskToContinue and information messages alone give 0; without a caption, a single message of
// whatever severity gives 1.
int CForgeChecker::CheckModule(const char *caption, const char *question) {
  ClearLog(true);
  // Two entries without text lead the log: one carries the address of the tree, the next the
  // identity of this run, both in the item slot. The test for messages further down relies on
  // these two not counting as messages.
  log_.Append(0, nullptr, reinterpret_cast<uintptr_t>(&tree_), kNoItem);
  lastRun_ = RunIdentity(lastRun_);
  log_.Append(0, nullptr, lastRun_, kNoItem);
  // The marks live on the tree's components and outlast a run. Left in place, a column since
  // removed from an INDEX clause would still count as an index, and old group references would
  // hide a missing group.
  ResetCheckMarks();
  // The second pass reads what the first one collects, such as the group references and the
  // MODULE-IDENTITY item, so it runs only after a complete walk. If the walk was broken off, the
  // messages logged up to then are still handled below.
  if (CheckComponents() == 1) CheckCrossReferences();
  if (!log_.HasMessages()) return 0;
  int result = 1;
  if (caption != nullptr) {
    // The question speaks of warnings or errors: a log of information
    // messages alone (every standard module has some) goes on unasked.
    bool serious = false;
    for (const CLogData *m : log_.Messages())
      serious = serious || m->severity == kSeverityWarning || m->severity == kSeverityError;
    result = driver_ != nullptr && serious ? driver_->AskToContinue(log_, caption, Safe(question)) : 0;
  } else if (doc_.Options().showInfoMessage == 1 && driver_ != nullptr && driver_->ShowInconsistencyInfo()) {
    // A true answer from the driver turns this notice off. The option is changed in a copy, which
    // then goes both to the document, for the current session, and to the driver, for saving.
    ForgeOptions options = doc_.Options();
    options.showInfoMessage = 0;
    doc_.SetOptions(options);
    driver_->SavePreferences(options);
  }
  if (driver_ != nullptr) driver_->ShowReport(log_);
  return result;
}

int CForgeChecker::OnCheckSmiConsistency() {
  // Without a caption no question is asked, so a single logged message ends here with 1. The
  // summary box below is for an empty log only, and it names the suppressed severities because
  // they may be why the log is empty.
  if (CheckModule(nullptr, nullptr) != 0) return 1;
  const ForgeOptions &options = doc_.Options();
  std::string summary = "No message(s) while checking MIB tree.";
  // Records whether a parenthesis has been started, so that the second part knows whether to
  // continue or start one. Both options give "(warning suppressed, info suppressed.)", the second
  // alone "(info suppressed.)".
  bool open = false;
  if (options.suppressWarningMessages == 1) {
    summary += "\n(warning suppressed";
    open = true;
  }
  if (options.suppressInfoMessages == 1) {
    summary += open ? ", " : "\n(";
    summary += "info suppressed.";
    open = true;
  }
  if (open) summary += ")";
  if (driver_ != nullptr) {
    driver_->ShowMessage(summary, "MIB Tree check complete", QuestionIcon::kInformation);
    driver_->ClearReport();
  }
  return 0;
}

const CComponentNode *CForgeChecker::Current(const CComponentNode *component) const {
  if (component == nullptr) return nullptr;
  // The tree may hold another copy of the component for the revision in force. The checks read
  // their values from that copy and fall back on the stored component when there is none.
  const CComponentNode *copy = tree_.GetComponentAtRevision(component, false);
  return copy != nullptr ? copy : component;
}

// Use this for reading values only. Marks set during the check belong on the component that
// GetTreeItemComponent returns, where the later checks look for them.
const CComponentNode *CForgeChecker::CurrentOf(ItemId item) const {
  return item == kNoItem ? nullptr : Current(tree_.GetTreeItemComponent(item));
}

ItemId CForgeChecker::Find(const char *name) const {
  // An empty or null name counts as not found and is never looked up in the tree.
  return Empty(name) ? kNoItem : tree_.FindItemByName(name);
}

// The caller chooses with emptyCounts whether an absent module name means this module. The
// comparison needs moduleName_, which the walk in CheckComponents takes from the root node.
bool CForgeChecker::IsThisModule(const char *module, bool emptyCounts) const {
  if (Empty(module)) return emptyCounts;
  return moduleName_ == module;
}

void CForgeChecker::ResetCheckMarks() {
  for (ItemId item = tree_.GetFirstChild(kNoItem); item != kNoItem;
       item = tree_.GetNextTreeItemPreorder(item, false)) {
    // The stored component is reset, not its revision copy, because the stored one is what
    // receives the marks.
    CComponentNode *component = tree_.GetTreeItemComponent(item);
    if (auto *object = ComponentAs<CObjectTypeComponent>(component)) {
      object->SetUsedAsIndex(0);
      object->SetIndexOfOwnRow(0);
      object->ClearReferencingGroups();
      object->ClearReferencingNotifications();
    } else if (auto *notification = ComponentAs<CNotificationTypeComponent>(component)) {
      notification->ClearReferencingGroups();
    }
  }
}

// An exception leaves CheckComponents before its own CloseProgress call, so the progress display
// has to be closed here.
void CForgeChecker::InternalError() {
  if (driver_ != nullptr) driver_->ShowMessage("Internal Forge error!", "Error", QuestionIcon::kError);
  doc_.CloseProgress();
}

// The first pass checks each item by itself and gathers the state that later items and the second
// pass need. It returns 0 if an exception stopped it, otherwise 1, whatever messages were logged.
int CForgeChecker::CheckComponents() {
  doc_.ShowProgress(tree_.GetNodeCount() + tree_.GetTrapCount() + tree_.GetTcCount() + tree_.GetTaCount());
  doc_.UpdateProgress("Checking MIB Tree.", 0);
  // The checker can run more than once, so the names, the MODULE-IDENTITY item and the row flags
  // of the previous run must go before the walk begins.
  names_.clear();
  names_.reserve(100);
  moduleIdentity_ = kNoItem;
  flagsRow_ = kNoItem;
  allNotAccessible_ = readCreate_ = false;
  int position = 0;
  try {
    // Preorder visits a parent before its children. CheckObjectType depends on this: a row must
    // have set its flags by the time its columns are checked.
    for (ItemId item = tree_.GetFirstChild(kNoItem); item != kNoItem;
         item = tree_.GetNextTreeItemPreorder(item, false)) {
      const CComponentNode *stored = tree_.GetTreeItemComponent(item);
      if (stored == nullptr) continue;
      if (stored->GetKind() == kKindRoot) {
        // Items compare their own module name with this one to detect an import from the module
        // being defined, so it is set from the root and the root itself gets no further check.
        moduleName_ = Safe(stored->GetModuleName());
        continue;
      }
      if (IsFolderKind(stored->GetKind())) continue;
      doc_.UpdateProgress(nullptr, ++position);
      // The item identifies the place in the tree for messages and navigation, while the values
      // checked come from the copy at the current revision.
      CheckItem(item, *Current(stored));
    }
  } catch (const std::exception &) {
    InternalError();
    return 0;
  }
  doc_.CloseProgress();
  return 1;
}

void CForgeChecker::CheckItem(ItemId item, const CComponentNode &component) {
  const std::string &name = component.GetName();
  // The first item with a name keeps its entry, so a second and a third duplicate are both
  // reported against the first. Imported items are entered too, which lets an import clash with a
  // local definition.
  if (auto found = names_.find(name); found != names_.end())
    AddLog(kSeverityError, Fmt("Two nodes with the same name \"%s\".", name.c_str()), item, found->second);
  else
    names_.emplace(name, item);
  // An imported item is defined elsewhere, so only its name and its source module are checked; the
  // return skips the clause, naming and OID checks.
  if (component.IsImported()) {
    const char *module = component.GetModuleName();
    if (!Empty(module) && moduleName_ == module)
      AddLog(kSeverityError,
             Fmt("Item \"%s\" cannot be IMPORTED from the MIB module that is currently being defined.",
                 name.c_str()),
             item);
    return;
  }
  const int kind = component.GetKind();
  if (IsObjectTypeKind(kind)) {
    if (auto *object = ComponentAs<CObjectTypeComponent>(&component)) CheckObjectType(*object, item);
  } else if (kind == kKindTrap) {
    if (auto *trap = ComponentAs<CTrapComponent>(&component)) CheckTrapType(*trap, item);
  } else if (kind == kKindTypeAssignment || kind == kKindTextualConvention) {
    CheckTypeDefinition(component, item);
  } else if (kind == kKindModuleIdentity) {
    if (auto *identity = ComponentAs<CModuleIdentityComponent>(&component))
      CheckModuleIdentity(*identity, item);
  } else if (kind == kKindObjectIdentity) {
    CheckObjectIdentity(component, item);
  } else if (kind == kKindObjectGroup) {
    CheckObjectGroup(component, item);
  } else if (kind == kKindAgentCapabilities) {
    if (auto *capabilities = ComponentAs<CAgentCapabilitiesComponent>(&component))
      CheckAgentCapabilities(*capabilities, item);
  } else if (kind == kKindNotificationType) {
    CheckNotificationType(component, item);
  } else if (kind == kKindNotificationGroup) {
    CheckNotificationGroup(component, item);
  }
  // SMI type names begin with a capital and other item names with a small letter, so CheckItemName
  // is told which sort it has.
  const bool upper = kind == kKindTypeAssignment || kind == kKindTextualConvention;
  std::string message;
  // Warning is the severity unless CheckItemName writes another through the pointer.
  int severity = kSeverityWarning;
  if (!doc_.CheckItemName(name.c_str(), &message, upper ? 0 : 1, &severity)) AddLog(severity, message, item);
  if (doc_.IsBaseSyntaxName(name.c_str())) AddLog(kSeverityError, "Base syntax redifinition.", item);
  // Traps and type definitions have no position of their own in the OID tree, so there is no value
  // to validate for them.
  if (kind != kKindTrap && !upper) {
    smiOID oid = component.GetOid().Get();
    if (const char *broken = ValidateOidValue(&oid, nullptr)) AddLog(kSeverityError, broken, item);
  }
}

// The second pass holds the checks that compare items with one another or need the whole module to
// have been seen, such as whether any group lists an object.
int CForgeChecker::CheckCrossReferences() {
  try {
    for (ItemId item = tree_.GetFirstChild(kNoItem); item != kNoItem;
         item = tree_.GetNextTreeItemPreorder(item, false)) {
      const CComponentNode *component = CurrentOf(item);
      // Folders and imported items are passed over, as in the first pass; an import need not
      // belong to a group of this module.
      if (component == nullptr || component->GetKind() <= kKindTaFolder ||
          IsFolderKind(component->GetKind()) || component->IsImported())
        continue;
      const int kind = component->GetKind();
      const std::string &name = component->GetName();
      if (IsObjectTypeKind(kind)) {
        auto *object = ComponentAs<CObjectTypeComponent>(component);
        if (object == nullptr) continue;
        // The groups mark the tree's own component; an older revision's
        // copy, checked in its place, carries no marks.
        auto *marked = ComponentAs<CObjectTypeComponent>(tree_.GetTreeItemComponent(item));
        const int groups = (marked != nullptr ? marked : object)->GetReferencingGroupCount();
        // SMIv2 wants accessible objects listed in a conformance group. Tables, rows and auxiliary
        // index columns are not-accessible and do not belong in one, so having no group is right
        // for them.
        if (IsV2() && object->GetAccess() != kAccessNotAccessible && groups == 0)
          AddLog(kSeverityWarning,
                 Fmt("OBJECT-TYPE \"%s\" is not included in any group defined in the current module.",
                     name.c_str()),
                 item);
        // Rows and columns are compared from their table, so that a message can point at the
        // offending item and at the table together.
        if (kind != kKindTable) continue;
        ItemId rowItem = tree_.GetFirstChild(item);
        auto *row = ComponentAs<CObjectTypeComponent>(CurrentOf(rowItem));
        // A missing or wrong first child was already reported by CheckObjectType, so it is passed
        // over here without a second message.
        if (row == nullptr || row->GetKind() != kKindRow) continue;
        if (row->GetStatus() != object->GetStatus())
          AddLog(kSeverityError, "STATUS of the Table and Row objects must be identical.", rowItem, item);
        // Each column is measured against the table's status and not the row's; a row that differs
        // from its table has its own message above.
        for (ItemId columnItem = tree_.GetFirstChild(rowItem); columnItem != kNoItem;
             columnItem = tree_.GetNextSibling(columnItem)) {
          auto *column = ComponentAs<CObjectTypeComponent>(CurrentOf(columnItem));
          if (column != nullptr && column->GetKind() == kKindColumn)
            CheckColumnStatus(object->GetStatus(), *column, columnItem, item);
        }
      } else if (kind == kKindModuleCompliance) {
        if (auto *compliance = ComponentAs<CModuleComplianceComponent>(component))
          CheckModuleCompliance(*compliance, item);
      } else if (kind == kKindNotificationType) {
        auto *notification = ComponentAs<CNotificationTypeComponent>(component);
        auto *marked = ComponentAs<CNotificationTypeComponent>(tree_.GetTreeItemComponent(item));
        if (notification != nullptr &&
            (marked != nullptr ? marked : notification)->GetReferencingGroupCount() == 0)
          AddLog(kSeverityWarning,
                 Fmt("NOTIFICATION-TYPE \"%s\" is not included in any group defined in the current module.",
                     name.c_str()),
                 item);
      }
    }
    // moduleIdentity_ is set only by CheckModuleIdentity, which imported items never reach, so an
    // imported MODULE-IDENTITY does not satisfy this. The message concerns the module as a whole
    // and so points at no item.
    if (IsV2() && moduleIdentity_ == kNoItem)
      AddLog(kSeverityWarning, "This MIB module doesn't contain any MODULE-IDENTIY construct.", kNoItem);
  } catch (const std::exception &) {
    InternalError();
    return 0;
  }
  return 1;
}

void CForgeChecker::CheckStatus(int status, ItemId item) {
  // SMIv1 accepts "mandatory", "deprecated" and "obsolete" here; whatever else is found, "current"
  // included, draws the warning.
  if (IsV1()) {
    if (status != kStatusMandatory && status != kStatusDeprecated && status != kStatusObsolete)
      AddLog(kSeverityWarning, "Invalid value for the STATUS clause.", item);
    return;
  }
  if (status == kStatusDeprecated || status == kStatusObsolete || status == kStatusCurrent) return;
  // "mandatory" is the SMIv1 word for what SMIv2 calls "current", so it gets its own message
  // naming the replacement, and as an error.
  if (status == kStatusMandatory)
    AddLog(kSeverityError,
           "\"mandatory\" is not a valid value for the STATUS clause in SMIv2. Use \"current\" instead.",
           item);
  else
    AddLog(kSeverityWarning, "Invalid value for the STATUS clause.", item);
}

// Tells whether a definition of status outer may refer to one of status member. The member must be
// at least as live: a deprecated definition may use a current object, but a current one may not
// use a deprecated object.
int CForgeChecker::IsStatusConforming(int outer, int member) const {
  if (IsV1()) return 1;
  switch (outer) {
    case kStatusDeprecated:
      return member == kStatusDeprecated || member == kStatusCurrent ? 1 : 0;
    case kStatusObsolete:
      return member == kStatusObsolete || member == kStatusDeprecated || member == kStatusCurrent ? 1 : 0;
    case kStatusCurrent:
      // "mandatory" counts as "current" for the member, which lets an SMIv2 definition refer to an
      // object that carries the SMIv1 status.
      return member == kStatusCurrent || member == kStatusMandatory ? 1 : 0;
    default:
      // An outer status that is none of the three conforms with nothing.
      return 0;
  }
}

// The range tests depend on the numeric order of the access constants, so adding or moving one
// changes what is accepted. A module that is neither SMIv1 nor SMIv2 has no valid access at all.
int CForgeChecker::IsAccessValid(int access) const {
  if (IsV1()) return access >= kAccessNotAccessible && access <= kAccessWriteOnly ? 1 : 0;
  if (IsV2())
    return access >= kAccessNotAccessible && access <= kAccessForNotify && access != kAccessWriteOnly ? 1 : 0;
  return 0;
}

int CForgeChecker::IsAccessNotHigher(int newAccess, int objectAccess) const {
  // Restating an access level is part of SMIv2 conformance statements, so SMIv1 lets everything
  // pass.
  if (IsV1()) return 1;
  auto any = [objectAccess](std::initializer_list<int> values) {
    for (int v : values)
      if (v == objectAccess) return 1;
    return 0;
  };
  switch (newAccess) {
    case kAccessNotAccessible:
    case kAccessNotImplemented:
      // These two lie below all the other levels, so the access of the object does not matter.
      return 1;
    case kAccessForNotify:
      return any({kAccessReadOnly, kAccessReadWrite, kAccessReadCreate});
    case kAccessReadOnly:
      // For example, a new level of read-only for a read-write object is found in this list and
      // gives 1.
      return any({kAccessReadWrite, kAccessReadCreate});
    case kAccessReadWrite:
      return any({kAccessReadCreate});
    default:
      return 0;
  }
}

void CForgeChecker::CheckColumnStatus(int tableStatus, const CObjectTypeComponent &column, ItemId columnItem,
                                      ItemId tableItem) {
  // A column may be further along towards "obsolete" than its table but not livelier. An index
  // column has to match exactly, since the instances of the table cannot be named without it:
  // under a current table a deprecated column passes, unless it is an index.
  const int c = column.GetStatus();
  const bool index = column.GetUsedAsIndex() != 0;
  bool fits = false;
  switch (tableStatus) {
    case kStatusMandatory:
      fits = index ? c == kStatusMandatory
                   : c == kStatusMandatory || c == kStatusDeprecated || c == kStatusObsolete;
      break;
    case kStatusDeprecated:
      fits = index ? c == kStatusDeprecated : c == kStatusDeprecated || c == kStatusObsolete;
      break;
    case kStatusObsolete:
      // With an obsolete table, index columns and the others obey the same rule, so the
      // distinction falls away.
      fits = c == kStatusObsolete;
      break;
    case kStatusCurrent:
      fits =
          index ? c == kStatusCurrent : c == kStatusDeprecated || c == kStatusObsolete || c == kStatusCurrent;
      break;
    default:
      // An unknown table status leaves fits false, so each of its columns is reported.
      break;
  }
  if (!fits)
    AddLog(kSeverityError,
           "STATUS of the Columnar object is not consistent with the STATUS of the Table object.", columnItem,
           tableItem);
}

void CForgeChecker::CheckObjectType(const CObjectTypeComponent &object, ItemId item) {
  const int kind = object.GetKind();
  // The pointer borrows the component's own string and is valid only as long as the component
  // keeps that name.
  const char *name = object.GetName().c_str();
  // An empty value ("", ''H, the empty BITS value) is a DEFVAL clause too.
  const bool hasDefVal = !Empty(object.GetDefVal()) || object.GetDefValEmpty() != 0;
  if (hasDefVal && kind != kKindColumn)
    AddLog(kSeverityInformation, "Only columar objects should have the DEFVAL construct specified.", item);
  // Tables and rows leave the method early: they hold no value of their own, so the syntax,
  // default and access rules further down apply to scalars and columns only.
  if (kind == kKindTable) {
    if (object.GetIndexCount() > 0)
      AddLog(kSeverityError, "INDEX clause only allowed for conceptual row.", item);
    CheckTableOrRow(object, item);
    ItemId first = tree_.GetFirstChild(item);
    if (first == kNoItem) {
      AddLog(kSeverityError, Fmt("No row is defined for the table \"%s\".", name), item);
      // Without a child there is no row to examine, and the two checks below would only add
      // messages with the same cause.
      return;
    }
    const CComponentNode *row = CurrentOf(first);
    if (row == nullptr || row->GetKind() != kKindRow)
      AddLog(kSeverityError, "Invalid item type used for Row.", item);
    // A conceptual table holds exactly one row node, so a second child of whatever kind is an
    // error. The second pass looks at the first child only.
    if (tree_.GetNextSibling(first) != kNoItem)
      AddLog(kSeverityError, "Table must have only one item defined under it.", item);
    return;
  }
  if (kind == kKindRow) {
    // CheckRow also computes the access flags that the row's columns use when the walk reaches
    // them next.
    CheckRow(object, item);
    return;
  }
  // Scalar and column.
  if (object.GetIndexCount() > 0)
    AddLog(kSeverityError, "INDEX clause only allowed for conceptual row.", item);
  if (tree_.GetFirstChild(item) != kNoItem)
    AddLog(kSeverityError, "OBJECT-TYPE must not have any item(s) defined under it.", item);
  const int access = object.GetAccess();
  if (IsV2() && kind == kKindScalar && access == kAccessReadCreate)
    AddLog(kSeverityError, Fmt("Scalar object \"%s\" may not have the MAX-ACCESS of \"read-create\"", name),
           item);
  // The row flags belong to the row they were computed for.
  const bool ownRow = kind == kKindColumn && flagsRow_ != kNoItem && tree_.GetParent(item) == flagsRow_;
  // For a scalar, or a column whose parent is not the row last computed, both flags are false and
  // the access is judged by the general rules.
  const bool allNotAccessible = ownRow && allNotAccessible_;
  const bool readCreate = ownRow && readCreate_;
  if (!IsAccessValid(access)) {
    AddLog(kSeverityError,
           IsV2() ? "Invalid value for the MAX-ACCESS clause." : "Invalid value for the ACCESS clause.",
           item);
  } else if (!allNotAccessible) {
    // When the whole row is not-accessible, CheckRow has already reported the row once, and the
    // branch is skipped so that its columns do not each repeat it.
    if (IsV2() && kind == kKindColumn) {
      // If one column of a row is read-create, rows can be created by a manager, and SMIv2 then
      // wants the writable columns to be read-create too. Given one read-create and one read-write
      // column, the second is reported unless it is an index of its own row.
      if (readCreate && access == kAccessReadWrite && !object.GetIndexOfOwnRow())
        AddLog(kSeverityError,
               Fmt("Columnar object \"%s\" may not have the MAX-ACCESS level set to \"read-write\".", name),
               item);
      else if (!readCreate && access == kAccessNotAccessible && !object.GetIndexOfOwnRow())
        AddLog(kSeverityError, "MAX-ACCESS of \"not-accessible\" is allowed only for auxilary objects.",
               item);
    } else if (IsV1() && access != kAccessReadOnly && access != kAccessReadWrite) {
      AddLog(kSeverityError,
             Fmt("Item \"%s\" must have the ACCESS of \"read-only\" or \"read-write\".", name), item);
    }
  }
  // The UNITS clause came with SMIv2, so here the test is for its presence in an older module.
  if (!Empty(object.GetUnits()) && !IsV2())
    AddLog(kSeverityError, "\"UNITS\" clause is allowed only in SMIv2.", item);
  CheckStatus(object.GetStatus(), item);
  if (IsV2() && Empty(object.GetDescription()))
    AddLog(kSeverityInformation, "OBJECT-TYPE in SMIv2 should have the DESCRIPTION clause present.", item);
  // A syntax of no type and no type name (a conversion's replacement named
  // nothing) writes no SYNTAX either.
  const CSyntax *syntax = object.GetSyntax();
  if (syntax == nullptr || (syntax->GetBaseType() == -1 && syntax->TypeName().empty()))
    AddLog(kSeverityError, "No SYNTAX clause present.", item);
  else
    CheckSyntax(object.GetSyntax(), item, name, object.GetUsedAsIndex());
  // An index value is part of the instance name and is never defaulted, so a DEFVAL there is
  // refused without looking at its value. For other objects CheckDefval runs even when there is no
  // DEFVAL, with the empty value passed on.
  if (hasDefVal && object.GetUsedAsIndex())
    AddLog(kSeverityError, Fmt("Index item \"%s\" may not have a default value.", name), item);
  else if (!CheckDefval(object.GetSyntax(), object.GetDefVal(), object.GetDefValType(), item))
    AddLog(kSeverityError, Fmt("Invalid DEFVAL \"%s\" for object \"%s\".", Safe(object.GetDefVal()), name),
           item);
}

void CForgeChecker::CheckTableOrRow(const CObjectTypeComponent &object, ItemId item) {
  const char *name = object.GetName().c_str();
  // Tables and rows only give structure to their columns and cannot be read or written themselves,
  // hence also the messages about DEFVAL and UNITS below.
  if (object.GetAccess() != kAccessNotAccessible)
    AddLog(kSeverityWarning,
           IsV2() ? "MAX-ACCESS clause of the item should be set to 'not-accessible'."
                  : "ACCESS clause of the item should be set to 'not-accessible'.",
           item);
  CheckStatus(object.GetStatus(), item);
  if (IsV2() && Empty(object.GetDescription()))
    AddLog(kSeverityInformation, "OBJECT-TYPE in SMIv2 should have the DESCRIPTION clause present.", item);
  if (!Empty(object.GetDefVal()) || object.GetDefValEmpty() != 0)
    AddLog(kSeverityError, Fmt("Item \"%s\" should not have the DEFVAL clause defined.", name), item);
  if (!Empty(object.GetUnits()))
    AddLog(kSeverityError, Fmt("Item \"%s\" should not have the UNITS clause defined.", name), item);
}

void CForgeChecker::CheckRow(const CObjectTypeComponent &row, ItemId item) {
  const char *name = row.GetName().c_str();
  CheckTableOrRow(row, item);
  const smiOID oid = row.GetOid().Get();
  // By SMI convention the row is sub-identifier 1 under its table, as in 1.3.6.1.2.1.2.2.1. The
  // length is tested first because len - 1 must not be formed for an empty OID, which gets the
  // same message.
  if (oid.len == 0 || oid.ptr == nullptr || oid.ptr[oid.len - 1] != 1)
    AddLog(kSeverityError, "The last sub-identifier of the row node should be equal to 1.", item);
  // The flags start as if no column were accessible and the loop over the children corrects them.
  // flagsRow_ records the owner, so that columns of another row do not pick them up.
  flagsRow_ = item;
  allNotAccessible_ = true;
  readCreate_ = false;
  ItemId child = tree_.GetFirstChild(item);
  if (child == kNoItem) {
    // A row without children has no column that is accessible either.
    AddLog(kSeverityWarning, "Row does not have any item(s) defined under it.", item);
  }
  for (; child != kNoItem; child = tree_.GetNextSibling(child)) {
    auto *column = ComponentAs<CObjectTypeComponent>(CurrentOf(child));
    if (column == nullptr || column->GetKind() != kKindColumn) {
      AddLog(kSeverityError, "Invalid item type used for Columnar object.", item);
      // A child that is not a column has no say in the two flags, so a row holding nothing but
      // such children still counts as not accessible.
      continue;
    }
    if (column->GetAccess() != kAccessNotAccessible) allNotAccessible_ = false;
    if (IsV2() && column->GetAccess() == kAccessReadCreate) readCreate_ = true;
  }
  // A row without children keeps the flag true; asking for a child avoids a second message on top
  // of the warning above.
  if (allNotAccessible_ && tree_.GetFirstChild(item) != kNoItem)
    AddLog(kSeverityError,
           Fmt(IsV1() ? "Row \"%s\" may not have all columns with ACCESS of \"not-accessible\"."
                      : "Row \"%s\" may not have all columns with MAX-ACCESS of \"not-accessible\".",
               name),
           item);
  if (IsV1() && row.GetAugments()) AddLog(kSeverityError, "AUGMENTS clause not allowed in SMIv1.", item);
  CheckRowIndexes(row, item);
}

void CForgeChecker::CheckRowIndexes(const CObjectTypeComponent &row, ItemId item) {
  const char *name = row.GetName().c_str();
  // The same list holds the INDEX items or, for an augmenting row, the name of the base row, so
  // the flag decides how each entry is judged.
  const bool augments = row.GetAugments() != 0;
  if (row.GetIndexCount() == 0) {
    AddLog(kSeverityError,
           Fmt(augments ? "No base row defined for Row \"%s\"." : "No indexes defined for Row \"%s\".", name),
           item);
    return;
  }
  if (augments && row.GetIndexCount() > 1)
    AddLog(kSeverityError, "Only one base row should be defined in AUGMENTS clause.", item);
  std::set<std::string> seen;
  long long estimate = 0;
  // Ends up as the item of the final entry, the only one IMPLIED can apply to. It is reset on each
  // turn, so if the final entry is not found no earlier index is judged in its place.
  ItemId last = kNoItem;
  for (int i = 0; i < row.GetIndexCount(); ++i) {
    const char *indexName = row.GetIndex(i);
    last = kNoItem;
    // A repeated name is reported but still goes through the checks below, and it counts again in
    // the length estimate.
    if (!seen.insert(Safe(indexName)).second) {
      AddLog(kSeverityInformation,
             Fmt("Index item \"%s\" specified more than once in INDEX clause", indexName), item);
    }
    ItemId found = Find(indexName);
    // Two views of the same item: target is the stored component that receives the marks, while
    // current supplies the values at the revision in force.
    auto *target = ComponentAs<CObjectTypeComponent>(tree_.GetTreeItemComponent(found));
    const CComponentNode *current = CurrentOf(found);
    if (found == kNoItem || current == nullptr) {
      AddLog(kSeverityError, Fmt("Index item \"%s\" not found in the current MIB module.", Safe(indexName)),
             item);
      continue;
    }
    last = found;
    const int kind = current->GetKind();
    auto *shown = ComponentAs<CObjectTypeComponent>(current);
    if (augments) {
      if (kind != kKindRow || shown == nullptr) {
        AddLog(kSeverityError, Fmt("Augment item \"%s\" is not an Row.", indexName), item);
        continue;
      }
      // A base row must have an INDEX clause of its own, so a chain of augmentations is refused.
      if (shown->GetAugments())
        AddLog(kSeverityError,
               Fmt("Row \"%s\" cannot augment \"%s\" since it is augmentation.", name, indexName), found,
               item);
      // The augmenting row is the outer one here: a current row may not extend a deprecated base
      // row, while a deprecated row may extend a current one.
      if (!IsStatusConforming(row.GetStatus(), shown->GetStatus()))
        AddLog(kSeverityError,
               Fmt("Status of the augmenting Row \"%s\" must be consistent with the status of the base row "
                   "\"%s\".",
                   name, indexName),
               found, item);
    } else if (kind == kKindScalar) {
      // A scalar as index is tolerated in SMIv1 and an error in SMIv2. In both cases it is still
      // marked and counted below.
      AddLog(IsV1() ? kSeverityInformation : kSeverityError,
             Fmt("Scalar object \"%s\" is used as index of the table.", indexName), item, found);
    } else if (kind != kKindColumn) {
      AddLog(kSeverityError, Fmt("Index item \"%s\" is neither a table or scalar object.", indexName), item);
      continue;
    }
    // The marks go on the component itself, which the check-time fields live on.
    if (target != nullptr) {
      target->SetUsedAsIndex(1);
      // Only a column of this very row gets the second mark, which frees it from two of the access
      // rules in CheckObjectType. An index borrowed from another table, as ifIndex often is, gets
      // just the first.
      if (tree_.GetParent(found) == item) target->SetIndexOfOwnRow(1);
    }
    if (shown != nullptr && shown->GetSyntax() != nullptr)
      estimate +=
          IndexLengthEstimate(TypeNumber(shown->GetSyntax()), shown->GetSyntax(), row.GetImplied() != 0);
  }
  // SNMP limits an OID to 128 sub-identifiers. The sum is the row's OID, one for the column and
  // the index part: a row of length 10 with a string index of at most 116 gives 10 + 1 + 117 = 128
  // and passes, while 117 gives 129 and a warning.
  if (static_cast<long long>(row.GetOid().Get().len) + 1 + estimate > 128)
    AddLog(kSeverityWarning, "OID of the Columnar objects may excede 128 sub-identifiers.", item);
  if (!row.GetImplied() || last == kNoItem) return;
  if (IsV1()) {
    AddLog(kSeverityError, "Only SMIv2 allows IMPLIED modifier.", item);
    return;
  }
  auto *index = ComponentAs<CObjectTypeComponent>(CurrentOf(last));
  if (!IsV2() || index == nullptr || index->GetKind() != kKindColumn) return;
  const int type = TypeNumber(index->GetSyntax());
  const char *indexName = index->GetName().c_str();
  // An OBJECT IDENTIFIER varies in length by nature, so IMPLIED fits it without a size. An
  // unresolved type cannot be judged, so nothing is reported.
  if (type == kTypeUnresolved || type == kTypeObjectIdentifier) return;
  if (type != kTypeOctetString && type != kTypeOpaque) {
    AddLog(kSeverityError, "IMPLIED modifier can only be used for items with variable length syntax.", item);
    return;
  }
  const CSyntax *sized = index->GetSyntax();
  // The size may be stated on a type further down the chain of definitions, so the search follows
  // it until a proper range turns up. The limit of 64 steps ends the loop when type definitions
  // refer to each other in a circle.
  for (int steps = 0; sized != nullptr && !sized->HasProperRange() && steps < 64; ++steps)
    sized = doc_.FindDefiningSyntax(sized);
  // IMPLIED drops the length from the OID, which makes sense only for a string of varying size
  // that is never empty: a size of 0 to 32 is refused by the second test, 1 to 32 passes.
  if (sized == nullptr || !sized->HasProperRange())
    AddLog(
        kSeverityError,
        Fmt("IMPLIED modifier cannot be used for index item \"%s\", since it does not have a varying size.",
            indexName),
        item);
  else if (sized->LowestBound() == 0)
    AddLog(kSeverityError,
           Fmt("IMPLIED modifier cannot be used for index item \"%s\", since it has syntax that might have a "
               "value "
               "of zero-length.",
               indexName),
           item);
}

void CForgeChecker::CheckTrapType(const CTrapComponent &trap, ItemId item) {
  const char *enterprise = trap.GetEnterprise();
  // The enterprise "snmp" stands for the generic traps of SNMPv1, such as coldStart, so it need
  // not be found in the module and only draws a note.
  if (Empty(enterprise))
    AddLog(kSeverityError, "Empty ENTERPRISE clause.", item);
  else if (std::string(enterprise) == "snmp")
    AddLog(kSeverityInformation, "Definition of the generic-trap.", item);
  else if (Find(enterprise) == kNoItem)
    AddLog(kSeverityError, Fmt("Cannot find enterprise \"%s\" in current MIB module.", enterprise), item);
  std::set<std::string> seen;
  for (int i = 0; i < trap.GetObjectCount(); ++i) {
    const char *name = trap.GetObject(i);
    if (!seen.insert(Safe(name)).second)
      AddLog(kSeverityWarning, Fmt("Object \"%s\" specified more than once in OBJECTS clause.", name), item);
    // The chain reports at most one problem for each variable: not found, then wrong kind, then
    // index item. The index mark is read from the stored component, where CheckRowIndexes sets it.
    const CComponentNode *found = CurrentOf(Find(name));
    if (found == nullptr) {
      AddLog(kSeverityWarning, Fmt("Cannot find variable \"%s\" in current MIB module.", Safe(name)), item);
    } else if (!IsScalarOrColumnKind(found->GetKind())) {
      AddLog(kSeverityWarning, Fmt("Invalid type of item \"%s\" specified in the VARIABLES clause.", name),
             item);
    } else if (auto *object = ComponentAs<CObjectTypeComponent>(tree_.GetTreeItemComponent(Find(name)));
               object != nullptr && object->GetUsedAsIndex()) {
      AddLog(kSeverityInformation, Fmt("Item \"%s\" specified in the VARIABLES clause is index item.", name),
             item);
    }
  }
  // Only later siblings are compared, so each pair is reported once: for three equal traps A, B
  // and C the messages are A with B, A with C and B with C.
  for (ItemId other = tree_.GetNextSibling(item); other != kNoItem; other = tree_.GetNextSibling(other)) {
    auto *later = ComponentAs<CTrapComponent>(CurrentOf(other));
    // Traps clash only if both the number and the enterprise agree; the same number under
    // different enterprises is allowed. Safe makes a null enterprise compare like an empty one.
    if (later == nullptr || later->GetSubId() != trap.GetSubId() ||
        std::string(Safe(later->GetEnterprise())) != Safe(enterprise))
      continue;
    AddLog(kSeverityError,
           Fmt("Traps \"%s\" and \"%s\" are using same trap number %d and ENTERPRISE clause \"%s\".",
               trap.GetName().c_str(), later->GetName().c_str(), trap.GetSubId(), Safe(enterprise)),
           item, other);
  }
}

void CForgeChecker::CheckTypeDefinition(const CComponentNode &component, ItemId item) {
  const CSyntax *syntax = nullptr;
  // Selects the wording of the base type message below; which clauses are checked depends on the
  // class of the component.
  const bool tc = component.GetKind() == kKindTextualConvention;
  if (auto *convention = ComponentAs<CTextualConventionComponent>(&component)) {
    syntax = convention->GetSyntax();
    CheckStatus(convention->GetStatus(), item);
    if (Empty(convention->GetDescription())) AddLog(kSeverityInformation, "Empty DESCRIPTION clause.", item);
    const int type = TypeNumber(syntax);
    // SMIv2 forbids a DISPLAY-HINT on these types and on enumerations, so INTEGER { up(1), down(2)
    // } with a hint is reported.
    if (!Empty(convention->GetDisplayHint()) && syntax != nullptr &&
        (type == kTypeObjectIdentifier || type == kTypeIpAddress || type == kTypeCounter32 ||
         type == kTypeCounter64 || syntax->EnumCount() > 0))
      AddLog(kSeverityError,
             Fmt("DISPLAY-HINT is not allowed for syntax \"%s\".", syntax->TypeName().c_str()), item);
  } else if (auto *assignment = ComponentAs<CTypeAssignmentComponent>(&component)) {
    syntax = assignment->GetSyntax();
  }
  if (syntax == nullptr) return;
  // Valid base types run from 0 to the SMIv2 count less one. A base type of -1, which
  // CheckObjectType treats as no type, is therefore reported here.
  if (IsV2() && (syntax->GetBaseType() < 0 || syntax->GetBaseType() >= BaseTypeCount(kSmiV2)))
    AddLog(kSeverityError,
           tc ? "TEXTUAL-CONVENTION should use one of the base syntax types."
              : "Type assignments should use one of the base syntax types.",
           item);
  // The last argument is the index mark in the call from CheckObjectType; a type definition is not
  // an index item, so it is 0.
  CheckSyntax(syntax, item, component.GetName().c_str(), 0);
}

void CForgeChecker::CheckModuleIdentity(const CModuleIdentityComponent &identity, ItemId item) {
  // The first MODULE-IDENTITY stays recorded, so each further one is reported with the first as
  // the related item.
  if (moduleIdentity_ != kNoItem)
    AddLog(kSeverityError, "More than one MODULE-IDENTITY defined within the same MIB module.", item,
           moduleIdentity_);
  if (identity.GetLastUpdated().GetStatus() == COleDateTime::kInvalid)
    AddLog(kSeverityError, "Invalid UTC Time.", item);
  if (Empty(identity.GetOrganization())) AddLog(kSeverityInformation, "Empty ORGANIZATION clause.", item);
  if (Empty(identity.GetContactInfo())) AddLog(kSeverityInformation, "Empty CONTACT-INFO clause.", item);
  if (Empty(identity.GetDescription())) AddLog(kSeverityInformation, "Empty DESCRIPTION clause.", item);
  // Each revision is judged by itself, and a missing description weighs more here than in the main
  // clause: a warning instead of an information message.
  for (int i = 0; i < identity.GetRevisionItemCount(); ++i) {
    const CRevisionItem *revision = identity.GetRevisionItem(i);
    if (revision->GetDate().GetStatus() == COleDateTime::kInvalid)
      AddLog(kSeverityError, "Invalid UTC Time in revision.", item);
    if (revision->GetDescription().empty())
      AddLog(kSeverityWarning, "Empty DESCRIPTION clause in revision.", item);
  }
  // Recorded after the test at the top, which would otherwise find the item clashing with itself.
  // The second pass reads it to tell whether the module has an identity.
  if (moduleIdentity_ == kNoItem) moduleIdentity_ = item;
}

void CForgeChecker::CheckObjectIdentity(const CComponentNode &component, ItemId item) {
  auto *described = ComponentAs<CDescribedComponent>(&component);
  // An item of this kind whose component has no status and description to offer is passed over
  // without a message.
  if (described == nullptr) return;
  CheckStatus(described->GetStatus(), item);
  if (Empty(described->GetDescription())) AddLog(kSeverityInformation, "Empty DESCRIPTION clause.", item);
}

}  // namespace forge
