// The skeleton the new-module wizard puts into a new document: the path of
// imported nodes down to the new module's root, then either the global
// registration sub-trees of an enterprise or a MODULE-IDENTITY with the
// module's MIB, conformance, objects and events nodes. Works on the
// document's tree without a window; the wizard's preview page draws the
// same plan.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "forgemodel/TreeItems.h"
#include "forgewizards/NewModuleQueries.h"

namespace forge {

class CForgeDoc;
class TreeEditor;

// What the wizard's pages chose.
struct SkeletonChoice {
  bool globalRegistration = false;
  std::string moduleName;  // the new module's name
  std::string prefix;      // the name prefix of the skeleton's nodes
  uint32_t enterprise = 0; // global registration: the enterprise number
  std::string module;      // module skeleton: the compiled module holding R
  std::string rootOid;     // module skeleton: R as dotted text
  bool layout = true;      // create the default layout
  bool groups = true;      // module skeleton: the two groups
};

// The dotted root OID of a compiled module as the database records it;
// empty when the module is not loaded or has none.
std::string ModuleRootOidText(const std::string &module);

// The registration node M of a module: "ROOT.1.1" when the compiled module
// holds that node and its name, lower case, contains "modules". The module
// is loaded through the shared loader and released again. Empty when none.
std::string FindRegistrationOid(const std::string &module);

// The vendor search: each registered module in turn is loaded through the
// shared loader, kept when its root OID is the enterprise OID, and released.
// step is asked before each module with its index and name and stops the
// search (a cancel) by answering false; what was found until then stays.
std::vector<FoundModule> SearchVendorModules(const std::vector<std::string> &registered,
                                             const std::string &enterpriseOid,
                                             const std::function<bool(size_t, const std::string &)> &step = {});

// Imports, as imported components, every node on the OID path down to oid
// that the document lacks, read from the named compiled module. The item of
// the last node inserted; kNoItem when a node failed or the document held
// the whole path already. The module is released again on every way out.
ItemId ImportOidPath(TreeEditor &editor, const std::string &module, const std::string &oid);

// One skeleton component of the kind under parent, named from the prefix
// and the word; subId -1 numbers it after its previous sibling. kNoItem
// when it cannot be made.
ItemId AddLayoutComponent(TreeEditor &editor, ItemId parent, int kind, const std::string &prefix,
                          const char *word, const char *description, int subId);

// Sets the new document up (SMIv2, module name and title, name prefix) and
// builds the chosen skeleton. The item to show and select; kNoItem when the
// path above the skeleton could not be imported (nothing is then hung under
// an empty parent; the reason is in *error).
ItemId CreateSkeletonDocument(TreeEditor &editor, const SkeletonChoice &choice, std::string *error);

// The preview of a skeleton: the items the wizard will add, each under a
// node of the compiled module (by OID) or under an earlier preview item.
struct PreviewItem {
  std::string name;
  int image = 0;           // 30 identity, 37 module identity, 0 node, 31/32 groups
  std::string parentOid;   // a node of the module, when parent is -1
  int parent = -1;         // an earlier item of the plan
};
struct SkeletonPreview {
  std::vector<PreviewItem> items;
  std::string selectOid;   // a module node to show and select, when select is -1
  int select = -1;         // the plan item to show and select
};
// registrationOid is M of FindRegistrationOid (empty when none).
SkeletonPreview PlanSkeletonPreview(const SkeletonChoice &choice, const std::string &registrationOid);

}  // namespace forge
