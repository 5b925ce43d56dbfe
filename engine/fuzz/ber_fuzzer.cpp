// Feeds arbitrary bytes to the value decoder of the community codec (one
// tag, length and content through the bounded reader) and to the identifier
// text parser: none may crash, leak or read past its input, and a decoded
// value encodes to bytes that decode to the same value (or to one of the
// same encoding).
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "conduit/conduit.h"
#include "core/community_message.h"

using namespace conduit;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  static bool started = SnmpStartup(nullptr, nullptr, nullptr, nullptr, nullptr) == SNMPAPI_SUCCESS;
  WireValue value;
  int32_t code = 0;
  if (DecodeValue(data, size, &value, &code)) {
    std::vector<uint8_t> encoded;
    EncodeValue(value, &encoded);
    WireValue again;
    if (!DecodeValue(encoded.data(), encoded.size(), &again, &code)) __builtin_trap();
    // The same value, or (an identifier of one arc is written with a second
    // arc 0) one of the same encoding.
    if (!(again == value)) {
      std::vector<uint8_t> twice;
      EncodeValue(again, &twice);
      if (twice != encoded) __builtin_trap();
    }
  }
  if (started && size > 0) {
    std::string text(reinterpret_cast<const char *>(data + 1), size - 1);
    smiOID oid{};
    if (SnmpStrToOid(text.c_str(), &oid) == SNMPAPI_SUCCESS) {
      char out[64];
      (void)SnmpOidToStr(&oid, sizeof out, out);
      SnmpFreeDescriptor(SNMP_SYNTAX_OID, &oid);
    }
  }
  return 0;
}
