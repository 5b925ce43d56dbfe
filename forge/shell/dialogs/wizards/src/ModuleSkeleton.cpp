/*
 * Builds the starting component tree of a new SMIv2 document from a SkeletonChoice, and plans a
 * preview of that tree without touching a document. CreateSkeletonDocument prepares the document
 * and then follows either the global registration layout or the module layout. Both first copy an
 * OID path out of a compiled module with ImportOidPath, then hang new components under it with
 * AddLayoutComponent. PlanSkeletonPreview makes the same choices for display; the global table
 * serves both sides, but the module layout is spelled out twice and the two must be kept in step.
 */
#include "forgewizards/ModuleSkeleton.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "forgefiles/ModuleImport.h"
#include "forgemodel/ComponentFactory.h"
#include "forgemodel/ComponentTree.h"
#include "forgemodel/ForgeDocument.h"
#include "forgemodel/GroupComponents.h"
#include "forgemodel/VaultLookups.h"
#include "forgetree/TreeEditor.h"
#include "forgewizards/NewModuleNames.h"
#include "mibhelpers/VaultHlp.h"
#include "platform/ascii_case.h"

namespace forge {

namespace {

constexpr const char *kEnterprisesOid = "1.3.6.1.4.1";
constexpr const char *kSmiModule = "SNMPv2-SMI";

// One use of a module in the shared loader, released on every way out.
class HeldModule {
 public:
  explicit HeldModule(const std::string &module) {
    if (CVaultModule *held = CVaultHlp::Instance().LoadModule(module, false)) {
      // Name and path are copied, so they do not depend on the loader's object. The name kept is
      // the loader's own, which may differ from the argument, and the destructor unloads by it.
      name_ = held->moduleName;
      filePath_ = held->filePath;
      loaded_ = true;
    }
  }
  ~HeldModule() {
    if (loaded_) CVaultHlp::Instance().UnloadModule(name_);
  }
  HeldModule(const HeldModule &) = delete;
  HeldModule &operator=(const HeldModule &) = delete;
  bool Loaded() const { return loaded_; }
  const std::string &Name() const { return name_; }
  const std::string &FilePath() const { return filePath_; }

 private:
  std::string name_, filePath_;
  bool loaded_ = false;
};

// One node of the global registration layout. The description is used for object identities only;
// the module identity has none.
struct GlobalWord {
  const char *word;
  int parent;  // index into this table, -1 for enterprises
  int kind;
  const char *description;
};
// A parent must stand before its children, because both users of the table look it up among the
// rows already made. GlobalModule, for instance, has parent 2 and so ends up at Root, Reg,
// Modules, GlobalModule.
const GlobalWord kGlobalLayout[] = {
    {"Root", -1, kKindObjectIdentity,
     "The root of the OID sub-tree assigned to Company by the Internet Assigned Numbers Authority (IANA)"},
    {"Reg", 0, kKindObjectIdentity, "Sub-tree for registrations"},
    {"Modules", 1, kKindObjectIdentity,
     "Sub-tree to register the values assigned to modules with the MODULE-IDENTITY construct"},
    {"GlobalModule", 2, kKindModuleIdentity, nullptr},
    {"Generic", 0, kKindObjectIdentity, "Sub-tree for common object and event definitions"},
    {"Products", 0, kKindObjectIdentity, "Sub-tree for specific object and event definitions"},
    {"Caps", 0, kKindObjectIdentity, "Sub-tree for agent profiles"},
    {"Reqs", 0, kKindObjectIdentity, "Sub-tree for management application requirements"},
    {"Expr", 0, kKindObjectIdentity, "Sub-tree for experimental definitions"},
};

// Kinds without a case of their own get image 0.
int PreviewImage(int kind) {
  switch (kind) {
    case kKindObjectIdentity: return 30;
    case kKindModuleIdentity: return 37;
    case kKindObjectGroup: return 31;
    case kKindNotificationGroup: return 32;
    default: return 0;
  }
}

// R lies at M or below it.
bool AtOrBelow(const std::string &oid, const std::string &top) {
  // The dot check keeps whole arcs apart: 1.3.6.1.40 starts with the text 1.3.6.1.4 but does not
  // lie below it.
  return oid == top || (oid.size() > top.size() && oid.compare(0, top.size(), top) == 0 && oid[top.size()] == '.');
}

// Opens everything below item, which itself is left alone; kNoItem starts from the top level.
// Leaves are not marked as expanded.
void ExpandAll(ComponentTree &tree, ItemId item) {
  for (ItemId child = tree.GetFirstChild(item); child != kNoItem; child = tree.GetNextSibling(child)) {
    if (tree.HasChildren(child)) {
      tree.SetExpanded(child, true);
      ExpandAll(tree, child);
    }
  }
}

// One more than the highest arc below oid in the compiled module, so that a
// new MODULE-IDENTITY under a modules node does not take the place of one
// registered there before; -1 when the node has no children.
int NextFreeArcInDatabase(const std::string &module, const std::string &oid) {
  HeldModule held(module);
  hVltNode node = held.Loaded() ? MapOidTextToVaultNode(oid.c_str()) : nullptr;
  if (node == nullptr) return -1;
  long highest = 0;
  for (hVltNode child = VltFindNodeChild(node); child != nullptr; child = VltFindNodeNextSibling(child)) {
    std::string text = GetVaultNodeString(child, VLT_ITEM_OID);
    size_t dot = text.rfind('.');
    // Takes only OIDs exactly one arc longer than the parent: the text before the last dot must
    // equal oid in full.
    if (dot == std::string::npos || text.compare(0, dot, oid) != 0) continue;
    highest = std::max(highest, std::strtol(text.c_str() + dot + 1, nullptr, 10));
  }
  // With children ending in 5 and 9 the result is 10. The -1 tells AddLayoutComponent to let the
  // tree number the item.
  return highest > 0 ? static_cast<int>(highest + 1) : -1;
}

}  // namespace

// Empty when the module's information cannot be read. The length is bounded by the array, so a
// root OID that fills it without a terminator is not read past its end.
std::string ModuleRootOidText(const std::string &module) {
  VltModuleInfo info{};
  info.dwSize = 1300;
  if (!VltGetModuleInfo(module.c_str(), &info)) return std::string();
  return std::string(info.rootOid, strnlen(info.rootOid, sizeof info.rootOid));
}

// Looks for the node at root.1.1 and accepts it only if its name contains "modules" in any letter
// case. That matches the Reg and Modules rows of kGlobalLayout, whose names end in those words
// after the prefix. Anything else gives an empty string, which callers take as no registration
// node.
std::string FindRegistrationOid(const std::string &module) {
  HeldModule held(module);
  if (!held.Loaded()) return std::string();
  std::string root = ModuleRootOidText(held.Name());
  if (root.empty()) return std::string();
  std::string oid = root + ".1.1";
  hVltNode node = MapOidTextToVaultNode(oid.c_str());
  if (node == nullptr) return std::string();
  std::string name = GetVaultNodeString(node, VLT_ITEM_NAME);
  // Lower-cased first, because the layout names carry a capital, as in "Modules".
  std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return kx::AsciiToLower(c); });
  return name.find("modules") != std::string::npos ? oid : std::string();
}

std::vector<FoundModule> SearchVendorModules(const std::vector<std::string> &registered,
                                             const std::string &enterpriseOid,
                                             const std::function<bool(size_t, const std::string &)> &step) {
  std::vector<FoundModule> found;
  for (size_t i = 0; i < registered.size(); ++i) {
    // The callback runs before each load; returning false ends the search and keeps what was found
    // so far. An empty callback is allowed.
    if (step && !step(i, registered[i])) break;
    // Held for one turn of the loop, so the search does not pile up loaded modules.
    HeldModule held(registered[i]);
    if (!held.Loaded()) continue;
    std::string root = ModuleRootOidText(held.Name());
    if (!root.empty() && root == enterpriseOid) found.push_back(FoundModule{held.Name(), held.FilePath()});
  }
  return found;
}

// Copies the nodes from the top of the OID tree down to oid into the document and returns the item
// of the last one. Leading nodes whose names are already there are skipped. The result is kNoItem
// on failure, but also when the whole path is already present, and CreateModuleLayout relies on
// that second meaning. Nodes inserted before a failure stay in the tree.
ItemId ImportOidPath(TreeEditor &editor, const std::string &module, const std::string &oid) {
  HeldModule held(module);
  if (!held.Loaded()) return kNoItem;
  const std::string fileReference = "SmiFile:" + held.FilePath();
  hVltNode node = MapOidTextToVaultNode(oid.c_str());
  if (node == nullptr) return kNoItem;
  std::vector<hVltNode> path;
  // Walking up from the node and inserting at the front puts the topmost node first, so parents
  // are imported before their children.
  for (hVltNode n = node; n != nullptr; n = VltFindNodeParent(n)) path.insert(path.begin(), n);
  size_t first = 0;
  while (first < path.size() &&
         editor.FindItem(GetVaultNodeString(path[first], VLT_ITEM_NAME).c_str(), kNoItem, true) != kNoItem)
    ++first;
  if (first == path.size()) return kNoItem;

  ComponentTree &tree = editor.Tree();
  ModuleImporter importer(editor.Document());
  ItemId last = kNoItem;
  for (size_t i = first; i < path.size(); ++i) {
    LONG construct = 0;
    if (!VltGetNodeInt(path[i], VLT_ITEM_TYPE, &construct)) return kNoItem;
    std::unique_ptr<CComponentNode> component;
    if (!importer.ImportDatabaseNode(path[i], static_cast<int>(construct), &component, fileReference, true,
                                     true))
      return kNoItem;
    ItemId parent = kNoItem, after = kInsertLast;
    // The parent is found by OID in the document, which works for each later node because the one
    // before it has just been inserted.
    if (importer.FindParentByOid(*component, &parent, &after) != 0) return kNoItem;
    InsertResult inserted = tree.InsertComponent(std::move(component), parent, after, true, true, true);
    if (inserted.item == kNoItem) return kNoItem;
    last = inserted.item;
  }
  return last;
}

// Adds one named component as the last child of parent and returns its item. A kNoItem parent
// gives kNoItem back, so when one node fails, those planned below it are left out without further
// checks by the caller. A subId of -1 lets the tree choose the number; any other value, 0
// included, is used as given.
ItemId AddLayoutComponent(TreeEditor &editor, ItemId parent, int kind, const std::string &prefix,
                          const char *word, const char *description, int subId) {
  if (parent == kNoItem) return kNoItem;
  std::unique_ptr<CComponentNode> component = editor.CreateDefaultComponent(kind, kCreationDefined);
  if (!component) return kNoItem;
  component->SetName(MakeLayoutName(prefix, word).c_str());
  if (description != nullptr && kind == kKindObjectIdentity)
    ComponentAs<CObjectIdentityComponent>(component.get())->SetDescription(description);
  if (subId != -1) component->SetSubId(subId);
  ComponentTree &tree = editor.Tree();
  InsertResult inserted = tree.InsertComponent(std::move(component), parent, kInsertLast, true, true, true);
  if (inserted.item == kNoItem) return kNoItem;
  // An item numbered by the tree goes through RenumberItem. One with a fixed subId must keep it,
  // so only the OIDs of its subtree are rebuilt.
  if (subId == -1)
    tree.RenumberItem(inserted.item, false, false, -1);
  else
    tree.RebuildSubtreeOids(inserted.item, nullptr);
  return inserted.item;
}

namespace {

ItemId CreateGlobalRegistrationLayout(TreeEditor &editor, const SkeletonChoice &choice, std::string *error) {
  ItemId enterprises = ImportOidPath(editor, kSmiModule, kEnterprisesOid);
  if (enterprises == kNoItem) {
    *error = "The path of enterprises could not be imported from SNMPv2-SMI.";
    return kNoItem;
  }
  // Without a layout the imported path is all that is made, and its last node is the one to show.
  if (!choice.layout) return enterprises;
  std::vector<ItemId> made;
  for (const GlobalWord &w : kGlobalLayout) {
    ItemId parent = w.parent < 0 ? enterprises : made[static_cast<size_t>(w.parent)];
    // Only Root has a fixed arc, the enterprise number: 32473 places it at 1.3.6.1.4.1.32473. The
    // rows below it are numbered by the tree.
    int subId = w.parent < 0 ? static_cast<int>(choice.enterprise) : -1;
    made.push_back(AddLayoutComponent(editor, parent, w.kind, choice.prefix, w.word, w.description, subId));
  }
  return made.front();
}

// Builds the module's own tree under the vendor root R. If the module has a registration node M
// that R does not already lie under, MibModule goes below M and MIB below R; otherwise MibModule
// goes below R and MIB below MibModule. Returns the MIB item.
ItemId CreateModuleLayout(TreeEditor &editor, const SkeletonChoice &choice, std::string *error) {
  ItemId root = ImportOidPath(editor, choice.module, choice.rootOid);
  if (root == kNoItem) {
    // Nothing is hung under an empty parent.
    *error = "The path of " + choice.rootOid + " could not be imported from " + choice.module + ".";
    return kNoItem;
  }
  if (!choice.layout) return root;
  const std::string &p = choice.prefix;
  ItemId identityParent = kNoItem;
  int identityArc = -1;
  if (std::string m = FindRegistrationOid(choice.module); !m.empty()) {
    // Runs after R's path is in the tree. If that path already includes M, nothing is imported and
    // kNoItem comes back, which selects the layout directly under R.
    identityParent = ImportOidPath(editor, choice.module, m);
    // The document holds only the imported path, so the tree cannot know the arcs taken in the
    // compiled module; they are looked up there.
    if (identityParent != kNoItem) identityArc = NextFreeArcInDatabase(choice.module, m);
  }
  ItemId identity = AddLayoutComponent(editor, identityParent != kNoItem ? identityParent : root,
                                       kKindModuleIdentity, p, "MibModule", nullptr, identityArc);
  ItemId mibParent = identityParent != kNoItem ? root : identity;
  ItemId mib = AddLayoutComponent(editor, mibParent, kKindOidNode, p, "MIB", nullptr, -1);
  ItemId conf = AddLayoutComponent(editor, mib, kKindOidNode, p, "Conf", nullptr, -1);
  ItemId groups = AddLayoutComponent(editor, conf, kKindOidNode, p, "Groups", nullptr, -1);
  AddLayoutComponent(editor, conf, kKindOidNode, p, "Compls", nullptr, -1);
  AddLayoutComponent(editor, mib, kKindOidNode, p, "Objs", nullptr, -1);
  ItemId events = AddLayoutComponent(editor, mib, kKindOidNode, p, "Events", nullptr, -1);
  // The fixed arc 0 follows the SMIv2 practice of defining notifications under a zero
  // sub-identifier, which lets them be converted to SMIv1 traps.
  AddLayoutComponent(editor, events, kKindOidNode, p, "EventsV2", nullptr, 0);
  if (choice.groups) {
    AddLayoutComponent(editor, groups, kKindObjectGroup, p, "ObjectGroup", nullptr, -1);
    AddLayoutComponent(editor, groups, kKindNotificationGroup, p, "NotificationGroup", nullptr, -1);
  }
  return mib;
}

}  // namespace

// Expects an editor with a fresh document, since names already in the tree change what
// ImportOidPath brings in. The returned item is the one to show, or kNoItem. error may be null;
// the message then goes to a local string.
ItemId CreateSkeletonDocument(TreeEditor &editor, const SkeletonChoice &choice, std::string *error) {
  CForgeDoc &document = editor.Document();
  ComponentTree &tree = editor.Tree();
  tree.SetSmiVersion(kSmiV2, true);
  tree.GetRootComponent()->SetModuleName(choice.moduleName.c_str());
  document.SetTitle(choice.moduleName.c_str());
  document.SetNamePrefix(choice.prefix);
  std::string ignored;
  ItemId shown = choice.globalRegistration ? CreateGlobalRegistrationLayout(editor, choice, error ? error : &ignored)
                                           : CreateModuleLayout(editor, choice, error ? error : &ignored);
  ExpandAll(tree, kNoItem);
  document.SetModified();
  return shown;
}

// Lists the planned items in order, each with the index of its parent item, or -1 and the OID of
// an existing node to hang under. Without a layout there are no items and only selectOid is set.
// registrationOid is M as found by FindRegistrationOid, or empty.
SkeletonPreview PlanSkeletonPreview(const SkeletonChoice &choice, const std::string &registrationOid) {
  SkeletonPreview plan;
  auto add = [&](const char *word, int kind, int parent, const std::string &parentOid = std::string()) {
    plan.items.push_back(PreviewItem{MakeLayoutName(choice.prefix, word), PreviewImage(kind), parentOid, parent});
    return static_cast<int>(plan.items.size()) - 1;
  };
  if (choice.globalRegistration) {
    if (!choice.layout) {
      plan.selectOid = kEnterprisesOid;
      return plan;
    }
    std::vector<int> made;
    for (const GlobalWord &w : kGlobalLayout)
      made.push_back(w.parent < 0 ? add(w.word, w.kind, -1, kEnterprisesOid)
                                  : add(w.word, w.kind, made[static_cast<size_t>(w.parent)]));
    plan.select = made.front();
    return plan;
  }
  if (!choice.layout) {
    plan.selectOid = choice.rootOid;
    return plan;
  }
  // When R lies at M or below it, the document finds M's path already
  // imported and puts MibModule under R: the preview shows the same.
  bool underM = !registrationOid.empty() && !AtOrBelow(choice.rootOid, registrationOid);
  int identity = underM ? add("MibModule", kKindModuleIdentity, -1, registrationOid)
                        : add("MibModule", kKindModuleIdentity, -1, choice.rootOid);
  int mib = underM ? add("MIB", kKindOidNode, -1, choice.rootOid) : add("MIB", kKindOidNode, identity);
  int conf = add("Conf", kKindOidNode, mib);
  int groups = add("Groups", kKindOidNode, conf);
  add("Compls", kKindOidNode, conf);
  add("Objs", kKindOidNode, mib);
  int events = add("Events", kKindOidNode, mib);
  add("EventsV2", kKindOidNode, events);
  if (choice.groups) {
    add("ObjectGroup", kKindObjectGroup, groups);
    add("NotificationGroup", kKindNotificationGroup, groups);
  }
  plan.select = mib;
  return plan;
}

}  // namespace forge
