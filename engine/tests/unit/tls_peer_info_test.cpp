// The TLS peer table and its read export: sizes first, nothing partial,
// unknown peers, and the wide form.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "conduit/conduit.h"
#include "transport/tls_peer_table.h"

namespace {

// The texts stand in the order the export returns them, issuer first and the two dates last. The
// size checks below rest on their exact lengths, so a changed text needs its number changed too.
conduit::TlsPeerTexts Sample() {
  return {"/CN=ca", "0A1B2C", "sha1", "Jan  1 00:00:00 2026 GMT", "Feb  1 00:00:00 2026 GMT"};
}

TEST(TlsPeerInfo, SizesFirstThenTexts) {
  conduit::StoreTlsPeerInfo("127.0.0.1", 10161, Sample());
  smiUINT32 len[5] = {0, 0, 0, 0, 0};
  char b[5][64];
  // Every length starts at 0, so this call can only fail, but it leaves the needed sizes in len
  // for the next one.
  ASSERT_EQ(KxSnmpGetTlsPeerCertInfo("127.0.0.1", 10161, b[0], &len[0], b[1], &len[1], b[2], &len[2], b[3],
                                     &len[3], b[4], &len[4]),
            SNMPAPI_FAILURE);
  EXPECT_EQ(SnmpGetLastError(0), SNMPAPI_OUTPUT_TRUNCATED);
  // Sizes count the terminator: "/CN=ca" has 6 characters and needs 7, a date has 24 and needs 25.
  EXPECT_EQ(len[0], 7u);
  EXPECT_EQ(len[1], 7u);
  EXPECT_EQ(len[2], 5u);
  EXPECT_EQ(len[3], 25u);
  // One buffer still too small: nothing at all is written.
  std::memset(b, 'x', sizeof b);
  // The other four lengths still hold the exact sizes from the first call, so the fifth buffer
  // alone is short.
  len[4] = 3;
  ASSERT_EQ(KxSnmpGetTlsPeerCertInfo("127.0.0.1", 10161, b[0], &len[0], b[1], &len[1], b[2], &len[2], b[3],
                                     &len[3], b[4], &len[4]),
            SNMPAPI_FAILURE);
  // This buffer was large enough by itself, so an untouched 'x' shows that all sizes are checked
  // before the first copy.
  EXPECT_EQ(b[0][0], 'x');
  // The failed call put the needed 25 back over the 3, which lets the next call succeed with len
  // as it stands.
  EXPECT_EQ(len[4], 25u);
  ASSERT_EQ(KxSnmpGetTlsPeerCertInfo("127.0.0.1", 10161, b[0], &len[0], b[1], &len[1], b[2], &len[2], b[3],
                                     &len[3], b[4], &len[4]),
            SNMPAPI_SUCCESS);
  EXPECT_STREQ(b[0], "/CN=ca");
  EXPECT_STREQ(b[1], "0A1B2C");
  EXPECT_STREQ(b[2], "sha1");
  EXPECT_STREQ(b[4], "Feb  1 00:00:00 2026 GMT");
  // A new store replaces the texts.
  auto changed = Sample();
  changed.algorithm = "sha256";
  conduit::StoreTlsPeerInfo("127.0.0.1", 10161, changed);
  ASSERT_EQ(KxSnmpGetTlsPeerCertInfo("127.0.0.1", 10161, b[0], &len[0], b[1], &len[1], b[2], &len[2], b[3],
                                     &len[3], b[4], &len[4]),
            SNMPAPI_FAILURE);
  // "sha256" needs 7 where len still offered the 5 of "sha1".
  EXPECT_EQ(len[2], 7u);
}

TEST(TlsPeerInfo, UnknownPeerAndMissingArguments) {
  smiUINT32 len[5] = {8, 8, 8, 8, 8};
  char b[5][8] = {"a", "a", "a", "a", "a"};
  // An unknown peer is no error, so a caller must look at the buffers to tell it from a found one.
  EXPECT_EQ(KxSnmpGetTlsPeerCertInfo("127.0.0.2", 1, b[0], &len[0], b[1], &len[1], b[2], &len[2], b[3],
                                     &len[3], b[4], &len[4]),
            SNMPAPI_SUCCESS);
  EXPECT_STREQ(b[0], "a");  // nothing written
  EXPECT_EQ(KxSnmpGetTlsPeerCertInfo(nullptr, 1, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                     nullptr, nullptr, nullptr, nullptr),
            SNMPAPI_SUCCESS);
  // The peer is unknown here too, yet one null buffer fails the call: the arguments are checked
  // before the lookup.
  EXPECT_EQ(KxSnmpGetTlsPeerCertInfo("127.0.0.2", 1, b[0], &len[0], nullptr, &len[1], b[2], &len[2], b[3],
                                     &len[3], b[4], &len[4]),
            SNMPAPI_FAILURE);
  EXPECT_EQ(SnmpGetLastError(0), SNMPAPI_OTHER_ERROR);
}

TEST(TlsPeerInfo, WideForm) {
  conduit::StoreTlsPeerInfo("::1", 10162, Sample());
  // Lengths count characters, not bytes: a date takes 25 of the 32, but would take 50 bytes.
  smiUINT32 len[5] = {32, 32, 32, 32, 32};
  WCHAR b[5][32] = {};
  ASSERT_EQ(KxSnmpGetTlsPeerCertInfoW(u"::1", 10162, b[0], &len[0], b[1], &len[1], b[2], &len[2], b[3],
                                      &len[3], b[4], &len[4]),
            SNMPAPI_SUCCESS);
  EXPECT_EQ(std::u16string(b[0]), u"/CN=ca");
  EXPECT_EQ(std::u16string(b[2]), u"sha1");
}

}  // namespace

namespace {

// Clients of a listener come from ever new ports: the table keeps the
// newest records only, and storing a known peer again makes it new.
TEST(TlsPeerInfo, TableKeepsTheNewestPeers) {
  const std::string host = "127.0.0.9";
  conduit::TlsPeerTexts texts;
  conduit::StoreTlsPeerInfo(host, 1, Sample());
  for (uint32_t port = 2; port <= conduit::kMaxTlsPeerRecords + 10; ++port) {
    conduit::StoreTlsPeerInfo(host, port, Sample());
    // Port 1 now ranks after port 20, so the ten records over the limit push out ports 2 to 11
    // instead.
    if (port == 20) conduit::StoreTlsPeerInfo(host, 1, Sample());  // refreshed
  }
  EXPECT_TRUE(conduit::FindTlsPeerInfo(host, 1, &texts));
  EXPECT_FALSE(conduit::FindTlsPeerInfo(host, 2, &texts));
  EXPECT_TRUE(conduit::FindTlsPeerInfo(host, conduit::kMaxTlsPeerRecords + 10, &texts));
  EXPECT_EQ(texts.fingerprint, "0A1B2C");
}

}  // namespace
