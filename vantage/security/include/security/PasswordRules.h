// The rules of the password dialog and of its binary key editor, apart from
// their windows: what a typed password is (plain text, or after a leading
// "#" a hexadecimal dump), the checks of OK with their messages, the key of
// 16 or 20 octets, and the key editor's boxes and clipboard texts.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/types.h"

// What the user entered last.
enum TKeySource { ksPlainPassword, ksHexPassword, ksBinarykey };

inline constexpr int kMaxKeyOctets = 20;
inline constexpr int kMaxHexPasswordOctets = 1024;

// A key of 16 or 20 octets, or none.
class TBinaryKey {
 public:
  // Lengths 16 and 20 only; false, nothing stored, for any other.
  bool SetCurrentKey(const BYTE *key, int nKeyLen);
  // An empty array clears the key and gives false.
  bool SetCurrentKeyAsBytes(const std::vector<BYTE> &bytes);
  // False when no key of 16 or 20 octets is held; nMaxKeyBufLen octets of
  // the destination are zeroed first.
  bool GetCurrentKey(BYTE *dest, int *nKeyLen, int nMaxKeyBufLen) const;
  bool GetCurrentKeyAsBytes(std::vector<BYTE> *bytes) const;
  [[nodiscard]] int KeyLen() const { return nFKeyLen; }
  [[nodiscard]] bool Loaded() const { return bFKeyLoaded; }
  [[nodiscard]] const std::array<BYTE, kMaxKeyOctets> &Octets() const { return cFKey; }
  void Clear();
  // Takes the first len octets of buffer as the key whatever their count
  // (the key editor's OK keeps its length).
  void Assign(const std::array<BYTE, kMaxKeyOctets> &buffer, int len);

 private:
  std::array<BYTE, kMaxKeyOctets> cFKey{};
  int nFKeyLen = 0;
  bool bFKeyLoaded = false;
};

// The password dialog's state and checks.
class TPasswordEntry {
 public:
  TPasswordEntry();
  ~TPasswordEntry();
  TPasswordEntry(const TPasswordEntry &) = delete;
  TPasswordEntry &operator=(const TPasswordEntry &) = delete;

  // A change of either box, given the password box's text: the key source
  // and the label that tells it.
  std::string TypingChanged(const std::string &password);
  // The checks of OK: true when the dialog may close; otherwise *error is
  // the message to show.
  [[nodiscard]] bool Accept(const std::string &password, const std::string &confirmation, std::string *error);
  // The key editor closed with OK: its key becomes the result.
  void TakeBinaryKey(const TBinaryKey &key);

  bool GetHexPassword(BYTE *dest, int *nHexPasswordLen, int nMaxHexPasswordLen) const;
  [[nodiscard]] const std::string &sPassword() const { return sFPassword; }
  [[nodiscard]] TKeySource nPasswordType() const { return nFKeySource; }

  // The caption of the key editor for this password.
  [[nodiscard]] std::string KeyEditorCaption() const;

  std::string sFCaption;
  int nFAuthProtocol = 0;
  bool bFPasswordForAuthentication = true;
  TBinaryKey Key;

 private:
  void Wipe();

  std::string sFPassword;
  std::vector<BYTE> byteFHexPassword;
  TKeySource nFKeySource = ksPlainPassword;
};

// The binary key editor's rules.
class TPasswordKeyEntry {
 public:
  // The number of boxes in use: 20 for HMAC-SHA, 16 for HMAC-MD5, else the
  // length of the key given (0 without one).
  [[nodiscard]] int ShownKeyLength() const;
  // The boxes shown: 16 for HMAC-MD5, else 20.
  [[nodiscard]] int VisibleBoxes() const { return nFAuthProtocol == 1 ? 16 : 20; }
  // A typed character a box takes: hex digits and Backspace.
  [[nodiscard]] static bool AcceptKeyChar(char16_t c);
  // The boxes' texts for the key held (upper-case two-digit hex).
  [[nodiscard]] std::vector<std::string> BoxTexts() const;
  // "&Copy All": "0x" and each box's text, separated by blanks.
  [[nodiscard]] static std::string CopyAllText(const std::vector<std::string> &boxes);
  // A clipboard text that is a whole key for the protocol: its octets.
  [[nodiscard]] bool VerifyClipboardKey(const std::string &text, std::vector<BYTE> *octets) const;
  // A clipboard text that fills one box.
  [[nodiscard]] static bool VerifyClipboardForPasteCurrent(const std::string &text);
  // The two characters "Paste Current" writes into a box.
  [[nodiscard]] static std::string PasteCurrentText(const std::string &text);
  // "&Paste All" of a text: the boxes' texts (empty: the text does nothing;
  // *error set: show it).
  [[nodiscard]] std::vector<std::string> PasteAll(const std::string &text, std::string *error) const;
  // The message of a clipboard text that is no key.
  [[nodiscard]] std::string PasteAllError() const;
  // OK: the first ShownKeyLength() boxes, read as hex ("0" when empty).
  void AcceptBoxes(const std::vector<std::string> &boxes);

  int nFAuthProtocol = 0;
  std::string sFCaption;
  bool bFPasswordForAuthentication = true;
  TBinaryKey Key;
};

// The text with blanks and control characters removed from both ends.
[[nodiscard]] std::string TrimPasswordText(const std::string &text);
