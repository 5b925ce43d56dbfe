// The checks of the constructs that name other constructs: OBJECT-GROUP,
// NOTIFICATION-TYPE, NOTIFICATION-GROUP, MODULE-COMPLIANCE and
// AGENT-CAPABILITIES. The group and notification checks also record, on
// each object or notification they name, who named it.
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "CheckText.h"
#include "forgechecks/ConsistencyCheck.h"
#include "forgemodel/AgentCapabilitiesComponent.h"
#include "forgemodel/ComponentFactory.h"
#include "forgemodel/GroupComponents.h"
#include "forgemodel/ModuleComplianceComponent.h"
#include "forgemodel/ObjectTypeComponent.h"

namespace forge {

namespace {

// Accepts null, so callers can pass a lookup result straight in. Only the kind is tested; callers
// that need object fields still have to cast and test the result.
bool IsScalarOrColumn(const CComponentNode *component) {
  return component != nullptr && (component->GetKind() == kKindScalar || component->GetKind() == kKindColumn);
}

bool IsGroup(const CComponentNode *component) {
  return component != nullptr &&
         (component->GetKind() == kKindObjectGroup || component->GetKind() == kKindNotificationGroup);
}

// An imported item whose module is not the one a clause names.
bool ImportedFromOther(const CComponentNode *found, const std::string &module) {
  // A local item gives false whatever module the clause names, because only imports carry a
  // foreign origin to compare. An import from IF-MIB gives false under a clause for IF-MIB and
  // true under a clause for any other module.
  return found != nullptr && found->IsImported() && module != Safe(found->GetModuleName());
}

}  // namespace

// Resolves each name in two steps, Find for the tree item and CurrentOf for the component to
// judge, and then applies the rules from existence to kind, origin, status and access. A failed
// early rule ends the checks for that name, since the later ones would have nothing valid to work
// on.
void CForgeChecker::CheckObjectGroup(const CComponentNode &component, ItemId item) {
  auto *group = ComponentAs<CGroupComponent>(&component);
  if (group == nullptr) return;
  CheckStatus(group->GetStatus(), item);
  if (Empty(group->GetDescription())) AddLog(kSeverityInformation, "Empty DESCRIPTION clause.", item);
  if (group->GetObjectCount() == 0) {
    AddLog(kSeverityError, "No objects specified in OBJECTS clause.", item);
    return;
  }
  const char *groupName = group->GetName().c_str();
  // Holds the names met so far in this clause. A repeated name is reported and then checked again
  // like the first, so its other findings are logged again too.
  std::set<std::string> seen;
  for (int i = 0; i < group->GetObjectCount(); ++i) {
    const char *name = group->GetObject(i);
    if (!seen.insert(Safe(name)).second)
      AddLog(kSeverityWarning, Fmt("Object %s specified more than once in OBJECTS clause.", name), item);
    ItemId found = Find(name);
    const CComponentNode *current = CurrentOf(found);
    if (current == nullptr) {
      AddLog(kSeverityWarning, Fmt("Cannot find object \"%s\" in current MIB module.", Safe(name)), item);
      continue;
    }
    if (!IsScalarOrColumn(current)) {
      AddLog(kSeverityWarning, Fmt("Invalid type of item (%s) specified in OBJECTS clause.", name), item);
      continue;
    }
    // The back reference goes on the component the tree holds, not on current, which is const and
    // used for judging only. CheckModuleCompliance later reads these references to decide whether
    // an exception is covered. Recording comes before the import test, so an imported object also
    // learns of the group.
    if (auto *stored = ComponentAs<CObjectTypeComponent>(tree_.GetTreeItemComponent(found)))
      stored->AddReferencingGroup(tree_.GetTreeItemComponent(item));
    auto *object = ComponentAs<CObjectTypeComponent>(current);
    // Once an object is known to come from another module, its status and access are not compared,
    // so an import yields this one error instead of several. Both the object and the group are
    // handed to the log.
    if (current->IsImported()) {
      AddLog(kSeverityError,
             Fmt("OBJECT-TYPE \"%s\" specified in the OBJECTS clause must be defined in the same MIB module "
                 "as the "
                 "OBJECT-GROUP \"%s\".",
                 name, groupName),
             found, item);
      continue;
    }
    if (object == nullptr) continue;
    // The argument order matters: the status of the naming construct comes first and that of the
    // named object second. CheckNotificationType and CheckNotificationGroup follow the same order.
    if (!IsStatusConforming(group->GetStatus(), object->GetStatus()))
      AddLog(kSeverityError,
             "Status of the object specified in the OBJECTS clause must conform to the status of the object "
             "group "
             "definition.",
             found, item);
    // Independent of the status test, so one object can produce both errors.
    if (object->GetAccess() == kAccessNotAccessible)
      AddLog(
          kSeverityError,
          Fmt("MAX-ACCESS of the node \"%s\" specified in the OBJECTS clause is \"not-accessible\".", name),
          found, item);
  }
}

// Walks the OBJECTS clause much as CheckObjectGroup does, but does not require the objects to be
// defined in this module: imported ones go on to the status, access and index tests. A final step
// looks at the OID of the notification itself and runs even if the clause is empty.
void CForgeChecker::CheckNotificationType(const CComponentNode &component, ItemId item) {
  auto *notification = ComponentAs<CNotificationTypeComponent>(&component);
  if (notification == nullptr) return;
  CheckStatus(notification->GetStatus(), item);
  if (Empty(notification->GetDescription())) AddLog(kSeverityInformation, "Empty DESCRIPTION clause.", item);
  std::set<std::string> seen;
  for (int i = 0; i < notification->GetObjectCount(); ++i) {
    const char *name = notification->GetObject(i);
    if (!seen.insert(Safe(name)).second)
      AddLog(kSeverityWarning, Fmt("Object \"%s\" specified more than once in OBJECTS clause.", name), item);
    ItemId found = Find(name);
    const CComponentNode *current = CurrentOf(found);
    if (current == nullptr) {
      AddLog(kSeverityWarning,
             Fmt("Cannot find object \"%s\" specified in the OBJECTS clause in current module.", Safe(name)),
             item);
      continue;
    }
    if (!IsScalarOrColumn(current)) {
      AddLog(kSeverityWarning, Fmt("Invalid type of object \"%s\" specified in the OBJECTS clause.", name),
             item);
      continue;
    }
    // Kept in a variable because it serves twice: it receives the back reference here, and its
    // index flag is read at the end of the loop body. It can be null when the tree's component is
    // not an object type, hence the separate tests.
    auto *stored = ComponentAs<CObjectTypeComponent>(tree_.GetTreeItemComponent(found));
    if (stored != nullptr) stored->AddReferencingNotification(tree_.GetTreeItemComponent(item));
    auto *object = ComponentAs<CObjectTypeComponent>(current);
    if (object == nullptr) continue;
    if (!IsStatusConforming(notification->GetStatus(), object->GetStatus()))
      AddLog(kSeverityError,
             Fmt("Status of the object \"%s\" specified in the OBJECTS clause must conform to the status of "
                 "the event "
                 "definition.",
                 name),
             found, item);
    // Not exclusive with the status test before it or the index test after it; one object can be
    // reported for all three.
    if (object->GetAccess() == kAccessNotAccessible)
      AddLog(kSeverityError,
             Fmt("Item \"%s\" specified in OBJECTS clause has access of \"not-accessible\".", name), found,
             item);
    if (stored != nullptr && stored->GetUsedAsIndex())
      AddLog(kSeverityWarning, Fmt("Item \"%s\" specified in the OBJECTS clause is index item.", name),
             item);
  }
  // A notification maps back to an SMIv1 trap (ENTERPRISE the node above
  // the 0, the last arc the trap number) only when it hangs below an arc 0;
  // the generic traps below SNMPv2's snmpTraps node map to generic-trap
  // numbers instead.
  static constexpr smiUINT32 kGenericTrapsNodeForReverseMap[] = {1, 3, 6, 1, 6, 3, 1, 1, 5};
  const EngineOid &oid = component.GetOid();
  const uint32_t length = std::size(kGenericTrapsNodeForReverseMap);
  // Strictly longer, so the nine-arc node itself does not count as generic, only what lies below
  // it. The test also keeps the arc loop inside the OID. For example, 1.3.6.1.6.3.1.1.5.3 has ten
  // arcs and matches the first nine, so it is generic and gets no warning.
  bool generic = oid.Count() > length;
  for (uint32_t i = 0; generic && i < length; ++i) generic = oid.Arcs()[i] == kGenericTrapsNodeForReverseMap[i];
  // The count test keeps the index of the next-to-last arc in range; shorter OIDs are passed over
  // silently. An OID ending in 5.0.7 has 0 there and passes, while one ending in 5.7 is reported
  // with parent sub-identifier 5.
  if (oid.Count() >= 2 && !generic && oid.Arcs()[oid.Count() - 2] != 0)
    AddLog(kSeverityWarning,
           Fmt("NOTIFICATION-TYPE \"%s\" is not reverse mappable: it should be registered below an arc 0 (its "
               "parent's sub-identifier is %u).",
               component.GetName().c_str(), static_cast<unsigned>(oid.Arcs()[oid.Count() - 2])),
           item);
}

// Follows the path of CheckObjectGroup for notifications, without an access test. An empty clause
// needs no early return here, because the loop then does nothing and no step follows it.
void CForgeChecker::CheckNotificationGroup(const CComponentNode &component, ItemId item) {
  auto *group = ComponentAs<CGroupComponent>(&component);
  if (group == nullptr) return;
  CheckStatus(group->GetStatus(), item);
  if (Empty(group->GetDescription())) AddLog(kSeverityInformation, "Empty DESCRIPTION clause.", item);
  if (group->GetObjectCount() == 0)
    AddLog(kSeverityError, "No events specified in NOTIFICATION clause.", item);
  const char *groupName = group->GetName().c_str();
  std::set<std::string> seen;
  for (int i = 0; i < group->GetObjectCount(); ++i) {
    const char *name = group->GetObject(i);
    if (!seen.insert(Safe(name)).second)
      AddLog(kSeverityWarning, Fmt("Item %s specified more than once in NOTIFICATIONS clause.", name), item);
    ItemId found = Find(name);
    const CComponentNode *current = CurrentOf(found);
    if (current == nullptr) {
      AddLog(kSeverityWarning, Fmt("Cannot find object %s in current MIB module.", Safe(name)), item);
      continue;
    }
    // Names that resolve to something other than a notification stop here, before any back
    // reference is recorded on them.
    if (current->GetKind() != kKindNotificationType) {
      AddLog(kSeverityWarning, Fmt("Invalid type of item (%s) specified in NOTIFICATIONS clause.", name),
             item);
      continue;
    }
    // Done before the import test, so an imported notification is also told which group names it.
    if (auto *stored = ComponentAs<CNotificationTypeComponent>(tree_.GetTreeItemComponent(found)))
      stored->AddReferencingGroup(tree_.GetTreeItemComponent(item));
    auto *notification = ComponentAs<CNotificationTypeComponent>(current);
    // Either the import error or the status error is logged, never both: the status of a
    // notification from another module is not compared.
    if (current->IsImported())
      AddLog(kSeverityError,
             Fmt("NOTIFICATION-TYPE \"%s\" specified in the NOTIFICATIONS clause must be defined in the same "
                 "MIB "
                 "module as the NOTIFICATION-GROUP \"%s\".",
                 name, groupName),
             found, item);
    else if (notification != nullptr && !IsStatusConforming(group->GetStatus(), notification->GetStatus()))
      AddLog(kSeverityError,
             "Status of the object specified in the NOTIFICATIONS clause must conform to the status of the "
             "notification group definition.",
             found, item);
  }
}

// Handles each module clause in three passes that must keep their order. The mandatory groups come
// first, since the GROUP entries are tested against them; then the GROUP and OBJECT entries; last
// the test that every local exception belongs to a listed group, which needs both sets of names
// complete.
void CForgeChecker::CheckModuleCompliance(const CModuleComplianceComponent &compliance, ItemId item) {
  CheckStatus(compliance.GetStatus(), item);
  if (Empty(compliance.GetDescription())) AddLog(kSeverityInformation, "Empty DESCRIPTION clause.", item);
  std::set<std::string> modules;
  for (int m = 0; m < compliance.GetModuleCount(); ++m) {
    const CMCModuleItem &clause = *compliance.GetModule(m);
    const std::string written = Safe(clause.GetModuleName());
    const bool thisModule = IsThisModule(clause.GetModuleName(), true);
    // A clause without a module name is about the module being checked, so moduleName_ stands in
    // for it. Both the messages and the ImportedFromOther comparisons then have a name to use.
    const std::string module = written.empty() ? moduleName_ : written;
    const char *mod = module.c_str();
    if (!modules.insert(written).second)
      AddLog(kSeverityWarning, Fmt("Module \"%s\" should not be specified more than once.", mod), item);

    // Declared inside the loop so that each module clause starts empty; the same name under two
    // different modules is no duplicate.
    std::set<std::string> mandatory, conditional, exceptions;
    std::vector<ItemId> exceptionObjects;
    if (clause.GetMandatoryGroupCount() == 0)
      AddLog(kSeverityInformation,
             Fmt("No groups are specified in the MANDATORY-GROUPS clause for module \"%s\".", mod), item);
    for (int i = 0; i < clause.GetMandatoryGroupCount(); ++i) {
      const char *name = clause.GetMandatoryGroup(i);
      if (!mandatory.insert(Safe(name)).second)
        AddLog(
            kSeverityError,
            Fmt("Item \"%s\" is specified more than once in the MANDATORY-GROUPS clause for module \"%s\".",
                name, mod),
            item);
      ItemId found = Find(name);
      const CComponentNode *group = CurrentOf(found);
      if (group == nullptr) {
        // The module decides how serious a failed lookup is. A group of this module must be found,
        // so its absence is an error. A group of another module may simply not be available here,
        // so the log only notes that the check is incomplete. The same split is used for
        // conditional groups, exceptions, includes and variations.
        if (thisModule)
          AddLog(kSeverityError, Fmt("Cannot find mandatory group \"%s\" in current MIB module.", Safe(name)),
                 item);
        else
          AddLog(kSeverityInformation,
                 Fmt("For mandatory group \"%s\" specified in MODULE-COMPLIANCE construct for module \"%s\" "
                     "full "
                     "check will not be performed.",
                     Safe(name), mod),
                 item);
        continue;
      }
      // This test and the kind test below are separate, so a foreign item that is no group gets
      // both messages.
      if (ImportedFromOther(group, module))
        AddLog(kSeverityWarning,
               Fmt("Group \"%s\" specified in MANDATORY-GROUPS clause does not belong to \"%s\" module.",
                   name, mod),
               found, item);
      if (!IsGroup(group))
        AddLog(kSeverityError,
               Fmt("Invalid type of item \"%s\" specified in MANDATORY-GROUPS clause for module \"%s\".",
                   name, mod),
               item);
    }
    // One list holds both GROUP and OBJECT entries, in any order. The GROUP branch ends with
    // continue, so everything after it deals with exceptions only.
    for (const auto &entry : clause.Items()) {
      const CMCGroupItem &clauseItem = *entry;
      const char *name = Safe(clauseItem.GetName());
      ItemId found = Find(name);
      const CComponentNode *current = CurrentOf(found);
      if (clauseItem.GetItemType() == CMCGroupItem::kGroup) {
        // Relies on the mandatory pass being finished. A group that is both mandatory and
        // conditional is still added to the conditional set and checked further.
        if (mandatory.count(name) != 0)
          AddLog(kSeverityError,
                 Fmt("Group \"%s\" cannot be listed as unconditionally required and conditionally required "
                     "in module "
                     "\"%s\".",
                     name, mod),
                 item);
        if (!conditional.insert(name).second)
          AddLog(kSeverityError,
                 Fmt("Conditional group \"%s\" in module \"%s\", specified more than once.", name, mod),
                 item);
        // Unlike the mandatory pass, this is a chain: at most one of missing, foreign or wrong
        // kind is reported for a conditional group. The description is looked at in every case.
        if (current == nullptr) {
          if (thisModule)
            AddLog(kSeverityError, Fmt("Cannot find conditional group \"%s\" in current MIB module.", name),
                   item);
          else
            AddLog(kSeverityInformation,
                   Fmt("For conditional group  \"%s\" specified as variation for module \"%s\" full check "
                       "will not be "
                       "performed.",
                       name, mod),
                   item);
        } else if (ImportedFromOther(current, module)) {
          AddLog(
              kSeverityWarning,
              Fmt("Group \"%s\" specified in INCLUDES clause does not belong to \"%s\" module.", name, mod),
              found, item);
        } else if (!IsGroup(current)) {
          AddLog(
              kSeverityError,
              Fmt("Invalid type of item \"%s\" specified as conditional group for module \"%s\".", name, mod),
              item);
        }
        if (Empty(clauseItem.GetDescription()))
          AddLog(kSeverityInformation,
                 Fmt("Empty DESCRIPTION clause for conditional group \"%s\" for module \"%s\".", name, mod),
                 item);
        continue;
      }
      // An OBJECT exception.
      if (!exceptions.insert(name).second)
        AddLog(kSeverityError, Fmt("Exception \"%s\" for module \"%s\" specified more than once.", name, mod),
               item);
      // A missing exception does not end the iteration. The object tests below are skipped for it,
      // but its description is still checked.
      if (current == nullptr) {
        if (thisModule)
          AddLog(kSeverityError, Fmt("Cannot find exception \"%s\" in current MIB module.", name), item);
        else
          AddLog(kSeverityInformation,
                 Fmt("For exception \"%s\" specified in INCLUDES clause for module \"%s\" full check will "
                     "not be "
                     "performed.",
                     name, mod),
                 item);
      } else if (ImportedFromOther(current, module)) {
        AddLog(kSeverityWarning,
               Fmt("Group \"%s\" specified in INCLUDES clause does not belong to \"%s\" module.", name, mod),
               found, item);
      }
      auto *object = ComponentAs<CObjectTypeComponent>(current);
      // The null test keeps a missing item, already reported above, from being reported again as
      // one of the wrong type.
      if (current != nullptr && (!IsScalarOrColumn(current) || object == nullptr)) {
        AddLog(kSeverityError,
               Fmt("Invalid type of item \"%s\" specified as exception for module \"%s\".", name, mod), item);
      } else if (object != nullptr) {
        // Coverage cannot be decided yet, because the GROUP entry that covers this object may come
        // later in the list. If the object precedes the entry for its group, conditional lacks
        // that name at this point.
        exceptionObjects.push_back(found);
        // Runs SYNTAX and WRITE-SYNTAX through the same tests; word only fills in the messages.
        const struct {
          const CSyntax *syntax;
          const char *word;
        } refinements[] = {{clauseItem.GetSyntax(), "syntax"}, {clauseItem.GetWriteSyntax(), "write syntax"}};
        for (const auto &r : refinements) {
          // A null syntax means the clause was left out, which is allowed and needs no check.
          if (r.syntax == nullptr) continue;
          // The base types have to agree before a refinement can be compared. The continue moves
          // on to the other syntax, not to the next exception.
          if (TypeNumber(r.syntax) != TypeNumber(object->GetSyntax())) {
            AddLog(kSeverityError,
                   Fmt("%s type for exception in module \"%s\", does not match that for \"%s\"", r.word, mod,
                       name),
                   item);
            continue;
          }
          // Filled in by CheckRefinement. The warning needs both a true result and this flag, so a
          // refinement that fails its check is not also called identical.
          int same = 0;
          if (CheckRefinement(r.syntax, item, &same, object->GetSyntax()) && same)
            AddLog(kSeverityWarning,
                   Fmt("For exception \"%s\" in module \"%s\", %s is identical.", name, mod, r.word), item);
        }
        const int minAccess = clauseItem.GetMinAccess();
        // kAccessNone stands for an absent MIN-ACCESS clause. The chain tests validity first, so
        // that the comparisons with the object's own access see only valid levels, and then
        // equality, so that a pointless restatement gets a warning and a higher level an error.
        if (minAccess != kAccessNone) {
          if (!IsAccessValid(minAccess))
            AddLog(
                kSeverityError,
                Fmt("Invalid value for MIN-ACCESS clause for exception \"%s\" for module \"%s\".", name, mod),
                item);
          else if (minAccess == object->GetAccess())
            AddLog(kSeverityWarning,
                   Fmt("MIN-ACCESS for exception \"%s\" for module \"%s\" is identical.", name, mod), item);
          else if (!IsAccessNotHigher(minAccess, object->GetAccess()))
            AddLog(kSeverityError,
                   Fmt("MIN-ACCESS for exception \"%s\" for module \"%s\" specifies higher level of access.",
                       name, mod),
                   item);
        }
      }
      if (Empty(clauseItem.GetDescription()))
        AddLog(kSeverityInformation,
               Fmt("Empty DESCRIPTION clause for exception \"%s\" for module \"%s\".", name, mod), item);
    }
    // The last pass, run when mandatory and conditional are complete for this clause.
    for (ItemId objectItem : exceptionObjects) {
      // Takes the tree's component instead of CurrentOf, because the back references are recorded
      // on that one. Only groups recorded by now can count, so CheckObjectGroup has to have run
      // before this for the groups it records.
      auto *object = ComponentAs<CObjectTypeComponent>(tree_.GetTreeItemComponent(objectItem));
      // Imported objects are left out of the coverage test altogether.
      if (object == nullptr || object->IsImported()) continue;
      bool covered = false;
      for (int g = 0; g < object->GetReferencingGroupCount() && !covered; ++g) {
        const CComponentNode *group = object->GetReferencingGroup(g);
        // A group covers the object if the clause lists it by name, or if the group is imported,
        // in which case its name is not compared. An object recorded in groups A and B, with only
        // B listed, fails on A, passes on B and ends the loop. An object with no recorded group
        // stays uncovered and is reported.
        covered = group != nullptr && (group->IsImported() || mandatory.count(group->GetName()) != 0 ||
                                       conditional.count(group->GetName()) != 0);
      }
      if (!covered)
        AddLog(kSeverityError,
               Fmt("Exception \"%s\" for module \"%s\" does not belong to any mandatory or conditional group",
                   object->GetName().c_str(), mod),
               item);
    }
  }
}

// For each module clause, checks the included groups and then the variations, whose permitted
// clauses depend on what the name resolves to: a scalar or column, a row, or a notification. The
// two lists are checked independently, and a module clause with no includes still has its
// variations checked.
void CForgeChecker::CheckAgentCapabilities(const CAgentCapabilitiesComponent &capabilities, ItemId item) {
  if (Empty(capabilities.GetProductRelease()))
    AddLog(kSeverityInformation, "Empty PRODUCT-RELEASE clause.", item);
  if (Empty(capabilities.GetDescription())) AddLog(kSeverityInformation, "Empty DESCRIPTION clause.", item);
  CheckStatus(capabilities.GetStatus(), item);
  std::set<std::string> modules;
  for (int m = 0; m < capabilities.GetModuleCount(); ++m) {
    const CACModuleItem &clause = *capabilities.GetModule(m);
    const std::string module = Safe(clause.GetModuleName());
    const char *mod = module.c_str();
    const bool thisModule = IsThisModule(clause.GetModuleName(), false);
    if (!modules.insert(module).second)
      AddLog(kSeverityWarning, Fmt("Module \"%s\" should not be specified more than once.", mod), item);
    if (clause.GetIncludeCount() == 0)
      AddLog(kSeverityError, "No object or event group specified for INCLUDES clause.", item);
    std::set<std::string> includes;
    for (int i = 0; i < clause.GetIncludeCount(); ++i) {
      const char *name = clause.GetInclude(i);
      if (!includes.insert(Safe(name)).second)
        AddLog(kSeverityError,
               Fmt("Item \"%s\" specified more than once in INCLUDES clause for module \"%s\".", name, mod),
               item);
      ItemId found = Find(name);
      const CComponentNode *group = CurrentOf(found);
      if (group == nullptr) {
        // As in CheckModuleCompliance, only a group expected in this module is an error when it is
        // not found.
        if (thisModule)
          AddLog(kSeverityError,
                 Fmt("Cannot find group \"%s\" specified in INCLUDES clause for module \"%s\".", Safe(name),
                     mod),
                 item);
        else
          AddLog(kSeverityInformation,
                 Fmt("For group \"%s\" specified in INCLUDES clause for module \"%s\" full check will not be "
                     "performed.",
                     Safe(name), mod),
                 item);
        continue;
      }
      if (ImportedFromOther(group, module))
        AddLog(kSeverityWarning,
               Fmt("Group \"%s\" specified in INCLUDES clause does not belong to \"%s\" module.", name, mod),
               found, item);
      // Runs even after the module warning above, so both can be logged for one item.
      if (!IsGroup(group))
        AddLog(kSeverityError, Fmt("Invalid type of item \"%s\" specified in INCLUDES clause.", name), item);
    }
    std::set<std::string> variations;
    for (const auto &entry : clause.Items()) {
      const CACVariationItem &variation = *entry;
      const char *name = Safe(variation.GetName());
      if (!variations.insert(name).second)
        AddLog(kSeverityError,
               Fmt("Item \"%s\" specified more than once in variation list for module \"%s\".", name, mod),
               item);
      ItemId found = Find(name);
      const CComponentNode *current = CurrentOf(found);
      // An empty default text can mean no DEFVAL or a DEFVAL written as empty; the separate flag
      // tells them apart. Empty text with the flag set counts as present, and with the flag at 0
      // as absent.
      const bool hasDefVal = !Empty(variation.GetDefVal()) || variation.GetDefValEmpty() != 0;
      const int access = variation.GetAccess();
      if (current == nullptr) {
        if (thisModule)
          AddLog(kSeverityError, Fmt("Cannot find variation \"%s\" in module \"%s\".", name, mod), item);
        else
          AddLog(kSeverityInformation,
                 Fmt("For variation \"%s\" specified for module \"%s\" full check will not be performed.",
                     name, mod),
                 item);
      } else {
        // Belonging to another module does not stop the checks; the kind of the item is still
        // examined below.
        if (ImportedFromOther(current, module))
          AddLog(kSeverityWarning, Fmt("Variation \"%s\" does not belong to \"%s\" module.", name, mod),
                 found, item);
        const int kind = current->GetKind();
        auto *object = ComponentAs<CObjectTypeComponent>(current);
        // Needs both the kind and the cast. If the kind fits but the component is not an object
        // type, control falls to the last branch and the variation is reported as an invalid type.
        if (IsScalarOrColumn(current) && object != nullptr) {
          const int objectType = TypeNumber(object->GetSyntax());
          // Only the type numbers are compared here; a variation's syntax does not go through
          // CheckRefinement as an exception's does.
          if (variation.GetSyntax() != nullptr && TypeNumber(variation.GetSyntax()) != objectType)
            AddLog(kSeverityError,
                   Fmt("Syntax type for item \"%s\" specified as variation for module \"%s\" does not match "
                       "that for "
                       "object.",
                       name, mod),
                   item);
          if (variation.GetWriteSyntax() != nullptr && TypeNumber(variation.GetWriteSyntax()) != objectType)
            AddLog(kSeverityError,
                   Fmt("Write syntax type for item \"%s\" specified as variation for module \"%s\" does not "
                       "match "
                       "that for object.",
                       name, mod),
                   item);
          // write-only is tested first: it stays a legal, discouraged
          // variation value although no new object may have it.
          if (access == kAccessWriteOnly)
            AddLog(kSeverityInformation, "ACCESS \"write-only\" shall not be used for newly-defined objects.",
                   item);
          else if (access != kAccessNone && !IsAccessValid(access))
            AddLog(kSeverityError,
                   Fmt("Invalid value for ACCESS clause for item \"%s\" specified as variation for module "
                       "\"%s\".",
                       name, mod),
                   item);
          else if (access != kAccessNone && access == object->GetAccess())
            AddLog(kSeverityWarning,
                   Fmt("ACCESS for item \"%s\" specified as variation for module \"%s\" is identical.", name,
                       mod),
                   item);
          else if (access != kAccessNone && !IsAccessNotHigher(access, object->GetAccess()))
            AddLog(kSeverityError,
                   Fmt("ACCESS for item \"%s\" specified as variation for module \"%s\" specifies higher "
                       "level of "
                       "access.",
                       name, mod),
                   item);
          // Stands outside the access chain, so it is reported whatever ACCESS says.
          if (variation.GetCreationRequirementCount() > 0)
            AddLog(
                kSeverityError,
                Fmt("CREATION-REQUIRES clause not allowed for item \"%s\" specified as variation for module "
                    "\"%s\", because variation is not conceptual row.",
                    name, mod),
                item);
          // The default is tested against the variation's own write syntax, so it is examined only
          // when both are given. The order of the conditions keeps a null syntax away from
          // CheckDefval.
          if (hasDefVal && variation.GetWriteSyntax() != nullptr &&
              !CheckDefval(variation.GetWriteSyntax(), variation.GetDefVal(), variation.GetDefValType(),
                           item))
            AddLog(kSeverityError,
                   Fmt("Invalid DEFVAL \"%s\" for item \"%s\" specified as variation for module \"%s\".",
                       variation.GetDefVal(), name, mod),
                   item);
        } else if (kind == kKindRow) {
          // One message covers all the clauses a row may not have, however many of them are
          // present.
          if (variation.GetSyntax() != nullptr || variation.GetWriteSyntax() != nullptr ||
              access != kAccessNone || hasDefVal)
            AddLog(kSeverityError,
                   Fmt("Item \"%s\" specified as variation for module \"%s\" may only have a "
                       "CREATION-REQUIRES and "
                       "DESCRIPTION clauses.",
                       name, mod),
                   item);
          for (int i = 0; i < variation.GetCreationRequirementCount(); ++i) {
            const char *required = variation.GetCreationRequirement(i);
            ItemId requiredItem = Find(required);
            // Null both for a missing item and for one that is not an object type. The chain below
            // therefore asks CurrentOf first, to tell "cannot find" from "invalid type".
            auto *column = ComponentAs<CObjectTypeComponent>(CurrentOf(requiredItem));
            // The last test of the chain applies only to columns whose parent in the tree is this
            // very row. A column of another row may be required without being read-create.
            if (CurrentOf(requiredItem) == nullptr)
              AddLog(kSeverityError,
                     Fmt("Cannot find item \"%s\" specified in CREATION-REQUIRES clause for variation \"%s\"",
                         Safe(required), name),
                     item);
            else if (column == nullptr || column->GetKind() != kKindColumn)
              AddLog(kSeverityError,
                     Fmt("Invalid type of item \"%s\" specified in CREATION-REQUIRES clause for variation "
                         "\"%s\"",
                         required, name),
                     item);
            else if (tree_.GetParent(requiredItem) == found && column->GetAccess() != kAccessReadCreate)
              AddLog(kSeverityError,
                     Fmt("Object \"%s\" specifed in the CREATION-REQUIRES clause for the conceptual row "
                         "specified as "
                         "VARIATION \"%s\" must have the access level of \"read-create\".",
                         required, name),
                     item);
          }
        } else if (kind == kKindNotificationType) {
          // ACCESS is left out of this test because a notification may carry it; its value is
          // checked next.
          if (variation.GetSyntax() != nullptr || variation.GetWriteSyntax() != nullptr || hasDefVal ||
              variation.GetCreationRequirementCount() > 0)
            AddLog(kSeverityError,
                   Fmt("Item \"%s\" specified as variation for module \"%s\" may only have a DESCRIPTION and "
                       "ACCESS "
                       "clauses.",
                       name, mod),
                   item);
          // A notification is either implemented or not, so the only accepted value besides an
          // absent clause is not-implemented.
          if (access != kAccessNone && access != kAccessNotImplemented)
            AddLog(kSeverityError,
                   Fmt("Item \"%s\" specified as variation for module \"%s\" may only specify a value of "
                       "\"not-implemented\" for the ACCESS clause.",
                       name, mod),
                   item);
        } else {
          // Reached by tables, groups and any other kind that cannot be varied.
          AddLog(kSeverityError,
                 Fmt("Invalid type of item \"%s\" specified as variation for module \"%s\".", name, mod),
                 item);
        }
      }
      // Outside the branches above, so it also applies to variations that were not found. An empty
      // description is an error here, whereas for the construct as a whole it is only information.
      if (Empty(variation.GetDescription()))
        AddLog(kSeverityError,
               Fmt("Empty DESCRIPTION clause for item \"%s\" specified as variation for module \"%s\".", name,
                   mod),
               item);
    }
  }
}

}  // namespace forge
