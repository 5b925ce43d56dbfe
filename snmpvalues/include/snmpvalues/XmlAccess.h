// The typed readers and writers that the data files of the manager and of
// the simulator use on top of Quill, and the document convention those files
// share: the root "korinex_vantage_" + kind with "xmlns:xsi" and
// "version", a " General " comment, the "general" element with the write
// time, then the sections.
//
// Texts crossing this layer are wide (UTF-16). A missing child, attribute or
// text, or a text that does not convert, reads as the caller's default
// (floating-point text that is not a number throws EXmlConvertError).
#pragma once

#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "quill/quill.h"

// ---- readers ---------------------------------------------------------------

// Names and texts of any length (Quill is asked again with the size it reports).
std::u16string XmlGetNodeName(HQUILLDOC doc, HQUILLNODE node, const std::u16string &def);
std::u16string XmlGetNodeText(HQUILLDOC doc, HQUILLNODE node, const std::u16string &def);
// Narrow (UTF-8) forms of the text and attribute readers.
std::string XmlGetNodeText(HQUILLDOC doc, HQUILLNODE node, const std::string &def = "");
std::string XmlReadAttribute(HQUILLDOC doc, HQUILLNODE element, const char *name,
                             const std::string &def = "");

// "true"/"false" in any letter case after trimming blanks, else exactly "1" or "0".
bool XmlReadBool(HQUILLDOC doc, HQUILLNODE node, bool def);
// Decimal, or hexadecimal after "$" or "0x".
int32_t XmlReadInteger(HQUILLDOC doc, HQUILLNODE node, int32_t def);
int64_t XmlReadInt64(HQUILLDOC doc, HQUILLNODE node, int64_t def);
// A decimal number with "." or the user's decimal separator; an empty text
// gives def, other text that is not a number throws EXmlConvertError.
double XmlReadFloat(HQUILLDOC doc, HQUILLNODE node, double def);

class EXmlConvertError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Reads an octet-string element into buffer: its byte count and its
// declared "size" (-1 when absent; not compared with the text). A "hex"
// text holds at most capacity - 2 bytes, an "asc" one capacity - 1.
bool XmlReadOctets(HQUILLDOC doc, HQUILLNODE node, BYTE *buffer, int capacity, int *count, int *size);

// The same readers on the first child element of that name.
std::u16string XmlFindChild(HQUILLDOC doc, HQUILLNODE parent, const std::u16string &name,
                            const std::u16string &def);
bool XmlFindChildBool(HQUILLDOC doc, HQUILLNODE parent, const std::u16string &name, bool def);
int32_t XmlFindChildInteger(HQUILLDOC doc, HQUILLNODE parent, const std::u16string &name, int32_t def);
int64_t XmlFindChildInt64(HQUILLDOC doc, HQUILLNODE parent, const std::u16string &name, int64_t def);
// False when the child is missing.
bool XmlFindChildOctets(HQUILLDOC doc, HQUILLNODE parent, const std::u16string &name, BYTE *buffer,
                        int capacity, int *count, int *size);

std::u16string XmlReadAttribute(HQUILLDOC doc, HQUILLNODE element, const std::u16string &name,
                                const std::u16string &def);
int32_t XmlReadAttributeInteger(HQUILLDOC doc, HQUILLNODE element, const std::u16string &name, int32_t def);
int64_t XmlReadAttributeInt64(HQUILLDOC doc, HQUILLNODE element, const std::u16string &name, int64_t def);
bool XmlReadAttributeBool(HQUILLDOC doc, HQUILLNODE element, const std::u16string &name, bool def);

// The same rules on a text (UTF-8) that the caller gathered itself, such as
// a reader streaming a document: false when the text is no such value.
bool XmlTextToInt64(std::string_view text, int64_t &value);
bool XmlTextToInt32(std::string_view text, int32_t &value);
bool XmlTextToBool(std::string_view text, bool &value);
// An octet text of that "format" ("hex" or "asc"; an empty text is no
// bytes), as XmlReadOctets decodes it.
bool XmlTextToOctets(std::string_view text, std::string_view format, BYTE *buffer, int capacity, int *count);

// ---- writers ---------------------------------------------------------------

// The text with each character XML 1.0 cannot hold (C0 controls but tab,
// line feed and carriage return, lone surrogates, U+FFFE and U+FFFF)
// replaced by "?", for texts that come from outside (the wire) and would
// otherwise make the document unwritable.
std::u16string XmlStorableText(std::u16string_view text);
// The same for UTF-8 text (bytes that are not UTF-8 become U+FFFD).
std::string XmlStorableText(std::string_view text);

bool XmlSetNodeText(HQUILLDOC doc, HQUILLNODE node, const std::u16string &text);
bool XmlSetNodeInt64(HQUILLDOC doc, HQUILLNODE node, int64_t value);
bool XmlFindChildSetText(HQUILLDOC doc, HQUILLNODE parent, const std::u16string &name,
                         const std::u16string &text);
bool XmlFindChildSetInt64(HQUILLDOC doc, HQUILLNODE parent, const std::u16string &name, int64_t value);

HQUILLNODE XmlAddComment(HQUILLDOC doc, HQUILLNODE parent, const std::u16string &text);
// A new element with the text (no text node when the text is empty); null when Quill refuses.
HQUILLNODE XmlAddNode(HQUILLDOC doc, HQUILLNODE parent, const std::u16string &name,
                      const std::u16string &text);
HQUILLNODE XmlAddNodeInteger(HQUILLDOC doc, HQUILLNODE parent, const std::u16string &name, int32_t value);
HQUILLNODE XmlAddNodeInt64(HQUILLDOC doc, HQUILLNODE parent, const std::u16string &name, int64_t value);
HQUILLNODE XmlAddNodeBool(HQUILLDOC doc, HQUILLNODE parent, const std::u16string &name, bool value);
// At most 15 significant digits, always with "." (whatever the user's locale).
HQUILLNODE XmlAddNodeFloat(HQUILLDOC doc, HQUILLNODE parent, const std::u16string &name, double value);
// Below 1000 bytes, all printable ASCII: the bytes as text, "format" "asc";
// otherwise "0xHH" items separated by blanks, "format" "hex"; "size" the count.
HQUILLNODE XmlAddNodeOctets(HQUILLDOC doc, HQUILLNODE parent, const std::u16string &name, const BYTE *bytes,
                            int count);

bool XmlAddAttributeString(HQUILLDOC doc, HQUILLNODE element, const std::u16string &name,
                           const std::u16string &value);
bool XmlAddAttributeInteger(HQUILLDOC doc, HQUILLNODE element, const std::u16string &name, int32_t value);
bool XmlAddAttributeInt64(HQUILLDOC doc, HQUILLNODE element, const std::u16string &name, int64_t value);
bool XmlAddAttributeBool(HQUILLDOC doc, HQUILLNODE element, const std::u16string &name, bool value);

// Calls visit for every child element of parent in document order
// (comments and other nodes are skipped).
void XmlForEachElement(HQUILLDOC doc, HQUILLNODE parent, const std::function<void(HQUILLNODE)> &visit);

// ---- the document convention -----------------------------------------------

// One kind of data file: root "korinex_vantage_" + kind, the version written.
struct TVantageXmlKind {
  const char16_t *kind;
  const char16_t *version;
};

namespace vantage_xml {
inline constexpr TVantageXmlKind AgentProfiles{u"agent_profiles", u"2.0"};
inline constexpr TVantageXmlKind AgentProfilesCacheData{u"agent_profiles_cache_data", u"1.0"};
inline constexpr TVantageXmlKind AgentProfilesFolderData{u"agent_profiles_folder_data", u"1.0"};
inline constexpr TVantageXmlKind AgentSnapshot{u"agent_snapshot", u"1.0"};
inline constexpr TVantageXmlKind Bookmarks{u"bookmarks", u"1.0"};
inline constexpr TVantageXmlKind GenericSnmpTraceFile{u"generic_snmp_trace_file", u"1.0"};
inline constexpr TVantageXmlKind GraphFile{u"graph_file", u"2.0"};
inline constexpr TVantageXmlKind IanaPrivateEnterpriseNumbers{
    u"iana_assigned_numbers_smi_private_enterprise_numbers", u"1.0"};
inline constexpr TVantageXmlKind IeeeHardwareAddresses{u"ieee_assigned_numbers_hw_addresses", u"1.0"};
inline constexpr TVantageXmlKind InetAddresses{u"inet_addresses", u"1.0"};
inline constexpr TVantageXmlKind MultipleOperation{u"multiple_operation", u"1.0"};
inline constexpr TVantageXmlKind MultipleVariableBindings{u"multiple_variable_bindings", u"1.0"};
inline constexpr TVantageXmlKind QueryResultsColorScheme{u"query_results_color_scheme", u"1.0"};
inline constexpr TVantageXmlKind QuerySet{u"query_set", u"1.0"};
inline constexpr TVantageXmlKind TlsPublicKeysDatabase{u"tls_public_keys_database", u"1.0"};
inline constexpr TVantageXmlKind Dinvale{u"dinvale", u"1.0"};
inline constexpr TVantageXmlKind UsmUser{u"usm_user", u"1.0"};

inline constexpr TVantageXmlKind kAllKinds[] = {
    AgentProfiles,
    AgentProfilesCacheData,
    AgentProfilesFolderData,
    AgentSnapshot,
    Bookmarks,
    GenericSnmpTraceFile,
    GraphFile,
    IanaPrivateEnterpriseNumbers,
    IeeeHardwareAddresses,
    InetAddresses,
    MultipleOperation,
    MultipleVariableBindings,
    QueryResultsColorScheme,
    QuerySet,
    TlsPublicKeysDatabase,
    Dinvale,
    UsmUser,
};
}  // namespace vantage_xml

// The root element name of a kind.
std::u16string XmlRootName(const TVantageXmlKind &kind);

// A Quill document handle, released with the object.
class TXmlDocument {
 public:
  TXmlDocument() = default;
  explicit TXmlDocument(HQUILLDOC doc) : doc_(doc) {}
  ~TXmlDocument() { Release(); }
  TXmlDocument(TXmlDocument &&other) noexcept;
  TXmlDocument &operator=(TXmlDocument &&other) noexcept;
  TXmlDocument(const TXmlDocument &) = delete;
  TXmlDocument &operator=(const TXmlDocument &) = delete;

  [[nodiscard]] HQUILLDOC Doc() const { return doc_; }
  [[nodiscard]] HQUILLNODE Root() const { return doc_ ? QuillGetRootNode(doc_) : nullptr; }
  [[nodiscard]] HQUILLNODE General() const;
  [[nodiscard]] explicit operator bool() const { return doc_ != nullptr; }
  void Release();

 private:
  HQUILLDOC doc_ = nullptr;
};

// A new document of the kind: root with its two attributes, the " General "
// comment and the "general" element, with the three time elements from one
// reading of the clock unless withTimes is false (kinds that record times of
// their own). Empty when Quill refuses a step.
TXmlDocument XmlCreateVantageDocument(const TVantageXmlKind &kind, bool withTimes = true);
// A section: the comment " title " and the element name under parent.
HQUILLNODE XmlAddSection(HQUILLDOC doc, HQUILLNODE parent, const std::u16string &title,
                         const std::u16string &name);
// An item of a list section: the comment " title: number " and the element.
HQUILLNODE XmlAddItem(HQUILLDOC doc, HQUILLNODE section, const std::u16string &title, int number,
                      const std::u16string &name);
// Writes the document (pretty-printed, replacing the file through a
// temporary file beside it). With ownerOnly (files that carry secrets) the
// file is readable and writable by its owner only.
bool XmlSaveDocument(const TXmlDocument &document, const std::string &path, bool ownerOnly = false);
// Loads a file of the kind: the root's name must be the kind's, its
// "version" the accepted one and a "general" element must be there; empty
// otherwise (missing, unreadable or not XML files too).
TXmlDocument XmlLoadVantageDocument(const std::string &path, const TVantageXmlKind &kind,
                                    const std::u16string &acceptedVersion);
