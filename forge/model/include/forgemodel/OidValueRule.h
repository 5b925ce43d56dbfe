// The rule an OID value must keep: a first arc of 0, 1 or 2, and below a
// first arc of 0 or 1 a second arc under 40.
#pragma once

#include "conduit/conduit.h"

namespace forge {

class ForgeQuestions;

// Null when the OID is acceptable (a null OID is), else the text of the
// rule it breaks; with questions given the text is also shown to the user
// ("Invalid OID", error icon).
const char *ValidateOidValue(const smiOID *oid, ForgeQuestions *questions = nullptr);

}  // namespace forge
