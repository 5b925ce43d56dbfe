// The update check: from the caller's record to the service's answer.
#include "UpdateCheck.h"

#include <netdb.h>
#include <netinet/in.h>
#include <unistd.h>

#include <cstring>
#include <string_view>

#include "UpdateClient.h"
#include "UpdateSession.h"
#include "platform/text.h"

namespace herald {
namespace {

constexpr uint32_t kNarrowSize = sizeof(UpdateCheckRecord);
constexpr char kUnknown[] = "<unknown>";

// A fixed-size text field up to its terminator (or its end).
template <size_t N>
std::string_view Field(const char (&field)[N]) {
  return std::string_view(field, strnlen(field, N));
}

template <size_t N>
void SetField(char (&field)[N], std::string_view text) {
  const size_t n = std::min(text.size(), N - 1);
  std::memcpy(field, text.data(), n);
  field[n] = 0;
}

// Asks each host in turn until one gives a known answer.
ScriptResult AskHosts(const std::vector<std::string> &hosts, const ScriptQuery &query,
                      const HeraldSettings &settings) {
  for (const std::string &host : hosts) {
    ScriptResult result = RequestUpdateScript(host, query, settings);
    if (result.answer != Answer::kNone) return result;
  }
  return {};
}

// The mirror list from the pointer-file hosts: the first, then the second,
// then the second once more.
std::vector<std::string> FetchMirrors(const HeraldSettings &settings) {
  std::vector<std::string> order;
  if (!settings.pointerHosts.empty()) order.push_back(settings.pointerHosts[0]);
  if (settings.pointerHosts.size() > 1) order.insert(order.end(), 2, settings.pointerHosts[1]);
  for (const std::string &host : order) {
    if (auto mirrors = FetchMirrorLinks(host, settings)) return *mirrors;
  }
  return {};
}

// The first maxBytes bytes of a UTF-8 text at most, never cut inside a
// character.
std::string_view CutUtf8(std::string_view text, size_t maxBytes) {
  if (text.size() <= maxBytes) return text;
  size_t cut = maxBytes;
  while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
  return text.substr(0, cut);
}

// The UTF-8 form of a wide field (cut at its last unit), at most maxBytes
// long and never cut inside a character.
template <size_t N>
std::string NarrowText(const WCHAR (&field)[N], size_t maxBytes) {
  std::u16string_view text(field, N - 1);
  text = text.substr(0, text.find(u'\0'));
  return std::string(CutUtf8(kx::Utf16ToUtf8(text), maxBytes));
}

}  // namespace

int32_t MagicNumber(uint8_t a, uint8_t b, uint8_t c, uint16_t d) {
  uint32_t magic = ((uint32_t{a} * 64 + b) * 16 + c) * 65536u + d;
  return static_cast<int32_t>(magic);
}

std::optional<uint32_t> LocalAddress() {
  char name[256] = {};
  if (gethostname(name, sizeof name - 1) != 0) return std::nullopt;
  addrinfo hints{};
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo *found = nullptr;
  if (getaddrinfo(name, nullptr, &hints, &found) != 0 || !found) return 0u;
  uint32_t address = reinterpret_cast<const sockaddr_in *>(found->ai_addr)->sin_addr.s_addr;
  freeaddrinfo(found);
  return address;
}

std::optional<std::string> MakeSessionText(const UpdateCheckRecord &record, uint32_t localAddress,
                                           const HeraldSettings &settings) {
  if (localAddress == 0xFFFFFFFFu || !settings.key) return std::nullopt;
  kxupdatesession::CMIBUpdateSession session;
  session.clientNumber = record.clientNumber;
  session.localAddress = localAddress;
  std::memcpy(session.identBytes1to4.data(), record.identBytes1to4, 4);
  std::memcpy(session.identBytes5and6.data(), record.identBytes5and6, 2);
  session.SetNames(Field(record.identification1), Field(record.identification2));
  session.Pack();
  auto enciphered = kxupdatesession::EncipherBlock(session.Block(), *settings.key);
  if (!enciphered) return std::nullopt;
  return kxupdatesession::HexText(enciphered->data(), enciphered->size());
}

int CheckForUpdates(UpdateCheckRecord &record, int &code, const HeraldSettings &settings,
                    LocalAddressSource localAddress) {
  code = HERALD_OK;
  if (record.size != kNarrowSize) {
    code = HERALD_BAD_RECORD_SIZE;
    return 0;
  }
  record.answerFlags = 0;
  if (record.clientNumber == -1) {
    code = HERALD_REFUSED;
    return 0;
  }
  if (Field(record.identification1).empty()) SetField(record.identification1, kUnknown);
  if (Field(record.identification2).empty()) SetField(record.identification2, kUnknown);
  if (Field(record.platform).empty()) {
    code = HERALD_REFUSED;
    return 0;
  }
  std::optional<uint32_t> local = localAddress();
  if (!local) {
    code = HERALD_NO_NETWORK;
    return 0;
  }
  ScriptQuery query;
  if (auto session = MakeSessionText(record, *local, settings)) {
    query.session = *session;
  } else {
    code = HERALD_NO_SESSION;
    return 0;
  }
  query.platform = Field(record.platform);
  query.product = Field(record.product);
  query.magic = MagicNumber(record.versionA, record.versionB, record.versionC, record.versionD);
  query.maxver = record.highestVersion;

  const std::string host(Field(record.host));
  ScriptResult result = AskHosts(host.empty() ? FetchMirrors(settings) : std::vector{host}, query, settings);
  switch (result.answer) {
    case Answer::kNone:
      code = HERALD_NO_ANSWER;
      return 0;
    case Answer::kErrorInParams:
      code = HERALD_REFUSED;
      return 0;
    case Answer::kErrorNoService:
      code = HERALD_NO_SERVICE;
      return 0;
    case Answer::kNoUpdates:
      record.answerFlags = HERALD_FLAG_NO_UPDATES;
      return 1;
    case Answer::kOffer:
      record.answerFlags = result.flags;
      SetField(record.link, CutUtf8(result.link, 254));
      return 1;
  }
  return 0;
}

void NarrowFromWide(const UpdateCheckRecordW &wide, UpdateCheckRecord &narrow) {
  std::memset(&narrow, 0, sizeof narrow);
  narrow.size = kNarrowSize;
  SetField(narrow.identification1, NarrowText(wide.identification1, 127));
  SetField(narrow.identification2, NarrowText(wide.identification2, 127));
  SetField(narrow.platform, NarrowText(wide.platform, 31));
  SetField(narrow.product, NarrowText(wide.product, 31));
  SetField(narrow.host, NarrowText(wide.host, 254));
  SetField(narrow.link, NarrowText(wide.link, 254));
  narrow.clientNumber = wide.clientNumber;
  std::memcpy(narrow.identBytes1to4, wide.identBytes1to4, 4);
  std::memcpy(narrow.identBytes5and6, wide.identBytes5and6, 2);
  narrow.versionA = wide.versionA;
  narrow.versionB = wide.versionB;
  narrow.versionC = wide.versionC;
  narrow.versionD = wide.versionD;
  narrow.highestVersion = wide.highestVersion;
  narrow.answerFlags = wide.answerFlags;
}

void ResultsToWide(const UpdateCheckRecord &narrow, UpdateCheckRecordW &wide) {
  wide.answerFlags = narrow.answerFlags;
  std::memset(wide.link, 0, sizeof wide.link);
  std::u16string link = kx::Utf8ToUtf16(Field(narrow.link));
  std::memcpy(wide.link, link.data(), std::min<size_t>(link.size(), 254) * sizeof(WCHAR));
}

}  // namespace herald
