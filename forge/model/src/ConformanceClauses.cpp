// The refined clause shared by VARIATION and GROUP/OBJECT items.
#include "forgemodel/ConformanceClauses.h"

namespace forge {

// A null argument returns 0 and leaves the syntax already held, so a clause cannot be cleared this
// way.
int CRefinedClause::SetSyntax(std::unique_ptr<CSyntax> syntax) {
  if (!syntax) return 0;
  syntax_ = std::move(syntax);
  return 1;
}

int CRefinedClause::SetWriteSyntax(std::unique_ptr<CSyntax> syntax) {
  if (!syntax) return 0;
  writeSyntax_ = std::move(syntax);
  return 1;
}

int CRefinedClause::CopyClauseTo(CRefinedClause &target) const {
  target.name_ = name_;
  target.description_ = description_;
  // The && stops at the first failed copy; by then the target's name and description are already
  // replaced.
  return CopyOptionalSyntax(syntax_, target.syntax_) && CopyOptionalSyntax(writeSyntax_, target.writeSyntax_)
             ? 1
             : 0;
}

}  // namespace forge
