/*
 * Holds decisions of the main window as plain functions that touch no widget and keep no state
 * between calls. VantageStateView turns a browser state into a record of light, texts and enabled
 * items, which the window's SetVantageState then applies. The others read the command line, bound
 * splitter drags, pick the alarm picture, order the modules to load, word some lines and decide
 * when an update check is due. Unusable input mostly leads to a default, a skipped entry or an
 * empty optional, not to an error.
 */
#include "main/MainRules.h"

#include <cinttypes>
#include <cstdio>

#include "platform/ascii_case.h"
#include "vantagecontrols/Semaph.h"

namespace {

// Shared by the states that wait for an agent's answer: abort is offered and the contact item
// hidden. The members not set here, agentBox among them, keep the defaults of TVantageStateView.
TVantageStateView Contacting(const std::string &status) {
  TVantageStateView v;
  v.light = SEM_WORKING;
  v.statusText = status;
  v.contactItemVisible = false;
  v.abort = true;
  v.abortItemVisible = true;
  v.clear = true;
  return v;
}

// Also serves a finished or aborted walk, so that the next query can start without a new contact.
TVantageStateView Contacted(int light, const std::string &status) {
  TVantageStateView v;
  v.light = light;
  v.statusText = status;
  v.contact = v.walk = v.operations = v.clear = v.agentBox = true;
  return v;
}

// Unlike Contacted, leaves walk and operations at their defaults; contact is what the user can try
// again.
TVantageStateView Failed(const std::string &status) {
  TVantageStateView v;
  v.light = SEM_ERROR;
  v.statusText = status;
  v.contact = v.clear = v.agentBox = true;
  return v;
}

}  // namespace

// An unknown state gives nullopt, on which SetVantageState returns before it changes anything.
std::optional<TVantageStateView> VantageStateView(int state, int previous, const std::string &agent) {
  TVantageStateView v;
  switch (state) {
    case VTS_NOT_INITIALIZED:
      v.light = SEM_ERROR;
      v.statusText = "Initializing...";
      return v;
    case VTS_NOT_CONTACTED:
      // Borrows the switches of Failed, but with the idle light, as no request has failed.
      v = Failed("Remote SNMP agent not contacted.");
      v.light = SEM_IDLE;
      return v;
    case VTS_CONTACTING:
      return Contacting("Contacting " + agent + "...");
    case VTS_CONTACTED:
      return Contacted(SEM_GO, "Remote SNMP agent " + agent + " contacted.");
    case VTS_ERROR_CONTACT:
      return Failed("Remote SNMP agent " + agent + " not responding!");
    case VTS_ERROR_REPORT:
      return Failed("Remote SNMP agent " + agent + " reported an error!");
    case VTS_BROWSING:
      v = Contacting("Query " + agent + "...");
      v.emptyLineBeforeBanner = true;
      v.banner = kQueryStartedBanner;
      return v;
    case VTS_FINISH_BROWSING:
      v = Contacted(SEM_GO, "Query agent " + agent + " finished.");
      // A single operation ends in this state too. Only a walk gets the closing banner, so
      // previous must be the state before the change.
      if (previous == VTS_BROWSING) v.banner = kQueryFinishedBanner;
      return v;
    case VTS_ABORT_BROWSING:
      v = Contacted(SEM_GO, "Query agent " + agent + " aborted.");
      v.banner = kQueryAbortedBanner;
      return v;
    case VTS_SINGLE_QUERY:
      return Contacting("Query " + agent + "...");
    case VTS_LOADING_FILE:
      v.light = SEM_WORKING;
      v.keepStatusText = true;
      v.contactItemVisible = false;
      return v;
    default:
      return std::nullopt;
  }
}

// Takes milliseconds. 90061005 gives "1 day 1h:01m:01s.005ms [90061s.005ms]": the bracket repeats
// the whole time in seconds.
std::string DurationText(uint64_t t) {
  if (t < 1000) return std::to_string(t) + "ms";
  const uint64_t ms = t % 1000, totalSeconds = t / 1000;
  const uint64_t seconds = totalSeconds % 60, minutes = totalSeconds / 60 % 60;
  const uint64_t hours = totalSeconds / 3600 % 24, days = totalSeconds / 86400;
  char text[160];
  char bracket[64];
  std::snprintf(bracket, sizeof bracket, " [%" PRIu64 "s.%03" PRIu64 "ms]", totalSeconds, ms);
  if (days >= 2)
    std::snprintf(text, sizeof text,
                  "%" PRIu64 " days %" PRIu64 "h:%02" PRIu64 "m:%02" PRIu64 "s.%03" PRIu64 "ms", days, hours,
                  minutes, seconds, ms);
  else if (days == 1)
    std::snprintf(text, sizeof text,
                  "%" PRIu64 " day %" PRIu64 "h:%02" PRIu64 "m:%02" PRIu64 "s.%03" PRIu64 "ms", days, hours,
                  minutes, seconds, ms);
  else if (hours > 0)
    std::snprintf(text, sizeof text, "%" PRIu64 "h:%02" PRIu64 "m:%02" PRIu64 "s.%03" PRIu64 "ms", hours,
                  minutes, seconds, ms);
  else if (minutes > 0)
    std::snprintf(text, sizeof text, "%" PRIu64 "m:%02" PRIu64 "s.%03" PRIu64 "ms", minutes, seconds, ms);
  else {
    std::snprintf(text, sizeof text, "%" PRIu64 "s.%03" PRIu64 "ms", seconds, ms);
    // Below a minute the bracket would only repeat the text: 5250 gives "5s.250ms".
    return text;
  }
  return std::string(text) + bracket;
}

namespace {

struct TSwitch {
  const char *name;
  int code;
  bool takesValue;
};
// The long and the short name of a switch share a code, and the parser looks at the code alone.
// Code 5 ends the parsing.
constexpr TSwitch kSwitches[] = {
    {"address", 0, true},      {"a", 0, true},   {"community", 1, true}, {"c", 1, true},
    {"port", 2, true},         {"p", 2, true},   {"version", 3, true},   {"v", 3, true},
    {"autocontact", 4, false}, {"au", 4, false}, {"dummyEnd", 5, false},
};

// The whole name after one dash must match, in either case: "-PORT" is found, "--port" is not.
const TSwitch *FindSwitch(const std::string &arg) {
  if (arg.size() < 2 || arg[0] != '-') return nullptr;
  for (const TSwitch &s : kSwitches)
    if (kx::AsciiCaseCompare(arg.c_str() + 1, s.name) == 0) return &s;
  return nullptr;
}

std::optional<uint32_t> ParseUInt32(const std::string &text) {
  // Ten digits are enough for 32 bits and cannot overflow the 64-bit sum; the range test below
  // then refuses 4294967296.
  if (text.empty() || text.size() > 10) return std::nullopt;
  uint64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + static_cast<uint64_t>(c - '0');
  }
  if (value > 0xFFFFFFFFu) return std::nullopt;
  return static_cast<uint32_t>(value);
}

}  // namespace

// Stops at the first argument that is no switch and keeps what was read before it: "-a host file
// -c x" sets the address but not the community.
TCommandLine ParseCommandLineParameters(const std::vector<std::string> &args) {
  TCommandLine line;
  for (size_t i = 0; i < args.size(); ++i) {
    const TSwitch *s = FindSwitch(args[i]);
    if (!s || s->code == 5) break;
    if (s->code == 4) {
      line.autoContact = true;
      continue;
    }
    if (i + 1 >= args.size()) break;
    // The next argument is the value whatever it looks like: "-a -p" makes "-p" the address.
    const std::string &value = args[++i];
    if (s->code == 0) line.address = value;
    if (s->code == 1) line.community = value;
    if (s->code == 2) {
      // A port number beyond 65535 names no port: it is refused.
      const auto port = ParseUInt32(value);
      if (port && *port <= 65535) line.port = *port;
    }
    if (s->code == 3) {
      const auto version = ParseUInt32(value);
      if (version == 1u) line.version = SPV_SNMPv1;
      if (version == 2u) line.version = SPV_SNMPv2c;
      if (version == 3u) line.version = SPV_SNMPv3;
    }
  }
  return line;
}

// The offset is measured from the panel's middle and limited alike on both sides. With panelSize
// 400 and margin 50 the limit is 150, so 210 becomes 150 and -210 becomes -150.
int32_t DragSplitterOffset(int32_t coordinate, int32_t offset, int32_t startDrag, int32_t panelSize,
                           int32_t margin) {
  const int32_t h = panelSize / 2;
  int32_t c = coordinate + offset - startDrag;
  const int32_t limit = h - margin;
  if (c > limit || -c > limit) c = c > 0 ? limit : -limit;
  return c;
}

int32_t DragMibSplitter(int32_t top, int32_t dividerHeight, int32_t panelHeight, int32_t margin) {
  if (top - dividerHeight < margin) top = margin + dividerHeight;
  // Tested last, so the lower margin wins in a panel too small for both: with margin 50, divider 5
  // and height 80, top becomes 55, then 30.
  if (top > panelHeight - margin) top = panelHeight - margin;
  return top;
}

int AlarmImageIndex(TAlarmStates state, bool flushState) {
  switch (state) {
    case TAS_RINGING:
      return flushState ? 5 : 3;
    case TAS_ACKNOWLEDGED:
      return 6;
    default:
      return 0;
  }
}

namespace {

// Well-formed UTF-8 (shortest forms, no surrogates) without control characters.
bool IsPrintableUtf8(std::string_view text) {
  for (size_t i = 0; i < text.size();) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c < 0x80) {
      if (c < 0x20 || c == 0x7F) return false;
      ++i;
      continue;
    }
    // Bytes 0x80 to 0xC1 cannot start a shortest-form sequence and get length 0.
    const size_t length = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC2 ? 2 : 0;
    if (length == 0 || c > 0xF4 || i + length > text.size()) return false;
    // The mask keeps the lead byte's payload bits: 0x1F, 0x0F or 0x07 for two, three or four
    // bytes. E2 82 AC gives 0x20AC.
    uint32_t code = c & (0x3F >> (length - 1));
    for (size_t k = 1; k < length; ++k) {
      const auto next = static_cast<unsigned char>(text[i + k]);
      if ((next & 0xC0) != 0x80) return false;
      code = (code << 6) | (next & 0x3F);
    }
    if ((length == 3 && (code < 0x800 || (code >= 0xD800 && code <= 0xDFFF))) ||
        (length == 4 && (code < 0x10000 || code > 0x10FFFF)) || (code >= 0x80 && code < 0xA0))
      return false;
    i += length;
  }
  return true;
}

bool IsAsciiLetter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

}  // namespace

// Accepts the prefix in any case with a printable rest, or a plain module name. The bare prefix
// fails, since a colon is not allowed in a plain name.
bool IsModuleName(std::string_view name) {
  constexpr std::string_view kFilePrefix = "SmiFile:";
  if (name.size() > kFilePrefix.size() &&
      kx::AsciiCaseCompareN(name.data(), kFilePrefix.data(), kFilePrefix.size()) == 0)
    return IsPrintableUtf8(name.substr(kFilePrefix.size()));
  if (name.empty() || !IsAsciiLetter(name[0])) return false;
  for (char c : name)
    if (!IsAsciiLetter(c) && !(c >= '0' && c <= '9') && c != '-' && c != '_') return false;
  return true;
}

// Names containing "SMI" go to the front, each before the earlier ones, so their stored order is
// reversed: A, B-SMI, C-SMI becomes C-SMI, B-SMI, A. Empty names are dropped uncounted.
std::vector<std::string> ModuleLoadOrder(const std::vector<std::string> &stored, size_t *skipped) {
  std::vector<std::string> order;
  if (skipped) *skipped = 0;
  for (const std::string &name : stored) {
    if (name.empty()) continue;
    if (!IsModuleName(name)) {
      if (skipped) ++*skipped;
      continue;
    }
    if (name.find("SMI") != std::string::npos)
      order.insert(order.begin(), name);
    else
      order.push_back(name);
  }
  return order;
}

std::string SkippedModuleNamesLine(size_t skipped) {
  return "Skipped " + std::to_string(skipped) + (skipped == 1 ? " MIB module name" : " MIB module names") +
         " of the settings that name no module.";
}

// Any answer ends the first use; one other than Yes or No leaves the schedule as it was.
void ApplyFirstUseUpdateAnswer(TUpdateAnswer answer, TUpdateCheckSettings &s) {
  if (answer == TUpdateAnswer::Yes) {
    s.noCheck = false;
    s.oncePerDay = false;
    s.everyNDays = true;
    s.everyN = 7;
  } else if (answer == TUpdateAnswer::No) {
    s.noCheck = true;
    s.oncePerDay = false;
    s.everyNDays = false;
    s.everyN = 7;
  }
  s.firstUse = false;
}

std::string BindingsHeading(const std::string &word, uint32_t count, const char *tail) {
  return word + (count == 1 ? "" : "s") + tail;
}

// Times are in days. The comparison is strict: with a last check at 100 and everyN 7, 107 is not
// yet due and 107.5 is.
bool SilentUpdateCheckDue(const TUpdateCheckSettings &settings, double lastCheckAt, double now) {
  // "Never" wins over a stored choice of the other two.
  if (settings.noCheck) return false;
  if (settings.oncePerDay && now > lastCheckAt + 1) return true;
  return settings.everyNDays && now > lastCheckAt + settings.everyN;
}
