// SNMPv3 messages without authentication written and read byte by byte, and
// a UDP peer on loopback that sends and receives them: for tests that need
// a message field that no agent or manager lets them choose (msgMaxSize, a
// late answer with a given msgID).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "testsupport/ber_builder.h"
#include "testsupport/udp_socket.h"

namespace rawv3 {

using Bytes = std::vector<uint8_t>;

using kxber::Int;
using kxber::Oid;
using kxber::Tlv;

inline Bytes Octets(const std::string &text) {
  return kxber::Str(text);
}

struct Message {
  int32_t msgId = 1;
  int64_t msgMaxSize = 65507;
  uint8_t flags = 0x04;  // noAuthNoPriv, reportable
  Bytes engineId;
  std::optional<Bytes> contextEngineId;  // the engine identifier when not given
  std::string user;
  uint8_t pduTag = 0xA0;
  int32_t requestId = 1;
  int32_t errorStatus = 0;
  int32_t errorIndex = 0;
  // Each binding: its name, and its value as a whole TLV (05 00 for NULL).
  std::vector<std::pair<std::vector<uint32_t>, Bytes>> bindings;
  size_t size = 0;  // of the whole message, when read
};

inline Bytes Write(const Message &m) {
  Bytes header = Int(m.msgId);
  for (const Bytes &part : {Int(m.msgMaxSize), Tlv(0x04, Bytes{m.flags}), Int(3)})
    header.insert(header.end(), part.begin(), part.end());
  Bytes usm = Tlv(0x04, m.engineId);
  for (const Bytes &part : {Int(0), Int(0), Octets(m.user), Octets(""), Octets("")})
    usm.insert(usm.end(), part.begin(), part.end());
  Bytes list;
  for (const auto &[name, value] : m.bindings) {
    Bytes binding = Oid(name);
    binding.insert(binding.end(), value.begin(), value.end());
    Bytes vb = Tlv(0x30, binding);
    list.insert(list.end(), vb.begin(), vb.end());
  }
  Bytes pdu = Int(m.requestId);
  for (const Bytes &part : {Int(m.errorStatus), Int(m.errorIndex), Tlv(0x30, list)})
    pdu.insert(pdu.end(), part.begin(), part.end());
  Bytes scoped = Tlv(0x04, m.contextEngineId.value_or(m.engineId));
  for (const Bytes &part : {Octets(""), Tlv(m.pduTag, pdu)})
    scoped.insert(scoped.end(), part.begin(), part.end());
  Bytes whole = Int(3);
  for (const Bytes &part : {Tlv(0x30, header), Tlv(0x04, Tlv(0x30, usm)), Tlv(0x30, scoped)})
    whole.insert(whole.end(), part.begin(), part.end());
  return Tlv(0x30, whole);
}

// A cursor over BER elements; every read is checked against the end.
struct Reader {
  const uint8_t *p;
  const uint8_t *end;
  bool Next(uint8_t *tag, Reader *content) {
    if (end - p < 2) return false;
    *tag = p[0];
    size_t n = p[1];
    const uint8_t *q = p + 2;
    if (n & 0x80) {
      size_t count = n & 0x7F;
      if (count == 0 || count > 4 || static_cast<size_t>(end - q) < count) return false;
      n = 0;
      for (size_t i = 0; i < count; ++i) n = n << 8 | *q++;
    }
    if (static_cast<size_t>(end - q) < n) return false;
    *content = Reader{q, q + n};
    p = q + n;
    return true;
  }
  bool Integer(int64_t *v) {
    uint8_t tag;
    Reader c{};
    if (!Next(&tag, &c) || tag != 0x02 || c.p == c.end) return false;
    *v = (*c.p & 0x80) ? -1 : 0;
    for (; c.p < c.end; ++c.p) *v = *v * 256 + *c.p;
    return true;
  }
};

// Reads a message without privacy; false when it is not one.
inline bool Read(const Bytes &bytes, Message *m) {
  Reader r{bytes.data(), bytes.data() + bytes.size()};
  Reader whole{}, header{}, flags{}, sec{}, usm{}, scoped{}, field{}, pdu{}, list{};
  uint8_t tag = 0;
  int64_t v = 0;
  if (!r.Next(&tag, &whole) || tag != 0x30 || !whole.Integer(&v) || v != 3) return false;
  if (!whole.Next(&tag, &header) || !header.Integer(&v)) return false;
  m->msgId = static_cast<int32_t>(v);
  if (!header.Integer(&m->msgMaxSize) || !header.Next(&tag, &flags) || flags.end - flags.p != 1) return false;
  m->flags = *flags.p;
  if (!whole.Next(&tag, &sec) || !sec.Next(&tag, &usm)) return false;
  if (!usm.Next(&tag, &field)) return false;
  m->engineId.assign(field.p, field.end);
  if (!usm.Integer(&v) || !usm.Integer(&v) || !usm.Next(&tag, &field)) return false;
  m->user.assign(field.p, field.end);
  if (!whole.Next(&tag, &scoped) || tag != 0x30 || !scoped.Next(&tag, &field) || !scoped.Next(&tag, &field))
    return false;
  if (!scoped.Next(&m->pduTag, &pdu) || !pdu.Integer(&v)) return false;
  m->requestId = static_cast<int32_t>(v);
  if (!pdu.Integer(&v)) return false;
  m->errorStatus = static_cast<int32_t>(v);
  if (!pdu.Integer(&v)) return false;
  m->errorIndex = static_cast<int32_t>(v);
  if (!pdu.Next(&tag, &list)) return false;
  m->bindings.clear();
  Reader vb{};
  while (list.Next(&tag, &vb)) m->bindings.push_back({{}, Bytes(vb.p, vb.end)});
  m->size = bytes.size();
  return true;
}

// A UDP socket on 127.0.0.1 that takes and sends whole messages.
using Peer = kxtest::LoopbackUdpSocket;

}  // namespace rawv3
