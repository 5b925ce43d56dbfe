// The local TLS credentials: files, reports and the settings page's rules.
#include "security/TlsCertificates.h"

#include <openssl/bn.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <sys/stat.h>

#include <cstdio>
#include <ctime>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string_view>

#include "common/RegistryIniFile.h"
#include "platform/folders.h"
#include "platform/text.h"
#include "security/TlsPublicKeysDatabase.h"

namespace {

// Loads, saves and describes the three TLS credentials of an agent profile: certificate, private
// key and certification authority. A file is read as text, normalized and kept embedded in the
// profile, which is storage format 3. For reports, OpenSSL parses the PEM text and the fields
// become pairs of label and value. The settings page's rules derive what it shows and which
// buttons are enabled from the stored credentials, password and fingerprint. Wording that differs
// by kind comes from one table.
constexpr char kCertificateFilter[] = "Certificate file (*.crt, *.pem)|*.crt;*.pem|All Files (*.*)|*.*";

// TlsCredentialTexts uses the kind's number as the index, so the rows must stay in the order of
// TTlsCredentialKind. The last text of a row names storage format 2, which is a folder for the
// certification authority and a file for the others.
const TTlsCredentialTexts kTexts[] = {
    {kCertificateFilter, "CertificateLastLoadPath", "CertificateLastSavePath", "Certificate file ", "crt",
     "Certificate is not embedded into this agent profile.", "Certificate Properties",
     "Raw certificate:", "File (ASN.1)"},
    {"Private key file (*.key)|*.key|All Files (*.*)|*.*", "PrivateKeyLastLoadPath", "PrivateKeyLastSavePath",
     "Private key file ", "key", "Private key is not embedded into this agent profile.",
     "Private Key Properties", "Raw private key:", "File (ASN.1)"},
    {kCertificateFilter, "CertificationAuthorityLastLoadPath", "CertificationAuthorityLastSavePath",
     "Certificate file ", "crt", "Certificate is not embedded into this agent profile.",
     "Certificate Properties", "Raw certificate:", "Folder"},
};

// Names for dotted object identifiers, matched whole: "1.2.840.113549.1.1.11" finds RSA_SHA256RSA
// and not the shorter PKCS_1 entry it begins with.
const std::pair<const char *, const char *> kAlgorithms[] = {
    {"RSA", "1.2.840.113549"},
    {"PKCS", "1.2.840.113549.1"},
    {"RSA_HASH", "1.2.840.113549.2"},
    {"RSA_ENCRYPT", "1.2.840.113549.3"},
    {"PKCS_1", "1.2.840.113549.1.1"},
    {"PKCS_2", "1.2.840.113549.1.2"},
    {"PKCS_3", "1.2.840.113549.1.3"},
    {"PKCS_4", "1.2.840.113549.1.4"},
    {"PKCS_5", "1.2.840.113549.1.5"},
    {"PKCS_6", "1.2.840.113549.1.6"},
    {"PKCS_7", "1.2.840.113549.1.7"},
    {"PKCS_8", "1.2.840.113549.1.8"},
    {"PKCS_9", "1.2.840.113549.1.9"},
    {"PKCS_10", "1.2.840.113549.1.10"},
    {"PKCS_12", "1.2.840.113549.1.12"},
    {"RSA_MD2", "1.2.840.113549.2.2"},
    {"RSA_MD4", "1.2.840.113549.2.4"},
    {"RSA_MD5", "1.2.840.113549.2.5"},
    {"rsaEncryption", "1.2.840.113549.1.1.1"},
    {"RSA_MD2RSA", "1.2.840.113549.1.1.2"},
    {"RSA_MD4RSA", "1.2.840.113549.1.1.3"},
    {"RSA_MD5RSA", "1.2.840.113549.1.1.4"},
    {"sha1WithRSAEncryption", "1.2.840.113549.1.1.5"},
    {"RSA_SETOAEP_RSA", "1.2.840.113549.1.1.6"},
    {"RSAES_OAEP", "1.2.840.113549.1.1.7"},
    {"RSA_MGF1", "1.2.840.113549.1.1.8"},
    {"RSA_PSPECIFIED", "1.2.840.113549.1.1.9"},
    {"RSA_SSA_PSS", "1.2.840.113549.1.1.10"},
    {"RSA_SHA256RSA", "1.2.840.113549.1.1.11"},
    {"RSA_SHA384RSA", "1.2.840.113549.1.1.12"},
    {"RSA_SHA512RSA", "1.2.840.113549.1.1.13"},
    {"", ""},
};

// The casts keep UTF-8 bytes from 128 up from counting as negative and being trimmed as blanks.
std::string Trim(const std::string &text) {
  size_t b = 0, e = text.size();
  while (b < e && static_cast<unsigned char>(text[b]) <= ' ') ++b;
  while (e > b && static_cast<unsigned char>(text[e - 1]) <= ' ') --e;
  return text.substr(b, e - b);
}

// "/a/b.crt" gives "b.crt", and a path without a slash is returned whole.
std::string BareName(const std::string &path) {
  const size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Two digits are the minimum, not a limit, so callers pass single octets.
std::string Hex2(unsigned v) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02X", v);
  return buf;
}

std::string ObjectText(const ASN1_OBJECT *object) {
  char buf[128] = {};
  // The final 1 asks for the dotted number instead of OpenSSL's own name;
  // GetCertificateAlgorithmName compares against that form.
  if (!object || OBJ_obj2txt(buf, sizeof buf, object, 1) <= 0) return {};
  return buf;
}

// A name as "C=.., O=.., CN=..", in the order the certificate holds it.
std::string NameText(const X509_NAME *name) {
  std::string text;
  for (int i = 0; name && i < X509_NAME_entry_count(name); ++i) {
    const X509_NAME_ENTRY *entry = X509_NAME_get_entry(name, i);
    const int nid = OBJ_obj2nid(X509_NAME_ENTRY_get_object(entry));
    // An attribute type that OpenSSL does not know has no short name and is labelled with its
    // dotted number instead.
    const char *shortName = nid != NID_undef ? OBJ_nid2sn(nid) : nullptr;
    unsigned char *utf8 = nullptr;
    // OpenSSL allocates the UTF-8 copy, so it is freed below on each pass. A failed conversion
    // returns a negative length, and the attribute then shows with an empty value.
    const int len = ASN1_STRING_to_UTF8(&utf8, X509_NAME_ENTRY_get_data(entry));
    if (!text.empty()) text += ", ";
    text += shortName ? shortName : ObjectText(X509_NAME_ENTRY_get_object(entry));
    text += '=';
    if (len > 0) text.append(reinterpret_cast<const char *>(utf8), static_cast<size_t>(len));
    OPENSSL_free(utf8);
  }
  return text;
}

std::string TimeText(const ASN1_TIME *time) {
  struct tm utc {};
  // The null test matters, because ASN1_TIME_to_tm takes null to mean the current time.
  if (!time || ASN1_TIME_to_tm(time, &utc) != 1) return {};
  // The certificate's time is UTC, hence timegm; mktime would read it as local time and shift the
  // result by the zone's offset.
  const time_t t = timegm(&utc);
  struct tm local {};
  if (!localtime_r(&t, &local)) return {};
  char buf[64];
  // struct tm counts months from 0 and years from 1900, so month 0 prints as 01 and year 100 as
  // 2000.
  std::snprintf(buf, sizeof buf, "%02d-%02d-%04d  %02d:%02d (Local time)", local.tm_mday, local.tm_mon + 1,
                local.tm_year + 1900, local.tm_hour, local.tm_min);
  return buf;
}

// Big-endian bytes as the little-endian blobs the formatting functions take.
std::vector<BYTE> Reversed(const unsigned char *data, size_t len) {
  // The formatting functions walk their blob from the back, so the two reversals cancel out: 01 02
  // is stored as 02 01 and printed as "01:02".
  return std::vector<BYTE>(std::make_reverse_iterator(data + len), std::make_reverse_iterator(data));
}

// Lets unique_ptr release the certificate on every return path.
struct X509Free {
  void operator()(X509 *x) const { X509_free(x); }
};
struct BioFree {
  void operator()(BIO *b) const { BIO_free(b); }
};

// Only RSA keys of exactly 1024 bits are spelled out; any other key, a 2048-bit one included,
// gives the line "Not decoded".
void AddPublicKeyLines(X509 *x509, TReportLines *lines) {
  // The key still belongs to the certificate and must not be freed here, unlike n and e, which
  // OpenSSL allocates for the caller.
  EVP_PKEY *key = X509_get0_pubkey(x509);
  BIGNUM *n = nullptr, *e = nullptr;
  // The order of the tests matters: n is measured only once it has been fetched.
  bool decoded = key && EVP_PKEY_get_base_id(key) == EVP_PKEY_RSA &&
                 EVP_PKEY_get_bn_param(key, "n", &n) == 1 && EVP_PKEY_get_bn_param(key, "e", &e) == 1 &&
                 BN_num_bits(n) == 1024;
  if (!decoded) {
    lines->push_back({"      Public key: ", "Not decoded"});
  } else {
    std::vector<unsigned char> modulus(static_cast<size_t>(BN_num_bytes(n)));
    BN_bn2bin(n, modulus.data());
    lines->push_back({"      Public key: ", std::to_string(BN_num_bits(n)) + " bits"});
    // 1024 bits are 128 octets, which makes eight rows of 16.
    lines->push_back({BytesToHexBlock(Reversed(modulus.data(), modulus.size()), "        ", 16), ""});
    const unsigned long exponent = BN_get_word(e);
    char hex[32];
    // The common exponent 65537 appears as "65537 (0x10001)".
    std::snprintf(hex, sizeof hex, "%02lX", exponent);
    lines->push_back({"      Exponent:   ", std::to_string(exponent) + " (0x" + hex + ")"});
  }
  // Reached on both branches; BN_free accepts the null left by a fetch that did not happen.
  BN_free(n);
  BN_free(e);
}

// Text in the system's code page (UTF-8 here) without zero bytes: what a
// PEM file holds. The bytes of a binary file (a DER certificate, say) are no
// text; kept as text they could not be written into the profile's XML.
bool IsText(std::string_view bytes) {
  // A zero byte is well-formed UTF-8, which is why it needs a test of its own.
  return bytes.find('\0') == std::string_view::npos && kx::IsValidUtf8(bytes);
}

}  // namespace

// kind indexes the table directly, so it must be one of the three kinds that have a row.
const TTlsCredentialTexts &TlsCredentialTexts(TTlsCredentialKind kind) {
  return kTexts[static_cast<int>(kind)];
}

// Returns the file with each line ended by CR LF, whatever it had before, the last one included:
// "a\nb" becomes "a\r\nb\r\n". An empty file succeeds with empty text, and *text is untouched on
// failure.
bool ReadTextFileLines(const std::string &path, std::string *text) {
  struct stat st;
  // Opening a folder as a stream can succeed on some systems, so only regular files go further.
  if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::string out, line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    out += line + "\r\n";
  }
  // The loop ends through a failed getline even on a good file, so bad() is what tells a read
  // error from the end.
  if (in.bad() || !IsText(out)) return false;
  *text = std::move(out);
  return true;
}

bool LoadTlsCredentialFile(TTlsCredentialKind kind, const std::string &rawPath, std::string *fileName,
                           std::string *content, DWORD *format, TTlsMessage *message) {
  // The path is kept as given: file names are case-sensitive here.
  const std::string path = Trim(rawPath);
  // Checked apart from the reading so that a missing file and an unreadable one get different
  // messages. A folder passes this test and is then reported as not being in text format.
  const TTlsCredentialTexts &t = TlsCredentialTexts(kind);
  struct stat st;
  if (stat(path.c_str(), &st) != 0) {
    *message = {"Can not open file " + path + ".",
                std::string(t.nameInMessages) + "\"" + path + "\" does not exist!"};
    return false;
  }
  std::string text;
  if (!ReadTextFileLines(path, &text)) {
    *message = {"Can not read file " + path + ".",
                std::string(t.nameInMessages) + "\"" + path + "\" is not in text format!"};
    return false;
  }
  *fileName = path;
  *content = std::move(text);
  *format = 3;
  return true;
}

// An empty message means there is something to save. Only embedded content, format 3, can be
// written out.
TTlsMessage NothingToSaveMessage(TTlsCredentialKind kind, const std::string &content, DWORD format) {
  if (!content.empty() && format == 3) return {};
  return {TlsCredentialTexts(kind).nothingToSave, "Nothing to save."};
}

bool SaveTlsCredentialText(TTlsCredentialKind kind, const std::string &path, const std::string &content) {
  // Mode 0600 keeps a private key to its owner, while 0644 lets everyone read the certificates.
  return kx::WriteFileAtomic(path, content, kind == TTlsCredentialKind::PrivateKey ? 0600 : 0644);
}

// "/a/b.crt" gives "/a", "/b.crt" gives "/" and a bare file name gives an empty folder.
std::string TlsFolderOf(const std::string &path) {
  const size_t slash = path.find_last_of('/');
  return Trim(slash == std::string::npos ? std::string() : slash == 0 ? "/" : path.substr(0, slash));
}

std::string ReadTlsRememberedFolder(const char *value) {
  return TRegistryIniFile::VantageSettings().ReadString(kTlsRegistrySection, value, "");
}

// A failed write is ignored: the caller is not told that the folder was not remembered.
void WriteTlsRememberedFolder(const char *value, const std::string &folder) {
  (void)TRegistryIniFile::VantageSettings().WriteString(kTlsRegistrySection, value, folder);
}

std::string GetCertificateAlgorithmName(const std::string &oid) {
  for (const auto &[name, id] : kAlgorithms)
    if (oid == id) return name;
  return "Unknown";
}

// Prints a little-endian number from its most significant octet and drops leading zeros: 2A 01 00
// gives "01:2A". A value of zero gives empty text.
std::string IntegerBlobToHex(const std::vector<BYTE> &blob) {
  std::string text;
  bool leading = true;
  for (auto it = blob.rbegin(); it != blob.rend(); ++it) {
    if (leading && *it == 0) continue;
    leading = false;
    if (!text.empty()) text += ':';
    text += Hex2(*it);
  }
  return text;
}

// Prints like IntegerBlobToHex but keeps leading zeros, since every octet counts here. Rows hold n
// octets, or everything when n is 0 or less, and a full row keeps its colon: 03 02 01 with n = 2
// gives "01:02:", then "03" on an indented new line. An empty blob leaves just the indent.
std::string BytesToHexBlock(const std::vector<BYTE> &blob, const std::string &indent, int n) {
  std::string text = indent;
  int printed = 0;
  for (auto it = blob.rbegin(); it != blob.rend(); ++it) {
    if (n > 0 && printed > 0 && printed % n == 0) text += "\r\n" + indent;
    text += Hex2(*it);
    if (it + 1 != blob.rend()) text += ':';
    ++printed;
  }
  return text;
}

// Describes the first certificate in the text. On false, lines is empty, whether the text holds no
// PEM block or one that does not parse.
bool DecodeCertificateText(const std::string &text, TReportLines *lines) {
  lines->clear();
  if (text.find("-----BEGIN") == std::string::npos) return false;
  // The BIO reads straight from text without copying it, so text must stay unchanged until the
  // certificate is parsed.
  std::unique_ptr<BIO, BioFree> bio(BIO_new_mem_buf(text.data(), static_cast<int>(text.size())));
  if (!bio) return false;
  std::unique_ptr<X509, X509Free> cert(PEM_read_bio_X509(bio.get(), nullptr, nullptr, nullptr));
  if (!cert) return false;
  X509 *x = cert.get();
  // X.509 counts versions from 0: a version 3 certificate holds 2 and prints as "3 (0x02)".
  const long version = X509_get_version(x);
  char versionHex[16];
  std::snprintf(versionHex, sizeof versionHex, "%02lX", static_cast<unsigned long>(version));
  const ASN1_INTEGER *serial = X509_get0_serialNumber(x);
  const std::vector<BYTE> serialBlob = Reversed(serial->data, static_cast<size_t>(serial->length));
  // The objects fetched here and below belong to the certificate, so they are not freed and are
  // valid only while cert lives.
  const std::string signatureName = GetCertificateAlgorithmName(ObjectText([&] {
    const X509_ALGOR *alg = nullptr;
    X509_get0_signature(nullptr, &alg, x);
    const ASN1_OBJECT *object = nullptr;
    X509_ALGOR_get0(&object, nullptr, nullptr, alg);
    return object;
  }()));
  const ASN1_BIT_STRING *signature = nullptr;
  X509_get0_signature(&signature, nullptr, x);
  ASN1_OBJECT *keyObject = nullptr;
  X509_PUBKEY_get0_param(&keyObject, nullptr, nullptr, nullptr, X509_get_X509_PUBKEY(x));

  lines->push_back({"Certificate:   ", ""});
  lines->push_back({"  Data:   ", ""});
  lines->push_back({"    Version:       ", std::to_string(version + 1) + " (0x" + versionHex + ")"});
  lines->push_back({"    Serial number: ", IntegerBlobToHex(serialBlob)});
  lines->push_back({"  Signature algorithm: ", signatureName});
  lines->push_back({"    Issuer:    ", NameText(X509_get_issuer_name(x))});
  lines->push_back({"    Validity   ", ""});
  lines->push_back({"      Not before: ", TimeText(X509_get0_notBefore(x))});
  lines->push_back({"      Not after:  ", TimeText(X509_get0_notAfter(x))});
  lines->push_back({"    Subject:   ", NameText(X509_get_subject_name(x))});
  lines->push_back({"    Subject public key info:", ""});
  lines->push_back({"    Public key algorithm: ", GetCertificateAlgorithmName(ObjectText(keyObject))});
  AddPublicKeyLines(x, lines);
  // The same name as above: both lines show the algorithm stored beside the signature, not the
  // copy inside the signed data.
  lines->push_back({"  Signature algorithm: ", signatureName});
  // The length is in octets, so 128 of them print as "1024 bits".
  const size_t sigLen = signature ? static_cast<size_t>(signature->length) : 0;
  lines->push_back({"    Signature:    ", std::to_string(sigLen * 8) + " bits"});
  lines->push_back(
      {BytesToHexBlock(signature ? Reversed(signature->data, sigLen) : std::vector<BYTE>(), "        ", 16),
       ""});
  return true;
}

// Formats 1 and 3 read alike for each kind, while the text of format 2 comes from the kind's row
// in kTexts. Unknown numbers give empty text.
std::string TlsFormatText(TTlsCredentialKind kind, DWORD format) {
  switch (format) {
    case 1:
      return "File (PEM)";
    case 2:
      return TlsCredentialTexts(kind).format2Text;
    case 3:
      return "Embedded (PEM)";
    default:
      return {};
  }
}

TReportLines TlsCredentialReport(TTlsCredentialKind kind, const std::string &fileName,
                                 const std::string &content, DWORD format) {
  TReportLines lines = {{"Name:      ", BareName(fileName)},
                        {"File name: ", fileName},
                        {"Storage:   ", TlsFormatText(kind, format)},
                        {"", ""}};
  TReportLines decoded;
  // A private key is not decoded, though its raw text still closes the report. If a certificate
  // cannot be decoded, that section is left out and the rest remains.
  if (kind != TTlsCredentialKind::PrivateKey) (void)DecodeCertificateText(content, &decoded);
  lines.insert(lines.end(), decoded.begin(), decoded.end());
  lines.push_back({"", ""});
  lines.push_back({TlsCredentialTexts(kind).rawTitle, ""});
  lines.push_back({content, ""});
  return lines;
}

// ---- the settings page ----

std::string TTlsSettings::DisplayText(const TTlsCredential &c) {
  if (c.fileName.empty()) return {};
  // An embedded "/a/b.crt" shows as "b.crt (Embedded)"; other formats show the full path, since
  // the file itself is still needed.
  return c.format == 3 ? BareName(c.fileName) + " (Embedded)" : c.fileName;
}

TTlsControls TTlsSettings::Controls(bool showPassword) const {
  TTlsControls c;
  c.certificate = DisplayText(Certificate);
  c.privateKey = DisplayText(PrivateKey);
  c.ca = DisplayText(Ca);
  const bool passwordSet = !sFTlsLocalCertificatePassword.empty();
  // The mask is always six asterisks, so it does not give away the password's length.
  c.password = !passwordSet   ? "Password is not set."
               : showPassword ? sFTlsLocalCertificatePassword
                              : "******";
  c.fingerprint = sFTlsAgentFingerprint;
  c.fingerprintAlgorithm = sFTlsAgentFingerprintAlgorithm;
  // Buttons follow the content and not the name, so a credential known only by its path shows a
  // name with its buttons disabled.
  c.certificateButtons = !Certificate.content.empty();
  c.privateKeyButtons = !PrivateKey.content.empty();
  c.caButtons = !Ca.content.empty();
  c.deletePassword = passwordSet;
  c.deleteFingerprint = !sFTlsAgentFingerprint.empty();
  return c;
}

// Returns a reference to the member itself, so changes made through it alter these settings. Any
// kind other than the first two means Ca.
TTlsCredential &TTlsSettings::Credential(TTlsCredentialKind kind) {
  return kind == TTlsCredentialKind::Certificate  ? Certificate
         : kind == TTlsCredentialKind::PrivateKey ? PrivateKey
                                                  : Ca;
}

// Forgets the fingerprint in the database, if there is one, and in the settings. The fields are
// cleared even when the database has no such entry, and the database's file changes only at its
// next save.
void TTlsSettings::DeleteFingerprint(TTlsPublicKeysDatabase *database) {
  if (database)
    (void)database->DeleteAcceptedFingerprint(sFAgentAddress, static_cast<int32_t>(dwFAgentSnmpPort));
  sFTlsAgentFingerprint.clear();
  sFTlsAgentFingerprintAlgorithm.clear();
}
