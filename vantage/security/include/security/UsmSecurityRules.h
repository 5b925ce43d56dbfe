// The rules of the windows that edit one SNMPv3 user: the USM security
// settings page and the agent profile dialog's SNMPv3 page. The controls'
// values travel in TUsmSecurityForm; the functions fill it from a user,
// check it, apply it to a user and say which controls are enabled.
#pragma once

#include <string>

#include "security/PasswordRules.h"

class TUsmUser;

// What the controls of a user's page hold.
struct TUsmSecurityForm {
  std::string userName;
  std::string securityName;
  std::string contextName;
  bool contextEngineIdChecked = false;
  bool contextEngineIdEditEnabled = false;
  std::string contextEngineId;
  // List indexes: 0 none, 1 MD5 or DES, 2 SHA or AES; -1 nothing selected.
  int authIndex = 0;
  int privIndex = 0;
  bool notLocalized = false;
  bool diffieHellman = false;
  std::string managerRandom;
};

// The enabled state that the protocol lists and the Diffie-Hellman box give.
struct TUsmSecurityButtons {
  bool changeAuthPassword = false;
  bool changePrivPassword = false;
  bool managerRandom = false;
};

inline constexpr char kAuthProtocolItems[3][9] = {"None", "HMAC-MD5", "HMAC-SHA"};
inline constexpr char kPrivProtocolItems[3][12] = {"None", "CBC-DES", "CFB-AES-128"};

// "A USM User Profile name can't contain any of the " ... with the nine
// characters.
[[nodiscard]] std::string UsmProfileNameCharsMessage();
// Octets as "0x" and two upper-case digits each, separated by blanks.
[[nodiscard]] std::string HexOctetsText(const std::vector<BYTE> &octets);

// The settings page's controls for a user.
[[nodiscard]] TUsmSecurityForm UsmSecurityFormFromUser(const TUsmUser &user);
// The agent profile page's controls for a user (the engine ID is kept in
// hex when the user says so).
[[nodiscard]] TUsmSecurityForm SessionSnmpV3FormFromUser(const TUsmUser &user);
[[nodiscard]] TUsmSecurityButtons UsmSecurityButtons(const TUsmSecurityForm &form);
// The checks of the settings page's OK; true when all pass, else *error.
[[nodiscard]] bool CheckUsmSecurityForm(const TUsmSecurityForm &form, bool profileNameShown,
                                        std::string *error);
// A protocol chosen on the page needs keys of its hash's length (16 octets
// for MD5, 20 for SHA; the privacy key too): a password given in the dialog
// or a key already held that fits. The engine refuses a key of another
// length, so the agent would never answer. False with *error when a
// password is missing.
[[nodiscard]] bool CheckUsmKeysFitProtocols(const TUsmSecurityForm &form, const TUsmUser &user,
                                            std::string *error);
// Whether the context engine ID text converts (trimmed).
[[nodiscard]] bool ContextEngineIdConverts(const std::string &text);
// The controls into the user; pending passwords become keys and their
// changed marks are cleared. The profile name only when withUserName.
void ApplyUsmSecurityForm(const TUsmSecurityForm &form, TUsmUser &user, bool withUserName);
// A closed password dialog into the user: a password waits to become a
// key, a binary key of 16 or 20 octets replaces the key (any other result
// changes nothing). False when nothing changed.
bool ApplyPasswordResult(const TPasswordEntry &entry, bool authentication, TUsmUser &user);
// The agent profile page leaves: its controls into the profile's user,
// named after the profile.
void ApplySessionSnmpV3Form(const TUsmSecurityForm &form, const std::string &agentProfileName,
                            TUsmUser &user);
