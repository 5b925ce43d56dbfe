// Writing and reading the "object" element of one variable binding.
#include "snapshot/VarBindXml.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/text.h"
#include "snapshot/SnapshotValues.h"

namespace {

// Stores one binding as an "object" element with a "vb" child and reads it back. The attributes of
// the object are for display, apart from the enabled flag; the exact OID, syntax and value are in
// the child, and only they are used to rebuild the binding. Writing picks the text and an optional
// format by syntax, and reading passes the same texts through ReadVarBindTexts to FillValue. The
// results are handed over only when the whole binding was read, and their memory then belongs to
// the caller.
struct SyntaxName {
  smiUINT32 syntax;
  const char *name;
};

// Searched in both directions, so a name that is written can be read back. Renaming an entry would
// make files with the old name read as null values.
constexpr SyntaxName kSyntaxNames[] = {
    {SNMP_SYNTAX_INT, "int32"},
    {SNMP_SYNTAX_OCTETS, "octets"},
    {SNMP_SYNTAX_NULL, "null"},
    {SNMP_SYNTAX_OID, "oid"},
    {SNMP_SYNTAX_IPADDR, "ipaddr"},
    {SNMP_SYNTAX_CNTR32, "cntr32"},
    {SNMP_SYNTAX_GAUGE32, "gauge32"},
    {SNMP_SYNTAX_TIMETICKS, "timeticks"},
    {SNMP_SYNTAX_OPAQUE, "opaque"},
    {SNMP_SYNTAX_NSAPADDR, "nsapaddr"},
    {SNMP_SYNTAX_CNTR64, "cntr64"},
    {SNMP_SYNTAX_NOSUCHOBJECT, "nosuchobject"},
    {SNMP_SYNTAX_NOSUCHINSTANCE, "nosuchinstance"},
    {SNMP_SYNTAX_ENDOFMIBVIEW, "endofmibview"},
};

const char *SyntaxToName(smiUINT32 syntax) {
  for (const auto &s : kSyntaxNames)
    if (s.syntax == syntax) return s.name;
  return nullptr;
}

bool NameToSyntax(const std::string &name, smiUINT32 &syntax) {
  for (const auto &s : kSyntaxNames)
    if (kx::EqualsNoCase(name, s.name)) return syntax = s.syntax, true;
  return false;
}

// Octets as "asc" text when every byte is printable, else "0xHH" groups.
void OctetsText(const smiOCTETS &octets, std::string &text, const char *&format) {
  bool printable = true;
  for (smiUINT32 i = 0; i < octets.len && octets.ptr; ++i)
    printable = printable && octets.ptr[i] >= 0x20 && octets.ptr[i] <= 0x7E;
  text.clear();
  if (printable) {
    format = "asc";
    // Empty octets also count as printable and are written as "asc" with no text.
    if (octets.ptr) text.assign(reinterpret_cast<const char *>(octets.ptr), octets.len);
    return;
  }
  format = "hex";
  char hex[8];
  for (smiUINT32 i = 0; i < octets.len; ++i) {
    // The 0x prefix matters when reading: without it ParseOctetNumbers would take 10 as decimal
    // ten. Bytes 0A FF give "0x0A 0xFF".
    snprintf(hex, sizeof hex, "%s0x%02X", i ? " " : "", octets.ptr[i]);
    text += hex;
  }
}

bool ValueText(const smiVALUE &value, std::string &text, const char *&format) {
  // Stays null unless OctetsText sets it; WriteVarBindXml adds the format and size attributes only
  // when it is set.
  format = nullptr;
  switch (value.syntax) {
    case SNMP_SYNTAX_INT:
      text = std::to_string(value.value.sNumber);
      return true;
    case SNMP_SYNTAX_CNTR32:
    case SNMP_SYNTAX_GAUGE32:
    case SNMP_SYNTAX_TIMETICKS:
      text = std::to_string(value.value.uNumber);
      return true;
    case SNMP_SYNTAX_CNTR64:
      text = std::to_string((static_cast<uint64_t>(value.value.hNumber.hipart) << 32) |
                            value.value.hNumber.lopart);
      return true;
    case SNMP_SYNTAX_OID:
      text = OidToText(value.value.oid);
      return true;
    case SNMP_SYNTAX_IPADDR:
      if (value.value.string.len == 4 && value.value.string.ptr) {
        // Four bytes give a dotted quad and no format, which is how FillValue tells this form from
        // octets.
        text = ValueDisplayText(value);
        return true;
      }
      OctetsText(value.value.string, text, format);
      return true;
    case SNMP_SYNTAX_OCTETS:
    case SNMP_SYNTAX_OPAQUE:
    case SNMP_SYNTAX_NSAPADDR:
      OctetsText(value.value.string, text, format);
      return true;
    case SNMP_SYNTAX_NULL:
    case SNMP_SYNTAX_NOSUCHOBJECT:
    case SNMP_SYNTAX_NOSUCHINSTANCE:
    case SNMP_SYNTAX_ENDOFMIBVIEW:
      // There is no value to write, so the syntax name fills the text; reading ignores it.
      text = SyntaxToName(value.syntax);
      return true;
    default:
      return false;
  }
}

// Blanks and line breaks around a number are not part of it (a document
// laid out by hand or by a formatter), as the simulator reads it too.
bool IsLayoutSpace(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

bool ParseUnsigned(const std::string &text, uint64_t max, uint64_t &out) {
  const char *p = text.c_str();
  while (IsLayoutSpace(*p)) ++p;
  // strtoull accepts a minus sign and wraps, so "-1" would become the largest 64-bit number.
  if (*p == '-' || *p == 0) return false;
  errno = 0;
  char *end = nullptr;
  unsigned long long v = strtoull(p, &end, 10);
  while (end && IsLayoutSpace(*end)) ++end;
  // errno catches a number beyond 64 bits and max the narrower types: 4294967296 fails for a
  // 32-bit counter. out is set only on success.
  if (errno || !end || *end || v > max) return false;
  out = v;
  return true;
}

bool ParseSigned32(const std::string &text, int32_t &out) {
  const char *p = text.c_str();
  errno = 0;
  char *end = nullptr;
  long long v = strtoll(p, &end, 10);
  while (end && IsLayoutSpace(*end)) ++end;
  // Read as long long so that the 32-bit limits can be tested: 2147483648 is refused, not wrapped.
  // end == p means there were no digits.
  if (errno || end == p || *end || v < INT32_MIN || v > INT32_MAX) return false;
  out = static_cast<int32_t>(v);
  return true;
}

// Octet numbers separated by blanks or the usual separators; each "0x"
// hexadecimal, a leading 0 octal, otherwise decimal. Every number the text
// holds is taken: the writer puts every octet of a value that is not all
// printable in this form, and the text itself (at least two characters an
// octet, within the file's size) bounds the result.
bool ParseOctetNumbers(const std::string &text, std::vector<BYTE> &out) {
  out.clear();
  size_t i = 0;
  auto isSep = [](char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == ':' || c == '-' || c == ',' || c == '.' ||
           c == ';';
  };
  while (i < text.size()) {
    while (i < text.size() && isSep(text[i])) ++i;
    if (i >= text.size()) break;
    size_t j = i;
    while (j < text.size() && !isSep(text[j])) ++j;
    std::string token = text.substr(i, j - i);
    int base = 10;
    size_t start = 0;
    // "0x10" gives 16, "010" gives 8 and "10" gives 10. A single "0" is too short for either
    // prefix and is read as decimal.
    if (token.size() > 2 && token[0] == '0' && (token[1] == 'x' || token[1] == 'X'))
      base = 16, start = 2;
    else if (token.size() > 1 && token[0] == '0')
      base = 8, start = 1;
    char *end = nullptr;
    errno = 0;
    unsigned long v = strtoul(token.c_str() + start, &end, base);
    // One bad token, such as "256" or "08" with its digit that is not octal, fails the whole text.
    // out may then hold the octets before it, so callers must not use it.
    if (errno || !end || *end || v > 255 || token.size() == start) return false;
    out.push_back(static_cast<BYTE>(v));
    i = j;
  }
  return true;
}

bool SetOctets(smiVALUE *value, const BYTE *bytes, size_t count) {
  // Emptied first, so that a failed allocation leaves no pointer that could be freed by mistake.
  value->value.string = {0, nullptr};
  // No octets means length 0 and a null pointer, without any allocation.
  if (count == 0) return true;
  auto *mem = static_cast<smiLPBYTE>(KxSnmpAllocateDescriptorMemory(static_cast<smiUINT32>(count)));
  if (!mem) return false;
  memcpy(mem, bytes, count);
  value->value.string = {static_cast<smiUINT32>(count), mem};
  return true;
}

std::string Trimmed(const std::string &text) {
  const size_t first = text.find_first_not_of(" \t\r\n");
  // Text of blanks alone has no first character to cut from and gives an empty string.
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

bool ParseIpAddress(const std::string &text, BYTE out[4]) {
  unsigned a, b, c, d;
  char tail;
  if (sscanf(text.c_str(), "%u.%u.%u.%u%c", &a, &b, &c, &d, &tail) != 4) return false;
  // %u also takes larger numbers, which the casts below would cut to a byte.
  if (a > 255 || b > 255 || c > 255 || d > 255) return false;
  out[0] = BYTE(a), out[1] = BYTE(b), out[2] = BYTE(c), out[3] = BYTE(d);
  return true;
}

bool FillOctets(const std::string &text, const std::string &vformat, smiVALUE *value) {
  // The text form holds the octets themselves, the numbers form one number
  // each; both as many as the writer wrote.
  if (kx::EqualsNoCase(vformat, "asc")) {
    // Taken as it stands, without trimming, because blanks are octets of the value here.
    return SetOctets(value, reinterpret_cast<const BYTE *>(text.data()), text.size());
  }
  std::vector<BYTE> bytes;
  // Every format other than "asc", an empty one included, is read as numbers. Text that does not
  // parse still succeeds, with an empty value; false is left for failed memory.
  if (!ParseOctetNumbers(text, bytes)) return true;
  return SetOctets(value, bytes.data(), bytes.size());
}

// Fills the value of a known syntax from its text; a text that does not
// parse gives 0 or an empty value, as readers of these files expect.
bool FillValue(smiUINT32 syntax, const std::string &text, const std::string &vformat, smiVALUE *value,
               bool unreadableIntIsZero) {
  *value = smiVALUE{};
  value->syntax = syntax;
  switch (syntax) {
    case SNMP_SYNTAX_INT: {
      // A text that is no number (or none of 32 bits) makes the object
      // unreadable, unless the reader takes it as 0 as the other numbers.
      int32_t v = 0;
      if (!ParseSigned32(text, v)) {
        if (!unreadableIntIsZero) return false;
        v = 0;
      }
      value->value.sNumber = v;
      return true;
    }
    case SNMP_SYNTAX_CNTR32:
    case SNMP_SYNTAX_GAUGE32:
    case SNMP_SYNTAX_TIMETICKS: {
      uint64_t v = 0;
      // A number above 32 bits becomes 0 and is not cut to its low half.
      value->value.uNumber = ParseUnsigned(text, UINT32_MAX, v) ? static_cast<smiUINT32>(v) : 0;
      return true;
    }
    case SNMP_SYNTAX_CNTR64: {
      uint64_t v = 0;
      if (!ParseUnsigned(text, UINT64_MAX, v)) v = 0;
      // The reverse of the join in ValueText: 4294967301 gives a high half of 1 and a low half of
      // 5.
      value->value.hNumber = {static_cast<smiUINT32>(v >> 32), static_cast<smiUINT32>(v)};
      return true;
    }
    case SNMP_SYNTAX_OID: {
      smiOID oid{0, nullptr};
      // Only a parsed OID is stored; otherwise the value keeps the empty one it was reset to.
      if (TextToOid(text, &oid)) value->value.oid = oid;
      return true;
    }
    case SNMP_SYNTAX_IPADDR: {
      // An address of another length than four is written as octets, with
      // its format; only a dotted quad comes without one.
      if (!vformat.empty()) return FillOctets(text, vformat, value);
      BYTE ip[4];
      if (!ParseIpAddress(Trimmed(text), ip)) return true;  // empty address
      return SetOctets(value, ip, 4);
    }
    case SNMP_SYNTAX_OCTETS:
    case SNMP_SYNTAX_OPAQUE:
    case SNMP_SYNTAX_NSAPADDR:
      return FillOctets(text, vformat, value);
    default:
      // The remaining syntaxes carry no value, so the text is not looked at.
      return true;
  }
}

std::string Printable(std::string text) {
  // Changes the display text for good, so it suits only the "value" attribute; the exact octets go
  // into the "vb" text.
  for (char &c : text)
    if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) > 0x7E) c = '.';
  return text;
}

}  // namespace

bool WriteVarBindXml(HQUILLDOC doc, HQUILLNODE parent, int index, const smiOID &oid, const smiVALUE &value,
                     bool enabled) {
  const char *syntax = SyntaxToName(value.syntax);
  std::string text;
  const char *format = nullptr;
  // Settled before any node is added, so a syntax that cannot be written leaves the document as it
  // was.
  if (!syntax || !ValueText(value, text, format)) return false;
  HQUILLNODE object = QuillAddNodeA(doc, parent, "object", QUILL_ELEMENT_NODE, nullptr, nullptr);
  if (!object) return false;
  const std::string oidText = OidToText(oid);
  bool ok = QuillAddNodeAttributeA(doc, object, "idx", std::to_string(index).c_str()) &&
            QuillAddNodeAttributeA(doc, object, "name", OidNameText(oid).c_str()) &&
            QuillAddNodeAttributeA(doc, object, "value", Printable(ValueDisplayText(value)).c_str());
  // Written only for a disabled binding; the reader takes anything but exactly "False" as enabled.
  if (ok && !enabled) ok = QuillAddNodeAttributeA(doc, object, "idx_enabled", "False");
  HQUILLNODE vb = ok ? QuillAddNodeA(doc, object, "vb", QUILL_ELEMENT_NODE, text.c_str(), nullptr) : nullptr;
  if (!vb) return false;
  ok = QuillAddNodeAttributeA(doc, vb, "oid", oidText.c_str()) &&
       QuillAddNodeAttributeA(doc, vb, "syntax", syntax);
  if (ok && format) {
    // Only octet forms get these two. Reading here uses the format but takes the length from the
    // text itself, not from "vsize".
    ok = QuillAddNodeAttributeA(doc, vb, "vformat", format) &&
         QuillAddNodeAttributeA(doc, vb, "vsize", std::to_string(value.value.string.len).c_str());
  }
  return ok;
}

bool ReadVarBindXmlDefault(HQUILLDOC doc, HQUILLNODE object, smiOID *oid, smiVALUE *value) {
  bool enabled = true;
  return ReadVarBindXml(doc, object, oid, value, &enabled);
}

namespace {

bool ReadObjectVarBind(HQUILLDOC doc, HQUILLNODE object, smiOID *oid, smiVALUE *value, bool *enabled,
                       bool unreadableIntIsZero) {
  if (!object || !oid || !value || !enabled) return false;
  *enabled = XmlReadAttribute(doc, object, "idx_enabled") != "False";
  // The enabled flag is set by now, so it may have changed even when the read fails further on.
  HQUILLNODE vb = QuillFindChildA(doc, object, "vb");
  if (!vb) return false;
  const std::string oidText = XmlReadAttribute(doc, vb, "oid");
  const std::string syntaxName = XmlReadAttribute(doc, vb, "syntax");
  if (oidText.empty() || syntaxName.empty()) return false;
  return ReadVarBindTexts(oidText, syntaxName, XmlReadAttribute(doc, vb, "vformat"), XmlGetNodeText(doc, vb),
                          oid, value, unreadableIntIsZero);
}

}  // namespace

bool ReadVarBindXml(HQUILLDOC doc, HQUILLNODE object, smiOID *oid, smiVALUE *value, bool *enabled) {
  // Strict form: an "int32" whose text is "abc" makes the read fail.
  return ReadObjectVarBind(doc, object, oid, value, enabled, false);
}

bool ReadSnapshotVarBindXml(HQUILLDOC doc, HQUILLNODE object, smiOID *oid, smiVALUE *value) {
  bool enabled = true;
  // Lenient form: the same text gives an integer of 0 and the read succeeds. The enabled flag is
  // read but not passed on.
  return ReadObjectVarBind(doc, object, oid, value, &enabled, true);
}

bool ReadVarBindTexts(const std::string &oidText, const std::string &syntaxName, const std::string &vformat,
                      const std::string &text, smiOID *oid, smiVALUE *value, bool unreadableIntIsZero) {
  if (oidText.empty() || syntaxName.empty()) return false;
  smiOID parsed{0, nullptr};
  // From here on parsed holds memory that must be handed over or freed.
  if (!TextToOid(oidText, &parsed)) return false;
  smiUINT32 syntax = SNMP_SYNTAX_NULL;
  smiVALUE filled{};
  filled.syntax = SNMP_SYNTAX_NULL;
  // An unknown syntax name skips FillValue and still succeeds, with the null value set above.
  if (NameToSyntax(syntaxName, syntax) && !FillValue(syntax, text, vformat, &filled, unreadableIntIsZero)) {
    // The caller's oid and value have not been touched yet, so only the local results need
    // freeing.
    FreeOidAndValue(&parsed, &filled);
    return false;
  }
  *oid = parsed;
  *value = filled;
  return true;
}
