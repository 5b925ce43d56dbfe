// The name, syntax and value texts of one received binding.
#include "mibnode/SnmpValueToText.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <memory>

#include "common/MibNodeHelpers.h"
#include "common/MibServices.h"
#include "common/ValueRendering.h"
#include "lower_ascii.h"
#include "mibnode/InetAddressTypeData.h"
#include "mibnode/MibDisplayHint.h"
#include "mibnode/OpaqueAsn1.h"

namespace {

constexpr char kInetAddressType[] = "InetAddressType";
constexpr char kInetAddress[] = "InetAddress";

// What the rendering of one binding knows about its OID.
struct TBindingContext {
  // Both references borrow the caller's arguments, so a context must not outlive the call that
  // made it.
  const smiOID &oid;
  const smiVALUE &value;
  hVltNode node = nullptr;  // the node of the longest known prefix
  smiUINT32 matched = 0;    // its length
  std::string composed;     // the node's composed syntax name
  hVltNode definition = nullptr;
  // Kept apart from the pointer so that a lookup that finds nothing is remembered too and not
  // repeated.
  bool definitionRead = false;
  std::string inetTypeName;  // an InetAddress value's convention
  hVltNode inetTypeNode = nullptr;

  TBindingContext(const smiOID &o, const smiVALUE &v) : oid(o), value(v) {}

  // The convention or type that defines the node's syntax, looked up once.
  hVltNode Definition() {
    if (!definitionRead) {
      // The result is kept, so composed has to hold its final name before the first call.
      definition = FindSyntaxDefinitionByName(composed);
      definitionRead = true;
    }
    return definition;
  }
};

// A value rendering and the raw part that may follow it.
struct TValueText {
  std::string text;
  // Brings its own brackets, and is appended only where formatted is set and both the caller and
  // the preferences ask for it.
  std::string extended;
  bool formatted = false;
};

TValueText Plain(std::string text) {
  TValueText v;
  v.text = std::move(text);
  return v;
}

std::string DottedHex(const BYTE *bytes, size_t length) {
  std::string text;
  text.reserve(length * 3 + 6);
  static const char kHex[] = "0123456789ABCDEF";
  for (size_t i = 0; i < length; ++i) {
    if (i) text.push_back('.');
    text.push_back(kHex[bytes[i] >> 4]);
    text.push_back(kHex[bytes[i] & 15]);
  }
  return text + " (hex)";
}

// The octets a value renders: at most kMaxRenderedOctets of them.
smiVALUE RenderedOctets(const smiVALUE &value) {
  // Copies the structure but not the octets, so the result still points into the caller's buffer.
  // A null pointer becomes length 0, which keeps later loops from reading through it.
  smiVALUE limited = value;
  if (!limited.value.string.ptr) limited.value.string.len = 0;
  if (limited.value.string.len > kMaxRenderedOctets) limited.value.string.len = kMaxRenderedOctets;
  return limited;
}

// Later tests overrule earlier ones. A column instance whose index is a single 0 first looks like
// a scalar instance, and the last test turns it into okColumnInstance. The length has to be tested
// before ptr[matched] is read, which could otherwise lie past the end.
int ObjectKind(const TBindingContext &c) {
  int kind = okOther;
  if (!c.node) return kind;
  if (c.oid.len == c.matched + 1 && c.oid.ptr[c.matched] == 0) kind = okScalarInstance;
  if (c.oid.len == c.matched && MibNodeKind(c.node) == VLT_TYPE_OBJECT_TYPE) kind = okObject;
  if (IsTableColumnNode(c.node)) kind = okColumnInstance;
  return kind;
}

// Mode 1 gives the base name, 2 the composed name, 3 the composed name or, without one, the base
// name, and 4 both. Modes 5 and 6 give both unless the base name already contains the composed one
// in lower case. With nothing to show the result is "==".
std::string SyntaxColumn(TBindingContext &c) {
  const int mode = MibPreferences().ResolveSyntaxMode();
  std::string column;
  bool filled = false;
  if (mode == 1 || (mode >= 3 && mode <= 6)) {
    column = BaseSyntaxName(c.value.syntax);
    filled = true;
  }
  if (mode >= 2 && mode <= 6 && c.node && !c.composed.empty()) {
    // InetAddressType values go into this table, and an InetAddress value is then looked up in it.
    // Find fills inetTypeName and inetTypeNode, and OctetStringText prefers that node. Modes
    // outside 2 to 6 do not get here, so the node's own definition is used there.
    TInetAddressTypeData *table = MibMainWindow().InetAddressTypeData();
    if (table && c.composed == kInetAddressType) {
      (void)table->Add(c.oid, c.value);
    } else if (table && c.composed == kInetAddress) {
      (void)table->Find(c.oid, c.value, &c.inetTypeName, &c.inetTypeNode);
    }
    // Stands after the table work, so the early return still leaves the address type for the
    // value.
    if ((mode == 5 || mode == 6) && column.find(LowerAscii(c.composed)) != std::string::npos) return column;
    const std::string inet = c.inetTypeName.empty() ? std::string() : ", " + c.inetTypeName;
    if (mode == 3) return c.composed + inet;
    if (filled) column += ", ";
    column += c.composed + inet;
    filled = true;
  }
  return filled ? column : "==";
}

// Looks the number up as a label of the node, then of its definition.
bool LabelOf(TBindingContext &c, std::string *label) {
  return NamedNumberLabel(c.node, c.value, label) || NamedNumberLabel(c.Definition(), c.value, label);
}

// Tries a label first, giving for example "up(1)", then the display hint, and last the bare
// number. With a hint of "d-1" the value 215 becomes "21.5 " with "[215]" as the raw part.
TValueText IntegerText(TBindingContext &c) {
  TValueText v;
  const std::string number = std::to_string(c.value.value.sNumber);
  std::string label;
  if (LabelOf(c, &label)) {
    v.text = label + "(" + number + ")";
    return v;
  }
  TMibDisplayHint hint;
  std::string formatted;
  if (c.Definition() && hint.SetNode(c.Definition()) && hint.PrintThroughTcDisplayHint(c.value, &formatted)) {
    v.text = formatted + " ";
    v.extended = "[" + number + "]";
    v.formatted = true;
    return v;
  }
  v.text = number;
  return v;
}

TValueText UnsignedWithLabel(TBindingContext &c) {
  TValueText v;
  const std::string number = UnsignedDecimalText(c.value.value.uNumber);
  std::string label;
  v.text = LabelOf(c, &label) ? label + "(" + number + ")" : number;
  return v;
}

// Shown as hex: a single 0 octet, BITS, or an octet that is not printable
// (a 0 in the last place aside).
bool OctetsShownAsHex(const TBindingContext &c, const BYTE *bytes, size_t length) {
  // Needs its own test because the loop below excuses a 0 in the last place, and here the only
  // octet is also the last.
  if (length == 1 && bytes[0] == 0) return true;
  if (IsBitsSyntax(c.node)) return true;
  for (size_t i = 0; i < length; ++i) {
    if (bytes[i] < 32 || bytes[i] > 126) {
      if (!(bytes[i] == 0 && i + 1 == length)) return true;
    }
  }
  return false;
}

// A display hint that works returns at once, so hex, plain text and the BITS labels are reached
// only without one.
TValueText OctetStringText(TBindingContext &c) {
  TValueText v;
  const smiVALUE limited = RenderedOctets(c.value);
  const BYTE *bytes = limited.value.string.ptr;
  const size_t length = limited.value.string.len;
  if (length == 0) v.text = "(zero-length) ";
  IMibPreferences &preferences = MibPreferences();
  if (preferences.ResolveValueThroughTextualConvention()) {
    // inetTypeNode is set only if SyntaxColumn found a type for this address; otherwise the node's
    // own convention supplies the hint.
    hVltNode convention = c.inetTypeNode ? c.inetTypeNode : c.Definition();
    TMibDisplayHint hint;
    std::string formatted;
    bool hasHint = false;
    if (convention && hint.SetNode(convention, &hasHint) && hasHint &&
        hint.PrintThroughTcDisplayHint(limited, &formatted)) {
      v.text += formatted;
      v.extended = " [" + DottedHex(bytes, length) + "]";
      v.formatted = true;
      return v;
    }
  }
  if (length > 0 && OctetsShownAsHex(c, bytes, length)) {
    v.text += DottedHex(bytes, length);
  } else if (length > 0) {
    // After the hex test a 0 can stand only in the last place, so this drops a terminator: 'a',
    // 'b', 0 is shown as "ab".
    const void *zero = std::memchr(bytes, 0, length);
    const size_t shown = zero ? static_cast<size_t>(static_cast<const BYTE *>(zero) - bytes) : length;
    v.text.append(reinterpret_cast<const char *>(bytes), shown);
  }
  if (preferences.ResolveBindingValue()) {
    (void)BitsLabelsText(c.Definition() ? c.Definition() : c.node, limited, &v.text);
  }
  return v;
}

TValueText OidValueText(const smiVALUE &value) {
  TValueText v;
  const smiOID &oid = value.value.oid;
  if (oid.len == 0 || !oid.ptr) {
    v.text = "(zero-length) ";
    return v;
  }
  if (oid.len == 2 && oid.ptr[0] == 0 && oid.ptr[1] == 0) v.text = "(null-oid) ";
  // Limits the lookup to the first 128 arcs; the arcs themselves are still the caller's.
  const smiOID shown{std::min<smiUINT32>(oid.len, 128), oid.ptr};
  std::string name;
  (void)OidToNameText(&name, shown, false);
  v.text += name;
  return v;
}

TValueText IpAddressText(const smiVALUE &value) {
  TValueText v;
  const BYTE *bytes = value.value.string.ptr;
  const size_t length = bytes ? value.value.string.len : 0;
  if (length == 0) {
    v.text = "(zero-length)";
  } else if (length < 4) {
    // Fewer than four octets: the ones present, never a read beyond them.
    v.text = DottedHex(bytes, length);
  } else {
    char text[16];
    std::snprintf(text, sizeof text, "%u.%u.%u.%u", bytes[0], bytes[1], bytes[2], bytes[3]);
    v.text = text;
  }
  return v;
}

TValueText TimeTicksValueText(uint32_t t) {
  TValueText v;
  v.text = TimeTicksText(t);
  return v;
}

TValueText OpaqueText(const smiVALUE &value) {
  TValueText v;
  const smiVALUE limited = RenderedOctets(value);
  const BYTE *bytes = limited.value.string.ptr;
  const size_t length = limited.value.string.len;
  if (length == 0) {
    v.text = "(zero-length)";
    return v;
  }
  // The preference is tested first, so no decoding is tried when it is off. If decoding fails, the
  // hex text assigned below replaces whatever it left in v.text.
  if (MibPreferences().FormatOpaqueResolveAsn1Contents() &&
      OpaqueAsn1ToString(limited.value.string, &v.text)) {
    v.extended = " [" + DottedHex(bytes, length) + "]";
    v.formatted = true;
    return v;
  }
  v.text = DottedHex(bytes, length);
  return v;
}

TValueText NsapText(const smiVALUE &value) {
  TValueText v;
  const smiVALUE limited = RenderedOctets(value);
  const size_t length = limited.value.string.len;
  v.text = length == 0 ? std::string("(zero-length)") : DottedHex(limited.value.string.ptr, length);
  return v;
}

TValueText ValueColumn(TBindingContext &c) {
  const smiVALUE &value = c.value;
  switch (value.syntax) {
    case SNMP_SYNTAX_INT:
      return IntegerText(c);
    case SNMP_SYNTAX_OCTETS:
      return OctetStringText(c);
    case SNMP_SYNTAX_NULL:
      return Plain("null");
    case SNMP_SYNTAX_OID:
      return OidValueText(value);
    case SNMP_SYNTAX_IPADDR:
      return IpAddressText(value);
    case SNMP_SYNTAX_CNTR32:
    case SNMP_SYNTAX_GAUGE32:
      return UnsignedWithLabel(c);
    case SNMP_SYNTAX_TIMETICKS:
      return TimeTicksValueText(value.value.uNumber);
    case SNMP_SYNTAX_OPAQUE:
      return OpaqueText(value);
    case SNMP_SYNTAX_NSAPADDR:
      return NsapText(value);
    case SNMP_SYNTAX_CNTR64:
      return Plain(Counter64Text(value.value.hNumber));
    case SNMP_SYNTAX_NOSUCHOBJECT:
      return Plain("no such object");
    case SNMP_SYNTAX_NOSUCHINSTANCE:
      return Plain("no such instance");
    case SNMP_SYNTAX_ENDOFMIBVIEW:
      return Plain("end of mib view");
    // A syntax not listed yields an empty text without a raw part.
    default:
      return {};
  }
}

}  // namespace

// Finds the node, then fills name, kind, syntax and value in that order; each output pointer may
// be null. The syntax is worked out even when syntaxText is null, since SyntaxColumn also finds
// the address type that ValueColumn needs. Swapping the two would lose it.
void SnmpValueToText(const smiOID &oid, const smiVALUE &value, std::string *nameText, std::string *syntaxText,
                     std::string *valueText, int *objectKind, bool printExtended) {
  TBindingContext c(oid, value);
  c.node = oid.ptr && oid.len ? FindLongestKnownPrefix(oid, 1, &c.matched) : nullptr;
  // A syntax name that cannot be read counts as none, which makes SyntaxColumn skip its composed
  // part.
  if (c.node && !ReadNodeText(c.node, VLT_ITEM_SYNTAX, kNodeTextCapacity, &c.composed)) c.composed.clear();
  if (nameText) *nameText = NameRendering(c.node, oid, c.node ? c.matched : 0);
  if (objectKind) *objectKind = ObjectKind(c);
  std::string syntax = SyntaxColumn(c);
  if (syntaxText) *syntaxText = std::move(syntax);
  if (!valueText) return;
  TValueText v = ValueColumn(c);
  if (v.formatted && printExtended && MibPreferences().LogValuePrintExtendedInfo()) v.text += v.extended;
  *valueText = std::move(v.text);
}

// Runs the rendering with a null value and keeps only the name. Text that does not parse as an OID
// gives an empty string.
std::string OidTextToResolvedName(std::string_view oidText) {
  TEngineOid oid;
  if (!oid.Parse(oidText)) return std::string();
  smiVALUE empty{};
  empty.syntax = SNMP_SYNTAX_NULL;
  std::string name;
  SnmpValueToText(oid.oid, empty, &name, nullptr, nullptr, nullptr, false);
  return name;
}
