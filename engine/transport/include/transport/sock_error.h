// Socket error numbers as the engine reports them (the WinSock numbering that
// callers, files and peers expect), and the mapping from the system's errno.
#pragma once

#include <cstdint>

namespace korinex::kxwsock6 {

inline constexpr uint32_t kErrWouldBlock = 10035;
inline constexpr uint32_t kErrMsgSize = 10040;
inline constexpr uint32_t kErrNotSupported = 10045;
inline constexpr uint32_t kErrAfNotSupported = 10047;
inline constexpr uint32_t kErrAddrInUse = 10048;
inline constexpr uint32_t kErrConnReset = 10054;
inline constexpr uint32_t kErrTimedOut = 10060;
inline constexpr uint32_t kErrConnRefused = 10061;
inline constexpr uint32_t kErrQueueFull = 900000;
inline constexpr uint32_t kErrTlsClosed = 910001;
// The peer's certificate waits for the user's confirmation (an unknown peer).
inline constexpr uint32_t kErrTlsPeerRefused = 910002;
// The peer's certificate is refused outright (not from the configured
// authority, not the accepted one, expired or faulty): nothing to confirm.
inline constexpr uint32_t kErrTlsPeerUntrusted = 910003;
inline constexpr uint32_t kErrTlsSetup = 910100;

// The WinSock number of an errno value, from the platform layer's one table,
// so that the engine reports the same number as every other deliverable.
[[nodiscard]] uint32_t SocketErrorFromErrno(int err);

}  // namespace korinex::kxwsock6
