// Exported node lookup: names, special names, tree navigation and module
// membership of nodes.

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "frame.h"
#include "platform/ascii_case.h"
#include "vault/vault.h"

using namespace vault;

namespace {

hVltNode AsHandle(NodeHeader *object) {
  return reinterpret_cast<hVltNode>(object);
}

struct SpecialKind {
  const char *prefix;  // the global form "Smi..." (letter case ignored)
  const char *infix;   // the module-qualified form ".Smi...." (exact)
  NameKind kind;
};

const SpecialKind kSpecialKinds[] = {
    {"SmiTypeAssignment", ".SmiTypeAssignment.", NameKind::kTypeAssignment},
    {"SmiTextualConvention", ".SmiTextualConvention.", NameKind::kTextualConvention},
    {"SmiTrapType", ".SmiTrapType.", NameKind::kTrap},
    {"SmiSequence", ".SmiSequence.", NameKind::kSequence},
};

// The definition of that kind and name in one module, or null.
NodeHeader *FindSpecial(const LoadedModule &module, NameKind kind, std::string_view name) {
  if (kind == NameKind::kSequence) return module.sequences.Find(name);
  const NameTable<MibNode> &table = kind == NameKind::kTextualConvention ? module.textualConventions
                                    : kind == NameKind::kTrap            ? module.traps
                                                                         : module.typeAssignments;
  return table.Find(name);
}

// "SmiTextualConvention.X" and its siblings: the first loaded module, by load name, that defines X.
bool MapGlobalSpecial(Database &db, std::string_view text, NodeHeader **found) {
  for (const SpecialKind &special : kSpecialKinds) {
    size_t n = std::strlen(special.prefix);
    if (text.size() < n || kx::AsciiCaseCompareN(text.data(), special.prefix, n) != 0) continue;
    *found = nullptr;
    if (text.size() <= n + 1) return true;
    std::string_view name = text.substr(n + 1);
    auto &answers = db.SpecialAnswers(special.kind);
    if (auto known = answers.find(std::string(name)); known != answers.end()) {
      *found = known->second;
      return true;
    }
    for (const auto &module : db.Loaded()) {
      if ((*found = FindSpecial(*module.second, special.kind, name))) break;
    }
    // Bounded: names a program makes up are not kept without end.
    if (answers.size() >= 65536) answers.clear();
    answers.emplace(name, *found);
    return true;
  }
  return false;
}

// Module-qualified forms; sets CODE to 210 when the module is not loaded.
NodeHeader *MapQualified(Database &db, std::string_view text, size_t dots, DWORD &code) {
  size_t last = text.rfind('.');
  size_t before = dots >= 2 ? text.rfind('.', last - 1) : last;
  std::string_view loadName, name;
  const SpecialKind *special = nullptr;
  if (dots >= 2) {
    std::string_view tail = text.substr(before);
    for (const SpecialKind &s : kSpecialKinds) {
      if (tail.substr(0, std::strlen(s.infix)) == s.infix) special = &s;
    }
    if (special) {
      loadName = text.substr(0, before);
      name = text.substr(last + 1);
    } else if (tail.substr(0, 7) == ".smidb.") {
      loadName = text.substr(0, last);
      name = text.substr(last + 1);
    } else {
      loadName = text.substr(0, before);
      name = text.substr(before + 1);
    }
  } else {
    loadName = text.substr(0, last);
    name = text.substr(last + 1);
  }
  LoadedModule *module = db.FindLoaded(loadName);
  if (!module) {
    code = kErrNotLoaded;
    return nullptr;
  }
  NodeHeader *found =
      special ? FindSpecial(*module, special->kind, name) : db.Tree().FindNodeOfModuleByName(name, module);
  if (!found) code = kErrUnknownNode;
  return found;
}

NodeHeader *MapStrToNode(Database &db, const char *text, DWORD &code) {
  if (!text) {
    OidTreeEntry *first = db.Tree().First();
    if (!first) code = kErrUnknownNode;
    return first;
  }
  std::string_view s(text);
  size_t dots = static_cast<size_t>(std::count(s.begin(), s.end(), '.'));
  if (s.size() > 11) {
    NodeHeader *found = nullptr;
    if (s.compare(0, 3, "Smi") == 0 && MapGlobalSpecial(db, s, &found)) {
      if (!found) code = kErrUnknownNode;
      return found;
    }
    if (dots >= 1) return MapQualified(db, s, dots, code);
  }
  OidTreeEntry *entry = db.Tree().FindEntryByName(s);
  if (!entry) code = kErrUnknownNode;
  return entry;
}

// The tree entry a handle belongs to, as a tree entry; null with 201 when the
// handle is not a live node or its entry is not.
NodeHeader *CheckedEntry(hVltNode handle, DWORD &code) {
  NodeHeader *entry = EntryOfHandle(handle);
  if (!entry) code = kErrBadNode;
  return entry;
}

std::vector<MibNode *> NodesOf(NodeHeader *entry) {
  std::vector<MibNode *> nodes;
  if (OidTreeEntry *tree = TreeEntryOfHandle(entry)) {
    for (MibNode *node = tree->first; node; node = node->nextAtEntry) nodes.push_back(node);
  } else if (KindOfHandle(entry) == HandleKind::kSequence) {
    nodes.push_back(&static_cast<SequenceEntry *>(entry)->embedded);
  }
  return nodes;
}

bool NodeMatches(const MibNode &node, const char *name, DWORD flags) {
  if (!name || !node.module || node.module->moduleName.empty()) return false;
  // strcmp stops at the first difference; a std::string compare measures
  // the name first, which a check against thousands of names paid for each.
  if (std::strcmp(node.module->moduleName.c_str(), name) != 0) return false;
  if (flags & 1) return node.definingModule && std::strcmp(node.definingModule, name) == 0;
  return true;
}

// Entries held by at least this many nodes are looked up by module through
// the entry's index rather than node by node.
constexpr uint32_t kModuleIndexFrom = 8;

// The first node at TREE of the module loaded as NAME, null when it holds none.
MibNode *FirstNodeOfModule(OidTreeEntry &tree, const char *name) {
  if (!name || !*name) return nullptr;
  if (tree.nodeCount < kModuleIndexFrom) {
    for (MibNode *node = tree.first; node; node = node->nextAtEntry)
      if (NodeMatches(*node, name, 0)) return node;
    return nullptr;
  }
  if (!tree.byModule) {
    tree.byModule = std::make_unique<std::unordered_map<std::string_view, MibNode *>>();
    tree.byModule->reserve(tree.nodeCount);
    for (MibNode *node = tree.first; node; node = node->nextAtEntry)
      if (node->module && !node->module->moduleName.empty())
        tree.byModule->try_emplace(node->module->moduleName, node);
  }
  const auto found = tree.byModule->find(std::string_view(name));
  return found == tree.byModule->end() ? nullptr : found->second;
}

template <typename Step>
hVltNode Navigate(hVltNode handle, Step step) {
  return RunFramed<hVltNode>(nullptr, [&](Database &db, DWORD &code) -> hVltNode {
    OidTree &oidTree = db.Tree();
    NodeHeader *entry = CheckedEntry(handle, code);
    if (!entry) return nullptr;
    OidTreeEntry *tree = TreeEntryOfHandle(entry);
    OidTreeEntry *next = tree ? step(oidTree, tree) : nullptr;
    if (!next) code = kErrNoSuchNode;
    return AsHandle(next);
  });
}

}  // namespace

KX_EXPORT hVltNode VltMapStrToNode(const char *text) {
  return RunFramed<hVltNode>(
      nullptr, [&](Database &db, DWORD &code) -> hVltNode { return AsHandle(MapStrToNode(db, text, code)); });
}

KX_EXPORT hVltNode VltFindNodeChild(hVltNode node) {
  return Navigate(node, [](OidTree &tree, OidTreeEntry *e) { return tree.FirstChild(e); });
}
KX_EXPORT hVltNode VltFindNodeParent(hVltNode node) {
  return Navigate(node, [](OidTree &tree, OidTreeEntry *e) { return tree.Parent(e); });
}
KX_EXPORT hVltNode VltFindNodeNextSibling(hVltNode node) {
  return Navigate(node, [](OidTree &tree, OidTreeEntry *e) { return tree.NextSibling(e); });
}
KX_EXPORT hVltNode VltFindNodePrevSibling(hVltNode node) {
  return Navigate(node, [](OidTree &tree, OidTreeEntry *e) { return tree.PrevSibling(e); });
}

KX_EXPORT BOOL VltIsNodeInModuleEx(hVltNode handle, const char *const *modules, DWORD count, DWORD flags) {
  return RunFramed<BOOL>(FALSE, [&](Database &db, DWORD &code) -> BOOL {
    (void)db.Tree();
    NodeHeader *entry = CheckedEntry(handle, code);
    if (!entry) return FALSE;
    // The definitions at the entry, without a list made for each call.
    MibNode *single = nullptr;
    MibNode *first = nullptr;
    OidTreeEntry *tree = TreeEntryOfHandle(entry);
    if (tree && tree->first && !(flags & 1) && tree->nodeCount >= kModuleIndexFrom) {
      for (DWORD i = 0; modules && i < count; ++i)
        if (FirstNodeOfModule(*tree, modules[i])) return TRUE;
      code = kErrNoSuchNode;
      return FALSE;
    }
    if (tree)
      first = tree->first;
    else if (KindOfHandle(entry) == HandleKind::kSequence)
      first = single = &static_cast<SequenceEntry *>(entry)->embedded;
    if (!first) {
      code = kErrBadNode;
      return FALSE;
    }
    for (MibNode *node = first; node; node = node == single ? nullptr : node->nextAtEntry) {
      for (DWORD i = 0; modules && i < count; ++i) {
        if (NodeMatches(*node, modules[i], flags)) return TRUE;
      }
    }
    code = kErrNoSuchNode;
    return FALSE;
  });
}

KX_EXPORT BOOL VltIsNodeInModule(hVltNode node, const char *module) {
  return VltIsNodeInModuleEx(node, &module, 1, 0);
}

KX_EXPORT hVltNode VltGetModuleNode(const char *module, hVltNode handle, DWORD flags) {
  return RunFramed<hVltNode>(nullptr, [&](Database &db, DWORD &code) -> hVltNode {
    (void)db.Tree();
    NodeHeader *entry = CheckedEntry(handle, code);
    if (!entry) return nullptr;
    OidTreeEntry *tree = TreeEntryOfHandle(entry);
    if (tree && tree->first && !(flags & 1)) {
      MibNode *node = FirstNodeOfModule(*tree, module);
      if (!node) code = kErrNoSuchNode;
      return node ? AsHandle(node) : nullptr;
    }
    std::vector<MibNode *> nodes = NodesOf(entry);
    if (nodes.empty()) {
      code = kErrBadNode;
      return nullptr;
    }
    for (MibNode *node : nodes) {
      if (NodeMatches(*node, module, flags)) return AsHandle(node);
    }
    code = kErrNoSuchNode;
    return nullptr;
  });
}
