// The default replacement SYNTAX of Counter64.
#include "forgemodel/ForgeOptions.h"

namespace forge {

CSyntax DefaultCounter64Syntax() {
  CSyntax syntax;
  syntax.Set(kTypeOctetString, kSyntaxRange, "OCTET STRING");
  syntax.AddRange(8, 8);
  return syntax;
}

}  // namespace forge
