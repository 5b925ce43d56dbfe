// Who holds a TCP socket of this machine, asked of the kernel's socket
// diagnostics by the socket's exact ends: one lookup, however many sockets
// the machine has. The trap service checks its clients with it, and the
// engine's clients check the service they are about to trust.
#pragma once

#include <netinet/in.h>
#include <sys/types.h>

#include <cstdint>
#include <optional>

#include "platform/types.h"

namespace kx {

// The owner of the IPv4 TCP socket whose local end is `end` and whose remote
// end is `remote` (both zero for a listener's remote end), in one of the
// TCP states of the bit set `states` (bit N: state N; ~0u: any). None when
// there is no such socket, when no process holds it any more (closed
// sockets that linger in the kernel are reported as root's, which says
// nothing about who opened them), or when the kernel cannot be asked.
[[nodiscard]] KX_PLATFORM_API std::optional<uid_t> TcpSocketOwner(const sockaddr_in &end,
                                                                  const sockaddr_in &remote, uint32_t states);

}  // namespace kx
