// The translation proper: the walk over the database tree that fills the
// module container, tables, augments, identities and notifications, and
// the leafref paths into the data tree.
#include <algorithm>
#include <string>
#include <vector>

#include "atlascommon/ExportHelpers.h"
#include "atlasyang/Smidb2Yang.h"
#include "conduit/conduit.h"
#include "yang_internal.h"

namespace {

// A null node or a failed read counts as no row, so callers can ask about a parent without
// checking that there is one.
bool IsRow(hVltNode node) {
  LONG value = 0;
  return yangdb::ReadNodeInt(node, VLT_ITEM_ROW, value) && value == 1;
}

bool IsTable(hVltNode node) {
  LONG value = 0;
  return yangdb::ReadNodeInt(node, VLT_ITEM_TABLE, value) && value == 1;
}

// A numbered duplicate of an INDEX name ("a_2") stands for the name it repeats.
std::string RepeatedName(const std::string &key) {
  // "ifIndex_2" gives "ifIndex", and a name without an underscore comes back whole. Callers look
  // up the full key first and come here only when the database does not know it.
  const size_t underscore = key.rfind('_');
  return underscore == std::string::npos ? key : key.substr(0, underscore);
}

// A higher rank is a weaker status; current and an empty status both rank 0.
int StatusRank(const std::string &status) {
  return status == "obsolete" ? 2 : status == "deprecated" ? 1 : 0;
}

}  // namespace

std::string CSmidb2Yang::GetNodeParentName(hVltNode node) {
  return yangdb::ReadNodeString(node ? VltFindNodeParent(node) : nullptr, VLT_ITEM_NAME, 1024);
}

std::string CSmidb2Yang::GetNodeOid(hVltNode node) {
  smiOID oid{};
  if (!node || !VltGetNodeOid(node, VLT_ITEM_OID, &oid)) {
    AddError(0, {});
    return {};
  }
  char text[1024] = {};
  const bool converted = SnmpOidToStr(&oid, sizeof text, text) != SNMPAPI_FAILURE;
  // The descriptor is released before the result is tested, so the memory WinSNMP allocated for
  // the OID is freed on the failure path too.
  SnmpFreeDescriptor(SNMP_SYNTAX_OID, &oid);
  if (!converted) {
    AddError(0, {});
    return {};
  }
  return text;
}

bool CSmidb2Yang::ReadIndexList(hVltNode row, std::vector<std::string> &keys,
                                std::vector<std::string> &implied) {
  keys.clear();
  implied.clear();
  hVltList element = yangdb::FirstElement(row, VLT_LIST_INDEX);
  // No index is an ordinary answer, not an error: an augmenting row has none of its own. Errors
  // are recorded only when an element that exists cannot be read.
  if (!element) return false;
  LONG kind = 0;
  if (!yangdb::ReadElementInt(element, VLT_ELEM_KIND, kind)) {
    AddError(0, {});
    return false;
  }
  if (kind != 21) return false;
  for (; element; element = VltFindNextListElement(element)) {
    bool ok = false;
    const std::string name = yangdb::ReadElementString(element, VLT_ELEM_NAME, 1024, &ok);
    if (!ok) {
      AddError(0, {});
      return false;
    }
    LONG isImplied = 0;
    if (!yangdb::ReadElementInt(element, VLT_ELEM_IMPLIED, isImplied)) isImplied = 0;
    keys.push_back(name);
    // Implied names are stored as read, before the numbering below, so they keep the plain form.
    if (isImplied == 1) implied.push_back(name);
  }
  // A name that repeats gets its count: a, a_2, a_3.
  for (size_t i = 0; i < keys.size(); ++i) {
    const std::string name = keys[i];
    int seen = 1;
    // Renamed entries no longer equal the name, so later passes leave them alone: for a, a, a the
    // first pass writes a_2 and a_3, and the passes for those two find nothing to change.
    for (size_t j = i + 1; j < keys.size(); ++j)
      if (keys[j] == name) keys[j] = name + "_" + std::to_string(++seen);
  }
  return true;
}

// A true result means at least one name was read. Translate uses it to tell an augmenting row from
// one that gets a list of its own.
bool CSmidb2Yang::ReadAugmentsList(hVltNode row, std::vector<std::string> &augments) {
  augments.clear();
  hVltList element = yangdb::FirstElement(row, VLT_LIST_AUGMENTS);
  if (!element) return false;
  LONG kind = 0;
  if (!yangdb::ReadElementInt(element, VLT_ELEM_KIND, kind)) {
    AddError(0, {});
    return false;
  }
  if (kind != 32) return false;
  for (; element; element = VltFindNextListElement(element)) {
    bool ok = false;
    std::string name = yangdb::ReadElementString(element, VLT_ELEM_NAME, 1024, &ok);
    if (!ok) {
      AddError(0, {});
      return false;
    }
    augments.push_back(std::move(name));
  }
  return true;
}

bool CSmidb2Yang::ReadObjectsList(hVltNode node, std::vector<std::string> &objects) {
  objects.clear();
  hVltList element = yangdb::FirstElement(node, VLT_LIST_OBJECTS);
  if (!element) return false;
  LONG kind = 0;
  if (!yangdb::ReadElementInt(element, VLT_ELEM_KIND, kind)) {
    AddError(0, {});
    return false;
  }
  if (kind != 24) return false;
  for (; element; element = VltFindNextListElement(element)) {
    bool ok = false;
    std::string name = yangdb::ReadElementString(element, VLT_ELEM_NAME, 1024, &ok);
    if (!ok) {
      AddError(0, {});
      return false;
    }
    // Repeats are dropped here, so the object-N containers count distinct objects: a, b, a gives
    // object-1 for a and object-2 for b.
    if (std::find(objects.begin(), objects.end(), name) == objects.end()) objects.push_back(std::move(name));
  }
  return true;
}

// The prefix under which MODULENAME's definitions are referred to here.
std::string CSmidb2Yang::PrefixOfModule(const std::string &moduleName) {
  if (moduleName.empty() || moduleName == module.name) return module.prefix;
  // The import is asked for as an object type so that SNMPv2-MIB is not skipped. Where the import
  // is skipped all the same, no prefix is found and the module's own is used.
  AddImport(moduleName, VLT_TYPE_OBJECT_TYPE);
  const std::string prefix = GetImportPrefix(moduleName);
  return prefix.empty() ? module.prefix : prefix;
}

// Builds the absolute path of an object in the data tree. On failure the path is set to a
// placeholder text rather than left empty, so callers must go by the result, not by the path.
bool CSmidb2Yang::ResolvePath(const std::string &name, const std::string &hint, std::string &path) {
  path.clear();
  hVltNode node = VltMapStrToNode(name.c_str());
  if (!node && !hint.empty()) {
    // The hinted module is loaded as a helper, and TranslateModule releases it after the walk.
    LoadModule(hint, false);
    node = VltMapStrToNode(name.c_str());
  }
  std::string owner = node ? GetNodeModuleName(node) : std::string();
  // The steps above an object of another module need that module's own
  // definitions: load it once for the translation when nobody has.
  if (node && !owner.empty() && owner != module.name &&
      std::find(helpersTried_.begin(), helpersTried_.end(), owner) == helpersTried_.end()) {
    // The owner is noted before the load is tried, so a module that cannot be loaded is not tried
    // again for each of its objects.
    helpersTried_.push_back(owner);
    VltModuleInfo info{};
    info.dwSize = 1300;
    if (!VltGetModuleInfo(owner.c_str(), &info)) {
      LoadModule(owner, false);
      // The name is looked up afresh after the load, so that the walk to the ancestors starts from
      // the tree as it now stands.
      node = VltMapStrToNode(name.c_str());
    }
  }
  const int kind = atlas::GetNodeKind(node);
  // The import has to be added before the prefix is looked up, since adding it is what creates the
  // prefix. An empty owner is skipped by AddImport.
  AddImport(owner, kind < 0 ? 0 : kind);
  // The module's own prefix is the starting value and stays for its own objects and for an owner
  // whose import was skipped.
  std::string prefix = module.prefix;
  for (const YangImport &import : module.imports)
    if (import.module == owner) prefix = import.prefix;
  if (!node) {
    path = "<unresolved path>";
    return false;
  }
  // The steps of the object and of its ancestors that are objects of its
  // module: the container of a table, the list of a row, the leaf.
  std::string steps;
  for (hVltNode step = node; step; step = VltFindNodeParent(step)) {
    // The walk goes upwards, so each step is put in front of those already found. Ancestors that
    // are plain OID nodes or belong to another module have no place in the data tree and add no
    // step.
    if (atlas::GetNodeKind(step) == VLT_TYPE_OBJECT_TYPE && GetNodeModuleName(step) == owner)
      steps.insert(0, "/" + prefix + ":" + GetNodeName(step));
  }
  if (steps.empty()) {
    path = "<unresolved path>";
    return false;
  }
  // The first step is the top container, which Translate names after the module. For ifDescr the
  // result is /if-mib:IF-MIB/if-mib:ifTable/if-mib:ifEntry/if-mib:ifDescr.
  path = "/" + prefix + ":" + owner + steps;
  return true;
}

// The path of an object as the data tree holds it: a column of an augmenting
// row lives in the augment of the row it augments.
bool CSmidb2Yang::ObjectPath(const std::string &name, const std::string &hint, std::string &path) {
  hVltNode node = VltMapStrToNode(name.c_str());
  hVltNode row = node ? VltFindNodeParent(node) : nullptr;
  std::vector<std::string> augmented;
  // ifHCInOctets sits in ifXEntry, which augments ifEntry, so its path is that of ifEntry followed
  // by /if-mib:ifHCInOctets; ifXTable and ifXEntry do not appear in it.
  if (row && IsRow(row) && ReadAugmentsList(row, augmented) && !augmented.empty()) {
    std::string base;
    if (!ResolvePath(augmented.front(), {}, base)) {
      path = base;
      return false;
    }
    // The column takes the prefix of its own module, which may differ from that of the augmented
    // row; asking for it also adds the import if needed.
    path = base + "/" + PrefixOfModule(GetNodeModuleName(node)) + ":" + name;
    return true;
  }
  return ResolvePath(name, hint, path);
}

// The leaf of an INDEX object that is not a column of the list's own row.
void CSmidb2Yang::AddKeyLeaf(const std::string &key, YangNode &list) {
  hVltNode object = VltMapStrToNode(key.c_str());
  const std::string objectName = object ? key : RepeatedName(key);
  if (!object) object = VltMapStrToNode(objectName.c_str());
  YangNode leaf;
  leaf.keyword = "leaf";
  leaf.name = key;
  leaf.status = GetNodeStatus(object);  // a leafref shares its target's status
  std::string path;
  // YANG requires every key of a list to be a leaf in it, so a leaf is added in each case: a
  // leafref if the path resolves, else the object's own type, else a string when the object is
  // unknown.
  if (ObjectPath(objectName, {}, path)) {
    leaf.type = MapType(nullptr, false, "leafref", path);
  } else {
    AddError(0, "Error: Cant find path for node " + objectName + ".");
    leaf.type = object ? MapType(object, false, {}, {}) : MapType(nullptr, false, "string", {});
  }
  list.children.push_back(std::move(leaf));
}

// Builds one statement with its type and children and appends it to the list; the result is true
// even if parts could not be read. With pointerOnly the texts, OID, access and default are left
// out, as for a leaf that merely refers to an object described elsewhere.
bool CSmidb2Yang::AddNode(hVltNode node, std::vector<YangNode> &list, const std::string &keyword,
                          const std::string &target, int kind, bool pointerOnly, bool writable) {
  YangNode x;
  // The module identity's container takes the module's name, not the identity's, because
  // ResolvePath starts its paths with that name.
  x.name = kind == VLT_TYPE_MODULE_IDENTITY ? module.name : GetNodeName(node);
  x.keyword = keyword;
  x.target = target;
  x.status = GetNodeStatus(node);
  if (!pointerOnly) {
    x.description = GetNodeDescription(node);
    x.reference = GetNodeReference(node);
    x.units = GetNodeUnits(node);
  }
  if (kind == VLT_TYPE_OBJECT_IDENTITY) x.base = "smiv2:object-identity";
  if (kind == VLT_TYPE_OBJECT_TYPE) {
    if (keyword == "list" && ReadIndexList(node, x.keys, x.implied)) {
      for (const std::string &key : x.keys) {
        hVltNode object = VltMapStrToNode(key.c_str());
        hVltNode row = object ? VltFindNodeParent(object) : nullptr;
        // A key that is a column of this row gets its leaf when the walk reaches the column;
        // adding one here would give the list two leaves of that name. Other keys, numbered
        // duplicates included, have no column here and need a leaf now.
        if (GetNodeName(row) != x.name) AddKeyLeaf(key, x);
      }
    } else if (keyword == "leaf") {
      // A pointer without a path (it could not be resolved) is a leaf of
      // the object's own type instead.
      x.type = pointerOnly && !target.empty() ? MapType(nullptr, false, "leafref", target)
                                              : MapType(node, false, {}, {});
    } else if (keyword == "augment") {
      // An augment is identified by its path, so the quoted path replaces the row's name and the
      // target is no longer needed.
      x.name = "\"" + target + "\"";
      x.target.clear();
    } else if (keyword == "smiv2:alias") {
      x.name = "\"" + x.name + "\"";
    }
  }
  if (kind == VLT_TYPE_NOTIFICATION_TYPE) {
    std::vector<std::string> objects;
    ReadObjectsList(node, objects);
    for (size_t i = 0; i < objects.size(); ++i) {
      YangNode container;
      container.keyword = "container";
      container.name = "object-" + std::to_string(i + 1);
      // The result is not looked at: an object that cannot be found leaves an empty container, and
      // the later ones keep their numbers.
      AddNotificationObject(objects[i], container);
      x.children.push_back(std::move(container));
    }
  }
  // Translate passes writable as false for the module container alone; under YANG's rules the data
  // nodes below inherit config false from it.
  x.config = writable ? "" : "false";
  if (useSmiv2Extensions && !pointerOnly) {
    x.oid = GetNodeOid(node);
    AddImport("ietf-yang-smiv2", 0);
    if (keyword == "leaf") x.maxAccess = GetNodeMaxAccess(node);
    if (kind != VLT_TYPE_NOTIFICATION_TYPE) x.defval = GetNodeDefVal(node, &x.hasDefval);
  }
  list.push_back(std::move(x));
  return true;
}

// Fills one object-N container. A column gets leaves for the keys of its row first, which identify
// the instance, and then its own leaf; an object outside a row gets one leaf.
bool CSmidb2Yang::AddNotificationObject(const std::string &name, YangNode &container) {
  hVltNode object = VltMapStrToNode(name.c_str());
  if (!object) {
    AddError(0, {});
    return false;
  }
  auto pointTo = [this, &container](hVltNode target, const std::string &targetName, const std::string &hint,
                                    bool full) {
    std::string path;
    if (!ObjectPath(targetName, hint, path)) {
      AddError(0, "Error: Cant find path for node " + targetName + ".");
      // Clearing the placeholder matters: AddNode takes a non-empty target as a valid leafref
      // path, and with an empty one it falls back to the object's own type.
      path.clear();
    }
    AddNode(target, container.children, "leaf", path, VLT_TYPE_OBJECT_TYPE, !full, true);
  };
  hVltNode row = VltFindNodeParent(object);
  if (row && IsRow(row)) {
    // The keys of an augmenting row are those of the row it augments.
    std::vector<std::string> augmented, keys, implied;
    hVltNode indexRow = row;
    if (ReadAugmentsList(row, augmented) && !augmented.empty()) {
      hVltNode base = VltMapStrToNode(augmented.front().c_str());
      if (base) indexRow = base;
    }
    if (!ReadIndexList(indexRow, keys, implied)) return true;
    const std::string rowModule = GetNodeModuleName(row);
    for (const std::string &key : keys) {
      if (hVltNode keyNode = VltMapStrToNode(key.c_str())) {
        pointTo(keyNode, key, {}, false);
        continue;
      }
      // A numbered duplicate points to the object it repeats.
      const std::string repeated = RepeatedName(key);
      hVltNode repeatedNode = VltMapStrToNode(repeated.c_str());
      YangNode leaf;
      leaf.keyword = "leaf";
      leaf.name = key;
      leaf.description = "[Automagically generated leafref leaf.]";
      leaf.status = GetNodeStatus(repeatedNode);
      std::string path;
      if (ObjectPath(repeated, rowModule, path)) {
        leaf.target = path;
        leaf.type = MapType(nullptr, false, "leafref", path);
      } else {
        AddError(0, "Error: Cant find path for node " + key + ".");
        leaf.type =
            repeatedNode ? MapType(repeatedNode, false, {}, {}) : MapType(nullptr, false, "string", {});
      }
      container.children.push_back(std::move(leaf));
    }
    // An object that is itself a key already has its leaf, and a second child of the same name
    // would make the container invalid.
    for (const YangNode &child : container.children)
      if (child.name == name) return true;
    pointTo(object, GetNodeName(object), {}, false);
    return true;
  }
  // Translate leaves accessible-for-notify scalars out of the data tree, so a leafref would have
  // no target; such an object is described in full here, with its own type.
  pointTo(object, name, {}, GetNodeMaxAccess(object) == "accessible-for-notify");
  return true;
}

bool CSmidb2Yang::Translate() {
  // Its result is not used: errors met along the way are collected, and the header check at the
  // end decides the outcome.
  BuildTypedefs();
  hVltNode root = VltMapStrToNode(nullptr);
  if (!root) return CheckModuleHeader();
  // The preorder walk reaches a table before its row and a row before its columns, so the last
  // entry of tables is the one being filled. Scalars are kept apart because they go into the
  // container ahead of the tables.
  std::vector<YangNode> moduleContainers, scalars, tables;
  std::string lastAugmenting;
  bool augmentOpen = false;  // the last augmenting row's augment exists
  for (hVltNode n = root; n; n = atlas::NextNodePreorder(n)) {
    // The module's own definitions: its node there, defined by the module
    // itself. A module loaded from its file ("SmiFile:...") holds the load
    // text as its name, while its nodes name the module they define.
    hVltNode d = VltGetModuleNode(loadName_.c_str(), n, 0);
    if (d && atlas::GetNodeModuleName(d) != module.name) d = nullptr;
    hVltNode e = d ? d : n;
    const int kind = atlas::GetNodeKind(e);
    if (!d) continue;
    switch (kind) {
      case VLT_TYPE_MODULE_IDENTITY:
        module.contact = GetNodeContact(d);
        module.description = GetNodeDescription(d);
        module.organization = GetNodeOrganization(d);
        ReadRevisions(d, module.revisions);
        AddNode(d, moduleContainers, "container", {}, kind, false, false);
        break;
      case VLT_TYPE_OBJECT_IDENTITY:
        AddNode(d, module.identities, "identity", {}, kind, false, true);
        break;
      case VLT_TYPE_NOTIFICATION_TYPE:
        AddNode(d, module.notifications, "notification", {}, kind, false, true);
        break;
      case VLT_TYPE_OBJECT_TYPE: {
        std::vector<std::string> augmented;
        if (IsTable(e)) {
          // The row is the table's first child, and its AUGMENTS clause decides here already: the
          // columns of such a table go into an augment, so the table itself is kept as an alias
          // and not as a container.
          const bool augmenting = ReadAugmentsList(VltFindNodeChild(d), augmented);
          AddNode(d, tables, augmenting ? "smiv2:alias" : "container", {}, kind, false, true);
        } else if (IsRow(e)) {
          if (!ReadAugmentsList(d, augmented)) {
            if (!tables.empty()) AddNode(d, tables.back().children, "list", {}, kind, false, true);
          } else {
            augmentOpen = false;
            for (const std::string &target : augmented) {
              // The alias is added even if the target turns out to have no path, so the row's own
              // description and OID are kept without an augment.
              AddNode(d, tables, "smiv2:alias", {}, kind, false, true);
              std::string path;
              if (!ResolvePath(target, {}, path)) {
                AddError(0, "Error: Cant find path for node " + target + ".");
                continue;
              }
              AddNode(d, module.augments, "augment", path, kind, false, true);
              augmentOpen = true;
            }
            // The name is set even when no augment was made, so that the columns that follow are
            // recognised as belonging to this row and left out instead of landing in an earlier
            // table's list.
            lastAugmenting = GetNodeName(n);
          }
        } else if (IsRow(VltFindNodeParent(e))) {
          if (!lastAugmenting.empty() && GetNodeParentName(d) == lastAugmenting) {
            if (augmentOpen) AddNode(d, module.augments.back().children, "leaf", {}, kind, false, true);
          } else if (!tables.empty() && !tables.back().children.empty() &&
                     tables.back().children.back().keyword == "list") {
            AddNode(d, tables.back().children.back().children, "leaf", {}, kind, false, true);
          }
        } else if (GetNodeMaxAccess(d) != "accessible-for-notify") {
          AddNode(d, scalars, "leaf", {}, kind, false, true);
        }
        break;
      }
      default:
        break;
    }
  }
  // A module without a module identity still needs its top container, since the paths from
  // ResolvePath begin with it.
  if (moduleContainers.empty()) {
    YangNode container;
    container.keyword = "container";
    container.name = module.name;
    container.config = "false";
    moduleContainers.push_back(std::move(container));
  }
  YangNode &top = moduleContainers.front();
  for (YangNode &node : scalars) top.children.push_back(std::move(node));
  for (YangNode &node : tables) top.children.push_back(std::move(node));
  module.dataNodes.push_back(std::move(top));
  // This has to wait until the data nodes are in the model, because it searches them, the augments
  // and the notifications for users of each typedef.
  MarkTypedefStatus();
  return CheckModuleHeader();
}

// A definition may not refer to a typedef of its own module whose status is
// weaker than its own: such a typedef keeps its status in its description.
void CSmidb2Yang::MarkTypedefStatus() {
  const std::string own = module.prefix + ":";
  // The value 3 lies above every rank and marks a typedef nobody uses; it passes the comparison
  // below and keeps its status.
  std::vector<int> strongestUser(module.typedefs.size(), 3);
  auto use = [&](const std::string &typeName, const std::string &status) {
    if (typeName.rfind(own, 0) != 0) return;
    const std::string name = typeName.substr(own.size());
    for (size_t i = 0; i < module.typedefs.size(); ++i)
      if (module.typedefs[i].module == module.name && module.typedefs[i].name == name)
        strongestUser[i] = std::min(strongestUser[i], StatusRank(status));
  };
  for (const YangTypedef &typedef_ : module.typedefs)
    if (typedef_.module == module.name) use(typedef_.type.name, typedef_.status);
  std::vector<const YangNode *> stack;
  for (const std::vector<YangNode> *list : {&module.dataNodes, &module.augments, &module.notifications})
    for (const YangNode &node : *list) stack.push_back(&node);
  // The stack holds pointers into the model's own vectors, which is sound because no list is
  // changed until the walk is over.
  while (!stack.empty()) {
    const YangNode *node = stack.back();
    stack.pop_back();
    if (!node->type.name.empty()) use(node->type.name, node->status);
    for (const YangNode &child : node->children) stack.push_back(&child);
  }
  for (size_t i = 0; i < module.typedefs.size(); ++i) {
    YangTypedef &typedef_ = module.typedefs[i];
    // A deprecated typedef (1) used by a current leaf (0) fails the test and gets the note; used
    // only by an obsolete leaf (2) it stays as it is. Clearing the status makes the typedef
    // current, YANG's default, so the reference becomes valid.
    if (strongestUser[i] >= StatusRank(typedef_.status)) continue;
    std::string note = "[Status: " + typedef_.status + ".]";
    typedef_.description = typedef_.description.empty() ? note : typedef_.description + "\n" + note;
    typedef_.status.clear();
  }
}

bool CSmidb2Yang::TranslateModule() {
  const bool translated = Translate();
  // The helpers serve the walk alone and are released whether or not it succeeded. The list is
  // then cleared so that the destructor does not release them again; the main module stays loaded
  // until the caller unloads it.
  for (const std::string &helper : loadedModules) UnloadModule(helper);
  loadedModules.clear();
  return translated;
}
