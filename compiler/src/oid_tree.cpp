// The per-module OID tree: fixed roots, siblings in OID order, the walk list
// threaded through next/previous, replace versus attach for equal OIDs.
#include "oid_tree.h"

#include <algorithm>

namespace anvil {

CSmiNode *FindByOid(const CMibModule &tree, const Oid &oid) {
  if (oid.empty()) return nullptr;
  auto it = tree.oidIndex.find(oid);
  return it == tree.oidIndex.end() ? nullptr : it->second;
}

CSmiNode *FindByOidText(const CMibModule &tree, const std::string &text) {
  Oid oid;
  if (!TextToOid(text, oid)) return nullptr;
  return FindByOid(tree, oid);
}

CSmiNode *NextNode(CSmiNode *node) {
  CSmiNode *f = node->Final();
  if (f->sameOidCursor < f->sameOid.size()) return f->sameOid[f->sameOidCursor++];
  f->sameOidCursor = 0;
  return f->next;
}

namespace {

// Position of a linked node in the walk: 0 for the tree node of its OID, 1 + i
// for the i-th node attached to it; -1 when the node is no longer in the walk.
long WalkSlot(const CMibModule &tree, const CSmiNode *n) {
  const CSmiNode *t = FindByOid(tree, n->oid);
  if (!t) return -1;
  if (t == n) return 0;
  for (size_t i = 0; i < t->sameOid.size(); ++i)
    if (t->sameOid[i] == n) return static_cast<long>(i) + 1;
  return -1;
}

}  // namespace

CSmiNode *FindByName(const CMibModule &tree, const std::string &name, const std::string *definingModule,
                     bool skipPathOnly) {
  auto it = tree.nameIndex.find(name);
  if (it == tree.nameIndex.end()) return nullptr;
  // The first match in walk order: the walk runs in OID order, a tree node
  // before the nodes attached to it.
  CSmiNode *best = nullptr;
  long bestSlot = 0;
  for (CSmiNode *c : it->second) {
    if (!c->name || *c->name != name) continue;
    if (skipPathOnly && c->pathOnly) continue;
    if (definingModule && (!c->module || c->module->name != *definingModule)) continue;
    long slot = WalkSlot(tree, c);
    if (slot < 0) continue;
    int order = best ? CompareOid(c->oid, best->oid) : -1;
    if (order < 0 || (order == 0 && slot < bestSlot)) {
      best = c;
      bestSlot = slot;
    }
  }
  return best;
}

CSmiNode *LastDescendant(CSmiNode *node) {
  CSmiNode *n = node->Final();
  if (!n->firstChild) return nullptr;
  while (n->firstChild) {
    n = n->firstChild;
    while (n->nextSibling) n = n->nextSibling;
  }
  return n;
}

CSmiNode *LastNode(const CMibModule &tree) {
  CSmiNode *n = tree.firstNode;
  while (n && n->next) n = n->next;
  return n;
}

namespace {

// Puts n into the walk list right after 'after'.
void WalkInsertAfter(CSmiNode *after, CSmiNode *n) {
  n->previous = after;
  n->next = after->next;
  if (after->next) after->next->previous = n;
  after->next = n;
}

void IndexNode(CMibModule &tree, CSmiNode *n) {
  tree.oidIndex[n->oid] = n;
}

void IndexName(CMibModule &tree, CSmiNode *n) {
  if (!n->name) return;
  auto &nodes = tree.nameIndex[*n->name];
  if (std::find(nodes.begin(), nodes.end(), n) == nodes.end()) nodes.push_back(n);
}

// Where a new tree node n goes among the children of parent (the roots when
// parent is null): the node it follows in the walk (null: the walk's start)
// and its previous sibling (null: it comes first). The walk runs in OID order,
// so n follows its OID predecessor among the tree's nodes; climbing from there
// reaches the previous sibling or the parent. False when the tree does not
// have that shape.
bool FindPlace(const CMibModule &tree, const CSmiNode *n, CSmiNode *parent, CSmiNode *&walkPrev,
               CSmiNode *&prevSibling) {
  walkPrev = prevSibling = nullptr;
  auto it = tree.oidIndex.lower_bound(n->oid);
  if (it == tree.oidIndex.begin()) return parent == nullptr;
  walkPrev = std::prev(it)->second;
  CSmiNode *p = walkPrev;
  while (p && p != parent && p->parent != parent) p = p->parent;
  if (!p) return false;
  if (p == parent) return walkPrev == parent;
  prevSibling = p;
  return true;
}

void InsertChild(CMibModule &tree, CSmiNode *n, CSmiNode *parent) {
  n->parent = parent;
  CSmiNode *walkPrev = nullptr, *prev = nullptr;
  if (!FindPlace(tree, n, parent, walkPrev, prev)) {
    // A tree of another shape: the siblings are searched one by one.
    prev = nullptr;
    for (CSmiNode *c = parent->firstChild; c && CompareOid(c->oid, n->oid) < 0; c = c->nextSibling) prev = c;
    CSmiNode *last = prev ? LastDescendant(prev) : nullptr;
    walkPrev = last ? last : (prev ? prev : parent);
  }
  if (!prev) {
    n->nextSibling = parent->firstChild;
    if (parent->firstChild) parent->firstChild->previousSibling = n;
    parent->firstChild = n;
  } else {
    n->previousSibling = prev;
    n->nextSibling = prev->nextSibling;
    if (prev->nextSibling) prev->nextSibling->previousSibling = n;
    prev->nextSibling = n;
  }
  WalkInsertAfter(walkPrev, n);
}

void InsertRoot(CMibModule &tree, CSmiNode *n) {
  CSmiNode *walkPrev = nullptr, *prev = nullptr;
  if (!FindPlace(tree, n, nullptr, walkPrev, prev)) {
    prev = nullptr;
    for (CSmiNode *r = tree.firstNode; r; r = r->nextSibling) {
      if (r->oid.empty() || r->oid[0] >= n->oid[0]) break;
      prev = r;
    }
    CSmiNode *last = prev ? LastDescendant(prev) : nullptr;
    walkPrev = last ? last : prev;
  }
  if (!prev) {
    CSmiNode *old = tree.firstNode;
    n->nextSibling = old;
    if (old) {
      old->previousSibling = n;
      old->previous = n;
    }
    n->next = old;
    tree.firstNode = n;
    return;
  }
  n->previousSibling = prev;
  n->nextSibling = prev->nextSibling;
  if (prev->nextSibling) prev->nextSibling->previousSibling = n;
  prev->nextSibling = n;
  WalkInsertAfter(walkPrev, n);
}

// n takes t's place in the tree; t keeps pointing at n.
void Replace(CMibModule &tree, CSmiNode *t, CSmiNode *n) {
  n->next = t->next;
  n->previous = t->previous;
  n->nextSibling = t->nextSibling;
  n->previousSibling = t->previousSibling;
  n->firstChild = t->firstChild;
  n->parent = t->parent;
  if (n->next) n->next->previous = n;
  if (n->previous) n->previous->next = n;
  if (n->nextSibling) n->nextSibling->previousSibling = n;
  if (n->previousSibling) n->previousSibling->nextSibling = n;
  if (n->parent && n->parent->firstChild == t) n->parent->firstChild = n;
  for (CSmiNode *c = n->firstChild; c; c = c->nextSibling) c->parent = n;
  if (tree.firstNode == t) tree.firstNode = n;
  IndexNode(tree, n);
  // Nodes attached to the old node stay in the walk behind the new one.
  for (CSmiNode *a : t->sameOid) {
    a->supersededBy = n;
    n->sameOid.push_back(a);
  }
  t->sameOid.clear();
  t->supersededBy = n;
  t->next = t->previous = t->nextSibling = t->previousSibling = t->firstChild = t->parent = nullptr;
}

void Attach(CSmiNode *t, CSmiNode *n) {
  n->supersededBy = t;
  t->sameOid.push_back(n);
}

}  // namespace

bool GivesWayTo(const CSmiNode &there, const CSmiNode &definition) {
  if (there.kind != kNodePlain || !there.madeForPath || !definition.name) return false;
  if (!definition.madeForPath) return there.generatedName || there.name == definition.name;
  return !there.generatedName && there.name == definition.name && definition.module &&
         there.module != definition.module && definition.module->name == "SNMPv2-SMI";
}

bool LinkNode(CMibModule &tree, CSmiNode *n, CMessageSink *sink, bool replace) {
  if (n->module == &tree && n->name && !n->name->empty()) {
    if (!tree.AddName(*n->name) && sink) sink->Warning(3, n->line, n->name->c_str());
  }
  if (!tree.firstNode) {
    if (n->oid.empty()) return false;
    tree.firstNode = n;
    IndexNode(tree, n);
    IndexName(tree, n);
    return true;
  }
  if (n->oid.empty()) return false;
  if (CSmiNode *t = FindByOid(tree, n->oid)) {
    // A node the compiler made to complete a path stands in only until a
    // definition of that node comes, so that the tree, the database and
    // every lookup answer the name the module defines, credited to the
    // module that defines it.
    const bool standIn = GivesWayTo(*t, *n);
    if (n->kind == kNodePlain && standIn) {
      Replace(tree, t, n);
      IndexName(tree, n);
      return true;
    }
    if (n->kind == kNodePlain) {
      Attach(t, n);
      IndexName(tree, n);
      return true;
    }
    if (sink) {
      std::vector<CSmiNode *> others{t};
      others.insert(others.end(), t->sameOid.begin(), t->sameOid.end());
      for (CSmiNode *o : others) {
        if (o->kind == kNodePlain) {
          sink->Info(5, n->line, n->NameOr(), o->NameOr());
        } else {
          sink->Warning(2, n->line, n->NameOr(), o->NameOr());
        }
      }
    }
    if ((sink && replace) || standIn) {
      Replace(tree, t, n);
    } else {
      Attach(t, n);
    }
    IndexName(tree, n);
    return true;
  }
  if (n->oid.size() > 1) {
    Oid parentOid(n->oid.begin(), n->oid.end() - 1);
    CSmiNode *parent = FindByOid(tree, parentOid);
    if (!parent) return false;
    InsertChild(tree, n, parent);
  } else {
    InsertRoot(tree, n);
  }
  IndexNode(tree, n);
  IndexName(tree, n);
  return true;
}

CSmiNode *CreateNode(CMibModule &tree, const char *name, const std::string &oidText, bool named,
                     bool relative, CMessageSink *sink, bool replace) {
  auto owned = std::make_unique<CSmiNode>(kNodePlain);
  CSmiNode *n = owned.get();
  n->module = &tree;
  n->madeForPath = true;
  if (named) {
    if (name) n->name = name;
    if (!n->SetOidText(oidText, relative)) return nullptr;
  } else {
    static const char *const kRoots[] = {"ccitt", "iso", "joint-iso-ccitt"};
    int root = -1;
    for (int i = 0; i < 3; ++i) {
      std::string digit(1, static_cast<char>('0' + i));
      if ((name && std::string(name) == kRoots[i]) || oidText == digit ||
          (name && std::string(name) == digit))
        root = i;
    }
    if (root < 0) return nullptr;
    n->name = kRoots[root];
    n->oid = {static_cast<uint32_t>(root)};
    n->oidText = std::to_string(root);
  }
  tree.Adopt(std::move(owned));
  if (named && !n->name) {
    // Generated names: the parent's name, "x" and the last arc, or "oid" and the arcs joined by "x".
    std::string generated;
    Oid parentOid(n->oid.begin(), n->oid.end() - 1);
    CSmiNode *parent = parentOid.empty() ? nullptr : FindByOid(tree, parentOid);
    if (parent && parent->name) {
      size_t dot = oidText.rfind('.');
      generated = *parent->name + "x" + (dot == std::string::npos ? oidText : oidText.substr(dot + 1));
    } else {
      generated = "oid" + n->oidText;
      std::replace(generated.begin(), generated.end(), '.', 'x');
    }
    if (generated.size() > 127) generated.resize(127);
    n->name = generated;
    n->generatedName = true;
  }
  if (!LinkNode(tree, n, sink, replace)) {
    RemoveNode(tree, n);
    return nullptr;
  }
  if (sink) {
    if (named) {
      sink->Warning(21, n->line, n->NameOr(), n->oidText.c_str());
    } else {
      sink->Info(4, n->line, n->NameOr(), n->oidText.c_str());
    }
  }
  return n;
}

void RemoveNode(CMibModule &tree, CSmiNode *n) {
  while (n->firstChild) RemoveNode(tree, n->firstChild);
  auto indexed = tree.oidIndex.find(n->oid);
  if (indexed != tree.oidIndex.end() && indexed->second == n) tree.oidIndex.erase(indexed);
  if (n->parent && n->parent->firstChild == n) n->parent->firstChild = n->nextSibling;
  if (n->previousSibling) n->previousSibling->nextSibling = n->nextSibling;
  if (n->nextSibling) n->nextSibling->previousSibling = n->previousSibling;
  if (n->previous) n->previous->next = n->next;
  if (n->next) n->next->previous = n->previous;
  if (tree.firstNode == n) tree.firstNode = n->next;
  n->next = n->previous = n->nextSibling = n->previousSibling = n->parent = nullptr;
}

namespace {
void PrintNode(const CSmiNode *n) {
  LogMessage(kOutListing, NodeHeaderFormat(n->kind), n->NameOr("(null)"), n->oidText.c_str());
  if (n->kind != kNodePlain) {
    n->PrintBody();
    LogMessage(kOutListing, "\n");
  }
  if (n->comment) LogMessage(kOutListing, "Comment:\n%s\n", n->comment->c_str());
}
}  // namespace

bool PrintTree(const CMibModule &tree, const char *nodeName) {
  if (!tree.firstNode) return false;
  LogMessage(kOutListing, "\n\nPrinting tree.");
  if (nodeName) {
    CSmiNode *n = FindByName(tree, nodeName);
    if (!n) {
      LogMessage(kOutListing, "\nNode not found.");
      LogMessage(kOutListing, "\nPrint complete.\n");
      return true;
    }
    PrintNode(n);
  } else {
    for (CSmiNode *n = tree.firstNode; n; n = NextNode(n)) PrintNode(n);
  }
  LogMessage(kOutListing, "\nPrint complete.\n");
  return true;
}

}  // namespace anvil
