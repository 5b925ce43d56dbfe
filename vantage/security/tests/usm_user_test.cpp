// An SNMPv3 user: keys from passwords (checked against RFC 3414's
// password-to-key computed here with OpenSSL's digests), the engine context
// arguments, identifiers, levels, copies and the security dumps.
#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <string>
#include <vector>

#include "common/QueryMainWindow.h"
#include "conduit/conduit.h"
#include "platform/thread.h"
#include "security/UsmUser.h"
#include "testsupport/temp_env.h"

namespace {

using Bytes = std::vector<BYTE>;

// RFC 3414 A.2: the digest of 1,048,576 octets of the repeated password.
Bytes Rfc3414Key(const Bytes &password, bool sha) {
  // The password must not be empty, since its size is the divisor in the loop below. Computing the
  // digest with OpenSSL keeps the expected keys independent of the code under test.
  EVP_MD_CTX *ctx = EVP_MD_CTX_new();
  EVP_DigestInit_ex(ctx, sha ? EVP_sha1() : EVP_md5(), nullptr);
  Bytes block(64);
  size_t at = 0;
  for (size_t done = 0; done < 1048576; done += 64) {
    // The position runs on from block to block instead of restarting, so the password repeats
    // without a seam. With three octets, the first block ends on index 63 % 3 = 0 and the next
    // begins on 64 % 3 = 1.
    for (BYTE &b : block) b = password[at++ % password.size()];
    EVP_DigestUpdate(ctx, block.data(), block.size());
  }
  Bytes out(EVP_MAX_MD_SIZE);
  unsigned n = 0;
  EVP_DigestFinal_ex(ctx, out.data(), &n);
  EVP_MD_CTX_free(ctx);
  // The buffer was made large enough for any digest; cutting it to the length reported gives 16
  // octets for MD5 and 20 for SHA-1, so it compares equal to a key field.
  out.resize(n);
  return out;
}

// Gives the octets of the characters as they stand, without reading "#" as octet notation, which
// is what the password cases need for "##abc" and "#5".
Bytes UserText(const std::string &s) {
  return Bytes(s.begin(), s.end());
}

// A main window that records what the dumps write.
struct RecordingWindow : IQueryMainWindow {
  // Every write is kept twice: here with its colour and in call order, and joined in text as the
  // reader would see it. Clearing text does not clear the pieces.
  std::vector<std::pair<std::string, TQueryResultsText>> pieces;
  std::string text;
  // The defaults describe a window for which the dumps do write: SNMPv3 with protocol information
  // on, but keys hidden. Tests change single fields to reach the other cases.
  bool logInfo = true;
  bool logKeys = false;
  TSnmpProtocolVersion version = SPV_SNMPv3;
  std::string manager = "127.0.0.1";
  void MyCWrite2(const std::string &t, TQueryResultsText k) override {
    pieces.emplace_back(t, k);
    text += t;
  }
  void MyCWriteLn2(const std::string &t, TQueryResultsText k) override {
    // The piece is stored without the line break, which goes only into text, so a comparison with
    // a piece must not expect "\n".
    pieces.emplace_back(t, k);
    text += t + "\n";
  }
  bool LogProtocolInfo() const override { return logInfo; }
  bool LogProtocolSecurityKeys() const override { return logKeys; }
  TSnmpProtocolVersion MainFormProtocolVersion() const override { return version; }
  std::string ManagerAddressText() const override { return manager; }
};

// Registers its own window as the global main window, through which the user object reaches the
// preferences, the protocol version and the manager address. Each test can change those through
// window_ at any time.
class UsmUserTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(SnmpStartup(nullptr, nullptr, nullptr, nullptr, nullptr), SNMPAPI_SUCCESS);
    SetQueryMainWindow(&window_);
  }
  void TearDown() override {
    // The global pointer must be withdrawn before the fixture is destroyed, or it would point to a
    // window_ that no longer exists.
    SetQueryMainWindow(nullptr);
    SnmpCleanup();
  }
  kxtest::TempEnvironment env_;
  RecordingWindow window_;
};

// The first row is the key distinction: "#0x01 0x02" is hashed as the two octets 01 02, not as its
// ten characters. The other rows cover texts that only resemble this notation, and surrounding
// spaces.
TEST_F(UsmUserTest, PasswordsBecomeRfc3414Keys) {
  struct Case {
    const char *password;
    TAuthProtocol auth;
    Bytes keyOf;  // the octets whose key is expected
  } cases[] = {
      {"#0x01 0x02", apHmacMd5, Bytes{1, 2}},            // octet notation
      {"##abc", apHmacSha, UserText("##abc")},               // two "#": an ordinary text
      {"#5", apHmacMd5, UserText("#5")},                     // "#" and one digit: the two characters
      {"  maplesyrup ", apHmacSha, UserText("maplesyrup")},  // trimmed
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.password);
    TUsmUser user;
    // The protocol has to be set before the conversion, because it decides which digest makes the
    // key.
    user.SetAuthProtocol(c.auth);
    user.m_sUsmUserAuthPassword = c.password;
    ASSERT_TRUE(user.PasswordToKeyAuth());
    EXPECT_EQ(user.m_bytesUsmUserAuthKey, Rfc3414Key(c.keyOf, c.auth == apHmacSha));
    // A converted password is erased from the object, so the same password is not pending a second
    // time.
    EXPECT_TRUE(user.m_sUsmUserAuthPassword.empty());
  }
}

TEST_F(UsmUserTest, PasswordsThatGiveNoKeyKeepThePreviousKey) {
  // Blanks are trimmed to nothing, the second is empty from the start, and "#zz" begins like octet
  // notation but holds no hex.
  for (const char *password : {"   ", "", "#zz"}) {
    SCOPED_TRACE(password);
    TUsmUser user;
    user.SetAuthProtocol(apHmacMd5);
    // Three octets is no digest length, so finding them afterwards proves that the old key was
    // left alone and not replaced by a new one.
    user.m_bytesUsmUserAuthKey = Bytes{9, 9, 9};
    user.m_sUsmUserAuthPassword = password;
    EXPECT_FALSE(user.PasswordToKeyAuth());
    EXPECT_EQ(user.m_bytesUsmUserAuthKey, (Bytes{9, 9, 9}));
  }
  // Without authentication the engine refuses the hash.
  TUsmUser none;
  none.m_sUsmUserAuthPassword = "secretpassword";
  EXPECT_FALSE(none.PasswordToKeyAuth());
  EXPECT_TRUE(none.m_bytesUsmUserAuthKey.empty());
}

TEST_F(UsmUserTest, PrivacyKeyUsesTheAuthenticationHash) {
  TUsmUser user;
  user.SetAuthProtocol(apHmacSha);
  user.SetPrivProtocol(ppCbcDes);
  // Privacy has no hash of its own, so the expected key is the SHA-1 one chosen by the
  // authentication protocol above.
  user.m_sUsmUserPrivPassword = "despassword1";
  ASSERT_TRUE(user.PasswordToKeyPriv());
  EXPECT_EQ(user.m_bytesUsmUserPrivKey, Rfc3414Key(UserText("despassword1"), true));
  // The key keeps the full digest length of 20 octets; it is not cut to the 16 octets that DES
  // privacy uses.
  EXPECT_EQ(user.m_bytesUsmUserPrivKey.size(), 20u);
}

TEST_F(UsmUserTest, SecurityLevelFollowsTheProtocols) {
  // In the last row privacy is set without authentication, and the level is still slAuthPriv: a
  // privacy protocol alone decides the level, whatever the authentication protocol says.
  struct Case {
    int auth, priv;
    TSecurityLevel level;
    const char *text;
  } cases[] = {
      {apNone, ppNone, slNone, "No security"},
      {apHmacMd5, ppNone, slAuth, "Authentication"},
      {apHmacSha, ppCbcDes, slAuthPriv, "Authentication and privacy"},
      {apNone, ppCfbAes128, slAuthPriv, "Authentication and privacy"},
  };
  for (const Case &c : cases) {
    TUsmUser user;
    user.SetAuthProtocol(c.auth);
    user.SetPrivProtocol(c.priv);
    EXPECT_EQ(user.GetSecurityLevel(), c.level);
    EXPECT_EQ(user.GetSecurityLevelString(), c.text);
  }
  TUsmUser user;
  user.SetAuthProtocol(7);  // outside the interface values: none
  EXPECT_EQ(user.m_nUsmUserAuthProtocol, kUsmProtocolNone);
  // Writes the field directly, because the setter would already have replaced the value; the
  // getter has to cope with an unknown stored number by itself.
  user.m_nUsmUserAuthProtocol = 9;  // outside the stored values
  EXPECT_EQ(user.GetAuthProtocol(), apNone);
}

// The engine gets the arguments of the USM form; the not-localized bit
// rides on both protocols only when authentication is set.
TEST_F(UsmUserTest, ContextParametersCarryTheNotLocalizedBitOnlyWithAuthentication) {
  HSNMP_SESSION session = SnmpOpenEx(SNMPAPI_NOTIFY_THREAD, GetCurrentThreadId(), 4000);
  ASSERT_NE(session, 0u);
  // The expected values are the stored protocol number with the top bit added: MD5 is 2, so
  // 0x80000002, and no privacy is 1, so 0x80000001. The first row has the same not-localized
  // setting but no authentication, and both numbers stay 1.
  struct Case {
    int auth, priv;
    smiUINT32 wantAuth, wantPriv;
  } cases[] = {
      {apNone, ppNone, 1, 1},
      {apHmacMd5, ppNone, 0x80000002u, 0x80000001u},
      {apHmacSha, ppCfbAes128, 0x80000003u, 0x80000003u},
  };
  for (const Case &c : cases) {
    TUsmUser user;
    user.SetUserSecurityName("shauser");
    user.SetUserContextName("ctx");
    user.SetAuthProtocol(c.auth);
    user.SetPrivProtocol(c.priv);
    // The key length follows the digest, 20 octets for SHA and 16 otherwise, so the engine is
    // given keys that suit the protocol.
    user.m_bytesUsmUserAuthKey.assign(c.auth == apHmacSha ? 20 : 16, 0x11);
    user.m_bytesUsmUserPrivKey.assign(16, 0x22);
    user.SetAuthPrivKeyNotLocalized(true);
    // The context is created from a zero-length string; SetContextParameters then supplies the
    // name, which is why "ctx" is expected below.
    smiOCTETS empty{0, nullptr};
    HSNMP_CONTEXT ctx = SnmpStrToContext(session, &empty);
    BYTE id[] = {0x80, 0, 0x7E, 0xD9, 1};
    smiOCTETS engineId{sizeof id, id};
    // The level is passed in and not derived from the protocols: the first row has neither
    // protocol, yet the context reports level 3 like the others.
    ASSERT_TRUE(user.SetContextParameters(ctx, nullptr, slAuthPriv, engineId, true));
    smiOCTETS name{0, nullptr}, secName{0, nullptr};
    smiUINT32 model = 0, level = 0, auth = 0, priv = 0;
    ASSERT_EQ(SnmpGetContextParameters(ctx, &name, nullptr, &secName, nullptr, &model, nullptr, nullptr,
                                       &level, &auth, nullptr, &priv, nullptr),
              SNMPAPI_SUCCESS);
    EXPECT_EQ(std::string(reinterpret_cast<char *>(name.ptr), name.len), "ctx");
    EXPECT_EQ(std::string(reinterpret_cast<char *>(secName.ptr), secName.len), "shauser");
    // Security model 3 is USM, the user-based model of SNMPv3.
    EXPECT_EQ(model, 3u);
    EXPECT_EQ(level, 3u);
    EXPECT_EQ(auth, c.wantAuth);
    EXPECT_EQ(priv, c.wantPriv);
    // The library allocated both strings when the parameters were fetched, so they have to be
    // given back to it, and only after the comparisons have read them.
    SnmpFreeDescriptor(SNMP_SYNTAX_OCTETS, &name);
    SnmpFreeDescriptor(SNMP_SYNTAX_OCTETS, &secName);
    SnmpFreeContext(ctx);
  }
  SnmpClose(session);
}

// All steps work on one object, and each expectation relies on what the steps before it left
// behind, so their order matters.
TEST_F(UsmUserTest, ContextEngineIdEntry) {
  TUsmUser user;
  ASSERT_TRUE(user.SetUserContextEngineId("#0x80 0x01", true));
  EXPECT_EQ(user.m_bytesUsmUserContextEngineId, (Bytes{0x80, 0x01}));
  EXPECT_TRUE(user.m_bUsmUserContextEngineIdInHex);
  // "#" alone: only the flags change.
  ASSERT_TRUE(user.SetUserContextEngineId("#", false));
  EXPECT_EQ(user.m_bytesUsmUserContextEngineId, (Bytes{0x80, 0x01}));
  EXPECT_TRUE(user.m_bUsmUserContextEngineIdInHex);
  EXPECT_FALSE(user.m_bUsmUserContextEngineIdEnabled);
  // A single letter keeps the octets and clears the hex mark.
  ASSERT_TRUE(user.SetUserContextEngineId("x", true));
  EXPECT_EQ(user.m_bytesUsmUserContextEngineId, (Bytes{0x80, 0x01}));
  EXPECT_FALSE(user.m_bUsmUserContextEngineIdInHex);
  EXPECT_TRUE(user.m_bUsmUserContextEngineIdEnabled);
  // Octet notation that does not parse changes nothing, not even the flag.
  EXPECT_FALSE(user.SetUserContextEngineId("#qq", false));
  EXPECT_TRUE(user.m_bUsmUserContextEngineIdEnabled);
  ASSERT_TRUE(user.SetUserContextEngineId("engine", false));
  // A text of more than one character without "#" does replace the octets, unlike the single
  // letter above, and the getter returns it as entered.
  EXPECT_EQ(user.m_bytesUsmUserContextEngineId, UserText("engine"));
  EXPECT_EQ(user.GetUserContextEngineId(), "engine");
}

TEST_F(UsmUserTest, ManagerRandomIsOctetTextWithOrWithoutHash) {
  TUsmUser user;
  // Spaces before and after the "#" are accepted, and the getter then gives the octets back in hex
  // without the "#".
  EXPECT_TRUE(user.SetDiffieHellmanManagerRandom(" # 0x0A 0x0B"));
  EXPECT_EQ(user.bytesUsmUserPublic(), (Bytes{0x0A, 0x0B}));
  EXPECT_EQ(user.GetDiffieHellmanManagerRandom(), "0x0A 0x0B");
  // Dotted numbers are read as decimal octets, one for each part.
  EXPECT_TRUE(user.SetDiffieHellmanManagerRandom("1.2.3"));
  EXPECT_EQ(user.bytesUsmUserPublic(), (Bytes{1, 2, 3}));
  EXPECT_FALSE(user.SetDiffieHellmanManagerRandom("not octets"));
  // A failed entry empties the field and does not keep 01 02 03. Passwords and the context engine
  // ID behave the other way round and keep their previous octets.
  EXPECT_TRUE(user.bytesUsmUserPublic().empty());
}

TEST_F(UsmUserTest, CopyKeepsTheTransportPortAndRebuildsNameOctets) {
  TUsmUser source;
  source.SetUserName("lab");
  source.SetUserSecurityName("shauser");
  // Makes text and octets disagree, to show which of them Copy relies on: the target gets the
  // seven octets of "shauser", and 01 02 is not carried over.
  source.m_bytesUsmUserSecurityName = Bytes{1, 2};  // not the text's octets
  source.SetAuthProtocol(apHmacSha);
  source.m_bytesUsmUserAuthKey = Bytes(20, 7);
  source.SetDiffieHellmanUser(true);
  source.SetTransportPort(161, true);
  TUsmUser target;
  target.SetTransportPort(0xA1, true);
  ASSERT_TRUE(target.Copy(source));
  EXPECT_EQ(target.m_dwUsmUserTransportPort, 0x800000A1u);
  EXPECT_EQ(target.bytesUsmUserSecurityNameAsBytes(), UserText("shauser"));
  EXPECT_EQ(target.m_bytesUsmUserAuthKey, Bytes(20, 7));
  EXPECT_TRUE(target.IsDiffieHelmanUser());
  EXPECT_EQ(target.GetUserName(), "lab");
}

TEST_F(UsmUserTest, NotificationEngineIdIsTheManagerAddress) {
  TUsmUser user;
  // Exactly the four octets of an IPv4 address; the last call passes a capacity of 3 and is
  // refused.
  BYTE id[4];
  int size = 0;
  window_.manager = "10.1.2.3";
  ASSERT_TRUE(user.GetSnmpTrapEngineId(id, 4, &size));
  EXPECT_EQ(Bytes(id, id + 4), (Bytes{10, 1, 2, 3}));
  window_.manager = "no address";
  ASSERT_TRUE(user.GetSnmpTrapEngineId(id, 4, &size));
  EXPECT_EQ(Bytes(id, id + 4), (Bytes{255, 255, 255, 255}));
  EXPECT_FALSE(user.GetSnmpTrapEngineId(id, 3, &size));
}

TEST_F(UsmUserTest, SecurityDumpLinesAndTheirColours) {
  TUsmUser user;
  // The prefix marks the user as belonging to an agent profile; the dump removes it and shows only
  // "lab" on the profile line.
  user.SetUserName(std::string(kAgentProfileUserPrefix) + "lab");
  user.SetUserSecurityName("shauser");
  user.SetAuthProtocol(apHmacSha);
  user.SetPrivProtocol(ppCfbAes128);
  // Twenty printable characters, a valid length for SHA, so the key can be searched for in the
  // output as plain text.
  user.m_bytesUsmUserAuthKey = UserText("AUTHKEYAUTHKEYAUTHKE");
  user.SetAuthPrivKeyNotLocalized(true);
  BYTE id[] = {0x80, 0x00, 0x1F, 0x88};
  smiOCTETS engineId{sizeof id, id};
  ASSERT_TRUE(user.DumpSnmpSecurity(0, slAuthPriv, engineId));
  // The user has neither a context name nor a context engine ID of its own, so the name is shown
  // as zero-length and the engine ID passed in appears on both engine ID lines.
  EXPECT_EQ(window_.text,
            "Agent profile: lab\n"
            "Security model: USM\n"
            "Security user name: shauser\n"
            "Security engine ID: 80.00.1F.88 (hex)\n"
            "Context name: (zero-length)\n"
            "Context engine ID: 80.00.1F.88 (hex)\n"
            "Authentication protocol: HMAC SHA\n"
            "Privacy protocol: CFB AES 128\n"
            "Authentication and privacy keys are not localized\n"
            "Security level: Authentication And Privacy\n"
            "Security model: USM\n");
  // Labels in the normal colour, values in the protocol colour, the warning apart.
  EXPECT_EQ(window_.pieces[0], std::make_pair(std::string("Agent profile: "), TQueryResultsText::NormalText));
  EXPECT_EQ(window_.pieces[1], std::make_pair(std::string("lab"), TQueryResultsText::ProtocolInfo));
  // Eight lines of a label and a value come first and take pieces 0 to 15, so piece 16 is the
  // warning that the keys are not localized. A new line above it would shift this index.
  EXPECT_EQ(window_.pieces[16].second, TQueryResultsText::ImportantText);
  // Keys appear only when the preference asks for them.
  EXPECT_EQ(window_.text.find("AUTHKEY"), std::string::npos);
  // Emptied so that the search below sees only the second dump, made with the key preference
  // switched on.
  window_.text.clear();
  window_.logKeys = true;
  user.DumpSnmpSecurity(0, slAuthPriv, engineId);
  EXPECT_NE(window_.text.find("Authentication key: AUTHKEYAUTHKEYAUTHKE\n"), std::string::npos);
}

TEST_F(UsmUserTest, DumpsWriteOnlyForAnSnmpV3MainWindowWithProtocolInformation) {
  TUsmUser user;
  user.SetUserName("KorinexVantageCustomUser");
  smiOCTETS none{0, nullptr};
  struct Case {
    bool info;
    TSnmpProtocolVersion version;
    bool writes;
  } cases[] = {{true, SPV_SNMPv3, true}, {false, SPV_SNMPv3, false}, {true, SPV_SNMPv2c, false}};
  for (const Case &c : cases) {
    window_.text.clear();
    window_.logInfo = c.info;
    window_.version = c.version;
    // Writing nothing still counts as success; callers cannot tell from the return value whether
    // anything was shown.
    EXPECT_TRUE(user.DumpSnmpSecurity(0, slNone, none));
    EXPECT_TRUE(user.DumpDiffieHellmanSecurity(0, slNone, none));
    // Both dumps add to the same text, so for the silent rows a single character from either of
    // them would fail.
    EXPECT_EQ(!window_.text.empty(), c.writes);
    // The custom user has no profile line.
    if (c.writes) {
      // A match at position 0 means the text starts with the security model line, where a profile
      // user would have "Agent profile: " first.
      EXPECT_EQ(window_.text.rfind("Security model: USM", 0), 0u);
    }
  }
}

}  // namespace
