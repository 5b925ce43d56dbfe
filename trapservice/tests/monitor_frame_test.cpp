// Kind-6 monitor frames as Beacon writes them: every field in its place,
// and the form without secrets for clients that registered neither the port
// nor the user a message concerns.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "archive/trap_packets.h"

namespace beacon {
namespace {

using Bytes = std::vector<uint8_t>;

// The frame's field forms after the header: u 32-bit, o octets, b byte, O OID.
constexpr char kForms[] = "uooouuouuuuououuuuuuuooooouoouoobbuuuuuuuuuOouuo";
static_assert(sizeof kForms - 1 == 48);

// Field numbers (from 0) of the octet fields the tests look at.
enum : size_t {
  kMessage = 1,
  kEncrypted = 2,
  kDecrypted = 3,
  kCommunity = 6,
  kContextName = 21,
  kSecurityName = 23,
  kAuthKey = 27,
  kLocalAuthKey = 28,
  kPrivKey = 30,
  kLocalPrivKey = 31,
  kAgentAddress = 44,
};

// Each field's bytes (a number as its 4 or 1 bytes); empty on a bad frame.
std::vector<Bytes> Fields(const Bytes &frame) {
  std::vector<Bytes> out;
  size_t at = 13;  // magic, length, kind, version
  auto take = [&](size_t n, Bytes *to) {
    if (frame.size() - at < n) return false;
    to->assign(frame.begin() + static_cast<ptrdiff_t>(at), frame.begin() + static_cast<ptrdiff_t>(at + n));
    at += n;
    return true;
  };
  auto length = [&](size_t *n) {
    Bytes b;
    if (!take(4, &b)) return false;
    *n = b[0] | b[1] << 8 | b[2] << 16 | static_cast<size_t>(b[3]) << 24;
    return true;
  };
  for (const char *form = kForms; *form; ++form) {
    Bytes field;
    size_t n = 0;
    bool ok = *form == 'u'   ? take(4, &field)
              : *form == 'b' ? take(1, &field)
              : *form == 'o' ? length(&n) && take(n, &field)
                             : length(&n) && take(4 * n, &field);
    if (!ok) return {};
    out.push_back(field);
  }
  EXPECT_EQ(at, frame.size());
  return out;
}

Bytes Text(const std::string &s) {
  return Bytes(s.begin(), s.end());
}

// Fills a descriptor from the engine heap, as the monitor's data call does.
void Fill(smiOCTETS *o, const Bytes &bytes) {
  o->ptr = static_cast<smiLPBYTE>(KxSnmpAllocateDescriptorMemory(static_cast<smiUINT32>(bytes.size())));
  std::memcpy(o->ptr, bytes.data(), bytes.size());
  o->len = static_cast<smiUINT32>(bytes.size());
}

class MonitorFrame : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(SnmpStartup(nullptr, nullptr, nullptr, nullptr, nullptr), SNMPAPI_SUCCESS);
  }
  void TearDown() override { SnmpCleanup(); }
  static std::vector<Bytes> Write(const MonitorPacketData &data, bool withoutSecrets) {
    CTrapMonitorDescriptor packet(&data);
    packet.withoutSecrets = withoutSecrets;
    Bytes frame;
    EXPECT_TRUE(StorePacket(packet, &frame));
    EXPECT_EQ(frame[8], 6);
    return Fields(frame);
  }
};

// An SNMPv2c message: SEQUENCE { version 1, community, PDU bytes }, with a
// long-form outer length when `pad` makes it longer than 127 bytes.
Bytes V2cMessage(const std::string &community, size_t pad) {
  Bytes inner = {0x02, 0x01, 0x01, 0x04, static_cast<uint8_t>(community.size())};
  inner.insert(inner.end(), community.begin(), community.end());
  inner.insert(inner.end(), pad, 0xA7);
  Bytes out = {0x30};
  if (inner.size() < 128) {
    out.push_back(static_cast<uint8_t>(inner.size()));
  } else {
    out.insert(out.end(), {0x81, static_cast<uint8_t>(inner.size())});
  }
  out.insert(out.end(), inner.begin(), inner.end());
  return out;
}

TEST(MaskCommunity, HidesTheCommunityOrGivesNothing) {
  Bytes shortForm = V2cMessage("public", 4), longForm = V2cMessage("secret", 150);
  Bytes cut = V2cMessage("public", 0);
  cut.resize(9);  // inside the community
  struct Case {
    const char *name;
    Bytes message;
    Bytes expected;
  };
  const Case cases[] = {
      {"short length", shortForm, V2cMessage("******", 4)},
      {"long length", longForm, V2cMessage("******", 150)},
      {"cut short", cut, {}},
      {"not a sequence", Bytes{0x04, 0x01, 0x00}, {}},
      {"SNMPv3 header", Bytes{0x30, 0x03, 0x02, 0x01, 0x03}, {}},
      {"empty", {}, {}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(MaskCommunity(c.message.data(), c.message.size()), c.expected);
  }
}

TEST_F(MonitorFrame, CommunityMessageWithoutSecrets) {
  MonitorPacketData data;
  Bytes message = V2cMessage("public", 10);
  Fill(&data.message, message);
  Fill(&data.community, Text("public"));
  Fill(&data.contextName, Text("public"));
  Fill(&data.agentAddress, {127, 0, 0, 1});
  data.snmpVersion = 2;
  data.direction = 2;
  std::vector<Bytes> whole = Write(data, false), hidden = Write(data, true);
  ASSERT_EQ(whole.size(), 48u);
  ASSERT_EQ(hidden.size(), 48u);
  EXPECT_EQ(whole[kMessage], message);
  EXPECT_EQ(whole[kCommunity], Text("public"));
  EXPECT_EQ(hidden[kMessage], V2cMessage("******", 10));
  EXPECT_TRUE(hidden[kCommunity].empty());
  EXPECT_EQ(whole[kContextName], Text("public"));
  EXPECT_TRUE(hidden[kContextName].empty());
  EXPECT_EQ(hidden[kAgentAddress], Bytes({127, 0, 0, 1}));
}

TEST_F(MonitorFrame, SnmpV3KeysAndPlaintextWithoutSecrets) {
  MonitorPacketData data;
  Fill(&data.message, {0x30, 0x01, 0x00});
  Fill(&data.encryptedPdu, Text("cipher"));
  Fill(&data.decryptedPdu, Text("plain"));
  Fill(&data.securityName, Text("user"));
  Fill(&data.contextName, Text("context"));
  Fill(&data.authKey, Text("auth key"));
  Fill(&data.localizedAuthKey, Text("local auth"));
  Fill(&data.privKey, Text("priv key"));
  Fill(&data.localizedPrivKey, Text("local priv"));
  data.snmpVersion = 3;
  std::vector<Bytes> whole = Write(data, false), hidden = Write(data, true);
  ASSERT_EQ(hidden.size(), 48u);
  for (size_t secret : {kDecrypted, kAuthKey, kLocalAuthKey, kPrivKey, kLocalPrivKey}) {
    SCOPED_TRACE(secret);
    EXPECT_FALSE(whole[secret].empty());
    EXPECT_TRUE(hidden[secret].empty());
  }
  // What the wire shows anyway stays: the message, the cipher, the user.
  for (size_t shown : {kMessage, kEncrypted, kSecurityName, kContextName})
    EXPECT_EQ(hidden[shown], whole[shown]) << shown;
}

}  // namespace
}  // namespace beacon
