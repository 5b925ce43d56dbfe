/*
 * Finds definitions for a MIB module's broken types and carries out the three repairs: pointing
 * the uses at another type, importing the definition from another module, or defining the type
 * here. Each repair takes the broken type by name, finds its item under the invalid type folder,
 * changes the tree and marks the document modified on success. Type references are indexes into
 * the type list, so an index is looked up before its entry is removed. The vault searches supply
 * the definition that the import repair takes.
 */
#include "forgewizards/ConsistencyRepairs.h"

#include <cstring>

#include "forgefiles/ModuleImport.h"
#include "forgemodel/BrokenMibInfo.h"
#include "forgemodel/ComponentFactory.h"
#include "forgemodel/ComponentTree.h"
#include "forgemodel/ForgeDocument.h"
#include "forgemodel/TypeComponents.h"
#include "forgemodel/VaultLookups.h"
#include "forgetree/TreeEditor.h"
#include "forgewizards/NewModuleNames.h"
#include "mibhelpers/VaultHlp.h"

namespace forge {

namespace {

const CBrokenMibInfo *Broken(TreeEditor &editor) { return editor.Document().GetBrokenInfo(); }

// Collects the entries that define the wanted name in a module other than the own one. The marker
// splits an entry: "A-MIB.SmiTypeAssignment.Foo" gives the module "A-MIB", 5 characters long, and
// the name "Foo". The name must match whole, case included.
void Search(BOOL (*enumerate)(int, char *, DWORD), const char *marker, const std::string &ownModule,
            const std::string &name, const std::function<void(int)> &progress,
            std::vector<FoundDefinition> *found) {
  char entry[513];
  // The call with index 0 comes first and its entry is not used; entries are read from 1 on.
  if (!enumerate(0, entry, 512)) return;
  for (int index = 1; enumerate(index, entry, 512); ++index) {
    if (progress) progress(index);
    // The buffer is one byte longer than the size passed, so index 512 is still inside it.
    entry[512] = '\0';
    const char *at = std::strstr(entry, marker);
    if (at == nullptr) continue;
    std::string module(entry, static_cast<size_t>(at - entry));
    if (module == ownModule || name != at + std::strlen(marker)) continue;
    hVltNode node = VltMapStrToNode(entry);
    if (node == nullptr || GetVaultNodeString(node, VLT_ITEM_MODULE) != module) continue;
    found->push_back(FoundDefinition{module, node});
  }
}

// Hangs a component at the end of a folder, entering its type.
ItemId AppendToFolder(ComponentTree &tree, std::unique_ptr<CComponentNode> component, ItemId folder, bool addType) {
  return tree.InsertComponent(std::move(component), folder, kInsertLast, addType, true, true).item;
}

}  // namespace

// Lists the broken types in tree order. The preorder walk is checked against the folder at each
// step, since the item after the folder's last one lies outside it. An item of another kind ends
// the list.
std::vector<ItemId> BrokenTypeItems(const ComponentTree &tree) {
  std::vector<ItemId> items;
  ItemId folder = tree.GetInvalidTypeFolder();
  if (folder == kNoItem) return items;
  for (ItemId at = tree.GetFirstChild(folder); at != kNoItem && tree.IsInSubtree(at, folder);
       at = tree.GetNextTreeItemPreorder(at, false)) {
    const CComponentNode *component = tree.GetTreeItemComponent(at);
    if (component == nullptr) continue;
    if (component->GetKind() != kKindInvalidType) break;
    items.push_back(at);
  }
  return items;
}

ItemId FindBrokenTypeItem(TreeEditor &editor, const std::string &name) {
  ItemId folder = editor.Tree().GetInvalidTypeFolder();
  return folder == kNoItem ? kNoItem : editor.FindItem(name.c_str(), folder, true);
}

// The position is the index in the full type list, not in the result. With A, B and C at 0, 1 and
// 2 and B broken, the choices are A with 0 and C with 2.
std::vector<TypeChoice> TypeChoices(TreeEditor &editor) {
  std::vector<TypeChoice> choices;
  const CBrokenMibInfo *broken = Broken(editor);
  if (broken == nullptr) return choices;
  const ComponentTree &tree = editor.Tree();
  for (int i = 0; const CSyntaxEntry *entry = tree.GetBaseType(i); ++i)
    if (!broken->IsBrokenType(entry->name.c_str())) choices.push_back(TypeChoice{entry->name, i});
  return choices;
}

// Returns an index into choices, not a type list position. It is 0 when nothing is similar and
// also for an empty list, so the caller must check for that.
int PreselectTypeChoice(const std::vector<TypeChoice> &choices, const std::string &brokenName) {
  std::vector<std::string> names;
  for (const TypeChoice &c : choices) names.push_back(c.name);
  int found = FindSimilarType(names, brokenName);
  return found < 0 ? 0 : found;
}

// Moves the uses of the broken type to the type at position and drops the broken one. Item and
// target are checked before the first change.
bool RepairTypingMismatch(TreeEditor &editor, const std::string &brokenName, int position) {
  ComponentTree &tree = editor.Tree();
  ItemId item = FindBrokenTypeItem(editor, brokenName);
  if (item == kNoItem || tree.GetBaseType(position) == nullptr) return false;
  int old = tree.FindBaseTypeIndex(brokenName);
  // The uses move while both entries are still listed, since removing one could shift the indexes.
  editor.ReplaceTypeReferences(old, position);
  tree.RemoveTypeEntry(brokenName);
  editor.ReplaceTypeReferences(old, -1);
  tree.ReleaseItem(item);
  editor.Document().SetModified();
  return true;
}

std::vector<std::string> RegisteredModuleNames() {
  std::vector<std::string> names;
  char name[4096];
  if (!VltEnumRegisteredModule(0, name, sizeof name)) return names;
  for (int index = 1; VltEnumRegisteredModule(index, name, sizeof name); ++index) {
    name[sizeof name - 1] = '\0';
    names.emplace_back(name);
  }
  return names;
}

// The names are collected before the first load, so the enumeration is finished by then. Progress
// receives 1, 2, 3 and so on, after each module.
void LoadRegisteredModules(const std::function<void(int)> &progress) {
  int index = 0;
  for (const std::string &name : RegisteredModuleNames()) {
    CVaultHlp::Instance().LoadModule(name, false);
    if (progress) progress(++index);
  }
}

void UnloadRegisteredModules(const std::function<void(int)> &progress) {
  int index = 0;
  for (const std::string &name : RegisteredModuleNames()) {
    CVaultHlp::Instance().UnloadModule(name);
    if (progress) progress(++index);
  }
}

std::vector<FoundDefinition> SearchDefinitions(const std::string &ownModule, const std::string &name, bool smiV2,
                                               const std::function<void(int)> &progress) {
  std::vector<FoundDefinition> found;
  Search(&VltEnumTypeAssignments, ".SmiTypeAssignment.", ownModule, name, progress, &found);
  if (smiV2) Search(&VltEnumTextualConvention, ".SmiTextualConvention.", ownModule, name, progress, &found);
  return found;
}

std::vector<FoundDefinition> SearchTextualConventions(const std::string &ownModule, const std::string &name,
                                                      const std::function<void(int)> &progress) {
  std::vector<FoundDefinition> found;
  Search(&VltEnumTextualConvention, ".SmiTextualConvention.", ownModule, name, progress, &found);
  return found;
}

// Replaces the broken type by a definition from another module. The new type's index can be looked
// up only after AppendToFolder has entered it, and the uses move to it after that.
bool RepairImportDefinition(TreeEditor &editor, const std::string &brokenName, const FoundDefinition &found) {
  ComponentTree &tree = editor.Tree();
  CBrokenMibInfo *broken = editor.Document().BrokenInfo();
  ItemId item = FindBrokenTypeItem(editor, brokenName);
  if (item == kNoItem || broken == nullptr || found.node == nullptr) return false;
  int old = tree.FindBaseTypeIndex(brokenName);
  // The broken item and its record leave first, so that the import makes an
  // ordinary type; both come back when the import fails.
  const CSmiTypePdu *record = broken->GetRecord(brokenName.c_str());
  // Read before RemoveBrokenType takes the record away; a restored record is given the same thread
  // id, or 0 if there was none.
  uint32_t thread = record != nullptr ? record->GetThreadId() : 0;
  std::vector<std::unique_ptr<CComponentNode>> taken = tree.TakeSubtree(item);
  broken->RemoveBrokenType(brokenName.c_str());
  // Returns false so that a failing step can end with it. The folders are made again first,
  // because the item needs the invalid type folder to hang in.
  auto restore = [&] {
    broken->AddTypeAssignment(std::make_unique<CTypeAssignmentPdu>(brokenName.c_str(), thread));
    tree.CreateInvalidFolders(false);
    if (!taken.empty()) AppendToFolder(tree, std::move(taken.front()), tree.GetInvalidTypeFolder(), false);
    return false;
  };
  LONG construct = 0;
  if (!VltGetNodeInt(found.node, VLT_ITEM_TYPE, &construct)) return restore();
  ModuleImporter importer(editor.Document());
  std::unique_ptr<CComponentNode> component;
  if (!importer.ImportDatabaseNode(found.node, static_cast<int>(construct), &component, found.module, true))
    return restore();
  tree.RemoveTypeEntry(brokenName);
  ItemId folder = construct == kDbTypeAssignment ? tree.GetTaFolder() : tree.GetTcFolder();
  if (AppendToFolder(tree, std::move(component), folder, true) == kNoItem) {
    // The type entry goes back where it was.
    editor.ReplaceTypeReferences(old, -1);
    return restore();
  }
  int position = tree.FindBaseTypeIndex(brokenName);
  editor.ReplaceTypeReferences(old, position);
  editor.ReplaceTypeReferences(old, -1);
  tree.RemoveInvalidFolders();
  editor.Document().SetModified();
  return true;
}

// Copies the SYNTAX, so the broken component keeps its own. Without one the convention gets only
// name, status and description. Null when no such component can be made.
std::unique_ptr<CComponentNode> MakeTextualConventionFor(const CComponentNode &broken) {
  std::unique_ptr<CComponentNode> made = CreateComponent(kKindTextualConvention, kCreationDefined, kFormViewFromKind);
  auto *tc = ComponentAs<CTextualConventionComponent>(made.get());
  if (tc == nullptr) return nullptr;
  tc->SetName(broken.GetName().c_str());
  if (const auto *type = ComponentAs<CTypeAssignmentComponent>(&broken); type != nullptr && type->GetSyntax())
    tc->SetSyntax(type->GetSyntax()->CopyToNew());
  tc->SetStatus(kStatusCurrent);
  tc->SetDescription("Description.");
  return made;
}

// A null textualConvention means a type assignment, filled from the broken item. A convention is
// refused for any version but SMIv2, before the item is taken from the tree.
bool RepairDefineType(TreeEditor &editor, const std::string &brokenName,
                      std::unique_ptr<CComponentNode> textualConvention) {
  ComponentTree &tree = editor.Tree();
  CBrokenMibInfo *broken = editor.Document().BrokenInfo();
  ItemId item = FindBrokenTypeItem(editor, brokenName);
  if (item == kNoItem || broken == nullptr) return false;
  if (textualConvention && tree.GetSmiVersion() != kSmiV2) return false;
  std::vector<std::unique_ptr<CComponentNode>> taken = tree.TakeSubtree(item);
  broken->RemoveBrokenType(brokenName.c_str());
  std::unique_ptr<CComponentNode> placed;
  ItemId folder;
  if (textualConvention) {
    placed = std::move(textualConvention);
    folder = tree.GetTcFolder();
  } else {
    placed = CreateComponent(kKindTypeAssignment, kCreationDefined, kFormViewFromKind);
    if (taken.empty() || !placed || !taken.front()->CopyTo(*placed)) return false;
    folder = tree.GetTaFolder();
  }
  // The type list keeps its entry for the name: the uses stay as they are.
  if (AppendToFolder(tree, std::move(placed), folder, false) == kNoItem) return false;
  tree.RemoveInvalidFolders();
  editor.Document().SetModified();
  return true;
}

}  // namespace forge
