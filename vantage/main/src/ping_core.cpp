// Ping, IPv6 ping and trace route without the window: ICMP echo on Linux
// ICMP datagram sockets (raw sockets where the process may open them), the
// settings rules and the three runs.
#include <arpa/inet.h>
#include <linux/errqueue.h>
#include <netdb.h>
#include <netinet/icmp6.h>
#include <netinet/ip.h>
#include <netinet/ip_icmp.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstring>

#include "common/StaticFunctions.h"
#include "main/PingCore.h"
#include "platform/icmp.h"
#include "platform/winsock.h"

namespace {

// An echo message begins with type, code, checksum, identifier and sequence, 8 bytes together, in
// both families.
constexpr size_t kEchoHeader = 8;
// Results carry the Windows IP status numbers, which IcmpStatusText turns into words.
constexpr uint32_t kTimedOut = 11010;
constexpr uint32_t kTooBig = 11009;
constexpr uint32_t kTtlExpired = 11013;
constexpr uint32_t kGeneralFailure = 11050;

uint64_t NowUs() {
  return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::microseconds>(
                                   std::chrono::steady_clock::now().time_since_epoch())
                                   .count());
}

// Reads two bytes in network order whatever the order of the machine: 0x01 0x02 gives 0x0102.
uint16_t Get16(const uint8_t *p) {
  return static_cast<uint16_t>(p[0] << 8 | p[1]);
}

// The Internet checksum: the sum of the 16-bit words with the carries folded back in, then
// inverted. The checksum field itself must be zero meanwhile. The bytes 08 00 00 00 12 34 00 01
// add up to 0x1A35 and give 0xE5CA.
uint16_t Checksum(const uint8_t *p, size_t n) {
  uint32_t sum = 0;
  for (size_t i = 0; i + 1 < n; i += 2) sum += Get16(p + i);
  // An odd last byte counts as the high half of a word padded with zero, so 0x41 adds 0x4100.
  if (n & 1) sum += static_cast<uint32_t>(p[n - 1]) << 8;
  while (sum >> 16) sum = (sum & 0xFFFF) + (sum >> 16);
  return static_cast<uint16_t>(~sum);
}

// One datagram read with its ancillary data: the payload buffer, the control
// buffer and the sender, wired into one message header. The header points
// into the object itself, so it is neither copied nor moved.
template <size_t PayloadSize, size_t ControlSize>
struct TDatagramRead {
  // Not initialised: after a read only as many bytes as Receive returned hold data.
  uint8_t payload[PayloadSize];
  uint8_t control[ControlSize];
  sockaddr_storage from{};
  iovec io{payload, sizeof payload};
  msghdr msg{};

  TDatagramRead() {
    msg.msg_name = &from;
    msg.msg_namelen = sizeof from;
    msg.msg_iov = &io;
    msg.msg_iovlen = 1;
    msg.msg_control = control;
    msg.msg_controllen = sizeof control;
  }
  TDatagramRead(const TDatagramRead &) = delete;
  TDatagramRead &operator=(const TDatagramRead &) = delete;

  // For one read per object. recvmsg overwrites the name and control lengths in the header with
  // what it delivered, so a second read would start with shrunken buffers.
  ssize_t Receive(int fd, int flags) { return recvmsg(fd, &msg, flags); }
};

// The IP status of an ICMP error (type and code) of either family.
uint32_t StatusOfIcmpError(bool v6, uint8_t type, uint8_t code) {
  if (v6) {
    switch (type) {
      case ICMP6_DST_UNREACH:
        // Codes without a case of their own count as an unreachable host. The IPv4 branch below
        // does the same in its default.
        return code == ICMP6_DST_UNREACH_NOROUTE  ? 11002
               : code == ICMP6_DST_UNREACH_ADMIN  ? 11004
               : code == ICMP6_DST_UNREACH_NOPORT ? 11005
                                                  : 11003;
      case ICMP6_PACKET_TOO_BIG:
        return kTooBig;
      case ICMP6_TIME_EXCEEDED:
        return kTtlExpired;
      case ICMP6_PARAM_PROB:
        return 11015;
      default:
        return kGeneralFailure;
    }
  }
  switch (type) {
    case ICMP_DEST_UNREACH:
      switch (code) {
        case ICMP_NET_UNREACH:
          return 11002;
        case ICMP_PROT_UNREACH:
          return 11004;
        case ICMP_PORT_UNREACH:
          return 11005;
        case ICMP_FRAG_NEEDED:
          return kTooBig;
        default:
          return 11003;
      }
    case ICMP_TIME_EXCEEDED:
      // Code 0 means the hop limit ran out on the way, which trace route lives on. The other code
      // means fragments were not put together in time, and must not look like a normal hop.
      return code == 0 ? kTtlExpired : 11014;
    case ICMP_PARAMETERPROB:
      return 11015;
    case ICMP_SOURCE_QUENCH:
      return 11016;
    default:
      return kGeneralFailure;
  }
}

// One ICMP socket of one family.
class TSystemIcmp : public IIcmpEcho {
 public:
  // Takes over the descriptor: the destructor closes it, or UseSource when it replaces it.
  TSystemIcmp(int fd, int family, bool raw) : fd_(fd), family_(family), raw_(raw) {
    // Mixing in the descriptor gives two sockets open at once in one process different
    // identifiers: process 0x1234 with descriptor 5 gives 0x1231. It is set before Setup, which
    // hands it to the raw filter, and stays the same when the socket is replaced.
    identifier_ = static_cast<uint16_t>(getpid() ^ fd);
    Setup();
  }
  ~TSystemIcmp() override { close(fd_); }
  TSystemIcmp(const TSystemIcmp &) = delete;
  TSystemIcmp &operator=(const TSystemIcmp &) = delete;

  // In the result, ok means that some answer came: status 0 is an echo reply, any other status an
  // ICMP error sent by a host or router. With ok false there was no answer, and error holds the
  // reason, which may also be a socket error from UseSource.
  TEchoResult Echo(const sockaddr_storage &destination, const std::vector<uint8_t> &data,
                   const TEchoOptions &options, uint32_t timeoutMs) override {
    TEchoResult result;
    if (destination.ss_family != family_) {
      result.error = kGeneralFailure;
      return result;
    }
    if (const int error = UseSource(options.source); error != 0) {
      result.error = static_cast<uint32_t>(error);
      return result;
    }
    return Send(destination, data, options, timeoutMs);
  }

 private:
  void Setup() {
    // Other programs' echo replies and the errors about everybody's
    // datagrams (a stream of port-unreachable messages on a busy host,
    // unlimited on the loopback interface) would fill a raw socket's queue
    // between requests and push out the reply awaited.
    if (raw_) (void)kx::FilterRawIcmpEcho(fd_, family_, identifier_);
    // Asks for the hop limit of each received packet as ancillary data, which Receive reads. The
    // error option is for datagram sockets, where the kernel queues ICMP errors for ReadError; a
    // raw socket gets those errors as ordinary messages and Receive parses them.
    const int on = 1;
    if (family_ == AF_INET) {
      (void)setsockopt(fd_, IPPROTO_IP, IP_RECVTTL, &on, sizeof on);
      if (!raw_) (void)setsockopt(fd_, IPPROTO_IP, IP_RECVERR, &on, sizeof on);
    } else {
      (void)setsockopt(fd_, IPPROTO_IPV6, IPV6_RECVHOPLIMIT, &on, sizeof on);
      if (!raw_) (void)setsockopt(fd_, IPPROTO_IPV6, IPV6_RECVERR, &on, sizeof on);
      if (raw_) {
        icmp6_filter filter;
        // Everything is blocked first, then the echo reply and the four error types are let
        // through. These are the types Receive understands, so a new one has to be added in both
        // places.
        ICMP6_FILTER_SETBLOCKALL(&filter);
        for (int type : {ICMP6_ECHO_REPLY, ICMP6_DST_UNREACH, ICMP6_PACKET_TOO_BIG, ICMP6_TIME_EXCEEDED,
                         ICMP6_PARAM_PROB})
          ICMP6_FILTER_SETPASS(type, &filter);
        (void)setsockopt(fd_, IPPROTO_ICMPV6, ICMP6_FILTER, &filter, sizeof filter);
      }
    }
  }

  // The socket leaves from the source address: a socket bound elsewhere is
  // replaced by a fresh one. 0, or the socket error of an address the system
  // refuses.
  int UseSource(const sockaddr_storage &source) {
    // A source of another family counts as "any", so IsAny sees only addresses of this socket's
    // family.
    const bool any = source.ss_family != family_ || IsAny(source);
    // The socket is kept when no source is wanted and it is unbound, or when it is already bound
    // to the wanted one. In the other cases it has to be replaced, since a binding cannot be taken
    // back.
    if (any ? !bound_ : (bound_ && SameHost(source, boundTo_))) return 0;
    const int protocol =
        family_ == AF_INET ? static_cast<int>(IPPROTO_ICMP) : static_cast<int>(IPPROTO_ICMPV6);
    const int fd = socket(family_, (raw_ ? SOCK_RAW : SOCK_DGRAM) | SOCK_CLOEXEC, protocol);
    // The old socket is closed only after the new one exists, so a failure here leaves the object
    // usable as it was.
    if (fd < 0) return kx::WsaErrorFromErrno(errno);
    close(fd_);
    fd_ = fd;
    bound_ = false;
    // The options belong to the socket, so the fresh one needs all of them again.
    Setup();
    if (any) return 0;
    const socklen_t length = family_ == AF_INET ? sizeof(sockaddr_in) : sizeof(sockaddr_in6);
    // When the bind fails, the fresh socket stays in use unbound. A later request without a source
    // can use it, and one with a source opens a new socket and tries again.
    if (bind(fd_, reinterpret_cast<const sockaddr *>(&source), length) != 0)
      return kx::WsaErrorFromErrno(errno);
    bound_ = true;
    boundTo_ = source;
    return 0;
  }

  // Reads anything that is not IPv4 as IPv6, so the caller has to check the family first.
  static bool IsAny(const sockaddr_storage &address) {
    if (address.ss_family == AF_INET)
      return reinterpret_cast<const sockaddr_in &>(address).sin_addr.s_addr == htonl(INADDR_ANY);
    return IN6_IS_ADDR_UNSPECIFIED(&reinterpret_cast<const sockaddr_in6 &>(address).sin6_addr);
  }
  static bool SameHost(const sockaddr_storage &a, const sockaddr_storage &b) {
    if (a.ss_family != b.ss_family) return false;
    if (a.ss_family == AF_INET)
      return reinterpret_cast<const sockaddr_in &>(a).sin_addr.s_addr ==
             reinterpret_cast<const sockaddr_in &>(b).sin_addr.s_addr;
    const auto &x = reinterpret_cast<const sockaddr_in6 &>(a);
    const auto &y = reinterpret_cast<const sockaddr_in6 &>(b);
    // The scope counts too: the same link-local address on two interfaces names two different
    // hosts.
    return IN6_ARE_ADDR_EQUAL(&x.sin6_addr, &y.sin6_addr) && x.sin6_scope_id == y.sin6_scope_id;
  }

  // Sends one request and waits for the answer to this request only. Answers that do not match are
  // read and dropped, and the wait goes on with the time that is left.
  TEchoResult Send(const sockaddr_storage &destination, const std::vector<uint8_t> &data,
                   const TEchoOptions &options, uint32_t timeoutMs) {
    TEchoResult result;
    SetOptions(options);
    // Each request gets a new number, by which ReadError and Receive tell its answer from a late
    // one to an earlier request. After 65535 it goes on with 0.
    const uint16_t sequence = ++sequence_;
    // Filled with zeros, so the checksum bytes are zero when the sum is taken below.
    std::vector<uint8_t> packet(kEchoHeader + data.size(), 0);
    packet[0] = family_ == AF_INET ? ICMP_ECHO : ICMP6_ECHO_REQUEST;
    // On a datagram socket the kernel puts its own identifier here and delivers only matching
    // replies, which is why Receive compares it on raw sockets alone.
    packet[4] = static_cast<uint8_t>(identifier_ >> 8);
    packet[5] = static_cast<uint8_t>(identifier_);
    packet[6] = static_cast<uint8_t>(sequence >> 8);
    packet[7] = static_cast<uint8_t>(sequence);
    if (!data.empty()) std::memcpy(packet.data() + kEchoHeader, data.data(), data.size());
    // Only a raw IPv4 socket needs the sum from us; the kernel fills it in for datagram sockets
    // and for ICMPv6. It covers the data, so it comes after the copy above.
    if (family_ == AF_INET && raw_) {
      const uint16_t sum = Checksum(packet.data(), packet.size());
      packet[2] = static_cast<uint8_t>(sum >> 8);
      packet[3] = static_cast<uint8_t>(sum);
    }
    // Before the clock starts, so the clearing does not count as round trip, and before the
    // request leaves, so it cannot throw away the answer.
    DrainStale();
    const uint64_t startUs = NowUs();
    const socklen_t length = family_ == AF_INET ? sizeof(sockaddr_in) : sizeof(sockaddr_in6);
    if (sendto(fd_, packet.data(), packet.size(), 0, reinterpret_cast<const sockaddr *>(&destination),
               length) < 0) {
      result.error = errno == EMSGSIZE       ? kTooBig
                     : errno == ENETUNREACH  ? 11002
                     : errno == EHOSTUNREACH ? 11003
                                             : kGeneralFailure;
      return result;
    }
    // The wait is measured in microseconds: a millisecond count that ticks
    // just after the request would end a short wait before it began. Once
    // the time is up, what has already come is still read (a bounded number
    // of times: others' answers may be queued before ours). A time-out of 0
    // sends without reading anything.
    const uint64_t deadline = startUs + uint64_t{timeoutMs} * 1000;
    for (int late = 0; timeoutMs > 0 && late < 64;) {
      const uint64_t now = NowUs();
      const bool over = now >= deadline;
      if (over) ++late;
      pollfd p{fd_, POLLIN, 0};
      // Rounded up to whole milliseconds: with 400 microseconds left the wait is 1 ms, where
      // rounding down would give 0 and spin until the deadline.
      const int wait = over ? 0 : static_cast<int>((deadline - now + 999) / 1000);
      if (poll(&p, 1, wait) <= 0) {
        if (over) break;
        // The wait ended early or was interrupted by a signal; the next turn works out the
        // remaining time again.
        continue;
      }
      // Whole milliseconds of the time that passed: the difference of two
      // millisecond counts would call an answer of a few microseconds 1 ms
      // old whenever the count ticked in between.
      result.roundTripMs = static_cast<uint32_t>((NowUs() - startUs) / 1000);
      // The error queue is tried first. When the error belongs to another request, a datagram that
      // is also waiting still gets its turn on the next line.
      if ((p.revents & POLLERR) && ReadError(sequence, &result)) return result;
      if ((p.revents & POLLIN) && Receive(sequence, &result)) return result;
    }
    // Clears the round trip time that a rejected answer may have left behind.
    result = TEchoResult{};
    result.error = kTimedOut;
    return result;
  }

  void SetOptions(const TEchoOptions &options) {
    const int ttl = options.ttl;
    if (family_ == AF_INET) {
      (void)setsockopt(fd_, IPPROTO_IP, IP_TTL, &ttl, sizeof ttl);
      // With DO the packet carries the don't-fragment flag and the system refuses one too large
      // for the path, which Send reports as too big. With DONT the routers may split it.
      const int pmtu = options.dontFragment ? IP_PMTUDISC_DO : IP_PMTUDISC_DONT;
      (void)setsockopt(fd_, IPPROTO_IP, IP_MTU_DISCOVER, &pmtu, sizeof pmtu);
    } else {
      (void)setsockopt(fd_, IPPROTO_IPV6, IPV6_UNICAST_HOPS, &ttl, sizeof ttl);
      const int df = options.dontFragment ? 1 : 0;
      (void)setsockopt(fd_, IPPROTO_IPV6, IPV6_DONTFRAG, &df, sizeof df);
    }
  }

  // Drops what earlier requests left queued: answers and errors that came
  // after their request gave up (a burst to a silent host brings its
  // unreachable errors seconds later). A full queue would drop the answer of
  // the next request. Bounded, as the queue holds at most its buffer's worth.
  void DrainStale() {
    // A longer datagram is cut to this size but still leaves the queue, and its content does not
    // matter here.
    uint8_t buffer[2048];
    for (int i = 0; i < 4096; ++i) {
      if (recv(fd_, buffer, sizeof buffer, MSG_DONTWAIT) >= 0) continue;
      // A datagram socket reports a queued error once, as the error of a read.
      if (errno == EAGAIN || errno == EWOULDBLOCK || raw_) break;
    }
    // The error queue was switched on in Setup for datagram sockets only.
    if (raw_) return;
    for (int i = 0; i < 4096; ++i) {
      // A new object for each turn, since a read changes the lengths in the header.
      TDatagramRead<2048, 512> read;
      if (read.Receive(fd_, MSG_ERRQUEUE | MSG_DONTWAIT) < 0) break;
    }
  }

  // An ICMP error about one of our requests from the error queue of a
  // datagram socket (the quoted echo header names the sequence).
  bool ReadError(uint32_t sequence, TEchoResult *result) {
    TDatagramRead<2048, 512> read;
    const ssize_t n = read.Receive(fd_, MSG_ERRQUEUE | MSG_DONTWAIT);
    if (n < 0) return false;
    const uint8_t *quoted = read.payload;
    // The payload is the start of our own packet as it was sent, so the sequence lies at offset 6,
    // as in Send.
    if (sequence > 0xFFFF || static_cast<size_t>(n) < kEchoHeader || Get16(quoted + 6) != sequence)
      return false;
    for (cmsghdr *c = CMSG_FIRSTHDR(&read.msg); c; c = CMSG_NXTHDR(&read.msg, c)) {
      const bool v4 = c->cmsg_level == IPPROTO_IP && c->cmsg_type == IP_RECVERR;
      const bool v6 = c->cmsg_level == IPPROTO_IPV6 && c->cmsg_type == IPV6_RECVERR;
      if (!v4 && !v6) continue;
      sock_extended_err err;
      std::memcpy(&err, CMSG_DATA(c), sizeof err);
      // The system itself found the packet too large and no router answered, so this is an error
      // and not a reply.
      if (err.ee_origin == SO_EE_ORIGIN_LOCAL && err.ee_errno == EMSGSIZE) {
        *result = TEchoResult{};
        result->error = kTooBig;
        return true;
      }
      if (err.ee_origin != SO_EE_ORIGIN_ICMP && err.ee_origin != SO_EE_ORIGIN_ICMP6) continue;
      // An error sent by a router is an answer too: it has a sender and a status, and trace route
      // depends on both.
      result->ok = true;
      result->status = StatusOfIcmpError(v6, err.ee_type, err.ee_code);
      // The sender's address lies directly behind the error structure in the control buffer. It
      // has to be taken from there, since the copy above holds the structure alone.
      const auto *offender = SO_EE_OFFENDER(reinterpret_cast<sock_extended_err *>(CMSG_DATA(c)));
      std::memcpy(&result->source, offender, v6 ? sizeof(sockaddr_in6) : sizeof(sockaddr_in));
      return true;
    }
    return false;
  }

  // Reads one datagram and returns true when it answers the given request, by a reply or, on a raw
  // socket, by an error that quotes it. False makes Send go on waiting. The result is written only
  // on a match.
  bool Receive(uint32_t sequence, TEchoResult *result) {
    TDatagramRead<65536, 256> read;
    const ssize_t got = read.Receive(fd_, MSG_DONTWAIT);
    if (got <= 0) return false;
    size_t n = static_cast<size_t>(got);
    const uint8_t *p = read.payload;
    uint32_t ttl = 0;
    if (family_ == AF_INET && raw_) {
      // A raw IPv4 socket hands over the IP header too.
      if (n < 20) return false;
      // The low four bits of the first byte give the header length in 32-bit words: 0x45 means 5
      // words, 20 bytes. A smaller value or one beyond the data read is rejected, as the offsets
      // below would be wrong.
      const size_t header = static_cast<size_t>(p[0] & 0x0F) * 4;
      if (header < 20 || n < header) return false;
      ttl = p[8];
      p += header;
      n -= header;
    }
    // Datagram and IPv6 sockets do not deliver the IP header, so this is where their hop limit
    // comes from. When nothing is attached, the value stays as it was, 0 for those sockets.
    for (cmsghdr *c = CMSG_FIRSTHDR(&read.msg); c; c = CMSG_NXTHDR(&read.msg, c)) {
      int value = 0;
      if ((c->cmsg_level == IPPROTO_IP && c->cmsg_type == IP_TTL) ||
          (c->cmsg_level == IPPROTO_IPV6 && c->cmsg_type == IPV6_HOPLIMIT)) {
        std::memcpy(&value, CMSG_DATA(c), sizeof value);
        ttl = static_cast<uint32_t>(value);
      }
    }
    if (n < kEchoHeader) return false;
    const bool v6 = family_ == AF_INET6;
    const uint8_t reply = v6 ? ICMP6_ECHO_REPLY : ICMP_ECHOREPLY;
    if (p[0] == reply) {
      // The sequence rules out late replies to our own earlier requests; the identifier rules out
      // replies to other programs, which a raw socket may see as well.
      if (Get16(p + 6) != sequence || (raw_ && Get16(p + 4) != identifier_)) return false;
      result->ok = true;
      result->status = 0;
      result->source = read.from;
      // The IP header was taken off above: of 60 bytes read on a raw IPv4 socket 40 remain, and
      // without the echo header 32 bytes of data.
      result->dataSize = static_cast<uint32_t>(n - kEchoHeader);
      result->ttl = ttl;
      return true;
    }
    // Errors reach a datagram socket through ReadError instead.
    if (!raw_) return false;
    // The ICMPv6 types 1 to 4 are the same four errors that StatusOfIcmpError and the filter in
    // Setup name.
    const bool error = v6 ? (p[0] >= 1 && p[0] <= 4)
                          : (p[0] == ICMP_DEST_UNREACH || p[0] == ICMP_TIME_EXCEEDED ||
                             p[0] == ICMP_PARAMETERPROB || p[0] == ICMP_SOURCE_QUENCH);
    if (!error) return false;
    // The error quotes our request: its IP header and echo header.
    size_t at = kEchoHeader;
    if (v6) {
      // The IPv6 header has a fixed length of 40 bytes, while the IPv4 one below states its own.
      at += 40;
    } else {
      if (n < at + 20) return false;
      at += static_cast<size_t>(p[at] & 0x0F) * 4;
    }
    const uint8_t request = v6 ? ICMP6_ECHO_REQUEST : ICMP_ECHO;
    // With a plain IPv4 header the quoted echo header begins at 8 + 20 = 28, so 36 bytes are
    // needed; with IPv6 it begins at 48 and 56 are needed. The type is compared with the request
    // type, as the quote is what we sent, not a reply.
    if (n < at + kEchoHeader || p[at] != request || Get16(p + at + 4) != identifier_ ||
        Get16(p + at + 6) != sequence)
      return false;
    result->ok = true;
    result->status = StatusOfIcmpError(v6, p[0], p[1]);
    // The sender of the error, mostly a router on the way, and not the destination of the request.
    result->source = read.from;
    return true;
  }

  int fd_;
  int family_;
  bool raw_;
  // The address below means something only while this is true.
  bool bound_ = false;
  sockaddr_storage boundTo_{};
  uint16_t identifier_ = 0;
  uint16_t sequence_ = 0;
};

TEchoOptions EchoOptions(uint8_t ttl, bool dontFragment) {
  TEchoOptions options;
  options.ttl = ttl;
  options.dontFragment = dontFragment;
  return options;
}

// Accepts the text only when all of it is a number that fits. "5x" and " 5" fail, "-5" passes and
// is left to the callers' range checks. For "5x" the value has been written already, so it counts
// only when the result is true.
bool ParseNumber(const std::string &text, int64_t *value) {
  const char *end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, *value);
  return ec == std::errc() && ptr == end && !text.empty();
}

std::string Trim(const std::string &text) {
  const size_t first = text.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

// Covers the codes outside the table as well, for which IcmpStatusText gives an empty text.
std::string StatusTextOr(uint32_t code) {
  const std::string text = IcmpStatusText(code);
  return text.empty() ? "Unknown error occured" : text;
}

std::string AddressText(const sockaddr_storage &address) {
  // The extra 16 characters leave room for a scope such as "%3" behind the address.
  char text[INET6_ADDRSTRLEN + 16] = {};
  if (address.ss_family == AF_INET) {
    const auto &a = reinterpret_cast<const sockaddr_in &>(address);
    if (!inet_ntop(AF_INET, &a.sin_addr, text, sizeof text)) return {};
    return text;
  }
  if (address.ss_family == AF_INET6) {
    // getnameinfo writes the scope of a link-local address too, which inet_ntop would leave out.
    if (getnameinfo(reinterpret_cast<const sockaddr *>(&address), sizeof(sockaddr_in6), text, sizeof text,
                    nullptr, 0, NI_NUMERICHOST) != 0)
      return "Unknown IPv6 address";
    return text;
  }
  return {};
}

std::string ReverseName(const sockaddr_storage &address) {
  char name[NI_MAXHOST] = {};
  const socklen_t length = address.ss_family == AF_INET ? sizeof(sockaddr_in) : sizeof(sockaddr_in6);
  // Without NI_NAMEREQD an address that has no name would come back as digits and pass for a name.
  // So an empty result means that no name was found.
  if (getnameinfo(reinterpret_cast<const sockaddr *>(&address), length, name, sizeof name, nullptr, 0,
                  NI_NAMEREQD) != 0)
    return {};
  return name;
}

// The flag "resolved" tells a looked-up name from an address typed in digits. The runs use it to
// decide whether the address has to be shown beside the text.
bool ResolveV4(const std::string &text, sockaddr_storage *address, bool *resolved) {
  *address = sockaddr_storage{};
  auto &a = reinterpret_cast<sockaddr_in &>(*address);
  a.sin_family = AF_INET;
  *resolved = false;
  if (inet_pton(AF_INET, text.c_str(), &a.sin_addr) == 1) return true;
  addrinfo hints{};
  hints.ai_family = AF_INET;
  addrinfo *list = nullptr;
  // When a name has several addresses, the first one is used.
  if (getaddrinfo(text.c_str(), nullptr, &hints, &list) != 0 || !list) return false;
  std::memcpy(address, list->ai_addr, sizeof(sockaddr_in));
  freeaddrinfo(list);
  *resolved = true;
  return true;
}

bool ParseV6(const std::string &text, sockaddr_storage *address) {
  *address = sockaddr_storage{};
  addrinfo hints{};
  hints.ai_family = AF_INET6;
  // Allows digits only, so no name lookup happens here. getaddrinfo is used because, unlike
  // inet_pton, it takes a scope behind a percent sign.
  hints.ai_flags = AI_NUMERICHOST;
  addrinfo *list = nullptr;
  if (getaddrinfo(text.c_str(), nullptr, &hints, &list) != 0 || !list) return false;
  std::memcpy(address, list->ai_addr, sizeof(sockaddr_in6));
  freeaddrinfo(list);
  return true;
}

// True only for two equal IPv4 addresses, which is enough for trace route as it does not run for
// IPv6.
bool SameAddress(const sockaddr_storage &a, const sockaddr_storage &b) {
  return a.ss_family == AF_INET && b.ss_family == AF_INET &&
         reinterpret_cast<const sockaddr_in &>(a).sin_addr.s_addr ==
             reinterpret_cast<const sockaddr_in &>(b).sin_addr.s_addr;
}

}  // namespace

// Tries the datagram socket first, since it needs no special privileges where the system allows
// it, then a raw one. The null result when neither opens is checked by the runs, which then print
// the permission hint.
std::unique_ptr<IIcmpEcho> OpenSystemIcmp(int family) {
  const int protocol = family == AF_INET ? static_cast<int>(IPPROTO_ICMP) : static_cast<int>(IPPROTO_ICMPV6);
  int fd = socket(family, SOCK_DGRAM | SOCK_CLOEXEC, protocol);
  bool raw = false;
  if (fd < 0) {
    fd = socket(family, SOCK_RAW | SOCK_CLOEXEC, protocol);
    raw = true;
  }
  if (fd < 0) return nullptr;
  return std::make_unique<TSystemIcmp>(fd, family, raw);
}

std::string IcmpStatusText(uint32_t code) {
  static const char *const kTexts[] = {"Buffer too small",
                                       "Destination network unreachable",
                                       "Destination host unreachable",
                                       "Destination protocol unreachable",
                                       "Destination port unreachable",
                                       "No resources",
                                       "Bad option",
                                       "Hardware error",
                                       "Packet too big",
                                       "Request timed out",
                                       "Bad request",
                                       "Bad route",
                                       "TTL expired in transit",
                                       "TTL expired reassem",
                                       "Parameter probelm",
                                       "Source quench",
                                       "Option too big",
                                       "Bad destination",
                                       "Address deleted",
                                       "Spec MTU change",
                                       "MTU change",
                                       "Unload",
                                       "Address added"};
  // The texts stand in the order of their codes from 11001 on: 11010 takes index 9, "Request timed
  // out". An entry added in the middle would shift all later texts.
  if (code >= 11001 && code <= 11023) return kTexts[code - 11001];
  if (code == 11050) return "General failure";
  if (code == 11255) return "Pending";
  return {};
}

std::vector<uint8_t> PingEchoData(size_t size) {
  static const char kText[] = "Korinex";
  std::vector<uint8_t> data(size, 0);
  // Each letter takes an even byte with a zero behind it, as in little-endian UTF-16, and the rest
  // stays zero. Size 5 gives K, 0, o, 0, r. The test on the size cuts the word off when the data
  // is short.
  for (size_t i = 0; i < sizeof kText && 2 * i < size; ++i) data[2 * i] = static_cast<uint8_t>(kText[i]);
  return data;
}

std::string IcmpNotAllowedText() {
  return kx::IcmpPermissionHint();
}

// ---- runs ----------------------------------------------------------------------

TPingRunner::TPingRunner(Page page, std::unique_ptr<IIcmpEcho> icmp, std::unique_ptr<IIcmpEcho> icmp6)
    : page_(std::move(page)), icmp_(std::move(icmp)), icmp6_(std::move(icmp6)) {}

// The stop flag is read after the pump, because it is during the pump that a click on the stop
// button can arrive.
bool TPingRunner::PumpAndStopped() {
  page_.pump();
  return stop_;
}

// Clears the stop flag, so a stop given during an earlier run does not end this one.
void TPingRunner::BeginRun() {
  running_ = true;
  stop_ = false;
  page_.running(true);
}

// Leaves the stop flag alone: the closing lines read it afterwards to tell an aborted run from a
// complete one.
void TPingRunner::EndRun() {
  running_ = false;
  page_.running(false);
}

// A text that is not a number gives 32 without a word, while a number outside 1 to 1400 also
// resets the field on the page. So "abc" and "2000" both send 32 bytes, but only the second
// changes what the user sees.
uint32_t TPingRunner::DataSize(const TPingSettings &settings) {
  int64_t value = 0;
  if (!ParseNumber(settings.bytes, &value)) return 32;
  if (value < 1 || value > 1400) {
    page_.resetBytes();
    return 32;
  }
  return static_cast<uint32_t>(value);
}

uint32_t TPingRunner::Timeout(const TPingSettings &settings) {
  int64_t value = 0;
  if (!ParseNumber(settings.timeout, &value)) return 1000;
  // The upper limit is the largest 32-bit int, the type in which Send passes its wait to poll.
  if (value < 1 || value > 0x7FFFFFFF) {
    page_.resetTimeout();
    return 1000;
  }
  return static_cast<uint32_t>(value);
}

// Calls the function for each request, from 1 up. An unreadable count or one below 1 becomes 4.
// The function reports a time-out through its second argument, and the value stays for the next
// turn.
void TPingRunner::Requests(const TPingSettings &settings,
                           const std::function<void(uint32_t n, bool *timedOut)> &send) {
  int64_t count = 0;
  if (!ParseNumber(settings.requests, &count) || count < 1) count = 4;
  bool timedOut = false;
  for (int64_t n = 1; n <= count; ++n) {
    if (PumpAndStopped()) break;
    // A second passes between requests, except after a time-out, where the waiting has already
    // taken its time. It is cut into ten steps so that a stop takes effect after about a tenth of
    // a second.
    if (n > 1 && !timedOut) {
      bool stopped = false;
      for (int step = 0; step < 10 && !stopped; ++step) {
        page_.sleep(100);
        stopped = PumpAndStopped();
      }
      if (stopped) break;
    }
    if (PumpAndStopped()) break;
    send(static_cast<uint32_t>(n), &timedOut);
  }
}

// Runs on the calling thread and pumps messages between requests, so it can be called again while
// it is busy; the first line turns such a call away.
void TPingRunner::Ping(const std::string &hostText, const TPingSettings &settings) {
  if (running_) return;
  const std::string text = Trim(hostText);
  if (text.empty()) {
    page_.writeLn("ERROR: IP or IPv6 address is not set.");
    return;
  }
  smiUINT16 transport = 0;
  // An IPv6 address is passed on before the IPv4 socket is checked, so it can be pinged when only
  // the IPv6 socket opened.
  if (GetAddressTransport(text, &transport) && transport == kTransportUdpIpv6) {
    PingIPv6(hostText, settings);
    return;
  }
  if (!icmp_) {
    page_.writeLn("ERROR: Could not initialize icmp.");
    page_.writeLn(IcmpNotAllowedText());
    return;
  }
  const uint32_t size = DataSize(settings);
  const uint32_t timeout = Timeout(settings);
  const TEchoOptions options = EchoOptions(32, settings.dontFragment);
  sockaddr_storage address{};
  bool resolved = false;
  // An address that cannot be used ends here, before the history entry and before the page is told
  // of a run.
  if (!ResolveV4(text, &address, &resolved)) {
    page_.status("Resolving address " + hostText + "...");
    page_.writeLn("Bad IP address " + hostText);
    page_.status("Ready.");
    return;
  }
  page_.addHistory();
  BeginRun();
  std::string name;
  // The reverse name is shown only for an address typed in digits. When the user typed a name, the
  // headline shows that name with the address found.
  if (settings.resolve) {
    page_.status("Resolving address " + hostText + "...");
    name = ReverseName(address);
  }
  const std::string sizeText = std::to_string(size);
  if (resolved)
    page_.writeLn("Pinging " + hostText + " [" + AddressText(address) + "] with " + sizeText +
                  " bytes of data:");
  else if (!name.empty())
    page_.writeLn("Pinging " + name + " [" + hostText + "] with " + sizeText + " bytes of data:");
  else
    page_.writeLn("Pinging " + hostText + " with " + sizeText + " bytes of data:");
  page_.writeLn("");
  page_.status("Pinging host " + hostText + "...");
  const std::vector<uint8_t> data = PingEchoData(size);
  Requests(settings, [&](uint32_t n, bool *timedOut) {
    const TEchoResult r = icmp_->Echo(address, data, options, timeout);
    const std::string prefix = std::to_string(n) + ": ";
    if (!r.ok) {
      if (r.error == kTooBig)
        page_.writeLn(prefix + "Packet needs to be fragmented but DF set.");
      else if (r.error == kTimedOut)
        page_.writeLn(prefix + "Request timed out.");
      else
        page_.writeLn(prefix + "Error: " + std::to_string(r.error));
      // Tells Requests to send the next one without the pause.
      if (r.error == kTimedOut) *timedOut = true;
      return;
    }
    *timedOut = false;
    WriteReply(prefix, r);
  });
  EndPing();
}

void TPingRunner::WriteReply(const std::string &prefix, const TEchoResult &r) {
  // Gives "time=7ms" for 7 and "time<10ms" for a round trip below one millisecond.
  const std::string time = r.roundTripMs < 1 ? "<10" : "=" + std::to_string(r.roundTripMs);
  if (r.status == 0)
    page_.writeLn(prefix + "Reply from " + AddressText(r.source) + ": bytes=" + std::to_string(r.dataSize) +
                  ", time" + time + "ms, TTL=" + std::to_string(r.ttl));
  else
    page_.writeLn(prefix + "Reply from " + AddressText(r.source) + ": " + StatusTextOr(r.status) + ".");
}

// Closes both kinds of ping. The page is told that the run is over before the final lines are
// written.
void TPingRunner::EndPing() {
  EndRun();
  page_.writeLn("");
  page_.writeLn(stop_ ? "Pinging aborted." : "OK.");
  page_.writeLn("");
  page_.status("Ready.");
}

void TPingRunner::PingIPv6(const std::string &hostText, const TPingSettings &settings) {
  if (running_) return;
  if (!icmp6_) {
    page_.writeLn("ERROR: Could not initialize ICMPv6. ICMPv6 is not installed.");
    page_.writeLn(IcmpNotAllowedText());
    return;
  }
  const uint32_t size = DataSize(settings);
  const uint32_t timeout = Timeout(settings);
  const TEchoOptions options = EchoOptions(32, settings.dontFragment);
  std::string destination = hostText;
  std::string resolvedText;
  sockaddr_storage address{};
  // The text goes through as typed when it is an address in digits; otherwise the name is looked
  // up below and the address found takes its place.
  if (!ParseV6(hostText, &address)) {
    std::string name = hostText;
    std::string scope;
    // Splits a scope off the name, as the lookup is made with the bare name: "host%3" becomes
    // "host" and "3". A scope that is not a positive number is dropped.
    const size_t percent = name.rfind('%');
    if (percent != std::string::npos) {
      int64_t id = 0;
      if (ParseNumber(name.substr(percent + 1), &id) && id > 0) scope = name.substr(percent + 1);
      name = name.substr(0, percent);
    }
    addrinfo hints{};
    hints.ai_family = AF_INET6;
    hints.ai_flags = AI_CANONNAME;
    addrinfo *list = nullptr;
    if (getaddrinfo(name.c_str(), nullptr, &hints, &list) != 0 || !list) {
      page_.writeLn("ERROR: Bad IPv6 address.");
      return;
    }
    sockaddr_storage first{};
    std::memcpy(&first, list->ai_addr, sizeof(sockaddr_in6));
    freeaddrinfo(list);
    resolvedText = AddressText(first);
    // Puts the typed scope back, unless the address found already brought one along.
    if (!scope.empty() && resolvedText.find('%') == std::string::npos) resolvedText += "%" + scope;
    destination = resolvedText;
  }
  // Without a chosen source the unspecified address is used, which UseSource takes as "any" and so
  // leaves the socket unbound.
  std::string source = page_.source6 ? page_.source6() : std::string();
  if (source.empty()) source = "::";
  sockaddr_storage local{};
  // The destination is parsed again as text so that the scope added above ends up in the address
  // itself.
  if (!ParseV6(source, &local) || !ParseV6(destination, &address)) {
    page_.writeLn("ERROR: Bad IPv6 address.");
    return;
  }
  page_.addHistory();
  BeginRun();
  const std::string sizeText = std::to_string(size);
  if (!resolvedText.empty())
    page_.writeLn("Pinging " + hostText + " [" + resolvedText + "] with " + sizeText + " bytes of data:");
  else
    page_.writeLn("Pinging " + hostText + " with " + sizeText + " bytes of data:");
  page_.writeLn(source == "::" ? "From default interface" : "From interface " + source);
  page_.writeLn("");
  page_.status("Pinging host " + hostText + "...");
  const std::vector<uint8_t> data = PingEchoData(size);
  // The requests leave from the binding address they name.
  TEchoOptions bound = options;
  bound.source = local;
  Requests(settings, [&](uint32_t n, bool *timedOut) {
    const TEchoResult r = icmp6_->Echo(address, data, bound, timeout);
    const std::string prefix = std::to_string(n) + ": ";
    if (!r.ok) {
      switch (r.error) {
        case 11002:
          page_.writeLn(prefix + "Destination network unreachable.");
          break;
        case kTooBig:
          page_.writeLn(prefix + "Packet needs to be fragmented but DF set.");
          break;
        case kTimedOut:
          page_.writeLn(prefix + "Request timed out.");
          *timedOut = true;
          break;
        case 11012:
          page_.writeLn(prefix + "Bad route.");
          break;
        default:
          page_.writeLn(prefix + "Error: " + std::to_string(r.error));
          break;
      }
      return;
    }
    *timedOut = false;
    // The reply's own data size and hop limit.
    WriteReply(prefix, r);
  });
  EndPing();
}

// Sends three requests for each hop limit from 1 up. The router at which the limit runs out
// answers with an error, and its address is that hop; a line is written once the three are done.
void TPingRunner::TraceRoute(const std::string &hostText, const TPingSettings &settings) {
  if (running_) return;
  const std::string text = Trim(hostText);
  if (text.empty()) {
    page_.writeLn("ERROR: IP or IPv6 address is not set.");
    return;
  }
  smiUINT16 transport = 0;
  if (GetAddressTransport(text, &transport) && transport == kTransportUdpIpv6) {
    page_.writeLn("");
    page_.writeLn("Trace route is not supported for IPv6.");
    page_.writeLn("");
    return;
  }
  if (!icmp_) {
    page_.writeLn("ERROR: Could not initialize icmp.");
    page_.writeLn(IcmpNotAllowedText());
    return;
  }
  sockaddr_storage address{};
  bool resolved = false;
  if (!ResolveV4(text, &address, &resolved)) {
    page_.status("Resolving address " + hostText + "...");
    page_.writeLn("Bad IP address " + hostText);
    page_.status("Ready.");
    return;
  }
  page_.addHistory();
  if (resolved)
    page_.writeLn("Tracing route to " + hostText + " [" + AddressText(address) +
                  "] over a maximum of 255 hops:");
  else
    page_.writeLn("Tracing route to " + hostText + " over a maximum of 255 hops:");
  page_.writeLn("");
  page_.writeLn("");
  page_.status("Tracing route to host " + hostText + "...");
  BeginRun();
  // The size and the time-out of a second are fixed here; of the settings, only don't-fragment and
  // resolve play a part.
  const std::vector<uint8_t> data = PingEchoData(32);
  for (int hop = 1; hop <= 255; ++hop) {
    if (PumpAndStopped() || PumpAndStopped()) break;
    const TEchoOptions options = EchoOptions(static_cast<uint8_t>(hop), settings.dontFragment);
    bool replied = false;
    sockaddr_storage hopAddress{};
    std::string addressText = "\t";
    std::string name;
    bool reported = false;
    // An echo reply: the destination itself answered, maybe from another of
    // its addresses (a host with several, or 0.0.0.0 answered by loopback).
    bool reachedHost = false;
    std::string reportedText;
    std::string errorText;
    std::string columns[3] = {" ", " ", " "};
    // A stop leaves the remaining columns blank, and the line is still written with what has come.
    for (std::string &column : columns) {
      if (PumpAndStopped()) break;
      const TEchoResult r = icmp_->Echo(address, data, options, 1000);
      if (!r.ok) {
        errorText = StatusTextOr(r.error);
        switch (r.error) {
          case 11002:
            column = "!N";
            break;
          case 11003:
            column = "!H";
            break;
          case 11004:
            column = "!P";
            break;
          case 11005:
            column = "!G";
            break;
          case kTimedOut:
            column = "*";
            break;
          case 11012:
            column = "!R";
            break;
          case 11016:
            column = "!S";
            break;
          default:
            column = "?";
            break;
        }
        continue;
      }
      replied = true;
      // When different routers answer the three requests, the last one gives the address of the
      // line.
      hopAddress = r.source;
      addressText = AddressText(r.source);
      if (r.status == 0) reachedHost = true;
      // Any status other than a reply or an expired hop limit, such as an unreachable network,
      // means the way ends here, so the line reports it and the trace stops.
      if (r.status != 0 && r.status != kTtlExpired) {
        reported = true;
        reportedText = StatusTextOr(r.status);
      }
      column = r.roundTripMs < 1 ? "<10 ms" : std::to_string(r.roundTripMs) + " ms";
      if (PumpAndStopped()) break;
    }
    // Done once for the hop and after its three requests, as the lookup may take long.
    if (settings.resolve && replied) name = ReverseName(hopAddress);
    std::string line = std::to_string(hop) + ": ";
    for (const std::string &column : columns) line += "\t" + column;
    // A hop where nobody answered has a tab in place of the address.
    line += name.empty() ? "\t" + addressText : "\t" + name + " [" + addressText + "]";
    if (reported)
      line += "\tReports: " + reportedText + ".";
    else if (!errorText.empty() && columns[0] == "*" && columns[1] == "*" && columns[2] == "*")
      line += "\t" + errorText;
    page_.write(line);
    page_.writeLn("");
    // The address alone does not settle it, since a host may answer from another of its addresses;
    // an echo reply counts as arrival as well. A hop that stays silent does not end the trace, as
    // routers behind it may still answer.
    if ((replied && SameAddress(hopAddress, address)) || reachedHost || reported) break;
    if (PumpAndStopped()) break;
  }
  EndRun();
  // The stop flag still holds its value from the run, as EndRun does not clear it.
  page_.writeLn(stop_ ? "Trace route aborted." : "Trace complete.");
  page_.writeLn("");
  page_.status("Ready.");
}
