#include "mibnode/MibNodeTools.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cstdint>
#include <cstdio>

#include "common/MibNodeHelpers.h"
#include "common/StaticFunctions.h"
#include "common/StringList.h"
#include "common/ValueRendering.h"
#include "lower_ascii.h"

namespace {

// The octets the BITS picker builds its result in.
constexpr int kBitOctets = 1024;

}  // namespace

// ---- value pickers ---------------------------------------------------------

std::string BitsValueText(const std::vector<int> &namedBits, const std::vector<int> &checkedBits) {
  if (namedBits.empty()) return {};
  std::array<uint8_t, kBitOctets> octets{};
  for (int bit : checkedBits) {
    if (bit < 0 || bit / 8 >= kBitOctets) return {};
    octets[static_cast<size_t>(bit / 8)] |= static_cast<uint8_t>(0x80u >> (bit % 8));
  }
  int highest = 0;
  for (int bit : namedBits)
    if (bit >= 0 && bit / 8 < kBitOctets) highest = std::max(highest, bit / 8);
  std::string text = "#";
  char hex[8];
  for (int i = 0; i <= highest; ++i) {
    std::snprintf(hex, sizeof hex, " 0x%02X", octets[static_cast<size_t>(i)]);
    text += hex;
  }
  return text;
}

bool OctetBitIsSet(const std::vector<uint8_t> &octets, int bit) {
  if (bit < 0 || static_cast<size_t>(bit / 8) >= octets.size()) return false;
  return (octets[static_cast<size_t>(bit / 8)] & (0x80u >> (bit % 8))) != 0;
}

std::vector<uint8_t> BitsOctetsOfText(std::string_view text) {
  if (text.find('#') == std::string_view::npos) return {};
  smiVALUE value{};
  if (!TextToSnmpValue(SNMP_SYNTAX_OCTETS, &value, text)) return {};
  std::vector<uint8_t> octets(value.value.string.ptr, value.value.string.ptr + value.value.string.len);
  FreeSnmpValue(&value);
  return octets;
}

bool NamedNumberOfText(std::string_view text, uint32_t *number) {
  if (TextToUInt32(number, text, {}, true)) return true;
  const size_t first = text.find_first_not_of(" \t\r\n");
  if (first == std::string_view::npos || text[first] != '-') return false;
  const std::string_view trimmed = text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
  int64_t parsed = 0;
  auto [end, ec] = std::from_chars(trimmed.data(), trimmed.data() + trimmed.size(), parsed);
  if (ec != std::errc() || end != trimmed.data() + trimmed.size() || parsed < INT32_MIN) return false;
  *number = static_cast<uint32_t>(static_cast<int32_t>(parsed));
  return true;
}

std::string NamedNumberValueText(uint32_t number, bool isSigned) {
  return isSigned ? std::to_string(static_cast<int32_t>(number)) : std::to_string(number);
}

// ---- instance prompt -------------------------------------------------------

bool IsValidInstanceText(std::string_view text) {
  if (text.empty()) return true;
  // The engine's parser stops at the first character after a number and
  // lets a sign wrap: "0 5" would query instance 0 and "-1" 4294967295.
  if (!IsDottedNumbers(text)) return false;
  smiOID oid{0, nullptr};
  const bool ok = TextToRelativeOid(text, &oid);
  FreeOid(&oid);
  return ok;
}

// ---- MIB tree find ---------------------------------------------------------

bool IsOidFindText(std::string_view text) {
  return !text.empty() && ResolveOidText(text) == text;
}

bool TreeFindMatches(std::string_view itemText, std::string_view findText, bool oidMode, bool matchCase,
                     bool wholeWord) {
  if (findText.empty()) return false;
  if (wholeWord) return matchCase ? itemText == findText : LowerAscii(itemText) == LowerAscii(findText);
  if (!oidMode) {
    if (matchCase) return itemText.find(findText) != std::string_view::npos;
    return LowerAscii(itemText).find(LowerAscii(findText)) != std::string::npos;
  }
  if (itemText == findText) return true;
  const size_t at = itemText.find(findText);
  if (at == std::string_view::npos) return false;
  const size_t end = at + findText.size();
  if (end < itemText.size() && itemText[end] == '.') return true;
  // Without match case, a text that ends the item's OID matches as well.
  return !matchCase && end == itemText.size();
}

std::string SearchNotFoundText(std::string_view findText) {
  return "Search string '" + std::string(findText) + "' not found.";
}

// ---- OID selection ---------------------------------------------------------

bool OfferOidSelection(const smiOID &nodeOid, const smiOID &wanted, smiUINT32 *maxLength, bool *overlay) {
  if (nodeOid.len == 0 || nodeOid.len > wanted.len || nodeOid.len < *maxLength) return false;
  smiINT result = -1;
  if (SnmpOidCompare(&nodeOid, &wanted, nodeOid.len, &result) != SNMPAPI_SUCCESS || result != 0) return false;
  *maxLength = nodeOid.len;
  *overlay = wanted.len > nodeOid.len;
  return true;
}

bool OidSelectionIndex(hVltNode node, std::string *index) {
  LONG kind = 0;
  if (!ReadNodeInt(node, VLT_ITEM_TYPE, &kind)) return false;
  *index = "0";
  if ((kind == VLT_TYPE_OBJECT_TYPE &&
       (IsTableNode(node) || IsTableEntryNode(node) || IsTableColumnNode(node))) ||
      kind == VLT_TYPE_OID_VALUE)
    index->clear();
  return true;
}

std::string TrapNumberText(const std::string &module, const std::string &trap) {
  const std::string name = (module.empty() ? std::string() : module + ".") + "SmiTrapType." + trap;
  hVltNode node = VltMapStrToNode(name.c_str());
  LONG kind = 0, number = 0;
  if (!node || !ReadNodeInt(node, VLT_ITEM_TYPE, &kind) || kind != VLT_TYPE_TRAP_TYPE) return {};
  if (!ReadNodeInt(node, VLT_ITEM_TRAP_NUMBER, &number)) return {};
  return std::to_string(number);
}

std::string TrapModuleOfName(std::string_view name) {
  const size_t at = name.find(".SmiTrapType.");
  if (at == std::string_view::npos || at == 0 || at > 1023) return {};
  return std::string(name.substr(0, at));
}

// ---- Set dialog ------------------------------------------------------------

namespace {

struct TRadioRow {
  const char *caption;
  smiUINT32 sent;
  smiUINT32 checkedBy;  // 0: never
};
constexpr TRadioRow kRadios[ssrCount] = {
    {"Integer32", 2, 2},   {"UInteger32", 66, 0},  {"Counter32", 65, 65}, {"Gauge32", 66, 66},
    {"Timeticks", 67, 67}, {"IP address", 64, 64}, {"OID", 6, 6},         {"Octets", 4, 4},
    {"Counter64", 70, 70}, {"Opaque", 68, 68},     {"Nsapaddr", 69, 69},  {"Bits", 4, 0},
};

// The syntaxes sent with length 0 when the value box is empty.
bool MayBeEmpty(smiUINT32 code) {
  return code == 4 || code == 6 || code == 64 || code == 68 || code == 69;
}

}  // namespace

const char *SyntaxRadioCaption(TSetSyntaxRadio radio) {
  return radio > ssrNone && radio < ssrCount ? kRadios[radio].caption : "";
}

smiUINT32 SyntaxRadioCode(TSetSyntaxRadio radio) {
  return radio > ssrNone && radio < ssrCount ? kRadios[radio].sent : 0;
}

TSetSyntaxRadio SyntaxRadioForCode(smiUINT32 code) {
  if (code == 0) return ssrNone;
  for (int i = 0; i < ssrCount; ++i)
    if (kRadios[i].checkedBy == code) return static_cast<TSetSyntaxRadio>(i);
  return ssrNone;
}

TSetInput::~TSetInput() {
  FreeOidAndValue(&oid, &value);
}

void CheckSetInput(TSetSyntaxRadio radio, const std::string &valueText, const std::string &oidText,
                   TSetInput *input) {
  FreeOidAndValue(&input->oid, &input->value);
  input->ok = false;
  auto fail = [input](const std::string &status, const std::string &message) {
    input->status = status;
    input->message = message;
    FreeOidAndValue(&input->oid, &input->value);
  };
  const smiUINT32 syntax = SyntaxRadioCode(radio);
  if (syntax == 0) return fail("Syntax not selected.", "Syntax not selected.");
  // A number typed as blanks only is no number: the unsigned conversion would
  // take it for 0 and write that into the agent.
  const bool blank = valueText.find_first_not_of(" \t") == std::string::npos;
  if (blank && !MayBeEmpty(syntax)) return fail("Value not set.", "Value not set.");
  if (!valueText.empty()) {
    if (!TextToSnmpValue(syntax, &input->value, valueText))
      return fail("Value conversion failed.",
                  "Could not convert value \"" + valueText + "\" to internal form.");
  } else {
    input->value = {};
    input->value.syntax = syntax;  // zero length: no octets, no sub-identifiers
  }
  if (oidText.empty()) return fail("OID not set.", "OID not set.");
  if (!IsDottedNumbers(oidText) || SnmpStrToOid(oidText.c_str(), &input->oid) != SNMPAPI_SUCCESS)
    return fail("OID conversion failed.", "Could not convert OID \"" + oidText + "\" to internal form.");
  input->status = "Input verified...";
  input->message.clear();
  input->ok = true;
}

TSetMibNodeText SetMibNodeText(const std::string &dottedOid, const std::string &outsideIndex) {
  TSetMibNodeText out;
  out.oidText = dottedOid;
  hVltNode node = FindMibNodeForOidText(dottedOid);
  out.nodeFound = node != nullptr;
  out.syntax = node ? static_cast<smiUINT32>(MibNodeSyntax(node)) : 0;
  out.nodeName = node ? MibNodeName(node) : std::string();
  out.caption = out.nodeName.empty() ? "Set" : "Set - " + out.nodeName;
  if (!dottedOid.empty() && out.syntax != 0 && out.syntax != 48) {
    const std::string suffix = !outsideIndex.empty()    ? "." + outsideIndex
                               : IsTableEntryNode(node) ? ".1"
                                                        : ".0";
    out.oidText += suffix;
    out.caption = "Set - " + out.nodeName + suffix;
  }
  return out;
}

std::string SetCaptionForOid(const std::string &oidText, bool *syntaxRead, smiUINT32 *syntax) {
  *syntaxRead = false;
  TEngineOid oid;
  if (oidText.empty() || !oid.Parse(oidText) || oid.oid.len == 0) return "Set";
  std::string index;
  hVltNode node = nullptr;
  for (smiUINT32 n = oid.oid.len; n > 0; --n) {
    node = MapOidPrefixToNode(oid.oid, n);
    if (node) break;
    index = std::to_string(oid.oid.ptr[n - 1]) + (index.empty() ? "" : "." + index);
  }
  std::string name;
  if (node && ReadNodeText(node, VLT_ITEM_NAME, 2048, &name)) {
    LONG code = 0;
    if (ReadNodeInt(node, VLT_ITEM_SYNTAX, &code)) {
      *syntaxRead = true;
      *syntax = static_cast<smiUINT32>(code);
    }
    return "Set - " + name + (index.empty() ? "" : "." + index);
  }
  return index.empty() ? "Set" : "Set - " + index;
}

std::string CaptionWithNamedValue(const std::string &caption, const std::string &oidText,
                                  const std::string &valueText) {
  hVltNode node = FindNearestMibNodeForText(oidText);
  hVltNode defining = nullptr;
  if (!node || !HasNamedNumbers(node, &defining)) return caption;
  if (IsBitsSyntax(node) || (defining && IsBitsSyntax(defining))) return caption;
  // A text that holds no number names no entry (not the one numbered -1).
  uint32_t value = 0;
  if (!NamedNumberOfText(valueText, &value)) return caption;
  TStringList list;
  int listSyntax = 5;
  bool isInteger = false, isConvention = false;
  hVltNode listNode = nullptr;
  if (!GetNamedNumbers(node, list, &listSyntax, &isInteger, &listNode, &isConvention)) return caption;
  for (int i = 0; i < list.Count(); ++i) {
    if (static_cast<uint32_t>(reinterpret_cast<intptr_t>(list.Objects(i))) != value) continue;
    std::string out = caption.size() > 25 ? caption.substr(0, 25) + "..." : caption;
    return out + " - " + list[i];
  }
  return caption;
}

std::string GetValueToBoxText(const std::string &valueText, const smiVALUE *value) {
  // Hexadecimal text is marked as octets; a text that itself begins with
  // "#" is doubled ("##") so that a Set of the box sends the same octets.
  if (valueText.rfind("0x", 0) == 0) {
    // Printable octets reading "0x..." would be taken for a number list:
    // they go into the box as their hex list.
    if (value && IsOctetSyntax(value->syntax) && value->value.string.ptr &&
        valueText ==
            std::string(reinterpret_cast<const char *>(value->value.string.ptr), value->value.string.len)) {
      std::string hex;
      OctetsToText(&hex, value->value.string, true, false, false);
      return "# " + hex;
    }
    return "# " + valueText;
  }
  if (!valueText.empty() && valueText[0] == '#') return "#" + valueText;
  return valueText;
}
