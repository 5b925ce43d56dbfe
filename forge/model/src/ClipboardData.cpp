// The clipboard record: its byte layout, its block, and the process stamp
// that keeps another process's record from being resolved here.
#include "forgemodel/ClipboardData.h"

#include <sys/random.h>
#include <unistd.h>

#include <cstring>

namespace forge {

namespace {

// Turns a clipboard record into bytes and back, and finds the view it came from. Serialize and
// Deserialize handle the fields in the same order through the little-endian helpers, which move
// the caller's pointer past what they handled, so the two field lists must change together.
// ToGlobalMemory puts a 4-byte length in front, and FromGlobalMemory checks that length before
// decoding.
void Put32(uint8_t *&p, int32_t value) {
  // Shifting the unsigned form keeps the bit pattern of negative values: -1 is written as FF FF FF
  // FF, 258 as 02 01 00 00.
  auto v = static_cast<uint32_t>(value);
  for (int i = 0; i < 4; ++i) *p++ = static_cast<uint8_t>(v >> (8 * i));
}
void Put64(uint8_t *&p, uint64_t value) {
  for (int i = 0; i < 8; ++i) *p++ = static_cast<uint8_t>(value >> (8 * i));
}
int32_t Get32(const uint8_t *&p) {
  uint32_t v = 0;
  for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(*p++) << (8 * i);
  return static_cast<int32_t>(v);
}
uint64_t Get64(const uint8_t *&p) {
  uint64_t v = 0;
  for (int i = 0; i < 8; ++i) v |= static_cast<uint64_t>(*p++) << (8 * i);
  return v;
}

uint32_t DrawNonce() {
  uint32_t nonce = 0;
  // Zero is drawn again, so the low half of the stamp is never 0.
  while (nonce == 0) {
    if (getrandom(&nonce, sizeof nonce, 0) != static_cast<ssize_t>(sizeof nonce)) nonce = 0x5A17C3E1u;
  }
  return nonce;
}

}  // namespace

uint64_t ThisProcessStamp() {
  // Drawn on the first call and then kept, so the stamp stays the same for the life of the
  // process.
  static const uint32_t nonce = DrawNonce();
  return (static_cast<uint64_t>(static_cast<uint32_t>(getpid())) << 32) | nonce;
}

uint64_t ClipboardViewRegistry::Register(ClipboardSource *view) {
  if (view == nullptr) return 0;
  // Each call takes a new id, so a view registered twice has two.
  uint64_t id = nextId_++;
  views_[id] = view;
  return id;
}

ClipboardSource *ClipboardViewRegistry::Find(uint64_t id) const {
  auto it = views_.find(id);
  return it == views_.end() ? nullptr : it->second;
}

std::array<uint8_t, CClipboardData::kRecordSize> CClipboardData::Serialize() const {
  std::array<uint8_t, kRecordSize> bytes{};
  uint8_t *p = bytes.data();
  Put32(p, operation);
  Put32(p, kind);
  Put32(p, source);
  Put32(p, reservedB);
  Put32(p, reservedA);
  Put64(p, item);
  Put64(p, reservedC);
  Put64(p, window);
  Put32(p, reservedD);
  Put32(p, reservedE);
  Put32(p, reservedF);
  Put32(p, smiVersion);  // the record's last 4 bytes stay zero
  return bytes;
}

std::optional<CClipboardData> CClipboardData::Deserialize(std::span<const uint8_t> bytes) {
  // Longer input is accepted; the bytes past the fields are not read.
  if (bytes.size() < kRecordSize) return std::nullopt;
  CClipboardData record;
  const uint8_t *p = bytes.data();
  record.operation = Get32(p);
  record.kind = Get32(p);
  record.source = Get32(p);
  record.reservedB = Get32(p);
  record.reservedA = Get32(p);
  record.item = Get64(p);
  record.reservedC = Get64(p);
  record.window = Get64(p);
  record.reservedD = Get32(p);
  record.reservedE = Get32(p);
  record.reservedF = Get32(p);
  record.smiVersion = Get32(p);
  return record;
}

std::vector<uint8_t> CClipboardData::ToGlobalMemory() const {
  std::array<uint8_t, kRecordSize> record = Serialize();
  std::vector<uint8_t> block(4 + record.size());
  uint8_t *p = block.data();
  Put32(p, static_cast<int32_t>(record.size()));
  std::memcpy(p, record.data(), record.size());
  return block;
}

std::optional<CClipboardData> CClipboardData::FromGlobalMemory(std::span<const uint8_t> block) {
  if (block.size() < 4) return std::nullopt;
  const uint8_t *p = block.data();
  auto length = static_cast<uint32_t>(Get32(p));
  // The check above keeps the subtraction from wrapping. A negative length, read as unsigned, is
  // huge and is refused here.
  if (length > block.size() - 4) return std::nullopt;
  return Deserialize(block.subspan(4, length));
}

ClipboardSource *CClipboardData::ResolveWindow(const ClipboardViewRegistry &registry) const {
  if (!IsFromThisProcess()) return nullptr;
  return registry.Find(window);
}

}  // namespace forge
