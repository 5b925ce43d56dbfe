// The session text that identifies an installation to the update service:
// a 25-byte block, enciphered with Blowfish in CFB-64 mode under the update
// key and written as 50 lower-case hexadecimal digits.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kxupdatesession {

inline constexpr size_t kSessionBlockSize = 25;
inline constexpr size_t kNameCharacters = 10;

class CMIBUpdateSession {
 public:
  CMIBUpdateSession() = default;
  virtual ~CMIBUpdateSession() = default;

  uint8_t kind = 1;
  int32_t clientNumber = 0;
  uint32_t localAddress = 0;  // IPv4 address in network byte order, as it sits in memory
  std::array<uint8_t, 4> identBytes1to4{};
  std::array<uint8_t, 2> identBytes5and6{};
  std::array<char, kNameCharacters> nameCharacters{};

  // Fills nameCharacters from the two identification texts.
  void SetNames(std::string_view first, std::string_view second);
  // Lays the fields out as the 25-byte block.
  void Pack();
  [[nodiscard]] const std::array<uint8_t, kSessionBlockSize> &Block() const { return block_; }
  [[nodiscard]] size_t BlockLength() const { return block_.size(); }

 private:
  std::array<uint8_t, kSessionBlockSize> block_{};
};

// An identification text without blanks and ".;:-_", then only the
// characters at even positions of what remains.
[[nodiscard]] std::string ReduceIdentification(std::string_view text);

// Enciphers the packed block under the key; nullopt when the cipher fails.
[[nodiscard]] std::optional<std::array<uint8_t, kSessionBlockSize>> EncipherBlock(
    const std::array<uint8_t, kSessionBlockSize> &block, const std::array<uint8_t, 16> &key);

// The bytes as lower-case hexadecimal, two digits per byte.
[[nodiscard]] std::string HexText(const uint8_t *bytes, size_t length);

}  // namespace kxupdatesession
