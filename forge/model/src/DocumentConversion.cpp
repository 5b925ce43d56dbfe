// The document's pieces of the SMIv1/SMIv2 conversion: ACCESS and STATUS,
// hyphens in labels, syntaxes and the type list, and index objects.
#include <algorithm>
#include <string>

#include "forgemodel/ComponentFactory.h"
#include "forgemodel/ForgeDocument.h"
#include "forgemodel/ObjectTypeComponent.h"

namespace forge {

namespace {

constexpr const char *kGeneratedIndexDescription =
    "This object was automatically generated in order to achieve SMI conformance.\nPlease see RFC2576, page "
    "7, "
    "paragraph 2.1.1., point (10).";

// The type number of the base entry a syntax names in a document's list;
// -1 when its base type lies outside the list's base part.
int SourceTypeNumber(const CForgeDoc &doc, int position) {
  if (position < 0 || position >= BaseTypeCount(doc.GetSmiVersion()) ||
      position >= static_cast<int>(doc.GetTypeList().size()))
    return -1;
  return doc.GetTypeList()[static_cast<size_t>(position)].number;
}

// The type number of the base type a list position comes down to, through
// the defined types that refine one another; -1 when it comes to none.
int UnderlyingTypeNumber(const CForgeDoc &doc, int position) {
  const TypeList &list = doc.GetTypeList();
  const int base = BaseTypeCount(doc.GetSmiVersion());
  for (size_t steps = 0; position >= base && steps < list.size(); ++steps) {
    if (position >= static_cast<int>(list.size())) return -1;
    position = list[static_cast<size_t>(position)].number;
  }
  return SourceTypeNumber(doc, position);
}

// Gives a syntax the position of a name in the target list, or -1 (which
// the checks report) when the list does not hold it.
void ResolveInTarget(CSyntax &syntax, const std::string &name, const CForgeDoc &target) {
  syntax.SetBaseTypePosition(FindTypeIndex(target.GetTypeList(), name));
  syntax.SetTypeName(name.c_str());
}

// The name a base type takes in the other version's type list.
std::string TranslatedBaseName(const std::string &name, int sourceVersion) {
  struct Pair {
    const char *from, *to;
  };
  static const Pair fromV1[] = {
      {"Gauge", "Gauge32"}, {"Counter", "Counter32"}, {"NetworkAddress", "IpAddress"}};
  static const Pair fromV2[] = {{"Integer32", "INTEGER"},
                                {"Unsigned32", "Gauge"},
                                {"Gauge32", "Gauge"},
                                {"Counter32", "Counter"},
                                {"BITS", "OCTET STRING"}};
  if (sourceVersion == kSmiV1) {
    for (const Pair &p : fromV1)
      if (name == p.from) return p.to;
  } else if (sourceVersion == kSmiV2) {
    for (const Pair &p : fromV2)
      if (name == p.from) return p.to;
  }
  return name;
}

// The base types that map one to one between the versions; simple: the
// refinement is dropped.
struct TypeRule {
  int direction, from, to;
  bool simple;
};

const TypeRule *FindTypeRule(int direction, int from) {
  static const TypeRule kRules[] = {
      // A gauge's range is allowed in both versions and goes with it; a
      // counter has none.
      {kToSmiV2, kTypeGauge, kTypeGauge32, false},
      {kToSmiV2, kTypeCounter, kTypeCounter32, true},
      {kToSmiV2, kTypeNetworkAddress, kTypeIpAddress, false},
      {kToSmiV1, kTypeInteger, kTypeInteger, false},
      {kToSmiV1, kTypeInteger32, kTypeInteger, false},
      {kToSmiV1, kTypeUnsigned32, kTypeGauge, false},
      {kToSmiV1, kTypeGauge32, kTypeGauge, false},
      {kToSmiV1, kTypeCounter32, kTypeCounter, true},
  };
  static const TypeRule kSame[] = {{0, kTypeOctetString, kTypeOctetString, false},
                                   {0, kTypeObjectIdentifier, kTypeObjectIdentifier, false},
                                   {0, kTypeTimeTicks, kTypeTimeTicks, false},
                                   {0, kTypeIpAddress, kTypeIpAddress, false},
                                   {0, kTypeOpaque, kTypeOpaque, false}};
  for (const TypeRule &rule : kRules)
    if (rule.direction == direction && rule.from == from) return &rule;
  // These keep their type and refinement in both directions.
  for (const TypeRule &rule : kSame)
    if (rule.from == from && (direction == kToSmiV1 || direction == kToSmiV2)) return &rule;
  return nullptr;
}

bool IsScalarOrColumn(const CComponentNode *component) {
  return component != nullptr && (component->GetKind() == kKindScalar || component->GetKind() == kKindColumn);
}

}  // namespace

int CForgeDoc::ConvertAccess(int access, int targetVersion) {
  if (targetVersion == kSmiV1) {
    if (access == kAccessReadCreate) return kAccessReadWrite;
    if (access == kAccessForNotify) return kAccessReadOnly;
  } else if (targetVersion == kSmiV2) {
    if (access == kAccessWriteOnly) return kAccessReadWrite;
  }
  return access;
}

std::string CForgeDoc::ConvertBaseTypeName(const std::string &name, int sourceVersion) {
  return TranslatedBaseName(name, sourceVersion);
}

int CForgeDoc::ConvertStatus(int status, int targetVersion) {
  if (targetVersion == kSmiV1 && status == kStatusCurrent) return kStatusMandatory;
  if (targetVersion == kSmiV2 && status == kStatusMandatory) return kStatusCurrent;
  return status;
}

int CForgeDoc::NormalizeToVersion(CComponentNode *component) const {
  if (!IsValidComponent(component)) return 0;
  if (auto *object = ComponentAs<CObjectTypeComponent>(component);
      object && IsObjectTypeKind(component->GetKind())) {
    object->SetAccess(ConvertAccess(object->GetAccess(), smiVersion_));
    object->SetStatus(ConvertStatus(object->GetStatus(), smiVersion_));
  }
  return 1;
}

int CForgeDoc::RemoveHyphens(const char *text, std::string *result) {
  if (text == nullptr || result == nullptr) return 0;
  result->clear();
  int found = 0;
  for (const char *p = text; *p != '\0'; ++p) {
    if (*p != '-') {
      result->push_back(*p);
      continue;
    }
    if (p[1] == '\0') break;  // a hyphen at the end is dropped
    found = 1;
    ++p;
    result->push_back(*p >= 'a' && *p <= 'z' ? static_cast<char>(*p - 'a' + 'A') : *p);
  }
  return found;
}

int CForgeDoc::ConvertSyntax(CComponentNode *owner, CSyntax *syntax, int direction, const CForgeDoc &source,
                             const CForgeDoc &target) const {
  if (syntax == nullptr) return 0;
  if (syntax->GetBaseType() == -1) return 1;
  if (options_.removeHyphens == 1 && syntax->GetKind() == kSyntaxEnum) {
    for (int i = 0; i < syntax->EnumCount(); ++i) {
      CEnum *item = syntax->GetEnum(i);
      std::string label;
      if (RemoveHyphens(item->GetLabel().c_str(), &label)) item->Set(label.c_str(), item->GetNumber());
    }
  }
  const TypeList &list = target.GetTypeList();
  int sourceType = SourceTypeNumber(source, syntax->GetBaseType());
  if (sourceType == -1) {
    // A defined type: its own entry in the target list, or unresolved. One
    // that refines BITS becomes an OCTET STRING in SMIv1, where a default
    // of named bits has no form.
    if (direction == kToSmiV1 && UnderlyingTypeNumber(source, syntax->GetBaseType()) == kTypeBits)
      if (auto *object = ComponentAs<CObjectTypeComponent>(owner)) object->ClearDefValText();
    ResolveInTarget(*syntax, syntax->TypeName(), target);
    return 1;
  }
  int kind = syntax->GetKind();
  if (direction == kToSmiV2 && sourceType == kTypeInteger) {
    syntax->SetBaseType(syntax->RangeCount() + syntax->EnumCount() > 0 ? kTypeInteger : kTypeInteger32, kind,
                        list);
    return 1;
  }
  if (const TypeRule *rule = FindTypeRule(direction, sourceType)) {
    syntax->SetBaseType(rule->to, rule->simple ? kSyntaxSimple : kind, list);
    return 1;
  }
  if (direction != kToSmiV1) return 1;
  switch (sourceType) {
    case kTypeCounter64:
      if (options_.convertCounter64 != 1) {
        // Kept as Counter64, which the SMIv1 list lacks: unresolved rather
        // than the SMIv1 type at the same position.
        syntax->SetBaseTypePosition(-1);
        break;
      }
      if (options_.counterToTypeAssignment == 1) {
        syntax->RemoveAll();
        syntax->SetKind(kSyntaxSimple);
        ResolveInTarget(*syntax, options_.counterTypeAssignment, target);
      } else {
        *syntax = options_.counter64Syntax;
        ResolveInTarget(*syntax, syntax->TypeName(), target);
      }
      break;
    case kTypeBits:
      syntax->SetBaseType(kTypeOctetString, kind, list);
      if (syntax->EnumCount() > 0) {
        syntax->RemoveEnums();
        syntax->SetKind(kSyntaxSimple);
        if (auto *object = ComponentAs<CObjectTypeComponent>(owner)) object->ClearDefValText();
      }
      break;
    default:
      break;
  }
  return 1;
}

int CForgeDoc::CopyTypeList(const CForgeDoc &source, CForgeDoc &target) {
  const TypeList &from = source.GetTypeList();
  ComponentTree &to = *target.GetTreeView();
  size_t base = static_cast<size_t>(BaseTypeCount(source.GetSmiVersion()));
  bool placed = true, missing = true;
  while (placed && missing) {
    placed = missing = false;
    for (size_t i = base; i < from.size(); ++i) {
      const CSyntaxEntry &entry = from[i];
      if (to.FindBaseTypeIndex(entry.name) >= 0) continue;
      if (entry.number < 0 || static_cast<size_t>(entry.number) >= from.size()) continue;
      std::string baseName = from[static_cast<size_t>(entry.number)].name;
      int position = to.FindBaseTypeIndex(TranslatedBaseName(baseName, source.GetSmiVersion()));
      if (position < 0) {
        missing = true;
        continue;
      }
      to.AddTypeEntry(entry.name, position);
      placed = true;
    }
  }
  return 1;
}

int CForgeDoc::FixIndexObjects(ItemId item, CForgeDoc &target, int direction, int access, bool stop,
                               ConformanceObjectLists *conformance) {
  const ComponentTree &tree = *target.GetTreeView();
  if (!tree.Exists(item)) return 0;
  auto fix = [&](ItemId at) {
    const CComponentNode *component = tree.GetTreeItemComponent(at);
    if (component != nullptr && component->GetKind() == kKindRow)
      FixRow(at, target, direction, access, conformance);
  };
  if (stop) {
    fix(item);
    return 1;
  }
  // The item, its subtree and its later siblings with theirs: the pre-order
  // walk from the item until it leaves the parent's subtree.
  ItemId scope = tree.GetParent(item);
  for (ItemId at = item; at != kNoItem; at = tree.GetNextTreeItemPreorder(at, false)) {
    if (scope != kNoItem && !tree.IsInSubtree(at, scope)) break;
    fix(at);
  }
  return 1;
}

int CForgeDoc::FixRow(ItemId rowItem, CForgeDoc &target, int direction, int access,
                      ConformanceObjectLists *conformance) {
  ComponentTree &tree = *target.GetTreeView();
  auto *row = ComponentAs<CObjectTypeComponent>(tree.GetTreeItemComponent(rowItem));
  if (row == nullptr || row->GetAugments() != 0) return 1;
  for (int i = 0; i < row->GetIndexCount(); ++i) {
    std::string name = row->GetIndex(i);
    auto *index =
        ComponentAs<CObjectTypeComponent>(tree.GetTreeItemComponent(tree.FindItemByName(name.c_str())));
    if (!IsScalarOrColumn(index)) continue;
    if (direction == kToSmiV1) {
      if (index->GetAccess() == kAccessNotAccessible) index->SetAccess(access);
      continue;
    }
    if (index->GetAccess() == kAccessReadWrite) index->SetAccess(kAccessReadOnly);
    if (conformance != nullptr && index->GetAccess() == kAccessNotAccessible)
      for (NameList &list : conformance->lists) list.RemoveFirst(name.c_str());
    const auto *original =
        ComponentAs<CObjectTypeComponent>(tree_->GetTreeItemComponent(tree_->FindItemByName(name.c_str())));
    if (original == nullptr && !index->GetOid().Empty()) {
      // Renamed on the way ("Remove Hypens"): the source's object of the same OID.
      const EngineOid &oid = index->GetOid();
      for (ItemId at = tree_->GetRootItem(); original == nullptr && at != kNoItem;
           at = tree_->GetNextTreeItemPreorder(at, false)) {
        const auto *candidate = ComponentAs<CObjectTypeComponent>(tree_->GetTreeItemComponent(at));
        if (IsScalarOrColumn(candidate) && candidate->GetOid().Count() == oid.Count() &&
            std::equal(oid.Arcs(), oid.Arcs() + oid.Count(), candidate->GetOid().Arcs()))
          original = candidate;
      }
    }
    if (!IsScalarOrColumn(original) || original->GetSyntax() == nullptr ||
        SourceTypeNumber(*this, original->GetSyntax()->GetBaseType()) != kTypeNetworkAddress)
      continue;
    // An INTEGER index in front of the address makes the row's index SMIv2 conformant.
    std::unique_ptr<CComponentNode> made = CreateComponent(kKindColumn, kCreationDefined, kFormViewFromKind);
    auto *column = ComponentAs<CObjectTypeComponent>(made.get());
    std::string columnName = name + std::to_string(tree.NextDefaultNameNumber());
    column->SetName(columnName.c_str());
    auto syntax = std::make_unique<CSyntax>();
    syntax->SetBaseType(kTypeInteger, kSyntaxRange, tree.GetTypeList());
    syntax->AddRange(1, 1);
    column->SetSyntax(std::move(syntax));
    column->SetAccess(kAccessNotAccessible);
    column->SetStatus(index->GetStatus());
    column->SetDescription(kGeneratedIndexDescription);
    InsertResult inserted = tree.InsertComponent(std::move(made), rowItem, kInsertLast, false, true, false);
    if (inserted.item == kNoItem) continue;
    tree.RenumberItem(inserted.item, false, true, -1);
    row->InsertIndex(columnName.c_str(), i);
    ++i;  // past the address index, now one further on
  }
  return 1;
}

}  // namespace forge
