// The stored-string encoding in which the manager keeps secrets in its data
// files: AES-128 in CFB mode under the stored-string key and initialisation
// vector, then Base64. Key, vector and access code are settings whose
// defaults are the built-in values, so files written with the defaults stay
// readable.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "base64.h"
#include "crypt_session_guard.h"
#include "crypto/crypt_params.h"
#include "prism/prism.h"
#include "stored_string_settings.h"
#include "wide.h"

using namespace korinexcrypt;
using prism::CryptBlock;
using prism::CryptSessionGuard;

namespace {

template <class T>
void Store(T *target, T value) {
  if (target) *target = value;
}

// Runs AES-CFB over data with the stored-string key and a copy of its vector.
bool Cipher(const prism::StoredStringSettings &settings, uint32_t session, const uint8_t *data, size_t n,
            bool decipher, CryptBlock &block, int *error) {
  uint8_t iv[16];
  std::memcpy(iv, settings.iv, sizeof iv);
  block.algorithm = kCryptAes;
  block.input = data;
  block.inputLength = uint32_t(n);
  block.key = settings.key;
  block.keyLength = sizeof settings.key;
  block.iv = iv;
  block.ivLength = sizeof iv;
  return (decipher ? CryptReverse(session, &block, error) : CryptProcess(session, &block, error)) == 1;
}

}  // namespace

KX_EXPORT int PrismTlsEB64(DWORD accessCode, const char *text, char *out, DWORD capacity, DWORD *outLength,
                           int *error) {
  CryptSessionGuard session(kCryptAes, 0, error);
  if (!session.Ok()) return 0;
  const prism::StoredStringSettings settings = prism::LoadStoredStringSettings();
  if (accessCode != settings.accessCode) {
    Store(error, PRISM_ERROR_ACCESS);
    return 0;
  }
  const size_t n = text ? std::strlen(text) : 0;
  if (n > 0x3fffffff) return 0;
  CryptBlock block;
  if (!Cipher(settings, session.Id(), reinterpret_cast<const uint8_t *>(text), n, false, block, error))
    return 0;
  std::vector<char> encoded(std::max<size_t>(2048, 2 * size_t(block.outputLength) + 4));
  const size_t length = prism::Base64Encode(encoded.data(), block.output, block.outputLength);
  if (length == 0 || length > capacity || !out) return 0;
  std::memcpy(out, encoded.data(), length);
  Store(outLength, DWORD(length));
  return 1;
}

KX_EXPORT int PrismTlsDB64(DWORD accessCode, const char *text, char *out, DWORD capacity, DWORD *outLength,
                           int *error) {
  const size_t n = text ? std::strlen(text) : 0;
  if (n == 0 || n % 4 || n > 0x3fffffff) return 0;
  std::vector<uint8_t> decoded(std::max<size_t>(2048, n / 4 * 3));
  const size_t length = prism::Base64Decode(decoded.data(), text, n);
  CryptSessionGuard session(kCryptAes, 0, error);
  if (!session.Ok()) return 0;
  const prism::StoredStringSettings settings = prism::LoadStoredStringSettings();
  if (accessCode != settings.accessCode) {
    Store(error, PRISM_ERROR_ACCESS);
    return 0;
  }
  CryptBlock block;
  if (!Cipher(settings, session.Id(), decoded.data(), length, true, block, error)) return 0;
  if (block.outputLength > capacity || (!out && block.outputLength)) return 0;
  if (block.outputLength) std::memcpy(out, block.output, block.outputLength);
  Store(outLength, DWORD(block.outputLength));
  return 1;
}

namespace {

using NarrowExport = int (*)(DWORD, const char *, char *, DWORD, DWORD *, int *);

// The wide forms: convert the text, clear the caller's buffer, run the narrow
// form into a temporary buffer and convert its result when it fits twice over.
int WideForm(NarrowExport narrow, DWORD accessCode, const WCHAR *text, WCHAR *out, DWORD capacityBytes,
             DWORD *outLength, int *error) {
  const std::string narrowText = prism::Narrow(text);
  if (out && capacityBytes) std::memset(out, 0, capacityBytes);
  std::vector<char> temporary(2 * size_t(capacityBytes) + 10);
  DWORD c = 0;
  if (!narrow(accessCode, narrowText.c_str(), temporary.data(), capacityBytes, &c, error)) return 0;
  if (!out || 2 * uint64_t(c) >= capacityBytes) return 0;
  const std::u16string wide = kx::Utf8ToUtf16(std::string_view(temporary.data(), c));
  std::copy(wide.begin(), wide.end(), out);
  Store(outLength, DWORD(wide.size()));
  return 1;
}

}  // namespace

KX_EXPORT int PrismTlsEB64W(DWORD accessCode, const WCHAR *text, WCHAR *out, DWORD capacityBytes,
                            DWORD *outLength, int *error) {
  return WideForm(PrismTlsEB64, accessCode, text, out, capacityBytes, outLength, error);
}

KX_EXPORT int PrismTlsDB64W(DWORD accessCode, const WCHAR *text, WCHAR *out, DWORD capacityBytes,
                            DWORD *outLength, int *error) {
  return WideForm(PrismTlsDB64, accessCode, text, out, capacityBytes, outLength, error);
}
