// The order of OID and address columns: OIDs arc by arc, whatever the texts
// hold; addresses octet by octet.
#include "platform/oid_order.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/address_order.h"

namespace {

// Runs two comparers over tables of text pairs with the sign expected for each pair. Both tests
// compare every pair in both directions, so a comparer must answer exactly -1, 0 or 1 and flip its
// answer when the arguments change places. The OID test also uses its comparer as a sort
// predicate, where an empty text comes first and a parent comes before its children.
TEST(OidOrder, ArcsCompareAsNumbers) {
  const struct {
    const char *a, *b;
    int sign;
  } cases[] = {{"1.3.6.1.2", "1.3.6.1.10", -1},
               {"1.3.6.1.2.1.2", "1.3.6.1.2.1.1.1", 1},
               {"1.3.6.1", "1.3.6.1.2", -1},  // a prefix first
               {"1.3.6.1.4.1.9", "1.3.6.1.4.1.9", 0},
               {"1.3.6.1.4294967295", "1.3.6.1.4294967296", -1},
               {"1.3.6.1.99999999999999999999", "1.3.6.1.100000000000000000000", -1},
               {"1.3.6.1.007", "1.3.6.1.7", 0},
               {"", "0", -1},
               {"Unknown", "1.3.6.1", 1},
               {"UNKNOWN", "unknown", 0}};
  // 99999999999999999999 is already past 64 bits, yet must come before the number with 21 digits.
  // Leading zeros do not count: 007 equals 7.
  for (const auto &c : cases) {
    EXPECT_EQ(kx::CompareOidTexts(c.a, c.b), c.sign) << c.a << " vs " << c.b;
    EXPECT_EQ(kx::CompareOidTexts(c.b, c.a), -c.sign) << c.b << " vs " << c.a;
  }
  std::vector<std::string> oids = {"1.3.6.1.2.1.31", "1.3.6.1.2.1.10", "", "1.3.6.1.2.1.2",
                                   "1.3.6.1.2.1.2.2.1.1"};
  std::sort(oids.begin(), oids.end(),
            [](const std::string &a, const std::string &b) { return kx::CompareOidTexts(a, b) < 0; });
  EXPECT_EQ(oids, (std::vector<std::string>{"", "1.3.6.1.2.1.2", "1.3.6.1.2.1.2.2.1.1", "1.3.6.1.2.1.10",
                                            "1.3.6.1.2.1.31"}));
}

TEST(AddressOrder, AddressesCompareByTheirBytes) {
  const struct {
    const char *a, *b;
    int sign;
  } cases[] = {{"9.0.0.1", "10.0.0.1", -1},   {"192.168.0.9", "192.168.0.10", -1},
               {"128.0.0.1", "127.0.0.1", 1}, {"10.0.0.1", "10.0.0.1", 0},
               {"255.255.255.255", "::", -1}, {"::2", "::10", -1},
               {"fe80::1", "2001:db8::1", 1}, {"::1", "host", -1},
               {"Host-A", "host-b", -1},      {"HOST", "host", 0}};
  for (const auto &c : cases) {
    EXPECT_EQ(kx::CompareAddressTexts(c.a, c.b), c.sign) << c.a << " vs " << c.b;
    EXPECT_EQ(kx::CompareAddressTexts(c.b, c.a), -c.sign) << c.b << " vs " << c.a;
  }
}

}  // namespace
