// Stored passwords through Prism's stored-string exports.
#include "common/StoredPassword.h"

#include <atomic>
#include <vector>

#include "RegistryKey.h"
#include "common/VantageServices.h"
#include "platform/registry.h"
#include "platform/text.h"
#include "prism/prism.h"
#include "snmpvalues/XmlAccess.h"

namespace {

std::atomic<DWORD> gTestAccessCode{0};

using StoredStringExport = int (*)(DWORD, const WCHAR *, WCHAR *, DWORD, DWORD *, int *);

// Runs one of Prism's two exports with an out buffer sized for the result:
// Base64 of the text's bytes when encoding, at most the text's length when
// decoding, and some room beside. The capacity is passed in bytes.
bool RunPrism(StoredStringExport run, const std::u16string &text, size_t resultChars, std::u16string &out) {
  std::vector<WCHAR> buffer(resultChars + 16, u'\0');
  DWORD length = 0;
  int error = 0;
  const DWORD capacityBytes = static_cast<DWORD>(buffer.size() * sizeof(WCHAR));
  if (run(StoredPasswordAccessCode(), text.c_str(), buffer.data(), capacityBytes, &length, &error) != 1)
    return false;
  out.assign(buffer.data());
  return true;
}

bool Encode(const std::u16string &text, std::u16string &out) {
  out.clear();
  if (text.empty()) return true;
  const size_t bytes = kx::Utf16ToUtf8(text).size();
  return RunPrism(&PrismTlsEB64W, text, (bytes + 2) / 3 * 4, out);
}

}  // namespace

void SetStoredPasswordAccessCodeForTesting(DWORD code) {
  gTestAccessCode = code;
}

DWORD StoredPasswordAccessCode() {
  if (const DWORD forced = gTestAccessCode) return forced;
  DWORD code = PRISM_STORED_STRING_ACCESS_CODE_DEFAULT;
  TRegistryKey key;
  DWORD value = 0, type = 0, size = sizeof value;
  if (key.Open(HKEY_LOCAL_MACHINE, PRISM_STORED_STRING_SETTINGS_KEY) &&
      RegQueryValueEx(key.Get(), PRISM_STORED_STRING_ACCESS_CODE_VALUE, nullptr, &type,
                      reinterpret_cast<BYTE *>(&value), &size) == ERROR_SUCCESS &&
      type == REG_DWORD && size == sizeof value)
    code = value;
  return code;
}

std::u16string EncodeStoredPassword(const std::u16string &text) {
  std::u16string out;
  return Encode(text, out) ? out : std::u16string();
}

std::u16string DecodeStoredPassword(const std::u16string &text) {
  std::u16string out;
  if (text.empty() || !RunPrism(&PrismTlsDB64W, text, text.size(), out)) return {};
  return out;
}

bool XmlAddStoredPassword(HQUILLDOC doc, HQUILLNODE parent, const std::u16string &password,
                          std::string *message) {
  const bool plain = VantagePreferences().PasswordEncoding() == vpePlain;
  std::u16string value = password;
  if (!plain && !Encode(password, value)) {
    if (message) *message = "The private key password could not be encoded; the agent profile was not saved.";
    return false;
  }
  if (!XmlAddComment(doc, parent, u" CA Certificate and Private key password")) return false;
  HQUILLNODE element = XmlAddNode(doc, parent, u"password", u"");
  return element && XmlAddNode(doc, element, u"value", value) &&
         XmlAddNode(doc, element, u"encoding", plain ? kPasswordEncodingPlain : kPasswordEncodingEncrypted);
}

std::u16string XmlReadStoredPassword(HQUILLDOC doc, HQUILLNODE parent) {
  HQUILLNODE element = parent ? QuillFindChildW(doc, parent, u"password") : nullptr;
  if (!element) return {};
  const std::u16string value = XmlFindChild(doc, element, u"value", u"");
  const std::u16string encoding = XmlFindChild(doc, element, u"encoding", u"");
  if (encoding == kPasswordEncodingEncrypted) return DecodeStoredPassword(value);
  if (encoding == kPasswordEncodingPlain) return value;
  return {};
}
