#include "main/ValueOutput.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdio>
#include <cstring>

#include "common/MibNodeHelpers.h"
#include "common/ValueRendering.h"
#include "mibnode/InetAddressTypeData.h"
#include "mibnode/MibDisplayHint.h"
#include "mibnode/OpaqueAsn1.h"
#include "platform/ascii_case.h"
#include "preferences/IeeeAssignedNumbersHwAddress.h"
#include "preferences/PreferencesDlg.h"
#include "vault/vault.h"

TValueOutputOptions TValueOutputOptions::FromPreferences(const TPreferencesDlg &p) {
  TValueOutputOptions o;
  o.resolveBindingName = p.bResolvebindingName();
  o.resolveOidMode = p.nResolveOidMode();
  o.resolveExactNumber = p.nResolveExactNumber();
  o.resolveDepthLevel = p.nResolveDepthLevel();
  o.includeNumbers = p.bResolvedOidsIncludeNumbers();
  o.includeSize = p.bResolveOidsIncludeSize();
  o.logSyntax = p.bLogBindingValueSyntax();
  o.syntaxMode = p.nResolveSyntaxMode();
  o.complianceErrors = p.bLogSyntaxMibComplianceErrors();
  o.resolveBindingValue = p.bResolvebindingValue();
  o.throughMib = p.bResolveValueThroughMib();
  o.throughTextualConvention = p.bResolveValueThroughTextualConvention();
  o.throughDisplayHint = p.bResolveValueThroughDisplayHint();
  o.oidFormatting = p.bResolveValueUseOidFormatting();
  o.octetsMode = p.nResolveOctetsMode();
  o.nonPrintableMode = p.nResolveNonPrintableMode();
  o.nonPrintableMarker = p.sResolveNonPrintableMarker();
  o.extendedInfo = p.bLogValuePrintExtendedInfo();
  o.physAddressVendor = p.bLogValuePhysAddressVendorCode();
  o.opaqueAsn1 = p.bFormatOpaqueResolveAsn1Contents();
  return o;
}

namespace {

constexpr size_t kTextCapacity = 2048;

std::string NodeString(hVltNode node, int item) {
  char buffer[kTextCapacity];
  DWORD length = sizeof buffer;
  if (!node || !VltGetNodeString(node, item, &length, buffer)) return {};
  return std::string(buffer, strnlen(buffer, sizeof buffer));
}

hVltNode MapPrefix(const smiOID &oid, smiUINT32 length) {
  smiOID prefix{length, oid.ptr};
  return VltMapOidToNode(&prefix);
}

// The last longest prefix LongestPrefix found short of the whole OID: the
// bindings of a walk come object by object (a column's rows, say), and
// every OID under an object with no node below it has that object as its
// longest known prefix.
struct TLastPrefix {
  std::vector<smiUINT32> arcs;
  hVltNode node = nullptr;
  bool hasNodesBelow = false;
};

// What a TValueLookupScope holds: whether one is open, whether the last
// prefix was looked up inside it, the last OID whose longest known prefix
// was searched inside it with what was found (every longer prefix of that
// OID named no node), and the last node whose syntax definition was looked
// up with what was found.
struct TValueLookupMemo {
  int depth = 0;
  bool prefixChecked = false;
  bool searched = false;
  std::vector<smiUINT32> searchedArcs;
  smiUINT32 searchedLength = 0;
  hVltNode searchedNode = nullptr;
  hVltNode syntaxOf = nullptr;
  hVltNode definition = nullptr;
  bool isPhysAddress = false;
  // The last node whose name, and the last whose syntax's name, was read.
  hVltNode nameOf = nullptr;
  std::string name;
  hVltNode syntaxNameOf = nullptr;
  std::string syntaxName;
  void Forget() {
    prefixChecked = false;
    searched = false;
    searchedNode = nullptr;
    syntaxOf = definition = nullptr;
    isPhysAddress = false;
    nameOf = syntaxNameOf = nullptr;
  }
};

TValueLookupMemo &ValueLookupMemo() {
  thread_local TValueLookupMemo memo;
  return memo;
}

// The node's syntax definition (FindSyntaxDefinitionNode), from the memo
// when the scope's last look-up was for the same node.
hVltNode SyntaxDefinitionOf(hVltNode node, bool *isPhysAddress) {
  TValueLookupMemo &memo = ValueLookupMemo();
  if (memo.depth > 0 && memo.syntaxOf == node && node) {
    *isPhysAddress = memo.isPhysAddress;
    return memo.definition;
  }
  hVltNode definition = FindSyntaxDefinitionNode(node, nullptr, isPhysAddress);
  if (memo.depth > 0) {
    memo.syntaxOf = node;
    memo.definition = definition;
    memo.isPhysAddress = *isPhysAddress;
  }
  return definition;
}

// The node's name (MibNodeName), read once for the bindings of a lookup
// scope that one after the other name the same node (a column's rows).
const std::string &NodeNameOf(hVltNode node) {
  TValueLookupMemo &memo = ValueLookupMemo();
  if (memo.depth > 0 && memo.nameOf == node && node) return memo.name;
  memo.name = MibNodeName(node);
  memo.nameOf = memo.depth > 0 ? node : nullptr;
  return memo.name;
}

// The same for the name of the node's syntax.
const std::string &SyntaxNameOf(hVltNode node) {
  TValueLookupMemo &memo = ValueLookupMemo();
  if (memo.depth > 0 && memo.syntaxNameOf == node && node) return memo.syntaxName;
  memo.syntaxName = NodeString(node, VLT_ITEM_SYNTAX);
  memo.syntaxNameOf = memo.depth > 0 ? node : nullptr;
  return memo.syntaxName;
}

bool StartsWith(const smiOID &oid, const std::vector<smiUINT32> &arcs) {
  return !arcs.empty() && oid.ptr && oid.len >= arcs.size() && std::equal(arcs.begin(), arcs.end(), oid.ptr);
}

// The node of the longest known prefix and its length.
hVltNode LongestPrefix(const smiOID &oid, smiUINT32 *length) {
  thread_local TLastPrefix last;
  TValueLookupMemo &memo = ValueLookupMemo();
  // Under the last prefix: when it still is that node and still has no node
  // below it (modules may have been loaded or unloaded since), two look-ups
  // instead of one for each arc of the index; none when a lookup scope has
  // seen it so already.
  if (!last.hasNodesBelow && StartsWith(oid, last.arcs)) {
    const auto l = static_cast<smiUINT32>(last.arcs.size());
    if (memo.depth > 0 && memo.prefixChecked) {
      *length = l;
      return last.node;
    }
    if (MapPrefix(oid, l) == last.node) {
      if (!VltFindNodeChild(last.node)) {
        *length = l;
        memo.prefixChecked = memo.depth > 0;
        return last.node;
      }
      last.hasNodesBelow = true;
    }
  }
  // Inside a lookup scope, the prefixes this OID shares with the OID searched
  // last are known: none longer than what that search found names a node.
  // An object's rows under a node with other nodes below it (a table no
  // loaded module defines, under mib-2, say) then cost a look-up for each
  // arc past the shared part instead of one for each arc of the index.
  smiUINT32 lowest = 1;
  hVltNode known = nullptr;
  smiUINT32 knownLength = 0;
  if (memo.depth > 0 && memo.searched && oid.ptr) {
    const size_t most = std::min<size_t>(oid.len, memo.searchedArcs.size());
    const auto shared = static_cast<smiUINT32>(
        std::mismatch(oid.ptr, oid.ptr + most, memo.searchedArcs.begin()).first - oid.ptr);
    if (shared >= memo.searchedLength) {
      lowest = shared + 1;
      known = memo.searchedNode;
      knownLength = memo.searchedLength;
    }
  }
  hVltNode node = nullptr;
  smiUINT32 l = oid.ptr ? oid.len : 0;
  for (; l >= lowest; --l)
    if ((node = MapPrefix(oid, l))) break;
  if (!node) {
    node = known;
    l = knownLength;
  }
  if (memo.depth > 0 && oid.ptr) {
    memo.searchedArcs.assign(oid.ptr, oid.ptr + oid.len);
    memo.searchedLength = node ? l : 0;
    memo.searchedNode = node;
    memo.searched = true;
  }
  if (!node) {
    *length = 0;
    return nullptr;
  }
  *length = l;
  if (l < oid.len && (node != last.node || !StartsWith(oid, last.arcs))) {
    last.arcs.assign(oid.ptr, oid.ptr + l);
    last.node = node;
    last.hasNodesBelow = false;
    // Not checked for nodes below it yet.
    memo.prefixChecked = false;
  }
  return node;
}

std::string Numbered(const std::string &name, smiUINT32 arc, bool numbers) {
  return numbers ? name + "(" + std::to_string(arc) + ")" : name;
}

// The object text of an OID (step A); *found gets the named node.
std::string ObjectText(const smiOID &oid, const TValueOutputOptions &o, hVltNode *found) {
  int32_t n = 0, d = 0;
  if (o.resolveBindingName) {
    if (o.resolveOidMode == 1) n = o.resolveExactNumber, d = 1;
    if (o.resolveOidMode == 2) n = 128, d = o.resolveDepthLevel;
    if (o.resolveOidMode == 3) n = 128, d = 0;
  }
  std::string text;
  smiUINT32 l = 0;
  hVltNode node = n > 0 ? LongestPrefix(oid, &l) : nullptr;
  if (node) {
    text = Numbered(NodeNameOf(node), oid.ptr[l - 1], o.includeNumbers);
    hVltNode at = node;
    for (int32_t j = 1; j<n &&static_cast<int32_t>(l) - j> d; ++j) {
      at = VltFindNodeParent(at);
      if (!at) break;
      text = Numbered(MibNodeName(at), oid.ptr[l - j - 1], o.includeNumbers) + "." + text;
    }
  } else {
    l = 0;
  }
  // The arcs past the name, written into the text's room directly.
  char digits[16];
  for (smiUINT32 i = l; i < oid.len; ++i) {
    if (i > 0 || l > 0) text += '.';
    const std::to_chars_result end = std::to_chars(digits, digits + sizeof digits, oid.ptr[i]);
    text.append(digits, end.ptr);
  }
  if (o.includeSize) text += " [" + std::to_string(oid.len) + "]";
  *found = node && l > 0 ? node : nullptr;
  return text;
}

// The octets as upper-case hex pairs joined by dots.
std::string HexDump(const smiOCTETS &octets) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string text;
  if (octets.len == 0 || !octets.ptr) return text;
  text.resize(static_cast<size_t>(octets.len) * 3 - 1);
  char *out = text.data();
  for (smiUINT32 i = 0; i < octets.len; ++i) {
    if (i) *out++ = '.';
    *out++ = kDigits[octets.ptr[i] >> 4];
    *out++ = kDigits[octets.ptr[i] & 0x0F];
  }
  return text;
}

bool PrintableForDisplay(const smiOCTETS &octets) {
  for (smiUINT32 i = 0; i < octets.len; ++i) {
    const BYTE b = octets.ptr[i];
    if (b == 9 || b == 10 || b == 13 || (b >= 0x20 && b <= 0x7E)) continue;
    if (b == 0 && i + 1 == octets.len) continue;
    return false;
  }
  return true;
}

struct TLine {
  std::string syntax;
  bool syntaxShown = false;
  std::string value;
  std::string extended;
  hVltNode inetNode = nullptr;
};

void SyntaxText(const smiOID &oid, const smiVALUE &value, hVltNode node, const TValueOutputOptions &o,
                TInetAddressTypeData *inet, TLine &line) {
  if (!o.logSyntax) return;
  const uint32_t mode = o.syntaxMode;
  std::string text = " (";
  bool baseShown = false;
  if (mode == 1 || mode >= 3) {
    text += BaseSyntaxName(value.syntax);
    baseShown = line.syntaxShown = true;
  }
  static const std::string kNone;
  const std::string &composed = node && mode >= 2 && mode <= 6 ? SyntaxNameOf(node) : kNone;
  if (!composed.empty()) {
    std::string inetType;
    if (inet && composed == "InetAddressType") (void)inet->Add(oid, value);
    if (inet && composed == "InetAddress") {
      hVltNode conventionNode = nullptr;
      if (inet->Find(oid, value, &inetType, &conventionNode) && conventionNode)
        line.inetNode = conventionNode;
    }
    // Modes 5 and 6 leave out a name that merely repeats the base syntax's.
    bool same = false;
    if (mode == 5 || mode == 6) {
      std::string lower = composed;
      std::transform(lower.begin(), lower.end(), lower.begin(),
                     [](unsigned char c) { return kx::AsciiToLower(c); });
      same = text.find(lower) != std::string::npos;
    }
    if (same) {
      if (mode == 6) text = " (" + composed;
    } else if (mode == 3) {
      text = " (" + composed;
      if (line.inetNode) text += ", " + inetType;
    } else {
      if (baseShown) text += ", ";
      text += composed;
      if (line.inetNode) text += ", " + inetType;
    }
    line.syntaxShown = true;
  }
  line.syntax = text + ") ";
}

std::string UnsignedOrLabel(const smiVALUE &value, hVltNode node, hVltNode definition, bool resolve) {
  const std::string number = UnsignedDecimalText(value.value.uNumber);
  std::string label;
  if (resolve && ((node && NamedNumberLabel(node, value, &label)) ||
                  (definition && NamedNumberLabel(definition, value, &label))))
    return label + "(" + number + ")";
  return number;
}

void OctetsValue(const smiVALUE &value, hVltNode node, hVltNode definition, bool isPhysAddress,
                 const TValueOutputOptions &o, const TIeeeAssignedNumbersHwAddress *ieee, TLine &line) {
  const smiOCTETS &s = value.value.string;
  if (s.len == 0 || !s.ptr) {
    line.value = "(zero-length) ";
    return;
  }
  std::string vendor;
  if (isPhysAddress && s.len == 6 && ieee && o.physAddressVendor) (void)ieee->FindOctets(s, vendor);
  if (o.throughTextualConvention && o.throughDisplayHint && definition) {
    TMibDisplayHint hint;
    std::string formatted;
    if (hint.SetNode(definition) && hint.PrintThroughTcDisplayHintString(value, &formatted)) {
      line.value = formatted;
      line.extended = !vendor.empty() ? vendor : " [" + HexDump(s) + " (hex)]";
      return;
    }
  }
  if (!vendor.empty()) line.extended = vendor;
  const bool hex = o.octetsMode == 2 || !PrintableForDisplay(s) || (s.len == 1 && s.ptr[0] == 0);
  if (o.octetsMode == 3) {
    for (smiUINT32 i = 0; i < s.len; ++i) {
      const BYTE b = s.ptr[i];
      if (b >= 0x20 && b <= 0x7E) {
        line.value += static_cast<char>(b);
      } else if (o.nonPrintableMode == 1) {
        char code[8];
        std::snprintf(code, sizeof code, "<%02X>", b);
        line.value += code;
      } else {
        line.value += o.nonPrintableMarker;
      }
    }
  } else if (hex) {
    line.value = HexDump(s) + " (hex)";
  } else {
    size_t length = s.len;
    if (s.ptr[length - 1] == 0) --length;
    line.value.assign(reinterpret_cast<const char *>(s.ptr), length);
    line.extended = " [" + HexDump(s) + " (hex) Size = " + std::to_string(s.len) + "]";
  }
  if (o.resolveBindingValue) {
    std::string bits;
    if ((definition && BitsLabelsText(definition, value, &bits)) ||
        (node && BitsLabelsText(node, value, &bits)))
      line.value += bits;
  }
}

void ValueText(const smiOID &oid, const smiVALUE &value, hVltNode named, const TValueOutputOptions &o,
               const TIeeeAssignedNumbersHwAddress *ieee, TLine &line) {
  const bool resolve = o.resolveBindingValue && o.throughMib;
  hVltNode node = named;
  if (!node && value.syntax != SNMP_SYNTAX_OCTETS) {
    smiUINT32 l = 0;
    node = LongestPrefix(oid, &l);
  }
  bool isPhysAddress = false;
  hVltNode definition = nullptr;
  if (node && o.throughTextualConvention) definition = SyntaxDefinitionOf(node, &isPhysAddress);
  switch (value.syntax) {
    case SNMP_SYNTAX_INT: {
      const std::string number = std::to_string(value.value.sNumber);
      std::string label;
      if (resolve && ((node && NamedNumberLabel(node, value, &label)) ||
                      (definition && NamedNumberLabel(definition, value, &label)))) {
        line.value = label + "(" + number + ")";
        break;
      }
      TMibDisplayHint hint;
      std::string formatted;
      if (resolve && o.throughDisplayHint && definition && hint.SetNode(definition) &&
          hint.PrintThroughTcDisplayHint(value, &formatted, kTextCapacity)) {
        line.value = formatted + " ";
        line.extended = "[" + number + "]";
        break;
      }
      line.value = number;
      break;
    }
    case SNMP_SYNTAX_OCTETS:
      OctetsValue(value, node, line.inetNode ? line.inetNode : definition, isPhysAddress, o, ieee, line);
      break;
    case SNMP_SYNTAX_NULL:
      line.value = "null";
      break;
    case SNMP_SYNTAX_OID: {
      const smiOID &v = value.value.oid;
      if (v.len == 0 || !v.ptr) {
        line.value = "(zero-length) ";
        break;
      }
      if (v.len == 2 && v.ptr[0] == 0 && v.ptr[1] == 0) line.value = "(null-oid) ";
      TValueOutputOptions names = o;
      names.includeSize = false;
      if (!(resolve && o.oidFormatting)) names.resolveBindingName = false;
      hVltNode ignored = nullptr;
      line.value += ObjectText(v, names, &ignored);
      if (o.includeSize) line.value += " [" + std::to_string(v.len) + "]";
      break;
    }
    case SNMP_SYNTAX_IPADDR:
      for (smiUINT32 i = 0; i < value.value.string.len && value.value.string.ptr; ++i) {
        if (i) line.value += '.';
        line.value += std::to_string(value.value.string.ptr[i]);
      }
      break;
    case SNMP_SYNTAX_CNTR32:
    case SNMP_SYNTAX_GAUGE32:
      line.value = UnsignedOrLabel(value, node, definition, resolve);
      break;
    case SNMP_SYNTAX_TIMETICKS:
      line.value =
          o.resolveBindingValue ? TimeTicksText(value.value.uNumber) : std::to_string(value.value.uNumber);
      break;
    case SNMP_SYNTAX_OPAQUE: {
      std::string text;
      if (o.opaqueAsn1 && OpaqueAsn1ToString(value.value.string, &text)) {
        line.value = text;
        line.extended = " [" + HexDump(value.value.string) + " (hex)]";
      } else {
        line.value = HexDump(value.value.string) + " (hex)";
      }
      break;
    }
    case SNMP_SYNTAX_NSAPADDR:
      line.value = HexDump(value.value.string) + " (hex)";
      break;
    case SNMP_SYNTAX_CNTR64:
      line.value = Counter64Text(value.value.hNumber);
      break;
    case SNMP_SYNTAX_NOSUCHOBJECT:
      line.value = "no such object";
      break;
    case SNMP_SYNTAX_NOSUCHINSTANCE:
      line.value = "no such instance";
      break;
    case SNMP_SYNTAX_ENDOFMIBVIEW:
      line.value = "end of mib view";
      break;
    default:
      break;
  }
}

}  // namespace

TValueLookupScope::TValueLookupScope() {
  Enter();
}

TValueLookupScope::~TValueLookupScope() {
  Leave();
}

void TValueLookupScope::Enter() {
  TValueLookupMemo &memo = ValueLookupMemo();
  if (memo.depth++ == 0) memo.Forget();
}

void TValueLookupScope::Leave() {
  TValueLookupMemo &memo = ValueLookupMemo();
  if (memo.depth > 0 && --memo.depth == 0) memo.Forget();
}

void TValueLookupScope::Forget() {
  ValueLookupMemo().Forget();
}

std::vector<TOutputPiece> SnmpOutputValuePieces(const smiOID &oid, const smiVALUE &value, bool bResponse,
                                                const TValueOutputOptions &o, TInetAddressTypeData *inet,
                                                const TIeeeAssignedNumbersHwAddress *ieee) {
  std::vector<TOutputPiece> pieces;
  pieces.reserve(5);
  // Each piece is made in place and its text moved in.
  auto add = [&pieces](std::string &&text, TQueryResultsColorsItems role, bool newLine) {
    TOutputPiece &piece = pieces.emplace_back();
    piece.text = std::move(text);
    piece.role = role;
    piece.newLine = newLine;
  };
  hVltNode named = nullptr;
  add(ObjectText(oid, o, &named), qrciOid, false);
  if (bResponse && o.complianceErrors && named) {
    const int syntax = MibNodeSyntax(named);
    if (syntax != 0 && syntax != 8 && static_cast<smiUINT32>(syntax) != value.syntax)
      add(" [AGENT ERROR: Returned object syntax does not match object syntax defined in MIB]", qrciError,
          false);
  }
  TLine line;
  SyntaxText(oid, value, named, o, inet, line);
  if (!o.logSyntax) line.syntax.clear();
  if (!line.syntaxShown) line.syntax += " == ";
  add(std::move(line.syntax), qrciSyntax, false);
  ValueText(oid, value, named, o, ieee, line);
  if (!o.extendedInfo) line.extended.clear();
  if (line.extended.empty()) {
    add(std::move(line.value), qrciValue, true);
  } else {
    add(std::move(line.value), qrciValue, false);
    add(std::move(line.extended), qrciExtended, true);
  }
  return pieces;
}
