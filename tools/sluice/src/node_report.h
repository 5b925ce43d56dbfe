// The node report and the two walks over the tree of loaded modules.
#pragma once

namespace sluice {

// Prints the report of the node that TEXT names (a name, a module-qualified
// name or the dotted OID of a node); false with a not-in-database line.
bool PrintNodeInfo(const char *text);
// One line per node, in OID order, and the node count.
void PrintTree();
// The report of every node, in OID order, and the node count; each report
// is of the node visited, also where another module has a node of its name.
void PrintTreeInfo();

}  // namespace sluice
