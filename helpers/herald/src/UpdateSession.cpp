// Building, packing and enciphering the update session block.
#include "UpdateSession.h"

#include <cstring>

#include "crypto/crypt_session.h"

namespace kxupdatesession {

std::string ReduceIdentification(std::string_view text) {
  std::string kept;
  for (char c : text) {
    if (c == ' ' || c == '.' || c == ';' || c == ':' || c == '-' || c == '_') continue;
    kept += c;
  }
  std::string reduced;
  for (size_t i = 0; i < kept.size(); i += 2) reduced += kept[i];
  return reduced;
}

void CMIBUpdateSession::SetNames(std::string_view first, std::string_view second) {
  std::string joined = ReduceIdentification(first) + ReduceIdentification(second);
  nameCharacters.fill(0);
  std::memcpy(nameCharacters.data(), joined.data(), std::min(joined.size(), kNameCharacters));
}

void CMIBUpdateSession::Pack() {
  uint8_t *out = block_.data();
  const uint32_t client = static_cast<uint32_t>(clientNumber);
  for (int i = 0; i < 4; ++i) out[i] = static_cast<uint8_t>(client >> (8 * i));
  out[4] = kind;
  std::memcpy(out + 5, identBytes1to4.data(), 4);
  std::memcpy(out + 9, identBytes5and6.data(), 2);
  std::memcpy(out + 11, &localAddress, 4);
  std::memcpy(out + 15, nameCharacters.data(), kNameCharacters);
}

std::optional<std::array<uint8_t, kSessionBlockSize>> EncipherBlock(
    const std::array<uint8_t, kSessionBlockSize> &block, const std::array<uint8_t, 16> &key) {
  using namespace korinexcrypt;
  int32_t session = 0;
  int32_t error = 0;
  if (!CryptCreateSession(kCryptBlowfish, kBlowfishCfb, 0, &session, &error)) return std::nullopt;
  CryptParams params{};
  params.size = kCryptParamsSize;
  params.algorithm = kCryptBlowfish;
  params.input = block.data();
  params.inputLength = static_cast<uint32_t>(block.size());
  params.key = key.data();
  params.keyLength = static_cast<uint32_t>(key.size());
  std::optional<std::array<uint8_t, kSessionBlockSize>> result;
  if (CryptProcess(static_cast<uint32_t>(session), &params, &error) && params.output &&
      params.outputLength >= kSessionBlockSize) {
    result.emplace();
    std::memcpy(result->data(), params.output, kSessionBlockSize);
  }
  CryptCloseSession(static_cast<uint32_t>(session), &error);
  if (params.output) CryptFreeOutput(&params.output);
  return result;
}

std::string HexText(const uint8_t *bytes, size_t length) {
  static const char kDigits[] = "0123456789abcdef";
  std::string text;
  text.reserve(length * 2);
  for (size_t i = 0; i < length; ++i) {
    text += kDigits[bytes[i] >> 4];
    text += kDigits[bytes[i] & 15];
  }
  return text;
}

}  // namespace kxupdatesession
