// The local TLS credentials of an agent profile apart from their windows:
// reading a credential's file into the profile (the PEM text embedded),
// writing an embedded one out, the report of a certificate (decoded with
// OpenSSL's X.509 functions) and the page that edits the credentials with
// the agent's accepted fingerprint.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "platform/types.h"

class TTlsPublicKeysDatabase;

// The three credentials.
enum class TTlsCredentialKind { Certificate, PrivateKey, Ca };

// The texts and remembered folders of one kind.
struct TTlsCredentialTexts {
  const char *filter;
  const char *loadPathValue;
  const char *savePathValue;
  const char *nameInMessages;
  const char *defaultExtension;
  const char *nothingToSave;
  const char *reportCaption;
  const char *rawTitle;
  const char *format2Text;
};
[[nodiscard]] const TTlsCredentialTexts &TlsCredentialTexts(TTlsCredentialKind kind);
inline constexpr char kTlsRegistrySection[] = "Session\\Tls";

// A message box's instruction and text.
struct TTlsMessage {
  std::string instruction;
  std::string text;
  [[nodiscard]] bool empty() const { return instruction.empty(); }
};

// The lines of a text file, each followed by CR LF; false when the file
// does not exist or cannot be read.
bool ReadTextFileLines(const std::string &path, std::string *text);
// A chosen file into the credential: true with the three values replaced,
// else the message to show and the values unchanged.
bool LoadTlsCredentialFile(TTlsCredentialKind kind, const std::string &path, std::string *fileName,
                           std::string *content, DWORD *format, TTlsMessage *message);
// The message when there is nothing to save (not embedded or empty).
[[nodiscard]] TTlsMessage NothingToSaveMessage(TTlsCredentialKind kind, const std::string &content,
                                               DWORD format);
// Writes the embedded text as it is (UTF-8, no byte-order mark); a private
// key is written readable by its owner only.
bool SaveTlsCredentialText(TTlsCredentialKind kind, const std::string &path, const std::string &content);
// The remembered folder of a file chosen.
[[nodiscard]] std::string TlsFolderOf(const std::string &path);
[[nodiscard]] std::string ReadTlsRememberedFolder(const char *value);
void WriteTlsRememberedFolder(const char *value, const std::string &folder);

// ---- the certificate report ----
using TReportLines = std::vector<std::pair<std::string, std::string>>;
[[nodiscard]] std::string GetCertificateAlgorithmName(const std::string &oid);
// Little-endian bytes, most significant first, leading zeros skipped.
[[nodiscard]] std::string IntegerBlobToHex(const std::vector<BYTE> &littleEndian);
// Little-endian bytes, most significant first, n a line after the indent.
[[nodiscard]] std::string BytesToHexBlock(const std::vector<BYTE> &littleEndian, const std::string &indent,
                                          int n);
// The certificate's lines; false (no lines) when the text is no PEM
// certificate.
bool DecodeCertificateText(const std::string &text, TReportLines *lines);
// The whole report of a credential: name, file name, storage, the decoded
// lines and the raw text.
[[nodiscard]] TReportLines TlsCredentialReport(TTlsCredentialKind kind, const std::string &fileName,
                                               const std::string &content, DWORD format);
// The storage text of a format.
[[nodiscard]] std::string TlsFormatText(TTlsCredentialKind kind, DWORD format);

// ---- the TLS settings page ----
struct TTlsCredential {
  std::string fileName;
  std::string content;
  DWORD format = 3;
  void Clear() { fileName.clear(), content.clear(), format = 3; }
};

// What the page's controls show and allow.
struct TTlsControls {
  std::string certificate, privateKey, ca;
  std::string password;
  std::string fingerprint, fingerprintAlgorithm;
  bool certificateButtons = false, privateKeyButtons = false, caButtons = false;
  bool deletePassword = false, deleteFingerprint = false;
};

class TTlsSettings {
 public:
  // The display text of a credential: nothing without a file name, the bare
  // name and " (Embedded)" for an embedded one, else the file name.
  [[nodiscard]] static std::string DisplayText(const TTlsCredential &c);
  // The controls' state; the password in clear only with showPassword.
  [[nodiscard]] TTlsControls Controls(bool showPassword) const;
  [[nodiscard]] TTlsCredential &Credential(TTlsCredentialKind kind);
  // Removes the agent's accepted fingerprint from the database (when there
  // is one) and empties the fingerprint fields.
  void DeleteFingerprint(TTlsPublicKeysDatabase *database);

  std::string sFAgentAddress = "127.127.127.1";
  DWORD dwFAgentSnmpPort = 0;
  TTlsCredential Certificate, PrivateKey, Ca;
  std::string sFTlsLocalCertificatePassword;
  std::string sFTlsAgentFingerprint;
  std::string sFTlsAgentFingerprintAlgorithm;
};
