// Small stateless readers and formatters over the MIB database that every
// module exporter shares: items of nodes, list elements and modules, the
// status and access keywords, node kinds, counts over the database's global
// enumerations, range bounds, date fields and re-indented text blocks.
#pragma once

#include <ctime>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>

#include "vault/vault.h"

namespace atlas {

// Node kinds: the database's integer item 1 of a node.
enum NodeKind {
  kKindUnknown = -1,
  kKindModuleIdentity = 1,
  kKindObjectIdentity = 2,
  kKindObjectType = 3,
  kKindNotificationType = 4,
  kKindObjectGroup = 5,
  kKindModuleCompliance = 6,
  kKindAgentCapabilities = 7,
  kKindObjectIdentifier = 8,
  kKindTrapType = 9,
  kKindNotificationGroup = 10,
  kKindTextualConvention = 11,
  kKindTypeAssignment = 12,
};

// SMI versions of a module as GetModuleSmiVersion tells them.
enum SmiVersion { kSmiV1 = 0, kSmiV2 = 1, kSmiUnknown = 2 };

// The kind of NODE, or -1 when it cannot be read.
int GetNodeKind(hVltNode node);
// The keyword of a status (1..5) or access (1..7) code; false and TEXT
// unchanged for any other code.
bool GetStatusText(LONG status, std::string &text);
bool GetAccessText(LONG access, std::string &text);

// A string item of a node (or of ELEMENT when given) or of a loaded module,
// read whole however long; false and TEXT unchanged when it cannot be read.
bool GetNodeAttrString(hVltNode node, int item, std::string &text, hVltList element = nullptr);
bool GetModuleAttrString(const std::string &module, int item, std::string &text);
// Name (item 2) and defining module (item 50) of a node; empty when unread.
std::string GetNodeName(hVltNode node);
std::string GetNodeModuleName(hVltNode node);
// The module name of a load name: the name itself, or a file module's
// ("SmiFile:" and its path) from its database; empty when that cannot be read.
std::string LoadedModuleName(const std::string &loadName);

// The next node of a pre-order walk over the whole tree, or null at its end.
hVltNode NextNodePreorder(hVltNode node);
// The next node of that walk that is not below NODE, or null at its end.
hVltNode NextNodeAfterBranch(hVltNode node);
// Whether NODE is one of the roots that the SMI itself defines, ccitt(0),
// iso(1) and joint-iso-ccitt(2) at the top of the tree: a module that hangs
// its nodes under them has them in its database, but writing them back as
// definitions would define them a second time.
bool IsPredefinedRootNode(hVltNode node);

// Every walk of a database enumeration, from its index-0 call to its last
// entry, holds this lock: the enumerations are one process-wide snapshot.
std::recursive_mutex &EnumerationLock();
// Walks ENUMERATE (VltEnumTrap, VltEnumTextualConvention, ...) under the
// lock, calling VISIT with every entry; false when the index-0 call fails.
// A START module builds the snapshot of that module's entries only.
using VltEnumFunction = BOOL (*)(int, char *, DWORD);
bool WalkEnumeration(VltEnumFunction enumerate, const std::function<void(const std::string &)> &visit,
                     const std::string &start = std::string());
// An entry's module part: the entry less its last two dot-separated parts.
std::string EnumEntryModule(const std::string &entry);
int CountModuleTraps(const std::string &module);
int CountModuleTypeAssignments(const std::string &module);

// "%d" when LOW equals HIGH, else "%d..%d". UNSIGNEDBOUNDS writes the bounds
// as unsigned 32-bit numbers (sizes and the unsigned base types).
void FormatRange(LONG low, LONG high, std::string &text, bool unsignedBounds = false);
// A TRAP-TYPE's number as the module writes it: the database keeps the
// unsigned 32-bit value in a signed item, so 2147483648 and above read as
// negative numbers.
std::string TrapNumberText(LONG number);
// Up to five leading decimal digits of TEXT (an empty text reads 0) within
// [minimum, maximum]; false and VALUE unchanged otherwise.
bool ParseBoundedNumber(int &value, std::string_view text, int minimum, int maximum);

// 0 SMIv1, 1 SMIv2, 2 not told (also for an empty load name).
int GetModuleSmiVersion(const std::string &loadName);
// The SMI a module is written in: GetModuleSmiVersion, except that a module
// it cannot tell and that defines object types is SMIv1 (an SMIv2 module has
// a MODULE-IDENTITY, which tells it), so its clauses say ACCESS and its
// IMPORTS take OBJECT-TYPE from RFC-1212.
int GetModuleSmiDialect(const std::string &loadName);
bool IsSmiMacroName(std::string_view text);
// A base type the SMI itself defines (Counter32, IpAddress, ...): its module's
// page has no definition, so no anchor, for it.
bool IsSmiBaseTypeName(std::string_view text);

// The clock and the profile the exporters read; tests and the shell set them.
void SetExportClock(std::function<std::time_t()> clock);
std::time_t ExportNow();
void SetExportProfileReader(std::function<int(const std::string &, const std::string &, int)> reader);
int ExportProfileInt(const std::string &section, const std::string &key, int fallback);
// Has the exporters read the profile below HKEY_CURRENT_USER\KEYPATH
// ("Software\Korinex\Atlas") straight from the registry store, as the
// program's batch exports do without the windows: a number stored as a
// DWORD or as its text.
void UseRegistryExportProfile(const std::string &keyPath);
// A setting of Atlas's table (atlassettingkeys/SettingKeys.h) with its
// section, key and default.
template <class Setting>
int ExportProfileInt(const Setting &setting) {
  return ExportProfileInt(setting.section, setting.key, setting.fallback);
}

// TIME in local time through strftime FORMAT; empty for no format or a
// result longer than 127 characters.
std::string FormatLocalTime(std::time_t time, const char *format);
// Appends LINE and "\r\n" to TEXT.
void AppendLine(std::string_view line, std::string &text);
// TEXT with TABS tabs before its first line and after every line end, line
// ends made "\r\n" and the common leading blanks of the lines removed (as
// many as the first non-blank line after the first has).
std::string IndentTextLines(std::string_view text, int tabs);
// The same appended to OUT.
void AppendIndentedTextLines(std::string_view text, int tabs, std::string &out);
// An SMI UTC time made readable: "January 5, 99 at 12:00 GMT (9901051200Z)"
// for the 11-character form, a four-digit year for the 13-character one.
// Report form: anything else is "(Bad UTC time format)"; document form:
// anything else (a field out of range too) is the time and " (Bad UTC time
// format)".
std::string FormatUtcTimeReport(const std::string &time);
std::string FormatUtcTimeDocument(const std::string &time);

}  // namespace atlas
