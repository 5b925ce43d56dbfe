// OID names, raw binding texts, octet and number texts, error-status texts,
// and typed text back to values.
#include "common/ValueRendering.h"

#include <charconv>
#include <cstdio>
#include <cstring>

#include "PrismText.h"
#include "common/MibNodeHelpers.h"
#include "common/MibServices.h"
#include "common/StaticFunctions.h"
#include "common/VantageServices.h"
#include "platform/text.h"

namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";

// The longest octet string typed as numbers.
constexpr int kMaxTypedOctets = 64000;
// The sub-identifiers of an OID value that are rendered.
constexpr smiUINT32 kMaxRenderedValueIds = 128;

void AppendUnsigned(std::string *text, uint64_t value) {
  char digits[24];
  auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  text->append(digits, end);
}

void AppendSigned(std::string *text, int64_t value) {
  char digits[24];
  auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  text->append(digits, end);
}

void AppendHexByte(std::string *text, BYTE b) {
  text->push_back(kHexDigits[b >> 4]);
  text->push_back(kHexDigits[b & 15]);
}

bool IsPrintableByte(BYTE b) {
  return b >= 32 && b <= 126;
}

// A value's octets as bytes; none when the descriptor has no memory.
std::pair<const BYTE *, size_t> OctetBytes(const smiOCTETS &octets) {
  if (!octets.ptr) return {nullptr, 0};
  return {octets.ptr, octets.len};
}

// The octets as "0A.FF (hex)", "0x0A 0xFF" or "0AFF".
void AppendHex(std::string *text, const BYTE *bytes, size_t length, bool dotted, bool compact) {
  text->reserve(text->size() + length * (dotted ? 3 : 5) + 6);
  for (size_t i = 0; i < length; ++i) {
    if (dotted) {
      if (i) text->push_back('.');
    } else if (!compact) {
      if (i) text->push_back(' ');
      text->append("0x");
    }
    AppendHexByte(text, bytes[i]);
  }
  if (dotted) text->append(" (hex)");
}

// Reads one named-number element: its number and label.
bool ReadNamedNumber(hVltList element, LONG *number, std::string *label) {
  return VltGetListElementInt(element, VLT_ELEM_NUMBER, number) &&
         ReadElementText(element, VLT_ELEM_LABEL, 1024, label);
}

// The first element of the node's named numbers, or none when the node has
// no such list or it is not a list of named numbers.
hVltList NamedNumbers(hVltNode node) {
  hVltList list = nullptr;
  LONG kind = 0;
  if (!node || !VltGetNodeList(node, VLT_LIST_NAMED_NUMBERS, &list) || !list) return nullptr;
  if (!VltGetListElementInt(list, VLT_ELEM_KIND, &kind) || kind != 23) return nullptr;
  return list;
}

// A signed 32-bit number as typed: decimal, or hexadecimal after "$" or "0x",
// with an optional sign; nothing may follow the digits.
bool ParseSigned32(std::string_view text, int32_t *value) {
  size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  int base = 10;
  if (i < text.size() && text[i] == '$') {
    base = 16;
    ++i;
  } else if (i + 1 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
    base = 16;
    i += 2;
  }
  // from_chars takes no sign of its own here, so "--1" and "0x-1" fail.
  if (i >= text.size() || text[i] == '+' || text[i] == '-') return false;
  const char *first = text.data() + i, *last = text.data() + text.size();
  uint64_t magnitude = 0;
  auto [end, ec] = std::from_chars(first, last, magnitude, base);
  if (ec != std::errc() || end != last) return false;
  if (magnitude > (negative ? 0x80000000ull : 0x7FFFFFFFull)) return false;
  *value =
      negative ? static_cast<int32_t>(-static_cast<int64_t>(magnitude)) : static_cast<int32_t>(magnitude);
  return true;
}

// Bytes into engine memory as the value's octets.
bool SetValueOctets(smiVALUE *value, const BYTE *bytes, size_t length) {
  value->value.string = {0, nullptr};
  if (length == 0) return true;
  auto *memory = static_cast<smiLPBYTE>(KxSnmpAllocateDescriptorMemory(static_cast<smiUINT32>(length)));
  if (!memory) return false;
  std::memcpy(memory, bytes, length);
  value->value.string = {static_cast<smiUINT32>(length), memory};
  return true;
}

bool TextToOctetsValue(smiVALUE *value, std::string_view text) {
  if (text.empty() || text[0] != '#') {
    return SetValueOctets(value, reinterpret_cast<const BYTE *>(text.data()), text.size());
  }
  if (text.size() >= 2 && text[1] == '#') {
    return SetValueOctets(value, reinterpret_cast<const BYTE *>(text.data() + 1), text.size() - 1);
  }
  std::vector<BYTE> octets;
  if (!PrismTextToOctets(std::string(text.substr(1)), kMaxTypedOctets, &octets)) return false;
  return SetValueOctets(value, octets.data(), octets.size());
}

}  // namespace

std::string UnsignedDecimalText(uint32_t value) {
  std::string text;
  return PrismUint32Text(value, &text) ? text : std::string("<error>");
}

std::string TimeTicksText(uint32_t t) {
  char text[96];
  std::snprintf(text, sizeof text, "%u days %02uh:%02um:%02us.%02uth (%u)", t / 8640000, t / 360000 % 24,
                t / 6000 % 60, t / 100 % 60, t % 100, t);
  return text;
}

std::string Counter64Text(const smiCNTR64 &value) {
  std::string text;
  return PrismUint64Text(value.hipart, value.lopart, &text) ? text : std::string("<error>");
}

const char *BaseSyntaxName(smiUINT32 syntax) {
  switch (syntax) {
    case SNMP_SYNTAX_INT:
      return "integer";
    case SNMP_SYNTAX_OCTETS:
      return "octet string";
    case SNMP_SYNTAX_NULL:
      return "null";
    case SNMP_SYNTAX_OID:
      return "object identifier";
    case SNMP_SYNTAX_IPADDR:
      return "ipaddress";
    case SNMP_SYNTAX_CNTR32:
      return "counter";
    case SNMP_SYNTAX_GAUGE32:
      return "gauge";
    case SNMP_SYNTAX_TIMETICKS:
      return "timeticks";
    case SNMP_SYNTAX_OPAQUE:
      return "opaque";
    case SNMP_SYNTAX_NSAPADDR:
      return "nsapaddr";
    case SNMP_SYNTAX_CNTR64:
      return "counter64";
    case SNMP_SYNTAX_NOSUCHOBJECT:
      return "nosuchobject";
    case SNMP_SYNTAX_NOSUCHINSTANCE:
      return "nosuchinstance";
    case SNMP_SYNTAX_ENDOFMIBVIEW:
      return "endofmibview";
    default:
      return "Unknown syntax";
  }
}

std::string NameRendering(hVltNode node, const smiOID &oid, smiUINT32 matched, bool withNumber) {
  std::string text;
  if (!oid.ptr) return text;
  if (matched == 0) return OidToText(oid);
  if (matched > oid.len) matched = oid.len;
  if (node) (void)ReadNodeText(node, VLT_ITEM_NAME, kNodeTextCapacity, &text);
  if (withNumber && MibPreferences().ArborShowNameWithLastOidNumber()) {
    text.push_back('(');
    AppendUnsigned(&text, oid.ptr[matched - 1]);
    text.push_back(')');
  }
  for (smiUINT32 i = matched; i < oid.len; ++i) {
    text.push_back('.');
    AppendUnsigned(&text, oid.ptr[i]);
  }
  return text;
}

hVltNode OidToNameText(std::string *text, const smiOID &oid, bool withNumber, bool *exact) {
  smiUINT32 matched = 0;
  hVltNode node = oid.len && oid.ptr ? FindLongestKnownPrefix(oid, 1, &matched) : nullptr;
  if (!node) matched = 0;
  if (text) *text = NameRendering(node, oid, matched, withNumber);
  if (exact) *exact = node && matched == oid.len;
  return node;
}

std::string BindingFileName(const smiOID &oid) {
  std::string text;
  OidToNameText(&text, oid, false);
  return text;
}

hVltNode OidTextToNameText(std::string *text, std::string_view oidText, bool withNumber, bool *exact) {
  if (text) text->clear();
  if (exact) *exact = false;
  TEngineOid oid;
  if (!oid.Parse(oidText)) return nullptr;
  return OidToNameText(text, oid.oid, withNumber, exact);
}

bool BitsLabelsText(hVltNode node, const smiVALUE &value, std::string *text) {
  if (value.syntax != SNMP_SYNTAX_OCTETS) return false;
  // The named numbers of an enumerated INTEGER are values, not bit
  // positions: an octet string an agent sends for such an object gets no
  // labels, which would claim values the agent never sent.
  if (!IsBitsSyntax(node)) return false;
  hVltList element = NamedNumbers(node);
  if (!element) return false;
  auto [bytes, length] = OctetBytes(value.value.string);
  text->append(" [");
  bool first = true;
  for (; element; element = VltFindNextListElement(element)) {
    LONG bit = 0;
    std::string label;
    if (!ReadNamedNumber(element, &bit, &label)) break;
    // A named bit outside the value counts as clear.
    if (bit < 0 || static_cast<size_t>(bit) / 8 >= length) continue;
    if (!(bytes[bit / 8] & (0x80 >> (bit % 8)))) continue;
    if (!first) text->append(" | ");
    first = false;
    text->append(label);
    text->push_back('(');
    AppendSigned(text, bit);
    text->push_back(')');
  }
  text->push_back(']');
  return true;
}

bool NamedNumberLabel(hVltNode node, const smiVALUE &value, std::string *text) {
  if (value.syntax == SNMP_SYNTAX_OCTETS) return BitsLabelsText(node, value, text);
  for (hVltList element = NamedNumbers(node); element; element = VltFindNextListElement(element)) {
    LONG number = 0;
    std::string label;
    if (!ReadNamedNumber(element, &number, &label)) return false;
    if (static_cast<uint32_t>(number) == value.value.uNumber) {
      text->append(label);
      return true;
    }
  }
  return false;
}

void SnmpBindingToTexts(const smiOID &oid, const smiVALUE &value, std::string *oidText,
                        std::string *syntaxText, std::string *valueText) {
  *oidText = OidToText(oid);
  *syntaxText = BaseSyntaxName(value.syntax);
  valueText->clear();
  switch (value.syntax) {
    case SNMP_SYNTAX_INT:
      AppendSigned(valueText, value.value.sNumber);
      break;
    case SNMP_SYNTAX_OCTETS:
      OctetsToText(valueText, value.value.string, IsBitsSyntax(FindNearestMibNode(oid)), false, false);
      break;
    case SNMP_SYNTAX_NULL:
      *valueText = "null";
      break;
    case SNMP_SYNTAX_OID:
      *valueText = OidToText(value.value.oid);
      break;
    case SNMP_SYNTAX_IPADDR:
      if (value.value.string.len == 4 && value.value.string.ptr) {
        const BYTE *b = value.value.string.ptr;
        for (int i = 0; i < 4; ++i) {
          if (i) valueText->push_back('.');
          AppendUnsigned(valueText, b[i]);
        }
      } else {
        OctetsToText(valueText, value.value.string, false, false, false);
      }
      break;
    case SNMP_SYNTAX_CNTR32:
    case SNMP_SYNTAX_GAUGE32:
    case SNMP_SYNTAX_TIMETICKS:
      *valueText = UnsignedDecimalText(value.value.uNumber);
      break;
    case SNMP_SYNTAX_OPAQUE:
    case SNMP_SYNTAX_NSAPADDR:
      OctetsToText(valueText, value.value.string, false, false, false);
      break;
    case SNMP_SYNTAX_CNTR64:
      *valueText = Counter64Text(value.value.hNumber);
      break;
    case SNMP_SYNTAX_NOSUCHOBJECT:
      *valueText = "no such object";
      break;
    case SNMP_SYNTAX_NOSUCHINSTANCE:
      *valueText = "no such instance";
      break;
    case SNMP_SYNTAX_ENDOFMIBVIEW:
      *valueText = "end of mib view";
      break;
    default:
      break;
  }
}

std::string SnmpErrorStatusText(int errorStatus) {
  static const char *const kTexts[] = {"",
                                       "Too big",
                                       "No such name",
                                       "Bad value",
                                       "Read only",
                                       "Generic error",
                                       "No access",
                                       "Wrong type",
                                       "Wrong length",
                                       "Wrong encoding",
                                       "Wrong value",
                                       "No creation",
                                       "Inconsistent value",
                                       "Resource unavailable",
                                       "Commit failed",
                                       "Undo failed",
                                       "Authorization error",
                                       "Not writable",
                                       "Inconsistent name"};
  if (errorStatus >= 0 && errorStatus < static_cast<int>(std::size(kTexts))) return kTexts[errorStatus];
  return std::to_string(errorStatus) + ".";
}

void WriteErrorStatusToResults(int errorStatus, int errorIndex, std::string *statusText) {
  std::string text = SnmpErrorStatusText(errorStatus);
  IMibMainWindow &log = MibMainWindow();
  log.MyCWrite2("Error", TResultsRole::Error);
  log.MyCWriteLn2(": " + text, TResultsRole::WindowText);
  log.MyCWrite2("Error index", TResultsRole::Error);
  log.MyCWriteLn2(": " + std::to_string(errorIndex), TResultsRole::WindowText);
  if (statusText) *statusText = std::move(text);
}

void WriteSnmpV3ReportNotice() {
  MibMainWindow().MyCWriteLn2("SNMPv3 report received from remote agent.", TResultsRole::ImportantText);
}

std::string ProtocolVersionText(int version) {
  switch (version) {
    case 0:
      return "SNMPv1";
    case 1:
      return "SNMPv2c";
    case 2:
      return "SNMPv3";
    default:
      return "Bad protocol version";
  }
}

void OctetsToText(std::string *text, const smiOCTETS &octets, bool forceHex, bool dotted, bool compact) {
  text->clear();
  auto [bytes, length] = OctetBytes(octets);
  if (length == 0) return;
  if (!forceHex && OctetsArePrintable(bytes, length)) {
    text->assign(reinterpret_cast<const char *>(bytes), length);
    return;
  }
  AppendHex(text, bytes, length, dotted, compact);
}

void BytesToHexText(std::string *text, const std::vector<BYTE> &bytes, bool forceHex, bool dotted,
                    bool compact) {
  smiOCTETS octets{static_cast<smiUINT32>(bytes.size()), const_cast<BYTE *>(bytes.data())};
  OctetsToText(text, octets, forceHex, dotted, compact);
}

void OctetsToMonitorText(std::string *hexText, const smiOCTETS &octets, std::string *plainText, bool dotted) {
  OctetsToText(hexText, octets, true, dotted, false);
  plainText->clear();
  auto [bytes, length] = OctetBytes(octets);
  if (OctetsArePrintable(bytes, length)) plainText->assign(reinterpret_cast<const char *>(bytes), length);
}

void OctetsToDisplayText(std::string *text, const BYTE *bytes, size_t length, bool emptyMarker) {
  if (!bytes) length = 0;
  if (length == 0) {
    if (emptyMarker) *text = "(zero-length)";
    return;
  }
  if ((length == 1 && bytes[0] == 0) || !OctetsArePrintable(bytes, length)) {
    AppendHex(text, bytes, length, true, false);
    return;
  }
  text->assign(reinterpret_cast<const char *>(bytes), std::min(length, kOidTextCapacity));
}

bool OctetsArePrintable(const BYTE *bytes, size_t length) {
  for (size_t i = 0; i < length; ++i) {
    if (!IsPrintableByte(bytes[i])) return false;
  }
  return true;
}

bool IsPrintableOctets(const smiOCTETS &octets) {
  auto [bytes, length] = OctetBytes(octets);
  return OctetsArePrintable(bytes, length);
}

bool IsPrintableBytes(const std::vector<BYTE> &bytes) {
  return OctetsArePrintable(bytes.data(), bytes.size());
}

bool CharCodesToText(std::string *text, const uint32_t *codes, size_t count, bool emptyMarker, bool replace) {
  if (!codes) count = 0;
  if (count == 0) {
    if (emptyMarker) *text = "(zero-length)";
    return true;
  }
  for (size_t i = 0; i < count; ++i) {
    if (codes[i] >= 32 && codes[i] <= 126) {
      text->push_back(static_cast<char>(codes[i]));
    } else if (replace) {
      text->push_back('.');
    } else {
      return false;
    }
  }
  return !(count == 1 && codes[0] == 0);
}

void TextToCharCodeText(std::string *text, std::string_view source) {
  text->clear();
  const std::u16string wide = kx::Utf8ToUtf16(source);
  for (size_t i = 0; i < wide.size(); ++i) {
    if (i) text->push_back('.');
    AppendUnsigned(text, wide[i]);
  }
}

void IntToBinaryText(std::string *text, uint32_t value, int minDigits, bool dotted) {
  text->clear();
  bool started = false;
  for (int bit = 31; bit >= 0; --bit) {
    const bool one = (value >> bit) & 1;
    if (one) started = true;
    if (!started && bit >= minDigits) continue;
    started = true;
    text->push_back(one ? '1' : '0');
    if (dotted && bit > 0 && bit % 8 == 0) text->push_back('.');
  }
}

void IntToOctalText(std::string *text, uint32_t value) {
  char digits[16];
  auto end = std::to_chars(digits, digits + sizeof digits, value, 8).ptr;
  text->assign(digits, end);
}

bool TextToSnmpValue(smiUINT32 syntax, smiVALUE *value, std::string_view text) {
  value->syntax = syntax;
  switch (syntax) {
    case SNMP_SYNTAX_INT:
      value->value.sNumber = 0;
      return ParseSigned32(text, &value->value.sNumber);
    case SNMP_SYNTAX_OCTETS:
    case SNMP_SYNTAX_OPAQUE:
    case SNMP_SYNTAX_NSAPADDR:
      return TextToOctetsValue(value, text);
    case SNMP_SYNTAX_NULL:
    case SNMP_SYNTAX_NOSUCHOBJECT:
    case SNMP_SYNTAX_NOSUCHINSTANCE:
    case SNMP_SYNTAX_ENDOFMIBVIEW:
      value->value.empty = 0;
      return true;
    case SNMP_SYNTAX_OID: {
      value->value.oid = {0, nullptr};
      const std::string copy(text);
      return IsDottedNumbers(copy) && SnmpStrToOid(copy.c_str(), &value->value.oid) == SNMPAPI_SUCCESS;
    }
    case SNMP_SYNTAX_IPADDR: {
      value->value.string = {0, nullptr};
      BYTE bytes[4];
      if (!PrismTextToIpAddress(std::string(text), bytes)) return false;
      return SetValueOctets(value, bytes, 4);
    }
    case SNMP_SYNTAX_CNTR32:
    case SNMP_SYNTAX_GAUGE32:
    case SNMP_SYNTAX_TIMETICKS: {
      value->value.uNumber = 0;
      return PrismTextToUint32(std::string(text), &value->value.uNumber);
    }
    case SNMP_SYNTAX_CNTR64: {
      value->value.hNumber = {0, 0};
      return PrismTextToUint64(std::string(text), &value->value.hNumber.hipart, &value->value.hNumber.lopart);
    }
    default:
      value->syntax = SNMP_SYNTAX_NULL;
      value->value.empty = 0;
      return true;
  }
}

bool TextToUInt32(uint32_t *value, std::string_view text, const std::string &errorText, bool quiet) {
  *value = 0;
  size_t first = text.find_first_not_of(" \t\r\n");
  size_t last = text.find_last_not_of(" \t\r\n");
  int64_t number = 0x1FFFFFFFFLL;  // stands for a text that is not a number
  if (first != std::string_view::npos) {
    std::string_view trimmed = text.substr(first, last - first + 1);
    if (!trimmed.empty() && trimmed[0] == '+') trimmed.remove_prefix(1);
    int64_t parsed = 0;
    auto [end, ec] = std::from_chars(trimmed.data(), trimmed.data() + trimmed.size(), parsed);
    if (ec == std::errc() && end == trimmed.data() + trimmed.size()) number = parsed;
  }
  if (number >= 0 && number <= 0xFFFFFFFFLL) {
    *value = static_cast<uint32_t>(number);
    return true;
  }
  if (!quiet) MainWindowServices().ShowError(errorText);
  return false;
}
