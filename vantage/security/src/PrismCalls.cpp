// Prism's conversions for the SNMPv3 users.
#include "PrismCalls.h"

#include "platform/text.h"
#include "prism/prism.h"

namespace {

using Converter = int (*)(const WCHAR *, BYTE *, int, int *);

// Wraps the Prism library's C-style calls in functions that take strings and vectors and return a
// bool. Text is converted to UTF-16 and handed to a converter, while the crypto calls write into a
// fixed-size buffer that TakeResult trims to the reported length. Outputs are written only on
// success, so a caller's old value survives a failure. Prism's error codes stay in local variables
// and do not reach the caller.
bool OctetsFromText(Converter convert, const std::string &text, int capacity, std::vector<BYTE> *octets) {
  if (capacity < 1) return false;
  const std::u16string wide = kx::Utf8ToUtf16(text);
  std::vector<BYTE> buffer(static_cast<size_t>(capacity));
  int count = 0;
  // The count is checked before the resize; one above capacity would make the vector grow with
  // zeros that Prism never wrote.
  if (!convert(wide.c_str(), buffer.data(), capacity, &count) || count < 0 || count > capacity) return false;
  buffer.resize(static_cast<size_t>(count));
  *octets = std::move(buffer);
  return true;
}

}  // namespace

bool PrismOctetsFromText(const std::string &text, int capacity, std::vector<BYTE> *octets) {
  return OctetsFromText(&StringToOctetsW, text, capacity, octets);
}

bool PrismOctetsFromTextStrict(const std::string &text, int capacity, std::vector<BYTE> *octets) {
  return OctetsFromText(&StringToOctetsExW, text, capacity, octets);
}

bool PrismUint32FromText(const std::string &text, uint32_t *value) {
  const std::u16string wide = kx::Utf8ToUtf16(text);
  // Prism writes to a local number, so *value is untouched when the text is refused.
  DWORD number = 0;
  if (!StringToUint32W(wide.c_str(), &number)) return false;
  *value = number;
  return true;
}

namespace {

// Prism's results arrive in buffers of this size; longer ones are refused.
constexpr DWORD kResultCapacity = 4096;

// The largest length taken is 4095: a result that fills the buffer completely is refused too, as
// is an empty one. On success the caller's buffer is moved away and must not be used again.
bool TakeResult(std::vector<BYTE> &buffer, DWORD length, std::vector<BYTE> *out) {
  if (length == 0 || length >= kResultCapacity) return false;
  buffer.resize(length);
  *out = std::move(buffer);
  return true;
}

}  // namespace

bool PrismLocalizedKey(int hash, const std::vector<BYTE> &key, const std::vector<BYTE> &engineId,
                       std::vector<BYTE> *localized) {
  // Both inputs go into the hash, so an empty one is refused before Prism is called.
  if (key.empty() || engineId.empty()) return false;
  std::vector<BYTE> buffer(kResultCapacity);
  DWORD length = 0;
  int error = 0;
  if (!PrismPassword2LocalKey(hash, key.data(), DWORD(key.size()), engineId.data(), DWORD(engineId.size()),
                              buffer.data(), kResultCapacity, &length, &error))
    return false;
  return TakeResult(buffer, length, localized);
}

bool PrismRandomOctets(uint32_t count, std::vector<BYTE> *octets) {
  std::vector<BYTE> buffer(kResultCapacity);
  DWORD length = 0;
  int error = 0;
  if (!PrismGetPseudoRandom(count, buffer.data(), kResultCapacity, &length, &error)) return false;
  // A short result is a failure, not a partial success. Through TakeResult a count of 0 or of 4096
  // and more fails as well.
  return length == count && TakeResult(buffer, length, octets);
}

bool PrismDigest(int hash, const std::vector<BYTE> &data, std::vector<BYTE> *digest) {
  std::vector<BYTE> buffer(kResultCapacity);
  DWORD length = 0;
  int error = 0;
  if (!PrismGenerateHash(hash, data.data(), DWORD(data.size()), buffer.data(), kResultCapacity, &length,
                         &error))
    return false;
  return TakeResult(buffer, length, digest);
}

bool PrismDiffieHellmanPair(const std::vector<BYTE> &prime, std::vector<BYTE> *random,
                            std::vector<BYTE> *publicValue) {
  std::vector<BYTE> randomBuffer(kResultCapacity), publicBuffer(kResultCapacity);
  DWORD randomLength = 0, publicLength = 0;
  int error = 0;
  if (!PrismGenDHKeys(prime.data(), DWORD(prime.size()), randomBuffer.data(), kResultCapacity, &randomLength,
                      publicBuffer.data(), kResultCapacity, &publicLength, &error))
    return false;
  std::vector<BYTE> r, p;
  // Both halves are checked before either output is written, so the caller never gets a random
  // value without its public value.
  if (!TakeResult(randomBuffer, randomLength, &r) || !TakeResult(publicBuffer, publicLength, &p))
    return false;
  *random = std::move(r);
  *publicValue = std::move(p);
  return true;
}
