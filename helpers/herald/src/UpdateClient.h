// The two HTTP/1.0 exchanges of an update check: the pointer file that lists
// mirror hosts, and the update script that gives the answer.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "HeraldSettings.h"

namespace herald {

// Sends one request to host:port and returns the body of the answer (what
// follows the first blank line; empty without one). nullopt when the host
// cannot be looked up or reached, or the answer is not complete within the
// time-out or exceeds the size cap.
[[nodiscard]] std::optional<std::string> HttpExchange(const std::string &host, uint16_t port,
                                                      const std::string &request, int timeoutMs,
                                                      size_t maxBytes);

// The request text of a GET of path, as Herald sends it.
[[nodiscard]] std::string HttpRequest(std::string_view path);

// Percent-escapes everything but the unreserved characters of URIs.
[[nodiscard]] std::string UrlEscape(std::string_view text);

// The mirror host texts of a pointer-file body; nullopt without the
// "mirror_links:" prefix. Line ends are dropped; every piece between commas
// counts, a final empty piece does not; at most maxMirrors are kept.
[[nodiscard]] std::optional<std::vector<std::string>> ParseMirrorLinks(std::string_view body,
                                                                       size_t maxMirrors);

// Fetches the pointer file from a host text (its last character, "/", is
// dropped) and returns its mirror list.
[[nodiscard]] std::optional<std::vector<std::string>> FetchMirrorLinks(const std::string &hostText,
                                                                       const HeraldSettings &settings);

// What an update script answered.
enum class Answer { kNone, kErrorInParams, kNoUpdates, kErrorNoService, kOffer };

struct ScriptResult {
  Answer answer = Answer::kNone;
  uint32_t flags = 0;  // for an offer: upgrade 2, renewal 4, both 6
  std::string link;    // for an offer: "http://", the host text and the offered path
};

// Judges an update script's body as it came from hostText.
[[nodiscard]] ScriptResult JudgeScriptAnswer(std::string_view body, const std::string &hostText);

struct ScriptQuery {
  std::string session;
  std::string platform;
  std::string product;
  int32_t magic = 0;
  int maxver = 0;
};

[[nodiscard]] std::string ScriptPath(const ScriptQuery &query, const HeraldSettings &settings);

// Asks the update script on a host text; kNone when it cannot be reached or
// gives no known answer.
[[nodiscard]] ScriptResult RequestUpdateScript(const std::string &hostText, const ScriptQuery &query,
                                               const HeraldSettings &settings);

}  // namespace herald
