// The OID value rule.
#include "forgemodel/OidValueRule.h"

#include "forgemodel/Questions.h"

namespace forge {

const char *ValidateOidValue(const smiOID *oid, ForgeQuestions *questions) {
  if (oid == nullptr || oid->ptr == nullptr) return nullptr;
  const char *broken = nullptr;
  if (oid->len >= 1 && oid->ptr[0] > 2) {
    broken = "Leading sub-identifier of the OID value is invalid, must be 0, 1, or 2.";
  } else if (oid->len >= 2 && oid->ptr[0] <= 1 && oid->ptr[1] >= 40) {
    broken =
        "Second sub-identifier of the OID value must not exceed 40, if leading sub-identifier is 0 or 1.";
  }
  if (broken != nullptr && questions != nullptr)
    questions->Ask(Question{broken, "Invalid OID", QuestionIcon::kError, QuestionButtons::kOk});
  return broken;
}

}  // namespace forge
