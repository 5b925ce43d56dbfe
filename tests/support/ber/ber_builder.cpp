// Hand-made BER messages for tests, screens and benchmarks.
#include "testsupport/ber_builder.h"

#include <charconv>
#include <string>

namespace kxber {

// Builds messages from the inside out: a helper returns finished bytes, and the caller passes them
// on as content for the next one, so no length is ever patched afterwards. Tlv measures the
// content it wraps, while Cat joins pieces without adding a header. The message builders nest
// these calls, and RequestIdOf walks the other way through the headers. Nothing is shared between
// calls.
Bytes Tlv(uint8_t tag, const Bytes &content) {
  Bytes out{tag};
  size_t n = content.size();
  if (n < 0x80) {
    out.push_back(static_cast<uint8_t>(n));
  } else {
    Bytes len;
    // Octets go in at the front, so the length ends up most significant first: 300 gives 01 2C,
    // and the line below prefixes 82 for two length octets.
    for (size_t v = n; v > 0; v >>= 8) len.insert(len.begin(), static_cast<uint8_t>(v & 0xFF));
    out.push_back(static_cast<uint8_t>(0x80 | len.size()));
    out.insert(out.end(), len.begin(), len.end());
  }
  out.insert(out.end(), content.begin(), content.end());
  return out;
}

Bytes Cat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes &p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

Bytes Seq(std::initializer_list<Bytes> parts) {
  return Tlv(0x30, Cat(parts));
}

Bytes Int(int64_t value, uint8_t tag) {
  Bytes content;
  for (int shift = 56; shift >= 0; shift -= 8) content.push_back(static_cast<uint8_t>(value >> shift));
  // Drop leading octets that only repeat the sign.
  while (content.size() > 1 &&
         ((content[0] == 0x00 && !(content[1] & 0x80)) || (content[0] == 0xFF && (content[1] & 0x80)))) {
    // At least one octet stays, so 0 is 00 and -1 is FF. 128 keeps 00 80, because 80 alone would
    // read as -128.
    content.erase(content.begin());
  }
  return Tlv(tag, content);
}

Bytes Str(std::string_view text, uint8_t tag) {
  return Tlv(tag, Bytes(text.begin(), text.end()));
}

Bytes Oid(const std::vector<uint32_t> &arcs) {
  Bytes content;
  auto put = [&content](uint32_t v) {
    Bytes groups{static_cast<uint8_t>(v & 0x7F)};
    // Seven bits per octet, with the top bit set on all but the last: 8072 becomes BF 08.
    for (v >>= 7; v > 0; v >>= 7) groups.insert(groups.begin(), static_cast<uint8_t>(0x80 | (v & 0x7F)));
    content.insert(content.end(), groups.begin(), groups.end());
  };
  // The first two arcs share one number, so 1.3 becomes 43 (2B). With fewer than two arcs the
  // content stays empty.
  if (arcs.size() >= 2) {
    put(arcs[0] * 40 + arcs[1]);
    for (size_t i = 2; i < arcs.size(); ++i) put(arcs[i]);
  }
  return Tlv(0x06, content);
}

Bytes Oid(std::initializer_list<uint32_t> arcs) {
  return Oid(std::vector<uint32_t>(arcs));
}

Bytes Oid(std::string_view dotted) {
  std::vector<uint32_t> arcs;
  while (!dotted.empty()) {
    uint32_t v = 0;
    auto [p, ec] = std::from_chars(dotted.data(), dotted.data() + dotted.size(), v);
    arcs.push_back(v);
    dotted.remove_prefix(static_cast<size_t>(p - dotted.data()));
    // Parsing stopped at the dot, which has to go before the next number can be read.
    if (!dotted.empty()) dotted.remove_prefix(1);
  }
  return Oid(arcs);
}

Bytes Null(uint8_t tag) {
  return Bytes{tag, 0x00};
}

Bytes VarBind(std::string_view oid, const Bytes &value) {
  return Seq({Oid(oid), value});
}

Bytes VarBind(const std::vector<uint32_t> &arcs, const Bytes &value) {
  return Seq({Oid(arcs), value});
}

namespace {
Bytes BindingList(std::initializer_list<Bytes> bindings) {
  return Tlv(0x30, Cat(bindings));
}
}  // namespace

Bytes CommunityMessage(int version, std::string_view community, uint8_t pduTag, int64_t requestId,
                       std::initializer_list<Bytes> bindings, int64_t errorStatus, int64_t errorIndex) {
  Bytes pdu = Tlv(pduTag, Cat({Int(requestId), Int(errorStatus), Int(errorIndex), BindingList(bindings)}));
  return Seq({Int(version), Str(community), pdu});
}

Bytes V1Trap(int generic, int specific, uint32_t timeStamp, std::initializer_list<Bytes> bindings) {
  // The time stamp widens to 64 bits before encoding, so values from 0x80000000 up get a leading
  // 00 instead of turning negative.
  Bytes pdu = Tlv(0xA4, Cat({Oid("1.3.6.1.4.1.8072"), Tlv(0x40, Bytes{10, 1, 2, 3}), Int(generic),
                             Int(specific), Int(timeStamp, 0x43), BindingList(bindings)}));
  return Seq({Int(0), Str("public"), pdu});
}

namespace {
// Returns three elements side by side without an outer sequence, so the caller can append the
// scoped data and wrap all four.
Bytes V3Head(uint8_t flags) {
  Bytes header = Seq({Int(4242), Int(65507), Tlv(0x04, Bytes{flags}), Int(3)});
  Bytes engine{0x80, 0x00, 0x1F, 0x88, 0x80, 0x01, 0x02, 0x03, 0x04};
  Bytes usm = Seq({Tlv(0x04, engine), Int(7), Int(1234), Str("shauser"), Tlv(0x04, Bytes(12, 0xAB)),
                   Tlv(0x04, Bytes(8, 0x11))});
  return Cat({Int(3), header, Tlv(0x04, usm)});
}
}  // namespace

Bytes V3Plain(uint8_t flags, uint8_t pduTag, int64_t requestId, std::initializer_list<Bytes> bindings) {
  // Repeats the engine octets of V3Head; changing one copy leaves the other as it was.
  Bytes engine{0x80, 0x00, 0x1F, 0x88, 0x80, 0x01, 0x02, 0x03, 0x04};
  Bytes pdu = Tlv(pduTag, Cat({Int(requestId), Int(0), Int(0), BindingList(bindings)}));
  Bytes scoped = Seq({Tlv(0x04, engine), Str(""), pdu});
  return Tlv(0x30, Cat({V3Head(flags), scoped}));
}

Bytes V3Encrypted(const Bytes &cipher) {
  // Flags 3 sets the authentication and privacy bits, and the ciphertext travels as an octet
  // string where V3Plain has a sequence.
  return Tlv(0x30, Cat({V3Head(3), Tlv(0x04, cipher)}));
}

int64_t RequestIdOf(const Bytes &m) {
  size_t at = 0;
  // One TLV header: returns the content's length, leaves `at` on the content.
  auto header = [&](size_t &pos) -> size_t {
    if (pos + 2 > m.size()) return 0;
    ++pos;
    size_t length = m[pos++];
    if (length & 0x80) {
      const size_t octets = length & 0x7F;
      length = 0;
      for (size_t i = 0; i < octets && pos < m.size(); ++i) length = (length << 8) | m[pos++];
    }
    return length;
  };
  (void)header(at);                  // message
  // The header call moves the position first and the returned length is added afterwards, which
  // skips the whole element. The message and PDU lengths are dropped instead, to step inside them.
  at += header(at);                  // version
  at += header(at);                  // community
  (void)header(at);                  // PDU
  const size_t length = header(at);  // request ID
  int64_t id = 0;
  for (size_t i = 0; i < length && at + i < m.size(); ++i) id = (id << 8) | m[at + i];
  return id;
}

}  // namespace kxber
