// The repairs of the SMI consistency wizard on a document's component tree,
// without a window: the broken type assignments it lists, the valid types
// offered for a mistyped name, the definitions of a name in other
// registered modules, and the three repairs (point every use at another
// type, import the definition, define the type in the module).
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "forgemodel/TreeItems.h"
#include "vault/vault.h"

namespace forge {

class CComponentNode;
class ComponentTree;
class TreeEditor;

// The broken type assignments of the invalid-items type folder in tree order.
std::vector<ItemId> BrokenTypeItems(const ComponentTree &tree);
// The item of a broken type's name below the invalid-items type folder.
ItemId FindBrokenTypeItem(TreeEditor &editor, const std::string &name);

// The valid types a broken name may be pointed at: the type list from its
// first entry, without broken names, with each entry's position.
struct TypeChoice {
  std::string name;
  int position = 0;
};
std::vector<TypeChoice> TypeChoices(TreeEditor &editor);
// The choice preselected for a broken name (0 when nothing is similar).
int PreselectTypeChoice(const std::vector<TypeChoice> &choices, const std::string &brokenName);

// Every use of the broken type now uses the type at position; the broken
// type leaves the tree and the record. False when the name is not broken.
bool RepairTypingMismatch(TreeEditor &editor, const std::string &brokenName, int position);

// The registered modules by name, in the database's order.
std::vector<std::string> RegisteredModuleNames();
// Each registered module loaded into (or released once from) the shared
// loader; progress gets each module's index.
void LoadRegisteredModules(const std::function<void(int)> &progress = {});
void UnloadRegisteredModules(const std::function<void(int)> &progress = {});

// A definition of a name in another registered module.
struct FoundDefinition {
  std::string module;
  hVltNode node = nullptr;
};
// The definitions of name among the loaded modules: type assignments, and
// in an SMIv2 document textual conventions too; definitions in ownModule
// and entries whose node lies in another module are left out. progress gets
// each enumeration index.
std::vector<FoundDefinition> SearchDefinitions(const std::string &ownModule, const std::string &name, bool smiV2,
                                               const std::function<void(int)> &progress = {});
// The textual conventions among them alone.
std::vector<FoundDefinition> SearchTextualConventions(const std::string &ownModule, const std::string &name,
                                                      const std::function<void(int)> &progress = {});

// Imports the definition into the module's type-assignment or textual-
// convention folder and points every use at it. A failure puts the broken
// item and its record back and answers false.
bool RepairImportDefinition(TreeEditor &editor, const std::string &brokenName, const FoundDefinition &found);

// The textual convention offered for a broken type: its name, a copy of its
// SYNTAX, STATUS current and a default DESCRIPTION.
std::unique_ptr<CComponentNode> MakeTextualConventionFor(const CComponentNode &broken);
// Defines the broken type in the module: as a type assignment (textual
// convention null) or as the given textual convention, each at the end of
// its folder. False when the name is not broken.
bool RepairDefineType(TreeEditor &editor, const std::string &brokenName,
                      std::unique_ptr<CComponentNode> textualConvention);

}  // namespace forge
