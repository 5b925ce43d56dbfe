// The bounded BER reader shared by the community-based and the SNMPv3
// message models and the user-based security model.
#include "core/ber_reader.h"

#include <limits>

#include "core/community_message.h"

namespace conduit::ber {

bool ReadHeader(Reader &r, uint8_t *tag, size_t *length, int32_t *code) {
  if (r.Left() < 2) {
    *code = kCodeMalformed;
    return false;
  }
  *tag = *r.p++;
  uint8_t first = *r.p++;
  uint64_t len = first;
  if (first & 0x80) {
    size_t n = first & 0x7f;
    if (n == 0 || n > 4) {
      *code = kCodeOther;
      return false;
    }
    if (r.Left() < n) {
      *code = kCodeMalformed;
      return false;
    }
    len = 0;
    for (size_t i = 0; i < n; ++i) len = (len << 8) | *r.p++;
    if (len > static_cast<uint64_t>(std::numeric_limits<int32_t>::max())) {
      *code = kCodeOther;
      return false;
    }
  }
  if (len > r.Left()) {
    *code = kCodeMalformed;
    return false;
  }
  *length = static_cast<size_t>(len);
  return true;
}

bool ReadTlv(Reader &r, uint8_t tag, Reader *content, size_t *headerLength) {
  if (r.Left() < 2 || r.p[0] != tag) return false;
  Reader rest = r;
  uint8_t read;
  size_t len;
  int32_t code;
  if (!ReadHeader(rest, &read, &len, &code)) return false;
  if (headerLength != nullptr) *headerLength = static_cast<size_t>(rest.p - r.p);
  *content = Reader{rest.p, rest.p + len};
  r.p = rest.p + len;
  return true;
}

}  // namespace conduit::ber
