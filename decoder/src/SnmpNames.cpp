// Name tables for the annotations of decoded SNMP fields.
#include "SnmpNames.h"

#include <array>

namespace sieve {

// Maps numeric SNMP field values to fixed annotation texts, with a switch where the codes have
// gaps and an indexed table where they run from 0 without one. The functions share no state and do
// not call each other. Each name returned is a view of a string literal, so it stays valid for the
// whole run and nothing is allocated. A value without a name gives an empty view for tags, flags
// and versions, but "(unknown)" for error statuses, traps and security models, so a test for
// emptiness works only with the first group.
std::string_view TypeName(uint8_t tag) {
  switch (tag) {
    case 0x02:
      return "(Integer)";
    case 0x04:
      return "(Octet String)";
    case 0x05:
      return "(Null)";
    case 0x06:
      return "(Object Identifier)";
    case 0x30:
      return "(Sequence [Of])";
    case 0x40:
      return "(IP Address)";
    case 0x41:
      return "(Counter32)";
    case 0x42:
      return "(Gauge32)";
    case 0x43:
      return "(Time Ticks)";
    case 0x44:
      return "(Opaque)";
    case 0x45:
      return "(NsapAddr)";
    case 0x46:
      return "(Counter64)";
    case 0xA0:
      return "(Get Request)";
    case 0xA1:
      return "(Get-Next Request)";
    case 0xA2:
      return "(Response)";
    case 0xA3:
      return "(Set Request)";
    case 0xA4:
      return "(V1 Trap)";
    case 0xA5:
      return "(Get-Bulk Request)";
    case 0xA6:
      return "(Inform)";
    case 0xA7:
      return "(Trap)";
    case 0xA8:
      return "(Report)";
    default:
      return {};
  }
}

// The position in the table is the status code, so entries cannot be reordered or dropped: 0 is
// "(no error)" and 18, the last, is "(inconsistent name)".
std::string_view ErrorStatusName(int64_t value) {
  static constexpr std::array<std::string_view, 19> kNames = {"(no error)",
                                                              "(too big)",
                                                              "(no such name)",
                                                              "(bad value)",
                                                              "(read only)",
                                                              "(generic error)",
                                                              "(no access)",
                                                              "(wrong type)",
                                                              "(wrong length)",
                                                              "(wrong encoding)",
                                                              "(wrong value)",
                                                              "(no creation)",
                                                              "(inconsistent value)",
                                                              "(resource unavailable)",
                                                              "(commit failed)",
                                                              "(undo failed)",
                                                              "(authorization error)",
                                                              "(not writable)",
                                                              "(inconsistent name)"};
  // The test has to come before the cast: -1 turned into size_t would be a huge index. 19 is the
  // first positive value refused.
  if (value < 0 || value >= static_cast<int64_t>(kNames.size())) return "(unknown)";
  return kNames[static_cast<size_t>(value)];
}

// Codes 0 to 6 index the table directly; -1 and 7 both give "(unknown)".
std::string_view GenericTrapName(int64_t value) {
  static constexpr std::array<std::string_view, 7> kNames = {
      "(cold start)",   "(warm start)",        "(link down)",          "(link up)",
      "(auth failure)", "(EGP neighbor loss)", "(enterprise specific)"};
  if (value < 0 || value >= static_cast<int64_t>(kNames.size())) return "(unknown)";
  return kNames[static_cast<size_t>(value)];
}

// 1 and 2 have no case of their own, so they read "(unknown)" just as 5 does.
std::string_view SecurityModelName(int64_t value) {
  switch (value) {
    case 0:
      return "(none)";
    case 3:
      return "(USM - user security model)";
    case 4:
      return "(TSM - transport security model)";
    default:
      return "(unknown)";
  }
}

// The three low bits together form the index, so the table lists every combination in binary
// order: 5 is 4 + 1 and picks "(Auth, Report)".
std::string_view MessageFlagsName(uint8_t flags) {
  static constexpr std::array<std::string_view, 8> kNames = {
      "<no flags>", "(Auth)",         "(Priv)",         "(Auth, Priv)",
      "(Report)",   "(Auth, Report)", "(Priv, Report)", "(Auth, Priv, Report)"};
  // A value of 8 or more has a higher bit set and yields an empty view. The type is unsigned, so
  // no lower bound is needed.
  return flags < kNames.size() ? kNames[flags] : std::string_view{};
}

// 2 is a gap between the named versions and returns an empty view, as 4 does.
std::string_view VersionText(int64_t version) {
  switch (version) {
    case 0:
      return "0 (SNMPv1)";
    case 1:
      return "1 (SNMPv2c)";
    case 3:
      return "3 (SNMPv3)";
    default:
      return {};
  }
}

}  // namespace sieve
