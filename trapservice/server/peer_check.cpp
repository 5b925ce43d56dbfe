// Peer checks of the IPC server: loopback only, and only permitted users.
#include "server/peer_check.h"

#include <arpa/inet.h>
#include <grp.h>
#include <netinet/in.h>
#include <pwd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <sstream>
#include <vector>

#include "platform/folders.h"

namespace beacon {

namespace {

std::string ReadTable(const char *path) {
  std::string text;
  if (FILE *file = std::fopen(path, "r")) {
    char buffer[8192];
    size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) text.append(buffer, got);
    std::fclose(file);
  }
  return text;
}

// The /proc/net/tcp form of an IPv4 address and port: the address word as
// the kernel stores it (network order read as a host integer), in hex.
std::string Hex4(const sockaddr_in &address) {
  char text[32];
  std::snprintf(text, sizeof text, "%08X:%04X", address.sin_addr.s_addr, ntohs(address.sin_port));
  return text;
}

// The /proc/net/tcp6 form of an IPv4-mapped address and port.
std::string Hex6Mapped(const sockaddr_in &address) {
  char text[64];
  std::snprintf(text, sizeof text, "0000000000000000FFFF0000%08X:%04X", address.sin_addr.s_addr,
                ntohs(address.sin_port));
  return text;
}

bool IsLoopback(const sockaddr_in &address) {
  return (ntohl(address.sin_addr.s_addr) >> 24) == 127;
}

}  // namespace

std::optional<uid_t> FindSocketOwner(const std::string &table, const std::string &localHex,
                                     const std::string &remoteHex) {
  std::istringstream lines(table);
  std::string line;
  std::getline(lines, line);  // heading
  while (std::getline(lines, line)) {
    std::istringstream fields(line);
    std::string slot, local, remote, state, queues, timer, retransmits, uid;
    if (!(fields >> slot >> local >> remote >> state >> queues >> timer >> retransmits >> uid)) continue;
    if (local != localHex || remote != remoteHex) continue;
    char *end = nullptr;
    unsigned long value = std::strtoul(uid.c_str(), &end, 10);
    if (end == uid.c_str() || *end != '\0') return std::nullopt;
    return static_cast<uid_t>(value);
  }
  return std::nullopt;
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
  // The peer's socket has our address as its remote end.
  std::optional<uid_t> owner = FindSocketOwner(ReadTable("/proc/net/tcp"), Hex4(peer), Hex4(local));
  if (!owner) owner = FindSocketOwner(ReadTable("/proc/net/tcp6"), Hex6Mapped(peer), Hex6Mapped(local));
  return owner && IsPermittedUser(*owner);
}

}  // namespace beacon
