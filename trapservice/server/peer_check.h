// Who may talk to the service: only peers on this machine (loopback) whose
// socket belongs to root, to the service's own user, or to a user of the
// installation's group (the group of the machine folder). The owner of the
// peer's socket is read from /proc/net/tcp and /proc/net/tcp6.
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>

namespace beacon {

// The owner of the TCP socket whose local end is localHex and remote end is
// remoteHex (the address:port forms of /proc/net/tcp), searched in the text
// of such a table.
std::optional<uid_t> FindSocketOwner(const std::string &table, const std::string &localHex,
                                     const std::string &remoteHex);

// Whether the user may use the service.
bool IsPermittedUser(uid_t uid);

// Whether the peer of a connected socket is local and permitted.
bool IsPermittedLocalPeer(int socket);

}  // namespace beacon
