// Rules of the OID and value dialog, the trap parameters dialog and the
// Prompt For OID window.
#include "multi/DialogRules.h"

#include <time.h>

#include <cctype>
#include <iterator>

#include "common/MibNodeHelpers.h"
#include "common/StaticFunctions.h"
#include "common/ValueRendering.h"
#include "mibnode/MibNodeTools.h"
#include "mibnode/SnmpValueToText.h"
#include "multi/VarBind.h"

namespace {

struct TButtonRow {
  const char *caption;
  smiUINT32 tag;
};

constexpr TButtonRow kButtons[kSyntaxButtonCount] = {
    {"Integer32", SNMP_SYNTAX_INT},
    {"UInteger32", SNMP_SYNTAX_GAUGE32},
    {"Counter32", SNMP_SYNTAX_CNTR32},
    {"Gauge32", SNMP_SYNTAX_GAUGE32},
    {"Timeticks", SNMP_SYNTAX_TIMETICKS},
    {"IP address", SNMP_SYNTAX_IPADDR},
    {"OID", SNMP_SYNTAX_OID},
    {"Octets", SNMP_SYNTAX_OCTETS},
    {"Counter64", SNMP_SYNTAX_CNTR64},
    {"Opaque", SNMP_SYNTAX_OPAQUE},
    {"Nsapaddr", SNMP_SYNTAX_NSAPADDR},
    {"Bits", SNMP_SYNTAX_OCTETS},
};

constexpr const char *kTrapTypes[] = {"Cold start (0)",
                                      "Warm start (1)",
                                      "Link down (2)",
                                      "Link up (3)",
                                      "Authentication failiure (4)",
                                      "EGP neighbour loss (5)",
                                      "Enterprise specific (6)"};

std::string Trim(const std::string &text) {
  size_t b = 0, e = text.size();
  while (b < e && std::isspace(static_cast<unsigned char>(text[b]))) ++b;
  while (e > b && std::isspace(static_cast<unsigned char>(text[e - 1]))) --e;
  return text.substr(b, e - b);
}

// A whole decimal number of at most 19 digits; false otherwise.
bool ParseWhole(const std::string &text, uint64_t *value) {
  const std::string t = Trim(text);
  if (t.empty() || t.size() > 19) return false;
  uint64_t v = 0;
  for (char c : t) {
    if (c < '0' || c > '9') return false;
    v = v * 10 + static_cast<uint64_t>(c - '0');
  }
  *value = v;
  return true;
}

// The node of the longest known prefix and the dotted tail after it.
hVltNode PrefixAndTail(const std::string &oidText, std::string *tail) {
  tail->clear();
  TEngineOid oid;
  if (!oid.Parse(oidText) || oid.oid.len == 0) return nullptr;
  smiUINT32 matched = 0;
  hVltNode node = FindLongestKnownPrefix(oid.oid, 1, &matched);
  for (smiUINT32 i = node ? matched : 0; i < oid.oid.len; ++i)
    *tail += (tail->empty() ? "" : ".") + std::to_string(oid.oid.ptr[i]);
  return node;
}

}  // namespace

const char *SyntaxButtonCaption(TSyntaxButton button) {
  const int i = static_cast<int>(button);
  return i >= 0 && i < kSyntaxButtonCount ? kButtons[i].caption : "";
}

smiUINT32 SyntaxOfButton(TSyntaxButton button) {
  const int i = static_cast<int>(button);
  return i >= 0 && i < kSyntaxButtonCount ? kButtons[i].tag : 0;
}

TSyntaxButton ButtonOfSyntax(smiUINT32 syntax) {
  switch (syntax) {
    case SNMP_SYNTAX_INT:
      return TSyntaxButton::Integer32;
    case SNMP_SYNTAX_CNTR32:
      return TSyntaxButton::Counter32;
    case SNMP_SYNTAX_GAUGE32:
      return TSyntaxButton::Gauge32;
    case SNMP_SYNTAX_TIMETICKS:
      return TSyntaxButton::Timeticks;
    case SNMP_SYNTAX_IPADDR:
      return TSyntaxButton::IpAddress;
    case SNMP_SYNTAX_OID:
      return TSyntaxButton::Oid;
    case SNMP_SYNTAX_OCTETS:
      return TSyntaxButton::Octets;
    case SNMP_SYNTAX_CNTR64:
      return TSyntaxButton::Counter64;
    case SNMP_SYNTAX_OPAQUE:
      return TSyntaxButton::Opaque;
    case SNMP_SYNTAX_NSAPADDR:
      return TSyntaxButton::Nsapaddr;
    default:
      return TSyntaxButton::None;
  }
}

TOidValueCheck PrepareForOk(smiUINT32 syntax, const std::string &valueText, const std::string &oidText,
                            smiOID *oid, smiVALUE *value) {
  TOidValueCheck r;
  r.status = "Checking input...";
  r.valueText = valueText;
  FreeOidAndValue(oid, value);
  if (syntax == 0) {
    r.status = r.message = "Syntax not selected.";
    return r;
  }
  const bool octetKind = syntax == SNMP_SYNTAX_OCTETS || syntax == SNMP_SYNTAX_OID ||
                         syntax == SNMP_SYNTAX_OPAQUE || syntax == SNMP_SYNTAX_NSAPADDR;
  if (valueText.empty() && octetKind) {
    *value = smiVALUE{};
    value->syntax = syntax;
  } else {
    if (valueText.empty()) r.valueText = "0";
    smiVALUE converted{};
    if (!TextToSnmpValue(syntax, &converted, r.valueText)) {
      FreeSnmpValue(&converted);
      FreeSnmpValue(value);
      r.status = "Value conversion failed.";
      r.message = "Could not convert value \"" + r.valueText + "\" to internal form.";
      return r;
    }
    *value = converted;
  }
  if (oidText.empty()) {
    FreeOidAndValue(oid, value);
    r.status = r.message = "OID not set.";
    return r;
  }
  if (!ParseOid(oidText, oid)) {
    FreeOidAndValue(oid, value);
    r.status = "OID conversion failed.";
    r.message = "Could not convert OID \"" + oidText + "\" to internal form.";
    return r;
  }
  r.status = "Input verified...";
  r.ok = true;
  return r;
}

std::string OidValueDialogText(const smiOID &oid, const smiVALUE &value) {
  // An agent's exception (no such object or instance, end of the view) is
  // no value: the editor starts empty rather than with its text.
  if (IsExceptionValue(value)) return {};
  std::string oidText, syntaxText, valueText;
  SnmpBindingToTexts(oid, value, &oidText, &syntaxText, &valueText);
  // Marked as the Set dialog marks it, so that OK gives the same octets back
  // (hexadecimal after "# ", a leading "#" doubled, printable octets that
  // read "0x..." as their own hex list).
  return GetValueToBoxText(valueText, &value);
}

std::string OidValueCaption(const std::string &oidText) {
  std::string tail;
  hVltNode node = PrefixAndTail(oidText, &tail);
  const std::string name = node ? MibNodeName(node) : std::string();
  if (!name.empty()) return "Select - " + name + (tail.empty() ? "" : "." + tail);
  if (!tail.empty()) return "Select - " + tail;
  return "Select";
}

const char *TrapTypeEntry(int generic) {
  return generic >= 0 && generic < static_cast<int>(std::size(kTrapTypes)) ? kTrapTypes[generic] : "";
}

bool ParseSpecificTrap(const std::string &text, int32_t *value, std::string *message) {
  message->clear();
  if (Trim(text).empty()) return false;
  uint64_t v = 0;
  if (!ParseWhole(text, &v) || v > 2147483647u) {
    *message = "Specific trap number is out of range";
    return false;
  }
  *value = static_cast<int32_t>(v);
  return true;
}

bool ParseTimeStamp(const std::string &text, uint32_t *value, std::string *message) {
  message->clear();
  if (Trim(text).empty()) return false;
  uint64_t v = 0;
  if (!ParseWhole(text, &v) || v > 4294967295u) {
    *message = "Time stamp number is invalid. Please enter a number.";
    return false;
  }
  *value = static_cast<uint32_t>(v);
  return true;
}

std::string TimeStampLabel(const std::string &text) {
  uint64_t v = 0;
  if (!ParseWhole(text, &v) || v > 4294967295u) return "Invalid time stamp.";
  smiVALUE ticks{};
  ticks.syntax = SNMP_SYNTAX_TIMETICKS;
  ticks.value.uNumber = static_cast<smiUINT32>(v);
  smiOID none{0, nullptr};
  std::string name, syntax, valueText;
  SnmpValueToText(none, ticks, &name, &syntax, &valueText, nullptr, false);
  return valueText;
}

uint32_t LocalUpTimeTicks() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  const uint64_t ms = static_cast<uint64_t>(now.tv_sec) * 1000 + static_cast<uint64_t>(now.tv_nsec) / 1000000;
  return static_cast<uint32_t>(ms) / 10;
}

void PromptForOidCaption(const std::string &oidText, const std::string &agentAddress, std::string *caption,
                         std::string *menuItem) {
  *caption = "Prompt For OID - " + agentAddress;
  *menuItem = agentAddress;
  if (oidText.empty()) return;
  std::string tail;
  hVltNode node = PrefixAndTail(oidText, &tail);
  const std::string name = node ? MibNodeName(node) : std::string();
  if (!name.empty()) {
    *menuItem = agentAddress + ":" + name + (tail.empty() ? "" : "." + tail);
    *caption = "Prompt For OID - " + *menuItem;
  } else if (!tail.empty()) {
    *caption = "Prompt For OID - " + tail;
  }
}

void PromptForOidStart(const std::string &nodeOid, const std::string &agentAddress, std::string *oidText,
                       std::string *caption) {
  *oidText = nodeOid;
  hVltNode node = nodeOid.empty() ? nullptr : FindMibNodeForOidText(nodeOid);
  const int syntax = node ? MibNodeSyntax(node) : 0;
  const std::string name = node ? MibNodeName(node) : std::string();
  *caption = name.empty() ? "Prompt For OID" : "Prompt For OID - " + name;
  if (!nodeOid.empty() && syntax != 0 && syntax != 0x30) {
    const std::string suffix = IsTableEntryNode(node) ? ".1" : ".0";
    *oidText += suffix;
    *caption = "Prompt For OID - " + agentAddress + ":" + name + suffix;
  }
}
