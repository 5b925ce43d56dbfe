// Where an SNMPv3 user is stored: ".uufx" files, the user elements of other
// XML documents, the registry form and the version-12 INI form.
#include <dirent.h>
#include <sys/stat.h>

#include <QString>
#include <algorithm>
#include <cerrno>
#include <cstring>

#include "PrismCalls.h"
#include "common/StaticTypes.h"
#include "kxqt/IniFile.h"
#include "platform/registry.h"
#include "platform/text.h"
#include "security/OctetTexts.h"
#include "security/UsmUser.h"
#include "snmpvalues/XmlAccess.h"

namespace {

std::u16string ToU16(const std::string &text) {
  return kx::Utf8ToUtf16(text);
}

// Shared ceiling for octets coming back from storage: ParseHexOctets hands it to Prism as the
// limit for hex text, and QueryValue refuses binary registry values above it.
constexpr int kMaxStoredOctets = 2048;

// The XML elements and the registry's UUserAuthProtocol both hold this text, and AuthFromText must
// recognise the same spellings. Changing a string here alone would make saved users come back with
// no authentication protocol. A number other than the two named cases is stored as "none".
const char *AuthStorageText(int32_t stored) {
  switch (stored) {
    case kUsmProtocolMd5OrDes:
      return "hmac-md5";
    case kUsmProtocolShaOrAes:
      return "hmac-sha";
    default:
      return "none";
  }
}

const char *PrivStorageText(int32_t stored) {
  switch (stored) {
    case kUsmProtocolMd5OrDes:
      return "cbc-des";
    case kUsmProtocolShaOrAes:
      return "cfb-aes-128";
    default:
      return "none";
  }
}

// The match is exact and case-sensitive: "HMAC-MD5", an empty string and unknown text all give
// kUsmProtocolNone, the same result as a stored "none".
int32_t AuthFromText(const std::string &text) {
  if (text == "hmac-md5") return kUsmProtocolMd5OrDes;
  if (text == "hmac-sha") return kUsmProtocolShaOrAes;
  return kUsmProtocolNone;
}

// Counterpart of PrivStorageText, with the same rule as AuthFromText: text that is not spelled
// exactly as written becomes kUsmProtocolNone instead of an error.
int32_t PrivFromText(const std::string &text) {
  if (text == "cbc-des") return kUsmProtocolMd5OrDes;
  if (text == "cfb-aes-128") return kUsmProtocolShaOrAes;
  return kUsmProtocolNone;
}

std::string HexForm(const std::vector<BYTE> &bytes) {
  std::string text;
  BytesToHexText(&text, bytes, true, false, false);
  return text;
}

// Hex octet text through Prism, at most 2048 octets; none when it does not parse.
std::vector<BYTE> ParseHexOctets(const std::string &text) {
  std::vector<BYTE> octets;
  if (text.empty() || !PrismOctetsFromText(text, kMaxStoredOctets, &octets)) return {};
  return octets;
}

// Copies the text byte by byte and cuts it at kUsmMaxNameOctets. The limit counts bytes of the
// std::string, not characters, so a multi-byte UTF-8 character can be split at the cut.
void StorageAnsiBytes(std::vector<BYTE> &bytes, const std::string &text) {
  const size_t n = std::min(text.size(), kUsmMaxNameOctets);
  bytes.assign(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(n));
}

// The one writer of octet-valued elements: text form "#" writes the octets
// in hex with format="hex", any other text form is written as it stands.
HQUILLNODE AddOctetElement(HQUILLDOC doc, HQUILLNODE parent, const char16_t *name,
                           const std::string &textForm, const std::vector<BYTE> &octets) {
  // "#" is a marker here, not content. A name that is literally "#" also takes the hex path: its
  // single octet 0x23 is stored in hex, so the octets survive, while the text comes back as "# "
  // and the hex.
  if (textForm != "#") return XmlAddNode(doc, parent, name, ToU16(textForm));
  HQUILLNODE node = XmlAddNode(doc, parent, name, ToU16(HexForm(octets)));
  if (node) XmlAddAttributeString(doc, node, u"format", u"hex");
  return node;
}

// The text form a name element is written with: its text, or "#" (its
// octets in hex) when the text does not give its octets. A name read from
// hex content has the text "# " and the hex: written as that text it would
// come back with the text's own octets, not the name the agent knows.
std::string NameTextForm(const std::string &text, const std::vector<BYTE> &octets) {
  std::vector<BYTE> plain;
  StorageAnsiBytes(plain, text);
  // For the text "abc" with octets 61 62 63 the two agree and "abc" is written. For a text of "# "
  // plus hex, the copied bytes begin 23 20 and differ from the decoded octets, so the marker "#"
  // is returned and AddOctetElement writes hex.
  return plain == octets ? text : "#";
}

// The older form's writer: printable octets as their characters, others in
// hex with format="hex", none as an empty element.
HQUILLNODE AddOlderOctetElement(HQUILLDOC doc, HQUILLNODE parent, const char16_t *name,
                                const std::vector<BYTE> &octets) {
  // The empty test comes first, so the printable check is not asked about a vector without data.
  // Printable octets carry no format attribute, which is how ReadOctetElement knows to take the
  // content as plain characters.
  if (octets.empty() || OctetsArePrintable(octets.data(), octets.size()))
    return XmlAddNode(doc, parent, name, ToU16(std::string(octets.begin(), octets.end())));
  return AddOctetElement(doc, parent, name, "#", octets);
}

// An octet element read back: its text form and its octets.
struct OctetElement {
  // Separates an element that is missing from one that is there but empty. ReadUserFromXmlProfile3
  // relies on it to leave a field alone in the first case and to empty it in the second.
  bool present = false;
  std::string text;
  std::vector<BYTE> octets;
};

// Reads what either writer produced, choosing by the format attribute. For a missing element the
// result has present false, with text and octets empty.
OctetElement ReadOctetElement(HQUILLDOC doc, HQUILLNODE parent, const char16_t *name) {
  OctetElement e;
  HQUILLNODE node = QuillFindChildW(doc, parent, name);
  if (!node) return e;
  e.present = true;
  const std::string content = XmlGetNodeText(doc, node, std::string());
  if (XmlReadAttribute(doc, node, "format") == "hex") {
    // Content that does not parse gives no octets, yet the element still counts as present and its
    // text is kept, so the caller replaces its old octets with an empty vector.
    e.octets = ParseHexOctets(content);
    e.text = "# " + content;
  } else {
    e.text = content;
    // Plain content is cut at kUsmMaxNameOctets whichever element it came from, while e.text keeps
    // the full string.
    StorageAnsiBytes(e.octets, content);
  }
  return e;
}

// The present pointer is written on each call and must not be null. An empty return value alone
// does not tell a missing element from an empty one.
std::string StorageChildText(HQUILLDOC doc, HQUILLNODE parent, const char16_t *name, bool *present) {
  HQUILLNODE node = QuillFindChildW(doc, parent, name);
  *present = node != nullptr;
  return node ? XmlGetNodeText(doc, node, std::string()) : std::string();
}

// Text that Prism cannot read as an unsigned number yields 0, so callers cannot tell a stored "0"
// from unreadable text.
uint32_t ParseUnsigned(const std::string &text) {
  uint32_t value = 0;
  return PrismUint32FromText(text, &value) ? value : 0;
}

const char *SecurityLevelStorageText(TSecurityLevel level) {
  switch (level) {
    case slAuth:
      return "auth";
    case slAuthPriv:
      return "auth-priv";
    default:
      return "none";
  }
}

// The size must exceed five, so a file named just ".uufx" does not count, while "a.uufx" and
// "A.UUFX" do.
bool HasUufxExtension(const std::string &name) {
  return name.size() > 5 && kx::EqualsNoCase(std::string_view(name).substr(name.size() - 5), ".uufx");
}

// ---- registry values ----

struct RegistryKey {
  // Owns the handle: the destructor closes it on each early return of the registry methods. Do not
  // copy this struct, since both copies would close the same key.
  HKEY key = nullptr;
  ~RegistryKey() {
    if (key) RegCloseKey(key);
  }
};

// The length includes the terminating zero, as REG_SZ data should. QueryValue takes trailing zeros
// off again, so "abc" is stored as 4 bytes and read back as 3.
bool SetString(HKEY key, const char *name, const std::string &value) {
  return RegSetValueEx(key, name, 0, REG_SZ, reinterpret_cast<const BYTE *>(value.c_str()),
                       static_cast<DWORD>(value.size() + 1)) == ERROR_SUCCESS;
}

bool SetBinary(HKEY key, const char *name, const std::vector<BYTE> &value) {
  // Nothing, or 2048 octets and more, is written as an empty value.
  const bool keep = !value.empty() && value.size() < 2048;
  return RegSetValueEx(key, name, 0, REG_BINARY, keep ? value.data() : nullptr,
                       keep ? static_cast<DWORD>(value.size()) : 0) == ERROR_SUCCESS;
}

// A value as read: missing, of the wrong type or too long (a read error), or its bytes.
enum class ValueRead { Missing, Error, Ok };

// Asks for type and size first, then fetches the data into a buffer of that size. Missing lets the
// caller try an older value name, whereas Error ends the whole read.
ValueRead QueryValue(HKEY key, const char *name, DWORD wantedType, std::vector<BYTE> &bytes) {
  DWORD type = 0, size = 0;
  if (RegQueryValueEx(key, name, nullptr, &type, nullptr, &size) != ERROR_SUCCESS) return ValueRead::Missing;
  const bool stringWanted = wantedType == REG_SZ;
  // A wanted REG_SZ also accepts REG_EXPAND_SZ, whose text is taken without expanding variables.
  // Other types must match exactly.
  if (stringWanted ? (type != REG_SZ && type != REG_EXPAND_SZ) : type != wantedType) return ValueRead::Error;
  // Only binary values have this limit; strings may have any length. SetBinary keeps at most 2047
  // octets, so its own values always pass.
  if (!stringWanted && size > kMaxStoredOctets) return ValueRead::Error;
  bytes.assign(size, 0);
  // An empty value skips the second query and is returned as Ok with no bytes, so it counts as
  // found and hides the older value.
  if (size && RegQueryValueEx(key, name, nullptr, &type, bytes.data(), &size) != ERROR_SUCCESS)
    return ValueRead::Error;
  // The second query may report fewer bytes than the first, so the buffer is trimmed to what was
  // really delivered.
  bytes.resize(size);
  if (stringWanted)
    while (!bytes.empty() && bytes.back() == 0) bytes.pop_back();
  return ValueRead::Ok;
}

// The current value when it exists, else the older one; false on a read error.
bool ReadCurrentOrOlder(HKEY key, const char *current, DWORD currentType, const char *older,
                        bool *fromCurrent, bool *found, std::vector<BYTE> &bytes) {
  *fromCurrent = false;
  *found = false;
  // A current value of the wrong type does not fall back to the older name: the read fails at
  // once. Only a missing current value leads there.
  ValueRead r = QueryValue(key, current, currentType, bytes);
  if (r == ValueRead::Error) return false;
  if (r == ValueRead::Ok) {
    *fromCurrent = *found = true;
    return true;
  }
  if (!older) return true;
  // Older values are REG_BINARY whatever type the current one has. That is why callers get
  // fromCurrent: it tells them whether the bytes are text or the older binary layout. When neither
  // value exists, the result is true with found false.
  r = QueryValue(key, older, REG_BINARY, bytes);
  if (r == ValueRead::Error) return false;
  *found = r == ValueRead::Ok;
  return true;
}

// The older binary names: printable octets as text, else "# " and their hex.
std::string OlderNameText(const std::vector<BYTE> &octets) {
  // The "# " prefix has the same shape as the text ReadOctetElement builds for hex content, so
  // both routes mark names given in hex alike.
  if (OctetsArePrintable(octets.data(), octets.size())) return std::string(octets.begin(), octets.end());
  return "# " + HexForm(octets);
}

// Pairs of hex digits from the start, up to the first pair that is not one; at most 4096 octets.
std::vector<BYTE> IniHexDigits(const std::string &text) {
  std::vector<BYTE> out;
  auto digit = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  };
  // The index moves two digits at a time and a lone last digit is dropped: "1F2" gives the single
  // octet 1F (1 << 4 | 15 = 31), and "12G4" stops after 12. Separators are not skipped, so "12 34"
  // also ends after 12.
  for (size_t i = 0; i + 1 < text.size() && out.size() < 4096; i += 2) {
    int hi = digit(text[i]), lo = digit(text[i + 1]);
    if (hi < 0 || lo < 0) break;
    out.push_back(static_cast<BYTE>(hi << 4 | lo));
  }
  return out;
}

}  // namespace

// bTrap picks one of two folders, and the methods that save, find, test or delete a user by name
// go through here. Pass the same flag throughout, or a user saved in one folder is looked for in
// the other.
std::string UsmUserFolder(bool bTrap) {
  return bTrap ? GlobalParameters.szVantageDinvaleUsmDatabaseFilePathXml
               : GlobalParameters.szVantageUsmDatabaseFilePathXml;
}

// ---- XML user elements ----

bool TUsmUser::WriteUserToXmlProfile3(HQUILLDOC doc, HQUILLNODE parent, const std::string &) const {
  // Names go through NameTextForm to stay legible where possible; the other octet fields pass "#"
  // and are always hex. ReadUserFromXmlProfile3 must know the same element names.
  AddOctetElement(doc, parent, u"user_security_name",
                  NameTextForm(m_sUsmUserSecurityName, m_bytesUsmUserSecurityName),
                  m_bytesUsmUserSecurityName);
  AddOctetElement(doc, parent, u"user_context_name",
                  NameTextForm(m_sUsmUserContextName, m_bytesUsmUserContextName), m_bytesUsmUserContextName);
  HQUILLNODE engineId =
      AddOctetElement(doc, parent, u"user_context_engine_id", "#", m_bytesUsmUserContextEngineId);
  // The enabled state is an attribute of the engine ID element, so an engine ID can be stored
  // while switched off.
  if (engineId)
    XmlAddAttributeString(doc, engineId, u"enabled", m_bUsmUserContextEngineIdEnabled ? u"true" : u"false");
  XmlAddNode(doc, parent, u"user_auth_protocol", ToU16(AuthStorageText(m_nUsmUserAuthProtocol)));
  AddOctetElement(doc, parent, u"user_auth_data", "#", m_bytesUsmUserAuthKey);
  XmlAddNode(doc, parent, u"user_priv_protocol", ToU16(PrivStorageText(m_nUsmUserPrivProtocol)));
  AddOctetElement(doc, parent, u"user_priv_data", "#", m_bytesUsmUserPrivKey);
  AddOctetElement(doc, parent, u"user_flags", "#", GetAppFlagsAsBytes());
  AddOctetElement(doc, parent, u"user_public", "#", m_bytesUsmUserPublic);
  XmlAddNode(doc, parent, u"user_transport_port", ToU16(std::to_string(GetTransportPort())));
  return true;
}

// Overlays the stored elements on the object without clearing it first: a missing name, key,
// protocol or port element leaves that field as it was. The flags and the engine ID's enabled
// state are the exceptions and are set on each call.
bool TUsmUser::ReadUserFromXmlProfile3(HQUILLDOC doc, HQUILLNODE parent, const std::string &) {
  if (OctetElement e = ReadOctetElement(doc, parent, u"user_security_name"); e.present) {
    m_sUsmUserSecurityName = e.text;
    m_bytesUsmUserSecurityName = std::move(e.octets);
  }
  if (OctetElement e = ReadOctetElement(doc, parent, u"user_context_name"); e.present) {
    m_sUsmUserContextName = e.text;
    m_bytesUsmUserContextName = std::move(e.octets);
  }
  HQUILLNODE engineId = QuillFindChildW(doc, parent, u"user_context_engine_id");
  if (OctetElement e = ReadOctetElement(doc, parent, u"user_context_engine_id"); e.present)
    m_bytesUsmUserContextEngineId = std::move(e.octets);
  // A missing element, or one without the attribute, switches the engine ID off, even when the
  // object had it enabled before.
  m_bUsmUserContextEngineIdEnabled = engineId && XmlReadAttributeBool(doc, engineId, u"enabled", false);
  bool present = false;
  std::string text = StorageChildText(doc, parent, u"user_auth_protocol", &present);
  // An element that is present but empty sets the protocol to none here, while
  // ReadUserFromXmlProfile keeps the old protocol in that case.
  if (present) m_nUsmUserAuthProtocol = AuthFromText(text);
  text = StorageChildText(doc, parent, u"user_priv_protocol", &present);
  if (present) m_nUsmUserPrivProtocol = PrivFromText(text);
  if (OctetElement e = ReadOctetElement(doc, parent, u"user_auth_data"); e.present)
    m_bytesUsmUserAuthKey = std::move(e.octets);
  if (OctetElement e = ReadOctetElement(doc, parent, u"user_priv_data"); e.present)
    m_bytesUsmUserPrivKey = std::move(e.octets);
  if (OctetElement e = ReadOctetElement(doc, parent, u"user_public"); e.present)
    m_bytesUsmUserPublic = std::move(e.octets);
  OctetElement flags = ReadOctetElement(doc, parent, u"user_flags");
  // Without a flags element an empty vector is passed, so flags from an earlier state of the
  // object are not simply kept.
  SetAppFlagsFromBytes(flags.present ? flags.octets : std::vector<BYTE>());
  text = StorageChildText(doc, parent, u"user_transport_port", &present);
  if (present) SetTransportPort(ParseUnsigned(text), true);
  return true;
}

bool TUsmUser::WriteUserToXmlProfile(HQUILLDOC doc, HQUILLNODE parent, const std::string &) const {
  // The older layout chooses between characters and hex for each value by its octets, keys and
  // flags included, and does not store whether the engine ID is enabled.
  AddOlderOctetElement(doc, parent, u"user_security_name", m_bytesUsmUserSecurityName);
  AddOlderOctetElement(doc, parent, u"user_context_name", m_bytesUsmUserContextName);
  AddOlderOctetElement(doc, parent, u"user_context_engine_id", m_bytesUsmUserContextEngineId);
  XmlAddNode(doc, parent, u"user_auth_protocol", ToU16(AuthStorageText(m_nUsmUserAuthProtocol)));
  AddOlderOctetElement(doc, parent, u"user_auth_data", m_bytesUsmUserAuthKey);
  XmlAddNode(doc, parent, u"user_priv_protocol", ToU16(PrivStorageText(m_nUsmUserPrivProtocol)));
  AddOlderOctetElement(doc, parent, u"user_priv_data", m_bytesUsmUserPrivKey);
  AddOlderOctetElement(doc, parent, u"user_flags", GetAppFlagsAsBytes());
  AddOlderOctetElement(doc, parent, u"user_public", m_bytesUsmUserPublic);
  XmlAddNode(doc, parent, u"user_transport_port", ToU16(std::to_string(GetTransportPort())));
  return true;
}

bool TUsmUser::ReadUserFromXmlProfile(HQUILLDOC doc, HQUILLNODE parent, const std::string &) {
  // Each octet field is emptied first: a missing element leaves it empty.
  OctetElement e = ReadOctetElement(doc, parent, u"user_security_name");
  m_sUsmUserSecurityName = e.text;
  m_bytesUsmUserSecurityName = std::move(e.octets);
  e = ReadOctetElement(doc, parent, u"user_context_name");
  m_sUsmUserContextName = e.text;
  m_bytesUsmUserContextName = std::move(e.octets);
  m_bytesUsmUserContextEngineId = ReadOctetElement(doc, parent, u"user_context_engine_id").octets;
  m_bytesUsmUserAuthKey = ReadOctetElement(doc, parent, u"user_auth_data").octets;
  m_bytesUsmUserPrivKey = ReadOctetElement(doc, parent, u"user_priv_data").octets;
  m_bytesUsmUserPublic = ReadOctetElement(doc, parent, u"user_public").octets;
  SetAppFlagsFromBytes(ReadOctetElement(doc, parent, u"user_flags").octets);
  bool present = false;
  std::string text = StorageChildText(doc, parent, u"user_auth_protocol", &present);
  // Testing for empty text treats a missing and an empty element alike: protocol and port then
  // keep their previous values, unlike the octet fields above.
  if (!text.empty()) m_nUsmUserAuthProtocol = AuthFromText(text);
  text = StorageChildText(doc, parent, u"user_priv_protocol", &present);
  if (!text.empty()) m_nUsmUserPrivProtocol = PrivFromText(text);
  text = StorageChildText(doc, parent, u"user_transport_port", &present);
  if (!text.empty()) SetTransportPort(ParseUnsigned(text), true);
  return true;
}

// ---- ".uufx" files ----

bool TUsmUser::WriteUserToUufxXmlFile(const std::string &sFileName, const std::string &sUsmUserName) const {
  TXmlDocument document = XmlCreateVantageDocument(vantage_xml::UsmUser);
  if (!document) return false;
  HQUILLDOC doc = document.Doc();
  HQUILLNODE root = document.Root();
  // The comment, the user element and its name are checked one by one, and a failure returns
  // before anything is saved to sFileName.
  if (!XmlAddComment(doc, root, ToU16(" USM User: " + sUsmUserName + " "))) return false;
  HQUILLNODE user = XmlAddNode(doc, root, u"user", u"");
  if (!user || !XmlAddNode(doc, user, u"user_name", ToU16(sUsmUserName))) return false;
  WriteUserToXmlProfile3(doc, user, std::string());
  // Added after the profile elements because it belongs to the file form only; the profile writers
  // used inside other documents do not produce it.
  XmlAddNode(doc, user, u"security_level", ToU16(SecurityLevelStorageText(GetSecurityLevel())));
  // The file carries keys: readable by its owner only.
  return XmlSaveDocument(document, sFileName, true);
}

namespace {

// A ".uufx" file checked: its document, its "user" element and the user's
// profile name; false for a file that is no user file.
bool LoadUserFile(const std::string &fileName, TXmlDocument *document, HQUILLNODE *user, std::string *name) {
  *document = XmlLoadVantageDocument(fileName, vantage_xml::UsmUser, u"1.0");
  // Loading is where the document kind and the version "1.0" are asked for; a file that fails
  // there is turned away before its elements are looked at.
  if (!*document) return false;
  *user = QuillFindChildW(document->Doc(), document->Root(), u"user");
  if (!*user) return false;
  bool present = false;
  *name = StorageChildText(document->Doc(), *user, u"user_name", &present);
  // An empty user_name is refused like a missing one, so EnumUsersXml never lists a user without a
  // name.
  return !name->empty();
}

}  // namespace

// The object is changed only after LoadUserFile has accepted the file, so a refused file leaves it
// untouched. The optional output name is cleared first and stays empty on failure.
bool TUsmUser::ReadUserFromUufxXmlFile(const std::string &sFileName, std::string *sUsmUserName) {
  if (sUsmUserName) sUsmUserName->clear();
  TXmlDocument document;
  HQUILLNODE user = nullptr;
  std::string name;
  if (!LoadUserFile(sFileName, &document, &user, &name)) return false;
  if (sUsmUserName) *sUsmUserName = name;
  m_sUsmUserName = name;
  return ReadUserFromXmlProfile3(document.Doc(), user, std::string());
}

// Reads just the profile name and needs no TUsmUser, which lets EnumUsersXml check each file
// without loading keys into an object.
bool TSnmpUsm::ReadUsmUserNameXml(const std::string &sFileName, std::string *sUsmUserProfileName) {
  if (sUsmUserProfileName) sUsmUserProfileName->clear();
  TXmlDocument document;
  HQUILLNODE user = nullptr;
  std::string name;
  if (!LoadUserFile(sFileName, &document, &user, &name)) return false;
  if (sUsmUserProfileName) *sUsmUserProfileName = name;
  return true;
}

// Users and Paths are filled in step: Paths[i] is the file that holds Users[i]. Both follow the
// directory's order, which is not sorted, and two files with the same user_name give two entries.
bool TSnmpUsm::EnumUsersXml(const std::string &sRootPath, std::vector<std::string> &Users,
                            std::vector<std::string> *Paths) {
  Users.clear();
  if (Paths) Paths->clear();
  DIR *dir = opendir(sRootPath.c_str());
  // A folder that cannot be opened gives an empty list and still true, as for a folder with no
  // users yet.
  if (!dir) return true;
  while (dirent *entry = readdir(dir)) {
    const std::string name = entry->d_name;
    if (!HasUufxExtension(name)) continue;
    const std::string path = sRootPath + "/" + name;
    struct stat st;
    // Skips entries that merely carry the extension, such as a folder named "x.uufx", and files
    // that vanished since readdir returned them.
    if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
    std::string user;
    if (!ReadUsmUserNameXml(path, &user)) continue;
    Users.push_back(user);
    if (Paths) Paths->push_back(path);
  }
  closedir(dir);
  return true;
}

// Searches by the user_name inside the files, not by file name, so a renamed file is still found.
// It opens the folder's user files on each call, returns the first match and gives an empty string
// for none.
std::string TSnmpUsm::FindUufxFileFromUsmUser(const std::string &sRootPath,
                                              const std::string &sUserProfileName) {
  std::vector<std::string> users, paths;
  EnumUsersXml(sRootPath, users, &paths);
  for (size_t i = 0; i < users.size(); ++i)
    if (users[i] == sUserProfileName) return paths[i];
  return {};
}

// Tests the file name only and does not open the file. The answer can therefore differ from
// FindUufxFileFromUsmUser when a file was renamed or its content is no user document.
bool TSnmpUsm::UserExists(const std::string &sUsmUserProfileName, bool bTrap) {
  if (sUsmUserProfileName.find('/') != std::string::npos) return false;
  struct stat st;
  const std::string path = UsmUserFolder(bTrap) + "/" + sUsmUserProfileName + ".uufx";
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool TUsmUser::WriteUser(const std::string &sUserName, bool bTrap) {
  // The file stores the key fields and no password, so both PasswordToKey calls come before the
  // write. Their results are ignored, and they run even when the name is refused below.
  const std::string folder = UsmUserFolder(bTrap);
  (void)PasswordToKeyAuth();
  (void)PasswordToKeyPriv();
  // A name with a "/" is refused: with ".." it would put the user's keys
  // outside its folder. (Other characters, ":" of the profiles' own users
  // among them, are file names here.)
  if (sUserName.empty() || folder.empty() || sUserName.find('/') != std::string::npos) return false;
  // The folder holds keys: its owner's only.
  if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return false;
  // mkdir does not touch the mode of a folder that already exists, so the mode is set again here;
  // if that fails, no keys are written.
  if (chmod(folder.c_str(), 0700) != 0) return false;
  // Written beside the old file and renamed over it: a failed write leaves
  // the old file as it was.
  return WriteUserToUufxXmlFile(folder + "/" + sUserName + ".uufx", sUserName);
}

// Finds the file by its stored user name, then loads it over the current object. Fields whose
// elements are missing from the file keep their values, so use a fresh object for a clean result.
bool TUsmUser::ReadUser(const std::string &sUserName, bool bTrap) {
  const std::string file = TSnmpUsm::FindUufxFileFromUsmUser(UsmUserFolder(bTrap), sUserName);
  return !file.empty() && ReadUserFromUufxXmlFile(file, nullptr);
}

// Works only on an object that already carries the same name, for instance after ReadUser; an
// empty or different name returns false before any file is searched.
bool TUsmUser::DeleteUser(const std::string &sUserName, bool bTrap) {
  if (m_sUsmUserName.empty() || m_sUsmUserName != sUserName) return false;
  const std::string file = TSnmpUsm::FindUufxFileFromUsmUser(UsmUserFolder(bTrap), m_sUsmUserName);
  return !file.empty() && unlink(file.c_str()) == 0;
}

// ---- the registry form ----

bool TUsmUser::WriteUserToProfile(const std::string &sRegistryPath, const std::string &sProfileName) const {
  RegistryKey k;
  if (RegCreateKeyEx(HKEY_CURRENT_USER, (sRegistryPath + "\\Protocol").c_str(), 0, nullptr, 0, KEY_ALL_ACCESS,
                     nullptr, &k.key, nullptr) != ERROR_SUCCESS)
    return false;
  SetString(k.key, "UserProfile", sProfileName);
  SetString(k.key, "UUserProfileName", m_sUsmUserName);
  SetString(k.key, "UUserSecurityName", m_sUsmUserSecurityName);
  SetString(k.key, "UUserContextName", m_sUsmUserContextName);
  std::vector<BYTE> engineId;
  // One flag octet goes in front of the ID: bit 0 for enabled, bit 1 for shown in hex. Both set
  // with ID 80 00 gives 03 80 00. The limit leaves room for it: 2046 octets plus one is 2047, the
  // most SetBinary keeps. A longer ID is stored as an empty value.
  if (m_bytesUsmUserContextEngineId.size() < 2047) {
    engineId.push_back(static_cast<BYTE>((m_bUsmUserContextEngineIdEnabled ? 1 : 0) |
                                         (m_bUsmUserContextEngineIdInHex ? 2 : 0)));
    engineId.insert(engineId.end(), m_bytesUsmUserContextEngineId.begin(),
                    m_bytesUsmUserContextEngineId.end());
  }
  SetBinary(k.key, "UUserContextEngineId", engineId);
  SetString(k.key, "UUserAuthProtocol", AuthStorageText(m_nUsmUserAuthProtocol));
  SetBinary(k.key, "UUserAuthData", m_bytesUsmUserAuthKey);
  SetString(k.key, "UUserPrivProtocol", PrivStorageText(m_nUsmUserPrivProtocol));
  SetBinary(k.key, "UUserPrivData", m_bytesUsmUserPrivKey);
  SetBinary(k.key, "UUserFlags", GetAppFlagsAsBytes());
  SetBinary(k.key, "UUserManagerRandom", m_bytesUsmUserPublic);
  // ReadUserFromProfile falls back to an older name whenever the current one is missing, so
  // leftovers could bring back outdated data. UserTransportPort has no successor here: the reader
  // gets the port as an argument.
  for (const char *older :
       {"UserProfileName", "UserSecurityName", "UserContextName", "UserContextEngineId", "UserAuthProtocol",
        "UserAuthData", "UserPrivProtocol", "UserPrivData", "UserFlags", "UserPublic", "UserTransportPort"})
    RegDeleteValue(k.key, older);
  return true;
}

// Starts from a cleared user and fills it value by value, preferring the current names over the
// older ones. When it returns false part way, the fields read up to then stay set, so the object
// should not be used as a complete user.
bool TUsmUser::ReadUserFromProfile(const std::string &sRegistryPath, DWORD dwFSnmpPort) {
  Clear();
  m_sSessionProfile = sRegistryPath;
  RegistryKey k;
  if (RegOpenKeyEx(HKEY_CURRENT_USER, (sRegistryPath + "\\Protocol").c_str(), 0, KEY_READ, &k.key) !=
      ERROR_SUCCESS) {
    m_bUsmUserAppFlags_DiffieHellmanKeyIgnitionDone = false;
    return false;
  }
  std::vector<BYTE> bytes;
  bool current = false, found = false;
  // A value of another type, or a binary value of more than 2048 octets,
  // stops the read there.
  if (!ReadCurrentOrOlder(k.key, "UUserProfileName", REG_SZ, "UserProfileName", &current, &found, bytes))
    return false;
  if (found) {
    std::string text(bytes.begin(), bytes.end());
    // The older name is binary and may hold further bytes after a zero, so it is cut at the first
    // one. Current strings have already lost their trailing zeros in QueryValue.
    if (!current) text = text.substr(0, text.find('\0'));
    m_sUsmUserName = text;
  }
  for (auto [currentName, olderName, isSecurity] :
       {std::tuple{"UUserSecurityName", "UserSecurityName", true},
        std::tuple{"UUserContextName", "UserContextName", false}}) {
    if (!ReadCurrentOrOlder(k.key, currentName, REG_SZ, olderName, &current, &found, bytes)) return false;
    if (!found) continue;
    // Current values already hold the text form that WriteUserToProfile saved, while older ones
    // hold raw octets and are first turned into that form. The setters then receive the same kind
    // of text from both.
    std::string text = current ? std::string(bytes.begin(), bytes.end()) : OlderNameText(bytes);
    if (isSecurity)
      SetUserSecurityName(text);
    else
      SetUserContextName(text);
  }
  if (!ReadCurrentOrOlder(k.key, "UUserContextEngineId", REG_BINARY, "UserContextEngineId", &current, &found,
                          bytes))
    return false;
  // Both value names share the layout with the flag octet first: 01 80 00 means enabled, not in
  // hex, ID 80 00. An empty value has no flag octet to read and leaves the fields as Clear set
  // them.
  if (found && !bytes.empty()) {
    m_bUsmUserContextEngineIdEnabled = (bytes[0] & 1) != 0;
    m_bUsmUserContextEngineIdInHex = (bytes[0] & 2) != 0;
    m_bytesUsmUserContextEngineId.assign(bytes.begin() + 1, bytes.end());
  }
  int32_t *protocols[2] = {&m_nUsmUserAuthProtocol, &m_nUsmUserPrivProtocol};
  const char *names[2][2] = {{"UUserAuthProtocol", "UserAuthProtocol"},
                             {"UUserPrivProtocol", "UserPrivProtocol"}};
  // Current protocols are text and go through the FromText functions. Older ones are binary, and
  // their first octet is taken directly as the stored number, with 0 for an empty value.
  for (int i = 0; i < 2; ++i) {
    if (!ReadCurrentOrOlder(k.key, names[i][0], REG_SZ, names[i][1], &current, &found, bytes)) return false;
    if (!found) {
      *protocols[i] = 0;  // reads back as none
    } else if (current) {
      const std::string text(bytes.begin(), bytes.end());
      *protocols[i] = i == 0 ? AuthFromText(text) : PrivFromText(text);
    } else {
      *protocols[i] = bytes.empty() ? 0 : bytes[0];
    }
  }
  std::vector<BYTE> *octetFields[3] = {&m_bytesUsmUserAuthKey, &m_bytesUsmUserPrivKey, &m_bytesUsmUserPublic};
  const char *octetNames[3][2] = {{"UUserAuthData", "UserAuthData"},
                                  {"UUserPrivData", "UserPrivData"},
                                  {"UUserManagerRandom", "UserPublic"}};
  for (int i = 0; i < 3; ++i) {
    // A value found under neither name empties the field. UserPublic is the older name of
    // UUserManagerRandom, so that pair cannot be derived by adding a "U".
    if (!ReadCurrentOrOlder(k.key, octetNames[i][0], REG_BINARY, octetNames[i][1], &current, &found, bytes))
      return false;
    *octetFields[i] = found ? bytes : std::vector<BYTE>();
  }
  if (!ReadCurrentOrOlder(k.key, "UUserFlags", REG_BINARY, "UserFlags", &current, &found, bytes))
    return false;
  SetAppFlagsFromBytes(found ? bytes : std::vector<BYTE>());
  SetTransportPort(dwFSnmpPort, false);
  // Set after SetAppFlagsFromBytes so that it ends up false whatever the stored flags say,
  // matching the path where the key could not be opened.
  m_bUsmUserAppFlags_DiffieHellmanKeyIgnitionDone = false;
  return true;
}

// ---- the version-12 INI form ----

bool TUsmUser::ReadUserFromIniFile(const kx::qt::IniFile &IniFile, const std::string &sSection) {
  Clear();
  const QString section = QString::fromStdString(sSection);
  auto read = [&](const char *key) { return IniFile.ReadString(section, key).toStdString(); };
  m_sUsmUserName = read("UserName");
  // A section without UserName or SecurityName is no user; the false return makes
  // UpgradeUsm_v12_To_v13 pass over it.
  if (m_sUsmUserName.empty()) return false;
  SetUserSecurityName(read("SecurityName"));
  if (m_sUsmUserSecurityName.empty()) return false;
  std::vector<BYTE> engineId = IniHexDigits(read("ContextEngineID"));
  // Same layout as the registry value: "0380001F" decodes to 03 80 00 1F, giving both flags and
  // the ID 80 00 1F. Without any valid hex pair the ID is left alone, which also protects the
  // access to the first octet.
  if (!engineId.empty()) {
    m_bUsmUserContextEngineIdEnabled = (engineId[0] & 1) != 0;
    m_bUsmUserContextEngineIdInHex = (engineId[0] & 2) != 0;
    m_bytesUsmUserContextEngineId.assign(engineId.begin() + 1, engineId.end());
  }
  // Values outside 1 to 3 become kUsmProtocolNone, so 0 or 4 means no protocol, but an entry that
  // is missing altogether is read as 1.
  auto protocol = [](int value) { return value >= 1 && value <= 3 ? value : kUsmProtocolNone; };
  m_nUsmUserAuthProtocol = protocol(IniFile.ReadInteger(section, "AuthProtocol", 1));
  m_nUsmUserPrivProtocol = protocol(IniFile.ReadInteger(section, "PrivProtocol", 1));
  // A key is kept only when its length suits the authentication protocol.
  const size_t keyLength = m_nUsmUserAuthProtocol == kUsmProtocolMd5OrDes   ? 16
                           : m_nUsmUserAuthProtocol == kUsmProtocolShaOrAes ? 20
                                                                            : 0;
  // The lengths are the digest sizes of MD5 and SHA-1, so a SHA key needs 40 hex digits. A key cut
  // short by a bad digit fails the comparison and is dropped.
  std::vector<BYTE> key = IniHexDigits(read("AuthKey"));
  if (keyLength && key.size() == keyLength) m_bytesUsmUserAuthKey = key;
  key = IniHexDigits(read("PrivKey"));
  // The privacy key is measured by the authentication protocol because USM derives it with the
  // same hash. With no authentication protocol keyLength is 0 and neither key is kept.
  if (keyLength && key.size() == keyLength) m_bytesUsmUserPrivKey = key;
  SetAppFlagsFromBytes(IniHexDigits(read("AppFlags")));
  m_bytesUsmUserPublic = IniHexDigits(read("Public"));
  return true;
}

// Both paths are checked before the INI file is read, and false means one of them was not there as
// expected. True means the sections were gone through, not that each user was written.
bool TSnmpUsm::UpgradeUsm_v12_To_v13(const std::string &sPathToUufxDirectory,
                                     const std::string &sPathToIniFile, bool bTrap) {
  struct stat st;
  if (stat(sPathToIniFile.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  if (stat(sPathToUufxDirectory.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
  kx::qt::IniFile ini(QString::fromStdString(sPathToIniFile));
  for (const QString &section : ini.SectionNames()) {
    // A new object for each section keeps one user's names and keys from reaching the next.
    // WriteUser names the file after the user, so of two sections with the same UserName the later
    // one replaces the earlier.
    TUsmUser user;
    if (user.ReadUserFromIniFile(ini, section.toStdString())) (void)user.WriteUser(user.GetUserName(), bTrap);
  }
  return true;
}
