// The stored form of the TLS private-key password in agent profiles: Prism's
// stored-string encoding ("enc_1") or the clear text ("plain"), as the
// preference asks.
#pragma once

#include <string>

#include "platform/types.h"
#include "quill/quill.h"

inline constexpr char16_t kPasswordEncodingEncrypted[] = u"enc_1";
inline constexpr char16_t kPasswordEncodingPlain[] = u"plain";

// The access code Prism's stored-string exports demand: Prism's own setting
// under the local machine, or its built-in value.
DWORD StoredPasswordAccessCode();
// Makes the helpers pass another code (a test of Prism's refusal); 0 restores
// the code in force.
void SetStoredPasswordAccessCodeForTesting(DWORD code);

// The encoded text of a password (the empty password encodes as the empty
// text); empty when Prism refuses.
std::u16string EncodeStoredPassword(const std::u16string &text);
// The clear text of an encoded password; empty when Prism cannot decode it.
std::u16string DecodeStoredPassword(const std::u16string &text);

// Adds the comment " CA Certificate and Private key password" and the
// "password" element with "value" and "encoding" under parent, in the form
// the preference chooses. A password that cannot be encoded is never stored
// as an empty "enc_1": the write fails and *message says why.
bool XmlAddStoredPassword(HQUILLDOC doc, HQUILLNODE parent, const std::u16string &password,
                          std::string *message);
// The password of the "password" element under parent: "enc_1" decoded,
// "plain" as it stands, empty for any other encoding or a missing element.
std::u16string XmlReadStoredPassword(HQUILLDOC doc, HQUILLNODE parent);
