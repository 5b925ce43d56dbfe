// The engine's socket errors through the platform layer's errno table.
#include "transport/sock_error.h"

#include "platform/winsock.h"

namespace korinex::kxwsock6 {

uint32_t SocketErrorFromErrno(int err) {
  return static_cast<uint32_t>(::kx::WsaErrorFromErrno(err));
}

}  // namespace korinex::kxwsock6
