// Classification of entity address texts with name resolution replaced, so
// that no lookup leaves the machine.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>

#include <cstring>
#include <string>

#include "core/engine_state.h"
#include "core/snmp_entity.h"
#include "core/snmp_pdu.h"
#include "session/snmp_session.h"

using namespace conduit;

namespace {

// Knows exactly one name. For any other it returns false and leaves *dotted untouched, so an IPv4
// lookup that should fail does so without asking a resolver.
bool FakeIpv4(const char *name, std::string *dotted) {
  if (std::strcmp(name, "router.example") != 0) return false;
  *dotted = "192.0.2.7";
  return true;
}

// Compares only the first six characters, so "v6host" and "v6host%4" get the same answer.
// sin6_scope_id stays zero, so the "%4" expected in a resolved address cannot come from this
// reply.
int FakeGetAddrInfo(const char *name, const char *, const addrinfo *, addrinfo **result) {
  if (std::strncmp(name, "v6host", 6) != 0) return EAI_NONAME;
  // Value-initialised, so ai_next is null and the result is a list of one entry.
  auto *info = new addrinfo{};
  auto *address = new sockaddr_in6{};
  address->sin6_family = AF_INET6;
  inet_pton(AF_INET6, "2001:db8::5", &address->sin6_addr);
  info->ai_family = AF_INET6;
  // The address is an allocation of its own, so this result may only be released by
  // FakeFreeAddrInfo, never by the system's freeaddrinfo.
  info->ai_addr = reinterpret_cast<sockaddr *>(address);
  info->ai_addrlen = sizeof *address;
  *result = info;
  return 0;
}

void FakeFreeAddrInfo(addrinfo *info) {
  // Deleted through the type it was allocated as, and before info, which holds the only pointer to
  // it.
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
    // The engine takes ownership, and the object outlives a single test unless TearDown resets it.
    // Without that reset, the fakes would stay installed for later tests in the process.
    Engine().systemLibraries = std::move(libraries);
  }
  void TearDown() override { Engine().systemLibraries.reset(); }

  // Built with the fixture, so before SetUp installs the fakes, and released after TearDown has
  // removed them.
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
  // Each row has code 0: a text that fits no address form is still accepted, with kind unknown,
  // port 0 and no resolved address. The "0000000g" row has the right 21 characters (8 + 1 + 12)
  // and fails only on its non-hexadecimal digit.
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
    // The entity keeps the text as it was given, even when a lookup succeeded; the numeric form
    // appears only in ResolvedAddress.
    EXPECT_STREQ(entity->AddressText(), c.text);
  }
}

TEST_F(EntityAddress, MissingTransportsGive102) {
  session->SetTransportUsable(InterfaceKind::kIpv4, false);
  session->SetTransportUsable(InterfaceKind::kIpv6, false);
  Ref<CSnmpEntity> entity = session->NewEntity();
  int32_t code = 0;
  // Both the unspecified address and an ordinary dotted one are refused when IPv4 is off, unlike a
  // name, which is accepted as unknown further down.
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
  // The leading blanks are part of the case: the text must still be recognised as 0.0.0.0. The
  // port becomes 40161, not the 161 that resolved names get.
  ASSERT_TRUE(entity->SetAddress("  0.0.0.0", &code));
  EXPECT_EQ(entity->Port(), 40161u);
  EXPECT_STREQ(entity->AddressText(), "192.0.2.1");
}

TEST_F(EntityAddress, FromSocketAddresses) {
  Ref<CSnmpEntity> entity = session->NewEntity();
  sockaddr_in v4{};
  v4.sin_family = AF_INET;
  // Stored in network byte order, while Port() is expected to give the host's value, 1162.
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
  // An unsupported family and a null pointer both fail, but with different codes, so a caller can
  // tell them apart.
  EXPECT_FALSE(entity->SetAddressFromSockaddr(&other, &code));
  EXPECT_EQ(code, SNMPAPI_TL_NOT_SUPPORTED);
  EXPECT_FALSE(entity->SetAddressFromSockaddr(nullptr, &code));
  EXPECT_EQ(code, SNMPAPI_TL_INVALID_PARAM);
}

// A received IPv4 source is written out as inet_ntop writes it, with no
// name resolution left over from the entity's previous address.
TEST_F(EntityAddress, Ipv4SocketAddressesReadAsInetNtopWritesThem) {
  // Mixes octets of one, two and three digits and includes the extremes 0 and 255, where a
  // hand-written formatter would most likely drop or add a digit.
  const char *const texts[] = {"1.2.3.4",     "10.0.0.1",        "127.0.0.1",    "192.0.2.255",
                               "100.99.10.9", "255.255.255.255", "9.90.199.200", "0.0.0.1"};
  for (const char *text : texts) {
    Ref<CSnmpEntity> entity = session->NewEntity();
    int32_t code = 0;
    // Gives the entity a resolved address first. Without this step the empty ResolvedAddress
    // expected below would hold trivially.
    ASSERT_TRUE(entity->SetAddress("router.example", &code));
    ASSERT_EQ(entity->ResolvedAddress(), "192.0.2.7");
    sockaddr_in v4{};
    v4.sin_family = AF_INET;
    v4.sin_port = htons(40162);
    ASSERT_EQ(inet_pton(AF_INET, text, &v4.sin_addr), 1) << text;
    ASSERT_TRUE(entity->SetAddressFromSockaddr(reinterpret_cast<sockaddr *>(&v4), &code)) << text;
    EXPECT_STREQ(entity->AddressText(), text);
    EXPECT_EQ(entity->Kind(), kKindIpv4) << text;
    EXPECT_EQ(entity->Port(), 40162u) << text;
    EXPECT_EQ(entity->ResolvedAddress(), "") << text;
  }
  // The unspecified address stays the session's own interface; without
  // IPv4 no IPv4 source is taken.
  session->SetLocalAddress(InterfaceKind::kIpv4, "192.0.2.1");
  Ref<CSnmpEntity> entity = session->NewEntity();
  // sin_addr is left zero, which is 0.0.0.0. The address is replaced by the session's own, but
  // port 40163 is kept from the socket address, whereas the text form takes the session's endpoint
  // port.
  sockaddr_in any{};
  any.sin_family = AF_INET;
  any.sin_port = htons(40163);
  int32_t code = 0;
  ASSERT_TRUE(entity->SetAddressFromSockaddr(reinterpret_cast<sockaddr *>(&any), &code));
  EXPECT_STREQ(entity->AddressText(), "192.0.2.1");
  EXPECT_EQ(entity->Port(), 40163u);
  session->SetTransportUsable(InterfaceKind::kIpv4, false);
  inet_pton(AF_INET, "10.0.0.1", &any.sin_addr);
  EXPECT_FALSE(entity->SetAddressFromSockaddr(reinterpret_cast<sockaddr *>(&any), &code));
  EXPECT_EQ(code, SNMPAPI_TL_NOT_AVAILABLE);
}

// A new PDU's agent address is the session's local IPv4 address, and zero
// when that is no IPv4 address.
TEST_F(EntityAddress, NewPdusCarryTheLocalIpv4Address) {
  const uint8_t loopback[4] = {127, 0, 0, 1};
  EXPECT_EQ(std::memcmp(session->NewPdu()->AgentAddress(), loopback, 4), 0);
  session->SetLocalAddress(InterfaceKind::kIpv4, "192.0.2.33");
  const uint8_t own[4] = {192, 0, 2, 33};
  EXPECT_EQ(std::memcmp(session->NewPdu()->AgentAddress(), own, 4), 0);
  session->SetLocalAddress(InterfaceKind::kIpv4, "no address");
  const uint8_t none[4] = {};
  EXPECT_EQ(std::memcmp(session->NewPdu()->AgentAddress(), none, 4), 0);
}
