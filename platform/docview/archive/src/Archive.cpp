// The framework archive's byte encoding.
#include "kxdocview/Archive.h"

#include "platform/text.h"

namespace kx::docview {

namespace {
// This value also has kClassTagBit set, so ClassTag must compare against it before testing the
// bit.
constexpr uint16_t kNewClassTag = 0xFFFF;
constexpr uint16_t kClassTagBit = 0x8000;
// Index 0x7FFF is left out because 0x8000 | 0x7FFF would equal kNewClassTag.
constexpr uint32_t kMaxSmallIndex = 0x7FFE;
// Length otherwise returns at most a 32-bit value, so no real length can equal this marker.
constexpr uint64_t kWideMarker = ~0ull;
const char kShortInput[] = "The archive ends before its data.";
const char kBadTag[] = "The archive names an unknown class.";
}  // namespace

void ArchiveWriter::Bytes(const void *data, size_t size) { out_.append(static_cast<const char *>(data), size); }

void ArchiveWriter::U8(uint8_t value) { out_ += static_cast<char>(value); }

// The low byte goes first: 0x1234 is written as 34 12. U32 and U64 build on this order.
void ArchiveWriter::U16(uint16_t value) {
  U8(static_cast<uint8_t>(value));
  U8(static_cast<uint8_t>(value >> 8));
}

void ArchiveWriter::U32(uint32_t value) {
  U16(static_cast<uint16_t>(value));
  U16(static_cast<uint16_t>(value >> 16));
}

void ArchiveWriter::U64(uint64_t value) {
  U32(static_cast<uint32_t>(value));
  U32(static_cast<uint32_t>(value >> 32));
}

void ArchiveWriter::String(std::string_view text) {
  size_t n = text.size();
  // The form follows the length: 254 takes one byte, 255 becomes FF FF 00. Lengths from 0xFFFE
  // move to the 32-bit form because a 16-bit 0xFFFE tells Length that UTF-16 follows.
  if (n < 0xFF) {
    U8(static_cast<uint8_t>(n));
  } else if (n < 0xFFFE) {
    U8(0xFF);
    U16(static_cast<uint16_t>(n));
  } else {
    U8(0xFF);
    U16(0xFFFF);
    U32(static_cast<uint32_t>(n));
  }
  Bytes(text.data(), n);
}

// Unlike String there is no one-byte form, and 0xFFFE is an ordinary value here. 0xFFFF is the
// escape, so that count itself is written as FF FF, then FF FF 00 00.
void ArchiveWriter::Count(uint64_t count) {
  if (count < 0xFFFF) {
    U16(static_cast<uint16_t>(count));
    return;
  }
  U16(0xFFFF);
  if (count < 0xFFFFFFFFull) {
    U32(static_cast<uint32_t>(count));
    return;
  }
  U32(0xFFFFFFFFu);
  U64(count);
}

void ArchiveWriter::ClassTag(std::string_view className, uint16_t schema) {
  auto known = classes_.find(className);
  if (known != classes_.end()) {
    U16(static_cast<uint16_t>(kClassTagBit | known->second));
  } else {
    U16(kNewClassTag);
    U16(schema);
    U16(static_cast<uint16_t>(className.size()));
    Bytes(className.data(), className.size());
    // Classes and objects draw from one counter, so a new class uses two numbers and a repeated
    // one uses a single number. The reader must advance in the same steps or later references
    // miss.
    classes_.emplace(std::string(className), nextIndex_++);
  }
  ++nextIndex_;  // the object itself
}

ArchiveReader::ArchiveReader(std::string_view bytes, size_t position)
    : bytes_(bytes), position_(position <= bytes.size() ? position : bytes.size()) {}

void ArchiveReader::Need(uint64_t count) const {
  // The comparison comes before Take narrows count to size_t, and a failed check leaves the
  // position unmoved.
  if (count > Left()) throw ArchiveError(kShortInput);
}

std::string_view ArchiveReader::Take(uint64_t count) {
  Need(count);
  std::string_view part = bytes_.substr(position_, static_cast<size_t>(count));
  position_ += static_cast<size_t>(count);
  return part;
}

uint8_t ArchiveReader::U8() { return static_cast<uint8_t>(Take(1)[0]); }

uint16_t ArchiveReader::U16() {
  std::string_view b = Take(2);
  return static_cast<uint16_t>(static_cast<uint8_t>(b[0]) | (static_cast<uint8_t>(b[1]) << 8));
}

uint32_t ArchiveReader::U32() {
  // The halves are read in separate statements because the operands of | have no fixed evaluation
  // order.
  uint32_t low = U16();
  return low | (static_cast<uint32_t>(U16()) << 16);
}

uint64_t ArchiveReader::U64() {
  uint64_t low = U32();
  return low | (static_cast<uint64_t>(U32()) << 32);
}

uint64_t ArchiveReader::Length() {
  uint8_t first = U8();
  if (first < 0xFF) return first;
  uint16_t second = U16();
  if (second < 0xFFFE) return second;
  if (second == 0xFFFE) return kWideMarker;
  return U32();
}

std::string ArchiveReader::String() {
  uint64_t length = Length();
  if (length != kWideMarker) return std::string(Take(length));
  uint64_t units = Length();
  if (units == kWideMarker) throw ArchiveError(kShortInput);
  // Each unit takes two bytes. Checking before reserve keeps a huge count from allocating memory,
  // and the loop below cannot run short.
  if (units > Left() / 2) throw ArchiveError(kShortInput);
  std::u16string text;
  text.reserve(static_cast<size_t>(units));
  for (uint64_t i = 0; i < units; ++i) text += static_cast<char16_t>(U16());
  return kx::Utf16ToUtf8(text);
}

uint64_t ArchiveReader::Count() {
  uint64_t n = U16();
  if (n != 0xFFFF) return n;
  n = U32();
  if (n != 0xFFFFFFFFu) return n;
  return U64();
}

uint64_t ArchiveReader::Checked(uint64_t count, size_t minBytes) const {
  // Dividing avoids the wraparound that count * minBytes could have. A minBytes of 0 turns the
  // check off.
  if (minBytes != 0 && count > Left() / minBytes) throw ArchiveError(kShortInput);
  return count;
}

std::string ArchiveReader::ClassTag(uint16_t *schema) {
  uint16_t tag = U16();
  if (tag == kNewClassTag) {
    uint16_t classSchema = U16();
    uint16_t length = U16();
    std::string name(Take(length));
    // The name and index are checked before the map or counter changes.
    if (name.empty() || nextIndex_ > kMaxSmallIndex) throw ArchiveError(kBadTag);
    classes_.emplace(nextIndex_++, name);
    ++nextIndex_;  // the object itself
    if (schema) *schema = classSchema;
    return name;
  }
  if (!(tag & kClassTagBit)) throw ArchiveError(kBadTag);
  // Clearing the bit turns 0x8003 into index 3. Only class numbers are in the map, so an object's
  // number is refused.
  auto known = classes_.find(static_cast<uint32_t>(tag & ~kClassTagBit));
  if (known == classes_.end()) throw ArchiveError(kBadTag);
  // The writer refers to a known class by this tag however many objects came
  // before: a file past the small object numbers reads back as it was written.
  ++nextIndex_;
  // A reference carries no schema, so the caller gets 0 and must keep the one from the first tag.
  if (schema) *schema = 0;
  return known->second;
}

}  // namespace kx::docview
