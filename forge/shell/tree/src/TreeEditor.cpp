// Default components, insertion at a drop position, row naming and the
// registry of live tree views.
#include "forgetree/TreeEditor.h"

#include <cctype>
#include <cstdio>

#include "forgemodel/AgentCapabilitiesComponent.h"
#include "forgemodel/ComponentFactory.h"
#include "forgemodel/ModuleIdentityComponent.h"
#include "forgemodel/ObjectTypeComponent.h"
#include "forgemodel/TypeComponents.h"
#include "platform/ascii_case.h"

namespace forge {

namespace {

// Kind, name format, whether the document prefix applies, whether the first
// letter is upper case.
struct DefaultName {
  int kind;
  // Holds one "%d" mark. Formatted cuts the text at that mark and puts the number in; the string
  // is not handed to printf.
  const char *format;
  bool prefixed;
  bool upperFirst;
};

// A kind without an entry here gets no default component, because CreateDefaultComponent gives up
// when the look-up fails. Columns are the one kind listed without the document prefix:
// PrefixColumnName may put the start of the row's name in front of them instead.
constexpr DefaultName kDefaultNames[] = {
    {kKindOidNode, "node%d", true, false},
    {kKindScalar, "node%d", true, false},
    {kKindTable, "node%dTable", true, false},
    {kKindRow, "node%dEntry", true, false},
    {kKindColumn, "node%d", false, false},
    {kKindTrap, "trap%d", true, false},
    {kKindTypeAssignment, "NewType%d", true, true},
    {kKindModuleIdentity, "node%d", true, false},
    {kKindObjectIdentity, "node%d", true, false},
    {kKindObjectGroup, "node%d", true, false},
    {kKindAgentCapabilities, "node%d", true, false},
    {kKindModuleCompliance, "node%d", true, false},
    {kKindNotificationType, "node%d", true, false},
    {kKindNotificationGroup, "node%d", true, false},
    {kKindTextualConvention, "NewTextualConvention%d", true, true},
};

// The pointer leads into the static table, so it stays valid and nobody frees it. Null means the
// kind has no default name.
const DefaultName *DefaultNameOf(int kind) {
  for (const DefaultName &entry : kDefaultNames)
    if (entry.kind == kind) return &entry;
  return nullptr;
}

// Replaces the first "%d" only: "node%dTable" with 7 becomes "node7Table". A format without the
// mark comes back unchanged, whatever the number.
std::string Formatted(const std::string &format, int number) {
  std::string text;
  size_t at = format.find("%d");
  if (at == std::string::npos) return format;
  return format.substr(0, at) + std::to_string(number) + format.substr(at + 2);
}

std::unique_ptr<CSyntax> SyntaxOfType(int typeNumber, const TypeList &list) {
  auto syntax = std::make_unique<CSyntax>();
  syntax->SetBaseType(typeNumber, kSyntaxSimple, list);
  return syntax;
}

// Takes the type name as it stands, with -1 in place of a type number and no type list to look it
// up in. That lets it carry text such as "SEQUENCE OF IfEntry".
std::unique_ptr<CSyntax> NamedSyntax(const std::string &typeName) {
  auto syntax = std::make_unique<CSyntax>();
  syntax->Set(-1, kSyntaxSimple, typeName.c_str());
  return syntax;
}

constexpr const char *kDescriptionText = "Description.";

}  // namespace

// The registry is built on the first call, so it exists before the first editor registers,
// whatever the order of static initialisation. Every TreeEditor enters itself in its constructor
// and leaves in its destructor.
ClipboardViewRegistry &LiveTreeViews() {
  static ClipboardViewRegistry registry;
  return registry;
}

// A version that is neither SMIv1 nor SMIv2 accepts every kind.
bool IsKindAllowed(int smiVersion, int kind) {
  if (smiVersion == kSmiV1)
    return (kind >= 0 && kind <= kKindTypeAssignment) || kind == 20 || kind == 21 || kind == kKindInvalidType;
  if (smiVersion == kSmiV2) return kind != kKindTrap && kind != kKindInvalidType;
  return true;
}

// The registry hands out a number for this view, which FromViewId turns back into a pointer. The
// document may have no tree view yet; then nothing is observed.
TreeEditor::TreeEditor(CForgeDoc &document)
    : document_(document), viewId_(LiveTreeViews().Register(this)), observed_(document.GetTreeView()) {
  if (observed_ != nullptr) observed_->AddObserver(this);
}

TreeEditor::~TreeEditor() {
  // The document may have changed its tree view since construction, and the old one may be gone.
  // The stored pointer is therefore only compared, and used only when it is still the document's
  // current view.
  if (observed_ != nullptr && observed_ == document_.GetTreeView()) observed_->RemoveObserver(this);
  LiveTreeViews().Unregister(viewId_);
}

// Gives null both when Find gives null and when the registered view is not a TreeEditor.
TreeEditor *TreeEditor::FromViewId(uint64_t id) {
  return dynamic_cast<TreeEditor *>(LiveTreeViews().Find(id));
}

int TreeEditor::Say(const std::string &text, const char *caption, QuestionIcon icon,
                    QuestionButtons buttons) {
  ForgeQuestions *questions = document_.Questions();
  // With nobody to ask, the answer is consent: yes to a yes/no question, OK to the rest.
  // RemoveItem then deletes without a confirmation.
  if (questions == nullptr) return buttons == QuestionButtons::kYesNo ? kAnswerYes : kAnswerOk;
  return questions->Ask(Question{text, caption, icon, buttons});
}

// Builds a pattern from prefix and format, then draws numbers from the tree until a name is free.
// The lead counts in the length limit and in the search for duplicates, but it is not part of the
// result: with lead "if" and candidate "node3", "ifnode3" is tested and "node3" returned, so the
// caller must put the lead in front itself. On failure *name is left as it was.
bool TreeEditor::MakeDefaultName(const char *format, bool prefixed, bool upperFirst, std::string *name,
                                 const std::string &lead) {
  std::string pattern = format;
  const std::string &prefix = document_.GetNamePrefix();
  if (prefixed && !prefix.empty()) {
    pattern = prefix + pattern;
    // The first letter after the prefix goes to upper case to mark the word boundary: prefix "my"
    // and "node%d" give "myNode%d".
    pattern[prefix.size()] =
        static_cast<char>(kx::AsciiToUpper(static_cast<unsigned char>(pattern[prefix.size()])));
  }
  auto &c = reinterpret_cast<unsigned char &>(pattern[0]);
  // This comes after the prefix is added, so it sets the first letter of the whole name. With
  // prefix "My" an ordinary node starts as "myNode%d" and a type assignment as "MyNewType%d".
  c = static_cast<unsigned char>(upperFirst ? kx::AsciiToUpper(c) : kx::AsciiToLower(c));
  // Distinct numbers make distinct names, so one more try than there are
  // names in the tree always finds a free one; the bound only stops a
  // search that cannot end.
  ComponentTree &tree = Tree();
  for (size_t tries = 0; tries <= tree.GetCount() + 1; ++tries) {
    int number = tree.NextDefaultNameNumber();
    std::string candidate = Formatted(pattern, number);
    if (lead.size() + candidate.size() > kMaxItemName) return false;
    if (tree.FindItemByName((lead + candidate).c_str()) == kNoItem) {
      *name = candidate;
      return true;
    }
  }
  return false;
}

// Fills in the clauses a new component starts with, depending on its kind and on the tree's SMI
// version. Object types are finished in the first block, some kinds return from the switch, and
// the others reach the shared status and description at the end.
void TreeEditor::SetDefaultClauses(CComponentNode &component) {
  int version = Tree().GetSmiVersion();
  const TypeList &types = Tree().GetTypeList();
  int kind = component.GetKind();
  if (IsObjectTypeKind(kind)) {
    auto &objectType = static_cast<CObjectTypeComponent &>(component);
    // Scalars and columns hold values, so they get a syntax and read-write access. The other
    // object types are not accessible, and a row gets no syntax here: NameRowAfterTable sets it
    // once the table is known.
    if (kind == kKindScalar || kind == kKindColumn) {
      objectType.SetSyntax(SyntaxOfType(version == kSmiV2 ? 9 : 0, types));
      objectType.SetAccess(kAccessReadWrite);
    } else {
      // The type name after "SEQUENCE OF" is still open. NameRowAfterTable completes it when a row
      // is put into the table.
      if (kind == kKindTable) objectType.SetSyntax(NamedSyntax("SEQUENCE OF"));
      objectType.SetAccess(kAccessNotAccessible);
    }
    if (version == kSmiV1) objectType.SetStatus(kStatusMandatory);
    if (version == kSmiV2) {
      objectType.SetStatus(kStatusCurrent);
      objectType.SetDescription(kDescriptionText);
    }
    return;
  }
  switch (kind) {
    case kKindTrap:
      ComponentAs<CTrapComponent>(&component)->SetEnterprise("snmp");
      return;
    case kKindTypeAssignment:
      ComponentAs<CTypeAssignmentComponent>(&component)->SetSyntax(SyntaxOfType(0, types));
      return;
    case kKindModuleIdentity: {
      auto *identity = ComponentAs<CModuleIdentityComponent>(&component);
      // The time is taken in UTC because LAST-UPDATED is a UTC time in SMIv2.
      identity->SetLastUpdated(COleDateTime::NowUtc());
      identity->SetDescription(kDescriptionText);
      identity->SetOrganization("Organization.");
      identity->SetContactInfo("Contact-info.");
      return;
    }
    case kKindTextualConvention: {
      auto *tc = ComponentAs<CTextualConventionComponent>(&component);
      tc->SetSyntax(SyntaxOfType(version == kSmiV2 ? 9 : 0, types));
      tc->SetStatus(kStatusCurrent);
      tc->SetDescription(kDescriptionText);
      return;
    }
    default:
      break;
  }
  // The cast is tested because kinds without status and description can also get this far. The
  // casts below need no test, since each follows a check of the kind.
  if (auto *described = ComponentAs<CDescribedComponent>(&component)) {
    described->SetStatus(kStatusCurrent);
    described->SetDescription(kDescriptionText);
  }
  // The SMIv2 grammar wants at least one member in a group, so a new group starts with a
  // placeholder name.
  if (kind == kKindObjectGroup) ComponentAs<CObjectGroupComponent>(&component)->AddObject("object1");
  if (kind == kKindNotificationGroup)
    ComponentAs<CNotificationGroupComponent>(&component)->AddObject("notification1");
  if (kind == kKindAgentCapabilities)
    ComponentAs<CAgentCapabilitiesComponent>(&component)->SetProductRelease("Product release.");
}

// The component belongs to the caller and is not in the tree yet. Null is returned when the kind
// has no default name, when the factory makes nothing, or when no free name of legal length is
// found; a component already made is then freed by its unique_ptr.
std::unique_ptr<CComponentNode> TreeEditor::CreateDefaultComponent(int kind, int creationType) {
  const DefaultName *naming = DefaultNameOf(kind);
  if (naming == nullptr) return nullptr;
  std::unique_ptr<CComponentNode> component = CreateComponent(kind, creationType, kFormViewFromKind);
  std::string name;
  if (!component || !MakeDefaultName(naming->format, naming->prefixed, naming->upperFirst, &name))
    return nullptr;
  component->SetName(name.c_str());
  SetDefaultClauses(*component);
  return component;
}

// Turns a drop on, below or above the target into a parent and the item to insert after. The two
// outputs are written only when the result is true.
bool TreeEditor::ResolveDropPosition(ItemId target, int mode, ItemId *parent, ItemId *after) const {
  const ComponentTree &tree = Tree();
  switch (mode) {
    case kDropInto:
      *parent = target;
      *after = kInsertLast;
      return true;
    case kDropLowerEdge: {
      // Just below an expanded item comes its first child, so a drop there goes in as the first
      // child. The root and the three folders take it inside even when closed. Below any other
      // item it becomes the next sibling.
      bool topFolder = target == tree.GetRootItem() || target == tree.GetTrapFolder() ||
                       target == tree.GetTcFolder() || target == tree.GetTaFolder();
      if (topFolder || (tree.HasChildren(target) && tree.IsExpanded(target))) {
        *parent = target;
        *after = kInsertFirst;
      } else {
        *parent = tree.GetParent(target);
        *after = target;
      }
      return true;
    }
    case kDropUpperEdge: {
      *parent = tree.GetParent(target);
      // An item is placed after another one, so dropping above the target means after its previous
      // sibling, or first when there is none.
      ItemId previous = tree.GetPrevSibling(target);
      *after = previous != kNoItem ? previous : kInsertFirst;
      return true;
    }
    default:
      return false;
  }
}

// Creates the component, inserts it, has it numbered and only then settles its name, because row
// and column names depend on the parent it ended up under. Gives kNoItem when nothing was added.
ItemId TreeEditor::InsertNewComponent(int kind, ItemId target, int mode) {
  ItemId parent = kNoItem, after = kNoItem;
  if (!ResolveDropPosition(target, mode, &parent, &after)) return kNoItem;
  std::unique_ptr<CComponentNode> component = CreateDefaultComponent(kind, kCreationDefined);
  if (!component) {
    Say("Error creating node.", "Error", QuestionIcon::kError);
    return kNoItem;
  }
  ComponentTree &tree = Tree();
  // Both marks are read before the insertion, so that a refused component can leave them as they
  // were.
  const bool modified = document_.IsModified();
  const bool modifiedAfterRevision = tree.GetModifiedAfterRevision();
  // The tree takes over the component here and the local pointer is empty afterwards; later steps
  // reach it through the item.
  ItemId item = tree.InsertComponent(std::move(component), parent, after, true, false, false).item;
  if (item == kNoItem) return kNoItem;
  if (!tree.RenumberItem(item, false, true, -1)) {
    // The refused component goes again, and with it the marks of a change.
    tree.ReleaseItem(item);
    if (kind == kKindModuleIdentity) tree.SetHasOwnModuleIdentity(false);
    document_.SetModifiedFlag(modified);
    tree.SetModifiedAfterRevision(modifiedAfterRevision);
    return kNoItem;
  }
  size_t start = 0;
  if (kind == kKindRow) {
    NameRowAfterTable(item);
  } else if (!PrefixColumnName(item, &start)) {
    const std::string &prefix = document_.GetNamePrefix();
    const std::string &name = tree.GetText(item);
    // Compared without regard to case, since MakeDefaultName may have changed the first letter of
    // the prefix. Prefix "My" and name "myNode4" match, so the start is 2 and the part from
    // "Node4" on is offered for editing.
    bool prefixed = !prefix.empty() && name.size() >= prefix.size();
    for (size_t i = 0; prefixed && i < prefix.size(); ++i)
      prefixed = kx::AsciiToLower(static_cast<unsigned char>(name[i])) ==
                 kx::AsciiToLower(static_cast<unsigned char>(prefix[i]));
    start = prefixed ? prefix.size() : 0;
  }
  // A row is left out because its name has just been derived from its table.
  if (document_.Options().smartEdit && kind != kKindRow) {
    focusItem_ = item;
    focusStart_ = start;
  }
  return item;
}

// Puts the row's name up to "Entry" in front of the column's: under "ifEntry", "node5" becomes
// "ifnode5" and *prefixLength is 2. False means the column keeps its name and *prefixLength is
// untouched, so the caller works out the start itself.
bool TreeEditor::PrefixColumnName(ItemId column, size_t *prefixLength) {
  ComponentTree &tree = Tree();
  const CComponentNode *component = tree.GetTreeItemComponent(column);
  if (component == nullptr || component->GetKind() != kKindColumn || !document_.Options().autoTablePrefix)
    return false;
  const std::string &rowName = tree.GetText(tree.GetParent(column));
  size_t entry = rowName.find("Entry");
  if (entry == std::string::npos) return false;
  const std::string lead = rowName.substr(0, entry);
  std::string name = lead + component->GetName();
  if (name.size() > kMaxItemName) return false;
  if (tree.FindItemByName(name.c_str()) != kNoItem) {
    // Another object (a column copied in from another module) already has
    // the prefixed name: the default name's number moves on until the
    // whole name is free, as it does for the default name alone.
    const DefaultName *naming = DefaultNameOf(kKindColumn);
    std::string plain;
    if (naming == nullptr ||
        !MakeDefaultName(naming->format, naming->prefixed, naming->upperFirst, &plain, lead))
      return false;
    name = lead + plain;
  }
  tree.RenameItem(column, name.c_str());
  *prefixLength = entry;
  return true;
}

// A table can bring a row and the row a column, each inserted into the one before. The result is
// the deepest item added; when a follow-up insertion fails, the items already in place stay.
ItemId TreeEditor::DropPaletteKind(int kind, ItemId target, int mode) {
  ComponentTree &tree = Tree();
  tree.SetDragSource(kFromPalette, tree.GetTreeItemComponent(target));
  ItemId item = InsertNewComponent(kind, target, mode);
  if (item == kNoItem || !document_.Options().autoAddRowAndColumn) return item;
  ItemId row = kind == kKindRow ? item : kNoItem;
  if (kind == kKindTable) {
    // The drag source is set again before every insertion, so that it names the new parent and not
    // the original target.
    tree.SetDragSource(kFromPalette, tree.GetTreeItemComponent(item));
    row = InsertNewComponent(kKindRow, item, kDropInto);
    if (row == kNoItem) return item;
    item = row;
  }
  if (row != kNoItem) {
    tree.SetDragSource(kFromPalette, tree.GetTreeItemComponent(row));
    ItemId column = InsertNewComponent(kKindColumn, row, kDropInto);
    if (column != kNoItem) item = column;
  }
  return item;
}

// Sets three things that must agree: the row's name, the row's type and the table's "SEQUENCE OF"
// type. All checks come first, so a false result has changed nothing.
bool TreeEditor::NameRowAfterTable(ItemId row) {
  ComponentTree &tree = Tree();
  auto *rowComponent = ComponentAs<CObjectTypeComponent>(tree.GetTreeItemComponent(row));
  auto *table = ComponentAs<CObjectTypeComponent>(tree.GetTreeItemComponent(tree.GetParent(row)));
  if (rowComponent == nullptr || table == nullptr) return false;
  const std::string &tableName = table->GetName();
  // The last five characters make room for "Entry": "ifTable" gives "ifEntry". A shorter name is
  // kept whole, so "abc" gives "abcEntry".
  std::string name = (tableName.size() < 5 ? tableName : tableName.substr(0, tableName.size() - 5)) + "Entry";
  if (name.size() > kMaxItemName) return false;
  std::string typeName = name;
  // ASN.1 type names begin with a capital, so row "ifEntry" has type "IfEntry". The name ends in
  // "Entry" and is never empty, which makes index 0 valid.
  typeName[0] = static_cast<char>(kx::AsciiToUpper(static_cast<unsigned char>(typeName[0])));
  tree.RenameItem(row, name.c_str());
  tree.EnterName(row);
  rowComponent->SetSyntax(NamedSyntax(typeName));
  table->SetSyntax(NamedSyntax("SEQUENCE OF " + typeName));
  return true;
}

// The item may have been removed since it was remembered, hence the check that it still exists.
// The selection start is written even when kNoItem is returned.
ItemId TreeEditor::PendingNameFocus(size_t *selectionStart) const {
  if (selectionStart != nullptr) *selectionStart = focusStart_;
  return Tree().Exists(focusItem_) ? focusItem_ : kNoItem;
}

}  // namespace forge
