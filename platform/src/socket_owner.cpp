// The owner of a TCP socket from the kernel's socket diagnostics (netlink).
#include "platform/socket_owner.h"

#include <linux/inet_diag.h>
#include <linux/netlink.h>
#include <linux/sock_diag.h>
#include <poll.h>
#include <sys/socket.h>

#include "platform/unique_fd.h"

namespace kx {

namespace {

// How long the kernel may take to answer a diagnostics request; it answers
// while the request is sent, so this only guards against a kernel that
// never does.
constexpr int kDiagnosticsWaitMs = 1000;

// The request for one TCP socket by its exact local and remote ends. An
// IPv6 socket connected to an IPv4 address is found by the same request.
struct DiagnosticsRequest {
  nlmsghdr header;
  inet_diag_req_v2 request;
};

DiagnosticsRequest RequestFor(const sockaddr_in &end, const sockaddr_in &remote, uint32_t states) {
  DiagnosticsRequest message{};
  message.header.nlmsg_len = sizeof message;
  message.header.nlmsg_type = SOCK_DIAG_BY_FAMILY;
  message.header.nlmsg_flags = NLM_F_REQUEST;
  message.header.nlmsg_seq = 1;
  inet_diag_req_v2 &request = message.request;
  request.sdiag_family = AF_INET;
  request.sdiag_protocol = IPPROTO_TCP;
  request.idiag_states = states;
  request.id.idiag_sport = end.sin_port;
  request.id.idiag_dport = remote.sin_port;
  request.id.idiag_src[0] = end.sin_addr.s_addr;
  request.id.idiag_dst[0] = remote.sin_addr.s_addr;
  request.id.idiag_cookie[0] = INET_DIAG_NOCOOKIE;
  request.id.idiag_cookie[1] = INET_DIAG_NOCOOKIE;
  return message;
}

// The owner in the kernel's answer: one socket record, or an error record
// when there is no such socket.
std::optional<uid_t> OwnerInAnswer(const uint8_t *answer, size_t length) {
  size_t left = length;
  for (auto *header = reinterpret_cast<const nlmsghdr *>(answer); NLMSG_OK(header, left);
       header = NLMSG_NEXT(header, left)) {
    if (header->nlmsg_type != SOCK_DIAG_BY_FAMILY) return std::nullopt;
    if (header->nlmsg_len < NLMSG_LENGTH(sizeof(inet_diag_msg))) return std::nullopt;
    const auto *record = static_cast<const inet_diag_msg *>(NLMSG_DATA(header));
    // A socket that no process holds has no inode.
    if (record->idiag_inode == 0) return std::nullopt;
    return static_cast<uid_t>(record->idiag_uid);
  }
  return std::nullopt;
}

}  // namespace

std::optional<uid_t> TcpSocketOwner(const sockaddr_in &end, const sockaddr_in &remote, uint32_t states) {
  UniqueFd diagnostics(socket(AF_NETLINK, SOCK_DGRAM | SOCK_CLOEXEC, NETLINK_SOCK_DIAG));
  if (diagnostics.get() < 0) return std::nullopt;
  DiagnosticsRequest message = RequestFor(end, remote, states);
  sockaddr_nl kernel{};
  kernel.nl_family = AF_NETLINK;
  if (sendto(diagnostics.get(), &message, sizeof message, 0, reinterpret_cast<sockaddr *>(&kernel),
             sizeof kernel) != static_cast<ssize_t>(sizeof message))
    return std::nullopt;
  pollfd ready{diagnostics.get(), POLLIN, 0};
  if (poll(&ready, 1, kDiagnosticsWaitMs) <= 0) return std::nullopt;
  alignas(nlmsghdr) uint8_t answer[4096];
  ssize_t got = recv(diagnostics.get(), answer, sizeof answer, MSG_DONTWAIT);
  if (got <= 0) return std::nullopt;
  return OwnerInAnswer(answer, static_cast<size_t>(got));
}

}  // namespace kx
