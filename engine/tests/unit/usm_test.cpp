// The user-based security model: the RFC 3414 key computations, the wire
// pieces, whole messages through both roles, the time window, the counters
// and the engine-time map.
#include "security/usm.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/engine_state.h"
#include "core/sec_name_map.h"
#include "core/snmp_context.h"
#include "core/snmp_entity.h"
#include "platform/engine_id.h"
#include "security/engine_time_map.h"
#include "session/engine_time_sweep.h"
#include "session/snmp_session.h"

using namespace conduit;

namespace {

// Takes two digits a byte, so "0102" gives 01 02. The bound i + 1 < size leaves out a last digit
// that has no partner, and std::stoi throws when a pair does not start with a hex digit.
Octets Hex(const std::string &hex) {
  Octets out;
  for (size_t i = 0; i + 1 < hex.size(); i += 2)
    out.push_back(static_cast<uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16)));
  return out;
}

Octets Text(const std::string &s) {
  return Octets(s.begin(), s.end());
}

// The statistics belong to the process-wide engine, so their values carry over from test to test:
// callers read a counter before the step and expect that value plus one. Kinds count from 1 while
// the array counts from 0, so kind 0 must not be passed here.
uint64_t Counter(int kind) {
  return Engine().reportStatistics[kind - 1].counter;
}

// A scoped PDU: contextEngineID, empty context name, GetRequest of sysDescr.0.
Octets ScopedPdu(const Octets &contextEngineId) {
  // Lengths are written by hand: the OBJECT IDENTIFIER takes 2 + 8 bytes and the NULL 2, which
  // makes the 0x0C of the binding's SEQUENCE.
  Octets vb = {0x30, 0x0C, 0x06, 0x08, 0x2B, 0x06, 0x01, 0x02, 0x01, 0x01, 0x01, 0x00, 0x05, 0x00};
  Octets list = {0x30, static_cast<uint8_t>(vb.size())};
  list.insert(list.end(), vb.begin(), vb.end());
  // The 9 added to the list is three INTEGERs of three bytes each: request ID 42, error status 0
  // and error index 0. With the 16-byte list the PDU's content is 25 bytes and the whole PDU 27.
  Octets pdu = {0xA0, static_cast<uint8_t>(list.size() + 9), 0x02, 0x01, 0x2A, 0x02, 0x01, 0x00, 0x02, 0x01,
                0x00};
  pdu.insert(pdu.end(), list.begin(), list.end());
  // Each length here is a single byte in BER's short form, which holds up to 127. The body is 31
  // bytes plus the engine ID, so an ID of up to 96 bytes fits; the 17-byte ID of the fixture gives
  // a body of 48 and a scoped PDU of 50 bytes.
  Octets body = {0x04, static_cast<uint8_t>(contextEngineId.size())};
  body.insert(body.end(), contextEngineId.begin(), contextEngineId.end());
  body.push_back(0x04);
  body.push_back(0x00);
  body.insert(body.end(), pdu.begin(), pdu.end());
  Octets scoped = {0x30, static_cast<uint8_t>(body.size())};
  scoped.insert(scoped.end(), body.begin(), body.end());
  return scoped;
}

// Splits a whole message into the pieces the security model reads.
struct Split {
  // The pointers lead into the message that was split, and nothing is copied, so the message must
  // outlive the Split and must not be resized meanwhile.
  const uint8_t *secParams;
  size_t secParamsLength;
  uint8_t flags;
  const uint8_t *data;
  size_t dataLength;
};

// Returns the size of tag and length, and puts the content's length in len. A length byte below
// 0x80 is the length itself; otherwise its low seven bits count the length bytes that follow, so
// 30 82 01 90 gives a header of 4 and a content of 400. The caller must pass a complete header, as
// no buffer size comes in.
size_t HeaderLength(const uint8_t *p, size_t *len) {
  if (p[1] < 0x80) {
    *len = p[1];
    return 2;
  }
  size_t n = p[1] & 0x7F;
  *len = 0;
  for (size_t i = 0; i < n; ++i) *len = (*len << 8) | p[2 + i];
  return 2 + n;
}

Split SplitMessage(const Octets &m) {
  size_t len = 0;
  // Steps into the outer SEQUENCE without skipping its content; the elements inside it are then
  // passed one by one.
  const uint8_t *p = m.data() + HeaderLength(m.data(), &len);
  p += 3;  // version
  size_t h = HeaderLength(p, &len);
  const uint8_t *header = p + h;
  p += h + len;
  // msgID, msgMaxSize, msgFlags
  const uint8_t *q = header;
  size_t l = 0;
  q += HeaderLength(q, &l) + l;
  q += HeaderLength(q, &l) + l;
  // msgFlags is an OCTET STRING of one byte, so its value follows the tag and the length byte.
  uint8_t flags = q[2];
  Split s{};
  s.flags = flags;
  // The security parameters are an OCTET STRING that wraps a SEQUENCE of their own. The pointer
  // goes past the wrapper, because DecodeSecParams expects to start at the inner SEQUENCE.
  h = HeaderLength(p, &len);
  s.secParams = p + h;
  s.secParamsLength = len;
  p += h + len;
  // Flag 2 means privacy. The scoped PDU is then ciphertext inside an OCTET STRING, whose header
  // is taken off so that the length is that of the cipher alone. Without privacy the data is the
  // plain SEQUENCE, kept with its header and running to the end of the message.
  if (flags & 2) {
    h = HeaderLength(p, &len);
    s.data = p + h;
    s.dataLength = len;
  } else {
    s.data = p;
    s.dataLength = static_cast<size_t>(m.data() + m.size() - p);
  }
  return s;
}

// The security parameters of a message the local engine generates for user.
::testing::AssertionResult GeneratedSecParams(int32_t msgId, uint8_t flags, const UsmUser &user,
                                              const Octets &scoped, uint32_t pduType, CSecParams *p) {
  // The boots and time are read back from the finished message, so the callers check what would go
  // over the wire and not a value held inside the model.
  CSnmpSm1 sender(nullptr);
  Octets message;
  int32_t code = 0;
  if (!sender.GenerateRequest(msgId, flags, user, scoped, pduType, &message, nullptr, &code))
    return ::testing::AssertionFailure() << "not generated: " << code;
  const Split split = SplitMessage(message);
  if (!DecodeSecParams(split.secParams, split.secParamsLength, p, &code))
    return ::testing::AssertionFailure() << "parameters not read back: " << code;
  return ::testing::AssertionSuccess();
}

// The message is taken by non-const reference because the model gets a writable pointer to it, and
// it has to live as long as the UsmIncoming. The role is left open: a test then sets request for
// the manager's side, or localAuthoritative or listening for the agent's.
UsmIncoming IncomingOf(Octets &m, uint32_t level) {
  Split s = SplitMessage(m);
  UsmIncoming in;
  in.message = m.data();
  in.length = m.size();
  in.secParams = s.secParams;
  in.secParamsLength = s.secParamsLength;
  in.flags = s.flags;
  in.level = level;
  in.msgData = s.data;
  in.msgDataLength = s.dataLength;
  return in;
}

// Makes a user with keys derived from passwords but not yet bound to an engine ID. With kAuthNone
// both keys stay empty whatever the level says, which one test uses to build a user that
// contradicts itself.
UsmUser MakeUser(const Octets &engineId, uint32_t level, uint32_t auth, const std::string &authPassword,
                 uint32_t priv, const std::string &privPassword) {
  UsmUser u;
  u.engineId = engineId;
  u.name = Text("alice");
  u.level = level;
  u.authProtocol = auth;
  u.privProtocol = priv;
  int32_t code = 0;
  if (auth != kAuthNone) {
    Octets pw = Text(authPassword), pp = Text(privPassword);
    EXPECT_TRUE(PasswordToKey(pw.data(), pw.size(), auth, &u.authKey, &code));
    if (priv != kPrivNone) {
      // The privacy password is hashed with the authentication protocol, not with the cipher: a
      // SHA user with AES gets both keys through SHA.
      EXPECT_TRUE(PasswordToKey(pp.data(), pp.size(), auth, &u.privKey, &code));
    }
  }
  return u;
}

// Gives 7 for kAuthPriv, 5 for kAuthNoPriv and 4 for no security. The 4 is the reportable flag,
// which asks the receiver to answer a refused message with a report.
uint8_t FlagsOf(uint32_t level) {
  return static_cast<uint8_t>((level == kAuthPriv ? 3 : level == kAuthNoPriv ? 1 : 0) | 4);
}

// Runs each test on a clock it controls and with an empty engine-time map. The map is shared by
// the whole process, so entries left by one test would change the boots and times that the next
// one sees.
class UsmTest : public ::testing::Test {
 protected:
  void SetUp() override {
    EngineTimeMap().RemoveAll();
    // The lambda reads now_ at each call, so a test moves the time by assigning to now_.
    SetEngineClockForTesting([this] { return now_; });
  }
  void TearDown() override {
    // The clock holds a pointer to this fixture, so it has to be taken out before the fixture is
    // destroyed.
    SetEngineClockForTesting(nullptr);
    EngineTimeMap().RemoveAll();
  }
  uint32_t now_ = 1000000;
  Octets engineId_ = Hex("80001f8880e9bd0c1d12667a5100000000");
};

}  // namespace

// Compares the key after each of its two steps, so a failure tells whether hashing the password or
// binding the key to the engine ID went wrong. The ASSERTs stop the test before a key that was not
// made is used further.
TEST(UsmKeys, Rfc3414AppendixA3) {
  struct Case {
    uint32_t protocol;
    const char *ku;
    const char *kul;
  } cases[] = {
      {kAuthMd5, "9faf3283884e92834ebc9847d8edd963", "526f5eed9fcce26f8964c2930787d82b"},
      {kAuthSha, "9fb5cc0381497b3793528939ff788d5d79145211", "6695febc9288e36282235fc7151f128497b38f3f"},
  };
  Octets password = Text("maplesyrup");
  Octets engineId = Hex("000000000000000000000002");
  for (const Case &c : cases) {
    Octets ku, kul;
    int32_t code = 0;
    ASSERT_TRUE(PasswordToKey(password.data(), password.size(), c.protocol, &ku, &code));
    EXPECT_EQ(ku, Hex(c.ku));
    ASSERT_TRUE(LocaliseKey(c.protocol, ku, engineId, &kul, &code));
    EXPECT_EQ(kul, Hex(c.kul));
  }
}

TEST(UsmKeys, RefusesOtherAlgorithmsAndKeyLengths) {
  Octets password = Text("maplesyrup"), key;
  int32_t code = 0;
  // Protocol 4 is neither MD5 nor SHA. An empty password, tried next with a valid protocol, is
  // refused with the same code 10.
  EXPECT_FALSE(PasswordToKey(password.data(), password.size(), 4, &key, &code));
  EXPECT_EQ(code, 10);
  EXPECT_FALSE(PasswordToKey(password.data(), 0, kAuthSha, &key, &code));
  EXPECT_EQ(code, 10);
  // An MD5 key has 16 bytes, so one of 17 is refused, with code 21 in place of 10.
  EXPECT_FALSE(LocaliseKey(kAuthMd5, Octets(17, 1), Octets(4, 0), &key, &code));
  EXPECT_EQ(code, 21);
}

TEST(UsmCodec, SecurityParametersRoundTripAndMalformedInput) {
  CSecParams p;
  p.engineId = Hex("800000000102");
  p.boots = 7;
  p.time = 123456;
  p.userName = Text("bob");
  // Twelve zero bytes are the room that a signed message keeps for its digest.
  p.authParams.assign(12, 0);
  p.privParams = Hex("0000000100000002");
  Octets wire;
  int32_t code = 0;
  ASSERT_TRUE(EncodeSecParams(p, &wire, &code));
  CSecParams back;
  ASSERT_TRUE(DecodeSecParams(wire.data(), wire.size(), &back, &code));
  EXPECT_EQ(back.engineId, p.engineId);
  EXPECT_EQ(back.boots, 7);
  EXPECT_EQ(back.time, 123456);
  EXPECT_EQ(back.userName, p.userName);
  EXPECT_EQ(back.privParams, p.privParams);
  // Every truncation, and a wrong tag at each element, is refused with 8.
  for (size_t n = 0; n < wire.size(); ++n) {
    EXPECT_FALSE(DecodeSecParams(wire.data(), n, &back, &code)) << n;
    EXPECT_EQ(code, 8);
  }
  Octets wrong = wire;
  // Bytes 0 and 1 are the tag and the length of the outer SEQUENCE, whose content of 45 bytes
  // needs one length byte. Byte 2 is therefore the tag of the engine ID, turned here from OCTET
  // STRING into INTEGER.
  wrong[2] = 0x02;
  EXPECT_FALSE(DecodeSecParams(wrong.data(), wrong.size(), &back, &code));
  // A user name that would not fit the work buffer is refused.
  p.userName.assign(1200, 'x');
  EXPECT_FALSE(EncodeSecParams(p, &wire, &code));
  EXPECT_EQ(code, 109);
}

TEST(UsmCodec, DesSaltCounterRestartsAt33) {
  CSnmpSm1 model(nullptr);
  model.Counters().SetDesSaltCounter(0xFFFFFFFEu);
  // The salt handed out is the counter's value before it moves on. After 0xFFFFFFFE the counter
  // goes to 33 and not to 0xFFFFFFFF, so the restart comes one step before the 32-bit limit.
  EXPECT_EQ(model.NextDesSalt(), 0xFFFFFFFEu);
  EXPECT_EQ(model.Counters().DesSaltCounter(), 33u);
}

TEST(UsmCodec, SaltsStartAtRandomValues) {
  CSnmpSm1 a(nullptr), b(nullptr);
  // Two models never share their starting salts (2^-64 and 2^-32 chances).
  EXPECT_NE(a.Counters().AesSaltCounter(), b.Counters().AesSaltCounter());
  EXPECT_TRUE(a.Counters().DesSaltCounter() != b.Counters().DesSaltCounter() ||
              a.Counters().AesSaltCounter() != b.Counters().AesSaltCounter());
}

TEST(UsmCodec, DesRefusesBadLengths) {
  // A DES privacy key has 16 bytes: 8 for the cipher and 8 that are combined with the salt into
  // the initial vector.
  Octets key(16, 0x11), plain;
  int32_t code = 0;
  // DES works in blocks of 8 bytes, so 20 bytes are refused and 16 pass. The second call has a
  // good cipher length but a salt of 7 bytes where 8 are needed, so each refusal has one cause.
  Octets cipher(20, 0);
  EXPECT_FALSE(DesDecrypt(key, Octets(8, 0), cipher.data(), cipher.size(), &plain, &code));
  cipher.resize(16);
  EXPECT_FALSE(DesDecrypt(key, Octets(7, 0), cipher.data(), cipher.size(), &plain, &code));
  // Success says just that the lengths fit. Decryption cannot tell whether the plaintext makes
  // sense; that is the task of CheckScopedPdu.
  EXPECT_TRUE(DesDecrypt(key, Octets(8, 0), cipher.data(), cipher.size(), &plain, &code));
}

TEST(UsmCodec, CipherPaddingOfUpToEightBytesIsAccepted) {
  Octets scoped = ScopedPdu(Hex("0102"));
  int32_t code = 0;
  Octets padded = scoped;
  // A block cipher fills up its last block, so the plaintext may end in bytes that belong to no
  // element. They must not make a good scoped PDU fail.
  padded.insert(padded.end(), 8, 0);
  EXPECT_TRUE(CheckScopedPdu(padded.data(), padded.size(), &code));
  padded.push_back(0);
  // The outer SEQUENCE still ends in place; only the PDU end is checked
  // against the data's end.
  Octets bare(scoped.begin() + 2, scoped.end());
  bare.insert(bare.end(), 9, 0);
  EXPECT_FALSE(CheckScopedPdu(bare.data(), bare.size(), &code));
}

TEST_F(UsmTest, RequestsRoundTripAtEveryLevelAndProtocol) {
  struct Case {
    uint32_t level, auth, priv;
  } cases[] = {
      {kNoAuthNoPriv, kAuthNone, kPrivNone}, {kAuthNoPriv, kAuthMd5, kPrivNone},
      {kAuthNoPriv, kAuthSha, kPrivNone},    {kAuthPriv, kAuthMd5, kPrivDes},
      {kAuthPriv, kAuthSha, kPrivAes},       {kAuthPriv, kAuthSha, kPrivDes},
      {kAuthPriv, kAuthMd5, kPrivAes},
  };
  Octets scoped = ScopedPdu(engineId_);
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << c.level << "/" << c.auth << "/" << c.priv);
    // Sender and receiver are separate models but share this map. Clearing it makes each case
    // start without a clock learned from the case before.
    EngineTimeMap().RemoveAll();
    UsmUser user = MakeUser(engineId_, c.level, c.auth, "authpassword", c.priv, "privpassword");
    CSnmpSm1 sender(nullptr), receiver(nullptr);
    Octets message;
    int32_t code = 0;
    ASSERT_TRUE(
        sender.GenerateRequest(77, FlagsOf(c.level), user, scoped, SNMP_PDU_GET, &message, nullptr, &code))
        << code;
    // The manager's side: the answer is checked with the request's user.
    UsmIncoming in = IncomingOf(message, c.level);
    // The receiver takes the keys from this user, so the message is checked as an answer to a
    // request the user made, without a registered user.
    in.request = &user;
    UsmResult result;
    ASSERT_TRUE(receiver.ProcessIncoming(in, &result, nullptr, &code)) << code;
    // The decrypted data may keep the cipher's padding: the 50 bytes of this scoped PDU fill 56 in
    // DES blocks. So the size is a lower bound and only the leading bytes are compared.
    EXPECT_EQ(result.scopedPdu.size() >= scoped.size(), true);
    EXPECT_TRUE(std::equal(scoped.begin(), scoped.end(), result.scopedPdu.begin()));
    ASSERT_NE(result.state, nullptr);
    EXPECT_EQ(result.state->securityName, user.name);
  }
}

TEST_F(UsmTest, LocalisedKeysAreUsedAsGiven) {
  UsmUser user = MakeUser(engineId_, kAuthPriv, kAuthSha, "authpassword", kPrivAes, "privpassword");
  UsmUser localised = user;
  int32_t code = 0;
  ASSERT_TRUE(LocaliseKey(kAuthSha, user.authKey, engineId_, &localised.authKey, &code));
  ASSERT_TRUE(LocaliseKey(kAuthSha, user.privKey, engineId_, &localised.privKey, &code));
  // The flag on the protocol number tells the model that the key is already bound to the engine
  // ID. Without it the key would be localised a second time and the digest would not match.
  localised.authProtocol |= kKeyLocalised;
  localised.privProtocol |= kKeyLocalised;
  CSnmpSm1 sender(nullptr), receiver(nullptr);
  Octets message;
  ASSERT_TRUE(
      sender.GenerateRequest(5, 7, localised, ScopedPdu(engineId_), SNMP_PDU_GET, &message, nullptr, &code));
  UsmIncoming in = IncomingOf(message, kAuthPriv);
  in.request = &user;  // the password-derived keys give the same localised keys
  UsmResult result;
  EXPECT_TRUE(receiver.ProcessIncoming(in, &result, nullptr, &code)) << code;
}

TEST_F(UsmTest, AuthenticatedLevelsNeedAnAuthenticationProtocol) {
  // The level asks for authentication while the protocol is none, so there is no key to sign with
  // and no message may be generated.
  UsmUser user = MakeUser(engineId_, kAuthNoPriv, kAuthNone, "", kPrivNone, "");
  CSnmpSm1 model(nullptr);
  Octets message;
  int32_t code = 0;
  EXPECT_FALSE(
      model.GenerateRequest(1, 5, user, ScopedPdu(engineId_), SNMP_PDU_GET, &message, nullptr, &code));
  EXPECT_EQ(code, 10);
}

TEST_F(UsmTest, WrongDigestIsCountedAndReported) {
  UsmUser user = MakeUser(engineId_, kAuthNoPriv, kAuthMd5, "authpassword", kPrivNone, "");
  // Name, engine ID and protocol are those of the real user; the password alone differs, so the
  // digest is what fails.
  UsmUser wrong = MakeUser(engineId_, kAuthNoPriv, kAuthMd5, "otherpassword", kPrivNone, "");
  CSnmpSm1 model(nullptr);
  Octets message;
  int32_t code = 0;
  ASSERT_TRUE(
      model.GenerateRequest(1, 5, user, ScopedPdu(engineId_), SNMP_PDU_GET, &message, nullptr, &code));
  // Checking a digest needs its field in the message zeroed. This copy shows that the receive
  // buffer is whole again even when the check fails.
  Octets before = message;
  UsmIncoming in = IncomingOf(message, kAuthNoPriv);
  in.request = &wrong;
  uint64_t count = Counter(kReportWrongDigests);
  UsmResult result;
  EXPECT_FALSE(model.ProcessIncoming(in, &result, nullptr, &code));
  EXPECT_EQ(code, 21);
  EXPECT_EQ(Counter(kReportWrongDigests), count + 1);
  EXPECT_EQ(result.reportKind, kReportWrongDigests);
  EXPECT_EQ(message, before);  // the received digest is put back
}

TEST_F(UsmTest, TruncatedCipherAndShortSaltAreDecryptionErrors) {
  UsmUser user = MakeUser(engineId_, kAuthPriv, kAuthMd5, "authpassword", kPrivDes, "privpassword");
  // The messages are put together and signed by hand, because GenerateRequest would not produce
  // bad lengths. The digest has to be right, or the message would be refused before decryption is
  // tried.
  Octets authKey;
  int32_t code = 0;
  ASSERT_TRUE(LocaliseKey(kAuthMd5, user.authKey, engineId_, &authKey, &code));
  // A cipher of 20 bytes is no multiple of 8, and a salt of 7 bytes is one short; the other value
  // of each pair is valid.
  struct Case {
    size_t cipher, salt;
  } cases[] = {{20, 8}, {16, 7}};
  for (const Case &c : cases) {
    CSecParams p;
    p.engineId = engineId_;
    p.userName = user.name;
    p.authParams.assign(12, 0);
    p.privParams.assign(c.salt, 1);
    // Wraps the cipher in an OCTET STRING, as an encrypted message carries it. The filler's
    // content does not matter, since the lengths are refused first.
    Octets sec, data = {0x04, static_cast<uint8_t>(c.cipher)}, message;
    data.insert(data.end(), c.cipher, 0x5A);
    ASSERT_TRUE(EncodeSecParams(p, &sec, &code));
    ASSERT_TRUE(BuildWholeMessage(9, 3, kUsmModel, sec, data, 1472, &message, &code));
    ASSERT_TRUE(SignMessage(kAuthMd5, authKey, message.data(), message.size(), &code));
    UsmIncoming in = IncomingOf(message, kAuthPriv);
    in.request = &user;
    uint64_t count = Counter(kReportDecryptionErrors);
    CSnmpSm1 model(nullptr);
    UsmResult result;
    EXPECT_FALSE(model.ProcessIncoming(in, &result, nullptr, &code));
    EXPECT_EQ(code, 12);
    EXPECT_EQ(Counter(kReportDecryptionErrors), count + 1);
  }
}

TEST_F(UsmTest, ManagerLearnsHigherBootsAndFlagsLowerOnesAndReplays) {
  UsmUser user = MakeUser(engineId_, kAuthNoPriv, kAuthSha, "authpassword", kPrivNone, "");
  Octets authKey;
  int32_t code = 0;
  ASSERT_TRUE(LocaliseKey(kAuthSha, user.authKey, engineId_, &authKey, &code));
  // Plays the agent: signs a message with the boots and time the caller picks and gives it to a
  // new model. As each model is new, what was learned before can come just from the shared
  // engine-time map.
  auto answer = [&](int32_t boots, int32_t time, UsmResult *result) {
    CSecParams p;
    p.engineId = engineId_;
    p.boots = boots;
    p.time = time;
    p.userName = user.name;
    p.authParams.assign(12, 0);
    Octets sec, message;
    EXPECT_TRUE(EncodeSecParams(p, &sec, &code));
    EXPECT_TRUE(BuildWholeMessage(9, 1, kUsmModel, sec, ScopedPdu(engineId_), 1472, &message, &code));
    EXPECT_TRUE(SignMessage(kAuthSha, authKey, message.data(), message.size(), &code));
    UsmIncoming in = IncomingOf(message, kAuthNoPriv);
    in.request = &user;
    CSnmpSm1 model(nullptr);
    return model.ProcessIncoming(in, result, nullptr, &code);
  };
  UsmResult r1, r2, r3;
  // Nothing is known about the engine yet, so its first authenticated message sets the clock and
  // is inside the window by definition.
  ASSERT_TRUE(answer(5, 1000, &r1));
  EXPECT_FALSE(r1.outsideWindow);
  ASSERT_TRUE(answer(6, 10, &r2));  // the engine rebooted
  EXPECT_FALSE(r2.outsideWindow);
  {
    // The pointer that Find returns leads into the shared map, so the lock is held until its
    // fields have been read.
    std::lock_guard lock(EngineTimeMap().Lock());
    const EngineTimeNotion *n =
        EngineTimeMap().Find(engineId_.data(), static_cast<uint32_t>(engineId_.size()));
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(n->boots, 6u);
    EXPECT_EQ(n->time, 10u);
  }
  // The same time again (a replay) does not set the clock back: it is inside
  // the window for 150 s after the time was learned, then outside.
  UsmResult again;
  // The engine's clock is now reckoned at 10 + 100 = 110. The message says 10, which is 100 s
  // behind and within 150.
  now_ += 100;
  ASSERT_TRUE(answer(6, 10, &again));
  EXPECT_FALSE(again.outsideWindow);
  // The reckoned clock is 10 + 151 = 161, so the same message is 151 s behind.
  now_ += 51;
  ASSERT_TRUE(answer(6, 10, &again));
  EXPECT_TRUE(again.outsideWindow);
  ASSERT_TRUE(answer(6, 162, &again));  // the agent's clock moved on
  EXPECT_FALSE(again.outsideWindow);
  ASSERT_TRUE(answer(5, 1000, &r3));  // lower boots: accepted but outside the window
  EXPECT_TRUE(r3.outsideWindow);
}

// The manager times a request by the agent's announced clock plus the local
// seconds since it learned it. The local clock is 32-bit calendar seconds:
// across their wrap on 2106-02-07 the seconds keep counting, and a clock set
// back adds nothing.
TEST_F(UsmTest, RequestTimeCountsOnAcrossThe2106WrapAndNotBackwards) {
  // Row two: 4294967246 is 50 below 2^32, so 950 minus it wraps to 1000 in unsigned arithmetic,
  // and 5000 becomes 6000. Row three: 999500 minus 1000000 wraps to 4294966796, which has to be
  // read as a clock set back and not as a long wait, so the time stays 5000.
  struct Case {
    uint32_t learnedAt;
    uint32_t now;
    int32_t time;
  } cases[] = {
      {1000000u, 1000600u, 5600},
      {4294967246u, 950u, 6000},  // 50 s before the wrap, 1000 s later
      {1000000u, 999500u, 5000},  // the clock set back
      {4294967246u, 4294967000u, 5000},
  };
  UsmUser user = MakeUser(engineId_, kAuthNoPriv, kAuthSha, "authpassword", kPrivNone, "");
  for (const Case &c : cases) {
    SCOPED_TRACE(c.now);
    {
      // Writes the learned clock straight into the map, under its lock. The block ends before the
      // request is generated, so the lock is free by then.
      std::lock_guard lock(EngineTimeMap().Lock());
      int32_t ignored = 0;
      EngineTimeNotion *n =
          EngineTimeMap().FindOrCreate(engineId_.data(), static_cast<uint32_t>(engineId_.size()), &ignored);
      ASSERT_NE(n, nullptr);
      n->boots = 2;
      n->time = n->latestTime = 5000;
      n->localTime = c.learnedAt;
    }
    now_ = c.now;
    CSecParams p;
    ASSERT_TRUE(GeneratedSecParams(4, 5, user, ScopedPdu(engineId_), SNMP_PDU_GET, &p));
    EXPECT_EQ(p.boots, 2);
    EXPECT_EQ(p.time, c.time);
  }
}

// Adds the agent's side: a registered user and an engine on its third boot. The name map and the
// boots are process-wide, so TearDown undoes both.
class UsmAgentTest : public UsmTest {
 protected:
  void SetUp() override {
    UsmTest::SetUp();
    session_ = MakeRef<CSnmpSession>();
    context_ = session_->NewContext();
    user_ = MakeUser(engineId_, kAuthPriv, kAuthSha, "authpassword", kPrivAes, "privpassword");
    ContextParameters numbers;
    numbers.securityModel = 3;
    numbers.firstCompanionLevel = kAuthNoPriv;
    numbers.secondCompanionLevel = kAuthPriv;
    numbers.securityLevel = kAuthPriv;
    numbers.authProtocol = kAuthSha;
    numbers.privProtocol = kPrivAes;
    smiOCTETS empty{0, nullptr};
    smiOCTETS name{static_cast<smiUINT32>(user_.name.size()), user_.name.data()};
    smiOCTETS engine{static_cast<smiUINT32>(engineId_.size()), engineId_.data()};
    smiOCTETS auth{static_cast<smiUINT32>(user_.authKey.size()), user_.authKey.data()};
    smiOCTETS priv{static_cast<smiUINT32>(user_.privKey.size()), user_.privKey.data()};
    int32_t code = 0;
    ASSERT_TRUE(context_->SetParameters(&empty, &engine, &name, &engine, numbers, &auth, &priv, &code));
    // For a message to the local engine no request supplies the keys; the model finds the user
    // through this map.
    ASSERT_TRUE(ProcessSecurityNameMap().Add(context_.get(), &code));
    Engine().localEngineBoots = 3;
  }
  void TearDown() override {
    // The result is ignored, because SetUp may have stopped before the context was added, and
    // TearDown runs even then.
    int32_t code = 0;
    (void)ProcessSecurityNameMap().Remove(context_.get(), &code);
    Engine().localEngineBoots = 0;
    UsmTest::TearDown();
  }
  // A request to the local engine with the given boots and time.
  bool Send(const UsmUser &user, uint8_t flags, int32_t boots, int32_t time, UsmResult *result,
            int32_t *code) {
    // The sender's notion of the agent's clock.
    {
      // Sender and agent run in one process and share the map. The sender stamps its request with
      // the boots and time it finds there, so writing them first chooses what the message claims;
      // setting localTime to now_ makes the elapsed seconds zero.
      std::lock_guard lock(EngineTimeMap().Lock());
      int32_t ignored = 0;
      EngineTimeNotion *n = EngineTimeMap().FindOrCreate(
          user.engineId.data(), static_cast<uint32_t>(user.engineId.size()), &ignored);
      // No entry is made for an empty engine ID, so the pointer can be null.
      if (n != nullptr) {
        n->boots = static_cast<uint32_t>(boots);
        n->time = n->latestTime = static_cast<uint32_t>(time);
        n->localTime = now_;
      }
    }
    CSnmpSm1 sender(nullptr);
    Octets message;
    if (!sender.GenerateRequest(11, flags, user, ScopedPdu(engineId_), SNMP_PDU_GET, &message, nullptr, code))
      return false;
    message_ = message;
    uint32_t level = (flags & 3) == 3 ? kAuthPriv : (flags & 1) ? kAuthNoPriv : kNoAuthNoPriv;
    UsmIncoming in = IncomingOf(message_, level);
    // Makes the local engine the authority on time: the message is measured against the engine's
    // own boots and clock and not against a learned one.
    in.localAuthoritative = true;
    return agent_.ProcessIncoming(in, result, nullptr, code);
  }
  Ref<CSnmpSession> session_;
  Ref<CSnmpContext> context_;
  UsmUser user_;
  CSnmpSm1 agent_{nullptr};
  Octets message_;
};

TEST_F(UsmAgentTest, AcceptsItsUserWithinTheWindow) {
  UsmResult result;
  int32_t code = 0;
  // The local engine's time is the calendar seconds, so now_ with 3 boots matches the agent's
  // clock exactly.
  ASSERT_TRUE(Send(user_, 7, 3, static_cast<int32_t>(now_), &result, &code)) << code;
  EXPECT_EQ(result.securityName, user_.name);
  EXPECT_TRUE(context_->Marked());
  ASSERT_NE(result.state, nullptr);
  EXPECT_EQ(result.state->level, static_cast<int32_t>(kAuthPriv));
}

TEST_F(UsmAgentTest, TimeWindowIs150Seconds) {
  // The limit itself is inside, on both sides: 150 passes and 151 does not. The last row has the
  // right time but boots of 2 against the engine's 3, which no time can make up for.
  struct Case {
    int32_t boots;
    int64_t offset;
    bool accepted;
  } cases[] = {{3, 150, true}, {3, -150, true}, {3, 151, false}, {3, -151, false}, {2, 0, false}};
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << c.boots << " " << c.offset);
    UsmResult result;
    int32_t code = 0;
    uint64_t count = Counter(kReportNotInTimeWindows);
    bool ok = Send(user_, 7, c.boots, static_cast<int32_t>(now_ + c.offset), &result, &code);
    EXPECT_EQ(ok, c.accepted);
    if (!c.accepted) {
      EXPECT_EQ(code, 25);
      EXPECT_EQ(Counter(kReportNotInTimeWindows), count + 1);
      EXPECT_EQ(result.reportKind, kReportNotInTimeWindows);
      // The report is authenticated though not encrypted, so the manager can rely on the clock it
      // carries.
      EXPECT_EQ(result.reportLevel, kAuthNoPriv);
    }
  }
}

// The local engine's time is the calendar seconds; from 2038-01-19 03:14:08
// they no longer fit the INTEGER of engine time. A trap then announces the
// seconds past that moment with one boot more, never a negative time, and a
// request timed by that clock is inside the window.
TEST_F(UsmAgentTest, CalendarSecondsPast2038AnnounceOneBootMore) {
  // From 2147483648 on, that number is taken off and one boot is added: 2200000000 gives 52516352
  // with 4 boots, and 4294967295 gives 2147483647, the largest engine time.
  struct Case {
    uint32_t seconds;
    int32_t boots;
    int32_t time;
  } cases[] = {
      {1799094948u, 3, 1799094948},                              // 2027
      {2147483647u, 3, 2147483647},                              // 2038-01-19 03:14:07
      {2147483648u, 4, 0},          {2200000000u, 4, 52516352},  // 2039
      {4294967295u, 4, 2147483647},                              // 2106-02-07 06:28:15
  };
  UsmUser trapUser = user_;
  for (const Case &c : cases) {
    SCOPED_TRACE(c.seconds);
    now_ = c.seconds;
    CSecParams p;
    // A trap's sender is the authority on time, so the message carries the local engine's own
    // clock. Flags 3 leave out the reportable bit, as nobody answers a trap.
    ASSERT_TRUE(GeneratedSecParams(3, 3, trapUser, ScopedPdu(engineId_), SNMP_PDU_TRAP, &p));
    EXPECT_EQ(p.boots, c.boots);
    EXPECT_EQ(p.time, c.time);
    UsmResult result;
    int32_t code = 0;
    EXPECT_TRUE(Send(user_, 7, c.boots, c.time, &result, &code)) << code;
  }
}

TEST_F(UsmAgentTest, UnknownUserEngineAndLevelAreReported) {
  struct Case {
    const char *name;
    std::string engine;
    uint8_t flags;
    int32_t code;
    int kind;
  } cases[] = {
      {"mallory", "", 7, 27, kReportUnknownUserNames},
      {"mallory", "", 3, 27, 0},  // not reportable: counted, no report variable
      {"alice", "8000000001", 7, 23, kReportUnknownEngineIds},
      {"alice", "", 4, 24, kReportUnsupportedSecLevels},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    UsmUser user = user_;
    user.name = Text(c.name);
    // Just the case that names an engine replaces the ID, so the other refusals come from the name
    // or the level.
    if (!c.engine.empty()) user.engineId = Hex(c.engine);
    // The user's level has to agree with the flags, or the sender would not build the message
    // meant for the agent.
    if ((c.flags & 3) == 0) user.level = kNoAuthNoPriv;
    UsmResult result;
    int32_t code = 0;
    // The counter is derived from the code and not from kind, because kind is 0 in the row without
    // the reportable flag, yet that refusal is counted as well.
    int counted = c.code == 27   ? kReportUnknownUserNames
                  : c.code == 23 ? kReportUnknownEngineIds
                                 : kReportUnsupportedSecLevels;
    uint64_t count = Counter(counted);
    EXPECT_FALSE(Send(user, c.flags, 3, static_cast<int32_t>(now_), &result, &code));
    EXPECT_EQ(code, c.code);
    EXPECT_EQ(Counter(counted), count + 1);
    EXPECT_EQ(result.reportKind, c.kind);
    // A report names the refused user: the manager that asked as it takes
    // the report for its request.
    if (c.kind != 0) {
      EXPECT_EQ(result.securityName, Text(c.name));
    }
  }
}

// An agent entity that has no users yet still names an engine ID of its
// own: a sender's discovery probe (no engine ID, no user) learns it from the
// unknown-engine report, and the sender's next message, under that engine
// ID, is refused for its unknown user.
TEST_F(UsmTest, AgentWithoutUsersAnswersDiscoveryWithItsEngineId) {
  // The context registered for the agent tests is absent here; the entity passed as listening is
  // what the engine ID comes from.
  Ref<CSnmpSession> session = MakeRef<CSnmpSession>();
  Ref<CSnmpEntity> agent = MakeRef<CSnmpEntity>(session.get());
  const std::string local = kx::DefaultEngineId();
  ASSERT_FALSE(local.empty());
  const Octets localId(local.begin(), local.end());
  struct Case {
    const char *what;
    Octets engineId;
    const char *name;
    int32_t code;
    int kind;
  } cases[] = {
      {"discovery probe", {}, "", 23, kReportUnknownEngineIds},
      {"after discovery", localId, "mallory", 27, kReportUnknownUserNames},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    UsmUser user;
    user.engineId = c.engineId;
    user.name = Text(c.name);
    user.level = kNoAuthNoPriv;
    CSnmpSm1 sender(nullptr);
    Octets message;
    int32_t code = 0;
    ASSERT_TRUE(
        sender.GenerateRequest(11, 4, user, ScopedPdu(c.engineId), SNMP_PDU_GET, &message, nullptr, &code))
        << code;
    UsmIncoming in = IncomingOf(message, kNoAuthNoPriv);
    in.listening = agent.get();
    CSnmpSm1 receiver(nullptr);
    UsmResult result;
    EXPECT_FALSE(receiver.ProcessIncoming(in, &result, nullptr, &code));
    EXPECT_EQ(code, c.code);
    EXPECT_EQ(result.reportKind, c.kind);
    // Holds for both rows: even the probe, which carries no engine ID at all, gets the local one
    // back.
    EXPECT_EQ(result.securityEngineId, localId) << "the report names this engine";
  }
}

TEST(EngineTimeMap, SweepsForgetUnusedEngines) {
  // A map of the test's own, so its sweeps do not touch the shared one.
  CEngineTimeNotionMap map;
  uint8_t a[] = {1, 2, 3}, b[] = {4, 5};
  int32_t code = 0;
  ASSERT_NE(map.FindOrCreate(a, 3, &code), nullptr);
  ASSERT_NE(map.FindOrCreate(b, 2, &code), nullptr);
  // An empty engine ID gets no entry, and the code stays 0 because this is not an error.
  EXPECT_EQ(map.FindOrCreate(nullptr, 0, &code), nullptr);
  EXPECT_EQ(code, 0);
  // After five sweeps without use both entries still exist. Asking for b starts its count again,
  // so the next sweep takes a alone.
  for (int i = 0; i < 5; ++i) map.Sweep();
  EXPECT_NE(map.FindOrCreate(b, 2, &code), nullptr);  // used: lives again
  map.Sweep();
  EXPECT_EQ(map.Find(a, 3), nullptr);  // gone at the sixth sweep
  EXPECT_NE(map.Find(b, 2), nullptr);
  map.RemoveAll();
  EXPECT_EQ(map.Size(), 0u);
}

TEST(EngineTimeMap, HashOfEngineIds) {
  uint8_t id[] = {0x80, 0x00, 0x01};
  // h = 0x80; h = h * (h * 21 + 0); h = h * (h * 21 + 1), unsigned 32-bit.
  uint32_t h = 0x80;
  h = h * (h * 21u + 0);
  h = h * (h * 21u + 1);
  EXPECT_EQ(CEngineTimeNotionMap::Hash(id, 3), h % 10);
  EXPECT_EQ(CEngineTimeNotionMap::Hash(nullptr, 0), 0u);
}

TEST(EngineTimeMap, SweepIsArmedOnEachStartedEngine) {
  // The second run shows that the sweep is armed again after SnmpCleanup and not just at the first
  // start in the process.
  for (int run = 0; run < 2; ++run) {
    ASSERT_EQ(SnmpStartup(nullptr, nullptr, nullptr, nullptr, nullptr), SNMPAPI_SUCCESS);
    uint8_t id[] = {0x80, 0x00, 0x00, 0x00, 0x07};
    int32_t code = 0;
    {
      std::lock_guard lock(EngineTimeMap().Lock());
      EXPECT_NE(EngineTimeMap().FindOrCreate(id, sizeof id, &code), nullptr);
    }
    EXPECT_TRUE(EngineTimeSweepArmed()) << run;
    // The shared map is not the test's own, so the entry is taken out by hand.
    EngineTimeMap().Remove(id, sizeof id);
    SnmpCleanup();
  }
}
