// Who may talk to the service: the owner of the peer's socket, asked of the
// kernel by the connection's exact ends.
#include "server/peer_check.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include "platform/unique_fd.h"

namespace beacon {
namespace {

using Fd = kx::UniqueFd;

sockaddr_in LocalEnd(int fd) {
  sockaddr_in address{};
  socklen_t length = sizeof address;
  EXPECT_EQ(getsockname(fd, reinterpret_cast<sockaddr *>(&address), &length), 0);
  return address;
}

// One loopback connection of this process: the listener, the connecting
// end and the accepted end.
struct Connection {
  Fd listener{socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)};
  Fd client{socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)};
  Fd accepted;
  Connection() {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    EXPECT_EQ(bind(listener.get(), reinterpret_cast<sockaddr *>(&address), sizeof address), 0);
    EXPECT_EQ(listen(listener.get(), 4), 0);
    address = LocalEnd(listener.get());
    EXPECT_EQ(connect(client.get(), reinterpret_cast<sockaddr *>(&address), sizeof address), 0);
  }
  void Accept() {
    int fd = accept4(listener.get(), nullptr, nullptr, SOCK_CLOEXEC);
    ASSERT_GE(fd, 0);
    accepted.reset(fd);
  }
};

TEST(PeerCheck, OwnerOfTheSocketWithTheseEnds) {
  Connection c;
  c.Accept();
  sockaddr_in clientEnd = LocalEnd(c.client.get()), serverEnd = LocalEnd(c.accepted.get());
  sockaddr_in nowhere = clientEnd;
  nowhere.sin_port = htons(static_cast<uint16_t>(ntohs(clientEnd.sin_port) ^ 1));
  struct Case {
    const char *name;
    sockaddr_in end, remote;
    std::optional<uid_t> owner;
  };
  const Case cases[] = {
      {"the connecting end", clientEnd, serverEnd, geteuid()},
      {"the accepted end", serverEnd, clientEnd, geteuid()},
      {"no socket has these ends", nowhere, serverEnd, std::nullopt},
  };
  for (const Case &k : cases) EXPECT_EQ(FindSocketOwner(k.end, k.remote), k.owner) << k.name;
}

TEST(PeerCheck, PeerThatClosedBeforeTheCheckIsNoOnesAndRefused) {
  // A connection closed by its peer before the service looked at it leaves
  // a socket that no process holds; the kernel reports such sockets as
  // root's, which must not let them in.
  Connection c;
  c.client.reset();
  c.Accept();
  sockaddr_in peer{};
  socklen_t length = sizeof peer;
  ASSERT_EQ(getpeername(c.accepted.get(), reinterpret_cast<sockaddr *>(&peer), &length), 0);
  EXPECT_EQ(FindSocketOwner(peer, LocalEnd(c.accepted.get())), std::nullopt);
  EXPECT_FALSE(IsPermittedLocalPeer(c.accepted.get()));
}

TEST(PeerCheck, LocalPeerOfThisUserIsPermitted) {
  Connection c;
  c.Accept();
  EXPECT_TRUE(IsPermittedLocalPeer(c.accepted.get()));
}

TEST(PeerCheck, RootAndTheServicesOwnUserArePermitted) {
  EXPECT_TRUE(IsPermittedUser(0));
  EXPECT_TRUE(IsPermittedUser(geteuid()));
  // A user that exists nowhere belongs to no group.
  EXPECT_FALSE(IsPermittedUser(4000000000u));
}

}  // namespace
}  // namespace beacon
