// HTTP/1.0 exchanges with the update service over plain TCP, each bounded in
// time and size.
#include "UpdateClient.h"

#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>

#include "platform/unique_fd.h"

namespace herald {
namespace {

using Clock = std::chrono::steady_clock;

constexpr std::string_view kUserAgent = "HeraldWin64/1.0Build 70";

// Milliseconds left until the deadline, at least 0.
int Remaining(Clock::time_point deadline) {
  auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
  return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

bool WaitFor(int fd, short events, Clock::time_point deadline) {
  for (;;) {
    pollfd p{fd, events, 0};
    int n = poll(&p, 1, Remaining(deadline));
    if (n > 0) return true;
    if (n == 0 || errno != EINTR) return false;
  }
}

// The first IPv4 address of a host text: a dotted address as it is, any
// other text through the resolver.
bool LookUp(const std::string &host, uint16_t port, sockaddr_in &address) {
  if (host.empty()) return false;
  addrinfo hints{};
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo *found = nullptr;
  if (getaddrinfo(host.c_str(), nullptr, &hints, &found) != 0 || !found) return false;
  std::memcpy(&address, found->ai_addr, sizeof address);
  freeaddrinfo(found);
  address.sin_port = htons(port);
  return true;
}

bool ConnectWithin(int fd, const sockaddr_in &address, Clock::time_point deadline) {
  if (connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0) return true;
  if (errno != EINPROGRESS) return false;
  if (!WaitFor(fd, POLLOUT, deadline)) return false;
  int error = 0;
  socklen_t length = sizeof error;
  return getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) == 0 && error == 0;
}

bool SendAll(int fd, std::string_view data, Clock::time_point deadline) {
  while (!data.empty()) {
    ssize_t n = send(fd, data.data(), data.size(), MSG_NOSIGNAL);
    if (n > 0) {
      data.remove_prefix(static_cast<size_t>(n));
    } else if (n < 0 && errno != EINTR && errno != EAGAIN) {
      return false;
    } else if (n < 0 && errno == EAGAIN && !WaitFor(fd, POLLOUT, deadline)) {
      return false;
    }
  }
  return true;
}

// Receives until the peer closes. Each piece counts as text up to its first
// zero byte.
bool ReceiveAll(int fd, std::string &out, Clock::time_point deadline, size_t maxBytes) {
  char piece[511];
  for (;;) {
    if (!WaitFor(fd, POLLIN, deadline)) return false;
    ssize_t n = recv(fd, piece, sizeof piece, 0);
    if (n == 0) return true;
    if (n < 0) {
      if (errno == EINTR || errno == EAGAIN) continue;
      return !out.empty();  // a reset after the answer still leaves the answer
    }
    out.append(piece, strnlen(piece, static_cast<size_t>(n)));
    if (out.size() > maxBytes) return false;
  }
}

}  // namespace

std::optional<std::string> HttpExchange(const std::string &host, uint16_t port, const std::string &request,
                                        int timeoutMs, size_t maxBytes) {
  const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  sockaddr_in address{};
  if (!LookUp(host, port, address)) return std::nullopt;
  kx::UniqueFd socket(::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
  if (socket.get() < 0) return std::nullopt;
  std::string response;
  if (!ConnectWithin(socket.get(), address, deadline) || !SendAll(socket.get(), request, deadline) ||
      !ReceiveAll(socket.get(), response, deadline, maxBytes)) {
    return std::nullopt;
  }
  size_t blank = response.find("\r\n\r\n");
  return blank == std::string::npos ? std::string() : response.substr(blank + 4);
}

std::string HttpRequest(std::string_view path) {
  std::string request = "GET ";
  request += path;
  request += " HTTP/1.0\r\nUser-Agent: ";
  request += kUserAgent;
  request += "\r\n\r\n";
  return request;
}

std::string UrlEscape(std::string_view text) {
  static const char kDigits[] = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : text) {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
        c == '_' || c == '~') {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += kDigits[c >> 4];
      out += kDigits[c & 15];
    }
  }
  return out;
}

std::optional<std::vector<std::string>> ParseMirrorLinks(std::string_view body, size_t maxMirrors) {
  constexpr std::string_view kPrefix = "mirror_links:";
  if (body.substr(0, kPrefix.size()) != kPrefix) return std::nullopt;
  std::string rest;
  for (char c : body.substr(kPrefix.size())) {
    if (c != '\r' && c != '\n') rest += c;
  }
  std::vector<std::string> mirrors;
  size_t start = 0;
  while (start < rest.size() && mirrors.size() < maxMirrors) {
    size_t comma = rest.find(',', start);
    if (comma == std::string::npos) {
      mirrors.push_back(rest.substr(start));
      break;
    }
    mirrors.push_back(rest.substr(start, comma - start));
    start = comma + 1;
  }
  return mirrors;
}

std::optional<std::vector<std::string>> FetchMirrorLinks(const std::string &hostText,
                                                         const HeraldSettings &settings) {
  if (hostText.empty() || !settings.port) return std::nullopt;
  // Pointer-file host texts end with "/", which is not part of the host name.
  const std::string host = hostText.back() == '/' ? hostText.substr(0, hostText.size() - 1) : hostText;
  auto body = HttpExchange(host, *settings.port, HttpRequest(settings.pointerPath), settings.timeoutMs,
                           settings.maxResponseBytes);
  if (!body) return std::nullopt;
  return ParseMirrorLinks(*body, settings.maxMirrors);
}

ScriptResult JudgeScriptAnswer(std::string_view body, const std::string &hostText) {
  ScriptResult result;
  if (body == "ERROR_IN_PARAMS") {
    result.answer = Answer::kErrorInParams;
  } else if (body == "NO_UPDATES") {
    result.answer = Answer::kNoUpdates;
  } else if (body == "ERROR_NO_SERVICE") {
    result.answer = Answer::kErrorNoService;
  } else {
    static const struct {
      std::string_view prefix;
      uint32_t flags;
    } kOffers[] = {{"herald_upgrade:", 2}, {"herald_renewal:", 4}, {"herald_both:", 6}};
    for (const auto &offer : kOffers) {
      if (body.substr(0, offer.prefix.size()) != offer.prefix) continue;
      result.answer = Answer::kOffer;
      result.flags = offer.flags;
      // The answer names a path on the host that gave it; anything else
      // ("@other.example/x", ".other.example/x") would make the link name
      // another host, and the offer then comes without a link.
      const std::string_view path = body.substr(offer.prefix.size());
      if (path.empty() || path.front() == '/') result.link = "http://" + hostText + std::string(path);
      break;
    }
  }
  return result;
}

std::string ScriptPath(const ScriptQuery &query, const HeraldSettings &settings) {
  return settings.scriptPath + "?session=" + UrlEscape(query.session) +
         "&platform=" + UrlEscape(query.platform) + "&product=" + UrlEscape(query.product) +
         "&magic=" + std::to_string(query.magic) + "&maxver=" + std::to_string(query.maxver);
}

ScriptResult RequestUpdateScript(const std::string &hostText, const ScriptQuery &query,
                                 const HeraldSettings &settings) {
  if (!settings.port) return {};
  auto body = HttpExchange(hostText, *settings.port, HttpRequest(ScriptPath(query, settings)),
                           settings.timeoutMs, settings.maxResponseBytes);
  if (!body) return {};
  return JudgeScriptAnswer(*body, hostText);
}

}  // namespace herald
