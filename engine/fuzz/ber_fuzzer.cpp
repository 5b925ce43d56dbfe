// Feeds arbitrary bytes to the BER value and identifier decoders and to the
// identifier text parser: none may crash, leak or read past its input.
#include <cstddef>
#include <cstdint>
#include <string>

#include "conduit/conduit.h"
#include "core/ber.h"

using namespace conduit;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  static bool started = SnmpStartup(nullptr, nullptr, nullptr, nullptr, nullptr) == SNMPAPI_SUCCESS;
  if (size == 0) return 0;
  // First byte: the syntax (tag); the rest: the content.
  uint32_t syntax = data[0];
  const uint8_t *content = data + 1;
  uint32_t length = static_cast<uint32_t>(size - 1);
  smiVALUE value{};
  if (DecodeBerValue(&value, syntax, length, content)) {
    // Re-encode what was decoded; the encoder's output fits this bound.
    std::string buffer(16 + size_t{length} * 5, '\0');
    (void)EncodeBerValue(value, reinterpret_cast<uint8_t *>(buffer.data()));
    FreeValue(&value);
  }
  smiOID oid{};
  if (DecodeBerOid(content, length, &oid)) FreeOid(&oid);
  (void)DecodeBerInt32(content, length);
  (void)DecodeBerUInt64(content, length);
  if (started) {
    std::string text(reinterpret_cast<const char *>(content), length);
    if (SnmpStrToOid(text.c_str(), &oid) == SNMPAPI_SUCCESS) {
      char out[64];
      (void)SnmpOidToStr(&oid, sizeof out, out);
      SnmpFreeDescriptor(SNMP_SYNTAX_OID, &oid);
    }
  }
  return 0;
}
