// Who may talk to the service: only peers on this machine (loopback) whose
// socket belongs to root, to the service's own user, or to a user of the
// installation's group (the group of the machine folder). The owner of the
// peer's socket is asked of the kernel's socket diagnostics by its exact
// addresses and ports: one lookup, however many sockets the machine has.
#pragma once

#include <netinet/in.h>
#include <sys/types.h>

#include <optional>

namespace beacon {

// The owner of the TCP socket on this machine whose local end is `end` and
// whose remote end is `remote`. None when there is no such socket, when no
// process holds it any more (closed sockets that linger in the kernel are
// reported as root's, which says nothing about who opened them), or when the
// kernel cannot be asked.
[[nodiscard]] std::optional<uid_t> FindSocketOwner(const sockaddr_in &end, const sockaddr_in &remote);

// Whether the user may use the service.
[[nodiscard]] bool IsPermittedUser(uid_t uid);

// Whether the peer of a connected socket is local and permitted.
[[nodiscard]] bool IsPermittedLocalPeer(int socket);

}  // namespace beacon
