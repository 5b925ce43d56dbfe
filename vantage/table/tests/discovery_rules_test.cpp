// The rules of agent discovery: the range and its iteration, the system
// values taken only from their exact OIDs, texts of the log, and the names
// of profiles built from remote sysName values.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "table/DiscoveryRules.h"

namespace {

uint32_t A(const char *text) {
  return ParseDiscoveryAddress(text);
}

std::vector<std::string> Probes(const char *first, const char *last) {
  std::vector<std::string> out;
  const uint32_t stop = A(last);
  if (GetCountAgentAddress(A(first), stop) == 0) return out;
  std::optional<uint32_t> at = A(first);
  for (; at && out.size() < 100; at = GetNextAgentAddress(*at, stop))
    out.push_back(DiscoveryAddressText(*at));
  return out;
}

TEST(DiscoveryRulesTest, RangeCountAndProbes) {
  const struct {
    const char *first, *last;
    uint32_t count;
  } counts[] = {{"10.0.0.1", "10.0.0.254", 254},
                {"10.0.0.1", "10.0.1.1", 256},
                {"10.0.0.250", "10.0.1.2", 8},
                {"10.0.0.1", "10.1.0.1", 65537},
                {"10.0.0.9", "10.0.0.1", 0},
                {"10.0.0.5", "10.0.0.5", 1},
                {"x", "10.0.0.5", 0}};
  for (const auto &c : counts)
    EXPECT_EQ(GetCountAgentAddress(A(c.first), A(c.last)), c.count) << c.first << c.last;
  EXPECT_EQ(Probes("10.0.0.250", "10.0.1.2"),
            (std::vector<std::string>{"10.0.0.250", "10.0.0.251", "10.0.0.252", "10.0.0.253", "10.0.0.254",
                                      "10.0.1.0", "10.0.1.1", "10.0.1.2"}));
  EXPECT_EQ(Probes("10.0.0.255", "10.0.1.0"), (std::vector<std::string>{"10.0.0.255", "10.0.1.0"}));
  EXPECT_EQ(Probes("255.255.255.253", "255.255.255.255"),
            (std::vector<std::string>{"255.255.255.253", "255.255.255.254"}));
  EXPECT_EQ(Probes("127.0.0.1", "127.0.0.10").size(), 10u);
}

// The "System Address" column sorts addresses octet by octet: high first
// octets (128 and up) after low ones, and a second octet of 10 after 9.
TEST(DiscoveryRulesTest, AddressesSortOctetByOctet) {
  const struct {
    const char *a, *b;
    int sign;
  } cases[] = {{"127.0.0.2", "192.168.1.1", -1},
               {"10.0.0.1", "200.0.0.1", -1},
               {"128.0.0.0", "127.255.255.255", 1},
               {"9.0.0.1", "10.0.0.1", -1},
               {"10.9.0.1", "10.10.0.1", -1},
               {"10.0.0.5", "10.0.0.5", 0},
               {"255.255.255.254", "not-an-address", -1}};
  for (const auto &c : cases) {
    const int got = CompareDiscoveryAddresses(c.a, c.b);
    EXPECT_EQ((got > 0) - (got < 0), c.sign) << c.a << " vs " << c.b;
    const int back = CompareDiscoveryAddresses(c.b, c.a);
    EXPECT_EQ((back > 0) - (back < 0), -c.sign) << c.b << " vs " << c.a;
  }
}

TEST(DiscoveryRulesTest, SystemValuesOnlyFromExactOids) {
  TDiscoverySystemValues v;
  EXPECT_TRUE(v.Take("1.3.6.1.2.1.1.5.0", "router", 0));
  EXPECT_TRUE(v.Take(".1.3.6.1.2.1.1.3.0", "1 day", 8640000));
  EXPECT_TRUE(v.Take("1.3.6.1.2.1.1.1.0", "descr", 0));
  // Not the system group's scalars: no substring match.
  EXPECT_FALSE(v.Take("1.3.6.1.2.1.1.9.1.3.5", "or-descr", 0));
  EXPECT_FALSE(v.Take("1.3.6.1.4.1.1.3.6.1.2.1.1.5.0", "fake", 0));
  EXPECT_FALSE(v.Take("1.3.6.1.2.1.1.5.1", "wrong instance", 0));
  EXPECT_FALSE(v.Take("1.3.6.1.2.1.1.2.0", "oid", 0));
  EXPECT_EQ(v.sysName, "router");
  EXPECT_EQ(v.sysUpTimeTicks, 8640000u);
  EXPECT_EQ(v.sysDescr, "descr");
}

TEST(DiscoveryRulesTest, Texts) {
  EXPECT_EQ(DiscoveryTransportText(1, 1), "IP/UDP");
  EXPECT_EQ(DiscoveryTransportText(3, 4), "IPv6/UDP/DTLS");
  EXPECT_EQ(DiscoveryTransportText(1, 3), "IP/TCP/TLS");
  EXPECT_EQ(DateTimeMillisecondsToHumanTime(90061001), "1 days 01h:01m:01s.001th");
  EXPECT_EQ(MaskedCommunity("public"), "********");
  EXPECT_EQ(MaskedCommunity(""), "");
}

// A remote name that is no safe file name still names its agent's profile,
// its unsafe characters written as "_": nothing lands outside the folder and
// no agent is left out.
TEST(DiscoveryRulesTest, ProfileNamesFromRemoteNamesAreMadeSafe) {
  const struct {
    const char *sysName, *want;
  } cases[] = {{"edge-router", "edge-router - 127.0.0.2"},
               {"", "127.0.0.2"},
               {"../etc/x", ".._etc_x - 127.0.0.2"},
               {"core/rtr1", "core_rtr1 - 127.0.0.2"},
               {"a\\b", "a_b - 127.0.0.2"},
               {".", ". - 127.0.0.2"},
               {"..", ".. - 127.0.0.2"},
               {"bad\nname", "bad_name - 127.0.0.2"},
               {"what?", "what_ - 127.0.0.2"},
               {"sw1:stack2", "sw1_stack2 - 127.0.0.2"}};
  for (const auto &c : cases) EXPECT_EQ(DiscoveredProfileName(c.sysName, "127.0.0.2"), c.want) << c.sysName;
}

// A remote name may be up to 255 bytes, and more once shown as hex: the
// profile's file, with its number and extension, must still be one the file
// system takes, and a cut name keeps whole characters and the address.
TEST(DiscoveryRulesTest, LongRemoteNamesStillGiveASavableFileName) {
  const std::string folder = std::string(::testing::TempDir()) + "/kx-discovery-long-names";
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  std::string accented;
  for (int i = 0; i < 150; ++i) accented += "\xC3\xA9";
  const std::string cases[] = {std::string(255, 'N'), accented, std::string(760, 'A')};
  for (const std::string &sysName : cases) {
    const std::string address = "255.255.255.254";
    const std::string name = DiscoveredProfileName(sysName, address);
    SCOPED_TRACE(name);
    ASSERT_TRUE(name.ends_with(" - " + address));
    const std::string kept = name.substr(0, name.size() - address.size() - 3);
    EXPECT_FALSE(kept.empty());
    EXPECT_TRUE(sysName.starts_with(kept));
    EXPECT_NE(static_cast<unsigned char>(sysName[kept.size()]) & 0xC0, 0x80) << "a character was split";
    const std::string file = folder + "/" + name + " (1000).apfx";
    EXPECT_TRUE(std::ofstream(file).good());
  }
  std::filesystem::remove_all(folder);
}

}  // namespace
