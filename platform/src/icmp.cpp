// ICMPv6 echo on Linux ICMP sockets, in the IP Helper's form.
#include "platform/icmp.h"

#include <linux/errqueue.h>
#include <linux/filter.h>
#include <netinet/ip.h>
#include <netinet/ip_icmp.h>
#include <netinet/icmp6.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/clock.h"
#include "platform/errors.h"
#include "platform/lasterror.h"

namespace {

// Sends one ICMPv6 echo request at a time and blocks until a matching reply, an error report or
// the timeout. Handles are keys into a mutex-guarded table of sockets; opening prefers an
// unprivileged datagram socket and falls back to a raw one, and that choice decides how replies
// are matched and where errors arrive. A send builds the packet, polls, classifies what comes in
// and writes one reply record into the caller's buffer, which the parse call then turns into a
// count or a last error. The filter at the end lets the kernel drop foreign echo traffic on raw
// sockets, for IPv4 as well.
constexpr size_t kEchoHeaderSize = 8;
constexpr size_t kIpv6HeaderSize = 40;

// Owned through shared_ptr by the table and by a send in progress; the descriptor closes when the
// last of them lets go.
struct IcmpSocket {
  int fd = -1;
  // Chooses the matching rules: a raw socket checks the identifier itself and receives errors as
  // ordinary messages, while a datagram socket gets them through its error queue.
  bool raw = false;
  uint16_t identifier = 0;
  uint16_t sequence = 0;
  bool bound = false;
  ~IcmpSocket() {
    if (fd >= 0) close(fd);
  }
};

struct IcmpSocketTable {
  std::mutex lock;
  uintptr_t next = 0x1C6000;                                 // guarded by lock
  std::map<uintptr_t, std::shared_ptr<IcmpSocket>> sockets;  // guarded by lock
};

IcmpSocketTable &Sockets() {
  static IcmpSocketTable table;
  return table;
}

// Returns a shared reference, so closing the handle on another thread cannot close the descriptor
// under a running send.
std::shared_ptr<IcmpSocket> Find(HANDLE handle) {
  IcmpSocketTable &t = Sockets();
  std::lock_guard<std::mutex> guard(t.lock);
  auto it = t.sockets.find(reinterpret_cast<uintptr_t>(handle));
  return it == t.sockets.end() ? nullptr : it->second;
}

// Maps an ICMPv6 error type and code to an IP Helper status. The code matters only for destination
// unreachable, where codes without a case of their own count as an unreachable address.
ULONG StatusOf(uint8_t type, uint8_t code) {
  switch (type) {
    case ICMP6_DST_UNREACH:
      switch (code) {
        case ICMP6_DST_UNREACH_NOROUTE:
          return IP_DEST_NO_ROUTE;
        case ICMP6_DST_UNREACH_ADMIN:
          return IP_DEST_PROHIBITED;
        case ICMP6_DST_UNREACH_NOPORT:
          return IP_DEST_PORT_UNREACHABLE;
        default:
          return IP_DEST_ADDR_UNREACHABLE;
      }
    case ICMP6_PACKET_TOO_BIG:
      return IP_PACKET_TOO_BIG;
    case ICMP6_TIME_EXCEEDED:
      return IP_HOP_LIMIT_EXCEEDED;
    case ICMP6_PARAM_PROB:
      return IP_PARAMETER_PROBLEM;
    default:
      return IP_GENERAL_FAILURE;
  }
}

// Reads a big-endian field byte by byte, so p needs no alignment: 0x12, 0x34 gives 0x1234.
uint16_t Get16(const uint8_t *p) {
  return static_cast<uint16_t>(p[0] << 8 | p[1]);
}

// Writes the fixed record and then the echoed data directly behind it. The caller has already
// checked that the buffer holds both.
void FillReply(void *buffer, const sockaddr_in6 &from, ULONG status, unsigned int rtt, const uint8_t *data,
               size_t size) {
  auto *reply = static_cast<ICMPV6_ECHO_REPLY *>(buffer);
  std::memset(reply, 0, sizeof *reply);
  reply->Address.sin6_flowinfo = from.sin6_flowinfo;
  std::memcpy(reply->Address.sin6_addr, &from.sin6_addr, sizeof reply->Address.sin6_addr);
  reply->Address.sin6_scope_id = from.sin6_scope_id;
  reply->Status = status;
  reply->RoundTripTime = rtt;
  // An error or a timeout passes a null data pointer with size 0, so the copy is skipped.
  if (size) std::memcpy(static_cast<uint8_t *>(buffer) + sizeof *reply, data, size);
}

// What one received datagram means for the echo waited for: not ours (-1),
// the echo reply (IP_SUCCESS) or an error report about our request.
long Classify(const IcmpSocket &s, const uint8_t *p, size_t n, uint16_t sequence) {
  if (n < kEchoHeaderSize) return -1;
  if (p[0] == ICMP6_ECHO_REPLY) {
    // The sequence rejects a late reply to an earlier echo that timed out. The identifier is
    // compared only on raw sockets, because the kernel puts its own identifier into echoes sent
    // through a datagram socket.
    if (Get16(p + 6) != sequence || (s.raw && Get16(p + 4) != s.identifier)) return -1;
    return IP_SUCCESS;
  }
  // ICMPv6 errors handled here are types 1 to 4. Type 0 and everything above, such as echo
  // requests and neighbour discovery, is not an answer to this echo.
  if (!s.raw || p[0] > ICMP6_PARAM_PROB || p[0] == 0) return -1;
  // An error report quotes our request: its IPv6 header and echo header.
  const size_t at = kEchoHeaderSize + kIpv6HeaderSize;
  // The quoted echo header starts at 8 + 40 = 48, so at least 56 bytes are needed; its identifier
  // is at 52 and its sequence at 54.
  if (n < at + kEchoHeaderSize || p[at] != ICMP6_ECHO_REQUEST || Get16(p + at + 4) != s.identifier ||
      Get16(p + at + 6) != sequence)
    return -1;
  return static_cast<long>(StatusOf(p[0], p[1]));
}

// An ICMPv6 error that a datagram socket reports through its error queue.
bool ReadErrorQueue(int fd, ULONG *status, sockaddr_in6 *from) {
  // Receives the quoted packet, which is not examined; the error itself comes in the control data,
  // so truncation here does no harm.
  uint8_t data[256];
  uint8_t control[512];
  iovec io{data, sizeof data};
  msghdr msg{};
  msg.msg_name = from;
  msg.msg_namelen = sizeof *from;
  msg.msg_iov = &io;
  msg.msg_iovlen = 1;
  msg.msg_control = control;
  msg.msg_controllen = sizeof control;
  // MSG_DONTWAIT makes an empty queue return false instead of blocking past the caller's timeout.
  if (recvmsg(fd, &msg, MSG_ERRQUEUE | MSG_DONTWAIT) < 0) return false;
  for (cmsghdr *c = CMSG_FIRSTHDR(&msg); c; c = CMSG_NXTHDR(&msg, c)) {
    if (c->cmsg_level != IPPROTO_IPV6 || c->cmsg_type != IPV6_RECVERR) continue;
    sock_extended_err err;
    // Copied out because control data carries no alignment promise for this struct.
    std::memcpy(&err, CMSG_DATA(c), sizeof err);
    // The queue can also carry errors raised by the local host, whose type and code are not ICMPv6
    // values and would be mapped wrongly.
    if (err.ee_origin != SO_EE_ORIGIN_ICMP6) continue;
    *status = StatusOf(err.ee_type, err.ee_code);
    return true;
  }
  return false;
}

}  // namespace

HANDLE Icmp6CreateFile() {
  auto s = std::make_shared<IcmpSocket>();
  s->fd = socket(AF_INET6, SOCK_DGRAM | SOCK_CLOEXEC, IPPROTO_ICMPV6);
  if (s->fd < 0) {
    // Datagram ICMP sockets depend on the group range the system allows, while raw ones need a
    // privilege, so either can work where the other is refused. If both fail, errno describes this
    // second attempt.
    s->fd = socket(AF_INET6, SOCK_RAW | SOCK_CLOEXEC, IPPROTO_ICMPV6);
    s->raw = true;
  }
  if (s->fd < 0) {
    SetLastError(errno == EACCES || errno == EPERM ? ERROR_ACCESS_DENIED : kx::Win32ErrorFromErrno(errno));
    return INVALID_HANDLE_VALUE;
  }
  if (s->raw) {
    icmp6_filter filter;
    // Starts from nothing allowed and passes the echo reply and the four error types Classify
    // understands.
    ICMP6_FILTER_SETBLOCKALL(&filter);
    for (int type :
         {ICMP6_ECHO_REPLY, ICMP6_DST_UNREACH, ICMP6_PACKET_TOO_BIG, ICMP6_TIME_EXCEEDED, ICMP6_PARAM_PROB})
      ICMP6_FILTER_SETPASS(type, &filter);
    setsockopt(s->fd, IPPROTO_ICMPV6, ICMP6_FILTER, &filter, sizeof filter);
  } else {
    int on = 1;
    // Without this option the kernel queues no ICMPv6 error details, and ReadErrorQueue would find
    // nothing.
    setsockopt(s->fd, IPPROTO_IPV6, IPV6_RECVERR, &on, sizeof on);
  }
  IcmpSocketTable &t = Sockets();
  std::lock_guard<std::mutex> guard(t.lock);
  const uintptr_t id = t.next++;
  // Mixing in the handle gives sockets of one process different identifiers. With process id 1234
  // (0x04D2) and the first handle 0x1C6000, the low 16 bits give 0x64D2. It has to be set before
  // the filter below, which has the value built in.
  s->identifier = static_cast<uint16_t>((getpid() ^ id) & 0xFFFF);
  // Other ICMPv6 traffic of the host would otherwise fill the raw socket's
  // queue between echoes and push out the reply awaited.
  if (s->raw) (void)kx::FilterRawIcmpEcho(s->fd, AF_INET6, s->identifier);
  t.sockets.emplace(id, std::move(s));
  return reinterpret_cast<HANDLE>(id);
}

BOOL IcmpCloseHandle(HANDLE handle) {
  IcmpSocketTable &t = Sockets();
  std::lock_guard<std::mutex> guard(t.lock);
  // Erasing drops only the table's reference; a send already running on this socket finishes
  // normally.
  if (t.sockets.erase(reinterpret_cast<uintptr_t>(handle)) == 0) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  return TRUE;
}

// Works synchronously only: a request with an event or a completion routine is refused. Returns 1
// when a record was written for a reply or an error report, so the caller still has to look at its
// Status, and 0 with a last error otherwise.
DWORD Icmp6SendEcho2(HANDLE handle, HANDLE event, void *apcRoutine, void *, const sockaddr_in6 *source,
                     const sockaddr_in6 *destination, const void *requestData, WORD requestSize,
                     const IP_OPTION_INFORMATION *options, void *replyBuffer, DWORD replySize,
                     DWORD timeout) {
  std::shared_ptr<IcmpSocket> s = Find(handle);
  if (!s) {
    SetLastError(ERROR_INVALID_HANDLE);
    return 0;
  }
  if (event || apcRoutine) {
    SetLastError(ERROR_NOT_SUPPORTED);
    return 0;
  }
  if (!destination || !replyBuffer || (requestSize && !requestData)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  // Room for the record, the echoed data and 8 bytes more. FillReply writes at most the first two
  // parts, since the data is cut to requestSize.
  if (replySize < sizeof(ICMPV6_ECHO_REPLY) + requestSize + kEchoHeaderSize) {
    SetLastError(IP_BUF_TOO_SMALL);
    return 0;
  }
  // A Ttl of 0 leaves the socket's hop limit as it is.
  if (options && options->Ttl) {
    int hops = options->Ttl;
    setsockopt(s->fd, IPPROTO_IPV6, IPV6_UNICAST_HOPS, &hops, sizeof hops);
  }
  // A socket is bound at most once, so the first source address that binds stays for the handle's
  // life. After a failed bind the next call tries again.
  if (source && !s->bound && !IN6_IS_ADDR_UNSPECIFIED(&source->sin6_addr)) {
    sockaddr_in6 local = *source;
    // On a datagram ICMP socket the port stands for the echo identifier; 0 lets the kernel choose
    // one.
    local.sin6_port = 0;
    s->bound = bind(s->fd, reinterpret_cast<const sockaddr *>(&local), sizeof local) == 0;
  }
  const uint16_t sequence = ++s->sequence;
  // Code and checksum stay 0; the kernel fills in the ICMPv6 checksum for both kinds of socket.
  std::vector<uint8_t> packet(kEchoHeaderSize + requestSize, 0);
  packet[0] = ICMP6_ECHO_REQUEST;
  packet[4] = static_cast<uint8_t>(s->identifier >> 8);
  packet[5] = static_cast<uint8_t>(s->identifier);
  packet[6] = static_cast<uint8_t>(sequence >> 8);
  packet[7] = static_cast<uint8_t>(sequence);
  if (requestSize) std::memcpy(packet.data() + kEchoHeaderSize, requestData, requestSize);
  const uint64_t start = kx::RealMonotonicMs();
  if (sendto(s->fd, packet.data(), packet.size(), 0, reinterpret_cast<const sockaddr *>(destination),
             sizeof *destination) < 0) {
    SetLastError(errno == ENETUNREACH || errno == EHOSTUNREACH ? IP_DEST_NO_ROUTE : IP_GENERAL_FAILURE);
    return 0;
  }
  std::vector<uint8_t> in(65536);
  for (;;) {
    const uint64_t now = kx::RealMonotonicMs();
    // The time left is worked out afresh on each pass, so unrelated datagrams and interrupted
    // polls do not extend the wait. With a timeout of 0 the request is sent but no reply is read.
    if (now - start >= timeout) break;
    pollfd p{s->fd, POLLIN, 0};
    if (poll(&p, 1, static_cast<int>(timeout - (now - start))) <= 0) continue;
    sockaddr_in6 from{};
    const unsigned int rtt = static_cast<unsigned int>(kx::RealMonotonicMs() - start);
    // Looked at before normal input, because a datagram socket signals a queued ICMPv6 error this
    // way and may have nothing to read.
    if (p.revents & POLLERR) {
      ULONG status = IP_SUCCESS;
      if (ReadErrorQueue(s->fd, &status, &from)) {
        FillReply(replyBuffer, from, status, rtt, nullptr, 0);
        return 1;
      }
    }
    if (!(p.revents & POLLIN)) continue;
    socklen_t fromLength = sizeof from;
    const ssize_t n =
        recvfrom(s->fd, in.data(), in.size(), MSG_DONTWAIT, reinterpret_cast<sockaddr *>(&from), &fromLength);
    if (n < 0) continue;
    const long status = Classify(*s, in.data(), static_cast<size_t>(n), sequence);
    if (status < 0) continue;
    // Classify has ensured n is at least 8, so the subtraction cannot wrap. A 40-byte reply to a
    // 32-byte request yields 32 bytes; a longer one is cut to the request's size to stay inside
    // the buffer.
    const size_t data =
        status == IP_SUCCESS ? std::min<size_t>(static_cast<size_t>(n) - kEchoHeaderSize, requestSize) : 0;
    FillReply(replyBuffer, from, static_cast<ULONG>(status), rtt, in.data() + kEchoHeaderSize, data);
    return 1;
  }
  // The record is filled on a timeout too, so Icmp6ParseReplies on this buffer reports the timeout
  // as well.
  FillReply(replyBuffer, sockaddr_in6{}, IP_REQ_TIMED_OUT, 0, nullptr, 0);
  SetLastError(IP_REQ_TIMED_OUT);
  return 0;
}

// Reads the single record a send leaves behind: 1 for an echo reply, or 0 with the record's status
// as the last error.
DWORD Icmp6ParseReplies(void *replyBuffer, DWORD replySize) {
  if (!replyBuffer || replySize < sizeof(ICMPV6_ECHO_REPLY)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  const auto *reply = static_cast<const ICMPV6_ECHO_REPLY *>(replyBuffer);
  if (reply->Status != IP_SUCCESS) {
    SetLastError(reply->Status);
    return 0;
  }
  return 1;
}

namespace kx {

// Attaches a classic BPF program that keeps only echo replies with this identifier and errors
// quoting an echo request with it. Jump offsets count from the following instruction, so inserting
// or removing one means recounting each jump across it. A load beyond the end of a packet makes
// the kernel drop that packet.
bool FilterRawIcmpEcho(int fd, int family, uint16_t identifier) {
  // Kept in host order, because BPF halfword loads convert from network order themselves.
  const uint32_t id = identifier;
  std::vector<sock_filter> code;
  // IPv4 headers vary in length, so offsets are relative to X. For an error, X grows by the quoted
  // header's length: with two 20-byte headers it becomes 40, placing the quoted echo type at 48
  // and its identifier at 52.
  if (family == AF_INET) {
    // The message starts with the IP header; X is its length.
    code = {
        BPF_STMT(BPF_LDX | BPF_B | BPF_MSH, 0),
        BPF_STMT(BPF_LD | BPF_B | BPF_IND, 0),  // type
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, ICMP_ECHOREPLY, 0, 2),
        BPF_STMT(BPF_LD | BPF_H | BPF_IND, 4),  // identifier
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, id, 16, 17),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, ICMP_DEST_UNREACH, 4, 0),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, ICMP_TIME_EXCEEDED, 3, 0),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, ICMP_PARAMETERPROB, 2, 0),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, ICMP_SOURCE_QUENCH, 1, 0),
        BPF_STMT(BPF_RET | BPF_K, 0),
        // An error: the quoted IP header names ICMP, and after it comes
        // an echo request with this identifier.
        BPF_STMT(BPF_LD | BPF_B | BPF_IND, kEchoHeaderSize + 9),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, IPPROTO_ICMP, 0, 10),
        BPF_STMT(BPF_LD | BPF_B | BPF_IND, kEchoHeaderSize),
        BPF_STMT(BPF_ALU | BPF_AND | BPF_K, 0x0F),
        BPF_STMT(BPF_ALU | BPF_LSH | BPF_K, 2),
        BPF_STMT(BPF_ALU | BPF_ADD | BPF_X, 0),
        BPF_STMT(BPF_MISC | BPF_TAX, 0),
        BPF_STMT(BPF_LD | BPF_B | BPF_IND, kEchoHeaderSize),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, ICMP_ECHO, 0, 3),
        BPF_STMT(BPF_LD | BPF_H | BPF_IND, kEchoHeaderSize + 4),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, id, 0, 1),
        BPF_STMT(BPF_RET | BPF_K, 0xFFFFFFFFu),
        BPF_STMT(BPF_RET | BPF_K, 0),
    };
  } else {
    // The message starts with the ICMPv6 header; an error quotes the
    // request's IPv6 header (40 bytes) and then its echo header.
    code = {
        BPF_STMT(BPF_LD | BPF_B | BPF_ABS, 0),  // type
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, ICMP6_ECHO_REPLY, 0, 2),
        BPF_STMT(BPF_LD | BPF_H | BPF_ABS, 4),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, id, 8, 9),
        BPF_JUMP(BPF_JMP | BPF_JGT | BPF_K, ICMP6_PARAM_PROB, 8, 0),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, 0, 7, 0),
        BPF_STMT(BPF_LD | BPF_B | BPF_ABS, kEchoHeaderSize + 6),  // quoted next header
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, IPPROTO_ICMPV6, 0, 5),
        BPF_STMT(BPF_LD | BPF_B | BPF_ABS, kEchoHeaderSize + 40),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, ICMP6_ECHO_REQUEST, 0, 3),
        BPF_STMT(BPF_LD | BPF_H | BPF_ABS, kEchoHeaderSize + 44),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, id, 0, 1),
        BPF_STMT(BPF_RET | BPF_K, 0xFFFFFFFFu),
        BPF_STMT(BPF_RET | BPF_K, 0),
    };
  }
  // The kernel copies the program while attaching it, so code may go away on return.
  const sock_fprog program{static_cast<unsigned short>(code.size()), code.data()};
  return setsockopt(fd, SOL_SOCKET, SO_ATTACH_FILTER, &program, sizeof program) == 0;
}

const char *IcmpPermissionHint() {
  return "ICMP sockets are not allowed for this user: run as root or allow them with "
         "sysctl -w net.ipv4.ping_group_range=\"0 2147483647\"";
}

}  // namespace kx
