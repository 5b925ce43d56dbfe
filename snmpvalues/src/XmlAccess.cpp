// Typed XML readers and writers over Quill, and the data-file convention.
#include "snmpvalues/XmlAccess.h"

#include <fcntl.h>
#include <langinfo.h>
#include <locale.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <ctime>
#include <vector>

#include "platform/folders.h"
#include "platform/text.h"
#include "snmpvalues/TimeStamps.h"

namespace {

// Reads and writes typed values in Quill documents, and creates, saves and loads data files that
// share one root and "general" layout. Readers fetch wide text through one growing-buffer helper,
// convert it to UTF-8 and pass it to the XmlTextTo parsers, which streaming callers can use
// directly; a failed conversion mostly ends in the caller's default. Writers turn values into text
// and end in a few Quill calls, passing a null parent on as null or false. A new document gets its
// root and "general" element first, then the caller's sections, and is saved last.
constexpr int kFirstReadCapacity = 1024;
// The byte count from which octets are written as hex even when all of them are printable: 999
// printable bytes are still "asc", 1000 are "hex".
constexpr size_t kOctetsAscLimit = 1000;
// Joined with a kind to make the root name, as in "korinex_vantage_query_set". The loader compares
// the whole name, so a change here shuts out files already written.
constexpr char16_t kRootPrefix[] = u"korinex_vantage_";
constexpr char16_t kXsiNamespace[] = u"http://www.w3.org/2001/XMLSchema-instance";

using WideGetter = std::function<int(LPWSTR buffer, int *capacity)>;

// Asks with a 1024-character buffer, then once more with the size Quill
// reported, so texts of any length read back.
bool ReadWide(const WideGetter &get, std::u16string &out) {
  int capacity = kFirstReadCapacity;
  std::u16string buffer(static_cast<size_t>(capacity), u'\0');
  // A failed call has two meanings, told apart by the capacity: raised above 1024, the text was
  // too long and the new value is the size to ask with; otherwise there is nothing to read. A
  // second failure is final.
  if (!get(buffer.data(), &capacity)) {
    if (capacity <= kFirstReadCapacity) return false;
    buffer.assign(static_cast<size_t>(capacity), u'\0');
    if (!get(buffer.data(), &capacity)) return false;
  }
  // Assigned as a C string, so the unused rest of the buffer does not end up in the text.
  out = buffer.c_str();
  return true;
}

bool ReadText(HQUILLDOC doc, HQUILLNODE node, std::u16string &out) {
  if (!node) return false;
  return ReadWide([&](LPWSTR b, int *c) { return QuillGetNodeTextContentW(doc, node, b, c); }, out);
}

bool ReadAttribute(HQUILLDOC doc, HQUILLNODE element, const std::u16string &name, std::u16string &out) {
  if (!element) return false;
  return ReadWide(
      [&](LPWSTR b, int *c) { return QuillGetNodeAttributeValueNameW(doc, element, name.c_str(), b, c); },
      out);
}

std::string TrimBlanks(const std::string &text) {
  const size_t first = text.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return {};
  const size_t last = text.find_last_not_of(" \t\r\n");
  return text.substr(first, last - first + 1);
}

// Changes only A to Z, so the result does not depend on the locale, as tolower's would.
std::string LowerAscii(std::string text) {
  for (char &c : text)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return text;
}

bool ParseInt64(const std::u16string &wide, int64_t &out) {
  return XmlTextToInt64(kx::Utf16ToUtf8(wide), out);
}

bool ParseBool(const std::u16string &wide, bool &out) {
  return XmlTextToBool(kx::Utf16ToUtf8(wide), out);
}

std::u16string Wide(const std::string &text) {
  return kx::Utf8ToUtf16(text);
}

std::u16string DecimalText(int64_t value) {
  return Wide(std::to_string(value));
}

// Accepts 0x20 to 0x7E. One tab or line end is enough to send the whole octet string to the hex
// form; an empty string counts as printable.
bool Printable(const BYTE *bytes, int count) {
  for (int i = 0; i < count; ++i)
    if (bytes[i] < 0x20 || bytes[i] > 0x7E) return false;
  return true;
}

bool IsHexTokenChar(char c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f') || c == 'x' || c == 'X';
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// The "0xHH 0xHH" form: each token at most four characters, "0x" and at
// least one digit; a digit string that is not hexadecimal gives 0. After
// each stored byte the count plus one must stay below the capacity.
bool ParseHexOctets(std::string_view text, BYTE *buffer, int capacity, int *count) {
  size_t at = 0;
  for (;;) {
    while (at < text.size() && text[at] == ' ') ++at;
    size_t end = at;
    while (end < text.size() && end - at < 4 && IsHexTokenChar(text[end])) ++end;
    const size_t length = end - at;
    // Tokens are cut at four characters, so "0x0A 0x1" gives 10 and 1, while "0x0A1" leaves "1" as
    // a token of its own and fails. A blank at the end fails too: the loop comes round again and
    // finds an empty token. The length test comes first, so both characters after it exist.
    if (length <= 2 || text[at] != '0' || (text[at + 1] != 'x' && text[at + 1] != 'X')) return false;
    int value = 0;
    for (size_t i = at + 2; i < end; ++i) {
      const int digit = HexDigit(text[i]);
      if (digit < 0) {
        value = 0;
        break;
      }
      value = value * 16 + digit;
    }
    // At most two digits were read, so the value already fits a byte.
    buffer[*count] = static_cast<BYTE>(value & 0xFF);
    ++*count;
    if (*count + 1 >= capacity) return false;
    at = end;
    if (at == text.size()) return true;
  }
}

HQUILLNODE FindChildElement(HQUILLDOC doc, HQUILLNODE parent, const std::u16string &name) {
  return parent ? QuillFindChildW(doc, parent, name.c_str()) : nullptr;
}

// Closes an existing file to all but its owner before Quill replaces it (the
// replacement keeps the mode of the file it replaces). *oldMode is the mode
// it had, for a save that fails to put back; *exists tells whether there was
// one. A missing file is not made here: an empty file at the name would be
// what a writer killed before the document is whole leaves behind.
bool PrepareOwnerOnlyFile(const std::string &path, bool *exists, mode_t *oldMode) {
  *exists = false;
  // Opened without O_TRUNC, so the old content survives until Quill replaces it. O_NOFOLLOW makes
  // a symbolic link at the name an error, and the save is then refused, as it is for a file the
  // user may not write; only a missing file counts as success without a descriptor.
  const int fd = open(path.c_str(), O_WRONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return errno == ENOENT;
  *exists = true;
  struct stat st;
  // When fstat fails, the caller's starting value of 0600 stands, so a later restore cannot open
  // the file wider.
  if (fstat(fd, &st) == 0) *oldMode = st.st_mode & 07777;
  const bool ok = fchmod(fd, 0600) == 0;
  close(fd);
  return ok;
}

// Writes a new owner-only file: the document goes into a temporary of the
// target's (owner-only from the start, removed as stale by the next writer
// should this one die) and is renamed to the name only once it is whole.
bool SaveNewOwnerOnlyFile(HQUILLDOC doc, const std::string &path) {
  kx::RemoveStaleTemporaries(path);
  // The temporary lies beside the target, in the same directory, because rename cannot move a file
  // across file systems. mkostemp fills in the X's and creates the file itself, so two writers
  // cannot share one.
  std::string temporary = path + ".tmp-" + std::to_string(getpid()) + "-XXXXXX";
  const int fd = mkostemp(temporary.data(), O_CLOEXEC);
  if (fd < 0) return false;
  const bool made = fchmod(fd, 0600) == 0;
  close(fd);
  // The order matters: the mode is set before any content is written, and the rename comes last,
  // so the final name never shows half a document. Whichever step fails, the temporary is removed
  // below.
  if (made && QuillWriteA(doc, temporary.c_str()) == 1 && rename(temporary.c_str(), path.c_str()) == 0)
    return true;
  unlink(temporary.c_str());
  return false;
}

}  // namespace

// ---- texts ------------------------------------------------------------------

// Decimal, or hexadecimal after "$" or "0x"; leading blanks and a sign allowed.
bool XmlTextToInt64(std::string_view text, int64_t &out) {
  // Only spaces are skipped, not tabs or line ends, and only at the front. The sign comes before
  // the base mark: "-$10" is -16.
  size_t at = text.find_first_not_of(' ');
  if (at == std::string_view::npos) return false;
  bool negative = false;
  if (text[at] == '-' || text[at] == '+') negative = text[at++] == '-';
  int base = 10;
  if (at < text.size() && text[at] == '$') {
    base = 16;
    ++at;
  } else if (text.size() - at > 2 && text[at] == '0' && (text[at + 1] == 'x' || text[at + 1] == 'X')) {
    base = 16;
    at += 2;
  }
  // Parsed without a sign, so that the magnitude of INT64_MIN, one more than INT64_MAX, can be
  // held. from_chars also takes no minus for an unsigned type, which refuses a second one as in
  // "--5".
  uint64_t magnitude = 0;
  const char *first = text.data() + at, *last = text.data() + text.size();
  auto [end, error] = std::from_chars(first, last, magnitude, base);
  // The whole rest must be digits: "12 " and "12a" fail because end stops short of last. Values
  // beyond 64 bits come back as an error.
  if (error != std::errc() || end != last || first == last) return false;
  if (negative) {
    if (magnitude > uint64_t(INT64_MAX) + 1) return false;
    // Negated while still unsigned, since the magnitude 9223372036854775808 has no positive
    // int64_t to be negated from; it wraps to INT64_MIN.
    out = static_cast<int64_t>(0 - magnitude);
  } else {
    if (magnitude > uint64_t(INT64_MAX)) return false;
    out = static_cast<int64_t>(magnitude);
  }
  return true;
}

bool XmlTextToInt32(std::string_view text, int32_t &out) {
  int64_t value = 0;
  // Out-of-range values are refused and not cut to 32 bits, in hexadecimal as well: "0xFFFFFFFF"
  // is 4294967295 here and fails, it does not become -1.
  if (!XmlTextToInt64(text, value) || value < INT32_MIN || value > INT32_MAX) return false;
  out = static_cast<int32_t>(value);
  return true;
}

bool XmlTextToBool(std::string_view raw, bool &out) {
  // The words are compared trimmed and lowered, the digits against the raw text: " TRUE " is true,
  // but " 1" is no value at all. out is left alone when the result is false.
  const std::string trimmed = LowerAscii(TrimBlanks(std::string(raw)));
  if (trimmed == "true" || raw == "1") return out = true, true;
  if (trimmed == "false" || raw == "0") return out = false, true;
  return false;
}

bool XmlTextToOctets(std::string_view text, std::string_view format, BYTE *buffer, int capacity, int *count) {
  if (!count) return false;
  *count = 0;
  // Tested before the buffer, so an empty text succeeds even with a null buffer.
  if (text.empty()) return true;
  if (!buffer) return false;
  // A failure partway leaves in count the number of bytes stored up to then, so count means
  // something only when the result is true.
  if (format == "hex") return ParseHexOctets(text, buffer, capacity, count);
  if (format != "asc") return false;
  // The text must be shorter than the buffer: 10 characters need a capacity of 11. The spare byte
  // is not written here; a caller that wants a terminator sets it.
  if (capacity < 0 || text.size() >= static_cast<size_t>(capacity)) return false;
  std::copy(text.begin(), text.end(), buffer);
  *count = static_cast<int>(text.size());
  return true;
}

// ---- readers ---------------------------------------------------------------

std::u16string XmlGetNodeName(HQUILLDOC doc, HQUILLNODE node, const std::u16string &def) {
  std::u16string out;
  if (!node || !ReadWide([&](LPWSTR b, int *c) { return QuillGetNodeNameW(doc, node, b, c); }, out))
    return def;
  return out;
}

std::u16string XmlGetNodeText(HQUILLDOC doc, HQUILLNODE node, const std::u16string &def) {
  std::u16string out;
  return ReadText(doc, node, out) ? out : def;
}

std::string XmlGetNodeText(HQUILLDOC doc, HQUILLNODE node, const std::string &def) {
  std::u16string out;
  return ReadText(doc, node, out) ? kx::Utf16ToUtf8(out) : def;
}

std::string XmlReadAttribute(HQUILLDOC doc, HQUILLNODE element, const char *name, const std::string &def) {
  std::u16string out;
  return name && ReadAttribute(doc, element, Wide(name), out) ? kx::Utf16ToUtf8(out) : def;
}

bool XmlReadBool(HQUILLDOC doc, HQUILLNODE node, bool def) {
  std::u16string text;
  bool value = def;
  return ReadText(doc, node, text) && ParseBool(text, value) ? value : def;
}

int32_t XmlReadInteger(HQUILLDOC doc, HQUILLNODE node, int32_t def) {
  std::u16string text;
  int64_t value = 0;
  // Parsed as 64 bits and then checked, so a number too large for the result gives def and not its
  // low 32 bits.
  if (!ReadText(doc, node, text) || !ParseInt64(text, value) || value < INT32_MIN || value > INT32_MAX)
    return def;
  return static_cast<int32_t>(value);
}

int64_t XmlReadInt64(HQUILLDOC doc, HQUILLNODE node, int64_t def) {
  std::u16string text;
  int64_t value = 0;
  return ReadText(doc, node, text) && ParseInt64(text, value) ? value : def;
}

double XmlReadFloat(HQUILLDOC doc, HQUILLNODE node, double def) {
  std::u16string wide;
  if (!ReadText(doc, node, wide)) return def;
  std::string text = TrimBlanks(kx::Utf16ToUtf8(wide));
  if (text.empty()) return def;
  // Files are written with "."; files of older writers may carry the
  // user's own separator, or the comma of the machine that wrote them (a
  // file brought from a comma locale into a point locale): one comma and no
  // point is a decimal comma, since no writer groups thousands.
  const std::string separator = RegionalDecimalSeparator();
  // The separator is a string and may be longer than one byte, so it is replaced as a whole. The
  // search goes on one past the "." just put in.
  if (separator != ".")
    for (size_t at = text.find(separator); at != std::string::npos; at = text.find(separator, at + 1))
      text.replace(at, separator.size(), ".");
  // In a point locale "1,5" becomes 1.5 and "1,234" becomes 1.234, while "1,234,567" and "1,234.5"
  // keep their commas and throw below.
  if (const size_t comma = text.find(',');
      comma != std::string::npos && comma == text.rfind(',') && text.find('.') == std::string::npos)
    text[comma] = '.';
  // from_chars takes no leading plus, so it is stepped over. text[0] exists because the empty text
  // has already returned.
  const char *first = text.data() + (text[0] == '+' ? 1 : 0), *last = text.data() + text.size();
  double value = 0;
  // from_chars knows only ".", whatever the locale, which is why the separators were changed
  // first. Text left over, as in "1.5 s", throws, and so does a number outside the range of a
  // double, such as "1e999".
  auto [end, error] = std::from_chars(first, last, value);
  if (error != std::errc() || end != last)
    throw EXmlConvertError("'" + text + "' is not a valid floating point value");
  return value;
}

bool XmlReadOctets(HQUILLDOC doc, HQUILLNODE node, BYTE *buffer, int capacity, int *count, int *size) {
  if (!count || !size) return false;
  *count = 0;
  std::u16string text;
  (void)ReadText(doc, node, text);
  // An element without text is a valid octet string of no bytes. A null node ends here as well, so
  // this result alone does not tell whether the element exists.
  if (text.empty()) return true;
  *size = XmlReadAttributeInteger(doc, node, u"size", -1);
  // An element without the attribute is read as plain text.
  const std::u16string format = XmlReadAttribute(doc, node, u"format", u"asc");
  return XmlTextToOctets(kx::Utf16ToUtf8(text), kx::Utf16ToUtf8(format), buffer, capacity, count);
}

std::u16string XmlFindChild(HQUILLDOC doc, HQUILLNODE parent, const std::u16string &name,
                            const std::u16string &def) {
  HQUILLNODE child = FindChildElement(doc, parent, name);
  return child ? XmlGetNodeText(doc, child, def) : def;
}

bool XmlFindChildBool(HQUILLDOC doc, HQUILLNODE parent, const std::u16string &name, bool def) {
  HQUILLNODE child = FindChildElement(doc, parent, name);
  return child ? XmlReadBool(doc, child, def) : def;
}

int32_t XmlFindChildInteger(HQUILLDOC doc, HQUILLNODE parent, const std::u16string &name, int32_t def) {
  HQUILLNODE child = FindChildElement(doc, parent, name);
  return child ? XmlReadInteger(doc, child, def) : def;
}

int64_t XmlFindChildInt64(HQUILLDOC doc, HQUILLNODE parent, const std::u16string &name, int64_t def) {
  HQUILLNODE child = FindChildElement(doc, parent, name);
  return child ? XmlReadInt64(doc, child, def) : def;
}

bool XmlFindChildOctets(HQUILLDOC doc, HQUILLNODE parent, const std::u16string &name, BYTE *buffer,
                        int capacity, int *count, int *size) {
  HQUILLNODE child = FindChildElement(doc, parent, name);
  // The child is tested first because XmlReadOctets would report success with no bytes for a null
  // node; this way false can also mean that the child is missing.
  return child && XmlReadOctets(doc, child, buffer, capacity, count, size);
}

std::u16string XmlReadAttribute(HQUILLDOC doc, HQUILLNODE element, const std::u16string &name,
                                const std::u16string &def) {
  std::u16string out;
  return ReadAttribute(doc, element, name, out) ? out : def;
}

int32_t XmlReadAttributeInteger(HQUILLDOC doc, HQUILLNODE element, const std::u16string &name, int32_t def) {
  std::u16string text;
  int64_t value = 0;
  if (!ReadAttribute(doc, element, name, text) || !ParseInt64(text, value) || value < INT32_MIN ||
      value > INT32_MAX)
    return def;
  return static_cast<int32_t>(value);
}

int64_t XmlReadAttributeInt64(HQUILLDOC doc, HQUILLNODE element, const std::u16string &name, int64_t def) {
  std::u16string text;
  int64_t value = 0;
  return ReadAttribute(doc, element, name, text) && ParseInt64(text, value) ? value : def;
}

bool XmlReadAttributeBool(HQUILLDOC doc, HQUILLNODE element, const std::u16string &name, bool def) {
  std::u16string text;
  bool value = def;
  return ReadAttribute(doc, element, name, text) && ParseBool(text, value) ? value : def;
}

// ---- writers ---------------------------------------------------------------

bool XmlSetNodeText(HQUILLDOC doc, HQUILLNODE node, const std::u16string &text) {
  return node && QuillSetNodeTextContentW(doc, node, text.c_str()) == 1;
}

bool XmlSetNodeInt64(HQUILLDOC doc, HQUILLNODE node, int64_t value) {
  return XmlSetNodeText(doc, node, DecimalText(value));
}

bool XmlFindChildSetText(HQUILLDOC doc, HQUILLNODE parent, const std::u16string &name,
                         const std::u16string &text) {
  HQUILLNODE child = FindChildElement(doc, parent, name);
  // Changes a child that exists and never adds one; false when there is none of that name.
  return child && XmlSetNodeText(doc, child, text);
}

bool XmlFindChildSetInt64(HQUILLDOC doc, HQUILLNODE parent, const std::u16string &name, int64_t value) {
  return XmlFindChildSetText(doc, parent, name, DecimalText(value));
}

HQUILLNODE XmlAddComment(HQUILLDOC doc, HQUILLNODE parent, const std::u16string &text) {
  return parent ? QuillAddCommentW(doc, parent, text.c_str()) : nullptr;
}

std::u16string XmlStorableText(std::u16string_view text) {
  std::u16string out(text);
  for (size_t i = 0; i < out.size(); ++i) {
    const char16_t c = out[i];
    // A high surrogate followed by a low one is kept as a pair. Taken alone, either half would
    // match the surrogate range below and be replaced.
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < out.size() && out[i + 1] >= 0xDC00 && out[i + 1] <= 0xDFFF) {
      ++i;  // a surrogate pair: a character XML holds
      continue;
    }
    const bool control = c < 0x20 && c != u'\t' && c != u'\n' && c != u'\r';
    // One unit is replaced by one unit, so the length stays the same.
    if (control || (c >= 0xD800 && c <= 0xDFFF) || c == 0xFFFE || c == 0xFFFF) out[i] = u'?';
  }
  return out;
}

std::string XmlStorableText(std::string_view text) {
  // Goes through UTF-16 so that both forms follow the same rules.
  return kx::Utf16ToUtf8(XmlStorableText(kx::Utf8ToUtf16(text)));
}

HQUILLNODE XmlAddNode(HQUILLDOC doc, HQUILLNODE parent, const std::u16string &name,
                      const std::u16string &text) {
  // Passing null on lets callers chain calls and test only the last result.
  if (!parent) return nullptr;
  return QuillAddNodeW(doc, parent, name.c_str(), QUILL_ELEMENT_NODE, text.empty() ? nullptr : text.c_str(),
                       nullptr);
}

HQUILLNODE XmlAddNodeInteger(HQUILLDOC doc, HQUILLNODE parent, const std::u16string &name, int32_t value) {
  return XmlAddNode(doc, parent, name, DecimalText(value));
}

HQUILLNODE XmlAddNodeInt64(HQUILLDOC doc, HQUILLNODE parent, const std::u16string &name, int64_t value) {
  return XmlAddNode(doc, parent, name, DecimalText(value));
}

HQUILLNODE XmlAddNodeBool(HQUILLDOC doc, HQUILLNODE parent, const std::u16string &name, bool value) {
  return XmlAddNode(doc, parent, name, value ? u"true" : u"false");
}

HQUILLNODE XmlAddNodeFloat(HQUILLDOC doc, HQUILLNODE parent, const std::u16string &name, double value) {
  char text[64];
  // Fifteen digits hide the noise of binary fractions: 0.1 + 0.2 is written as 0.3. The price is
  // that some doubles do not read back bit for bit. Large values take an exponent, 1e20 as
  // "1e+20", which XmlReadFloat accepts.
  auto [end, error] = std::to_chars(text, text + sizeof text, value, std::chars_format::general, 15);
  if (error != std::errc()) return nullptr;
  return XmlAddNode(doc, parent, name, Wide(std::string(text, end)));
}

HQUILLNODE XmlAddNodeOctets(HQUILLDOC doc, HQUILLNODE parent, const std::u16string &name, const BYTE *bytes,
                            int count) {
  if (count < 0 || (count > 0 && !bytes)) return nullptr;
  // The choice holds for the whole string: the bytes 41 0A are written as "0x41 0x0A" with format
  // "hex" and size 2. No bytes at all gives an empty "asc" element of size 0.
  const bool asc = static_cast<size_t>(count) < kOctetsAscLimit && Printable(bytes, count);
  std::u16string text;
  if (asc) {
    text.assign(bytes, bytes + count);
  } else {
    static constexpr char16_t kDigits[] = u"0123456789ABCDEF";
    // Four characters for each byte and a blank between them. No blank may follow the last, since
    // the hex parser refuses one.
    text.reserve(static_cast<size_t>(count) * 5);
    for (int i = 0; i < count; ++i) {
      if (i) text += u' ';
      text += u"0x";
      text += kDigits[bytes[i] >> 4];
      text += kDigits[bytes[i] & 15];
    }
  }
  HQUILLNODE node = XmlAddNode(doc, parent, name, text);
  if (!node || !XmlAddAttributeString(doc, node, u"format", asc ? u"asc" : u"hex") ||
      !XmlAddAttributeInteger(doc, node, u"size", count))
    return nullptr;
  return node;
}

bool XmlAddAttributeString(HQUILLDOC doc, HQUILLNODE element, const std::u16string &name,
                           const std::u16string &value) {
  return element && QuillAddNodeAttributeW(doc, element, name.c_str(), value.c_str()) == 1;
}

bool XmlAddAttributeInteger(HQUILLDOC doc, HQUILLNODE element, const std::u16string &name, int32_t value) {
  return XmlAddAttributeString(doc, element, name, DecimalText(value));
}

bool XmlAddAttributeInt64(HQUILLDOC doc, HQUILLNODE element, const std::u16string &name, int64_t value) {
  return XmlAddAttributeString(doc, element, name, DecimalText(value));
}

bool XmlAddAttributeBool(HQUILLDOC doc, HQUILLNODE element, const std::u16string &name, bool value) {
  return XmlAddAttributeString(doc, element, name, value ? u"true" : u"false");
}

void XmlForEachElement(HQUILLDOC doc, HQUILLNODE parent, const std::function<void(HQUILLNODE)> &visit) {
  if (!parent) return;
  // The next sibling is asked of child after visit returns, so visit must not remove or release
  // the element it is given.
  for (HQUILLNODE child = QuillGetFirstChild(doc, parent); child; child = QuillGetNextSibling(doc, child))
    if (QuillGetNodeType(doc, child) == QUILL_ELEMENT_NODE) visit(child);
}

// ---- the document convention -----------------------------------------------

std::u16string XmlRootName(const TVantageXmlKind &kind) {
  return std::u16string(kRootPrefix) + kind.kind;
}

TXmlDocument::TXmlDocument(TXmlDocument &&other) noexcept : doc_(other.doc_) {
  // The source gives up its handle; otherwise both destructors would release the same document.
  other.doc_ = nullptr;
}

TXmlDocument &TXmlDocument::operator=(TXmlDocument &&other) noexcept {
  // Without this test, moving an object onto itself would release the document and then keep its
  // dead handle.
  if (this != &other) {
    Release();
    doc_ = other.doc_;
    other.doc_ = nullptr;
  }
  return *this;
}

void TXmlDocument::Release() {
  if (doc_) QuillReleaseDocument(doc_);
  // Cleared so that the destructor does nothing after an explicit Release.
  doc_ = nullptr;
}

HQUILLNODE TXmlDocument::General() const {
  HQUILLNODE root = Root();
  return root ? QuillFindChildW(doc_, root, u"general") : nullptr;
}

TXmlDocument XmlCreateVantageDocument(const TVantageXmlKind &kind, bool withTimes) {
  // One reading of the clock for all three times.
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  std::tm local{};
  localtime_r(&now.tv_sec, &local);
  const int64_t unixUtc = now.tv_sec;
  // The offset is the one in force now, daylight time included: at one hour east of UTC, time_unix
  // is time_unix_utc + 3600.
  const int64_t unixLocal = unixUtc + local.tm_gmtoff;

  const std::u16string root = XmlRootName(kind);
  TXmlDocument document(QuillCreateWriteDocumentW(root.c_str(), nullptr, nullptr));
  HQUILLDOC doc = document.Doc();
  HQUILLNODE top = document.Root();
  // Root() is null when the document could not be created, so this one test covers both. On each
  // early return the destructor of document releases what was built so far.
  if (!top || !XmlAddAttributeString(doc, top, u"xmlns:xsi", kXsiNamespace) ||
      !XmlAddAttributeString(doc, top, u"version", kind.version) || !XmlAddComment(doc, top, u" General "))
    return {};
  HQUILLNODE general = XmlAddNode(doc, top, u"general", u"");
  if (!general) return {};
  // UnixToDateTime applies no zone, so it is given the local seconds; the text and time_unix then
  // show the same moment.
  if (withTimes && (!XmlAddNode(doc, general, u"time", Wide(DateTimeToText(UnixToDateTime(unixLocal)))) ||
                    !XmlAddNodeInt64(doc, general, u"time_unix", unixLocal) ||
                    !XmlAddNodeInt64(doc, general, u"time_unix_utc", unixUtc)))
    return {};
  return document;
}

HQUILLNODE XmlAddSection(HQUILLDOC doc, HQUILLNODE parent, const std::u16string &title,
                         const std::u16string &name) {
  // The comment goes in first so that it stands above its element; when it is refused, the element
  // is not added either.
  if (!XmlAddComment(doc, parent, u" " + title + u" ")) return nullptr;
  return XmlAddNode(doc, parent, name, u"");
}

HQUILLNODE XmlAddItem(HQUILLDOC doc, HQUILLNODE section, const std::u16string &title, int number,
                      const std::u16string &name) {
  // The number is written as given, so title "User" and number 3 make the comment " User: 3 ".
  if (!XmlAddComment(doc, section, u" " + title + u": " + DecimalText(number) + u" ")) return nullptr;
  return XmlAddNode(doc, section, name, u"");
}

bool XmlSaveDocument(const TXmlDocument &document, const std::string &path, bool ownerOnly) {
  if (!document || path.empty()) return false;
  bool exists = false;
  mode_t oldMode = 0600;
  // With ownerOnly there are two ways: an existing file is closed to others and then replaced by
  // the write below, a missing one is built as a temporary and renamed. Without ownerOnly the
  // write below does it all and modes are not touched here.
  if (ownerOnly && !PrepareOwnerOnlyFile(path, &exists, &oldMode)) return false;
  if (ownerOnly && !exists) return SaveNewOwnerOnlyFile(document.Doc(), path);
  // The path goes over as its bytes: a folder name need not be UTF-8.
  const bool ok = QuillWriteA(document.Doc(), path.c_str()) == 1;
  // A failed save leaves the old file as it was, its mode too.
  if (!ok && ownerOnly) chmod(path.c_str(), oldMode);
  return ok;
}

TXmlDocument XmlLoadVantageDocument(const std::string &path, const TVantageXmlKind &kind,
                                    const std::u16string &acceptedVersion) {
  struct stat st;
  // Directories, pipes and devices are turned away before Quill opens anything; opening a pipe
  // could wait for a writer without end. stat follows links, so a link to a regular file is
  // accepted.
  if (path.empty() || stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return {};
  TXmlDocument document(QuillCreateDocument());
  if (!document || QuillLoadFromFileA(document.Doc(), path.c_str()) != 1) return {};
  HQUILLNODE root = document.Root();
  // The version is compared as text with the one the caller accepts, so "1" does not match "1.0".
  // kind.version, the one written to new files, plays no part here: a caller that reads an older
  // version must pass it.
  if (!root || XmlGetNodeName(document.Doc(), root, u"") != XmlRootName(kind) ||
      XmlReadAttribute(document.Doc(), root, u"version", u"") != acceptedVersion || !document.General())
    return {};
  return document;
}
