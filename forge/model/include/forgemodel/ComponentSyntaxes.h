// The SYNTAX clauses of a component that name a type: the SYNTAX of an
// OBJECT-TYPE scalar or column, of a type assignment and of a
// TEXTUAL-CONVENTION, and the SYNTAX and WRITE-SYNTAX refinements of
// AGENT-CAPABILITIES variations and MODULE-COMPLIANCE objects.
#pragma once

#include <vector>

#include "forgemodel/ComponentNode.h"
#include "forgemodel/Syntax.h"

namespace forge {

// The component's own syntaxes, which the caller may change; empty for
// null, foreign data and kinds without SYNTAX.
std::vector<CSyntax *> SyntaxesOf(const CComponentNode *component);

}  // namespace forge
