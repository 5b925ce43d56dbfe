// HTTP/1.0 transfers over TCP, or over TLS for https, streamed into a
// temporary file that replaces the target only when the body is complete.
#include "preferences/UrlDownload.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/ascii_case.h"
#include "platform/folders.h"

namespace {

using Clock = std::chrono::steady_clock;

// Waits are cut into slices of this length, so that a cancel is seen soon.
constexpr int kSliceMs = 100;
// ReadHead tests this before each further read, so its buffer can pass the limit by one piece: at
// most 65536 + 16384 = 81920 bytes.
constexpr size_t kMaxHeaderBytes = 64 * 1024;

// Thrown at any depth of a transfer, also out of a tick that was told to cancel. Unwinding closes
// the connection and removes the temporary file, and ExecuteUrlDownload turns the text into the
// result's error message.
class TDownloadFailure : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Folds ASCII letters only, whatever the locale, as fits header names, schemes and host names.
bool EqualsNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (kx::AsciiToLower(static_cast<unsigned char>(a[i])) !=
        kx::AsciiToLower(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

std::optional<uint64_t> ParseLength(std::string_view text) {
  // Eighteen digits stay below 10^18 and so fit into 64 bits; the loop needs no overflow test.
  // Signs, blanks and an empty text give no value, so callers trim first.
  if (text.empty() || text.size() > 18) return std::nullopt;
  uint64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + static_cast<uint64_t>(c - '0');
  }
  return value;
}

std::optional<uint16_t> ParsePort(std::string_view text) {
  std::optional<uint64_t> port = ParseLength(text);
  // Port 0 is refused because a zero in TDownloadUrl::port means that the address named none;
  // Request and ResolveLocation test for that.
  if (!port || *port == 0 || *port > 65535) return std::nullopt;
  return static_cast<uint16_t>(*port);
}

// Host and optional port of an authority ("host", "host:80", "[::1]:8080").
bool ParseAuthority(std::string_view authority, TDownloadUrl &url) {
  std::string_view portText;
  if (!authority.empty() && authority.front() == '[') {
    size_t close = authority.find(']');
    if (close == std::string_view::npos) return false;
    // The host is kept without its brackets: "[::1]:8080" gives close = 4, host "::1" and rest
    // ":8080". Code that builds an address again has to put the brackets back when the host holds
    // a colon.
    url.host = std::string(authority.substr(1, close - 1));
    in6_addr probe{};
    if (inet_pton(AF_INET6, url.host.c_str(), &probe) != 1) return false;
    std::string_view rest = authority.substr(close + 1);
    if (!rest.empty()) {
      if (rest.front() != ':') return false;
      portText = rest.substr(1);
      if (portText.empty()) return false;
    }
  } else {
    size_t colon = authority.find(':');
    // Without a colon the position is npos and the whole authority becomes the host. An IPv6
    // address without brackets is cut at its first colon: "::1" leaves an empty host and is
    // refused below.
    url.host = std::string(authority.substr(0, colon));
    if (colon != std::string_view::npos) {
      portText = authority.substr(colon + 1);
      // A colon with nothing after it is an error, not a request for the default port.
      if (portText.empty()) return false;
    }
  }
  if (url.host.empty()) return false;
  if (!portText.empty()) {
    auto port = ParsePort(portText);
    if (!port) return false;
    url.port = *port;
  }
  return true;
}

// ---- the connection ----------------------------------------------------------

class TConnection {
 public:
  TConnection() = default;
  // The TLS objects go before the descriptor they use. SSL_set_fd does not hand over ownership of
  // the descriptor, so it is closed here; this also cleans up when Open throws halfway.
  ~TConnection() {
    if (ssl_) SSL_free(ssl_);
    if (context_) SSL_CTX_free(context_);
    if (fd_ >= 0) close(fd_);
  }
  TConnection(const TConnection &) = delete;
  TConnection &operator=(const TConnection &) = delete;

  // tick runs at least every slice while waiting; it may throw to cancel.
  template <class Tick>
  void Open(const TDownloadUrl &url, const TUrlDownloadLimits &limits, Tick &&tick) {
    Connect(url, limits, tick);
    if (url.https) StartTls(url, limits, tick);
  }

  template <class Tick>
  void SendAll(std::string_view data, int timeoutMs, Tick &&tick) {
    // One deadline covers the whole request and is not renewed by progress, unlike the idle limit
    // in Receive, which starts afresh with each call.
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!data.empty()) {
      ssize_t n = 0;
      short wait = POLLOUT;
      if (ssl_) {
        n = SSL_write(ssl_, data.data(), static_cast<int>(data.size()));
        // A TLS write may have to read first, so TlsWait, not the direction of the call, decides
        // which event to poll for.
        if (n <= 0) wait = TlsWait(static_cast<int>(n), "sending the request");
      } else {
        // MSG_NOSIGNAL turns a connection closed by the server into an EPIPE error; otherwise
        // SIGPIPE could end the program.
        n = send(fd_, data.data(), data.size(), MSG_NOSIGNAL);
        if (n < 0 && errno != EAGAIN && errno != EINTR)
          throw TDownloadFailure(std::string("Sending the request failed: ") + std::strerror(errno));
      }
      if (n > 0) {
        data.remove_prefix(static_cast<size_t>(n));
        continue;
      }
      WaitSlice(wait, deadline, tick, "The server did not accept the request in time.");
    }
  }

  // Up to size bytes; 0 at the end of the data. Fails when nothing arrives
  // for idleTimeoutMs.
  template <class Tick>
  size_t Receive(char *buffer, size_t size, int idleTimeoutMs, Tick &&tick) {
    // Each call gets a new deadline, so a long transfer may go on as long as no single gap lasts
    // idleTimeoutMs.
    const auto deadline = Clock::now() + std::chrono::milliseconds(idleTimeoutMs);
    for (;;) {
      short wait = POLLIN;
      if (ssl_) {
        int n = SSL_read(ssl_, buffer, static_cast<int>(size));
        if (n > 0) return static_cast<size_t>(n);
        int error = SSL_get_error(ssl_, n);
        if (error == SSL_ERROR_ZERO_RETURN) return 0;
        // The peer dropped the connection without a TLS close. That counts as the end of the data
        // here, but it is remembered: ReadBody accepts it if the announced length was reached and
        // refuses it if no length was given.
        if (error == SSL_ERROR_SSL &&
            ERR_GET_REASON(ERR_peek_error()) == SSL_R_UNEXPECTED_EOF_WHILE_READING) {
          ERR_clear_error();
          uncleanEnd_ = true;
          return 0;
        }
        wait = TlsWait(n, "receiving");
      } else {
        ssize_t n = recv(fd_, buffer, size, 0);
        // A result of 0 is the orderly end of a TCP stream and is passed on as such; a socket with
        // no data yet reports EAGAIN instead.
        if (n >= 0) return static_cast<size_t>(n);
        if (errno != EAGAIN && errno != EINTR)
          throw TDownloadFailure(std::string("Receiving failed: ") + std::strerror(errno));
      }
      WaitSlice(
          wait, deadline, tick,
          "No data arrived within " + std::to_string(idleTimeoutMs) + " ms; the transfer was given up.");
    }
  }

  // True when a TLS peer closed the connection without saying so.
  [[nodiscard]] bool UncleanEnd() const { return uncleanEnd_; }

 private:
  // Waits for the socket for one slice at most and then returns whether or not it is ready; the
  // callers loop and try their operation again. With 250 ms left and no event, the waits are about
  // 100, 100 and 50 ms, with a tick after each.
  template <class Tick>
  void WaitSlice(short events, Clock::time_point deadline, Tick &tick, const std::string &timeoutMessage) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) throw TDownloadFailure(timeoutMessage);
    pollfd p{fd_, events, 0};
    int n = poll(&p, 1, static_cast<int>(std::min<long long>(left, kSliceMs)));
    if (n < 0 && errno != EINTR)
      throw TDownloadFailure(std::string("Waiting failed: ") + std::strerror(errno));
    tick();
  }

  // What a TLS call that did not complete waits for; throws on real errors.
  short TlsWait(int result, const char *during) {
    int error = SSL_get_error(ssl_, result);
    // Neither case is an error on a non-blocking socket: the same call has to be repeated once the
    // socket is ready.
    if (error == SSL_ERROR_WANT_READ) return POLLIN;
    if (error == SSL_ERROR_WANT_WRITE) return POLLOUT;
    char text[256] = "connection closed";
    // The error queue can be empty, for instance when the connection just broke; the preset text
    // then serves as the reason. Clearing the queue keeps old entries from colouring the next
    // SSL_get_error.
    unsigned long code = ERR_get_error();
    if (code != 0) ERR_error_string_n(code, text, sizeof text);
    ERR_clear_error();
    throw TDownloadFailure(std::string("TLS error while ") + during + ": " + text);
  }

  template <class Tick>
  void Connect(const TDownloadUrl &url, const TUrlDownloadLimits &limits, Tick &tick) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo *found = nullptr;
    std::string service = std::to_string(url.EffectivePort());
    if (getaddrinfo(url.host.c_str(), service.c_str(), &hints, &found) != 0 || !found)
      throw TDownloadFailure("The host " + url.host + " could not be found.");
    // Frees the address list on each way out, including a tick that throws during the wait.
    std::unique_ptr<addrinfo, decltype(&freeaddrinfo)> list(found, freeaddrinfo);
    // The deadline is shared by all addresses of the host, so a name with several addresses does
    // not multiply the time allowed.
    const auto deadline = Clock::now() + std::chrono::milliseconds(limits.connectTimeoutMs);
    for (addrinfo *a = found; a; a = a->ai_next) {
      fd_ = socket(a->ai_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
      if (fd_ < 0) continue;
      // The socket is non-blocking, so connect normally reports EINPROGRESS and AwaitConnect
      // learns the outcome. On success fd_ stays open for the later steps; on failure it is closed
      // and reset before the next address is tried.
      if (connect(fd_, a->ai_addr, a->ai_addrlen) == 0 ||
          (errno == EINPROGRESS && AwaitConnect(deadline, tick)))
        return;
      close(fd_);
      fd_ = -1;
    }
    throw TDownloadFailure("Could not connect to " + url.host + " port " + service + ".");
  }

  template <class Tick>
  bool AwaitConnect(Clock::time_point deadline, Tick &tick) {
    for (;;) {
      auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
      if (left <= 0) return false;
      pollfd p{fd_, POLLOUT, 0};
      int n = poll(&p, 1, static_cast<int>(std::min<long long>(left, kSliceMs)));
      tick();
      if (n > 0) {
        // A socket also becomes writable when its connect failed; SO_ERROR tells the two apart.
        int error = 0;
        socklen_t length = sizeof error;
        return getsockopt(fd_, SOL_SOCKET, SO_ERROR, &error, &length) == 0 && error == 0;
      }
    }
  }

  template <class Tick>
  void StartTls(const TDownloadUrl &url, const TUrlDownloadLimits &limits, Tick &tick) {
    context_ = SSL_CTX_new(TLS_client_method());
    if (!context_) throw TDownloadFailure("TLS is not available.");
    SSL_CTX_set_min_proto_version(context_, TLS1_2_VERSION);
    // With this mode the handshake itself fails when the certificate chain does not verify, so no
    // request is sent on such a connection.
    SSL_CTX_set_verify(context_, SSL_VERIFY_PEER, nullptr);
    // A caFile is added to the system's certificates and does not replace them. An empty name
    // skips that step.
    if (SSL_CTX_set_default_verify_paths(context_) != 1 ||
        (!limits.caFile.empty() &&
         SSL_CTX_load_verify_locations(context_, limits.caFile.c_str(), nullptr) != 1))
      throw TDownloadFailure("The trusted certificates could not be loaded.");
    ssl_ = SSL_new(context_);
    if (!ssl_ || SSL_set_fd(ssl_, fd_) != 1) throw TDownloadFailure("TLS is not available.");
    in6_addr probe6{};
    in_addr probe4{};
    bool literal = inet_pton(AF_INET6, url.host.c_str(), &probe6) == 1 ||
                   inet_pton(AF_INET, url.host.c_str(), &probe4) == 1;
    // A certificate lists IP addresses apart from DNS names, so a literal address is compared as
    // an address. The server name extension is left out for it, because that extension carries DNS
    // names only.
    if (literal) {
      X509_VERIFY_PARAM_set1_ip_asc(SSL_get0_param(ssl_), url.host.c_str());
    } else {
      SSL_set_tlsext_host_name(ssl_, url.host.c_str());
      SSL_set1_host(ssl_, url.host.c_str());
    }
    // The handshake has its own deadline: connecting and TLS together may take twice
    // connectTimeoutMs.
    const auto deadline = Clock::now() + std::chrono::milliseconds(limits.connectTimeoutMs);
    for (;;) {
      int n = SSL_connect(ssl_);
      if (n == 1) return;
      short wait = TlsWait(n, "connecting");
      WaitSlice(wait, deadline, tick, "The TLS handshake did not complete in time.");
    }
  }

  int fd_ = -1;
  SSL_CTX *context_ = nullptr;
  SSL *ssl_ = nullptr;
  bool uncleanEnd_ = false;
};

// ---- the target file ----------------------------------------------------------

// A temporary file beside the target, renamed over it by Commit and removed
// otherwise. It is named as every replacement's temporary, after the target
// and this process: one that a download killed midway left is removed by the
// next download of that file.
class TTemporaryFile {
 public:
  // Creates the file in the target's folder, because rename cannot move a file to another file
  // system. If this fails the constructor throws before there is a file to remove.
  explicit TTemporaryFile(const std::string &target) : target_(target) {
    kx::RemoveStaleTemporaries(target);
    path_ = target + ".tmp-" + std::to_string(getpid()) + "-XXXXXX";
    // mkostemp replaces the six X characters inside path_ itself, so path_ afterwards holds the
    // real name that Commit and the destructor need.
    fd_ = mkostemp(path_.data(), O_CLOEXEC);
    if (fd_ < 0) throw TDownloadFailure("The file " + target + " cannot be written: " + std::strerror(errno));
  }
  ~TTemporaryFile() {
    if (fd_ >= 0) close(fd_);
    // Until Commit has renamed the file, each way out, whether a failure or a cancel, removes it
    // and leaves the target as it was.
    if (!committed_) unlink(path_.c_str());
  }
  TTemporaryFile(const TTemporaryFile &) = delete;
  TTemporaryFile &operator=(const TTemporaryFile &) = delete;

  // write may take fewer bytes than offered, so the loop moves on by what was taken: of 65536
  // bytes with 40000 written, 25536 remain for the next turn.
  void Write(const char *data, size_t size) {
    while (size > 0) {
      ssize_t n = write(fd_, data, size);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0)
        throw TDownloadFailure("The file " + target_ + " cannot be written: " + std::strerror(errno));
      data += n;
      size -= static_cast<size_t>(n);
    }
  }
  void Commit() {
    if (fsync(fd_) != 0 || close(fd_) != 0) {
      fd_ = -1;
      throw TDownloadFailure("The file " + target_ + " cannot be written: " + std::strerror(errno));
    }
    // The descriptor is closed by now; resetting it keeps the destructor from closing a number
    // that may since belong to another file.
    fd_ = -1;
    // The rename comes after fsync and close, so the target's name never leads to content that was
    // not yet handed to the disk. It replaces an existing target in one step.
    if (rename(path_.c_str(), target_.c_str()) != 0)
      throw TDownloadFailure("The file " + target_ + " cannot be replaced: " + std::strerror(errno));
    committed_ = true;
  }

 private:
  std::string target_;
  std::string path_;
  int fd_ = -1;
  bool committed_ = false;
};

// ---- the exchange -------------------------------------------------------------

struct TResponseHead {
  int status = 0;
  std::string reason;
  // No value means that the server gave no length; a value of 0 is an announced empty body.
  // ReadBody treats the two differently.
  std::optional<uint64_t> contentLength;
  std::string location;
  std::string transferEncoding;
};

std::string_view Trim(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  // A carriage return is removed at the end only: lines are split at the line feed, and this drops
  // what is left of a CR LF pair.
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r'))
    text.remove_suffix(1);
  return text;
}

TResponseHead ParseHead(std::string_view head) {
  TResponseHead result;
  size_t lineEnd = head.find('\n');
  std::string_view statusLine = Trim(head.substr(0, lineEnd));
  // The size test makes the fixed positions below valid. In "HTTP/1.1 200 OK" position 8 is the
  // blank, 9 to 11 hold "200", and the reason starts at 12.
  if (statusLine.substr(0, 5) != "HTTP/" || statusLine.size() < 12 || statusLine[8] != ' ')
    throw TDownloadFailure("The server's answer is not HTTP.");
  auto code = ParseLength(statusLine.substr(9, 3));
  if (!code) throw TDownloadFailure("The server's answer is not HTTP.");
  result.status = static_cast<int>(*code);
  result.reason = std::string(Trim(statusLine.substr(12)));
  while (lineEnd != std::string_view::npos) {
    size_t start = lineEnd + 1;
    lineEnd = head.find('\n', start);
    std::string_view line =
        Trim(head.substr(start, lineEnd == std::string_view::npos ? head.npos : lineEnd - start));
    size_t colon = line.find(':');
    // A line without a colon is passed over, not refused.
    if (colon == std::string_view::npos) continue;
    std::string_view name = Trim(line.substr(0, colon)), value = Trim(line.substr(colon + 1));
    if (EqualsNoCase(name, "Content-Length")) {
      auto length = ParseLength(value);
      // Equal repeated lengths are accepted, but two different ones leave the end of the body
      // undecided and fail the transfer.
      if (!length || (result.contentLength && *result.contentLength != *length))
        throw TDownloadFailure("The server announced no valid length.");
      result.contentLength = length;
    } else if (EqualsNoCase(name, "Location")) {
      result.location = std::string(value);
    } else if (EqualsNoCase(name, "Transfer-Encoding")) {
      result.transferEncoding = std::string(value);
    }
  }
  return result;
}

bool IsRedirect(int status) {
  return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

// The address a Location names, resolved against the current one.
std::optional<TDownloadUrl> ResolveLocation(const TDownloadUrl &base, const std::string &location) {
  if (location.find("://") != std::string::npos) return ParseDownloadUrl(location);
  std::string scheme = base.https ? "https:" : "http:";
  if (location.rfind("//", 0) == 0) return ParseDownloadUrl(scheme + location);
  // Rebuilds the authority from its parsed parts: the host was stored without brackets and needs
  // them again if it is an IPv6 address.
  std::string authority = base.host.find(':') != std::string::npos ? "[" + base.host + "]" : base.host;
  if (base.port) authority.append(":").append(std::to_string(base.port));
  std::string path = location;
  if (path.empty() || path.front() != '/') {
    // The query is cut off first, because it may contain slashes. From "/a/b.txt?x=/1" the folder
    // is "/a/", so the location "c.txt" becomes "/a/c.txt".
    std::string folder = base.target.substr(0, base.target.find('?'));
    path = folder.substr(0, folder.rfind('/') + 1) + path;
  }
  return ParseDownloadUrl(scheme + "//" + authority + path);
}

// One download from address to finished file. Run loops over the redirects with a new connection
// for each, ReadHead splits the header from the first bytes of the body, and ReadBody writes the
// rest. The counters and the status are members so that Tick can report them from any wait. An
// object serves one Run, since received_ is not reset.
class TTransfer {
 public:
  TTransfer(const TUrlDownloadLimits &limits, const TUrlDownloadProgress &progress)
      : limits_(limits), progress_(progress) {}

  uint64_t Run(const std::string &url, const std::string &fileName) {
    auto parsed = ParseDownloadUrl(url);
    if (!parsed) throw TDownloadFailure("The address \"" + url + "\" is not an http or https address.");
    TDownloadUrl current = *parsed;
    for (int redirects = 0;; ++redirects) {
      status_ = redirects == 0 ? dsConnecting : dsRedirecting;
      // Declared inside the loop, so the connection of a redirect is closed before the next one is
      // opened.
      TConnection connection;
      auto tick = [this] { Tick(); };
      Tick();
      connection.Open(current, limits_, tick);
      connection.SendAll(Request(current), limits_.idleTimeoutMs, tick);
      std::string buffered;
      TResponseHead head = ReadHead(connection, buffered);
      if (IsRedirect(head.status) && !head.location.empty()) {
        auto next = ResolveLocation(current, head.location);
        // The comparison is with the host of the first address, not of the previous hop, so a
        // chain of redirects cannot drift away step by step.
        if (!next || !EqualsNoCase(next->host, parsed->host))
          throw TDownloadFailure("The server redirected to another host (" + head.location +
                                 "); not followed.");
        // With maxRedirects at 5, five redirects are followed and the sixth fails.
        if (redirects >= limits_.maxRedirects) throw TDownloadFailure("The server redirected too often.");
        current = *next;
        continue;
      }
      // Other success codes fail as well, and so does a redirect without a Location; the body of
      // such an answer never reaches the target file.
      if (head.status != 200)
        throw TDownloadFailure("The server answered " + std::to_string(head.status) + " " + head.reason +
                               ".");
      return ReadBody(connection, head, buffered, fileName);
    }
  }

 private:
  // Reports progress and asks whether to go on. A cancel is thrown as a failure, so it leaves the
  // waiting loops by the same way as an error and with the same cleanup. The callback may be
  // empty.
  void Tick() {
    bool cancel = false;
    if (progress_) progress_(received_, expected_, status_, statusText_, cancel);
    if (cancel) throw TDownloadFailure("The download was aborted.");
  }

  // The port is named in Host only if the address gave one. The request asks for the connection to
  // be closed, so the end of the connection can mark the end of a body without a length.
  static std::string Request(const TDownloadUrl &url) {
    std::string host = url.host.find(':') != std::string::npos ? "[" + url.host + "]" : url.host;
    if (url.port) host += ":" + std::to_string(url.port);
    return "GET " + url.target + " HTTP/1.0\r\nHost: " + host +
           "\r\nUser-Agent: Vantage/2.0\r\nAccept: */*\r\nConnection: close\r\n\r\n";
  }

  TResponseHead ReadHead(TConnection &connection, std::string &buffered) {
    auto tick = [this] { Tick(); };
    char piece[16384];
    for (;;) {
      size_t end = buffered.find("\r\n\r\n");
      size_t skip = 4;
      // Servers that end lines with a bare line feed are accepted too; the separator to skip is
      // then two bytes long, not four.
      if (end == std::string::npos) {
        end = buffered.find("\n\n");
        skip = 2;
      }
      if (end != std::string::npos) {
        TResponseHead head = ParseHead(std::string_view(buffered).substr(0, end));
        // What follows the header is already part of the body; it stays in the buffer, and
        // ReadBody writes it before reading more.
        buffered.erase(0, end + skip);
        return head;
      }
      if (buffered.size() > kMaxHeaderBytes)
        throw TDownloadFailure("The server's answer has no end of header.");
      size_t n = connection.Receive(piece, sizeof piece, limits_.idleTimeoutMs, tick);
      if (n == 0) throw TDownloadFailure("The server closed the connection without an answer.");
      buffered.append(piece, n);
    }
  }

  uint64_t ReadBody(TConnection &connection, const TResponseHead &head, std::string &buffered,
                    const std::string &fileName) {
    // An encoding such as chunked puts its own size lines between the data, and these would be
    // written into the file.
    if (!head.transferEncoding.empty() && !EqualsNoCase(head.transferEncoding, "identity"))
      throw TDownloadFailure("The server's transfer encoding is not supported.");
    // An announced length over the limit fails before a temporary file is created.
    if (head.contentLength && *head.contentLength > limits_.maxBytes) throw TooLarge();
    // 0 tells the progress callback that the total is unknown.
    expected_ = head.contentLength.value_or(0);
    status_ = dsBeginDownloadData;
    TTemporaryFile file(fileName);
    auto tick = [this] { Tick(); };
    char piece[65536];
    // The first turn of the loop handles the bytes left over from ReadHead, possibly none; later
    // turns handle what Receive brings.
    size_t n = buffered.size();
    const char *data = buffered.data();
    for (;;) {
      if (n > 0) {
        received_ += n;
        // The count is raised and tested before the write, so the piece that passes the limit is
        // not written. Without an announced length this is the only check on the size.
        if (received_ > limits_.maxBytes || (head.contentLength && received_ > *head.contentLength))
          throw TooLarge();
        file.Write(data, n);
        // The first piece is still reported as dsBeginDownloadData; the status changes after this
        // call.
        Tick();
        status_ = dsDownloadingData;
      }
      // Stops as soon as the announced bytes are in, without waiting for the server to close. A
      // length of 0 ends here in the first turn and gives an empty file.
      if (head.contentLength && received_ == *head.contentLength) break;
      n = connection.Receive(piece, sizeof piece, limits_.idleTimeoutMs, tick);
      data = piece;
      if (n == 0) break;
    }
    if (head.contentLength && received_ < *head.contentLength)
      throw TDownloadFailure("The transfer ended after " + std::to_string(received_) + " of " +
                             std::to_string(*head.contentLength) + " bytes.");
    // Without a length the TLS close is the only sign that the body is whole, so an end without it
    // counts as a failure.
    if (!head.contentLength && connection.UncleanEnd())
      throw TDownloadFailure("The connection ended without its TLS close; the data may be incomplete.");
    file.Commit();
    status_ = dsEndDownloadData;
    Tick();
    return received_;
  }

  TDownloadFailure TooLarge() const {
    return TDownloadFailure("The data exceeds the limit of " + std::to_string(limits_.maxBytes) + " bytes.");
  }

  // Both are references to the caller's objects, which have to outlive the transfer.
  const TUrlDownloadLimits &limits_;
  const TUrlDownloadProgress &progress_;
  uint64_t received_ = 0;
  uint64_t expected_ = 0;
  TUrlDownloadStatus status_ = dsFindingResource;
  std::string statusText_;
};

}  // namespace

std::optional<TDownloadUrl> ParseDownloadUrl(const std::string &url) {
  // Control characters and blanks are refused because host and target are copied into the request:
  // a line break would end the request line early, and a blank would split it.
  for (unsigned char c : url)
    if (c <= 0x20 || c == 0x7F) return std::nullopt;
  size_t schemeEnd = url.find("://");
  if (schemeEnd == std::string::npos) return std::nullopt;
  TDownloadUrl result;
  std::string_view scheme = std::string_view(url).substr(0, schemeEnd);
  if (EqualsNoCase(scheme, "https"))
    result.https = true;
  else if (!EqualsNoCase(scheme, "http"))
    return std::nullopt;
  std::string_view rest = std::string_view(url).substr(schemeEnd + 3);
  size_t authorityEnd = rest.find_first_of("/?#");
  std::string_view authority = rest.substr(0, authorityEnd);
  // An address with a user name or password before the host is refused as a whole.
  if (authority.find('@') != std::string_view::npos || !ParseAuthority(authority, result))
    return std::nullopt;
  std::string_view target = authorityEnd == std::string_view::npos ? "" : rest.substr(authorityEnd);
  target = target.substr(0, target.find('#'));
  result.target.assign(target.empty() || target.front() != '/' ? "/" : "").append(target);
  return result;
}

// Reports failures in the result and lets no standard exception out, including one thrown by the
// progress callback. succeeded is set last, after Run has returned, so it is true only for a
// transfer that came to its end.
TUrlDownloadResult ExecuteUrlDownload(const std::string &url, const std::string &fileName,
                                      const TUrlDownloadLimits &limits,
                                      const TUrlDownloadProgress &progress) {
  TUrlDownloadResult result;
  try {
    TTransfer transfer(limits, progress);
    result.bytes = transfer.Run(url, fileName);
    result.succeeded = true;
  } catch (const TDownloadFailure &failure) {
    result.errorMessage = failure.what();
  } catch (const std::exception &error) {
    result.errorMessage = error.what();
  }
  return result;
}
