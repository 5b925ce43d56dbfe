// Operations on a module's OID tree: searches, the walk, linking rules,
// node creation from OID values and the tree print.
#pragma once

#include <string>

#include "module.h"
#include "smi_node.h"
#include "syntax.h"

namespace anvil {

CSmiNode *FindByOid(const CMibModule &tree, const Oid &oid);
CSmiNode *FindByOidText(const CMibModule &tree, const std::string &text);
// First node in walk order with that name; with a module name only nodes defined by that module count.
CSmiNode *FindByName(const CMibModule &tree, const std::string &name,
                     const std::string *definingModule = nullptr, bool skipPathOnly = false);
CSmiNode *NextNode(CSmiNode *node);
CSmiNode *LastDescendant(CSmiNode *node);
CSmiNode *LastNode(const CMibModule &tree);

// Links a node into the tree of 'tree'; replace: a construct with an existing OID
// takes the old node's place (top-level parser) instead of being attached to it.
bool LinkNode(CMibModule &tree, CSmiNode *node, CMessageSink *sink, bool replace);
// True when THERE, a node the compiler made to complete an OID value's path,
// gives its place in a tree to DEFINITION, which has its OID: a node the
// compiler named itself (enterprisesx99997) gives way to any definition, a
// name(number) arc to the definition of that name (an imported org or
// enterprises), and a root another module made to SNMPv2-SMI's, which
// holds the roots for every module that imports from it.
bool GivesWayTo(const CSmiNode &there, const CSmiNode &definition);
// Makes and links a plain node from an OID text; null on failure.
CSmiNode *CreateNode(CMibModule &tree, const char *name, const std::string &oidText, bool named,
                     bool relative, CMessageSink *sink, bool replace);
void RemoveNode(CMibModule &tree, CSmiNode *node);
bool PrintTree(const CMibModule &tree, const char *nodeName);

}  // namespace anvil
