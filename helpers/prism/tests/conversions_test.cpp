// Number, address and octet-string conversions, narrow and wide.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "platform/text.h"
#include "prism/prism.h"

namespace {

std::u16string W(const char *s) {
  return kx::Utf8ToUtf16(s);
}

TEST(NumberToText, Uint32Cases) {
  struct {
    DWORD value, radix;
    int size;
    int result;
    const char *text;
  } cases[] = {
      {255, 16, 16, 1, "FF"},
      {255, 33, 16, 0, ""},
      {255, 1, 16, 0, ""},
      {1000, 10, 3, 1, "10"},
      {0, 2, 8, 1, "0"},
      {31, 32, 8, 1, "V"},
      {4294967295u, 10, 16, 1, "4294967295"},
      {5, 2, 16, 1, "101"},
  };
  for (const auto &c : cases) {
    char buf[32];
    std::memset(buf, 'x', sizeof buf);
    EXPECT_EQ(Uint32ToString(c.value, c.radix, buf, c.size), c.result) << c.value;
    EXPECT_STREQ(buf, c.text) << c.value;
  }
}

TEST(NumberToText, SixtyFourBit) {
  const PRISM_UINT64 allOnes{0xFFFFFFFFu, 0xFFFFFFFFu};
  char buf[80];
  EXPECT_EQ(Int64ToString(&allOnes, 10, buf, sizeof buf), 1);
  EXPECT_STREQ(buf, "-1");
  EXPECT_EQ(Int64ToString(&allOnes, 16, buf, sizeof buf), 1);
  EXPECT_STREQ(buf, "FFFFFFFFFFFFFFFF");
  EXPECT_EQ(Uint64ToString(&allOnes, 10, buf, sizeof buf), 1);
  EXPECT_STREQ(buf, "18446744073709551615");
  const PRISM_UINT64 big{1, 0};
  EXPECT_EQ(Uint64ToString(&big, 10, buf, sizeof buf), 1);
  EXPECT_STREQ(buf, "4294967296");
  WCHAR wide[8];
  EXPECT_EQ(Int64ToStringW(&allOnes, 16, wide, 8), 1);
  EXPECT_EQ(std::u16string(wide), u"FFFFFFF");
  EXPECT_EQ(Uint32ToStringW(255, 16, wide, 8), 1);
  EXPECT_EQ(std::u16string(wide), u"FF");
}

TEST(TextToNumber, Uint32Cases) {
  struct {
    const char *text;
    int result;
    DWORD value;
  } cases[] = {
      {"4294967295", 1, 4294967295u},
      {"4294967296", 0, 0},
      {"12 ", 1, 12},
      {"  12", 1, 12},
      {"12  ", 0, 77},
      {"1 2", 0, 77},
      {"", 1, 0},
      {"   ", 1, 0},
      {"-1", 0, 77},
      {"+1", 0, 77},
      {"0x10", 0, 77},
      {"007", 1, 7},
  };
  for (const auto &c : cases) {
    DWORD v = 77;
    EXPECT_EQ(StringToUint32(c.text, &v), c.result) << c.text;
    EXPECT_EQ(v, c.value) << c.text;
    DWORD w = 77;
    EXPECT_EQ(StringToUint32W(W(c.text).c_str(), &w), c.result) << c.text;
  }
}

TEST(TextToNumber, Int64Cases) {
  struct {
    const char *text;
    int result;
    DWORD hi, lo;
  } cases[] = {
      {"0", 1, 0, 0},
      {" 0", 0, 0, 0},
      {"", 0, 0, 0},
      {"4294967296", 1, 1, 0},
      {"18446744073709551615", 1, 0xFFFFFFFFu, 0xFFFFFFFFu},
      {"99999999999999999999999", 1, 0xFFFFFFFFu, 0xFFFFFFFFu},
      {"12a", 0, 7, 7},
  };
  for (const auto &c : cases) {
    PRISM_UINT64 v{7, 7};
    EXPECT_EQ(StringToInt64(c.text, &v), c.result) << c.text;
    EXPECT_EQ(v.hipart, c.hi) << c.text;
    EXPECT_EQ(v.lopart, c.lo) << c.text;
    PRISM_UINT64 u{7, 7};
    EXPECT_EQ(StringToUint64W(W(c.text).c_str(), &u), c.result) << c.text;
  }
}

TEST(TextToNumber, TruncDouble) {
  EXPECT_EQ(TruncDouble(-2.9), -2);
  EXPECT_EQ(TruncDouble(2.9), 2);
  EXPECT_EQ(TruncDouble(std::nan("")), std::numeric_limits<int64_t>::min());
  EXPECT_EQ(TruncDouble(1e30), std::numeric_limits<int64_t>::min());
}

TEST(Addresses, StringToIpAddr) {
  struct {
    const char *text;
    int result;
    uint8_t bytes[4];
  } cases[] = {
      {"10.0.0.1", 1, {10, 0, 0, 1}},
      {"10.0.0.1 ", 1, {10, 0, 0, 1}},
      {"255.255.255.255", 1, {255, 255, 255, 255}},
      {"10.0.1", 0, {9, 9, 9, 9}},
      {" 10.0.0.1", 0, {9, 9, 9, 9}},
      {"10.0.0.a", 0, {9, 9, 9, 9}},
      {"300.0.0.1", 0, {255, 255, 255, 255}},
  };
  for (const auto &c : cases) {
    DWORD a = 0x09090909u;
    EXPECT_EQ(StringToIpAddr(c.text, &a), c.result) << c.text;
    EXPECT_EQ(std::memcmp(&a, c.bytes, 4), 0) << c.text;
    DWORD b = 0;
    EXPECT_EQ(StringToIpAddrW(W(c.text).c_str(), &b), c.result) << c.text;
  }
}

TEST(Addresses, Tests) {
  EXPECT_EQ(IsIpAddress("10"), 1);
  EXPECT_EQ(IsIpAddress("192.168.1.1"), 1);
  EXPECT_EQ(IsIpAddress("255.255.255.255"), 1);
  EXPECT_EQ(IsIpAddress("host.example"), 0);
  EXPECT_EQ(IsIpBroadcastAddress("255.255.255.255"), 1);
  EXPECT_EQ(IsIpBroadcastAddress("255.255.255.255 "), 0);
  EXPECT_EQ(IsIp6Address("::1"), 1);
  EXPECT_EQ(IsIp6Address("fe80::1:2"), 1);
  EXPECT_EQ(IsIp6Address("10.0.0.1"), 0);
  EXPECT_EQ(IsIp6Address("::g"), 0);
  EXPECT_EQ(IsIpxAddress("0000000A:0123456789AB"), 1);
  EXPECT_EQ(IsIpxAddress("zzzzzzzz:zzzzzzzzzzzz"), 1);
  EXPECT_EQ(IsIpxAddress("0000000A-0123456789A"), 0);
  EXPECT_EQ(IsIpxAddress("0000000A/0123456789AB"), 0);
  EXPECT_EQ(IsIp6AddressW(u"::1"), 1);
  EXPECT_EQ(IsIpxAddressW(u"0000000A.0123456789AB"), 1);
  EXPECT_EQ(IsIpAddressW(nullptr), 0);
}

struct OctetCase {
  const char *text;
  int capacity;
  int result;
  std::vector<uint8_t> octets;
};

void CheckOctets(int (*fn)(const char *, BYTE *, int, int *), const OctetCase &c) {
  std::string text = c.text;
  const std::string before = text;
  BYTE out[32] = {};
  int count = 99;
  EXPECT_EQ(fn(text.c_str(), out, c.capacity, &count), c.result) << c.text << " / " << c.capacity;
  EXPECT_EQ(text, before);
  if (c.result) {
    EXPECT_EQ(std::vector<uint8_t>(out, out + count), c.octets) << c.text;
  } else {
    EXPECT_EQ(count, 0) << c.text;
  }
}

TEST(Octets, StringToOctets) {
  const OctetCase cases[] = {
      {"1.2.3.4", 16, 1, {1, 2, 3, 4}},
      // The whole text is read: a capacity below the count fails rather than
      // cutting the value short.
      {"1.2.3.4", 4, 1, {1, 2, 3, 4}},
      {"1.2.3.4", 3, 0, {}},
      {"0x0a:010:9", 16, 1, {10, 8, 9}},
      {"1:2:x:4", 16, 0, {}},
      {"300", 16, 1, {44}},
      {"-1", 16, 1, {255}},
      {"00:11:22:33:44:55", 6, 1, {0, 11, 22, 33, 44, 55}},
      {"00:11:22:33:44:55", 17, 1, {0, 11, 22, 33, 44, 55}},
      {"1..2", 16, 1, {1, 2}},
      {"1!2,3/4;5_6|7 8", 16, 1, {1, 2, 3, 4, 5, 6, 7, 8}},
      {"", 16, 0, {}},
      {"  ", 16, 0, {}},
      {"1 2", 0, 0, {}},
  };
  for (const auto &c : cases) CheckOctets(StringToOctets, c);
}

TEST(Octets, StringToOctetsEx) {
  const OctetCase cases[] = {
      {"1:2:300:4", 16, 0, {}},
      {"300", 16, 0, {}},
      {"-1", 16, 0, {}},
      {"1:2:255", 16, 1, {1, 2, 255}},
      // Past 32 bits, with small low bits: still no octet.
      {"0x100000041 0x42", 16, 0, {}},
      {"-4294967230", 16, 0, {}},
  };
  for (const auto &c : cases) CheckOctets(StringToOctetsEx, c);
}

TEST(Octets, WideFormsAndLimit) {
  BYTE out[8];
  int count = 0;
  EXPECT_EQ(StringToOctetsW(u"1.2.3", out, 8, &count), 1);
  EXPECT_EQ(count, 3);
  EXPECT_EQ(StringToOctetsExW(u"1.2.999", out, 8, &count), 0);
  // The caller's capacity is the limit, however large (a typed value takes
  // up to 64000 octets): one octet more fails.
  std::string many;
  for (int i = 0; i < 64000; ++i) many += "7 ";
  std::vector<BYTE> big(64000);
  EXPECT_EQ(StringToOctets(many.c_str(), big.data(), 64000, &count), 1);
  EXPECT_EQ(count, 64000);
  EXPECT_EQ(big.back(), 7);
  EXPECT_EQ(StringToOctets(many.c_str(), big.data(), 4097, &count), 0);
  many += "7";
  EXPECT_EQ(StringToOctets(many.c_str(), big.data(), 64000, &count), 0);
}

}  // namespace
