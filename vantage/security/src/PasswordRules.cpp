// The password dialog's and the key editor's rules.
#include "security/PasswordRules.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "PrismCalls.h"

namespace {

// Holds the rules for entering SNMPv3 secrets as a typed password, a hex password or a binary key
// edited octet by octet. TypingChanged picks the password source from the first character, and
// Accept then checks the two typed texts and stores the result. The key editor fills its boxes
// from the stored key or the clipboard, and AcceptBoxes turns them back into a key. The
// authentication protocol number fixes the key length: 1 means 16 octets and 2 means 20.
bool IsHexDigit(char c) {
  return std::isxdigit(static_cast<unsigned char>(c)) != 0;
}

// The high half comes first: 0x3A gives digits 3 and 10, hence "3A".
std::string HexByte(BYTE b) {
  static const char digits[] = "0123456789ABCDEF";
  return {digits[b >> 4], digits[b & 15]};
}

// The fill must come before clear(), which only resets the length and would leave the old
// characters in the buffer.
void WipeString(std::string &s) {
  std::fill(s.begin(), s.end(), '\0');
  s.clear();
}

}  // namespace

std::string TrimPasswordText(const std::string &text) {
  // Without the unsigned cast, bytes from 128 up, as in UTF-8 letters, would be negative where
  // char is signed and be trimmed as blanks.
  auto blank = [](char c) { return static_cast<unsigned char>(c) <= ' '; };
  size_t begin = 0, end = text.size();
  while (begin < end && blank(text[begin])) ++begin;
  while (end > begin && blank(text[end - 1])) --end;
  return text.substr(begin, end - begin);
}

// ---- TBinaryKey ----

bool TBinaryKey::SetCurrentKey(const BYTE *key, int nKeyLen) {
  // 16 and 20 are the only lengths taken, so cFKey must have room for at least 20. A refused call
  // leaves the current key as it was.
  if (!key || (nKeyLen != 16 && nKeyLen != 20)) return false;
  // Zeroing first keeps the tail of an older 20-octet key from staying behind a new 16-octet one.
  cFKey.fill(0);
  std::memcpy(cFKey.data(), key, static_cast<size_t>(nKeyLen));
  nFKeyLen = nKeyLen;
  bFKeyLoaded = true;
  return true;
}

bool TBinaryKey::SetCurrentKeyAsBytes(const std::vector<BYTE> &bytes) {
  cFKey.fill(0);
  if (bytes.empty()) return false;
  return SetCurrentKey(bytes.data(), static_cast<int>(bytes.size()));
}

// Fails without touching the outputs when no 16- or 20-octet key is held or the buffer is too
// small. On success the rest of dest, up to nMaxKeyBufLen, is zeroed.
bool TBinaryKey::GetCurrentKey(BYTE *dest, int *nKeyLen, int nMaxKeyBufLen) const {
  if (nFKeyLen != 16 && nFKeyLen != 20) return false;
  if (!dest || !nKeyLen || nMaxKeyBufLen < nFKeyLen) return false;
  std::memset(dest, 0, static_cast<size_t>(nMaxKeyBufLen));
  std::memcpy(dest, cFKey.data(), static_cast<size_t>(nFKeyLen));
  *nKeyLen = nFKeyLen;
  return true;
}

bool TBinaryKey::GetCurrentKeyAsBytes(std::vector<BYTE> *bytes) const {
  // Sized from the stored length, so GetCurrentKey finds exactly the room it asks for; on failure
  // the vector ends up empty.
  bytes->assign(static_cast<size_t>(std::max(nFKeyLen, 0)), 0);
  int len = 0;
  if (bytes->empty() || !GetCurrentKey(bytes->data(), &len, static_cast<int>(bytes->size()))) {
    bytes->clear();
    return false;
  }
  return true;
}

void TBinaryKey::Clear() {
  cFKey.fill(0);
  nFKeyLen = 0;
  bFKeyLoaded = false;
}

// Takes the buffer whatever the length, unlike SetCurrentKey. A length other than 16 or 20 is kept
// after clamping, but the key then does not count as loaded.
void TBinaryKey::Assign(const std::array<BYTE, kMaxKeyOctets> &buffer, int len) {
  cFKey = buffer;
  nFKeyLen = std::clamp(len, 0, kMaxKeyOctets);
  bFKeyLoaded = nFKeyLen == 16 || nFKeyLen == 20;
}

// ---- TPasswordEntry ----

TPasswordEntry::TPasswordEntry() = default;

TPasswordEntry::~TPasswordEntry() {
  Wipe();
}

// Clears both forms of the password and leaves Key alone.
void TPasswordEntry::Wipe() {
  WipeString(sFPassword);
  std::fill(byteFHexPassword.begin(), byteFHexPassword.end(), 0);
  byteFHexPassword.clear();
}

// Returns the hint for the dialog and switches the source as a side effect, so typing also leaves
// the binary key mode.
std::string TPasswordEntry::TypingChanged(const std::string &password) {
  if (!password.empty() && password[0] == '#') {
    nFKeySource = ksHexPassword;
    return "Enter password in HEX dump format";
  }
  nFKeySource = ksPlainPassword;
  return "Enter password in ASCII text";
}

bool TPasswordEntry::Accept(const std::string &password, const std::string &confirmation,
                            std::string *error) {
  error->clear();
  // A binary key is not typed into these fields, so there is nothing to compare.
  if (nFKeySource == ksBinarykey) return true;
  // A hex password is one '#' followed by at least two more characters: "#12" qualifies, while
  // "#1" and "##12" do not. Unless both texts qualify, they are compared as plain text.
  auto hexForm = [](const std::string &s) { return s.size() >= 3 && s[0] == '#' && s[1] != '#'; };
  if (!hexForm(password) || !hexForm(confirmation)) {
    if (password != confirmation) {
      *error = "Password phrase does not match";
      return false;
    }
    Wipe();
    sFPassword = password;
    return true;
  }
  std::vector<BYTE> first, second;
  if (!PrismOctetsFromText(password.substr(1), kMaxHexPasswordOctets, &first)) {
    *error = "Failed to convert hex-password to bytes";
    return false;
  }
  if (!PrismOctetsFromText(confirmation.substr(1), kMaxHexPasswordOctets, &second)) {
    std::fill(first.begin(), first.end(), 0);
    *error = "Failed to convert hex-password confirmation to bytes";
    return false;
  }
  // Octets are compared rather than text, so two spellings that parse to the same octets match.
  const bool same = first == second;
  std::fill(second.begin(), second.end(), 0);
  if (!same) {
    std::fill(first.begin(), first.end(), 0);
    *error = "Password phrase does not match";
    return false;
  }
  // Must precede the assignments, since it would erase the new values. Every failing path returns
  // before this, so the old password survives a rejected entry.
  Wipe();
  byteFHexPassword = std::move(first);
  nFKeySource = ksHexPassword;
  sFPassword = password;
  return true;
}

void TPasswordEntry::TakeBinaryKey(const TBinaryKey &key) {
  nFKeySource = ksBinarykey;
  std::vector<BYTE> bytes;
  if (key.GetCurrentKeyAsBytes(&bytes)) Key.SetCurrentKeyAsBytes(bytes);
  std::fill(bytes.begin(), bytes.end(), 0);
}

bool TPasswordEntry::GetHexPassword(BYTE *dest, int *nHexPasswordLen, int nMaxHexPasswordLen) const {
  const int size = static_cast<int>(byteFHexPassword.size());
  // An empty hex password is no failure: the call succeeds with length 0 and a zeroed buffer.
  if (!dest || !nHexPasswordLen || size > nMaxHexPasswordLen) return false;
  std::memset(dest, 0, static_cast<size_t>(nMaxHexPasswordLen));
  if (size > 0) std::memcpy(dest, byteFHexPassword.data(), static_cast<size_t>(size));
  *nHexPasswordLen = size;
  return true;
}

std::string TPasswordEntry::KeyEditorCaption() const {
  return bFPasswordForAuthentication ? "Binary Key For Authentication Protocol"
                                     : "Binary Key For Privacy Protocol";
}

// ---- TPasswordKeyEntry ----

int TPasswordKeyEntry::ShownKeyLength() const {
  // The protocol decides before the stored key does; KeyLen counts only for other protocol
  // numbers.
  if (nFAuthProtocol == 2) return 20;
  if (nFAuthProtocol == 1) return 16;
  return Key.KeyLen();
}

bool TPasswordKeyEntry::AcceptKeyChar(char16_t c) {
  // Backspace has to pass so that the box can be edited. The range test comes first because
  // narrowing to char could turn a wide character into a hex digit.
  return c == u'\b' || (c < 128 && IsHexDigit(static_cast<char>(c)));
}

std::vector<std::string> TPasswordKeyEntry::BoxTexts() const {
  std::vector<std::string> boxes(static_cast<size_t>(VisibleBoxes()));
  if (!Key.Loaded()) return boxes;
  // Boxes past the key's length stay empty. A 16-octet key set through SetCurrentKey has zeros
  // behind it, so under protocol 2 boxes 17 to 20, if visible, read "00".
  const int n = std::min(ShownKeyLength(), VisibleBoxes());
  for (int i = 0; i < n; ++i) boxes[static_cast<size_t>(i)] = HexByte(Key.Octets()[static_cast<size_t>(i)]);
  return boxes;
}

std::string TPasswordKeyEntry::CopyAllText(const std::vector<std::string> &boxes) {
  std::string text;
  for (const std::string &box : boxes) {
    if (!text.empty()) text += ' ';
    // Boxes "01" and "AB" give "0x01 0xAB", a form that VerifyClipboardKey is meant to read back.
    text += "0x" + box;
  }
  return text;
}

// The number of octets must match the protocol exactly, so 16 octets fail under protocol 2. octets
// may be null for a mere check and is written only on success.
bool TPasswordKeyEntry::VerifyClipboardKey(const std::string &text, std::vector<BYTE> *octets) const {
  const int wanted = nFAuthProtocol == 1 ? 16 : nFAuthProtocol == 2 ? 20 : 0;
  if (wanted == 0) return false;
  std::vector<BYTE> parsed;
  if (!PrismOctetsFromTextStrict(TrimPasswordText(text), kMaxKeyOctets, &parsed)) return false;
  if (static_cast<int>(parsed.size()) != wanted) return false;
  if (octets) *octets = std::move(parsed);
  return true;
}

// Tells whether the clipboard can fill one box: a lone hex digit, or text starting with two hex
// digits or with 0x and two digits. Anything after those digits is ignored, as PasteCurrentText
// cuts it off.
bool TPasswordKeyEntry::VerifyClipboardForPasteCurrent(const std::string &raw) {
  const std::string text = TrimPasswordText(raw);
  if (text.size() == 1) return IsHexDigit(text[0]);
  if (text.size() >= 4 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X') && IsHexDigit(text[2]) &&
      IsHexDigit(text[3]))
    return true;
  return text.size() >= 2 && IsHexDigit(text[0]) && IsHexDigit(text[1]);
}

std::string TPasswordKeyEntry::PasteCurrentText(const std::string &raw) {
  const std::string text = TrimPasswordText(raw);
  // "0x1F 0x20" gives "1F", and "1F20" gives "1F" through the last line.
  if (text.size() >= 4 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) return text.substr(2, 2);
  return text.substr(0, 2);
}

std::string TPasswordKeyEntry::PasteAllError() const {
  return "Key is not in correct format. Please copy the string of " + std::to_string(ShownKeyLength()) +
         " numbers. Numbers should be in decimal (12) or hexadecimal (0x12) format separated by spaces. "
         "Numbers should be less or equall than 255 (0xff). For example copy the string without "
         "quotes: \"0x01 0x02 0x03 0x04 0x05 0x06 0x07 0x08 0x09 0x0A 0x0B 0x0C 0x0D 0x0E 0x0F 0x10\"";
}

std::vector<std::string> TPasswordKeyEntry::PasteAll(const std::string &text, std::string *error) const {
  error->clear();
  std::vector<BYTE> octets;
  if (!VerifyClipboardKey(text, &octets)) {
    // A blank clipboard is passed over without an error; the empty result alone tells the caller
    // that nothing was pasted.
    if (!TrimPasswordText(text).empty()) *error = PasteAllError();
    return {};
  }
  std::vector<std::string> boxes(static_cast<size_t>(VisibleBoxes()));
  for (size_t i = 0; i < octets.size() && i < boxes.size(); ++i) boxes[i] = HexByte(octets[i]);
  std::fill(octets.begin(), octets.end(), 0);
  return boxes;
}

void TPasswordKeyEntry::AcceptBoxes(const std::vector<std::string> &boxes) {
  std::array<BYTE, kMaxKeyOctets> buffer{};
  const int n = std::min<int>(ShownKeyLength(), static_cast<int>(boxes.size()));
  for (int i = 0; i < n; ++i) {
    const std::string &box = boxes[static_cast<size_t>(i)];
    // Two digits at most keep the value within one octet: "1F" gives 31, "A" gives 10 and an empty
    // box 0.
    buffer[static_cast<size_t>(i)] =
        box.empty() ? 0 : static_cast<BYTE>(std::strtoul(box.substr(0, 2).c_str(), nullptr, 16));
  }
  // The length comes from ShownKeyLength, not from the number of boxes, so missing boxes count as
  // zero octets.
  Key.Assign(buffer, ShownKeyLength());
  buffer.fill(0);
}
