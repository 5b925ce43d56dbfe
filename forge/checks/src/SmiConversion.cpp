// The SMIv1/SMIv2 conversion: a walk over the source tree that builds the
// new document's tree by fixed rules per component kind.
#include "forgechecks/SmiConversion.h"

#include <array>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "CheckText.h"
#include "forgechecks/ConsistencyCheck.h"
#include "forgemodel/ComponentFactory.h"
#include "forgemodel/ComponentSyntaxes.h"
#include "forgemodel/GroupComponents.h"
#include "forgemodel/ModuleComplianceComponent.h"
#include "forgemodel/ModuleIdentityComponent.h"
#include "forgemodel/ObjectTypeComponent.h"
#include "forgemodel/TypeComponents.h"

namespace forge {

namespace {

// The SNMPv2 traps node: notifications below it are the generic traps.
constexpr smiUINT32 kSnmpTrapsNode[] = {1, 3, 6, 1, 6, 3, 1, 1, 5};
constexpr uint32_t kSnmpTrapsLength = sizeof kSnmpTrapsNode / sizeof kSnmpTrapsNode[0];

bool IsUnderSnmpTraps(const EngineOid &oid) {
  if (oid.Count() < kSnmpTrapsLength) return false;
  for (uint32_t i = 0; i < kSnmpTrapsLength; ++i)
    if (oid.Arcs()[i] != kSnmpTrapsNode[i]) return false;
  return true;
}

std::unique_ptr<CComponentNode> NewComponent(int kind, int creationType) {
  return CreateComponent(kind, creationType, kFormViewFromKind);
}

// Name, module name and both comments of the source.
void CopyIdentity(const CComponentNode &from, CComponentNode &to) {
  to.SetName(from.GetName().c_str());
  to.SetModuleName(from.GetModuleName());
  to.SetCommentAbove(from.GetCommentAbove());
  to.SetCommentBelow(from.GetCommentBelow());
}

void CopyOid(const CComponentNode &from, CComponentNode &to) {
  if (!Empty(from.GetOidString())) to.SetOidString(from.GetOidString());
  to.SetSubId(from.GetSubId());
}

CSyntax *SyntaxOf(CComponentNode *component) {
  if (auto *object = ComponentAs<CObjectTypeComponent>(component)) return object->GetSyntax();
  if (auto *ta = ComponentAs<CTypeAssignmentComponent>(component)) return ta->GetSyntax();
  if (auto *tc = ComponentAs<CTextualConventionComponent>(component)) return tc->GetSyntax();
  return nullptr;
}

// A type definition of the other kind with the source's name, module
// name, comments and a copy of its SYNTAX.
template <class From, class To>
std::unique_ptr<CComponentNode> Retyped(const CComponentNode &source, int kind) {
  const auto *from = ComponentAs<From>(&source);
  std::unique_ptr<CComponentNode> made = NewComponent(kind, source.GetCreationType());
  auto *to = ComponentAs<To>(made.get());
  if (from == nullptr || to == nullptr) return nullptr;
  CopyIdentity(source, *to);
  if (from->GetSyntax() != nullptr) to->SetSyntax(std::make_unique<CSyntax>(*from->GetSyntax()));
  return made;
}

// The nodes SNMPv2-SMI defines, with their OIDs: an SMIv2 module imports
// them and defines none of them again.
struct SmiV2LanguageNode {
  const char *name;
  const char *oid;
};
constexpr SmiV2LanguageNode kSmiV2LanguageNodes[] = {
    {"org", "1.3"},
    {"dod", "1.3.6"},
    {"internet", "1.3.6.1"},
    {"directory", "1.3.6.1.1"},
    {"mgmt", "1.3.6.1.2"},
    {"mib-2", "1.3.6.1.2.1"},
    {"transmission", "1.3.6.1.2.1.10"},
    {"experimental", "1.3.6.1.3"},
    {"private", "1.3.6.1.4"},
    {"enterprises", "1.3.6.1.4.1"},
    {"security", "1.3.6.1.5"},
    {"snmpV2", "1.3.6.1.6"},
    {"snmpDomains", "1.3.6.1.6.1"},
    {"snmpProxys", "1.3.6.1.6.2"},
    {"snmpModules", "1.3.6.1.6.3"},
};

const SmiV2LanguageNode *FindSmiV2LanguageNode(const std::string &name) {
  for (const SmiV2LanguageNode &node : kSmiV2LanguageNodes)
    if (name == node.name) return &node;
  return nullptr;
}

// The node of the module under parent named name that holds an OID and no
// more (an OBJECT IDENTIFIER or OBJECT-IDENTITY); kNoItem when none. An
// SMIv1 module converted from SMIv2 keeps its conformance nodes as such.
ItemId PlainNodeNamed(const ComponentTree &tree, ItemId parent, const std::string &name) {
  for (ItemId at = tree.GetFirstChild(parent); at != kNoItem; at = tree.GetNextSibling(at)) {
    const CComponentNode *c = tree.GetTreeItemComponent(at);
    if (c == nullptr || c->GetName() != name) continue;
    const int kind = c->GetKind();
    return (kind == kKindOidNode || kind == kKindObjectIdentity) && !c->IsImported() ? at : kNoItem;
  }
  return kNoItem;
}

// SMIv2 writes an integer index as one non-negative sub-identifier and
// wants the range of an index object said: an index object of the module
// that names INTEGER or Integer32 with neither range nor enumeration gets
// the range 0..2147483647 (an SMIv1 module, RFC1213-MIB's ifIndex, often
// gave none).
// Every item of the tree: the module's nodes and the type and trap folders.
template <typename Visit>
void ForEachItem(const ComponentTree &tree, Visit visit) {
  for (ItemId start : {tree.GetRootItem(), tree.GetTaFolder(), tree.GetTcFolder(), tree.GetTrapFolder()}) {
    if (start == kNoItem || (start != tree.GetRootItem() && tree.IsInSubtree(start, tree.GetRootItem())))
      continue;
    for (ItemId at = start; at != kNoItem && tree.IsInSubtree(at, start);
         at = tree.GetNextTreeItemPreorder(at, false))
      visit(at);
  }
}

// A DEFVAL that names a label whose hyphens "Remove Hypens" removed takes
// the label's new form. The labels are the object's own or those of the
// type it names (a textual convention or type assignment, perhaps naming
// another).
void FollowLabelWithoutHyphens(const ComponentTree &tree, CObjectTypeComponent &object) {
  const char *value = object.GetDefVal();
  std::string label;
  if (object.GetDefValType() != kDefValName || value == nullptr || !CForgeDoc::RemoveHyphens(value, &label))
    return;
  const CSyntax *labels = object.GetSyntax();
  for (int depth = 0; labels != nullptr && labels->EnumCount() == 0 && depth < 8; ++depth) {
    const CComponentNode *type = tree.GetTreeItemComponent(tree.FindItemByName(labels->TypeName().c_str()));
    if (const auto *tc = ComponentAs<CTextualConventionComponent>(type))
      labels = tc->GetSyntax();
    else if (const auto *ta = ComponentAs<CTypeAssignmentComponent>(type))
      labels = ta->GetSyntax();
    else
      labels = nullptr;
  }
  for (int i = 0; labels != nullptr && i < labels->EnumCount(); ++i)
    if (labels->GetEnum(i)->GetLabel() == label) {
      (void)object.SetDefVal(label.c_str(), kDefValName, object.GetDefValEmpty());
      return;
    }
}

// "Remove Hypens" renames the module's components; what names them follows
// the new names: INDEX lists, the notifications' OBJECTS, a DEFVAL that
// names one of its object's renamed labels, a SYNTAX that names a renamed
// type. A component left with its hyphens (the MODULE-IDENTITY made from
// the chosen node) is renamed too. A name that another component already
// has is left as it is.
void FollowHyphenRemoval(ComponentTree &tree) {
  std::set<std::string> names;
  ForEachItem(tree, [&](ItemId at) {
    if (const CComponentNode *c = tree.GetTreeItemComponent(at)) names.insert(c->GetName());
  });
  const auto renamed = [&names](const std::string &name) {
    std::string without;
    if (name.find('-') == std::string::npos || names.count(name) != 0 ||
        !CForgeDoc::RemoveHyphens(name.c_str(), &without) || names.count(without) == 0)
      return name;
    return without;
  };
  ForEachItem(tree, [&](ItemId at) {
    CComponentNode *c = tree.GetTreeItemComponent(at);
    std::string without;
    if (c == nullptr || c->IsImported() || c->GetName().find('-') == std::string::npos ||
        !CForgeDoc::RemoveHyphens(c->GetName().c_str(), &without) || names.count(without) != 0)
      return;
    const std::string before = c->GetName();
    if (!tree.RenameItem(at, without.c_str())) return;
    names.erase(before);
    names.insert(without);
  });
  // The type list's defined entries take their components' new names.
  const TypeList &list = tree.GetTypeList();
  for (size_t i = 0; i < list.size(); ++i)
    if (const std::string name = renamed(list[i].name); name != list[i].name)
      tree.SetTypeEntryName(static_cast<int>(i), name);
  ForEachItem(tree, [&](ItemId at) {
    CComponentNode *c = tree.GetTreeItemComponent(at);
    if (c == nullptr || c->IsImported()) return;
    for (CSyntax *syntax : SyntaxesOf(c))
      if (const std::string name = renamed(syntax->TypeName()); name != syntax->TypeName()) {
        syntax->SetTypeName(name.c_str());
        syntax->SetBaseTypePosition(FindTypeIndex(tree.GetTypeList(), name));
      }
    if (auto *object = ComponentAs<CObjectTypeComponent>(c)) {
      std::vector<std::string> index;
      for (int i = 0; i < object->GetIndexCount(); ++i) index.push_back(renamed(object->GetIndex(i)));
      object->RemoveAllIndexes();
      for (const std::string &name : index) (void)object->InsertIndex(name.c_str(), -1);
      FollowLabelWithoutHyphens(tree, *object);
    }
    if (auto *notification = ComponentAs<CNotificationTypeComponent>(c)) {
      std::vector<std::string> objects;
      for (int i = 0; i < notification->GetObjectCount(); ++i)
        objects.push_back(renamed(notification->GetObject(i)));
      notification->RemoveAllObjects();
      for (const std::string &name : objects) (void)notification->AddObject(name.c_str());
    }
  });
}

void RangeIntegerIndexObjects(ComponentTree &tree) {
  for (ItemId at = tree.GetFirstChild(kNoItem); at != kNoItem; at = tree.GetNextTreeItemPreorder(at, false)) {
    const CComponentNode *row = tree.GetTreeItemComponent(at);
    if (row == nullptr || row->GetKind() != kKindRow || row->IsImported()) continue;
    const auto *entry = ComponentAs<CObjectTypeComponent>(row);
    for (int i = 0; entry != nullptr && i < entry->GetIndexCount(); ++i) {
      auto *index = ComponentAs<CObjectTypeComponent>(
          tree.GetTreeItemComponent(tree.FindItemByName(entry->GetIndex(i))));
      if (index == nullptr || index->IsImported()) continue;
      CSyntax *syntax = index->GetSyntax();
      if (syntax == nullptr || syntax->RangeCount() != 0 || syntax->EnumCount() != 0) continue;
      if (syntax->TypeName() != "INTEGER" && syntax->TypeName() != "Integer32") continue;
      syntax->SetKind(kSyntaxRange);
      syntax->AddRange(0, 2147483647);
    }
  }
}

}  // namespace

bool CanBecomeModuleIdentity(const CComponentNode *component) {
  return component != nullptr && component->GetKind() == kKindOidNode && !component->IsImported() &&
         FindSmiV2LanguageNode(component->GetName()) == nullptr;
}

ItemId ProposedModuleIdentityNode(const CForgeDoc &source) {
  const ComponentTree *tree = source.GetTreeView();
  if (tree == nullptr || tree->GetRootItem() == kNoItem) return kNoItem;
  for (ItemId at = tree->GetRootItem(); at != kNoItem; at = tree->GetNextTreeItemPreorder(at, false)) {
    if (at != tree->GetRootItem() && tree->GetParent(at) == kNoItem) break;  // past the MIB tree
    if (CanBecomeModuleIdentity(tree->GetTreeItemComponent(at))) return at;
  }
  return kNoItem;
}

std::map<std::string, std::string> NamesWithoutHyphens(const ComponentTree &source) {
  std::set<std::string> taken;
  ForEachItem(source, [&](ItemId at) {
    if (const CComponentNode *c = source.GetTreeItemComponent(at)) taken.insert(c->GetName());
  });
  std::map<std::string, std::string> names;
  ForEachItem(source, [&](ItemId at) {
    const CComponentNode *c = source.GetTreeItemComponent(at);
    if (c == nullptr || c->IsImported() || names.count(c->GetName()) != 0) return;
    std::string without;
    if (!CForgeDoc::RemoveHyphens(c->GetName().c_str(), &without) || without == c->GetName() ||
        taken.count(without) != 0)
      return;
    taken.insert(without);
    names.emplace(c->GetName(), without);
  });
  return names;
}

std::string ConformanceNodeStem(const std::string &identityName) {
  std::string stem;
  return CForgeDoc::RemoveHyphens(identityName.c_str(), &stem) != 0 ? stem : identityName;
}

void GenerateConformanceStatements(const CForgeDoc &source, const ForgeOptions &options,
                                   const std::string &moduleName, GeneratedConformance *made) {
  *made = GeneratedConformance();
  const ComponentTree *treePtr = source.GetTreeView();
  if (treePtr == nullptr) return;
  const ComponentTree &tree = *treePtr;
  std::vector<ItemId> objects[3], traps;
  for (ItemId at = tree.GetFirstChild(kNoItem); at != kNoItem; at = tree.GetNextTreeItemPreorder(at, false)) {
    const CComponentNode *component = tree.GetTreeItemComponent(at);
    if (component == nullptr || component->IsImported()) continue;
    const int kind = component->GetKind();
    if (kind == kKindTrap) {
      traps.push_back(at);
      continue;
    }
    if (kind != kKindScalar && kind != kKindColumn) continue;
    const auto *object = dynamic_cast<const CObjectTypeComponent *>(component);
    if (object == nullptr) continue;
    if (object->GetAccess() == kAccessNotAccessible && tree.GetSmiVersion() == kSmiV1) continue;
    switch (object->GetStatus()) {
      case kStatusMandatory:
        objects[0].push_back(at);
        break;
      case kStatusDeprecated:
        objects[1].push_back(at);
        break;
      case kStatusObsolete:
        objects[2].push_back(at);
        break;
      case kStatusOptional:
        objects[options.changeStatus == 0 ? 2 : 0].push_back(at);
        break;
      default:
        break;
    }
  }
  // The members are named as the conversion names their objects.
  const std::map<std::string, std::string> renamed =
      options.removeHyphens == 1 ? NamesWithoutHyphens(tree) : std::map<std::string, std::string>();
  auto memberName = [&](ItemId item) {
    const std::string name = tree.GetText(item);
    const auto found = renamed.find(name);
    return found == renamed.end() ? name : found->second;
  };
  std::vector<std::string> groupNames;
  auto makeGroup = [&](int kind, const char *name, int status, const char *description,
                       const std::vector<ItemId> &members) -> std::unique_ptr<CComponentNode> {
    std::unique_ptr<CComponentNode> component = CreateComponent(kind, kCreationDefined, kFormViewFromKind);
    auto *group = ComponentAs<CGroupComponent>(component.get());
    if (group == nullptr) return nullptr;
    group->SetName(name);
    group->SetStatus(status);
    group->SetDescription(description);
    groupNames.emplace_back(name);
    for (ItemId member : members) group->AddObject(memberName(member).c_str());
    return component;
  };
  static const struct {
    const char *name;
    int status;
  } kObjectGroups[3] = {{"currentObjectGroup", kStatusCurrent},
                        {"deprecatedObjectGroup", kStatusDeprecated},
                        {"obsoleteObjectGroup", kStatusObsolete}};
  for (int i = 0; i < 3; ++i) {
    if (objects[i].empty()) continue;
    made->objectGroups[i] = makeGroup(kKindObjectGroup, kObjectGroups[i].name, kObjectGroups[i].status,
                                      "Enter the description of the created OBJECT-GROUP.", objects[i]);
    if (!made->objectGroups[i]) return;
    made->objectMembers[i] = objects[i];
  }
  if (!traps.empty()) {
    made->notificationGroup = makeGroup(kKindNotificationGroup, "currentNotificationGroup", kStatusCurrent,
                                        "Enter the description of the created NOTIFICATION-GROUP.", traps);
    if (!made->notificationGroup) return;
    made->notificationMembers = traps;
  }
  std::unique_ptr<CComponentNode> compliance =
      CreateComponent(kKindModuleCompliance, kCreationDefined, kFormViewFromKind);
  auto *mc = ComponentAs<CModuleComplianceComponent>(compliance.get());
  if (mc == nullptr) return;
  mc->SetName("basicCompliance");
  mc->SetStatus(kStatusCurrent);
  mc->SetDescription("Enter the description of the created MODULE-COMPLIANCE.");
  if (!groupNames.empty()) {
    auto module = std::make_unique<CMCModuleItem>();
    // The module's own name: the writer prints it as "this module".
    module->SetModuleName(moduleName.c_str());
    for (const std::string &name : groupNames) module->AddMandatoryGroup(name.c_str());
    mc->AddModule(std::move(module));
  }
  made->compliance = std::move(compliance);
}

void ProposedConformance::Run(const CForgeDoc &source, const std::string &presetModuleName,
                              ConformanceAnswer *answer) {
  answer->finished = true;
  answer->moduleName = presetModuleName;
  answer->doNotCreate = false;
  answer->node = ProposedModuleIdentityNode(source);
  GeneratedConformance made;
  GenerateConformanceStatements(source, options_, presetModuleName, &made);
  for (int i = 0; i < 3; ++i) answer->objectGroups[i] = std::move(made.objectGroups[i]);
  answer->notificationGroup = std::move(made.notificationGroup);
  answer->compliance = std::move(made.compliance);
}

ImportEquivalenceTable BuiltInImportEquivalences() {
  ImportEquivalenceTable table;
  auto add = [&table](const char *name, const char *v1, const char *v2) {
    table[name] = CImportEquData{v1, v2, name, ""};
  };
  for (const char *name :
       {"iso", "org", "dod", "internet", "directory", "mgmt", "experimental", "private", "enterprises"})
    add(name, "RFC1155-SMI", "SNMPv2-SMI");
  add("mib-2", "RFC1213-MIB", "SNMPv2-SMI");
  add("DisplayString", "RFC1213-MIB", "SNMPv2-TC");
  add("PhysAddress", "RFC1213-MIB", "SNMPv2-TC");
  for (const char *name : {"MacAddress", "TruthValue", "TestAndIncr", "AutonomousType", "InstancePointer",
                           "VariablePointer", "RowPointer", "RowStatus", "TimeStamp", "TimeInterval",
                           "DateAndTime", "StorageType", "TDomain", "TAddress"})
    add(name, "", "SNMPv2-TC");
  return table;
}

struct CSmiConverter::Walk {
  Walk(CForgeDoc &to, const ComponentTree &from, int towards, std::string name)
      : target(to),
        tree(*to.GetTreeView()),
        sourceTree(from),
        direction(towards),
        moduleName(std::move(name)) {}
  CForgeDoc &target;
  ComponentTree &tree;
  const ComponentTree &sourceTree;
  int direction;
  std::string moduleName;
  // SMIv1 to SMIv2: the generated MODULE-IDENTITY, the source item it
  // replaces and its new item once placed.
  bool generateConformance = false;
  // "Remove Hypens": the new names of the source's components that lose
  // their hyphens (made at the first need).
  std::map<std::string, std::string> v2Names;
  bool v2NamesMade = false;
  std::unique_ptr<CComponentNode> moduleIdentity;
  CComponentNode *placedIdentity = nullptr;
  ItemId anchor = kNoItem;
  ItemId identityItem = kNoItem;
  // The generated OBJECT-GROUPs once placed.
  CGroupComponent *placedGroups[3] = {};
  // SMIv2 to SMIv1: index items of other modules' rows that rows of this
  // module now name (row, item, module), imported once the walk is done.
  std::vector<std::array<std::string, 3>> indexImports;
};

CSmiConverter::CSmiConverter(CForgeDoc &source, const ForgeOptions &options, CheckDriver *driver,
                             const ImportEquivalenceTable *equivalences, ConformanceProvider *provider)
    : source_(source), options_(options), driver_(driver), equivalences_(equivalences), provider_(provider) {}

std::unique_ptr<CForgeDoc> CSmiConverter::OnSmiConversion(const DocumentFactory &factory) {
  dropped_.clear();
  failure_.clear();
  if (options_.performCheckBeforeConversion == 1) {
    CForgeChecker checker(source_, driver_);
    if (checker.CheckModule(kConversionCaption, kConversionQuestion) == 1) return nullptr;
  }
  std::unique_ptr<CForgeDoc> target = factory ? factory() : std::make_unique<CForgeDoc>();
  if (!target) return nullptr;
  int result = 0;
  if (source_.GetSmiVersion() == kSmiV1)
    result = ConvertToSmiV2(*target);
  else if (source_.GetSmiVersion() == kSmiV2)
    result = ConvertToSmiV1(*target);
  if (result == 0) {
    if (!failure_.empty() && driver_ != nullptr)
      driver_->ShowMessage(failure_, kConversionCaption, QuestionIcon::kError);
    return nullptr;
  }
  if (source_.GetSmiVersion() == kSmiV1) {
    target->SetFlags(target->GetFlags() | CForgeDoc::kFlagConvertedToSmiV2);
    if (options_.showConversionCompleted == 1 && driver_ != nullptr && driver_->ShowConversionCompleted()) {
      options_.showConversionCompleted = 0;
      driver_->SavePreferences(options_);
    }
  }
  if (!dropped_.empty() && driver_ != nullptr) {
    std::string text;
    for (const std::string &line : dropped_) text += (text.empty() ? "" : "\n") + line;
    driver_->ShowMessage(text, kConversionCaption, QuestionIcon::kWarning);
  }
  return target;
}

void CSmiConverter::Fail(const std::string &text) {
  if (failure_.empty()) failure_ = text;
}

int CSmiConverter::ConvertToSmiV1(CForgeDoc &target) {
  ComponentTree &tree = *target.GetTreeView();
  const ComponentTree &sourceTree = *source_.GetTreeView();
  target.SetOptions(options_);
  target.SetSmiVersion(kSmiV1);
  CArborComponent *root = tree.GetRootComponent();
  const CArborComponent *sourceRoot = sourceTree.GetRootComponent();
  if (root == nullptr || sourceRoot == nullptr) return 0;
  Walk walk(target, sourceTree, kToSmiV1, std::string(Safe(sourceRoot->GetModuleName())) + "-V1");
  root->SetModuleName(walk.moduleName.c_str());
  source_.SetConvertedModuleName(walk.moduleName);
  target.SetTitle(nullptr);
  CForgeDoc::CopyTypeList(source_, target);
  const ItemId folders[][2] = {{sourceTree.GetTaFolder(), tree.GetTaFolder()},
                               {sourceTree.GetTcFolder(), tree.GetTaFolder()},
                               {sourceTree.GetRootItem(), tree.GetRootItem()}};
  for (const auto &[from, to] : folders) {
    if (from == kNoItem) continue;
    ItemId first = sourceTree.GetFirstChild(from);
    if (first != kNoItem && ConvertNodeToSmiV1(walk, first, to) == 0) return 0;
  }
  ImportIndexItems(walk);
  // Into SMIv1 only the enumeration labels lose their hyphens; a DEFVAL
  // naming one follows it.
  if (options_.removeHyphens == 1)
    ForEachItem(tree, [&tree](ItemId at) {
      CComponentNode *c = tree.GetTreeItemComponent(at);
      if (auto *object = ComponentAs<CObjectTypeComponent>(c); object != nullptr && !c->IsImported())
        FollowLabelWithoutHyphens(tree, *object);
    });
  if (options_.changeAccess != 1) return 1;
  ItemId first = tree.GetFirstChild(tree.GetRootItem());
  // A module without objects has no index objects to change.
  if (first == kNoItem) return 1;
  return source_.FixIndexObjects(first, target, kToSmiV1,
                                 options_.changeAccessTo == 0 ? kAccessReadOnly : kAccessReadWrite, false,
                                 nullptr);
}

void CSmiConverter::ImportIndexItems(Walk &walk) {
  for (const auto &[row, name, module] : walk.indexImports) {
    if (walk.tree.FindItemByName(name.c_str()) != kNoItem) continue;
    // An item that cannot be imported leaves the module uncompilable: the
    // user is told what to import.
    if (!indexImporter_ || !indexImporter_(walk.target, module, name))
      dropped_.push_back(Fmt(kUnimportedIndexText, row.c_str(), name.c_str(), module.c_str()));
  }
}

int CSmiConverter::ConvertNodeToSmiV1(Walk &walk, ItemId item, ItemId newParent) {
  return ConvertNodes(walk, item, newParent, &CSmiConverter::ConvertOneToSmiV1);
}

int CSmiConverter::ConvertNodes(Walk &walk, ItemId item, ItemId newParent, OneRule rule) {
  // The item with its subtree, then its later siblings with theirs; the
  // children go into the item made, or where the item would have gone.
  // Depth first with a stack of its own: a document may nest tens of
  // thousands of items deep. Each entry is the next source item of a level
  // and the target parent of that level.
  std::vector<std::pair<ItemId, ItemId>> levels{{item, newParent}};
  while (!levels.empty()) {
    auto [at, parent] = levels.back();
    if (at == kNoItem) {
      levels.pop_back();
      continue;
    }
    levels.back().first = walk.sourceTree.GetNextSibling(at);
    ItemId made = kNoItem;
    if ((this->*rule)(walk, at, parent, &made) == 0) return 0;
    if (ItemId child = walk.sourceTree.GetFirstChild(at); child != kNoItem)
      levels.emplace_back(child, made != kNoItem ? made : parent);
  }
  return 1;
}

int CSmiConverter::ConvertOneToSmiV1(Walk &walk, ItemId item, ItemId newParent, ItemId *made) {
  const CComponentNode *from = walk.sourceTree.GetTreeItemComponent(item);
  if (from == nullptr) return 1;
  const int kind = from->GetKind();
  std::unique_ptr<CComponentNode> to;
  ItemId parent = newParent;
  switch (kind) {
    case kKindOidNode:
    case kKindModuleIdentity:
    case kKindObjectIdentity:
    case kKindObjectGroup:
    case kKindAgentCapabilities:
    case kKindModuleCompliance:
    case kKindNotificationGroup:
      to = NewComponent(kKindOidNode, from->GetCreationType());
      if (!to) break;
      CopyIdentity(*from, *to);
      CopyOid(*from, *to);
      break;
    case kKindScalar:
    case kKindTable:
    case kKindRow:
    case kKindColumn:
      to = ConvertObjectType(walk, *from, kSmiV1);
      break;
    case kKindTypeAssignment:
      to = from->CopyToNew();
      if (to) ConvertComponentSyntax(walk, to.get(), kToSmiV1);
      parent = walk.tree.GetTaFolder();
      break;
    case kKindNotificationType: {
      const auto *notification = ComponentAs<CNotificationTypeComponent>(from);
      to = NewComponent(kKindTrap, from->GetCreationType());
      auto *trap = ComponentAs<CTrapComponent>(to.get());
      if (notification == nullptr || trap == nullptr) break;
      CopyIdentity(*from, *trap);
      trap->SetDescription(notification->GetDescription());
      for (int i = 0; i < notification->GetObjectCount(); ++i) trap->AddObject(notification->GetObject(i));
      // The enterprise is the parent, or its parent when the parent is the
      // arc 0 under which SMIv2 places an enterprise's notifications.
      std::string enterprise = "<Unknown>";
      bool underArcZero = false;
      ItemId above = walk.sourceTree.GetParent(item);
      if (const CComponentNode *p = walk.sourceTree.GetTreeItemComponent(above)) {
        if (p->GetSubId() != 0) {
          enterprise = p->GetName();
        } else if (const CComponentNode *pp =
                       walk.sourceTree.GetTreeItemComponent(walk.sourceTree.GetParent(above))) {
          enterprise = pp->GetName();
          underArcZero = true;
        }
      }
      trap->SetEnterprise(enterprise.c_str());
      // The arc and the trap number are unsigned 32-bit values, kept in the
      // signed sub-identifier.
      uint32_t number = static_cast<uint32_t>(from->GetSubId());
      // Generic traps number from 0 and their notifications from 1: those of
      // the SNMPv2 traps node, and those that the conversion to SMIv2 placed
      // at snmp.0.n+1 (a trap number of ENTERPRISE snmp).
      if (IsUnderSnmpTraps(from->GetOid()) || (underArcZero && enterprise == "snmp" && number > 0)) --number;
      trap->SetSubId(static_cast<int>(number));
      parent = walk.tree.GetTrapFolder();
      break;
    }
    case kKindTextualConvention: {
      to = Retyped<CTextualConventionComponent, CTypeAssignmentComponent>(*from, kKindTypeAssignment);
      if (to) ConvertComponentSyntax(walk, to.get(), kToSmiV1);
      parent = walk.tree.GetTaFolder();
      break;
    }
    default:
      // Folders, TRAP-TYPEs of an SMIv2 tree and the kinds without a
      // counterpart make no item.
      return 1;
  }
  return PlaceConverted(walk, *from, std::move(to), parent, made);
}

int CSmiConverter::ConvertToSmiV2(CForgeDoc &target) {
  ComponentTree &tree = *target.GetTreeView();
  const ComponentTree &sourceTree = *source_.GetTreeView();
  target.SetOptions(options_);
  target.SetSmiVersion(kSmiV2);
  CArborComponent *root = tree.GetRootComponent();
  const CArborComponent *sourceRoot = sourceTree.GetRootComponent();
  if (root == nullptr || sourceRoot == nullptr) return 0;
  Walk walk(target, sourceTree, kToSmiV2, std::string(Safe(sourceRoot->GetModuleName())) + "-V2");
  source_.SetConvertedModuleName(walk.moduleName);

  // Without a provider the conversion runs as if no conformance were asked for.
  ConformanceAnswer answer;
  walk.generateConformance = options_.generateConformance == 1 && provider_ != nullptr;
  if (walk.generateConformance) {
    answer.moduleName = walk.moduleName;
    provider_->Run(source_, walk.moduleName, &answer);
    if (!answer.finished) return 0;
    walk.generateConformance = !answer.doNotCreate;
    if (!answer.moduleName.empty()) walk.moduleName = answer.moduleName;
    source_.SetConvertedModuleName(walk.moduleName);
  }
  root->SetModuleName(walk.moduleName.c_str());
  target.SetTitle(nullptr);
  CForgeDoc::CopyTypeList(source_, target);

  if (ItemId first = sourceTree.GetFirstChild(sourceTree.GetTaFolder());
      first != kNoItem && ConvertNodeToSmiV2(walk, first, tree.GetTaFolder()) == 0)
    return 0;

  if (walk.generateConformance && answer.node != kNoItem) {
    walk.generateConformance = false;
    const CComponentNode *chosen = sourceTree.GetTreeItemComponent(answer.node);
    // A node SNMPv2-SMI defines (mib-2) is imported in the new module and
    // cannot be its MODULE-IDENTITY, whoever chose it.
    if (CanBecomeModuleIdentity(chosen) &&
        sourceTree.GetTreeItemComponent(sourceTree.GetParent(answer.node)) != nullptr) {
      std::unique_ptr<CComponentNode> made = NewComponent(kKindModuleIdentity, kCreationDefined);
      auto *identity = ComponentAs<CModuleIdentityComponent>(made.get());
      if (identity == nullptr) {
        Fail(Fmt(kNotMadeText, chosen->GetName().c_str()));
        return 0;
      }
      CopyIdentity(*chosen, *identity);
      identity->SetSubId(chosen->GetSubId());
      identity->SetDescription("Enter the description for this MIB module.");
      identity->SetContactInfo("Your contact info");
      identity->SetOrganization("Your organization");
      const COleDateTime now = COleDateTime::NowUtc();
      identity->SetLastUpdated(now);
      // SMIv2 wants a REVISION for the LAST-UPDATED date.
      auto revision = std::make_unique<CRevisionItem>();
      revision->SetDate(now);
      revision->SetDescription(
          Fmt("Converted from the SMIv1 module %s.", Safe(sourceRoot->GetModuleName())).c_str());
      identity->AddRevisionItem(std::move(revision));
      walk.moduleIdentity = std::move(made);
      walk.anchor = answer.node;
      walk.generateConformance = true;
    }
  }

  for (ItemId folder : {sourceTree.GetRootItem(), sourceTree.GetTrapFolder()}) {
    if (folder == kNoItem) continue;
    ItemId first = sourceTree.GetFirstChild(folder);
    ItemId into = folder == sourceTree.GetRootItem() ? tree.GetRootItem() : kNoItem;
    if (first != kNoItem && ConvertNodeToSmiV2(walk, first, into) == 0) return 0;
  }

  if (walk.generateConformance && (walk.moduleIdentity || walk.placedIdentity != nullptr) &&
      PlaceConformance(walk, answer) == 0)
    return 0;

  if (options_.removeHyphens == 1) FollowHyphenRemoval(tree);
  RangeIntegerIndexObjects(tree);
  ItemId first = tree.GetFirstChild(tree.GetRootItem());
  if (first == kNoItem) return 1;
  // Index objects that stay not-accessible leave the generated groups.
  ConformanceObjectLists lists;
  for (int i = 0; i < 3; ++i)
    if (walk.placedGroups[i] != nullptr)
      for (int j = 0; j < walk.placedGroups[i]->GetObjectCount(); ++j)
        lists.lists[i].Add(walk.placedGroups[i]->GetObject(j));
  int result = source_.FixIndexObjects(first, target, kToSmiV2, kAccessNotAccessible, false, &lists);
  for (int i = 0; i < 3; ++i) {
    if (walk.placedGroups[i] == nullptr) continue;
    walk.placedGroups[i]->RemoveAllObjects();
    for (const std::string &name : lists.lists[i].Names()) walk.placedGroups[i]->AddObject(name.c_str());
  }
  return result;
}

int CSmiConverter::ConvertNodeToSmiV2(Walk &walk, ItemId item, ItemId newParent) {
  return ConvertNodes(walk, item, newParent, &CSmiConverter::ConvertOneToSmiV2);
}

int CSmiConverter::ConvertOneToSmiV2(Walk &walk, ItemId item, ItemId newParent, ItemId *made) {
  const CComponentNode *from = walk.sourceTree.GetTreeItemComponent(item);
  if (walk.generateConformance && walk.moduleIdentity && item == walk.anchor) {
    // The generated MODULE-IDENTITY takes the chosen node's place.
    walk.placedIdentity = walk.moduleIdentity.get();
    const int arc = walk.moduleIdentity->GetSubId();
    if (Place(walk, std::move(walk.moduleIdentity), newParent, kInsertLast, false, made) == 0) return 0;
    walk.identityItem = *made;
    return Renumber(walk, *made, arc);
  }
  if (from == nullptr) return 1;
  const int kind = from->GetKind();
  std::unique_ptr<CComponentNode> to;
  ItemId parent = newParent;
  switch (kind) {
    case kKindOidNode:
      if (from->GetCreationType() == kCreationDefined && options_.convertObjectIdentifier == 1) {
        to = NewComponent(kKindObjectIdentity, kCreationDefined);
        auto *identity = ComponentAs<CObjectIdentityComponent>(to.get());
        if (identity == nullptr) break;
        CopyIdentity(*from, *identity);
        identity->SetModuleName(walk.moduleName.c_str());
        CopyOid(*from, *identity);
        identity->SetStatus(kStatusCurrent);
        identity->SetDescription(
            Fmt("Enter the description for the %s OBJECT-IDENTITY converted from the OBJECT IDENTIFIER",
                from->GetName().c_str())
                .c_str());
      } else {
        to = from->CopyToNew();
        // A node that SNMPv2-SMI defines (mib-2, transmission) is imported
        // from there, not defined again, when the SMIv1 module defined it.
        const SmiV2LanguageNode *language = FindSmiV2LanguageNode(from->GetName());
        if (to && from->GetCreationType() == kCreationDefined && language != nullptr &&
            std::string(Safe(from->GetOidString())) == language->oid) {
          to->SetCreationType(kCreationImported);
          to->SetModuleName("SNMPv2-SMI");
        }
      }
      break;
    case kKindScalar:
    case kKindTable:
    case kKindRow:
    case kKindColumn:
      to = ConvertObjectType(walk, *from, kSmiV2);
      break;
    case kKindTrap:
      return ConvertTrapToNotification(walk, *from, made);
    case kKindTypeAssignment:
      if (options_.convertTypeAssignment != 0) {
        to = Retyped<CTypeAssignmentComponent, CTextualConventionComponent>(*from, kKindTextualConvention);
        auto *tc = ComponentAs<CTextualConventionComponent>(to.get());
        if (tc == nullptr) break;
        ConvertComponentSyntax(walk, tc, kToSmiV2);
        tc->SetStatus(kStatusCurrent);
        tc->SetDescription(
            Fmt("Enter the description for the %s TEXTUAL-CONVENTION converted from type assignment.",
                from->GetName().c_str())
                .c_str());
        parent = walk.tree.GetTcFolder();
      } else {
        to = from->CopyToNew();
        if (to) ConvertComponentSyntax(walk, to.get(), kToSmiV2);
        parent = walk.tree.GetTaFolder();
      }
      break;
    default:
      // Folders and the SMIv2-only kinds make no item.
      return 1;
  }
  return PlaceConverted(walk, *from, std::move(to), parent, made);
}

std::string CSmiConverter::SmiV2Name(Walk &walk, const std::string &name) const {
  if (options_.removeHyphens != 1) return name;
  if (!walk.v2NamesMade) {
    walk.v2Names = NamesWithoutHyphens(walk.sourceTree);
    walk.v2NamesMade = true;
  }
  const auto found = walk.v2Names.find(name);
  return found == walk.v2Names.end() ? name : found->second;
}

void CSmiConverter::NameForSmiV2(Walk &walk, CComponentNode &component) const {
  if (component.IsImported()) {
    ApplyEquivalence(component, kSmiV2);
    return;
  }
  if (const std::string name = SmiV2Name(walk, component.GetName()); name != component.GetName())
    component.SetName(name.c_str());
}

int CSmiConverter::ConvertTrapToNotification(Walk &walk, const CComponentNode &from, ItemId *made) {
  const auto *trap = ComponentAs<CTrapComponent>(&from);
  if (trap == nullptr) return 1;
  std::string enterprise = Safe(trap->GetEnterprise());
  enterprise = SmiV2Name(walk, enterprise);
  ItemId enterpriseItem = walk.tree.FindItemByName(enterprise.c_str());
  // The module identity made of the enterprise node keeps its SMIv1 name
  // until the hyphens of the whole tree go, after the traps.
  if (enterpriseItem == kNoItem && enterprise != Safe(trap->GetEnterprise()))
    enterpriseItem = walk.tree.FindItemByName(Safe(trap->GetEnterprise()));
  const CComponentNode *enterpriseNode = walk.tree.GetTreeItemComponent(enterpriseItem);
  if (enterpriseNode == nullptr) {
    dropped_.push_back(Fmt(kDroppedTrapText, from.GetName().c_str(), Safe(trap->GetEnterprise())));
    return 1;
  }
  // The notifications of an enterprise live under its arc 0.
  ItemId parentItem = walk.tree.GetFirstChild(enterpriseItem);
  const CComponentNode *parent = walk.tree.GetTreeItemComponent(parentItem);
  if (parent == nullptr || parent->GetSubId() != 0) {
    std::unique_ptr<CComponentNode> root = NewComponent(kKindObjectIdentity, kCreationDefined);
    auto *identity = ComponentAs<CObjectIdentityComponent>(root.get());
    std::string name = enterprise + "V2";
    if (identity == nullptr) {
      Fail(Fmt(kNotMadeText, name.c_str()));
      return 0;
    }
    identity->BuildOid(enterpriseNode, 0);
    identity->SetName(name.c_str());
    identity->SetModuleName(walk.moduleName.c_str());
    identity->SetStatus(kStatusCurrent);
    identity->SetDescription("Root node for the converted TRAP-TYPEs.");
    if (Place(walk, std::move(root), enterpriseItem, kInsertFirst, true, &parentItem) == 0) return 0;
    parent = walk.tree.GetTreeItemComponent(parentItem);
  }
  std::unique_ptr<CComponentNode> made_ = NewComponent(kKindNotificationType, kCreationDefined);
  auto *notification = ComponentAs<CNotificationTypeComponent>(made_.get());
  if (notification == nullptr) {
    Fail(Fmt(kNotMadeText, from.GetName().c_str()));
    return 0;
  }
  notification->SetName(from.GetName().c_str());
  notification->SetCommentAbove(from.GetCommentAbove());
  notification->SetCommentBelow(from.GetCommentBelow());
  notification->SetDescription(trap->GetDescription());
  notification->SetStatus(kStatusCurrent);
  for (int i = 0; i < trap->GetObjectCount(); ++i) notification->AddObject(trap->GetObject(i));
  // A generic trap (ENTERPRISE snmp) numbers from 0, its notification from 1:
  // SMIv2 gives no notification a last sub-identifier of 0.
  // Trap numbers are unsigned 32-bit values, kept in the signed sub-identifier.
  const uint32_t arc =
      static_cast<uint32_t>(from.GetSubId()) + (std::string(Safe(trap->GetEnterprise())) == "snmp" ? 1u : 0u);
  // Set apart from BuildOid: trap number 4294967295 is the -1 that
  // BuildOid takes for "keep the sub-identifier".
  notification->SetSubId(static_cast<int>(arc));
  notification->BuildOid(parent, -1);
  NameForSmiV2(walk, *notification);
  return Place(walk, std::move(made_), parentItem, kInsertLast, false, made);
}

std::unique_ptr<CComponentNode> CSmiConverter::ConvertObjectType(Walk &walk, const CComponentNode &from,
                                                                 int targetVersion) {
  std::unique_ptr<CComponentNode> to = from.CopyToNew();
  auto *object = ComponentAs<CObjectTypeComponent>(to.get());
  if (object == nullptr) return nullptr;
  object->SetAccess(CForgeDoc::ConvertAccess(object->GetAccess(), targetVersion));
  object->SetStatus(CForgeDoc::ConvertStatus(object->GetStatus(), targetVersion));
  // SMIv2 has no "optional": it becomes the status the Convert settings
  // choose, the one whose conformance group the object joins.
  if (targetVersion == kSmiV2 && object->GetStatus() == kStatusOptional)
    object->SetStatus(options_.changeStatus == 0 ? kStatusObsolete : kStatusCurrent);
  ConvertComponentSyntax(walk, object, targetVersion == kSmiV1 ? kToSmiV1 : kToSmiV2);
  // SMIv1 has no AUGMENTS: the row is indexed as the row it augments is (the
  // INDEX list held the augmented row's name, which no INDEX may name).
  if (object->GetAugments() == 1 && object->GetIndexCount() > 0) {
    const CObjectTypeComponent *base = object;
    for (int depth = 0; depth < 8 && base != nullptr && base->GetAugments() == 1 && base->GetIndexCount() > 0;
         ++depth)
      base = ComponentAs<CObjectTypeComponent>(
          walk.sourceTree.GetTreeItemComponent(walk.sourceTree.FindItemByName(base->GetIndex(0))));
    if (base != nullptr && base->GetAugments() == 0 && base->GetIndexCount() > 0) {
      std::vector<std::string> names;
      for (int i = 0; i < base->GetIndexCount(); ++i) names.emplace_back(base->GetIndex(i));
      while (object->GetIndexCount() > 0) object->RemoveIndex(object->GetIndex(0));
      for (const std::string &name : names) {
        (void)object->InsertIndex(name.c_str(), -1);
        // The row of another module brings only itself: an index item this
        // module neither defines nor imports must be imported with it.
        if (base->IsImported() && walk.sourceTree.FindItemByName(name.c_str()) == kNoItem)
          walk.indexImports.push_back({object->GetName(), name, Safe(base->GetModuleName())});
      }
    }
  }
  object->SetAugments(0);
  object->SetImplied(0);
  if (targetVersion == kSmiV1) object->SetUnits("");
  return to;
}

int CSmiConverter::ConvertComponentSyntax(Walk &walk, CComponentNode *component, int direction) {
  CSyntax *syntax = SyntaxOf(component);
  if (syntax == nullptr) return 0;
  return walk.target.ConvertSyntax(component, syntax, direction, source_, walk.target);
}

void CSmiConverter::ApplyEquivalence(CComponentNode &component, int targetVersion) const {
  if (equivalences_ == nullptr) return;
  auto it = equivalences_->find(component.GetName());
  if (it == equivalences_->end()) return;
  const CImportEquData &entry = it->second;
  const std::string &module = targetVersion == kSmiV1 ? entry.smiV1Module : entry.smiV2Module;
  if (module.empty())
    component.SetCreationType(kCreationDefined);
  else
    component.SetModuleName(module.c_str());
  if (!entry.alternateItemName.empty()) component.SetName(entry.alternateItemName.c_str());
}

int CSmiConverter::PlaceConverted(Walk &walk, const CComponentNode &from, std::unique_ptr<CComponentNode> to,
                                  ItemId parent, ItemId *made) {
  if (!to) {
    Fail(Fmt(kNotMadeText, from.GetName().c_str()));
    return 0;
  }
  if (walk.direction == kToSmiV2)
    NameForSmiV2(walk, *to);
  else if (to->IsImported())
    ApplyEquivalence(*to, kSmiV1);
  return Place(walk, std::move(to), parent, kInsertLast, false, made);
}

int CSmiConverter::Place(Walk &walk, std::unique_ptr<CComponentNode> component, ItemId parent, ItemId after,
                         bool addType, ItemId *made) {
  const CComponentNode *above = walk.tree.GetTreeItemComponent(parent);
  std::string name = component ? component->GetName() : std::string();
  // The insertion rules are asked first so that the one message of a failed
  // conversion names the component; the tree's own refusal would be a second.
  if (above == nullptr || !component ||
      (!component->IsUnlinked() && !walk.tree.CanInsert(kDropInto, above, component->GetKind(), parent))) {
    std::string parentName = above == nullptr
                                 ? std::string()
                                 : (above->GetName().empty() ? walk.tree.GetText(parent) : above->GetName());
    Fail(Fmt(kNotPlacedText, name.c_str(), parentName.c_str()));
    return 0;
  }
  InsertResult result = walk.tree.InsertComponent(std::move(component), parent, after, addType, false, false);
  if (result.item == kNoItem) {
    Fail(Fmt(kNotPlacedText, name.c_str(), above->GetName().c_str()));
    return 0;
  }
  *made = result.item;
  return 1;
}

int CSmiConverter::Renumber(Walk &walk, ItemId item, int number) {
  if (walk.tree.RenumberItem(item, false, true, number) != 0) return 1;
  const CComponentNode *component = walk.tree.GetTreeItemComponent(item);
  Fail(Fmt(kNotNumberedText, component != nullptr ? component->GetName().c_str() : ""));
  return 0;
}

int CSmiConverter::PlaceConformance(Walk &walk, ConformanceAnswer &answer) {
  if (walk.placedIdentity == nullptr || walk.identityItem == kNoItem) {
    // The chosen node lay outside the converted tree.
    const char *name = walk.moduleIdentity ? walk.moduleIdentity->GetName().c_str() : "";
    Fail(Fmt(kNotPlacedText, name, Safe(walk.tree.GetRootComponent()->GetModuleName())));
    return 0;
  }
  const std::string identityName = ConformanceNodeStem(walk.placedIdentity->GetName());
  // A module converted from SMIv2 and back already holds the conformance
  // nodes (as OBJECT IDENTIFIERs): those are used, not defined twice.
  auto node = [&](ItemId parent, const char *format, ItemId *item) {
    std::string name = Fmt(format, identityName.c_str());
    if ((*item = PlainNodeNamed(walk.tree, parent, name)) != kNoItem) return 1;
    std::unique_ptr<CComponentNode> made = NewComponent(kKindOidNode, kCreationDefined);
    if (!made) {
      Fail(Fmt(kNotMadeText, name.c_str()));
      return 0;
    }
    made->SetName(name.c_str());
    made->SetModuleName(walk.moduleName.c_str());
    return Place(walk, std::move(made), parent, kInsertLast, true, item) != 0 &&
                   Renumber(walk, *item, -1) != 0
               ? 1
               : 0;
  };
  // A generated statement takes the place and the arc of the OBJECT
  // IDENTIFIER of its name that a statement of the module became in SMIv1,
  // also when that node hangs below another node than the new identity's:
  // the name is then defined once.
  auto component = [&](ItemId parent, std::unique_ptr<CComponentNode> made, CComponentNode **placed) {
    if (!made) return 1;
    CComponentNode *raw = made.get();
    ItemId item = kNoItem, after = kInsertLast;
    int arc = -1;
    const auto replaceable = [&](ItemId at) {
      return at != kNoItem && walk.tree.GetFirstChild(at) == kNoItem &&
             walk.tree.GetTreeItemComponent(at)->GetSubId() >= 0;
    };
    ItemId old = PlainNodeNamed(walk.tree, parent, raw->GetName());
    if (old == kNoItem)
      if (ItemId elsewhere = walk.tree.FindItemByName(raw->GetName().c_str()); elsewhere != kNoItem) {
        const ItemId above = walk.tree.GetParent(elsewhere);
        if (PlainNodeNamed(walk.tree, above, raw->GetName()) == elsewhere && replaceable(elsewhere)) {
          old = elsewhere;
          parent = above;
        }
      }
    if (replaceable(old)) {
      arc = walk.tree.GetTreeItemComponent(old)->GetSubId();
      after = walk.tree.GetPrevSibling(old);
      if (after == kNoItem) after = kInsertFirst;
      walk.tree.ReleaseItem(old);
    }
    if (Place(walk, std::move(made), parent, after, true, &item) == 0 || Renumber(walk, item, arc) == 0)
      return 0;
    if (placed != nullptr) *placed = raw;
    return 1;
  };
  ItemId conformance = kNoItem, groups = kNoItem, compliances = kNoItem;
  if (node(walk.identityItem, "%sConformance", &conformance) == 0 ||
      node(conformance, "%sGroups", &groups) == 0 || node(conformance, "%sCompliances", &compliances) == 0)
    return 0;
  for (int i = 0; i < 3; ++i) {
    CComponentNode *placed = nullptr;
    if (component(groups, std::move(answer.objectGroups[i]), &placed) == 0) return 0;
    walk.placedGroups[i] = ComponentAs<CGroupComponent>(placed);
  }
  return component(groups, std::move(answer.notificationGroup), nullptr) != 0 &&
                 component(compliances, std::move(answer.compliance), nullptr) != 0
             ? 1
             : 0;
}

}  // namespace forge
