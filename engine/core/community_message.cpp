// Decoding and encoding of SNMPv1 and SNMPv2c messages. Every length read
// from the wire is checked against what its enclosing element holds; the
// encoder writes back to front and stops as soon as the message would reach
// the size limit.
#include "core/community_message.h"

#include <algorithm>
#include <limits>

#include "core/ber_reader.h"

namespace conduit {

namespace {

// ---- reading ----

using ber::Reader;
using ber::ReadHeader;

bool Expect(Reader &r, uint8_t want, Reader *content, int32_t *code) {
  uint8_t tag;
  size_t len;
  if (!ReadHeader(r, &tag, &len, code)) return false;
  if (tag != want) {
    *code = kCodeOther;
    return false;
  }
  *content = Reader{r.p, r.p + len};
  r.p += len;
  return true;
}

bool DecodeSigned(const Reader &c, int64_t *out) {
  size_t n = c.Left();
  if (n == 0 || n > 8) return false;
  int64_t v = (c.p[0] & 0x80) ? -1 : 0;
  for (size_t i = 0; i < n; ++i) v = static_cast<int64_t>((static_cast<uint64_t>(v) << 8) | c.p[i]);
  *out = v;
  return true;
}

// Counter32, Gauge32, TimeTicks and Unsigned32, read as agents send them:
// many leave out the zero pad octet, so one to four octets are the unsigned
// number they carry whatever their top bit, and of five octets the last four
// count. A content longer than five octets gives 0.
bool DecodeUnsigned32(const Reader &c, uint64_t *out) {
  size_t n = c.Left();
  if (n == 0) return false;
  if (n > 5) {
    *out = 0;
    return true;
  }
  // In 32-bit arithmetic the first of five octets falls out.
  uint32_t v = 0;
  for (size_t i = 0; i < n; ++i) v = (v << 8) | c.p[i];
  *out = v;
  return true;
}

// Counter64: up to eight octets read as the bits they carry (a set top bit
// is a large value sent without its pad); of nine octets the last eight
// count, and a longer content gives 0.
bool DecodeUnsigned64(const Reader &c, uint64_t *out) {
  size_t n = c.Left();
  if (n == 0) return false;
  if (n > 9) {
    *out = 0;
    return true;
  }
  uint64_t v = 0;
  for (size_t i = 0; i < n; ++i) v = (v << 8) | c.p[i];
  *out = v;
  return true;
}

// The PDU's own INTEGERs (request-id and the two after it, and the generic
// and specific trap of a Trap-PDU). An agent that sends a number of 32 bits
// unsigned writes it in five octets: the last four count, as for a bound
// INTEGER value, so that an enterprise trap numbered 2^31 or more arrives.
bool ReadInt32(Reader &r, int32_t *out, int32_t *code) {
  Reader c{};
  if (!Expect(r, 0x02, &c, code)) return false;
  if (c.Left() == 5) {
    uint32_t low = 0;
    for (const uint8_t *p = c.p + 1; p < c.end; ++p) low = (low << 8) | *p;
    *out = static_cast<int32_t>(low);
    return true;
  }
  int64_t v;
  if (!DecodeSigned(c, &v) || v < std::numeric_limits<int32_t>::min() ||
      v > std::numeric_limits<int32_t>::max()) {
    *code = kCodeOther;
    return false;
  }
  *out = static_cast<int32_t>(v);
  return true;
}

bool DecodeOid(const Reader &c, std::vector<uint32_t> *oid) {
  oid->clear();
  // An empty content is the identifier of the single arc 0.
  if (c.Left() == 0) {
    oid->push_back(0);
    return true;
  }
  // No identifier is longer on the wire, however its arcs are padded.
  if (c.Left() > kMaxWireOidOctets) return false;
  // Room for every arc at once (each octet ends at most one, the first two):
  // one allocation rather than one per doubling.
  oid->reserve(std::min<size_t>(c.Left() + 1, kMaxWireArcs + 1));
  uint64_t arc = 0;
  size_t digits = 0;
  for (const uint8_t *p = c.p; p < c.end; ++p) {
    // Leading 0x80 octets (a padded sub-identifier) add nothing; a value
    // beyond 32 bits fails before the 64-bit sum could overflow.
    arc = (arc << 7) | (*p & 0x7f);
    ++digits;
    if (arc > std::numeric_limits<uint32_t>::max()) return false;
    if (*p & 0x80) continue;
    if (oid->empty()) {
      uint32_t first = arc < 40 ? 0 : arc < 80 ? 1 : 2;
      oid->push_back(first);
      oid->push_back(static_cast<uint32_t>(arc - 40 * first));
    } else {
      oid->push_back(static_cast<uint32_t>(arc));
    }
    if (oid->size() > kMaxWireArcs) return false;
    arc = 0;
    digits = 0;
  }
  return digits == 0;  // the last sub-identifier must be complete
}

bool ReadValue(Reader &r, WireValue *value, int32_t *code) {
  uint8_t tag;
  size_t len;
  if (!ReadHeader(r, &tag, &len, code)) return false;
  Reader c{r.p, r.p + len};
  r.p += len;
  value->syntax = tag;
  bool ok = true;
  switch (tag) {
    case 0x02: {
      // Some agents send an unsigned number as an INTEGER: of five octets
      // the last four count (00 FF FF FF FF reads as -1), and a value that
      // fits no 32 bits otherwise reads as 0, so that the rest of the
      // answer is kept.
      int64_t v = 0;
      if (c.Left() == 0) {
        ok = false;
      } else if (DecodeSigned(c, &v) && v >= std::numeric_limits<int32_t>::min() &&
                 v <= std::numeric_limits<int32_t>::max()) {
      } else if (c.Left() == 5) {
        uint32_t low = 0;
        for (const uint8_t *p = c.p; p < c.end; ++p) low = (low << 8) | *p;
        v = static_cast<int32_t>(low);
      } else {
        v = 0;
      }
      value->number = ok ? v : 0;
      break;
    }
    case 0x41:
    case 0x42:
    case 0x43:
    case 0x47: {
      uint64_t v;
      ok = DecodeUnsigned32(c, &v);
      value->number = ok ? static_cast<int64_t>(v) : 0;
      if (tag == 0x47) value->syntax = 0x42;  // UInteger32 reads as Unsigned32
      break;
    }
    case 0x46: {
      uint64_t v;
      ok = DecodeUnsigned64(c, &v);
      value->number = ok ? static_cast<int64_t>(v) : 0;
      break;
    }
    case 0x04:
    case 0x40:
    case 0x44:
    case 0x45:
      value->octets.assign(c.p, c.end);
      break;
    case 0x05:
    case 0x80:
    case 0x81:
    case 0x82:
      break;
    case 0x06:
      ok = DecodeOid(c, &value->oid);
      break;
    default:
      ok = false;
  }
  if (!ok) *code = kCodeOther;
  return ok;
}

bool ReadVarBinds(Reader &list, std::vector<WireVarBind> *out, int32_t *code) {
  while (list.Left() > 0) {
    Reader vb{};
    if (!Expect(list, 0x30, &vb, code)) return false;
    WireVarBind b;
    Reader name{};
    if (!Expect(vb, 0x06, &name, code)) return false;
    if (!DecodeOid(name, &b.name)) {
      *code = kCodeOther;
      return false;
    }
    if (!ReadValue(vb, &b.value, code)) return false;
    out->push_back(std::move(b));
  }
  return true;
}

bool DecodeTrapPdu(Reader &pdu, CommunityMessage *m, int32_t *code) {
  Reader c{};
  if (!Expect(pdu, 0x06, &c, code)) return false;
  if (!DecodeOid(c, &m->enterprise)) {
    *code = kCodeOther;
    return false;
  }
  if (!Expect(pdu, 0x40, &c, code)) return false;
  m->agentAddress.assign(c.p, c.end);
  if (!ReadInt32(pdu, &m->genericTrap, code) || !ReadInt32(pdu, &m->specificTrap, code)) return false;
  if (!Expect(pdu, 0x43, &c, code)) return false;
  uint64_t ticks;
  if (!DecodeUnsigned32(c, &ticks)) {
    *code = kCodeOther;
    return false;
  }
  m->timeStamp = static_cast<uint32_t>(ticks);
  Reader list{};
  if (!Expect(pdu, 0x30, &list, code)) return false;
  return ReadVarBinds(list, &m->varbinds, code);
}

// Reads one PDU (tag, length and content) of the given version; octets after
// it are ignored.
bool ReadPdu(Reader &r, int32_t version, CommunityMessage *m, int32_t *code) {
  uint8_t tag;
  size_t len;
  if (!ReadHeader(r, &tag, &len, code)) return false;
  Reader pdu{r.p, r.p + len};
  m->pduType = tag;
  if (version == 0 && tag == 0xA4) {
    if (!DecodeTrapPdu(pdu, m, code)) return false;
    *code = kCodeV1Trap;
    return true;
  }
  if (version == 0 && tag == 0xA5) {
    *code = kCodePduType;
    return false;
  }
  if (tag < 0xA0 || tag > 0xA8) {
    *code = kCodePduInvalid;
    return false;
  }
  if (!ReadInt32(pdu, &m->requestId, code) || !ReadInt32(pdu, &m->second, code) ||
      !ReadInt32(pdu, &m->third, code))
    return false;
  Reader list{};
  if (!Expect(pdu, 0x30, &list, code)) return false;
  return ReadVarBinds(list, &m->varbinds, code);
}

bool DecodeBody(const uint8_t *bytes, size_t length, int32_t version, CommunityMessage *m, int32_t *code) {
  if (!bytes || length == 0) {
    *code = kCodeOther;
    return false;
  }
  Reader all{bytes, bytes + length};
  Reader msg{};
  if (!Expect(all, 0x30, &msg, code)) return false;  // octets after the message are ignored
  if (msg.Left() < 3 || msg.p[0] != 0x02 || msg.p[1] != 0x01 || msg.p[2] != version) {
    *code = kCodeOther;
    return false;
  }
  msg.p += 3;
  m->version = version;
  Reader community{};
  if (!Expect(msg, 0x04, &community, code)) return false;
  m->community.assign(community.p, community.end);
  return ReadPdu(msg, version, m, code);
}

// What the decoders leave behind: on failure no community and no varbinds
// (SNMPv1 failures report 99); on success code 0, or the v1 Trap-PDU mark.
bool FinishDecoding(bool ok, int32_t version, CommunityMessage *message, int32_t *code) {
  if (!ok) {
    message->community.clear();
    message->varbinds.clear();
    if (version == 0) *code = kCodeOther;
    return false;
  }
  if (*code != kCodeV1Trap) *code = 0;
  return true;
}

// ---- writing, back to front ----

constexpr uint32_t kUsualMessage = 512;

class BackWriter {
 public:
  // Room for a usual message; a larger one grows the buffer as it goes.
  explicit BackWriter(uint32_t limit) : limit_(limit) {
    out_.reserve(std::min<uint32_t>(limit, kUsualMessage));
  }
  [[nodiscard]] size_t Size() const { return out_.size(); }
  [[nodiscard]] bool Ok() const { return ok_; }

  void Bytes(const uint8_t *p, size_t n) {
    for (size_t i = n; i > 0; --i) out_.push_back(p[i - 1]);
  }
  void Byte(uint8_t b) { out_.push_back(b); }
  // Closes an element whose content started at size mark: length and tag.
  void Wrap(uint8_t tag, size_t mark) {
    Length(out_.size() - mark);
    Byte(tag);
    Check();
  }
  void Length(size_t len) {
    if (len < 0x80) {
      Byte(static_cast<uint8_t>(len));
      return;
    }
    uint8_t n = 0;
    for (size_t v = len; v; v >>= 8, ++n) Byte(static_cast<uint8_t>(v));
    Byte(static_cast<uint8_t>(0x80 | n));
  }
  void Signed(uint8_t tag, int64_t v) {
    size_t mark = out_.size();
    for (;;) {
      uint8_t b = static_cast<uint8_t>(v);
      Byte(b);
      int64_t rest = v >> 8;
      if ((rest == 0 && !(b & 0x80)) || (rest == -1 && (b & 0x80))) break;
      v = rest;
    }
    Wrap(tag, mark);
  }
  void Unsigned(uint8_t tag, uint64_t v) {
    size_t mark = out_.size();
    do {
      Byte(static_cast<uint8_t>(v));
      v >>= 8;
    } while (v);
    if (out_.back() & 0x80) Byte(0);
    Wrap(tag, mark);
  }
  void Octets(uint8_t tag, const std::vector<uint8_t> &bytes) {
    size_t mark = out_.size();
    Bytes(bytes.data(), bytes.size());
    Wrap(tag, mark);
  }
  void Oid(const std::vector<uint32_t> &arcs) {
    size_t mark = out_.size();
    // Fewer than two arcs are written as if the missing ones were 0.
    for (size_t i = arcs.size(); i > 2; --i) Arc(arcs[i - 1]);
    const uint32_t first = arcs.empty() ? 0 : arcs[0];
    const uint32_t second = arcs.size() < 2 ? 0 : arcs[1];
    Arc(static_cast<uint64_t>(std::min<uint32_t>(first, 2)) * 40 + second);
    Wrap(0x06, mark);
  }
  // Hands the bytes over in wire order (the writer is spent).
  void Finish(std::vector<uint8_t> *out) {
    std::reverse(out_.begin(), out_.end());
    out->swap(out_);
  }

 private:
  void Arc(uint64_t v) {
    Byte(static_cast<uint8_t>(v & 0x7f));
    for (v >>= 7; v; v >>= 7) Byte(static_cast<uint8_t>(0x80 | (v & 0x7f)));
  }
  void Check() {
    if (out_.size() >= limit_) ok_ = false;
  }
  std::vector<uint8_t> out_;
  uint32_t limit_;
  bool ok_ = true;
};

void WriteValue(BackWriter &w, const WireValue &v) {
  switch (v.syntax) {
    case 0x02:
      w.Signed(0x02, v.number);
      break;
    case 0x41:
    case 0x42:
    case 0x43:
      w.Unsigned(static_cast<uint8_t>(v.syntax), static_cast<uint32_t>(v.number));
      break;
    case 0x46:
      w.Unsigned(0x46, static_cast<uint64_t>(v.number));
      break;
    case 0x06:
      w.Oid(v.oid);
      break;
    case 0x04:
    case 0x40:
    case 0x44:
    case 0x45:
      w.Octets(static_cast<uint8_t>(v.syntax), v.octets);
      break;
    default:  // NULL and the exceptions carry no content
      w.Octets(static_cast<uint8_t>(v.syntax), {});
  }
}

void WriteVarBinds(BackWriter &w, const std::vector<WireVarBind> &list) {
  size_t listMark = w.Size();
  for (size_t i = list.size(); i > 0 && w.Ok(); --i) {
    size_t mark = w.Size();
    WriteValue(w, list[i - 1].value);
    w.Oid(list[i - 1].name);
    w.Wrap(0x30, mark);
  }
  w.Wrap(0x30, listMark);
}

// Writes the PDU of the given version. A v1 GetBulkRequest leaves as
// GetNextRequest with both INTEGERs 0; a v1 Trap-PDU from the trap fields; a
// v1 SNMPv2-Trap cannot be written (code 10).
bool WritePdu(BackWriter &w, const CommunityMessage &m, int32_t version, int32_t *code) {
  if (version == 0 && m.pduType == 0xA6) {
    *code = kCodePduType;
    return false;
  }
  size_t pduMark = w.Size();
  WriteVarBinds(w, m.varbinds);
  uint8_t tag = static_cast<uint8_t>(m.pduType);
  if (version == 0 && m.pduType == 0xA4) {
    w.Unsigned(0x43, m.timeStamp);
    w.Signed(0x02, m.specificTrap);
    w.Signed(0x02, m.genericTrap);
    std::vector<uint8_t> agent = m.agentAddress;
    if (agent.size() != 4) agent.assign(4, 0);
    w.Octets(0x40, agent);
    w.Oid(m.enterprise);
  } else {
    bool bulkAsNext = version == 0 && m.pduType == 0xA5;
    if (bulkAsNext) tag = 0xA1;
    w.Signed(0x02, bulkAsNext ? 0 : m.third);
    w.Signed(0x02, bulkAsNext ? 0 : m.second);
    w.Signed(0x02, m.requestId);
  }
  w.Wrap(tag, pduMark);
  return true;
}

bool FinishEncoding(BackWriter &w, std::vector<uint8_t> *out, int32_t *code) {
  if (!w.Ok()) {
    *code = kCodeTooBig;
    return false;
  }
  w.Finish(out);
  return true;
}

}  // namespace

bool ReadMessageVersion(const uint8_t *bytes, size_t length, int32_t *version, size_t *headerLength,
                        int32_t *code) {
  if (!bytes || length == 0 || bytes[0] != 0x30) {
    *code = kCodeMalformed;
    return false;
  }
  Reader r{bytes, bytes + length};
  uint8_t tag;
  size_t len;
  int32_t ignored;
  if (!ReadHeader(r, &tag, &len, &ignored)) {
    *code = kCodeMalformed;
    return false;
  }
  Reader msg{r.p, r.p + len};
  Reader c{};
  int64_t v;
  if (!Expect(msg, 0x02, &c, &ignored) || !DecodeSigned(c, &v) || v < 0 || v > 0x7fffffff) {
    *code = kCodeMalformed;
    return false;
  }
  *version = static_cast<int32_t>(v);
  if (headerLength) *headerLength = static_cast<size_t>(c.end - bytes);
  return true;
}

bool DecodeCommunityMessage(const uint8_t *bytes, size_t length, int32_t version, CommunityMessage *message,
                            int32_t *code) {
  *code = 0;
  *message = CommunityMessage{};
  return FinishDecoding(DecodeBody(bytes, length, version, message, code), version, message, code);
}

bool DecodePdu(const uint8_t *bytes, size_t length, int32_t version, CommunityMessage *message,
               int32_t *code) {
  *code = 0;
  *message = CommunityMessage{};
  message->version = version;
  Reader r{bytes, bytes + length};
  bool ok = bytes != nullptr && ReadPdu(r, version, message, code);
  return FinishDecoding(ok, version, message, code);
}

bool EncodeCommunityMessage(const CommunityMessage &m, uint32_t maxSize, std::vector<uint8_t> *out,
                            int32_t *code) {
  *code = 0;
  BackWriter w(maxSize);
  if (!WritePdu(w, m, m.version, code)) return false;
  w.Octets(0x04, m.community);
  w.Signed(0x02, m.version);
  w.Wrap(0x30, 0);
  return FinishEncoding(w, out, code);
}

bool EncodePdu(const CommunityMessage &m, int32_t version, uint32_t maxSize, std::vector<uint8_t> *out,
               int32_t *code) {
  *code = 0;
  BackWriter w(maxSize);
  if (!WritePdu(w, m, version, code)) return false;
  return FinishEncoding(w, out, code);
}

bool DecodeValue(const uint8_t *bytes, size_t length, WireValue *value, int32_t *code) {
  *code = 0;
  *value = WireValue{};
  Reader r{bytes, bytes + length};
  if (!ReadValue(r, value, code)) return false;
  if (r.Left() != 0) {
    *code = kCodeOther;
    return false;
  }
  return true;
}

void EncodeValue(const WireValue &value, std::vector<uint8_t> *out) {
  BackWriter w(std::numeric_limits<uint32_t>::max());
  WriteValue(w, value);
  w.Finish(out);
}

}  // namespace conduit
