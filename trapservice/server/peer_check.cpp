// Peer checks of the IPC server: loopback only, and only permitted users.
#include "server/peer_check.h"

#include <arpa/inet.h>
#include <grp.h>
#include <pwd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "platform/folders.h"
#include "platform/socket_owner.h"

namespace beacon {

namespace {

bool IsLoopback(const sockaddr_in &address) {
  return (ntohl(address.sin_addr.s_addr) >> 24) == 127;
}

}  // namespace

std::optional<uid_t> FindSocketOwner(const sockaddr_in &end, const sockaddr_in &remote) {
  return kx::TcpSocketOwner(end, remote, ~0u);
}

bool IsPermittedUser(uid_t uid) {
  // Decided before any lookup, so these two get in even when the machine folder or the user
  // database cannot be read.
  if (uid == 0 || uid == geteuid()) return true;
  struct stat info {};
  // Read anew on each call, so a changed folder group counts from the next check on.
  if (stat(kx::MachineDir().c_str(), &info) != 0) return false;
  gid_t installGroup = info.st_gid;
  passwd entry{};
  passwd *found = nullptr;
  std::vector<char> buffer(16384);
  if (getpwuid_r(uid, &entry, buffer.data(), buffer.size(), &found) != 0 || found == nullptr) return false;
  int count = 64;
  std::vector<gid_t> groups(static_cast<size_t>(count));
  // With more than 64 groups this returns -1 and puts the needed number in count; the retry uses
  // that size, and a second failure refuses the user.
  if (getgrouplist(entry.pw_name, entry.pw_gid, groups.data(), &count) < 0) {
    groups.resize(static_cast<size_t>(count));
    if (getgrouplist(entry.pw_name, entry.pw_gid, groups.data(), &count) < 0) return false;
  }
  // The list includes the primary group passed in, so membership through either kind counts.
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
  // Tests for presence, not value: uid 0 is a found owner, while no owner means refusal.
  return owner && IsPermittedUser(*owner);
}

}  // namespace beacon
