// The compare session file and the archive strings it is made of.
#include "atlascompare/SessionFile.h"

#include <cstring>

#include "platform/text.h"

namespace atlas {

namespace {
constexpr size_t kHeaderSize = 128;
constexpr std::string_view kSmiFile = "SmiFile:";

}  // namespace

void ArchiveWriteInt32(std::string &out, int32_t value) {
  uint32_t v = static_cast<uint32_t>(value);
  for (int i = 0; i < 4; ++i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
}

void ArchiveWriteString(std::string &out, std::string_view text) {
  size_t n = text.size();
  if (n < 0xFF) {
    out += static_cast<char>(n);
  } else if (n < 0xFFFE) {
    out += '\xFF';
    out += static_cast<char>(n & 0xFF);
    out += static_cast<char>(n >> 8);
  } else {
    out += "\xFF\xFF\xFF";
    ArchiveWriteInt32(out, static_cast<int32_t>(n));
  }
  out.append(text);
}

bool ArchiveReader::Take(size_t count, std::string_view &part) {
  if (count > Left()) return false;
  part = bytes_.substr(pos_, count);
  pos_ += count;
  return true;
}

bool ArchiveReader::ReadU8(uint8_t &value) {
  std::string_view part;
  if (!Take(1, part)) return false;
  value = static_cast<uint8_t>(part[0]);
  return true;
}

bool ArchiveReader::ReadU16(uint16_t &value) {
  std::string_view part;
  if (!Take(2, part)) return false;
  value = static_cast<uint16_t>(static_cast<uint8_t>(part[0]) | (static_cast<uint8_t>(part[1]) << 8));
  return true;
}

bool ArchiveReader::ReadU32(uint32_t &value) {
  std::string_view part;
  if (!Take(4, part)) return false;
  value = 0;
  for (int i = 3; i >= 0; --i) value = (value << 8) | static_cast<uint8_t>(part[i]);
  return true;
}

bool ArchiveReader::ReadInt32(int32_t &value) {
  uint32_t v = 0;
  if (!ReadU32(v)) return false;
  value = static_cast<int32_t>(v);
  return true;
}

bool ArchiveReader::ReadString(std::string &text) {
  bool wide = false;
  uint32_t length = 0;
  uint8_t first = 0;
  if (!ReadU8(first)) return false;
  if (first < 0xFF) {
    length = first;
  } else {
    uint16_t second = 0;
    if (!ReadU16(second)) return false;
    if (second == 0xFFFE) {
      // UTF-16 marker; the character count's own prefix follows.
      wide = true;
      if (!ReadU8(first)) return false;
      if (first < 0xFF) {
        length = first;
      } else {
        if (!ReadU16(second)) return false;
        if (second == 0xFFFF) {
          if (!ReadU32(length)) return false;
        } else {
          length = second;
        }
      }
    } else if (second == 0xFFFF) {
      if (!ReadU32(length)) return false;
    } else {
      length = second;
    }
  }
  // Lengths are checked against what is left before anything is allocated.
  uint64_t bytes = wide ? uint64_t{length} * 2 : length;
  if (bytes > Left()) return false;
  std::string_view part;
  Take(static_cast<size_t>(bytes), part);
  if (!wide) {
    text.assign(part);
    return true;
  }
  std::u16string units;
  units.reserve(length);
  for (size_t i = 0; i < length; ++i)
    units += static_cast<char16_t>(static_cast<uint8_t>(part[2 * i]) | (static_cast<uint8_t>(part[2 * i + 1]) << 8));
  text = kx::Utf16ToUtf8(units);
  return true;
}

std::string WriteCompareSession(const std::string &leftLoadName, const std::string &rightLoadName) {
  std::string out(kHeaderSize, '\0');
  std::memcpy(out.data(), kSessionHeaderText, sizeof kSessionHeaderText - 1);
  out[26] = 1;
  for (const std::string *name : {&leftLoadName, &rightLoadName}) {
    bool file = name->compare(0, kSmiFile.size(), kSmiFile) == 0;
    ArchiveWriteString(out, file ? std::string_view(*name).substr(kSmiFile.size()) : std::string_view(*name));
    ArchiveWriteInt32(out, file ? 1 : 0);
  }
  return out;
}

SessionReadResult ReadCompareSession(std::string_view bytes, CompareSession &session) {
  if (bytes.size() <= kHeaderSize || bytes.substr(0, 26) != std::string_view(kSessionHeaderText) ||
      static_cast<uint8_t>(bytes[26]) != 1)
    return SessionReadResult::BadHeader;
  ArchiveReader reader(bytes.substr(kHeaderSize));
  CompareSession read;
  int32_t leftFlag = 0, rightFlag = 0;
  if (!reader.ReadString(read.left) || !reader.ReadInt32(leftFlag) || !reader.ReadString(read.right) ||
      !reader.ReadInt32(rightFlag))
    return SessionReadResult::Truncated;
  read.leftIsFile = leftFlag;
  read.rightIsFile = rightFlag;
  session = std::move(read);
  return SessionReadResult::Ok;
}

}  // namespace atlas
