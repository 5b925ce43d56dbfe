// The engine reports socket errors with the platform layer's one errno to
// WinSock table: the same number for every errno value, including those the
// engine once numbered on its own (ELOOP, values without a WinSock twin).
#include <gtest/gtest.h>

#include <cerrno>

#include "platform/winsock.h"
#include "transport/sock_error.h"

namespace {

using korinex::kxwsock6::SocketErrorFromErrno;

TEST(SocketError, EveryErrnoMapsAsThePlatformMapsIt) {
  for (int err = 0; err < 160; ++err)
    EXPECT_EQ(SocketErrorFromErrno(err), static_cast<uint32_t>(kx::WsaErrorFromErrno(err))) << err;
}

TEST(SocketError, NumbersThatCallersRelyOn) {
  const struct {
    int err;
    uint32_t wsa;
  } cases[] = {
      {0, 0},
      {EAGAIN, 10035},
      {EMSGSIZE, 10040},
      {ECONNRESET, 10054},
      {EPIPE, 10054},
      {ETIMEDOUT, 10060},
      {ECONNREFUSED, 10061},
      {ELOOP, 10062},
      {EADDRINUSE, 10048},
      {EHOSTUNREACH, 10065},
      {EOVERFLOW, 10022},
  };
  for (const auto &c : cases) EXPECT_EQ(SocketErrorFromErrno(c.err), c.wsa) << c.err;
}

}  // namespace
