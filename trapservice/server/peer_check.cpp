// Peer checks of the IPC server: loopback only, and only permitted users.
#include "server/peer_check.h"

#include <arpa/inet.h>
#include <grp.h>
#include <linux/inet_diag.h>
#include <linux/netlink.h>
#include <linux/sock_diag.h>
#include <poll.h>
#include <pwd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "platform/folders.h"
#include "platform/unique_fd.h"

namespace beacon {

namespace {

// How long the kernel may take to answer a diagnostics request; it answers
// while the request is sent, so this only guards against a kernel that
// never does.
constexpr int kDiagnosticsWaitMs = 1000;

bool IsLoopback(const sockaddr_in &address) {
  return (ntohl(address.sin_addr.s_addr) >> 24) == 127;
}

// The request for one TCP socket by its exact local and remote ends. An
// IPv6 socket connected to an IPv4 address is found by the same request.
struct DiagnosticsRequest {
  nlmsghdr header;
  inet_diag_req_v2 request;
};

DiagnosticsRequest RequestFor(const sockaddr_in &end, const sockaddr_in &remote) {
  DiagnosticsRequest message{};
  message.header.nlmsg_len = sizeof message;
  message.header.nlmsg_type = SOCK_DIAG_BY_FAMILY;
  message.header.nlmsg_flags = NLM_F_REQUEST;
  message.header.nlmsg_seq = 1;
  inet_diag_req_v2 &request = message.request;
  request.sdiag_family = AF_INET;
  request.sdiag_protocol = IPPROTO_TCP;
  request.idiag_states = ~0u;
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

std::optional<uid_t> FindSocketOwner(const sockaddr_in &end, const sockaddr_in &remote) {
  kx::UniqueFd diagnostics(socket(AF_NETLINK, SOCK_DGRAM | SOCK_CLOEXEC, NETLINK_SOCK_DIAG));
  if (diagnostics.get() < 0) return std::nullopt;
  DiagnosticsRequest message = RequestFor(end, remote);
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

bool IsPermittedUser(uid_t uid) {
  if (uid == 0 || uid == geteuid()) return true;
  struct stat info {};
  if (stat(kx::MachineDir().c_str(), &info) != 0) return false;
  gid_t installGroup = info.st_gid;
  passwd entry{};
  passwd *found = nullptr;
  std::vector<char> buffer(16384);
  if (getpwuid_r(uid, &entry, buffer.data(), buffer.size(), &found) != 0 || found == nullptr) return false;
  int count = 64;
  std::vector<gid_t> groups(static_cast<size_t>(count));
  if (getgrouplist(entry.pw_name, entry.pw_gid, groups.data(), &count) < 0) {
    groups.resize(static_cast<size_t>(count));
    if (getgrouplist(entry.pw_name, entry.pw_gid, groups.data(), &count) < 0) return false;
  }
  for (int i = 0; i < count; ++i)
    if (groups[static_cast<size_t>(i)] == installGroup) return true;
  return false;
}

bool IsPermittedLocalPeer(int socket) {
  sockaddr_in peer{}, local{};
  socklen_t peerLength = sizeof peer, localLength = sizeof local;
  if (getpeername(socket, reinterpret_cast<sockaddr *>(&peer), &peerLength) != 0 ||
      peer.sin_family != AF_INET)
    return false;
  if (getsockname(socket, reinterpret_cast<sockaddr *>(&local), &localLength) != 0) return false;
  if (!IsLoopback(peer)) return false;
  // The peer's socket has the peer's end as its own and ours as its remote.
  std::optional<uid_t> owner = FindSocketOwner(peer, local);
  return owner && IsPermittedUser(*owner);
}

}  // namespace beacon
