// The exporters' shared readers and formatters.
#include "atlascommon/ExportHelpers.h"

#include <string.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "platform/c_time_text.h"
#include "platform/registry.h"

namespace atlas {

namespace {

constexpr DWORD kTextBuffer = 2048;
constexpr DWORD kShortText = 256;
constexpr DWORD kBufferTooSmall = 204;
constexpr int kOidItem = 3;

// One string read, and once more through a buffer of the reported size when
// the database answers "too small". The database clears the rest of the
// buffer behind a text, so the first try is small: the texts of most items
// fit, and a longer one costs one more read of exactly its size. The dotted
// OID (node item 3) reports no size when it does not fit: it gets the
// database's whole 2048 bytes at once.
template <typename Read>
bool ReadString(Read read, std::string &text, DWORD firstTry = kShortText) {
  // The first read goes into this fixed buffer, so firstTry must not exceed kTextBuffer.
  char buffer[kTextBuffer];
  DWORD length = firstTry;
  if (read(&length, buffer)) {
    text.assign(buffer);
    return true;
  }
  // Only "too small" earns a second read. After any other error the caller's text is left as it
  // was.
  if (VltGetLastError() != kBufferTooSmall) return false;
  // The reported length plus one zeroed byte keeps the text terminated even if the database fills
  // the whole length.
  std::vector<char> larger(static_cast<size_t>(length) + 1, '\0');
  DWORD size = length;
  if (!read(&size, larger.data())) return false;
  text.assign(larger.data());
  return true;
}

std::function<std::time_t()> &Clock() {
  // A function-local static is built on first use, so the clock can be set or read during the
  // start-up of other files too.
  static std::function<std::time_t()> clock;
  return clock;
}

std::function<int(const std::string &, const std::string &, int)> &ProfileReader() {
  static std::function<int(const std::string &, const std::string &, int)> reader;
  return reader;
}

constexpr const char *kMonths[] = {"January", "February", "March",     "April",   "May",      "June",
                                   "July",    "August",   "September", "October", "November", "December"};

// The readable form of a valid UTC time, or nothing.
bool ReadableUtc(const std::string &time, std::string &out) {
  // The length picks the form: 13 characters carry a four-digit year, 11 a two-digit one.
  // "202403051430Z" becomes "March 5, 2024 at 14:30 GMT (202403051430Z)", and "9912312359Z"
  // becomes "December 31, 99 at 23:59 GMT (9912312359Z)".
  const bool longForm = time.size() == 13;
  if ((time.size() != 11 && !longForm) || time.back() != 'Z') return false;
  const size_t y = longForm ? 4 : 2;
  int year, month, day, hour, minute;
  // After the year, each field is two digits at a fixed offset from y. The month must be checked
  // as 1 to 12 here because it later indexes kMonths.
  if (!ParseBoundedNumber(year, time.substr(0, y), 0, longForm ? 9999 : 99) ||
      !ParseBoundedNumber(month, time.substr(y, 2), 1, 12) ||
      !ParseBoundedNumber(day, time.substr(y + 2, 2), 1, 31) ||
      !ParseBoundedNumber(hour, time.substr(y + 4, 2), 0, 23) ||
      !ParseBoundedNumber(minute, time.substr(y + 6, 2), 0, 59))
    return false;
  char buffer[128];
  std::snprintf(buffer, sizeof buffer,
                longForm ? "%s %d, %d at %02d:%02d GMT (%s)" : "%s %d, %02d at %02d:%02d GMT (%s)",
                kMonths[month - 1], day, year, hour, minute, time.c_str());
  out = buffer;
  return true;
}

}  // namespace

int GetNodeKind(hVltNode node) {
  LONG kind = 0;
  return node && VltGetNodeInt(node, 1, &kind) ? static_cast<int>(kind) : kKindUnknown;
}

bool IsPredefinedRootNode(hVltNode node) {
  // Only a node without a parent can qualify, and then both the name and the OID must match. A
  // node called "iso" elsewhere in the tree, or a root with another number, is not a predefined
  // root.
  if (!node || VltFindNodeParent(node)) return false;
  std::string name, oid;
  if (!GetNodeAttrString(node, 2, name) || !GetNodeAttrString(node, 3, oid)) return false;
  return (name == "ccitt" && oid == "0") || (name == "iso" && oid == "1") || (name == "joint-iso-ccitt" && oid == "2");
}

bool GetStatusText(LONG status, std::string &text) {
  static constexpr const char *kStatus[] = {"mandatory", "optional", "obsolete", "deprecated", "current"};
  // Codes count from 1 while the array counts from 0: status 5 reads kStatus[4], "current".
  // Outside 1 to 5 the text is not touched.
  if (status < 1 || status > 5) return false;
  text = kStatus[status - 1];
  return true;
}

bool GetAccessText(LONG access, std::string &text) {
  static constexpr const char *kAccess[] = {
      "read-only",   "read-write",      "write-only",           "not-accessible",
      "read-create", "not-implemented", "accessible-for-notify"};
  if (access < 1 || access > 7) return false;
  text = kAccess[access - 1];
  return true;
}

bool GetNodeAttrString(hVltNode node, int item, std::string &text, hVltList element) {
  // A list element takes precedence: when one is given the node is not looked at and may be null.
  if (element)
    return ReadString(
        [&](DWORD *length, char *buffer) { return VltGetListElementString(element, item, length, buffer); },
        text);
  if (!node) return false;
  return ReadString([&](DWORD *length, char *buffer) { return VltGetNodeString(node, item, length, buffer); },
                    text, item == kOidItem ? kTextBuffer : kShortText);
}

bool GetModuleAttrString(const std::string &module, int item, std::string &text) {
  return ReadString(
      [&](DWORD *length, char *buffer) { return VltGetModuleString(module.c_str(), item, length, buffer); },
      text);
}

std::string GetNodeName(hVltNode node) {
  char buffer[1024];
  DWORD length = sizeof buffer;
  // One read with no retry. A null node and a failed read both give an empty name, so callers
  // cannot tell the two apart.
  return node && VltGetNodeString(node, 2, &length, buffer) ? std::string(buffer) : std::string();
}

std::string GetNodeModuleName(hVltNode node) {
  char buffer[1024];
  DWORD length = sizeof buffer;
  return node && VltGetNodeString(node, 50, &length, buffer) ? std::string(buffer) : std::string();
}

std::string LoadedModuleName(const std::string &loadName) {
  // Only a load name that begins with "SmiFile:" needs the database to tell the module's own name;
  // any other load name already is the module name. An empty result means the module's information
  // could not be read.
  if (loadName.rfind("SmiFile:", 0) != 0) return loadName;
  VltModuleInfo info{};
  info.dwSize = 1300;
  if (!VltGetModuleInfo(loadName.c_str(), &info)) return {};
  // The bounded length keeps the copy inside the field even when the name fills it without a
  // terminator.
  return std::string(info.name, strnlen(info.name, sizeof info.name));
}

hVltNode NextNodeAfterBranch(hVltNode node) {
  // Climbs until some ancestor, or the node itself, has a next sibling. That skips everything
  // below the starting node, and null means the tree is finished.
  for (hVltNode at = node; at; at = VltFindNodeParent(at))
    if (hVltNode sibling = VltFindNodeNextSibling(at)) return sibling;
  return nullptr;
}

// Goes to the first child if there is one, otherwise past the branch. Starting from the root and
// calling this until it returns null visits the tree parent before child, with no stack.
hVltNode NextNodePreorder(hVltNode node) {
  if (!node) return nullptr;
  if (hVltNode child = VltFindNodeChild(node)) return child;
  return NextNodeAfterBranch(node);
}

std::recursive_mutex &EnumerationLock() {
  // Recursive, so a visitor that starts another walk on the same thread does not block on the lock
  // its own walk holds.
  static std::recursive_mutex lock;
  return lock;
}

bool WalkEnumeration(VltEnumFunction enumerate, const std::function<void(const std::string &)> &visit,
                     const std::string &start) {
  std::lock_guard<std::recursive_mutex> hold(EnumerationLock());
  char buffer[1024];
  // The start text is copied because the same buffer then receives the entries. An empty start is
  // passed as null instead.
  std::snprintf(buffer, sizeof buffer, "%s", start.c_str());
  // Index 0 opens the enumeration and delivers no entry to the visitor; entries begin at index 1.
  // False therefore means the enumeration could not start, while a walk that finds nothing still
  // returns true.
  if (!enumerate(0, start.empty() ? nullptr : buffer, 1023)) return false;
  for (int index = 1; enumerate(index, buffer, 1023); ++index) visit(std::string(buffer));
  return true;
}

std::string EnumEntryModule(const std::string &entry) {
  std::string part = entry;
  // Cuts the last two dotted parts, working from the right so that dots inside the module part
  // survive: "SmiFile:a.mib.x.1" gives "SmiFile:a.mib". An entry with fewer than two dots gives an
  // empty name.
  for (int cut = 0; cut < 2; ++cut) {
    size_t dot = part.rfind('.');
    if (dot == std::string::npos) return std::string();
    part.erase(dot);
  }
  return part;
}

namespace {
int CountEntries(VltEnumFunction enumerate, const std::string &module) {
  int count = 0;
  // The comparison adds 1 or 0 for each entry. It is exact, so the module must be written just as
  // the entries write it. An enumeration that cannot start counts as 0.
  WalkEnumeration(enumerate, [&](const std::string &entry) { count += EnumEntryModule(entry) == module; });
  return count;
}
}  // namespace

int CountModuleTraps(const std::string &module) {
  return CountEntries(VltEnumTrap, module);
}

int CountModuleTypeAssignments(const std::string &module) {
  return CountEntries(VltEnumTypeAssignments, module);
}

std::string TrapNumberText(LONG number) {
  // The database hands the number over as signed. Through the unsigned cast -1 is written as
  // "4294967295".
  return std::to_string(static_cast<uint32_t>(number));
}

void FormatRange(LONG low, LONG high, std::string &text, bool unsignedBounds) {
  char buffer[64];
  // The flag changes only how the same 32 bits are read: low 0 and high -1 give "0..4294967295"
  // when unsigned and "0..-1" when signed. Equal bounds are written as a single number.
  if (unsignedBounds) {
    unsigned lo = static_cast<unsigned>(low), hi = static_cast<unsigned>(high);
    if (lo == hi)
      std::snprintf(buffer, sizeof buffer, "%u", lo);
    else
      std::snprintf(buffer, sizeof buffer, "%u..%u", lo, hi);
  } else if (low == high) {
    std::snprintf(buffer, sizeof buffer, "%d", static_cast<int>(low));
  } else {
    std::snprintf(buffer, sizeof buffer, "%d..%d", static_cast<int>(low), static_cast<int>(high));
  }
  text = buffer;
}

bool ParseBoundedNumber(int &value, std::string_view text, int minimum, int maximum) {
  int parsed = 0;
  // Five digits at most are read, so the sum cannot pass 99999 and cannot overflow an int. The
  // value is stored only after the range check, which leaves the caller's variable alone on
  // failure.
  for (size_t i = 0; i < text.size() && i < 5; ++i) {
    if (text[i] < '0' || text[i] > '9') return false;
    parsed = parsed * 10 + (text[i] - '0');
  }
  if (parsed < minimum || parsed > maximum) return false;
  value = parsed;
  return true;
}

int GetModuleSmiVersion(const std::string &loadName) {
  if (loadName.empty()) return kSmiUnknown;
  bool found = false;
  // The cheaper evidence comes first: a trap entry decides for version 1, then a textual
  // convention for version 2. The walk cannot be stopped early, so found keeps its first true
  // answer through the remaining entries.
  WalkEnumeration(VltEnumTrap,
                  [&](const std::string &entry) { found = found || EnumEntryModule(entry) == loadName; });
  if (found) return kSmiV1;
  WalkEnumeration(VltEnumTextualConvention,
                  [&](const std::string &entry) { found = found || EnumEntryModule(entry) == loadName; });
  if (found) return kSmiV2;
  // With no entry in either enumeration, the tree is searched for the first node of this module
  // whose kind belongs to one version only. Kinds that settle nothing, such as OBJECT-TYPE, let
  // the search go on.
  for (hVltNode node = VltMapStrToNode(nullptr); node; node = NextNodePreorder(node)) {
    if (!VltIsNodeInModule(node, loadName.c_str())) continue;
    switch (GetNodeKind(node)) {
      case kKindModuleIdentity:
      case kKindObjectIdentity:
      case kKindNotificationType:
      case kKindObjectGroup:
      case kKindModuleCompliance:
      case kKindAgentCapabilities:
      case kKindNotificationGroup:
      case kKindTextualConvention:
        return kSmiV2;
      case kKindTrapType:
        return kSmiV1;
      default:
        break;
    }
  }
  return kSmiUnknown;
}

int GetModuleSmiDialect(const std::string &loadName) {
  const int version = GetModuleSmiVersion(loadName);
  if (version != kSmiUnknown) return version;
  // A module with no decisive construct but at least one OBJECT-TYPE is taken as version 1.
  // GetModuleSmiVersion leaves that same module unknown, so the two are not interchangeable.
  for (hVltNode node = VltMapStrToNode(nullptr); node; node = NextNodePreorder(node))
    if (VltIsNodeInModule(node, loadName.c_str()) && GetNodeKind(node) == kKindObjectType) return kSmiV1;
  return kSmiUnknown;
}

bool IsSmiMacroName(std::string_view text) {
  // The whole text must match, in capitals: "object-type" or "OBJECT-TYPE " is not a macro name.
  for (std::string_view macro :
       {"OBJECT-TYPE", "MODULE-IDENTITY", "OBJECT-IDENTITY", "NOTIFICATION-TYPE", "OBJECT-GROUP",
        "NOTIFICATION-GROUP", "MODULE-COMPLIANCE", "AGENT-CAPABILITIES", "TEXTUAL-CONVENTION"})
    if (text == macro) return true;
  return false;
}

bool IsSmiBaseTypeName(std::string_view text) {
  for (std::string_view type : {"Counter", "Counter32", "Counter64", "Gauge", "Gauge32", "Integer32",
                                "IpAddress", "NetworkAddress", "Opaque", "TimeTicks", "Unsigned32"})
    if (text == type) return true;
  return false;
}

void SetExportClock(std::function<std::time_t()> clock) {
  Clock() = std::move(clock);
}

std::time_t ExportNow() {
  // Without a clock the system time is used. Setting an empty function brings that default back.
  return Clock() ? Clock()() : std::time(nullptr);
}

void SetExportProfileReader(std::function<int(const std::string &, const std::string &, int)> reader) {
  ProfileReader() = std::move(reader);
}

int ExportProfileInt(const std::string &section, const std::string &key, int fallback) {
  // Until a reader is installed, every setting takes the caller's fallback.
  return ProfileReader() ? ProfileReader()(section, key, fallback) : fallback;
}

void UseRegistryExportProfile(const std::string &keyPath) {
  // keyPath is captured by value because the reader is stored and runs after this call has
  // returned. The key is opened anew for each setting, so a changed registry value is seen at the
  // next read.
  SetExportProfileReader([keyPath](const std::string &section, const std::string &key, int fallback) {
    HKEY handle = nullptr;
    const std::string path = section.empty() ? keyPath : keyPath + "\\" + section;
    if (RegOpenKeyEx(HKEY_CURRENT_USER, path.c_str(), 0, KEY_READ, &handle) != ERROR_SUCCESS) return fallback;
    BYTE data[64] = {};
    // One byte less than the array is offered, so the last byte stays zero and a text value is
    // terminated for strtol. A value that does not fit fails the query and gives the fallback.
    DWORD type = 0, size = sizeof data - 1;
    const LONG rc = RegQueryValueEx(handle, key.c_str(), nullptr, &type, data, &size);
    RegCloseKey(handle);
    if (rc != ERROR_SUCCESS) return fallback;
    if (type == REG_DWORD && size == sizeof(DWORD)) {
      DWORD value = 0;
      memcpy(&value, data, sizeof value);
      return static_cast<int>(value);
    }
    if (type != REG_SZ) return fallback;
    // A number written as text reads as that number.
    char *end = nullptr;
    // The whole text must be a decimal number, with trailing blanks allowed: "12 " reads as 12,
    // while "12x" and an empty text give the fallback.
    const long value = strtol(reinterpret_cast<const char *>(data), &end, 10);
    while (end && (*end == ' ' || *end == '\t')) ++end;
    return end && end != reinterpret_cast<const char *>(data) && *end == '\0' ? static_cast<int>(value)
                                                                              : fallback;
  });
}

std::string FormatLocalTime(std::time_t time, const char *format) {
  if (!format || !*format) return std::string();
  std::tm local{};
  localtime_r(&time, &local);
  char buffer[128];
  size_t length = kx::FormatTimeInCLocale(buffer, sizeof buffer, format, local);
  // A length of zero, for whatever reason, gives an empty string, so the buffer is not read then.
  return length ? std::string(buffer, length) : std::string();
}

void AppendLine(std::string_view line, std::string &text) {
  text.append(line);
  text.append("\r\n");
}

namespace {

// The first "\r" or "\n" from AT on, or END.
const char *LineEnd(const char *at, const char *end) {
  // The newline is looked for first, and the return only in front of it, so the second search does
  // not run on through the rest of a long text.
  const void *newline = memchr(at, '\n', static_cast<size_t>(end - at));
  const char *stop = newline ? static_cast<const char *>(newline) : end;
  const void *ret = memchr(at, '\r', static_cast<size_t>(stop - at));
  return ret ? static_cast<const char *>(ret) : stop;
}

}  // namespace

std::string IndentTextLines(std::string_view text, int tabs) {
  std::string out;
  AppendIndentedTextLines(text, tabs, out);
  return out;
}

// The first line keeps its own leading blanks; later lines lose the margin set by the first
// non-blank one among them. With one tab, "a\n    b\n      c\n  d" has a margin of 4 and gives
// "\ta\r\n\tb\r\n\t  c\r\n\td". The result is appended, so what out already holds stays. The tab
// count must not be negative, since it becomes a size.
void AppendIndentedTextLines(std::string_view text, int tabs, std::string &out) {
  // Lines end at every kind of line end: "\r\n", "\n\r", "\r" or "\n".
  const size_t indent = static_cast<size_t>(tabs);
  const char *at = text.data(), *const end = at + text.size();
  const char *stop = LineEnd(at, end);
  out.append(indent, '\t');
  out.append(at, static_cast<size_t>(stop - at));
  size_t margin = std::string_view::npos;  // blanks to remove, once the first non-blank line told it
  while (stop != end) {
    const char c = *stop++;
    // A two-character line end is taken as one, in either order. Two equal characters, as in
    // "\n\n", are two line ends with an empty line between them.
    if (stop != end && ((c == '\r' && *stop == '\n') || (c == '\n' && *stop == '\r'))) ++stop;
    at = stop;
    stop = LineEnd(at, end);
    std::string_view line(at, static_cast<size_t>(stop - at));
    size_t lead = 0;
    while (lead < line.size() && (line[lead] == ' ' || line[lead] == '\t')) ++lead;
    if (margin == std::string_view::npos) {
      // A blank line cannot set the margin. Before the margin is known, such a line is reduced to
      // nothing but its tabs.
      if (lead == line.size()) {
        line = {};
      } else {
        margin = lead;
        line.remove_prefix(lead);
      }
    } else {
      // A line indented less than the margin loses only the blanks it has, so its text is not cut.
      line.remove_prefix(std::min(lead, margin));
    }
    out.append("\r\n", 2);
    out.append(indent, '\t');
    out.append(line);
  }
}

std::string FormatUtcTimeReport(const std::string &time) {
  std::string out;
  // Drops a time that cannot be read and shows only the notice, whereas FormatUtcTimeDocument
  // keeps the original text in front of it.
  return ReadableUtc(time, out) ? out : std::string("(Bad UTC time format)");
}

std::string FormatUtcTimeDocument(const std::string &time) {
  std::string out;
  return ReadableUtc(time, out) ? out : time + " (Bad UTC time format)";
}

}  // namespace atlas
