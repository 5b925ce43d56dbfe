// SNMPv3 against net-snmp on loopback: engine discovery, every request kind
// at each security level and protocol (keys from passwords and already
// localised), whole walks compared with net-snmp's own, the reports for
// refused messages, and notifications received by snmptrapd.
#include <gtest/gtest.h>

#include <algorithm>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "../api/manager.h"
#include "conduit/conduit.h"
#include "crypto/crypto.h"
#include "testsupport/peers.h"
#include "testsupport/temp_env.h"

namespace {

using namespace nettest;

// The counters of the user-based security model, written with a leading dot and the instance .0.
// This is the form of the names in an Answer's bindings, so a report is recognised by comparing
// strings.
const char kUnknownEngineIds[] = ".1.3.6.1.6.3.15.1.1.4.0";
const char kUnknownUserNames[] = ".1.3.6.1.6.3.15.1.1.3.0";
const char kWrongDigests[] = ".1.3.6.1.6.3.15.1.1.5.0";
const char kUnsupportedLevels[] = ".1.3.6.1.6.3.15.1.1.1.0";
const char kNotInTimeWindows[] = ".1.3.6.1.6.3.15.1.1.2.0";

// One SNMPv3 user as the engine is given it.
struct User {
  // The numbers are those the API takes. Level 1 is no security, 2 authentication, 3
  // authentication and privacy; auth 1 is none, 2 MD5, 3 SHA; priv 1 is none, 2 DES, 3 AES.
  const char *name;
  smiUINT32 level;
  smiUINT32 auth;
  smiUINT32 priv;
  const char *authPassword;
  const char *privPassword;
  // Takes effect once SetUser is given an engine ID; before discovery there is nothing to bind a
  // key to.
  bool localised = false;
};

// Two upper-case digits a byte without separators, so 0x0A gives "0A". Tests compare the result as
// text, so case and leading zeros matter.
std::string HexText(const std::vector<uint8_t> &bytes) {
  static const char digits[] = "0123456789ABCDEF";
  std::string s;
  for (uint8_t b : bytes) s += {digits[b >> 4], digits[b & 15]};
  return s;
}

std::vector<uint8_t> Key(const char *password, smiUINT32 auth) {
  smiOCTETS key{};
  EXPECT_EQ(SnmpPasswordToKey(password, auth, &key), SNMPAPI_SUCCESS);
  std::vector<uint8_t> out(key.ptr, key.ptr + key.len);
  // The API allocated the key, so its memory goes back through SnmpFreeDescriptor, after the bytes
  // have been copied out.
  SnmpFreeDescriptor(SNMP_SYNTAX_OCTETS, reinterpret_cast<smiLPOPAQUE>(&key));
  return out;
}

// A localised key is as long as the key it comes from, 16 bytes for MD5 and 20 for SHA. No
// algorithm is passed, so the key's length is what tells the two apart.
std::vector<uint8_t> Localise(const std::vector<uint8_t> &key, const std::vector<uint8_t> &engineId) {
  std::vector<uint8_t> out(key.size());
  korinexcrypt::LocalizeKey(key.size(), key.data(), engineId.data(), engineId.size(), out.data());
  return out;
}

// Sets the user's security data on a context; with an engine ID the keys
// may be given already localised.
bool SetUser(HSNMP_CONTEXT ctx, const User &u, const std::vector<uint8_t> &engineId) {
  std::vector<uint8_t> authKey, privKey;
  smiUINT32 auth = u.auth, priv = u.priv;
  if (u.auth != 1) authKey = Key(u.authPassword, u.auth);
  // The privacy key is derived with the authentication hash, so u.auth is right here and u.priv
  // would not be.
  if (u.priv != 1) privKey = Key(u.privPassword, u.auth);
  // Without an engine ID the password-derived keys are handed over even for a localised user,
  // which is what the first step of discovery needs.
  if (u.localised && !engineId.empty()) {
    // The comma ties both actions to the condition: the key is localised and the top bit of the
    // protocol says so. One without the other would make the engine localise the key twice or not
    // at all.
    if (!authKey.empty()) authKey = Localise(authKey, engineId), auth |= 0x80000000u;
    if (!privKey.empty()) privKey = Localise(privKey, engineId), priv |= 0x80000000u;
  }
  std::string name = u.name;
  smiOCTETS empty{0, nullptr};
  smiOCTETS secName{static_cast<smiUINT32>(name.size()), reinterpret_cast<smiLPBYTE>(name.data())};
  std::vector<uint8_t> id = engineId;
  smiOCTETS secEngine{static_cast<smiUINT32>(id.size()), id.empty() ? nullptr : id.data()};
  smiOCTETS a{static_cast<smiUINT32>(authKey.size()), authKey.empty() ? nullptr : authKey.data()};
  smiOCTETS p{static_cast<smiUINT32>(privKey.size()), privKey.empty() ? nullptr : privKey.data()};
  return SnmpSetContextParameters(ctx, &empty, &secEngine, &secName, &secEngine, 3, u.level, u.level, u.level,
                                  auth, &a, priv, &p) == SNMPAPI_SUCCESS;
}

// Sends one request and takes what comes back: an answer (ok), or the
// notification code (25 outside the time window, 108 no answer).
Answer Exchange(Manager &m, HSNMP_ENTITY self, HSNMP_ENTITY peer, HSNMP_CONTEXT ctx, smiINT type,
                const std::vector<std::vector<smiUINT32>> &names, const std::vector<smiVALUE> &values = {},
                smiINT second = 0, smiINT third = 0, std::vector<uint8_t> *engineId = nullptr,
                WPARAM *notice = nullptr) {
  smiINT32 id = 0;
  // A send that fails, a wait that runs out and a notice with an error code all end in an empty
  // Answer, so callers test ok before anything else.
  if (m.Send(self, peer, ctx, type, names, values, second, third, &id) != SNMPAPI_SUCCESS) return {};
  WPARAM w = 0;
  LPARAM l = 0;
  if (!m.WaitNotice(&w, &l, 5000)) return {};
  // Stored before the check below, so the caller learns the code even when no answer comes.
  if (notice) *notice = w;
  if (w != 0) {
    // Gives the request up, so that nothing arriving late for it can be taken for the answer to
    // the next exchange.
    SnmpCancelMsg(m.Session(), id);
    return {};
  }
  Answer a = m.Receive(engineId);
  // An answer with another request ID is marked as failed but still returned with its contents.
  // Reports have to carry the ID too, since the tests expect ok for them.
  if (a.requestId != id) a.ok = false;
  return a;
}

// The size of the BER element at bytes (header and content); 0 when its
// header does not fit.
size_t ElementLength(const uint8_t *bytes, size_t size) {
  if (size < 2) return 0;
  size_t length = bytes[1], header = 2;
  if (length & 0x80) {
    // The low seven bits count the length bytes. Zero would mean an indefinite length and more
    // than four would not fit the range handled here, so both give 0. For 04 82 01 90 the count is
    // 2, the length 400 and the result 404.
    const size_t count = length & 0x7F;
    if (count == 0 || count > 4 || size < 2 + count) return 0;
    length = 0;
    for (size_t i = 0; i < count; ++i) length = (length << 8) | bytes[2 + i];
    header += count;
  }
  // The content may reach beyond size, as the header alone was checked; callers compare the result
  // with the size they have.
  return header + length;
}

// One snmpd serves the whole suite, while the engine and the manager are started anew for each
// test. So what the engine learned about the agent's clock has to be learned again, but changes
// made in the agent stay.
class V3AgentTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    kxtest::SnmpdOptions options;
    // Access comes from the lines below alone, so each user has exactly the level its rouser or
    // rwuser line grants.
    options.defaultAccess = false;
    // Stable subtrees only: no clocks and no statistics that the test's own
    // discoveries move.
    options.extraConfig = {
        "view v3 included .1.3.6.1.2.1.1",
        "view v3 excluded .1.3.6.1.2.1.1.3",
        "view v3 included .1.3.6.1.6.3",
        "view v3 excluded .1.3.6.1.6.3.10.2.1.3",
        "view v3 excluded .1.3.6.1.6.3.11.2.1",
        "view v3 excluded .1.3.6.1.6.3.15.1.1",
        "rocommunity public 127.0.0.1 -V v3",
        "createUser shauser SHA \"shapassword1\" AES \"aespassword1\"",
        "createUser md5user MD5 \"md5password1\" DES \"despassword1\"",
        "createUser shades SHA \"shapassword2\" DES \"despassword2\"",
        "createUser md5aes MD5 \"md5password2\" AES \"aespassword2\"",
        "createUser authsha SHA \"shapassword3\"",
        "createUser authmd5 MD5 \"md5password3\"",
        "createUser noauthuser",
        "createUser setuser SHA \"setpassword1\" AES \"setpassword1\"",
        "rouser shauser priv -V v3",
        "rouser md5user priv -V v3",
        "rouser shades priv -V v3",
        "rouser md5aes priv -V v3",
        "rouser authsha auth -V v3",
        "rouser authmd5 auth -V v3",
        "rouser noauthuser noauth -V v3",
        "rwuser setuser priv -V v3",
    };
    suite_.Start(options);
  }
  static void TearDownTestSuite() { suite_.Stop(); }
  void SetUp() override {
    KXTEST_REQUIRE_TOOL("snmpd");
    // SetUpTestSuite does not check the start itself; a failed one shows up here, in each test.
    ASSERT_TRUE(suite_.started) << suite_.Error();
    ASSERT_EQ(SnmpStartup(nullptr, nullptr, nullptr, nullptr, nullptr), SNMPAPI_SUCCESS);
    KxSnmpResetEngineBootsTime(nullptr);
    manager_ = std::make_unique<Manager>(Notice::kThread);
    self_ = manager_->Entity("127.0.0.1", 0, 3);
    agent = manager_->Entity("127.0.0.1", static_cast<uint16_t>(suite_.agent->Port()), 3);
  }
  // The manager's session belongs to the running engine, so it is closed before SnmpCleanup.
  void TearDown() override {
    manager_.reset();
    SnmpCleanup();
  }

  // A context for the user after engine discovery: the first request gets
  // a report that names the agent's engine, the second is answered.
  HSNMP_CONTEXT Discover(const User &u, std::vector<uint8_t> *engineId) {
    std::string none;
    smiOCTETS o{0, nullptr};
    HSNMP_CONTEXT ctx = SnmpStrToContext(manager_->Session(), &o);
    // The empty engine ID is what makes the agent answer with the unknown-engine report.
    EXPECT_TRUE(SetUser(ctx, u, {}));
    // The agent checks the engine ID before the user and the digest, so this step succeeds even
    // for a user whose name or password is wrong.
    Answer report = Exchange(*manager_, self_, agent, ctx, SNMP_PDU_GET, {kSysDescr}, {}, 0, 0, engineId);
    EXPECT_TRUE(report.ok);
    EXPECT_EQ(report.type, SNMP_PDU_REPORT);
    EXPECT_FALSE(report.bindings.empty());
    // EXPECT does not stop on failure, and ASSERT cannot be used in a function that returns a
    // value, so the index is guarded by hand.
    if (!report.bindings.empty()) {
      EXPECT_EQ(report.bindings[0].name, kUnknownEngineIds);
    }
    EXPECT_EQ(HexText(*engineId), suite_.agent->EngineIdHex());
    // From here on the keys belong to the agent's engine. The context passes to the caller, who
    // has to free it.
    EXPECT_TRUE(SetUser(ctx, u, *engineId));
    return ctx;
  }

  std::vector<Binding> NetSnmp(const std::string &tool, const User &u,
                               const std::vector<std::string> &extra) {
    // The output options ask for numeric names and plain values, so that ParseNetSnmp can give
    // bindings comparable with the engine's own.
    std::vector<std::string> argv = {tool,  "-v3", "-u", u.name, "-On", "-Ox",
                                     "-Ot", "-Oe", "-r", "1",    "-t",  "2"};
    argv.push_back("-l");
    // Maps the API's numbers to net-snmp's words. Options for protocols that the level does not
    // use are left out below.
    argv.push_back(u.level == 3 ? "authPriv" : u.level == 2 ? "authNoPriv" : "noAuthNoPriv");
    if (u.level >= 2) {
      argv.insert(argv.end(), {"-a", u.auth == 2 ? "MD5" : "SHA", "-A", u.authPassword});
    }
    if (u.level == 3) argv.insert(argv.end(), {"-x", u.priv == 2 ? "DES" : "AES", "-X", u.privPassword});
    argv.push_back(suite_.agent->Udp4());
    // net-snmp expects the object names after the address, so extra has to come last.
    argv.insert(argv.end(), extra.begin(), extra.end());
    std::string out;
    EXPECT_EQ(kxtest::RunCommand(argv, 20000, &out), 0);
    return ParseNetSnmp(out);
  }

  static inline kxtest::SuiteSnmpd suite_;
  std::unique_ptr<Manager> manager_;
  HSNMP_ENTITY self_ = 0;
  HSNMP_ENTITY agent = 0;
};

// The user most tests share. In the agent's configuration it may read, but not write.
const User kShaAes{"shauser", 3, 3, 3, "shapassword1", "aespassword1"};

TEST_F(V3AgentTest, EveryRequestKindAtEachLevelAndProtocol) {
  const User users[] = {
      kShaAes,
      {"md5user", 3, 2, 2, "md5password1", "despassword1"},
      {"shades", 3, 3, 2, "shapassword2", "despassword2"},
      {"md5aes", 3, 2, 3, "md5password2", "aespassword2"},
      {"shauser", 3, 3, 3, "shapassword1", "aespassword1", true},
      {"md5user", 3, 2, 2, "md5password1", "despassword1", true},
      {"authsha", 2, 3, 1, "shapassword3", ""},
      {"authmd5", 2, 2, 1, "md5password3", ""},
      {"noauthuser", 1, 1, 1, "", ""},
  };
  // Read once, as one user: the value does not depend on who asks, so it serves as the expected
  // answer for all rows of the table.
  std::vector<Binding> expected = NetSnmp("snmpget", kShaAes, {".1.3.6.1.2.1.1.1.0"});
  ASSERT_EQ(expected.size(), 1u);
  for (const User &u : users) {
    SCOPED_TRACE(std::string(u.name) + (u.localised ? " localised" : ""));
    std::vector<uint8_t> engineId;
    HSNMP_CONTEXT ctx = Discover(u, &engineId);
    Answer get = Exchange(*manager_, self_, agent, ctx, SNMP_PDU_GET, {kSysDescr});
    ASSERT_TRUE(get.ok);
    EXPECT_EQ(get.type, SNMP_PDU_RESPONSE);
    EXPECT_EQ(get.bindings, expected);
    // The name after the bare system subtree is its first instance, sysDescr.0.
    Answer next = Exchange(*manager_, self_, agent, ctx, SNMP_PDU_GETNEXT, {kSystem});
    ASSERT_TRUE(next.ok);
    ASSERT_EQ(next.bindings.size(), 1u);
    EXPECT_EQ(next.bindings[0].name, ".1.3.6.1.2.1.1.1.0");
    // The two numbers are non-repeaters 0 and max-repetitions 5, so one name brings five bindings.
    Answer bulk = Exchange(*manager_, self_, agent, ctx, SNMP_PDU_GETBULK, {kSystem}, {}, 0, 5);
    ASSERT_TRUE(bulk.ok);
    EXPECT_EQ(bulk.bindings.size(), 5u);
    SnmpFreeContext(ctx);
  }
}

// What the traffic monitor shows of an encrypted exchange: the cipher and
// the plaintext scoped PDU of both messages, the keys as the security model
// localised them, the engine boots and time the messages carry.
TEST_F(V3AgentTest, MonitorShowsWhatTheSecurityModelWorkedOut) {
  std::vector<uint8_t> engineId;
  HSNMP_CONTEXT ctx = Discover(kShaAes, &engineId);
  // KxSnmpMonitor fills in ten function pointers. This test uses four of them, and each has to be
  // cast to its own type before the call.
  LPVOID p[10] = {};
  ASSERT_EQ(KxSnmpMonitor(&p[0], &p[1], &p[2], &p[3], &p[4], &p[5], &p[6], &p[7], &p[8], &p[9]),
            SNMPAPI_SUCCESS);
  auto create = reinterpret_cast<KXSNMP_MONITOR_CREATE>(p[0]);
  auto destroy = reinterpret_cast<KXSNMP_MONITOR_DESTROY>(p[1]);
  auto pause = reinterpret_cast<KXSNMP_MONITOR_PAUSE>(p[4]);
  auto getData = reinterpret_cast<KXSNMP_MONITOR_GET_DATA>(p[5]);
  // The hook is made after discovery, so the first two messages it holds are the request and the
  // answer of the exchange below.
  HSNMP_MONITOR hook = create(KXSNMP_MONITOR_THREAD, GetCurrentThreadId(), WM_USER + 9, manager_->Session());
  ASSERT_NE(hook, nullptr);
  ASSERT_EQ(pause(hook, 0), SNMPAPI_SUCCESS);
  Answer get = Exchange(*manager_, self_, agent, ctx, SNMP_PDU_GET, {kSysDescr});
  ASSERT_TRUE(get.ok);
  // The expected keys are worked out here from the passwords and the discovered engine ID,
  // independently of what the monitor reports.
  const std::vector<uint8_t> localised = Localise(Key("shapassword1", 3), engineId);
  const std::vector<uint8_t> localisedPriv = Localise(Key("aespassword1", 3), engineId);
  // Each call to getData takes the next message: the request comes first as direction 1, then the
  // answer as direction 2.
  for (smiUINT32 direction : {1u, 2u}) {
    SCOPED_TRACE(direction);
    smiUINT32 u[32] = {};
    smiINT32 ports[2] = {};
    smiOCTETS o[17] = {};
    smiBYTE flags[2] = {};
    smiOID enterprise{};
    // The outputs are told apart by position alone, so the indexes into u and o in the checks
    // below depend on the order of this list.
    ASSERT_EQ(getData(hook, &u[0], &o[0], &o[1], &o[2], &u[1], &u[2], &o[3], &u[3], &u[4], &u[5], &u[6],
                      &o[4], &ports[0], &o[5], &ports[1], &u[7], &u[8], &u[9], &u[10], &u[11], &u[12], &o[6],
                      &o[7], &o[8], &o[9], &o[10], &u[13], &o[11], &o[12], &u[14], &o[13], &o[14], &flags[0],
                      &flags[1], &u[15], &u[16], &u[17], &u[18], &u[19], &u[20], &u[21], &u[22], &u[23],
                      &enterprise, &o[15], &u[24], &u[25], &o[16]),
              SNMPAPI_SUCCESS);
    EXPECT_EQ(u[3], direction);
    EXPECT_EQ(u[4], 3u);   // version
    EXPECT_EQ(u[8], 3u);   // authPriv
    EXPECT_NE(u[16], 0u);  // message identifier
    // The encrypted scoped PDU as the message carries it: its OCTET STRING,
    // header included, is the message's last element.
    ASSERT_GT(o[1].len, 2u);
    ASSERT_LT(o[1].len, o[0].len);
    EXPECT_EQ(o[1].ptr[0], 0x04);
    // ElementLength counts the header, so equality means the buffer holds exactly one whole
    // element and nothing after it.
    EXPECT_EQ(ElementLength(o[1].ptr, o[1].len), o[1].len);
    // Compares the cipher with the last o[1].len bytes of the whole message. The size checks above
    // keep the start of that range inside it.
    EXPECT_TRUE(std::equal(o[1].ptr, o[1].ptr + o[1].len, o[0].ptr + (o[0].len - o[1].len)));
    ASSERT_GT(o[2].len, 2u);  // the plaintext scoped PDU
    EXPECT_EQ(o[2].ptr[0], 0x30);
    EXPECT_EQ(u[2], 0u);   // no security error
    EXPECT_GT(u[11], 0u);  // the agent's boots, as the message carries them
    EXPECT_EQ(std::vector<uint8_t>(o[12].ptr, o[12].ptr + o[12].len), localised);
    EXPECT_EQ(std::vector<uint8_t>(o[14].ptr, o[14].ptr + o[14].len), localisedPriv);
    EXPECT_EQ(std::vector<uint8_t>(o[8].ptr, o[8].ptr + o[8].len),
              std::vector<uint8_t>({'s', 'h', 'a', 'u', 's', 'e', 'r'}));
    // Each round gets descriptors of its own, so they are freed before the next round declares new
    // ones.
    for (smiOCTETS &each : o) SnmpFreeDescriptor(SNMP_SYNTAX_OCTETS, reinterpret_cast<smiLPOPAQUE>(&each));
    SnmpFreeDescriptor(SNMP_SYNTAX_OID, reinterpret_cast<smiLPOPAQUE>(&enterprise));
  }
  // The hook was created for the manager's session and is destroyed while that session is still
  // open.
  EXPECT_EQ(destroy(hook), SNMPAPI_SUCCESS);
  SnmpFreeContext(ctx);
}

TEST_F(V3AgentTest, SetThenGet) {
  // The one user with write access in the agent's configuration.
  const User setter{"setuser", 3, 3, 3, "setpassword1", "setpassword1"};
  std::vector<uint8_t> engineId;
  HSNMP_CONTEXT ctx = Discover(setter, &engineId);
  std::string contact = "v3 contact";
  smiVALUE value{};
  value.syntax = SNMP_SYNTAX_OCTETS;
  // The value points into contact, so the string has to stay alive and unchanged until the request
  // is sent.
  value.value.string = {static_cast<smiUINT32>(contact.size()), reinterpret_cast<smiLPBYTE>(contact.data())};
  Answer set = Exchange(*manager_, self_, agent, ctx, SNMP_PDU_SET, {kSysContact}, {value});
  ASSERT_TRUE(set.ok);
  EXPECT_EQ(set.errorStatus, 0);
  Answer get = Exchange(*manager_, self_, agent, ctx, SNMP_PDU_GET, {kSysContact});
  ASSERT_TRUE(get.ok);
  ASSERT_EQ(get.bindings.size(), 1u);
  // Octet strings are compared as X: and hex digits, so "v3 contact" has to come back as
  // X:763320636F6E74616374.
  EXPECT_EQ(get.bindings[0].value, "X:" + HexText(std::vector<uint8_t>(contact.begin(), contact.end())));
  SnmpFreeContext(ctx);
}

// Requests that two threads send on one session at once: each message's
// identifier and security state go with that message, so every request is
// matched with its own answer.
TEST_F(V3AgentTest, RequestsFromTwoThreadsAtOnceEachGetTheirAnswer) {
  std::vector<uint8_t> engineId;
  HSNMP_CONTEXT ctx = Discover(kShaAes, &engineId);
  constexpr int kEach = 40;
  std::mutex lock;
  std::set<smiINT32> sent;
  auto send = [&] {
    for (int i = 0; i < kEach; ++i) {
      smiINT32 id = 0;
      // Sending happens outside the lock, so that the two threads really overlap in the engine.
      // The lock guards just the set of IDs.
      ASSERT_EQ(manager_->Send(self_, agent, ctx, SNMP_PDU_GET, {kSysDescr}, {}, 0, 0, &id), SNMPAPI_SUCCESS);
      std::lock_guard g(lock);
      sent.insert(id);
    }
  };
  std::thread other(send);
  send();
  other.join();
  // A set drops duplicates, so a size of 80 proves that no two requests got the same ID.
  ASSERT_EQ(sent.size(), 2u * kEach);
  std::set<smiINT32> answered;
  // Counts distinct IDs, so a repeated answer cannot stand in for a missing one. The loop ends by
  // success or by one of the two ASSERTs.
  while (answered.size() < sent.size()) {
    WPARAM w = 0;
    LPARAM l = 0;
    ASSERT_TRUE(manager_->WaitNotice(&w, &l, 10000)) << answered.size() << " answers";
    ASSERT_EQ(w, 0u) << "request " << l << " was not answered";
    // Takes everything that is waiting and not one message a notice, so the loop does not depend
    // on notices and messages coming in equal numbers.
    for (Answer a = manager_->Receive(); a.ok; a = manager_->Receive()) {
      EXPECT_EQ(a.type, SNMP_PDU_RESPONSE);
      EXPECT_EQ(sent.count(a.requestId), 1u);
      answered.insert(a.requestId);
    }
  }
  SnmpFreeContext(ctx);
}

TEST_F(V3AgentTest, WalksEqualNetSnmp) {
  std::vector<uint8_t> engineId;
  HSNMP_CONTEXT ctx = Discover(kShaAes, &engineId);
  for (bool bulk : {false, true}) {
    SCOPED_TRACE(bulk ? "bulk" : "next");
    std::vector<Binding> expected = NetSnmp(bulk ? "snmpbulkwalk" : "snmpwalk", kShaAes, {".1"});
    ASSERT_GT(expected.size(), 20u);
    std::vector<Binding> walked;
    std::vector<smiUINT32> start = {1};
    // The bound keeps the test from running for ever if the agent's names stopped advancing. The
    // comparison below then fails.
    for (int guard = 0; guard < 5000; ++guard) {
      Answer a = bulk ? Exchange(*manager_, self_, agent, ctx, SNMP_PDU_GETBULK, {start}, {}, 0, 20)
                      : Exchange(*manager_, self_, agent, ctx, SNMP_PDU_GETNEXT, {start});
      ASSERT_TRUE(a.ok);
      // An answer without bindings also ends the walk. This ensures that walked has a last element
      // when the next start is built from it.
      bool done = a.bindings.empty();
      for (const Binding &b : a.bindings) {
        // Reached within a bulk answer, this marker ends it: the bindings before it count and the
        // rest are dropped, as net-snmp's walk does not list them.
        if (b.value == "endOfMibView") {
          done = true;
          break;
        }
        walked.push_back(b);
      }
      if (done) break;
      start.clear();
      const std::string &last = walked.back().name;
      // Turns the last name back into numbers for the next request: ".1.3.6" gives 1, 3, 6. Index
      // 1 skips the leading dot. At the last number find returns npos, the length passed to substr
      // is cut at the end of the string, and p is set to the size to stop.
      for (size_t p = 1; p < last.size();) {
        size_t q = last.find('.', p);
        start.push_back(static_cast<smiUINT32>(std::stoul(last.substr(p, q - p))));
        p = q == std::string::npos ? last.size() : q + 1;
      }
    }
    EXPECT_EQ(walked, expected);
  }
  SnmpFreeContext(ctx);
}

TEST_F(V3AgentTest, RefusedMessagesComeBackAsReports) {
  // Each row is wrong in one way. The first has a bad password and the second a name the agent
  // does not know; the third asks for privacy as a user that was created without a privacy key.
  struct Case {
    User user;
    const char *statistic;
  } cases[] = {
      {{"shauser", 3, 3, 3, "wrongpassword", "aespassword1"}, kWrongDigests},
      {{"nosuchuser", 3, 3, 3, "shapassword1", "aespassword1"}, kUnknownUserNames},
      {{"authsha", 3, 3, 3, "shapassword3", "shapassword3"}, kUnsupportedLevels},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.user.name);
    std::vector<uint8_t> engineId;
    // Discovery works for these users as well, since the agent names its engine before it looks at
    // the user. The refusal comes with the next request.
    HSNMP_CONTEXT ctx = Discover(c.user, &engineId);
    Answer a = Exchange(*manager_, self_, agent, ctx, SNMP_PDU_GET, {kSysDescr});
    ASSERT_TRUE(a.ok);
    EXPECT_EQ(a.type, SNMP_PDU_REPORT);
    ASSERT_EQ(a.bindings.size(), 1u);
    EXPECT_EQ(a.bindings[0].name, c.statistic);
    SnmpFreeContext(ctx);
  }
}

// An agent that restarted with another engine ID: a request made for the old
// one is answered with a report that names the new one, and it reaches the
// application (it was dropped, and the request timed out for ever).
TEST_F(V3AgentTest, RequestForAnOldEngineIdGetsTheReportWithTheNewOne) {
  for (const User &user : {kShaAes, User{"authsha", 2, 3, 1, "shapassword3", ""}}) {
    SCOPED_TRACE(user.name);
    std::vector<uint8_t> engineId;
    HSNMP_CONTEXT ctx = Discover(user, &engineId);
    std::vector<uint8_t> old = engineId;
    // XOR with a nonzero value is sure to change the byte, so the ID differs from the agent's
    // while its length stays the same.
    old.back() ^= 0x5A;
    // The keys are now bound to the false ID too, so the agent could not verify this message; it
    // has to answer from the engine ID alone.
    ASSERT_TRUE(SetUser(ctx, user, old));
    std::vector<uint8_t> reported;
    Answer a = Exchange(*manager_, self_, agent, ctx, SNMP_PDU_GET, {kSysDescr}, {}, 0, 0, &reported);
    ASSERT_TRUE(a.ok);
    EXPECT_EQ(a.type, SNMP_PDU_REPORT);
    ASSERT_FALSE(a.bindings.empty());
    EXPECT_EQ(a.bindings[0].name, kUnknownEngineIds);
    EXPECT_EQ(reported, engineId);
    SnmpFreeContext(ctx);
  }
}

TEST_F(V3AgentTest, ForgottenEngineTimeIsLearnedFromTheWindowReport) {
  std::vector<uint8_t> engineId;
  HSNMP_CONTEXT ctx = Discover(kShaAes, &engineId);
  // Forget the agent's clock: the next request goes out with boots and time 0.
  smiOCTETS id{static_cast<smiUINT32>(engineId.size()), engineId.data()};
  // Names one engine, so its boots and time alone are forgotten; the context keeps its engine ID
  // and keys.
  ASSERT_EQ(KxSnmpResetEngineBootsTime(&id), SNMPAPI_SUCCESS);
  Answer a = Exchange(*manager_, self_, agent, ctx, SNMP_PDU_GET, {kSysDescr});
  ASSERT_TRUE(a.ok);
  EXPECT_EQ(a.type, SNMP_PDU_REPORT);
  ASSERT_EQ(a.bindings.size(), 1u);
  EXPECT_EQ(a.bindings[0].name, kNotInTimeWindows);
  // The authenticated report taught the engine the agent's clock.
  Answer b = Exchange(*manager_, self_, agent, ctx, SNMP_PDU_GET, {kSysDescr});
  ASSERT_TRUE(b.ok);
  EXPECT_EQ(b.type, SNMP_PDU_RESPONSE);
  SnmpFreeContext(ctx);
}

// The engine as the authoritative agent: net-snmp's snmpget discovers it and
// is answered at each level.
TEST(V3AsAgent, NetSnmpDiscoversAndQueriesTheEngine) {
  KXTEST_REQUIRE_TOOL("snmpget");
  kxtest::TempEnvironment env;
  ASSERT_EQ(SnmpStartup(nullptr, nullptr, nullptr, nullptr, nullptr), SNMPAPI_SUCCESS);
  {
    Manager m(Notice::kCallback);
    int port = kxtest::FreeLoopbackPort();
    HSNMP_ENTITY agent = m.Entity("127.0.0.1", static_cast<uint16_t>(port), 3);
    ASSERT_EQ(SnmpListen(agent, SNMPAPI_ON), SNMPAPI_SUCCESS);
    // The boots are set before the first message arrives, since the agent announces them to the
    // peer, which judges later messages by them.
    ASSERT_EQ(SnmpSetEngineBoots(agent, 5), SNMPAPI_SUCCESS);
    const std::vector<uint8_t> engineId = {0x80, 0x00, 0x00, 0x00, 0x01, 0x02, 0x03, 0xAA};
    const User users[] = {{"md5user", 3, 2, 2, "md5password1", "despassword1"}, kShaAes};
    std::vector<HSNMP_CONTEXT> contexts;
    for (const User &u : users) {
      smiOCTETS o{0, nullptr};
      HSNMP_CONTEXT ctx = SnmpStrToContext(m.Session(), &o);
      ASSERT_TRUE(SetUser(ctx, u, engineId));
      // The users are made known to the listening entity through their contexts. The contexts are
      // kept in a list because they must outlive all queries.
      ASSERT_EQ(SnmpAddContextToEntity(agent, ctx), SNMPAPI_SUCCESS);
      contexts.push_back(ctx);
    }
    std::string answer = "agent answer";
    // Runs while the test waits in RunCommand for snmpget to finish, so the answer has to come
    // from the engine's side and not from this thread.
    m.onCallback = [&](WPARAM w, LPARAM) {
      if (w != 0) return;
      HSNMP_ENTITY src = 0, dst = 0;
      HSNMP_CONTEXT ctx = 0;
      HSNMP_PDU pdu = 0;
      // On success the entities, the context and the PDU belong to the callback, which releases
      // them at its end.
      if (SnmpRecvMsg(m.Session(), &src, &dst, &ctx, &pdu) != SNMPAPI_SUCCESS) return;
      HSNMP_VBL vbl = 0;
      smiINT32 requestId = 0;
      SnmpGetPduData(pdu, nullptr, &requestId, nullptr, nullptr, &vbl);
      smiOID name{};
      smiVALUE value{};
      if (SnmpGetVb(vbl, 1, &name, &value) == SNMPAPI_SUCCESS) {
        smiVALUE text{};
        text.syntax = SNMP_SYNTAX_OCTETS;
        text.value.string = {static_cast<smiUINT32>(answer.size()),
                             reinterpret_cast<smiLPBYTE>(answer.data())};
        // Replaces the value and keeps the name, so the response answers the very object that was
        // asked for.
        SnmpSetVb(vbl, 1, &name, &text);
        SnmpFreeDescriptor(SNMP_SYNTAX_OID, reinterpret_cast<smiLPOPAQUE>(&name));
      }
      smiINT type = SNMP_PDU_RESPONSE;
      // The request ID goes back unchanged, because the peer matches the response by it.
      SnmpSetPduData(pdu, &type, &requestId, nullptr, nullptr, nullptr);
      // Source and destination change places, and the context of the request is used again, so
      // that the answer goes out under the same user.
      SnmpSendMsg(m.Session(), dst, src, ctx, pdu);
      SnmpFreeVbl(vbl);
      SnmpFreePdu(pdu);
      SnmpFreeContext(ctx);
      SnmpFreeEntity(src);  // dst is the listening entity itself: it stays
    };
    for (const User &u : users) {
      SCOPED_TRACE(u.name);
      std::vector<std::string> argv = {"snmpget",
                                       "-v3",
                                       "-u",
                                       u.name,
                                       "-l",
                                       "authPriv",
                                       "-a",
                                       u.auth == 2 ? "MD5" : "SHA",
                                       "-A",
                                       u.authPassword,
                                       "-x",
                                       u.priv == 2 ? "DES" : "AES",
                                       "-X",
                                       u.privPassword,
                                       "-On",
                                       "-r",
                                       "1",
                                       "-t",
                                       "2",
                                       "127.0.0.1:" + std::to_string(port),
                                       ".1.3.6.1.2.1.1.1.0"};
      std::string out, err;
      EXPECT_EQ(kxtest::RunCommand(argv, 20000, &out, &err), 0) << err;
      EXPECT_NE(out.find("agent answer"), std::string::npos) << out << err;
    }
    // A wrong password is refused (net-snmp reports the authentication failure).
    std::string out, err;
    // No retries and a timeout of one second keep the expected failure short. Any nonzero exit
    // status passes.
    EXPECT_NE(kxtest::RunCommand(
                  {"snmpget", "-v3", "-u", "shauser", "-l", "authNoPriv", "-a", "SHA", "-A", "notthepassword",
                   "-r", "0", "-t", "1", "127.0.0.1:" + std::to_string(port), ".1.3.6.1.2.1.1.1.0"},
                  20000, &out, &err),
              0);
    // The callback refers to answer, which is declared after m and so destroyed before it. It is
    // taken out while both still exist.
    m.onCallback = nullptr;
    SnmpListen(agent, SNMPAPI_OFF);
    for (HSNMP_CONTEXT ctx : contexts) SnmpFreeContext(ctx);
  }
  SnmpCleanup();
}

// Sends to an snmptrapd of its own for each test, so a line found in its output cannot come from
// an earlier one.
class V3NotificationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    KXTEST_REQUIRE_TOOL("snmptrapd");
    env_ = std::make_unique<kxtest::TempEnvironment>();
    trapd_ = std::make_unique<kxtest::Snmptrapd>();
    ASSERT_TRUE(trapd_->Start()) << trapd_->Error();
    ASSERT_EQ(SnmpStartup(nullptr, nullptr, nullptr, nullptr, nullptr), SNMPAPI_SUCCESS);
    manager_ = std::make_unique<Manager>(Notice::kThread);
    self_ = manager_->Entity("127.0.0.1", 0, 3);
    receiver_ = manager_->Entity("127.0.0.1", static_cast<uint16_t>(trapd_->Port()), 3);
  }
  void TearDown() override {
    // The session closes first, then the engine, and the receiver last, so nothing is sent to a
    // receiver that has already gone.
    manager_.reset();
    SnmpCleanup();
    trapd_.reset();
  }
  // The second value points into trapOid and does not copy it. The parameter is a reference so
  // that the caller's vector stays alive until the notification is sent.
  std::vector<smiVALUE> TrapValues(std::vector<smiUINT32> &trapOid) {
    smiVALUE upTime{}, oid{};
    upTime.syntax = SNMP_SYNTAX_TIMETICKS;
    upTime.value.uNumber = 4242;
    oid.syntax = SNMP_SYNTAX_OID;
    oid.value.oid = {static_cast<smiUINT32>(trapOid.size()), trapOid.data()};
    // The order has to match the names the callers pass: the uptime first and the trap's identity
    // second, as SNMPv2 notifications require.
    return {upTime, oid};
  }
  std::unique_ptr<kxtest::TempEnvironment> env_;
  std::unique_ptr<kxtest::Snmptrapd> trapd_;
  std::unique_ptr<Manager> manager_;
  HSNMP_ENTITY self_ = 0;
  HSNMP_ENTITY receiver_ = 0;
};

TEST_F(V3NotificationTest, TrapIsReceived) {
  const User trapUser{kxtest::kTrapUser, 3, 3, 3, kxtest::kTrapPassword, kxtest::kTrapPassword};
  smiOCTETS o{0, nullptr};
  HSNMP_CONTEXT ctx = SnmpStrToContext(manager_->Session(), &o);
  // For a trap the sender is the authoritative engine, so the engine ID is the sender's own choice
  // and there is no discovery before it.
  ASSERT_TRUE(SetUser(ctx, trapUser, {0x80, 0x00, 0x00, 0x00, 0x01, 0x02, 0x03, 0x04}));
  std::vector<smiUINT32> trapOid = {1, 3, 6, 1, 4, 1, 99999, 0, 7};
  ASSERT_EQ(
      manager_->Send(self_, receiver_, ctx, SNMP_PDU_TRAP, {kSysUpTime, kSnmpTrapOid}, TrapValues(trapOid)),
      SNMPAPI_SUCCESS);
  std::string line;
  EXPECT_TRUE(trapd_->WaitForLine(".1.3.6.1.4.1.99999.0.7", 5000, &line)) << line;
  SnmpFreeContext(ctx);
}

TEST_F(V3NotificationTest, InformIsAcknowledged) {
  const User informUser{kxtest::kInformUser, 3, 3, 3, kxtest::kInformPassword, kxtest::kInformPassword};
  smiOCTETS o{0, nullptr};
  HSNMP_CONTEXT ctx = SnmpStrToContext(manager_->Session(), &o);
  // For an inform the receiver is the authoritative engine. Its ID is not known yet, so the first
  // message goes out without one and brings back a report, as in Discover.
  ASSERT_TRUE(SetUser(ctx, informUser, {}));
  std::vector<smiUINT32> trapOid = {1, 3, 6, 1, 4, 1, 99999, 0, 8};
  std::vector<uint8_t> engineId;
  Answer report = Exchange(*manager_, self_, receiver_, ctx, SNMP_PDU_INFORM, {kSysUpTime, kSnmpTrapOid},
                           TrapValues(trapOid), 0, 0, &engineId);
  ASSERT_TRUE(report.ok);
  EXPECT_EQ(report.type, SNMP_PDU_REPORT);
  // Stops here if the report named no engine, because SetUser with an empty ID would just start
  // discovery over again.
  ASSERT_FALSE(engineId.empty());
  ASSERT_TRUE(SetUser(ctx, informUser, engineId));
  // The values are built again from trapOid, which lives through both exchanges.
  Answer ack = Exchange(*manager_, self_, receiver_, ctx, SNMP_PDU_INFORM, {kSysUpTime, kSnmpTrapOid},
                        TrapValues(trapOid));
  ASSERT_TRUE(ack.ok);
  EXPECT_EQ(ack.type, SNMP_PDU_RESPONSE);
  // The response shows that the receiver accepted the message, and the line in its output that it
  // took in this notification; the last number, 8, differs from the 7 of the trap test.
  EXPECT_TRUE(trapd_->WaitForLine(".1.3.6.1.4.1.99999.0.8", 5000));
  SnmpFreeContext(ctx);
}

}  // namespace
