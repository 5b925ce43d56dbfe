// Who may talk to the service: the owner of the peer's socket, read from the
// kernel's TCP tables.
#include "server/peer_check.h"

#include <gtest/gtest.h>
#include <unistd.h>

namespace beacon {
namespace {

const char kTable[] =
    "  sl  local_address rem_address   st tx_queue rx_queue tr tm->when retrnsmt   uid  timeout inode\n"
    "   0: 0100007F:22B8 00000000:0000 0A 00000000:00000000 00:00000000 00000000     0        0 1 1 0\n"
    "   1: 0100007F:9C40 0100007F:22B8 01 00000000:00000000 00:00000000 00000000  1000        0 2 1 0\n"
    "   2: 0100007F:22B8 0100007F:9C40 01 00000000:00000000 00:00000000 00000000     0        0 3 1 0\n"
    "   3: 0100007F:9C41 0100007F:22B8 01 00000000:00000000 00:00000000 00000000 junk        0 4 1 0\n";

TEST(PeerCheck, OwnerOfThePeersEnd) {
  // The peer's socket has the peer as its local end and the service as its
  // remote end; the service's own socket of the same connection is not it.
  EXPECT_EQ(FindSocketOwner(kTable, "0100007F:9C40", "0100007F:22B8"), std::optional<uid_t>(1000));
  EXPECT_EQ(FindSocketOwner(kTable, "0100007F:22B8", "0100007F:9C40"), std::optional<uid_t>(0));
  EXPECT_EQ(FindSocketOwner(kTable, "0100007F:9C42", "0100007F:22B8"), std::nullopt);
  EXPECT_EQ(FindSocketOwner(kTable, "0100007F:9C41", "0100007F:22B8"), std::nullopt);
  EXPECT_EQ(FindSocketOwner("", "0100007F:9C40", "0100007F:22B8"), std::nullopt);
}

TEST(PeerCheck, RootAndTheServicesOwnUserArePermitted) {
  EXPECT_TRUE(IsPermittedUser(0));
  EXPECT_TRUE(IsPermittedUser(geteuid()));
  // A user that exists nowhere belongs to no group.
  EXPECT_FALSE(IsPermittedUser(4000000000u));
}

}  // namespace
}  // namespace beacon
