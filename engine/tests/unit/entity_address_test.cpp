// Classification of entity address texts with name resolution replaced, so
// that no lookup leaves the machine.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>

#include <cstring>
#include <string>

#include "core/engine_state.h"
#include "core/snmp_entity.h"
#include "session/snmp_session.h"

using namespace conduit;

namespace {

bool FakeIpv4(const char *name, std::string *dotted) {
  if (std::strcmp(name, "router.example") != 0) return false;
  *dotted = "192.0.2.7";
  return true;
}

int FakeGetAddrInfo(const char *name, const char *, const addrinfo *, addrinfo **result) {
  if (std::strncmp(name, "v6host", 6) != 0) return EAI_NONAME;
  auto *info = new addrinfo{};
  auto *address = new sockaddr_in6{};
  address->sin6_family = AF_INET6;
  inet_pton(AF_INET6, "2001:db8::5", &address->sin6_addr);
  info->ai_family = AF_INET6;
  info->ai_addr = reinterpret_cast<sockaddr *>(address);
  info->ai_addrlen = sizeof *address;
  *result = info;
  return 0;
}

void FakeFreeAddrInfo(addrinfo *info) {
  delete reinterpret_cast<sockaddr_in6 *>(info->ai_addr);
  delete info;
}

class EntityAddress : public ::testing::Test {
 protected:
  void SetUp() override {
    auto libraries = std::make_unique<SystemLibraries>();
    libraries->lookupIpv4 = &FakeIpv4;
    libraries->getAddrInfo = &FakeGetAddrInfo;
    libraries->freeAddrInfo = &FakeFreeAddrInfo;
    libraries->nameResolutionBound = true;
    Engine().systemLibraries = std::move(libraries);
  }
  void TearDown() override { Engine().systemLibraries.reset(); }

  Ref<CSnmpSession> session = MakeRef<CSnmpSession>();
};

}  // namespace

TEST_F(EntityAddress, HostNamesAndUnknownTexts) {
  struct Case {
    const char *text;
    uint32_t kind, port;
    const char *resolved;
    int32_t code;  // 0: accepted
  };
  const Case cases[] = {
      {"router.example", kKindIpv4, 161, "192.0.2.7", 0}, {"v6host%4", kKindIpv6, 161, "2001:db8::5%4", 0},
      {"v6host", kKindIpv6, 161, "2001:db8::5", 0},       {"nowhere.example", kKindUnknown, 0, "", 0},
      {"0000000a:00a0c911223", kKindUnknown, 0, "", 0},    // 20 characters: not IPX
      {"0000000a:00a0c91122334", kKindUnknown, 0, "", 0},  // 22 characters
      {"0000000g:00a0c9112233", kKindUnknown, 0, "", 0},
  };
  for (const Case &c : cases) {
    Ref<CSnmpEntity> entity = session->NewEntity();
    int32_t code = 0;
    EXPECT_EQ(entity->SetAddress(c.text, &code), c.code == 0) << c.text;
    EXPECT_EQ(entity->Kind(), c.kind) << c.text;
    EXPECT_EQ(entity->Port(), c.port) << c.text;
    EXPECT_EQ(entity->ResolvedAddress(), c.resolved) << c.text;
    EXPECT_STREQ(entity->AddressText(), c.text);
  }
}

TEST_F(EntityAddress, MissingTransportsGive102) {
  session->SetTransportUsable(InterfaceKind::kIpv4, false);
  session->SetTransportUsable(InterfaceKind::kIpv6, false);
  Ref<CSnmpEntity> entity = session->NewEntity();
  int32_t code = 0;
  EXPECT_FALSE(entity->SetAddress("0.0.0.0", &code));
  EXPECT_EQ(code, SNMPAPI_TL_NOT_AVAILABLE);
  EXPECT_FALSE(entity->SetAddress("10.0.0.1", &code));
  EXPECT_EQ(code, SNMPAPI_TL_NOT_AVAILABLE);
  // Without IPv6 the IPv6 lookup is not tried: the name stays unknown.
  code = 0;
  EXPECT_TRUE(entity->SetAddress("v6host", &code));
  EXPECT_EQ(entity->Kind(), kKindUnknown);
  // The local IPv4 form takes the session's endpoint port and address.
  session->SetTransportUsable(InterfaceKind::kIpv4, true);
  session->SetEndpointPort(InterfaceKind::kIpv4, 40161);
  session->SetLocalAddress(InterfaceKind::kIpv4, "192.0.2.1");
  ASSERT_TRUE(entity->SetAddress("  0.0.0.0", &code));
  EXPECT_EQ(entity->Port(), 40161u);
  EXPECT_STREQ(entity->AddressText(), "192.0.2.1");
}

TEST_F(EntityAddress, FromSocketAddresses) {
  Ref<CSnmpEntity> entity = session->NewEntity();
  sockaddr_in v4{};
  v4.sin_family = AF_INET;
  v4.sin_port = htons(1162);
  inet_pton(AF_INET, "10.9.8.7", &v4.sin_addr);
  int32_t code = 0;
  ASSERT_TRUE(entity->SetAddressFromSockaddr(reinterpret_cast<sockaddr *>(&v4), &code));
  EXPECT_STREQ(entity->AddressText(), "10.9.8.7");
  EXPECT_EQ(entity->Port(), 1162u);
  sockaddr_in6 v6{};
  v6.sin6_family = AF_INET6;
  v6.sin6_port = htons(2162);
  inet_pton(AF_INET6, "fe80::2", &v6.sin6_addr);
  ASSERT_TRUE(entity->SetAddressFromSockaddr(reinterpret_cast<sockaddr *>(&v6), &code));
  EXPECT_STREQ(entity->AddressText(), "fe80::2");
  EXPECT_EQ(entity->Kind(), kKindIpv6);
  EXPECT_EQ(entity->Port(), 2162u);
  sockaddr other{};
  other.sa_family = AF_UNIX;
  EXPECT_FALSE(entity->SetAddressFromSockaddr(&other, &code));
  EXPECT_EQ(code, SNMPAPI_TL_NOT_SUPPORTED);
  EXPECT_FALSE(entity->SetAddressFromSockaddr(nullptr, &code));
  EXPECT_EQ(code, SNMPAPI_TL_INVALID_PARAM);
}
