// The compare session file: a 128-byte text header, then the left and the
// right module name with their "is file" flags in the framework archive's
// string format. Reading is bounded by the bytes at hand.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace atlas {

// Archive strings: a one-byte length, or 0xFF and a 16-bit one, or 0xFF
// 0xFFFF and a 32-bit one; 0xFF 0xFFFE first marks UTF-16 characters.
void ArchiveWriteString(std::string &out, std::string_view text);
void ArchiveWriteInt32(std::string &out, int32_t value);

class ArchiveReader {
 public:
  explicit ArchiveReader(std::string_view bytes) : bytes_(bytes) {}
  // False when the bytes end before the value (or a length exceeds them).
  bool ReadString(std::string &text);
  bool ReadInt32(int32_t &value);
  size_t Left() const { return bytes_.size() - pos_; }

 private:
  bool Take(size_t count, std::string_view &part);
  bool ReadU8(uint8_t &value);
  bool ReadU16(uint16_t &value);
  bool ReadU32(uint32_t &value);
  std::string_view bytes_;
  size_t pos_ = 0;
};

struct CompareSession {
  std::string left;   // load name: "SmiFile:" + path when the flag is 1
  std::string right;
  int leftIsFile = 0;
  int rightIsFile = 0;
};

inline constexpr char kSessionHeaderText[] = "Korinex MibCompare Session";
inline constexpr char kSessionFileError[] = "Incorrect Mib Compare file.";

// The file's bytes for two load names; "SmiFile:" is stripped into flag 1.
std::string WriteCompareSession(const std::string &leftLoadName, const std::string &rightLoadName);

enum class SessionReadResult { Ok, BadHeader, Truncated };
// Reads a session; the names come back as paths or module names with their
// flags (the "SmiFile:" prefix is not put back).
SessionReadResult ReadCompareSession(std::string_view bytes, CompareSession &session);

}  // namespace atlas
