// The position of a walk over every SYNTAX and WRITE-SYNTAX refinement of an
// AGENT-CAPABILITIES or MODULE-COMPLIANCE (for the IMPORTS of the source).
#pragma once

namespace forge {

struct SyntaxPosition {
  int tag = 0;    // names the component class that started the walk
  int outer = 0;  // SUPPORTS or MODULE item
  int inner = 0;  // VARIATION or GROUP/OBJECT item
  int phase = 0;  // 0 SYNTAX, 1 WRITE-SYNTAX
};

}  // namespace forge
