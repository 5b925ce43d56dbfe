// BER pieces shared by the SNMPv3 message model and the user-based security model.
#include "security/v3_ber.h"

namespace conduit::v3ber {

bool ReadInt(Reader &r, int32_t *value) {
  Reader c{};
  // An empty INTEGER is refused here because the sign test below reads the first octet.
  if (!ReadTlv(r, 0x02, &c) || c.Left() == 0 || c.Left() > 5) return false;
  // Starting from -1 extends the sign: the single octet 80 gives (-1 << 8) | 0x80 = -128.
  int64_t v = (c.p[0] & 0x80) ? -1 : 0;
  for (const uint8_t *q = c.p; q < c.end; ++q) v = (v << 8) | *q;
  // Five octets can exceed 32 bits: 00 FF FF FF FF is 4294967295 and is refused, leaving *value
  // untouched.
  if (v < INT32_MIN || v > INT32_MAX) return false;
  *value = static_cast<int32_t>(v);
  return true;
}

bool ReadOctets(Reader &r, Octets *out) {
  Reader c{};
  if (!ReadTlv(r, 0x04, &c)) return false;
  out->assign(c.p, c.end);
  return true;
}

void PutLength(Octets &out, size_t len) {
  if (len < 0x80) {
    out.push_back(static_cast<uint8_t>(len));
    return;
  }
  uint8_t bytes[sizeof(size_t)];
  int n = 0;
  // Gathers the octets lowest first, so they are written out backwards: 300 becomes 82 01 2C.
  for (size_t v = len; v != 0; v >>= 8) bytes[n++] = static_cast<uint8_t>(v);
  out.push_back(static_cast<uint8_t>(0x80 | n));
  while (n > 0) out.push_back(bytes[--n]);
}

void PutTlv(Octets &out, uint8_t tag, const uint8_t *p, size_t n) {
  out.push_back(tag);
  PutLength(out, n);
  out.insert(out.end(), p, p + n);
}

void PutTlv(Octets &out, uint8_t tag, const Octets &content) {
  PutTlv(out, tag, content.data(), content.size());
}

void PutInt(Octets &out, int64_t v) {
  uint8_t bytes[9];
  int n = 0;
  // Stops once the rest is pure sign and the last octet's top bit agrees: 128 needs 00 80, as 80
  // alone would read as -128.
  do {
    bytes[n++] = static_cast<uint8_t>(v & 0xFF);
    v >>= 8;
  } while (!((v == 0 && !(bytes[n - 1] & 0x80)) || (v == -1 && (bytes[n - 1] & 0x80))));
  out.push_back(0x02);
  out.push_back(static_cast<uint8_t>(n));
  while (n > 0) out.push_back(bytes[--n]);
}

}  // namespace conduit::v3ber
