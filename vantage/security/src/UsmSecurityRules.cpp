// The SNMPv3 user pages' rules.
#include "security/UsmSecurityRules.h"

#include <algorithm>

#include "PrismCalls.h"
#include "common/ShellFolders.h"
#include "common/ValueRendering.h"
#include "security/UsmUser.h"

namespace {

// Stored protocol values are one above the list index, the reverse of SetAuthProtocol and
// SetPrivProtocol: stored 2 shows as item 1. A value out of range shows as item 0, no protocol.
int ListIndex(int32_t stored) {
  return stored >= kUsmProtocolNone && stored <= kUsmProtocolShaOrAes ? stored - 1 : 0;
}

std::string Trimmed(const std::string &text) {
  return TrimPasswordText(text);
}

// Printable octets, a final zero allowed.
bool PrintableEngineId(const std::vector<BYTE> &octets) {
  if (octets.empty()) return false;
  std::vector<BYTE> body = octets;
  if (body.back() == 0) body.pop_back();
  return IsPrintableBytes(body);
}

// Drops the same single final zero that PrintableEngineId allows, so the text shown is the text
// that was checked.
std::string EngineIdText(const std::vector<BYTE> &octets) {
  std::vector<BYTE> body = octets;
  if (!body.empty() && body.back() == 0) body.pop_back();
  return std::string(body.begin(), body.end());
}

}  // namespace

std::string UsmProfileNameCharsMessage() {
  return "A USM User Profile name can't contain any of the \r\nfollowing characters:   " +
         InvalidFileNameChars() + "   ";
}

// The octets 18 and 171 give "0x12 0xAB"; an empty vector gives an empty text.
std::string HexOctetsText(const std::vector<BYTE> &octets) {
  static const char digits[] = "0123456789ABCDEF";
  std::string text;
  for (BYTE b : octets) {
    if (!text.empty()) text += ' ';
    text += "0x";
    text += digits[b >> 4];
    text += digits[b & 15];
  }
  return text;
}

TUsmSecurityForm UsmSecurityFormFromUser(const TUsmUser &user) {
  TUsmSecurityForm form;
  form.userName = user.GetUserName();
  form.securityName = user.GetUserSecurityName();
  form.contextName = user.GetUserContextName();
  const std::vector<BYTE> engineId = user.sUsmUserContextEngineIdAsBytes();
  // The "# " prefix marks octet notation, which ContextEngineIdConverts and SetUserContextEngineId
  // look for when the text comes back. It is replaced below when the ID can be shown as plain
  // text.
  form.contextEngineId = "# " + HexOctetsText(engineId);
  if (!engineId.empty()) {
    form.contextEngineIdEditEnabled = true;
    form.contextEngineIdChecked = user.m_bUsmUserContextEngineIdEnabled;
    if (PrintableEngineId(engineId)) form.contextEngineId = EngineIdText(engineId);
  }
  form.authIndex = ListIndex(user.m_nUsmUserAuthProtocol);
  form.privIndex = ListIndex(user.m_nUsmUserPrivProtocol);
  form.notLocalized = user.IsAuthPrivKeyNotLocalized();
  form.managerRandom = "# " + user.GetDiffieHellmanManagerRandom();
  form.diffieHellman = user.IsDiffieHelmanUser();
  return form;
}

// Starts from the general form and then sets the context engine ID fields again. Here the edit
// field follows the check mark, not the presence of an ID, and an ID entered in hexadecimal is
// shown that way even if its octets are printable.
TUsmSecurityForm SessionSnmpV3FormFromUser(const TUsmUser &user) {
  TUsmSecurityForm form = UsmSecurityFormFromUser(user);
  form.contextEngineIdChecked = user.m_bUsmUserContextEngineIdEnabled;
  form.contextEngineIdEditEnabled = form.contextEngineIdChecked;
  const std::vector<BYTE> engineId = user.sUsmUserContextEngineIdAsBytes();
  form.contextEngineId = "# ";
  if (!engineId.empty()) {
    if (!user.m_bUsmUserContextEngineIdInHex && PrintableEngineId(engineId))
      form.contextEngineId = EngineIdText(engineId);
    else
      form.contextEngineId = "# " + HexOctetsText(engineId);
  }
  return form;
}

TUsmSecurityButtons UsmSecurityButtons(const TUsmSecurityForm &form) {
  TUsmSecurityButtons b;
  // A Diffie-Hellman user gets the manager random in place of passwords. For other users a
  // password button needs its protocol selected, since index 0 means none.
  b.managerRandom = form.diffieHellman;
  b.changeAuthPassword = !form.diffieHellman && form.authIndex > 0;
  b.changePrivPassword = !form.diffieHellman && form.privIndex > 0;
  return b;
}

bool ContextEngineIdConverts(const std::string &raw) {
  const std::string text = Trimmed(raw);
  // Only a text with a single leading "#" is parsed as octets. Plain text, and text starting with
  // "##", is taken character by character, so it has nothing to convert. An empty text and a lone
  // "#" pass as well.
  if (text.empty() || text == "#" || text[0] != '#' || text.compare(0, 2, "##") == 0) return true;
  std::vector<BYTE> octets;
  return PrismOctetsFromText(text.substr(1), 1024, &octets);
}

// The first rule that fails sets the message, and an empty message is the success result. A
// negative index means that nothing is selected in the list, while 0 is the item for no protocol.
bool CheckUsmSecurityForm(const TUsmSecurityForm &form, bool profileNameShown, std::string *error) {
  error->clear();
  if (form.authIndex < 0)
    *error = "Authentication protocol is not selected.";
  else if (form.privIndex < 0)
    *error = "Privacy protocol is not selected.";
  else if (profileNameShown && form.userName.empty())
    *error = "User profile name may not be empty.";
  else if (form.securityName.empty())
    *error = "Security User Name may not be empty.";
  else if (form.privIndex > 0 && form.authIndex == 0)
    *error = "Privacy cannot operate without authentication. Please select also the authentication protocol.";
  else if (!ContextEngineIdConverts(form.contextEngineId))
    *error =
        "Can not convert Context Engine ID into internal form. Context Engine ID must be in hexadecimal "
        "bytes "
        "separated with spaces (e.g. 0x12 0x37 0xE2).";
  return error->empty();
}

namespace {

// Sizes in octets of the MD5 and SHA digests. They hold for the privacy key too, because
// PasswordToKey makes both keys with the authentication hash.
size_t KeySizeForAuthIndex(int authIndex) {
  return authIndex == 1 ? 16 : authIndex == 2 ? 20 : 0;
}

}  // namespace

// Call this before the form is applied: it finds a changed protocol by comparing the form with the
// values still stored in the user, and applying overwrites those.
bool CheckUsmKeysFitProtocols(const TUsmSecurityForm &form, const TUsmUser &user, std::string *error) {
  error->clear();
  // A Diffie-Hellman user's keys come from the key ignition.
  if (form.diffieHellman || form.authIndex <= 0) return true;
  const size_t size = KeySizeForAuthIndex(form.authIndex);
  const bool authChanged = form.authIndex != ListIndex(user.m_nUsmUserAuthProtocol);
  // Both keys are made with the authentication hash: a new hash needs a new
  // privacy key as well.
  const bool privChanged = authChanged || form.privIndex != ListIndex(user.m_nUsmUserPrivProtocol);
  // A pending password will give a fitting key when the form is applied, so it passes. Otherwise
  // the stored key must already have the digest size: going from MD5 to SHA with a 16-octet key
  // fails since 20 are needed, while going from DES to AES under MD5 passes with 16.
  const auto needs = [size](bool changed, bool pending, const std::vector<BYTE> &key) {
    return changed && !pending && key.size() != size;
  };
  if (needs(authChanged, user.m_bAuthPasswordChanged, user.m_bytesUsmUserAuthKey))
    *error = std::string("The authentication protocol changed to ") + kAuthProtocolItems[form.authIndex] +
             ". Please enter the authentication password for it with \"Change Password...\".";
  else if (form.privIndex > 0 && needs(privChanged, user.m_bPrivPasswordChanged, user.m_bytesUsmUserPrivKey))
    *error = std::string("The privacy key does not fit ") + kAuthProtocolItems[form.authIndex] + " and " +
             kPrivProtocolItems[form.privIndex] +
             ". Please enter the privacy password for them with \"Change Password...\".";
  return error->empty();
}

namespace {

// Pending passwords become keys; the changed marks are cleared once applied.
void ConvertPendingPasswords(TUsmUser &user) {
  // After a binary key was entered the password is empty, so PasswordToKeyAuth returns early and
  // the key set by ApplyPasswordResult stays in place.
  if (user.m_bAuthPasswordChanged) {
    (void)user.PasswordToKeyAuth();
    user.m_bAuthPasswordChanged = false;
    user.m_bAuthKeyRaw = false;
  }
  if (user.m_bPrivPasswordChanged) {
    (void)user.PasswordToKeyPriv();
    user.m_bPrivPasswordChanged = false;
    user.m_bPrivKeyRaw = false;
  }
}

void ApplyCommon(const TUsmSecurityForm &form, TUsmUser &user) {
  user.SetUserSecurityName(form.securityName);
  user.SetUserContextName(form.contextName);
  (void)user.SetUserContextEngineId(form.contextEngineId, form.contextEngineIdChecked);
  // The protocols have to be set before ConvertPendingPasswords runs, because PasswordToKey picks
  // its hash from the user's authentication protocol. An unselected list (-1) is stored as no
  // protocol.
  user.SetAuthProtocol(std::max(form.authIndex, 0));
  user.SetPrivProtocol(std::max(form.privIndex, 0));
  user.SetAuthPrivKeyNotLocalized(form.notLocalized);
  user.SetDiffieHellmanUser(form.diffieHellman);
  (void)user.SetDiffieHellmanManagerRandom(form.managerRandom);
  // Applying the form to a Diffie-Hellman user marks the key ignition as still to be done,
  // whatever its earlier state.
  if (form.diffieHellman) user.SetDiffieHellmanKeyIgnitionDone(false);
  ConvertPendingPasswords(user);
}

}  // namespace

void ApplyUsmSecurityForm(const TUsmSecurityForm &form, TUsmUser &user, bool withUserName) {
  if (withUserName) user.SetUserName(form.userName);
  ApplyCommon(form, user);
}

void ApplySessionSnmpV3Form(const TUsmSecurityForm &form, const std::string &agentProfileName,
                            TUsmUser &user) {
  // The prefix ties the user to an agent profile; DumpProfileLine looks for it to print the
  // profile's name instead of a user profile name.
  user.SetUserName(std::string(kAgentProfileUserPrefix) + agentProfileName);
  ApplyCommon(form, user);
}

// Stores what was entered and marks it as changed. A typed password becomes a key only later, in
// ConvertPendingPasswords, when the protocols of the form are known.
bool ApplyPasswordResult(const TPasswordEntry &entry, bool authentication, TUsmUser &user) {
  std::string &password = authentication ? user.m_sUsmUserAuthPassword : user.m_sUsmUserPrivPassword;
  switch (entry.nPasswordType()) {
    case ksPlainPassword:
    case ksHexPassword:
      password = entry.sPassword();
      break;
    case ksBinarykey: {
      std::vector<BYTE> key;
      // Leaving here keeps the user's key, password and marks as they were.
      if (!entry.Key.GetCurrentKeyAsBytes(&key)) return false;
      if (authentication)
        user.SetUsmUserAuthKey(key.data(), static_cast<int>(key.size()));
      else
        user.SetUsmUserPrivKey(key.data(), static_cast<int>(key.size()));
      // This local copy of the key is overwritten because freeing a vector does not erase its
      // contents.
      std::fill(key.begin(), key.end(), 0);
      // A password typed before the key must not replace it later.
      std::fill(password.begin(), password.end(), '\0');
      password.clear();
      break;
    }
  }
  const bool raw = entry.nPasswordType() == ksBinarykey;
  if (authentication) {
    // MarkAuthPasswordModified does not use its second argument, so the raw flag is set separately
    // on the next line; the privacy branch works the same way.
    user.MarkAuthPasswordModified(true, raw);
    user.m_bAuthKeyRaw = raw;
  } else {
    user.MarkPrivPasswordModified(true, raw);
    user.m_bPrivKeyRaw = raw;
  }
  return true;
}
