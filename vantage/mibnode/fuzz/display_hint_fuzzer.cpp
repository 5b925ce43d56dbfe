// Feeds arbitrary (hint, value) pairs to the DISPLAY-HINT formatter and the
// value's octets to the Opaque float decoder. Input: one control byte (bit 0
// INTEGER or OCTET STRING hint, bits 1-2 the octets and non-printable modes,
// bit 3 a small output buffer), the hint up to a zero byte, then the value.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "common/MibServices.h"
#include "mibnode/MibDisplayHint.h"
#include "mibnode/OpaqueAsn1.h"

namespace {

class TFuzzPreferences : public IMibPreferences {
 public:
  int octetsMode = 1, nonPrintableMode = 2;
  int ResolveOctetsMode() const override { return octetsMode; }
  int ResolveNonPrintableMode() const override { return nonPrintableMode; }
  std::string FormatDisplayHintDecimalPointChar() const override { return ","; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size == 0) return 0;
  static TFuzzPreferences preferences;
  SetMibPreferences(&preferences);
  const uint8_t control = data[0];
  preferences.octetsMode = control & 2 ? 3 : 1;
  preferences.nonPrintableMode = control & 4 ? 2 : 1;
  const uint8_t *rest = data + 1;
  const size_t restSize = size - 1;
  const void *zero = std::memchr(rest, 0, restSize);
  const size_t hintSize = zero ? static_cast<size_t>(static_cast<const uint8_t *>(zero) - rest) : restSize;
  const std::string hint(reinterpret_cast<const char *>(rest), hintSize);
  const size_t valueOffset = zero ? hintSize + 1 : restSize;
  // The value's octets in a buffer of their own, so that any read past them is seen.
  std::string octets(reinterpret_cast<const char *>(rest + valueOffset), restSize - valueOffset);
  smiVALUE value{};
  const bool integer = control & 1;
  if (integer) {
    value.syntax = SNMP_SYNTAX_INT;
    int32_t number = 0;
    std::memcpy(&number, octets.data(), std::min(octets.size(), sizeof number));
    value.value.sNumber = number;
  } else {
    value.syntax = SNMP_SYNTAX_OCTETS;
    value.value.string = {static_cast<smiUINT32>(octets.size()),
                          octets.empty() ? nullptr : reinterpret_cast<smiLPBYTE>(octets.data())};
  }
  TMibDisplayHint formatter;
  formatter.SetHint(hint, integer ? SNMP_SYNTAX_INT : SNMP_SYNTAX_OCTETS);
  std::string text;
  const size_t capacity = control & 8 ? 16 : kDisplayHintBuffer;
  if (formatter.PrintThroughTcDisplayHint(value, &text, capacity) && text.size() >= capacity)
    __builtin_trap();
  smiOCTETS opaque{static_cast<smiUINT32>(octets.size()),
                   octets.empty() ? nullptr : reinterpret_cast<smiLPBYTE>(octets.data())};
  (void)OpaqueAsn1ToString(opaque, &text);
  SetMibPreferences(nullptr);
  return 0;
}
