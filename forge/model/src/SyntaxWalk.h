// The walk behind GetNextSyntax of AGENT-CAPABILITIES and MODULE-COMPLIANCE:
// over the outer items, their inner items, and of each admitted inner item
// its SYNTAX and then its WRITE-SYNTAX, absent ones skipped.
#pragma once

#include "forgemodel/Syntax.h"
#include "forgemodel/SyntaxPosition.h"

namespace forge {

template <class OuterList, class Admit>
const CSyntax *WalkNextSyntax(SyntaxPosition &p, int tag, const OuterList &outers, Admit admit) {
  if (p.tag != tag) return nullptr;
  while (p.outer >= 0 && p.outer < static_cast<int>(outers.size())) {
    const auto &items = outers[static_cast<size_t>(p.outer)]->Items();
    while (p.inner >= 0 && p.inner < static_cast<int>(items.size())) {
      const auto &item = *items[static_cast<size_t>(p.inner)];
      while (admit(item) && p.phase < 2) {
        const CSyntax *syntax = p.phase == 0 ? item.GetSyntax() : item.GetWriteSyntax();
        ++p.phase;
        if (syntax != nullptr) return syntax;
      }
      ++p.inner;
      p.phase = 0;
    }
    ++p.outer;
    p.inner = 0;
    p.phase = 0;
  }
  return nullptr;
}

}  // namespace forge
