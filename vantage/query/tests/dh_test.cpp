// Diffie-Hellman key ignition: the parameter parser's errors, the default
// parameters as OpenSSL reads them, and a kick-start against mimic serving a
// usmDHKickstartTable, with the keys derived here by OpenSSL (modular power
// and PBKDF2 as RFC 2786 says) and the user's real request sent with them.
#include <openssl/bn.h>
#include <openssl/evp.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "platform/process.h"
#include "query_fixture.h"
#include "snapshot/AgentSnapshotFile.h"
#include "testsupport/hex.h"

namespace {

using namespace qtest;
namespace fs = std::filesystem;
using Bytes = std::vector<BYTE>;

// Two capital digits per octet without separators, so {0x0A, 0xFF} gives "0AFF". The agent's user
// file and the answer check both use this form.
std::string Hex(const Bytes &b) {
  std::string s;
  // Room for two digits and the terminator that snprintf adds.
  char buf[4];
  for (BYTE x : b) {
    std::snprintf(buf, sizeof buf, "%02X", x);
    s += buf;
  }
  return s;
}

Bytes Octets(const smiOCTETS &o) {
  // A null descriptor gives an empty vector. Otherwise the octets are copied, so the result stays
  // valid after the callback's descriptor is gone.
  return o.ptr ? Bytes(o.ptr, o.ptr + o.len) : Bytes();
}

// g^e mod p, big-endian.
Bytes ModPow(const Bytes &base, const Bytes &exponent, const Bytes &prime) {
  // Operands are unsigned big-endian octet strings. For example, base {2} and exponent {0x42} give
  // 2^66, which is below the prime and comes out as nine octets: 0x04 and eight zeros.
  BN_CTX *ctx = BN_CTX_new();
  BIGNUM *b = BN_bin2bn(base.data(), static_cast<int>(base.size()), nullptr);
  BIGNUM *e = BN_bin2bn(exponent.data(), static_cast<int>(exponent.size()), nullptr);
  BIGNUM *p = BN_bin2bn(prime.data(), static_cast<int>(prime.size()), nullptr);
  BIGNUM *r = BN_new();
  BN_mod_exp(r, b, e, p, ctx);
  // BN_num_bytes counts no leading zero octets, so the result can be shorter than the prime.
  Bytes out(static_cast<size_t>(BN_num_bytes(r)));
  BN_bn2bin(r, out.data());
  for (BIGNUM *n : {b, e, p, r}) BN_free(n);
  BN_CTX_free(ctx);
  return out;
}

// RFC 2786: PBKDF2 with HMAC-SHA-1 over the shared secret, 500 rounds.
Bytes DeriveKey(const Bytes &secret, uint32_t salt, size_t length) {
  // The salt goes in with its high octet first: 0x98DFB5AC becomes 98 DF B5 AC. The two keys of a
  // user come from the same secret and differ only through this salt.
  const BYTE saltBytes[4] = {BYTE(salt >> 24), BYTE(salt >> 16), BYTE(salt >> 8), BYTE(salt)};
  Bytes key(length);
  PKCS5_PBKDF2_HMAC_SHA1(reinterpret_cast<const char *>(secret.data()), static_cast<int>(secret.size()),
                         saltBytes, 4, 500, static_cast<int>(length), key.data());
  return key;
}

Bytes Prime() {
  // The value has 160 octets, of which 154 are the sequence's content, so its header takes 6. The
  // prime's INTEGER header takes the next 6, which puts the 128 octets of the prime at 12 to 139.
  const Bytes &p = DefaultDhParameters();
  return Bytes(p.begin() + 12, p.begin() + 140);
}

// What the query reported of the kick-start.
struct DhEvents {
  // The names of the events in the order they came; the tests compare the whole sequence.
  std::vector<std::string> seen;
  // Overwritten by each calculation event, so after a run they hold what the last one reported.
  Bytes secret, authKey, privKey;
  bool defaults = false;
  std::string error, error2;
  // Set by the events that end a run; RunUntil waits for it.
  bool done = false;
  Bindings answer;
  // The handlers keep the address of this object, so it must stay in place while the query can
  // still call them. Attach before DoQuery, or the first event is missed.
  void Attach(TSnmpQuery &q) {
    q.FOnDhKeyIgnitionStart = [this](TSnmpQuery *, HSNMP_SESSION, HSNMP_ENTITY, HSNMP_ENTITY, HSNMP_CONTEXT,
                                     HSNMP_PDU, HSNMP_VBL, int32_t, int32_t) { seen.push_back("start"); };
    q.FOnDhKeyIgnitionResponse = [this](TSnmpQuery *, HSNMP_SESSION, HSNMP_ENTITY, HSNMP_ENTITY,
                                        HSNMP_CONTEXT, HSNMP_PDU, HSNMP_VBL, int32_t,
                                        int32_t) { seen.push_back("response"); };
    // Builds the handler for three events with the same signature. Only the pointer to the name is
    // captured, which works because the names are string literals.
    auto calculation = [this](const char *name) {
      return [this, name](TSnmpQuery *, const smiOCTETS &, const smiOCTETS &, const smiOCTETS &, int32_t,
                          const smiOCTETS &shared, const smiOCTETS &auth, const smiOCTETS &priv, bool d) {
        seen.push_back(name);
        secret = Octets(shared);
        authKey = Octets(auth);
        privKey = Octets(priv);
        defaults = d;
      };
    };
    q.FOnDhKeyIgnitionKeyCalculationStart = calculation("calculation-start");
    q.FOnDhKeyIgnitionKeyCalculationIntermediate = calculation("calculation-intermediate");
    q.FOnDhKeyIgnitionKeyCalculationSuccess = calculation("calculation-success");
    // Ends the wait: after a failed calculation the user's own request is not sent, so no answer
    // will follow.
    q.FOnDhKeyIgnitionKeyCalculationError = [this](TSnmpQuery *, const std::string &m,
                                                   const std::string &m2) {
      seen.push_back("calculation-error");
      error = m;
      error2 = m2;
      done = true;
    };
    // Does not set done, because the user's own request still follows and its answer ends the run.
    q.FOnDhKeyIgnitionSuccess = [this](TSnmpQuery *) { seen.push_back("success"); };
    q.FOnSnmpSuccess = [this](TSnmpQuery *, HSNMP_SESSION, HSNMP_ENTITY, HSNMP_ENTITY, HSNMP_CONTEXT,
                              HSNMP_PDU, HSNMP_VBL vbl) {
      seen.push_back("answer");
      answer = ListBindings(vbl);
      done = true;
    };
    q.FOnSnmpTimeout = [this](TSnmpQuery *) { seen.push_back("timeout"), done = true; };
    q.FOnSnmpError = [this](TSnmpQuery *) { seen.push_back("error"), done = true; };
    // Recorded only. It leaves done alone, so a run is not ended by this event.
    q.FOnSnmpProtocolError = [this](TSnmpQuery *, HSNMP_SESSION, HSNMP_ENTITY, HSNMP_ENTITY, HSNMP_CONTEXT,
                                    HSNMP_PDU, HSNMP_VBL, int32_t,
                                    int32_t) { seen.push_back("protocol-error"); };
  }
};

// Covers the parser and the calculation without a network, by filling in the members that a
// kick-start would otherwise take from the agent.
class DhTest : public QueryTest {
 protected:
  // A query of a Diffie-Hellman user whose parameters are the given octets
  // and whose agent public value is set, ready for the calculation alone.
  std::unique_ptr<TSnmpQuery> Calculation(const Bytes &parameters, TAuthProtocol auth) {
    auto q = std::make_unique<TSnmpQuery>();
    q->FUsmUser->SetAuthProtocol(auth);
    q->FUsmUser->SetDiffieHellmanManagerRandom("0x11 0x22 0x33");
    // Copies into memory from the SNMP descriptor allocator, because the query's members must
    // outlive the vectors passed in.
    auto set = [](smiOCTETS &target, const Bytes &bytes) {
      target.ptr =
          static_cast<smiLPBYTE>(KxSnmpAllocateDescriptorMemory(static_cast<smiUINT32>(bytes.size())));
      target.len = static_cast<smiUINT32>(bytes.size());
      std::copy(bytes.begin(), bytes.end(), target.ptr);
    };
    set(q->sUsmDHParameters, parameters);
    set(q->sUsmDHKickstartMyPublic, Bytes{0x05, 0x07});
    return q;
  }
};

TEST_F(DhTest, ParameterErrors) {
  // Sixteen octets are enough here, as these cases are about the encoding and not about the
  // strength of the prime.
  const Bytes prime(16, 0xEF);
  // Writes the length as a single octet, which DER allows only up to 127. All contents below are
  // far shorter; the same holds for the sequence helper.
  auto integer = [](const Bytes &content) {
    Bytes b{0x02, static_cast<BYTE>(content.size())};
    b.insert(b.end(), content.begin(), content.end());
    return b;
  };
  auto sequence = [](const Bytes &content) {
    Bytes b{0x30, static_cast<BYTE>(content.size())};
    b.insert(b.end(), content.begin(), content.end());
    return b;
  };
  // A well-formed body: 18 octets for the prime and 3 for the base, so the sequence around it has
  // length 21. The optional third integer is left out.
  Bytes good = integer(prime);
  Bytes base = integer({2});
  good.insert(good.end(), base.begin(), base.end());
  // 0x81 says that one length octet follows. It is 0xFF, but only three octets come after it.
  Bytes longPrime{0x02, 0x81, 0xFF, 1, 2, 3};  // claims 255 octets
  Bytes badBase = integer(prime);
  // Tag 0x04 is an OCTET STRING where the base must be an INTEGER, tagged 0x02.
  badBase.insert(badBase.end(), {0x04, 0x01, 0x02});  // no INTEGER
  Bytes badPrivate = good;
  // 0x84 says that four length octets follow: 0, 0, 1, 0 is 256, and the value ends right there.
  badPrivate.insert(badPrivate.end(), {0x02, 0x84, 0, 0, 1, 0});  // claims 256 octets
  struct Case {
    const char *name;
    Bytes value;
    std::string error, error2;
  } cases[] = {
      {"no sequence", Bytes{0x31, 0x03, 0x02, 0x01, 0x01}, "Invalid encoded DH Parameters.", ""},
      {"sequence longer than the value", Bytes{0x30, 0x10, 0x02, 0x01, 0x01},
       "Invalid encoded DH Parameters.", ""},
      {"prime beyond the value", sequence(longPrime), "Invalid encoded DH Parameters (prime).", ""},
      {"no base", sequence(badBase), "Invalid encoded DH Parameters (base).", ""},
      {"private length beyond the value", sequence(badPrivate), "Invalid encoded DH Parameters (private).",
       ""},
      {"no private length, authentication none", sequence(good),
       "Failed to get Authentication Key from shared secret.", "Authentication protocol is not set."},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    // No authentication protocol is set in any of these cases. The encoding errors still come
    // first, and only the well-formed value gets as far as the missing protocol.
    auto q = Calculation(c.value, apNone);
    DhEvents e;
    e.Attach(*q);
    EXPECT_FALSE(q->CalculateDiffieHellmanKey());
    EXPECT_EQ(e.error, c.error);
    EXPECT_EQ(e.error2, c.error2);
  }
  // Without the optional private-value length the keys are calculated all the same.
  auto q = Calculation(sequence(good), apHmacMd5);
  DhEvents e;
  e.Attach(*q);
  EXPECT_TRUE(q->CalculateDiffieHellmanKey());
  // Sixteen octets is the key length of HMAC-MD5. The privacy key has the same size, though this
  // test sets no privacy protocol.
  EXPECT_EQ(e.authKey.size(), 16u);
  EXPECT_EQ(e.privKey.size(), 16u);
  EXPECT_TRUE(q->FUsmUser->IsDiffieHelmanKeyIgnitionDone());
}

// Lets OpenSSL decode the built-in octets, so the check does not depend on the parser under test.
TEST_F(DhTest, DefaultParametersAreTheSecondOakleyGroup) {
  KXTEST_REQUIRE_TOOL("openssl");
  const Bytes &p = DefaultDhParameters();
  ASSERT_EQ(p.size(), 160u);
  const std::string file = (env_.Root() / "dh.der").string();
  // The stream is a temporary, so the file is complete and closed at the end of this statement,
  // before openssl opens it.
  std::ofstream(file, std::ios::binary)
      .write(reinterpret_cast<const char *>(p.data()), static_cast<long>(p.size()));
  std::string out;
  ASSERT_EQ(kxtest::RunCommand({"openssl", "asn1parse", "-inform", "DER", "-in", file}, 20000, &out), 0);
  // A content of 154 octets in a value of 160 leaves 6 for the header, so the length is in the
  // long form. Prime relies on these offsets.
  EXPECT_NE(out.find("l= 154 cons: SEQUENCE"), std::string::npos) << out;
  EXPECT_NE(out.find("l= 128 prim: INTEGER"), std::string::npos) << out;
  EXPECT_NE(out.find(std::string("[") + kxtest::kOakleyGroup2Prime + "]"), std::string::npos) << out;
  EXPECT_NE(out.find("[00000002]"), std::string::npos) << out;
  // The third integer, 0x40 = 64, is the optional length of the private value; the 2 above it is
  // the base.
  EXPECT_NE(out.find("[00000040]"), std::string::npos) << out;
}

// mimic serves the agent's side: usmDHParameters.0, a kick-start table whose
// first row names another user and whose second row is ours, and the
// user with the keys the kick-start gives.
class DhKickstartTest : public DhTest {
 protected:
  // Keeps the process with its port, so that the test can stop the agent when it is finished.
  struct Agent {
    kx::Process mimic;
    int port = 0;
  };
  // Returns once the agent answers. The two keys are what the agent expects from the user, so a
  // test that means to succeed must pass the keys that the kick-start will produce.
  void Serve(bool withOurRow, const Bytes &authKey, const Bytes &privKey, Agent &agent,
             const Bytes &parameters = DefaultDhParameters()) {
    TAgentSnapshotSide side;
    // Adds one object to the snapshot. The calls below go in ascending OID order, with columns 2,
    // 3 and 4 of the table holding the agent's public value, the manager's public value and the
    // security name.
    auto add = [&](const std::string &oidText, smiUINT32 syntax, const Bytes &octets, int32_t number = 0) {
      smiOID oid{0, nullptr};
      ASSERT_TRUE(SnmpStrToOid(oidText.c_str(), &oid));
      smiVALUE v{};
      v.syntax = syntax;
      if (syntax == SNMP_SYNTAX_OCTETS) {
        v.value.string.len = static_cast<smiUINT32>(octets.size());
        v.value.string.ptr = static_cast<smiLPBYTE>(KxSnmpAllocateDescriptorMemory(v.value.string.len));
        std::copy(octets.begin(), octets.end(), v.value.string.ptr);
      } else {
        v.value.sNumber = number;
      }
      ASSERT_TRUE(AddDataSideNode(side.list, &oid, &v));
    };
    add("1.3.6.1.2.1.1.5.0", SNMP_SYNTAX_OCTETS, Bytes{'d', 'h', '-', 'a', 'g', 'e', 'n', 't'});
    add("1.3.6.1.3.101.1.1.1.0", SNMP_SYNTAX_OCTETS, parameters);
    add("1.3.6.1.3.101.1.2.1.1.2.1", SNMP_SYNTAX_OCTETS, ModPow({2}, {0x42}, Prime()));
    // All three columns of row 2 depend on withOurRow, so the row is there as a whole or not at
    // all.
    if (withOurRow) add("1.3.6.1.3.101.1.2.1.1.2.2", SNMP_SYNTAX_OCTETS, agentPublic_);
    add("1.3.6.1.3.101.1.2.1.1.3.1", SNMP_SYNTAX_OCTETS, Bytes{1});
    if (withOurRow)
      add("1.3.6.1.3.101.1.2.1.1.3.2", SNMP_SYNTAX_OCTETS, ModPow({2}, managerRandom_, Prime()));
    add("1.3.6.1.3.101.1.2.1.1.4.1", SNMP_SYNTAX_OCTETS, Bytes{'o', 't', 'h', 'e', 'r'});
    if (withOurRow) add("1.3.6.1.3.101.1.2.1.1.4.2", SNMP_SYNTAX_OCTETS, Bytes{'d', 'h', 'u', 's', 'e', 'r'});
    const std::string snapshot = (env_.Root() / "dh.asf").string();
    ASSERT_TRUE(SaveFileBinary(snapshot, side).ok);
    const std::string users = (env_.Root() / "users").string();
    // Two users: one without authentication, under which the kick-start objects are read, and
    // "dhuser", who needs the derived keys. The file is closed at the end of this statement and
    // then limited to its owner, since it holds keys.
    std::ofstream(users) << "-UNdhKickstart\n-UlnoAuthNoPriv\n"
                         << "-UNdhuser\n-UlauthPriv\n-UaSHA\n-UA" << Hex(authKey) << "\n-UpAES\n-UP"
                         << Hex(privKey) << "\n";
    ::chmod(users.c_str(), 0600);
    // Chosen before the start because the port is passed on the command line and also used by the
    // probe and the query.
    agent.port = kxtest::FreeLoopbackPort();
    kx::ProcessOptions options;
    options.pipeStdin = options.pipeStdout = options.pipeStderr = true;
    ASSERT_TRUE(agent.mimic.Start(
        (kxtest::BinaryDir() / "mimic").string(),
        {"-p" + std::to_string(agent.port), "-u3600", "-V1-", "-V2c-", "-V3", "-UF" + users, snapshot},
        options));
    bool ready = false;
    // Asks until the agent answers, at most 200 times. With no retries and a timeout of 0.2
    // seconds each failed try is short. The probe reads the parameters as the unauthenticated
    // user, the same way the kick-start must.
    for (int i = 0; i < 200 && !ready; ++i)
      ready = kxtest::RunCommand({"snmpget", "-v3", "-l", "noAuthNoPriv", "-u", "dhKickstart", "-r0", "-t0.2",
                                  "127.0.0.1:" + std::to_string(agent.port), ".1.3.6.1.3.101.1.1.1.0"},
                                 5000) == 0;
    ASSERT_TRUE(ready);
  }
  // Returns a query that is ready but not sent, so that the test can attach its events first. The
  // user demands authentication and privacy but has no keys yet.
  std::unique_ptr<TSnmpQuery> KickstartQuery(int port) {
    auto q = std::make_unique<TSnmpQuery>();
    TAgentProfile ap;
    LoopbackProfile(ap, port, SPV_SNMPv3);
    ap.dwFSecurityModel = smUsm;
    ap.dwFSecurityLevel = slAuthPriv;
    // The user name names the stored profile and its file, while the security name below is what
    // the agent knows and what the table row must hold.
    ap.FUsmUser->SetUserName("dh profile");
    ap.FUsmUser->SetUserSecurityName("dhuser");
    ap.FUsmUser->SetAuthProtocol(apHmacSha);
    ap.FUsmUser->SetPrivProtocol(ppCfbAes128);
    ap.FUsmUser->SetDiffieHellmanUser(true);
    // Must be the octets of managerRandom_, because row 2 of the served table holds 2 raised to
    // that number, modulo the prime.
    EXPECT_TRUE(ap.FUsmUser->SetDiffieHellmanManagerRandom("#" + std::string("0x5A 0x5B 0x5C 0x5D")));
    q->SetAgentProfileData(ap);
    EXPECT_TRUE(q->SnmpInitConnection());
    Oid sysName(".1.3.6.1.2.1.1.5.0");
    smiOID oid = sysName.Get();
    q->AddBinding(oid, NullValue());
    q->nFSnmpOperation = SNMP_PDU_GET;
    return q;
  }

  const Bytes managerRandom_{0x5A, 0x5B, 0x5C, 0x5D};
  const Bytes agentPrivate_{0x13, 0x57, 0x9B};
  // Computed from agentPrivate_, so it must stay declared after it: members are initialised in the
  // order of declaration.
  const Bytes agentPublic_ = ModPow({2}, agentPrivate_, Prime());
};

TEST_F(DhKickstartTest, KeysFromTheUsersRowAndTheRequestWithThem) {
  KXTEST_REQUIRE_TOOL("snmpget");
  // The shared secret both sides compute, and the keys of RFC 2786.
  const Bytes secret = ModPow(agentPublic_, managerRandom_, Prime());
  // The secret is the agent's public value raised to the manager's random. That equals the
  // manager's public value raised to agentPrivate_, so the agent's side would reach the same
  // octets. HMAC-SHA-1 takes a key of 20 octets.
  const Bytes authKey = DeriveKey(secret, 0x98DFB5AC, 20);
  // The second salt gives the privacy key. It is compared with all 20 octets, although AES-128
  // uses only the first 16 of such a key.
  const Bytes privKey = DeriveKey(secret, 0xD1310BA6, 20);
  Agent agent;
  Serve(true, authKey, privKey, agent);
  auto q = KickstartQuery(agent.port);
  DhEvents e;
  e.Attach(*q);
  ASSERT_TRUE(q->DoQuery(false, false));
  ASSERT_TRUE(RunUntil([&] { return e.done; }, 30000));
  // The exact order matters: the keys must be finished and "success" reported before the real
  // request is answered.
  EXPECT_EQ(e.seen, (std::vector<std::string>{"start", "response", "response", "calculation-start",
                                              "calculation-intermediate", "calculation-success", "success",
                                              "answer"}));
  EXPECT_EQ(e.secret, secret);
  EXPECT_EQ(e.authKey, authKey);
  EXPECT_EQ(e.privKey, privKey);
  // The agent serves the same octets as the default parameters, yet the flag is false.
  EXPECT_FALSE(e.defaults);
  ASSERT_EQ(e.answer.size(), 1u);
  // The agent gives this value only to a request it could authenticate and decrypt, so it also
  // proves that both sides hold the same keys.
  EXPECT_EQ(e.answer[0].value, "X:" + Hex(Bytes{'d', 'h', '-', 'a', 'g', 'e', 'n', 't'}));
  EXPECT_TRUE(q->FUsmUser->IsDiffieHelmanKeyIgnitionDone());
  EXPECT_FALSE(q->bDiffieHellmanProcessingKeyIgnition);
  // The user's file holds the keys and the mark, readable by its owner only.
  const std::string file = UsmUserFolder(false) + "/dh profile.uufx";
  struct stat st {};
  ASSERT_EQ(stat(file.c_str(), &st), 0);
  // The mask drops the file type bits and leaves the permissions.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  // A fresh object, so the values compared below come from the file and not from the query's
  // memory.
  TUsmUser stored;
  ASSERT_TRUE(stored.ReadUser("dh profile", false));
  EXPECT_EQ(stored.m_bytesUsmUserAuthKey, authKey);
  EXPECT_EQ(stored.m_bytesUsmUserPrivKey, privKey);
  EXPECT_TRUE(stored.IsDiffieHelmanKeyIgnitionDone());
  agent.mimic.Kill(SIGKILL);
  agent.mimic.Wait(5000);
}

// A table without the user's row ends the kick-start with its cause; the
// query waits for nothing.
TEST_F(DhKickstartTest, TableWithoutTheUsersRowEndsWithItsCause) {
  KXTEST_REQUIRE_TOOL("snmpget");
  Agent agent;
  // Dummy keys: this run ends before any request is sent as "dhuser".
  Serve(false, Bytes(20, 1), Bytes(20, 2), agent);
  auto q = KickstartQuery(agent.port);
  DhEvents e;
  e.Attach(*q);
  ASSERT_TRUE(q->DoQuery(false, false));
  ASSERT_TRUE(RunUntil([&] { return e.done; }, 30000));
  // Two responses arrive, but no "calculation-start": the missing row is found before the
  // calculation begins.
  EXPECT_EQ(e.seen, (std::vector<std::string>{"start", "response", "response", "calculation-error"}));
  EXPECT_EQ(e.error, "The agent's kick-start table holds no row for the user.");
  // The mark for a running kick-start must be taken back on failure as well as on success.
  EXPECT_FALSE(q->bDiffieHellmanProcessingKeyIgnition);
  EXPECT_FALSE(q->FUsmUser->IsDiffieHelmanKeyIgnitionDone());
  agent.mimic.Kill(SIGKILL);
  agent.mimic.Wait(5000);
}

// Parameters whose sequence runs past their end: the calculation fails, the
// kick-start ends with the cause and the user keeps its old keys.
TEST_F(DhKickstartTest, CalculationThatFailsEndsWithItsCause) {
  KXTEST_REQUIRE_TOOL("snmpget");
  Agent agent;
  // The sequence claims 0x20 = 32 octets, but only three follow. The user's row is present, so the
  // run gets past the row search and fails on the parameters.
  Serve(true, Bytes(20, 1), Bytes(20, 2), agent, Bytes{0x30, 0x20, 0x02, 0x01, 0x05});
  auto q = KickstartQuery(agent.port);
  DhEvents e;
  e.Attach(*q);
  ASSERT_TRUE(q->DoQuery(false, false));
  ASSERT_TRUE(RunUntil([&] { return e.done; }, 30000));
  EXPECT_EQ(e.seen, (std::vector<std::string>{"start", "response", "response", "calculation-error"}));
  EXPECT_EQ(e.error, "Invalid encoded DH Parameters.");
  EXPECT_FALSE(q->bDiffieHellmanProcessingKeyIgnition);
  EXPECT_FALSE(q->FUsmUser->IsDiffieHelmanKeyIgnitionDone());
  // The user started without keys and must end without them; no partly derived key may be left
  // behind.
  EXPECT_TRUE(q->FUsmUser->m_bytesUsmUserAuthKey.empty());
  agent.mimic.Kill(SIGKILL);
  agent.mimic.Wait(5000);
}

}  // namespace
