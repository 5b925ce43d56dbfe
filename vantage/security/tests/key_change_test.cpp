// Keys, KeyChange values, usmUserTable rows and Diffie-Hellman pairs of the
// remote administration windows, checked against RFC 3414's vectors, net-snmp's
// encode_keychange, OpenSSL and python3.
#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <set>
#include <string>
#include <vector>

#include "common/StaticFunctions.h"
#include "conduit/conduit.h"
#include "security/AgentUsmUsers.h"
#include "security/DiffieHellmanKeys.h"
#include "security/UsmKeyChange.h"
#include "testsupport/hex.h"
#include "testsupport/peers.h"

namespace {

using Bytes = std::vector<BYTE>;

// Copies the characters without a terminating zero, which would otherwise be hashed along with the
// password.
Bytes Octets(const std::string &text) {
  return Bytes(text.begin(), text.end());
}

Bytes FromHex(const std::string &hex) {
  return kxtest::HexBytes(hex);
}

// High half first, two lower-case digits per octet: 10 becomes "0a". Expected texts have to be
// lower case as well.
std::string ToHex(const Bytes &bytes) {
  static const char kDigits[] = "0123456789abcdef";
  std::string out;
  for (BYTE b : bytes) {
    out += kDigits[b >> 4];
    out += kDigits[b & 15];
  }
  return out;
}

// The digest of data by OpenSSL, the independent reference.
Bytes Digest(int protocol, const Bytes &data) {
  // Room for the longest digest OpenSSL offers; the returned length then cuts the result to 16
  // octets for MD5 or 20 for SHA-1.
  unsigned char out[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  // Whatever is not MD5 is hashed with SHA-1, so callers pass one of these two protocols.
  EVP_Digest(data.data(), data.size(), out, &length, protocol == kKeyProtocolMd5 ? EVP_md5() : EVP_sha1(),
             nullptr);
  return Bytes(out, out + length);
}

// RFC 3414 A.3: "maplesyrup" and the engine identifier 00..02.
const Bytes kRfcEngine = FromHex("000000000000000000000002");

// Surrounds each test with SnmpStartup and SnmpCleanup, because the tests convert OIDs and free
// descriptors through that library. Key and Local wrap the functions under test and report a
// failure at the step where it happens.
class KeyChangeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(SnmpStartup(nullptr, nullptr, nullptr, nullptr, nullptr), SNMPAPI_SUCCESS);
  }
  void TearDown() override { SnmpCleanup(); }

  // EXPECT is used because ASSERT returns without a value and cannot stand in a function that
  // returns one. After a failure the test goes on with whatever key came back.
  static Bytes Key(int protocol, const std::string &password) {
    Bytes key;
    EXPECT_TRUE(PasswordToUnlocalizedKey(protocol, Octets(password), &key));
    return key;
  }
  // Takes two steps: the password becomes a key that is the same for all engines, and that key is
  // then bound to one engine identifier.
  static Bytes Local(int protocol, const std::string &password, const Bytes &engine) {
    Bytes local;
    EXPECT_TRUE(LocalizeKey(protocol, Key(protocol, password), engine, &local));
    return local;
  }
};

TEST_F(KeyChangeTest, PasswordsAndLocalizationFollowTheRfcVectors) {
  // ku is the key made from the password, kul the same key localized to the engine. Checking both
  // tells a fault in the first step from one in the second.
  const struct {
    int protocol;
    const char *ku;
    const char *kul;
  } kCases[] = {
      {kKeyProtocolMd5, "9faf3283884e92834ebc9847d8edd963", "526f5eed9fcce26f8964c2930787d82b"},
      {kKeyProtocolSha, "9fb5cc0381497b3793528939ff788d5d79145211",
       "6695febc9288e36282235fc7151f128497b38f3f"},
  };
  for (const auto &c : kCases) {
    SCOPED_TRACE(c.protocol);
    EXPECT_EQ(ToHex(Key(c.protocol, "maplesyrup")), c.ku);
    EXPECT_EQ(ToHex(Local(c.protocol, "maplesyrup", kRfcEngine)), c.kul);
  }
  Bytes key;
  // Without a protocol there is no hash to use, and an empty password has nothing to repeat into
  // the hash; both are refused.
  EXPECT_FALSE(PasswordToUnlocalizedKey(kKeyProtocolNone, Octets("maplesyrup"), &key));
  EXPECT_FALSE(PasswordToUnlocalizedKey(kKeyProtocolMd5, {}, &key));
}

TEST_F(KeyChangeTest, AuthProtocolOidsMapExactly) {
  // The last two OIDs are one number shorter and one longer than a valid one, so a comparison of
  // prefixes would fail here.
  const struct {
    const char *oid;
    bool maps;
    int protocol;
  } kCases[] = {{"1.3.6.1.6.3.10.1.1.1", true, kKeyProtocolNone},
                {"1.3.6.1.6.3.10.1.1.2", true, kKeyProtocolMd5},
                {"1.3.6.1.6.3.10.1.1.3", true, kKeyProtocolSha},
                {"1.3.6.1.6.3.10.1.1.4", false, 0},
                {"1.3.6.1.6.3.10.1.1", false, 0},
                {"1.3.6.1.6.3.10.1.1.2.0", false, 0}};
  for (const auto &c : kCases) {
    SCOPED_TRACE(c.oid);
    smiOID oid{0, nullptr};
    ASSERT_EQ(SnmpStrToOid(c.oid, &oid), SNMPAPI_SUCCESS);
    int protocol = -1;
    EXPECT_EQ(AuthProtocolFromOid(oid, &protocol), c.maps);
    if (c.maps) {
      EXPECT_EQ(protocol, c.protocol);
    }
    // SnmpStrToOid allocated the numbers of this descriptor, so each pass has to free them.
    SnmpFreeDescriptor(SNMP_SYNTAX_OID, &oid);
  }
}

// The agent's side of RFC 3414 5: H(old localized key || r) XOR delta.
Bytes AgentNewKey(int protocol, const Bytes &oldLocal, const Bytes &value) {
  // A KeyChange value is the random part followed by a delta of equal length: 32 octets split into
  // 16 and 16, 40 into 20 and 20.
  const size_t length = value.size() / 2;
  // Only the first length octets of the old key enter the hash. For SHA privacy that is 16 of its
  // 20 octets.
  Bytes input(oldLocal.begin(), oldLocal.begin() + std::ptrdiff_t(length));
  input.insert(input.end(), value.begin(), value.begin() + std::ptrdiff_t(length));
  const Bytes d = Digest(protocol, input);
  Bytes key;
  // The digest may be longer than the key: SHA-1 gives 20 octets, and for a privacy key the first
  // 16 are used.
  for (size_t i = 0; i < length; ++i) key.push_back(BYTE(d[i] ^ value[length + i]));
  return key;
}

TEST_F(KeyChangeTest, TheAgentRecomputesTheNewLocalizedKey) {
  const Bytes engine = FromHex("80001f8880e9630000d61ff449");
  // octets is twice the key length. SHA authentication keys have 20 octets, but the privacy key
  // takes 16 of them, hence 32 instead of 40 in the last case.
  const struct {
    int kind;
    int protocol;
    size_t octets;
  } kCases[] = {{kKeyChangeAuth, kKeyProtocolMd5, 32},
                {kKeyChangePriv, kKeyProtocolMd5, 32},
                {kKeyChangeAuth, kKeyProtocolSha, 40},
                {kKeyChangePriv, kKeyProtocolSha, 32}};
  for (const auto &c : kCases) {
    SCOPED_TRACE(std::to_string(c.kind) + "/" + std::to_string(c.protocol));
    // These keys are not localized yet; ComputeKeyChangeValue gets the engine as an argument and
    // has to do that itself.
    const Bytes oldKey = Key(c.protocol, "oldpassword1"), newKey = Key(c.protocol, "newpassword1");
    smiOCTETS first{0, nullptr}, second{0, nullptr};
    ASSERT_TRUE(ComputeKeyChangeValue(c.kind, c.protocol, oldKey, newKey, engine, &first));
    ASSERT_TRUE(ComputeKeyChangeValue(c.kind, c.protocol, oldKey, newKey, engine, &second));
    // The octets are copied out before the descriptors are freed below, since first.ptr and
    // second.ptr are not valid after that.
    const Bytes a(first.ptr, first.ptr + first.len), b(second.ptr, second.ptr + second.len);
    SnmpFreeDescriptor(SNMP_SYNTAX_OCTETS, &first);
    SnmpFreeDescriptor(SNMP_SYNTAX_OCTETS, &second);
    ASSERT_EQ(a.size(), c.octets);
    EXPECT_NE(a, b) << "the random part differs from change to change";
    Bytes newLocal = Local(c.protocol, "newpassword1", engine);
    // The new key is cut to the length the agent derives, from 20 to 16 octets for SHA privacy.
    // The old one stays whole because AgentNewKey shortens it.
    newLocal.resize(c.octets / 2);
    const Bytes oldLocal = Local(c.protocol, "oldpassword1", engine);
    // Both values must lead to one and the same key, although their octets differ.
    EXPECT_EQ(AgentNewKey(c.protocol, oldLocal, a), newLocal);
    EXPECT_EQ(AgentNewKey(c.protocol, oldLocal, b), newLocal);
  }
}

TEST_F(KeyChangeTest, EncodeKeychangeGivesTheSameValueForItsRandomPart) {
  KXTEST_REQUIRE_TOOL("encode_keychange");
  const struct {
    const char *type;
    int protocol;
  } kCases[] = {{"md5", kKeyProtocolMd5}, {"sha1", kKeyProtocolSha}};
  for (const auto &c : kCases) {
    SCOPED_TRACE(c.type);
    std::string out;
    ASSERT_EQ(kxtest::RunCommand({"encode_keychange", "-t", c.type, "-O", "maplesyrup", "-N", "newsyrup12",
                                  "-E", "0x000000000000000000000002"},
                                 20000, &out),
              0);
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r' || out.back() == ' ')) out.pop_back();
    // FromHex gets bare digits: the line end went above and the "0x" goes here.
    if (out.rfind("0x", 0) == 0) out.erase(0, 2);
    const Bytes reference = FromHex(out);
    ASSERT_EQ(reference.size(), c.protocol == kKeyProtocolMd5 ? 32u : 40u) << out;
    // The tool picks its own random part, so two runs cannot be compared directly. Its first half
    // is taken from the output and handed to KeyChangeValueWithRandom; the delta must then match
    // octet for octet.
    const Bytes r(reference.begin(), reference.begin() + std::ptrdiff_t(reference.size() / 2));
    Bytes value;
    ASSERT_TRUE(KeyChangeValueWithRandom(kKeyChangeAuth, c.protocol, Key(c.protocol, "maplesyrup"),
                                         Key(c.protocol, "newsyrup12"), kRfcEngine, r, &value));
    EXPECT_EQ(ToHex(value), ToHex(reference));
  }
}

TEST_F(KeyChangeTest, WrongLengthsAndMissingEngineIdsGiveNoValue) {
  const Bytes md5 = Key(kKeyProtocolMd5, "maplesyrup"), sha = Key(kKeyProtocolSha, "maplesyrup");
  smiOCTETS value{0, nullptr};
  // A 16-octet MD5 key stands where SHA needs 20, first as the old key and then as the new one, so
  // both arguments must be checked.
  EXPECT_FALSE(ComputeKeyChangeValue(kKeyChangeAuth, kKeyProtocolSha, md5, sha, kRfcEngine, &value));
  EXPECT_FALSE(ComputeKeyChangeValue(kKeyChangeAuth, kKeyProtocolSha, sha, md5, kRfcEngine, &value));
  // From here on the keys have the right length and one other argument is wrong: the engine is
  // empty, the protocol is none, or the kind is unknown.
  EXPECT_FALSE(ComputeKeyChangeValue(kKeyChangeAuth, kKeyProtocolMd5, md5, md5, {}, &value));
  EXPECT_FALSE(ComputeKeyChangeValue(kKeyChangeAuth, kKeyProtocolNone, md5, md5, kRfcEngine, &value));
  EXPECT_FALSE(ComputeKeyChangeValue(3, kKeyProtocolMd5, md5, md5, kRfcEngine, &value));
  Bytes out;
  // The random part must be as long as the key: 16 octets do not do for a 20-octet SHA key.
  EXPECT_FALSE(
      KeyChangeValueWithRandom(kKeyChangeAuth, kKeyProtocolSha, sha, sha, kRfcEngine, Bytes(16), &out));
  // The refused calls left the descriptor as it was, so there is nothing to free.
  EXPECT_EQ(value.ptr, nullptr);
}

class AgentUsmUserRows : public KeyChangeTest {};

// Gives the brace lists in the tables and constructor calls a definite type.
std::vector<smiUINT32> Ids(std::initializer_list<smiUINT32> ids) {
  return ids;
}

TEST_F(AgentUsmUserRows, TheIndexGivesTheEngineIdentifierWhenItFits) {
  // An instance is the engine length, the engine octets, the name length and the name. In the
  // first case 5 is followed by 128.0.0.9.3, then 3 and 98.111.98 for "bob". The second case
  // announces 12 octets but holds two, so it gives no engine.
  const struct {
    std::vector<smiUINT32> instance;
    const char *engineHex;
    const char *engineIndex;
  } kCases[] = {
      {Ids({5, 128, 0, 0, 9, 3, 3, 98, 111, 98}), "8000000903", "5.128.0.0.9.3"},
      {Ids({12, 1, 2}), "", ""},
      {Ids({2, 1, 2}), "", ""},  // the length reaches the end: no name follows
      {Ids({2, 257, 2, 0}), "0102", "2.257.2"},
      {Ids({}), "", ""},
  };
  for (const auto &c : kCases) {
    agentusm::TAgentUserDescriptor row(c.instance);
    // The octets keep the low eight bits of each number, so 257 becomes 01, while the index text
    // keeps 257 as the agent sent it.
    EXPECT_EQ(ToHex(row.octetsEngineId), c.engineHex);
    EXPECT_EQ(row.EngineIndexText(), c.engineIndex);
  }
}

TEST_F(AgentUsmUserRows, CommitBindingsOfEachOperation) {
  agentusm::TAgentUserDescriptor bob(Ids({5, 128, 0, 0, 9, 3, 3, 98, 111, 98}));
  // A clone takes two bindings in one request: the status column 13 with createAndWait(5), and
  // column 4 pointing to the row that is copied.
  const auto clone = UsmCommitBindings(uuoClone, bob, "alice", {});
  ASSERT_EQ(clone.size(), 2u);
  // The new row keeps bob's engine part, 5.128.0.0.9.3, and replaces the name with 5 for the
  // length and the five letters of "alice".
  EXPECT_EQ(clone[0].oid, "1.3.6.1.6.3.15.1.2.2.1.13.5.128.0.0.9.3.5.97.108.105.99.101");
  EXPECT_EQ(clone[0].syntax, smiUINT32(SNMP_SYNTAX_INT));
  EXPECT_EQ(clone[0].integer, 5);
  EXPECT_EQ(clone[1].oid, "1.3.6.1.6.3.15.1.2.2.1.4.5.128.0.0.9.3.5.97.108.105.99.101");
  EXPECT_EQ(clone[1].syntax, smiUINT32(SNMP_SYNTAX_OID));
  // The value names column 3 of bob's own row, so it ends in bob's name and not in that of the new
  // user.
  EXPECT_EQ(clone[1].oidValue, "1.3.6.1.6.3.15.1.2.2.1.3.5.128.0.0.9.3.3.98.111.98");
  // A name beyond ASCII enters the index as its octets.
  EXPECT_EQ(NameIndexText("J\xc3\xa9"), "3.74.195.169");

  // These are RowStatus values: destroy(6), active(1) and notInService(2). Enabling and disabling
  // therefore write the same column as deleting.
  const struct {
    int operation;
    const char *column;
    int32_t value;
  } kStatus[] = {{uuoDelete, "13", 6}, {uuoEnable, "13", 1}, {uuoDisable, "13", 2}};
  for (const auto &c : kStatus) {
    const auto b = UsmCommitBindings(c.operation, bob, "", {});
    ASSERT_EQ(b.size(), 1u);
    EXPECT_EQ(b[0].oid, std::string("1.3.6.1.6.3.15.1.2.2.1.") + c.column + ".5.128.0.0.9.3.3.98.111.98");
    EXPECT_EQ(b[0].integer, c.value);
  }
  const Bytes value(32, 7);
  const auto auth = UsmCommitBindings(uuoAuthKeyChange, bob, "", value);
  const auto priv = UsmCommitBindings(uuoPrivKeyChange, bob, "", value);
  ASSERT_EQ(auth.size(), 1u);
  ASSERT_EQ(priv.size(), 1u);
  // The two key changes differ in the column alone, 6 for authentication and 9 for privacy; the
  // value goes through unaltered.
  EXPECT_EQ(auth[0].oid, "1.3.6.1.6.3.15.1.2.2.1.6.5.128.0.0.9.3.3.98.111.98");
  EXPECT_EQ(priv[0].oid, "1.3.6.1.6.3.15.1.2.2.1.9.5.128.0.0.9.3.3.98.111.98");
  EXPECT_EQ(auth[0].octets, value);
  // An empty list stands for a request that cannot be built: no key value, no name for the clone,
  // or a source row whose engine identifier could not be read. Callers have to test for it before
  // sending.
  EXPECT_TRUE(UsmCommitBindings(uuoAuthKeyChange, bob, "", {}).empty());
  EXPECT_TRUE(UsmCommitBindings(uuoClone, bob, "", {}).empty());
  EXPECT_TRUE(
      UsmCommitBindings(uuoClone, agentusm::TAgentUserDescriptor(Ids({12, 1, 2})), "alice", {}).empty());
  EXPECT_TRUE(UsmCommitBindings(2, bob, "alice", value).empty());
}

// Keep takes over the OID and empties the caller's descriptor, so nothing is freed here. The
// ASSERT leaves this helper alone; the calling test goes on.
void KeepBinding(TAgentUsmUserRows &rows, const std::string &oidText, int32_t number) {
  smiOID oid{0, nullptr};
  ASSERT_EQ(SnmpStrToOid(oidText.c_str(), &oid), SNMPAPI_SUCCESS);
  smiVALUE value{};
  value.syntax = SNMP_SYNTAX_INT;
  value.value.sNumber = number;
  rows.Keep(&oid, &value);
  EXPECT_EQ(oid.ptr, nullptr);
}

TEST_F(AgentUsmUserRows, OneRowPerInstanceWhateverTheOrderOfColumns) {
  TAgentUsmUserRows rows;
  // With nothing kept there are no rows to build, and Build says so.
  EXPECT_FALSE(rows.Build());
  const std::string entry = "1.3.6.1.6.3.15.1.2.2.1.";
  // Column 12 arrives as a, b and column 13 as b, a. Joining by position would give user a the
  // status of user b, so rows have to be matched by instance. The instance 2.1.2.1.97 is a
  // two-octet engine, 1.2, and the one-letter name "a".
  KeepBinding(rows, entry + "12.2.1.2.1.97", 3);
  KeepBinding(rows, entry + "12.2.1.2.1.98", 4);
  KeepBinding(rows, entry + "13.2.1.2.1.98", 1);
  KeepBinding(rows, entry + "13.2.1.2.1.97", 2);
  KeepBinding(rows, entry + "14.2.1.2.1.97", 9);   // no such column
  KeepBinding(rows, "1.3.6.1.6.3.15.1.2.2.1", 0);  // no column at all
  ASSERT_TRUE(rows.Build());
  // The unknown column and the bare table entry add no row, yet KeptCount below still counts them
  // among the six.
  ASSERT_EQ(rows.Rows().size(), 2u);
  const auto &a = *rows.Rows()[0];
  EXPECT_EQ(a.InstanceText(), "2.1.2.1.97");
  EXPECT_EQ(a.Column(uucStorageType)->value.value.sNumber, 3);
  EXPECT_EQ(a.Column(uucStatus)->value.value.sNumber, 2);
  // A column the agent did not send is a null pointer, so a caller must test it before reading the
  // value.
  EXPECT_EQ(a.Column(uucSecurityName), nullptr);
  EXPECT_EQ(rows.Rows()[1]->Column(uucStatus)->value.value.sNumber, 1);
  EXPECT_EQ(rows.KeptCount(), 6u);
}

TEST_F(AgentUsmUserRows, BuiltInTexts) {
  // 4 is a defined storage type; 7 and 0 lie outside the defined ones and keep their number in the
  // text.
  EXPECT_EQ(StorageTypeText(4), "permanent(4)");
  EXPECT_EQ(StorageTypeText(7), "Unknown(7)");
  EXPECT_EQ(StorageTypeText(0), "Unknown(0)");
  EXPECT_EQ(RowStatusText(5), "createAndWait(5)");
  EXPECT_EQ(RowStatusText(2), "notInService(2)");
  // One function names authentication protocols (under 10.1.1) as well as privacy protocols (under
  // 10.1.2). "None" is a known OID meaning no privacy, which is not the same as "Unknown".
  const struct {
    const char *oid;
    const char *text;
  } kProtocols[] = {{"1.3.6.1.6.3.10.1.1.3", "HMAC-SHA"},
                    {"1.3.6.1.6.3.10.1.2.2", "CBC-DES"},
                    {"1.3.6.1.6.3.10.1.2.4", "CFB-AES"},
                    {"1.3.6.1.6.3.10.1.2.1", "None"},
                    {"1.3.6.1.6.3.10.1.2.3", "Unknown"}};
  for (const auto &c : kProtocols) {
    smiOID oid{0, nullptr};
    ASSERT_EQ(SnmpStrToOid(c.oid, &oid), SNMPAPI_SUCCESS);
    EXPECT_EQ(ProtocolOidText(oid), c.text);
    SnmpFreeDescriptor(SNMP_SYNTAX_OID, &oid);
  }
}

TEST(DiffieHellmanKeys, TenFormats) {
  // 10 shows the leading zero in hex and its absence in decimal, 0xAB the upper-case letters, and
  // 255 the largest octet. Formats 0 and 11 lie just outside the range and give an empty text.
  const Bytes octets = {10, 0xAB, 255};
  const struct {
    int format;
    const char *text;
  } kCases[] = {{1, "0A AB FF"},
                {2, "0A, AB, FF"},
                {3, "0x0A 0xAB 0xFF"},
                {4, "0x0A, 0xAB, 0xFF"},
                {5, "$0A $AB $FF"},
                {6, "$0A, $AB, $FF"},
                {7, "0AABFF"},
                {8, "0x0AABFF"},
                {9, "10 171 255"},
                {10, "10, 171, 255"},
                {0, ""},
                {11, ""}};
  for (const auto &c : kCases) EXPECT_EQ(DhOctetsText(c.format, octets), c.text) << c.format;
  EXPECT_EQ(DhFormatEntryText(3), "(hex) 0x12 0x13 0x14 ... ");
  EXPECT_EQ(DhFormatEntryText(11), "");
  EXPECT_EQ(DhClipboardText("1 2", "3 4"), "Manager random\r\n1 2\r\n\r\nPublic\r\n3 4\r\n\r\n");
}

// python3 computes 2^random mod prime, and the prime from its RFC 2409 form
// 2^1024 - 2^960 - 1 + 2^64 * ([2^894 pi] + 129093), pi by Machin's formula.
TEST(DiffieHellmanKeys, PublicValueIsTwoToTheRandomModuloTheOakleyPrime) {
  KXTEST_REQUIRE_TOOL("python3");
  Bytes random, publicValue;
  ASSERT_TRUE(GenerateDiffieHellmanPair(&random, &publicValue));
  // Both numbers fill 1024 bits. A value with leading zero octets must keep them, or the padded
  // texts compared below would not line up.
  ASSERT_EQ(random.size(), 128u);
  ASSERT_EQ(publicValue.size(), 128u);
  // at() sums the arctangent series in whole numbers with 1200 fractional bits. Shifting pi left
  // by 894 and right by 1200 gives [2^894 pi], and the 306 spare bits keep the rounding of the
  // series away from the result.
  const std::string script =
      "def at(x,one):\n"
      "  s=t=one//x;n=1;x2=x*x;sign=-1\n"
      "  while t:\n"
      "    t//=x2;n+=2;s+=sign*(t//n);sign=-sign\n"
      "  return s\n"
      "one=1<<1200\n"
      "pi=4*(4*at(5,one)-at(239,one))\n"
      "p=2**1024-2**960-1+2**64*(((pi<<894)>>1200)+129093)\n"
      "print(format(p,'0256x'))\n"
      "print(format(pow(2,int('" +
      ToHex(random) + "',16),p),'0256x'))\n";
  std::string out;
  ASSERT_EQ(kxtest::RunCommand({"python3", "-c", script}, 20000, &out), 0);
  // Two lines of 256 digits and a line end make 514 characters, so the second number starts at
  // 257.
  ASSERT_EQ(out.size(), 2u * 257u) << out;
  EXPECT_EQ(out.substr(0, 256), ToHex(OakleyGroup2Prime()));
  EXPECT_EQ(out.substr(257, 256), ToHex(publicValue));
  Bytes second, secondPublic;
  ASSERT_TRUE(GenerateDiffieHellmanPair(&second, &secondPublic));
  // Two pairs with the same random number would mean that it is not drawn anew for each call.
  EXPECT_NE(second, random);
  // Two digits for each of 128 octets plus the leading "0x"; format 7 is the same text without
  // that prefix.
  EXPECT_EQ(DhOctetsText(8, publicValue).size(), 2u + 256u);
  EXPECT_EQ(DhOctetsText(7, publicValue),
            ToHex(publicValue).size() ? DhOctetsText(8, publicValue).substr(2) : "");
}

}  // namespace
