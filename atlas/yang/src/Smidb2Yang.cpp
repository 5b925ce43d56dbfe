// The translator's model services: node accessors, imports and prefixes,
// errors, loading and unloading through the use-counted loader, revisions
// and the module header.
#include "atlasyang/Smidb2Yang.h"

#include <cctype>
#include <cstring>
#include <string>
#include <vector>

#include "mibhelpers/VaultHlp.h"
#include "yang_internal.h"

namespace yangdb {

namespace {

// Reads a text item into a buffer of the given room; a text longer than the
// room (a description of many kilobytes) is read again with the size the
// database asks for, so that no text is dropped for its length.
template <typename Read>
bool ReadWholeText(DWORD room, Read read, std::string *text) {
  // The length goes in as the room and, when the text does not fit, comes back as the size needed,
  // which is why it is compared with the room after a failed read.
  std::vector<char> buffer(room);
  DWORD length = room;
  bool done = read(&length, buffer.data());
  // A truncated read is retried once, and only when the database asks for more than the room
  // already given. If both reads fail, the caller's text is left untouched and so stays empty.
  if (!done && VltGetLastError() == VLT_ERR_TRUNCATED && length > room) {
    room = length;
    buffer.assign(room, '\0');
    done = read(&length, buffer.data());
  }
  // The search for the terminator stops at the room, so a text that fills the buffer without one
  // is still read within bounds.
  if (done) *text = std::string(buffer.data(), strnlen(buffer.data(), room));
  return done;
}

}  // namespace

std::string ReadNodeString(hVltNode node, int item, DWORD room) {
  std::string text;
  if (node)
    (void)ReadWholeText(
        room, [&](DWORD *length, char *buffer) { return VltGetNodeString(node, item, length, buffer); },
        &text);
  return text;
}

// Empty text can mean a failed read or an item that really is empty; the ok flag tells the two
// apart for callers that walk a list and must stop at an unreadable element.
std::string ReadElementString(hVltList element, int item, DWORD room, bool *ok) {
  std::string text;
  const bool read = element && ReadWholeText(
                                   room,
                                   [&](DWORD *length, char *buffer) {
                                     return VltGetListElementString(element, item, length, buffer);
                                   },
                                   &text);
  if (ok) *ok = read;
  return text;
}

bool ReadNodeInt(hVltNode node, int item, LONG &value) {
  return node && VltGetNodeInt(node, item, &value);
}

bool ReadElementInt(hVltList element, int item, LONG &value) {
  return element && VltGetListElementInt(element, item, &value);
}

// A null node, a failed call and an absent list all come back as null, so a caller's loop over the
// elements simply does not run.
hVltList FirstElement(hVltNode node, int list) {
  hVltList first = nullptr;
  if (!node || !VltGetNodeList(node, list, &first)) return nullptr;
  return first;
}

// The length alone picks the form: 11 characters carry a two-digit year taken as 19xx, 13 a
// four-digit one. "9605230000Z" gives 1996-05-23 and "200210160000Z" gives 2002-10-16; the time of
// day is dropped. Text of another length comes back unchanged, so callers still have to check the
// result.
std::string YangDate(const std::string &smiDate) {
  if (smiDate.size() == 11) {
    const std::string digits = smiDate.substr(0, 6);
    return "19" + digits.substr(0, 2) + "-" + digits.substr(2, 2) + "-" + digits.substr(4, 2);
  }
  if (smiDate.size() == 13) {
    const std::string digits = smiDate.substr(0, 8);
    return digits.substr(0, 4) + "-" + digits.substr(4, 2) + "-" + digits.substr(6, 2);
  }
  return smiDate;
}

}  // namespace yangdb

using yangdb::ReadNodeString;

namespace {

constexpr const char *kNamespaceBase = "urn:ietf:params:xml:ns:yang:smiv2:";
constexpr const char *kSmiFile = "SmiFile:";

const char *StatusWord(LONG status) {
  switch (status) {
    case 3:
      return "obsolete";
    case 4:
      return "deprecated";
    case 5:
      return "current";
    default:
      return "";
  }
}

// Codes without a word here, 6 among them, give empty text, the same answer GetNodeMaxAccess gives
// for a failed read.
const char *AccessWord(LONG access) {
  switch (access) {
    case 1:
      return "read-only";
    case 2:
      return "read-write";
    case 3:
      return "write-only";
    case 4:
      return "not-accessible";
    case 5:
      return "read-create";
    case 7:
      return "accessible-for-notify";
    default:
      return "";
  }
}

// YYYY-MM-DD, the only revision date YANG takes.
bool IsYangDate(const std::string &text) {
  if (text.size() != 10) return false;
  // The cast matters: isdigit is undefined for a negative char, which a byte above 127 can be.
  // Only the shape is tested, not the ranges of month and day.
  for (size_t i = 0; i < text.size(); ++i)
    if (i == 4 || i == 7 ? text[i] != '-' : !std::isdigit(static_cast<unsigned char>(text[i]))) return false;
  return true;
}

}  // namespace

// Each search starts one past the last cut, so a leading hyphen stays in the first piece: "-a-b"
// gives "-a" and "b", while "a--b" gives "a", an empty piece and "b". Empty text still gives one
// empty piece, and MakePrefix relies on that when it takes the front.
void SplitAtHyphen(const std::string &text, std::vector<std::string> &pieces) {
  pieces.clear();
  size_t cut = 0;
  bool first = true;
  for (;;) {
    const size_t hyphen = text.find('-', cut + 1);
    const bool last = hyphen == std::string::npos || cut + 1 > text.size();
    const size_t end = last ? text.size() : hyphen;
    const size_t start = first ? cut : cut + 1;
    pieces.push_back(start < end ? text.substr(start, end - start) : std::string());
    if (last) break;
    cut = end;
    first = false;
  }
}

CSmidb2Yang::CSmidb2Yang() = default;

// TranslateModule releases the helpers and empties the list itself, so the loop below matters for
// a translator that is dropped without that step.
CSmidb2Yang::~CSmidb2Yang() {
  // Helper modules never outlive the translator; the main module stays for
  // whoever asked for it (the drivers unload it themselves).
  for (const std::string &helper : loadedModules) CVaultHlp::Instance().UnloadModule(helper);
  Clear();
}

// Node accessors.

std::string CSmidb2Yang::GetNodeName(hVltNode node) {
  return ReadNodeString(node, VLT_ITEM_NAME, 1024);
}
std::string CSmidb2Yang::GetNodeModuleName(hVltNode node) {
  return ReadNodeString(node, VLT_ITEM_MODULE, 1024);
}
std::string CSmidb2Yang::GetNodeDescription(hVltNode node) {
  return ReadNodeString(node, VLT_ITEM_DESCRIPTION, 10240);
}
std::string CSmidb2Yang::GetNodeReference(hVltNode node) {
  return ReadNodeString(node, VLT_ITEM_REFERENCE, 1024);
}
std::string CSmidb2Yang::GetNodeContact(hVltNode node) {
  return ReadNodeString(node, VLT_ITEM_CONTACT_INFO, 10240);
}
std::string CSmidb2Yang::GetNodeUnits(hVltNode node) {
  return ReadNodeString(node, VLT_ITEM_UNITS, 10240);
}
std::string CSmidb2Yang::GetNodeDisplayHint(hVltNode node) {
  return ReadNodeString(node, VLT_ITEM_DISPLAY_HINT, 1024);
}
std::string CSmidb2Yang::GetNodeLastUpdated(hVltNode node) {
  const std::string text = ReadNodeString(node, VLT_ITEM_LAST_UPDATED, 1024);
  return text.empty() ? text : yangdb::YangDate(text);
}

// Gives the value of a DEFVAL whose first element has kind 33; for other kinds the result is empty
// and found stays false. Found is what separates an empty default from none.
std::string CSmidb2Yang::GetNodeDefVal(hVltNode node, bool *found) {
  if (found) *found = false;
  hVltList element = yangdb::FirstElement(node, VLT_LIST_DEFVAL);
  LONG kind = 0;
  if (!element || !yangdb::ReadElementInt(element, VLT_ELEM_KIND, kind) || kind != 33) return {};
  std::string value;
  // Each element overwrites the one before, so the last readable name wins; an unreadable element
  // ends the walk but keeps what was read so far.
  for (; element; element = VltFindNextListElement(element)) {
    bool ok = false;
    std::string text = yangdb::ReadElementString(element, VLT_ELEM_NAME, 1024, &ok);
    if (!ok) break;
    value = std::move(text);
    if (found) *found = true;  // also for an empty value, such as ''H
  }
  return value;
}

std::string CSmidb2Yang::GetNodeStatus(hVltNode node) {
  LONG status = 0;
  return yangdb::ReadNodeInt(node, VLT_ITEM_STATUS, status) ? StatusWord(status) : "";
}

std::string CSmidb2Yang::GetNodeMaxAccess(hVltNode node) {
  LONG access = 0;
  return yangdb::ReadNodeInt(node, VLT_ITEM_ACCESS, access) ? AccessWord(access) : "";
}

// Imports and prefixes.

bool CSmidb2Yang::IsImportListed(const YangImport &import) const {
  for (const YangImport &known : module.imports)
    if (known.module == import.module) return true;
  return false;
}

// The kind decides for some modules: SNMPv2-MIB is imported for an object type, which a path may
// have to name, but not for other kinds. An empty name or the module's own is skipped too, so
// callers may pass an owner they could not determine.
bool CSmidb2Yang::IsImportSkipped(const std::string &name, int kind) const {
  if (name.empty() || name == module.name) return true;
  if (name == "SNMPv2-SMI" || name == "SNMPv2-CONF") return true;
  if (name == "SNMPv2-MIB" && kind != VLT_TYPE_OBJECT_TYPE) return true;
  if (name == "SNMPv2-TC" && kind == VLT_TYPE_TEXTUAL_CONVENTION) return true;
  if ((name == "RFC1155-SMI" || name == "RFC1213-MIB") && kind == VLT_TYPE_OID_VALUE) return true;
  return false;
}

// The module's own prefix counts as taken because in YANG it shares one namespace with the
// prefixes of the imports.
bool CSmidb2Yang::IsPrefixTaken(const std::string &prefix) const {
  if (prefix == module.prefix) return true;
  for (const YangImport &import : module.imports)
    if (import.prefix == prefix) return true;
  return false;
}

std::string CSmidb2Yang::GetImportPrefix(const std::string &name) const {
  for (const YangImport &import : module.imports)
    if (import.module == name) return import.prefix;
  return {};
}

std::string CSmidb2Yang::MakePrefix(const std::string &name) const {
  if (name == "ietf-yang-types") return "yang";
  if (name == "ietf-inet-types") return "inet";
  if (name == "ietf-yang-smiv2") return "smiv2";
  std::string lower = name;
  for (char &c : lower)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  std::vector<std::string> pieces;
  SplitAtHyphen(lower, pieces);
  std::string candidate = pieces.front();
  // Candidates grow piece by piece, starting with two: SNMP-FRAMEWORK-MIB first tries
  // snmp-framework, then snmp-framework-mib. A name without a hyphen skips the loop and is tried
  // whole.
  for (size_t i = 1; i < pieces.size(); ++i) {
    candidate += "-" + pieces[i];
    if (!IsPrefixTaken(candidate)) return candidate;
  }
  if (!IsPrefixTaken(lower)) return lower;
  // Every candidate is in use, as for FOO-BAR imported beside FOO-BAR-MIB,
  // whose prefix is foo-bar: a prefix used twice makes the module invalid, so
  // the name's own form gets the first free number.
  for (int n = 2;; ++n) {
    std::string numbered = lower + "-" + std::to_string(n);
    if (!IsPrefixTaken(numbered)) return numbered;
  }
}

// The result is true for a skipped module as well, so it does not prove that an import exists;
// GetImportPrefix gives empty text in that case.
bool CSmidb2Yang::AddImport(const std::string &moduleName, int kind) {
  std::string name = moduleName;
  // The old SMI modules are renamed before the tests below, and IsImportSkipped then drops them
  // under the new name.
  if (name == "RFC-1212" || name == "RFC1155-SMI") name = "SNMPv2-SMI";
  YangImport import;
  import.module = name;
  // This must come before the prefix is made: on a second request the module's own earlier prefix
  // would count as taken, and MakePrefix would answer with a different one.
  if (IsImportListed(import)) return true;
  if (name == "yang-smi")
    import.prefix = "smi";
  else
    import.prefix = MakePrefix(name);
  if (!IsImportSkipped(name, kind)) module.imports.push_back(import);
  return true;
}

// Errors.

std::string CSmidb2Yang::FormatError(DWORD code, const std::string &text) {
  // A given text wins over the code. Code 0 asks the database for its last error, so such a call
  // has to follow the failed one before another database call can replace that error.
  if (!text.empty()) return text;
  if (code == 0) code = VltGetLastError();
  char description[1024] = {};
  VltGetErrorDescription(code, description, sizeof description);
  return "Error " + std::to_string(code) + ": " + description;
}

void CSmidb2Yang::AddError(DWORD code, const std::string &text) {
  errors.push_back(FormatError(code, text));
}

// Loading and unloading.

bool CSmidb2Yang::LoadModule(const std::string &name, bool main) {
  const bool isFile = name.rfind(kSmiFile, 0) == 0;
  const std::string text = isFile ? name.substr(std::strlen(kSmiFile)) : name;
  CVaultHlp &loader = CVaultHlp::Instance();
  CVaultModule *held = text.empty() ? nullptr : loader.LoadModule(text, isFile);
  if (!held && loader.GetLastError() == VLT_ERR_NOT_REGISTERED) {
    AddError(VLT_ERR_NOT_REGISTERED, {});
    return false;
  }
  if (!main) {
    // The loader's own load name is kept, since that is the name to release it by. A helper loaded
    // twice is listed twice, so each use gets its own release.
    if (held) loadedModules.push_back(held->loadName);
    return true;
  }
  loadName_ = held ? held->loadName : name;
  mainHeld_ = held != nullptr;
  VltModuleInfo info{};
  info.dwSize = 1300;
  // The name is asked of the database because the load name may be a file path; prefix and
  // namespace are then derived from the answer.
  if (VltGetModuleInfo(loadName_.c_str(), &info)) {
    module.name.assign(info.name, strnlen(info.name, 79));
    module.prefix = MakePrefix(module.name);
    module.namespaceUri = kNamespaceBase + module.name;
  } else {
    AddError(0, {});
  }
  return true;
}

bool CSmidb2Yang::UnloadModule(const std::string &name) {
  std::string held = name;
  // The main module may be released by its name or by its load name; both lead to the load name
  // while it is held.
  if (mainHeld_ && (name == module.name || name == loadName_)) held = loadName_;
  if (CVaultHlp::Instance().UnloadModule(held) != 1) {
    AddError(VLT_ERR_NOT_LOADED, {});
    return false;
  }
  if (held == loadName_) mainHeld_ = false;
  return true;
}

// Revisions, header, organization.

bool CSmidb2Yang::ReadRevisions(hVltNode node, std::vector<YangRevision> &revisions) {
  for (hVltList element = yangdb::FirstElement(node, VLT_LIST_REVISIONS); element;
       element = VltFindNextListElement(element)) {
    bool ok = false;
    const std::string date = yangdb::ReadElementString(element, VLT_ELEM_REVISION, 1024, &ok);
    // An unreadable date ends the whole read: revisions gathered so far stay in the list, and
    // LAST-UPDATED is not looked at. A date that reads but has the wrong form costs just its own
    // revision.
    if (!ok) {
      AddError(0, {});
      return false;
    }
    YangRevision revision;
    revision.date = yangdb::YangDate(date);
    revision.description = yangdb::ReadElementString(element, VLT_ELEM_DESCRIPTION, 10240, nullptr);
    // A date in neither SMI form would make the whole module unreadable.
    if (!IsYangDate(revision.date)) {
      AddError(0, "Error: invalid revision date " + date + ".");
      continue;
    }
    revisions.push_back(std::move(revision));
  }
  // LAST-UPDATED is compared after conversion, so by day and not by time: 200210160000Z and
  // 200210161200Z both become 2002-10-16, and no extra revision is added.
  const std::string updated = GetNodeLastUpdated(node);
  if (!updated.empty() && !IsYangDate(updated)) {
    AddError(0, "Error: invalid LAST-UPDATED date " + updated + ".");
  } else if (!updated.empty()) {
    bool listed = false;
    for (const YangRevision &revision : revisions) listed = listed || revision.date == updated;
    if (!listed) revisions.push_back({updated, "[Revision added from LAST-UPDATED clause.]"});
  }
  return true;
}

// Reports the first missing part only. Translate returns this result, so it decides whether the
// translation as a whole succeeded.
bool CSmidb2Yang::CheckModuleHeader() {
  const char *missing = module.name.empty()           ? "Error: missing module name."
                        : module.namespaceUri.empty() ? "Error: missing module namespace."
                        : module.prefix.empty()       ? "Error: missing module prefix."
                                                      : nullptr;
  if (!missing) return true;
  AddError(0, missing);
  return false;
}

std::string CSmidb2Yang::GetNodeOrganization(hVltNode node) {
  DWORD length = 1024;
  char buffer[1024];
  // Unlike the static accessors, this one records an error when the read fails; Translate carries
  // on with an empty organization.
  if (!node || !VltGetNodeString(node, VLT_ITEM_ORGANIZATION, &length, buffer)) {
    AddError(0, {});
    return {};
  }
  return std::string(buffer, strnlen(buffer, sizeof buffer));
}

// Empties the errors and the collected statements. The module's name, prefix, namespace and header
// texts stay, as does the record of what is loaded.
void CSmidb2Yang::Clear() {
  errors.clear();
  module.imports.clear();
  module.revisions.clear();
  module.typedefs.clear();
  module.dataNodes.clear();
  module.identities.clear();
  module.augments.clear();
  module.notifications.clear();
}
