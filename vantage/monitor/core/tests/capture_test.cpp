// Packets captured from real traffic: walks of snmpd's system group by a
// query given the hook (SNMPv1 GetNext, SNMPv2c GetBulk, SNMPv3 authNoPriv
// and authPriv over UDP and TCP, on 127.0.0.1 and ::1) appear packet by
// packet as tshark sees them on the wire; a silent agent gives the
// retransmission and time-out rows; a v1 trap reaches a listening session's
// hook; recording off captures nothing; two windows share one hook;
// passwords, keys and communities reach no log, results pane or standard
// error, and the monitor shows keys only with its preference on.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>

#include "capture_compare.h"
#include "monitor/CaptureFiles.h"
#include "monitor/MonitorHook.h"
#include "monitor/MonitorTexts.h"
#include "monitor/PacketDump.h"
#include "query_fixture.h"
#include "testsupport/tshark.h"

namespace {

using namespace qtest;

// The same user name and password go into snmpd's createUser line and into the query's profile for
// level 1, so both sides derive the same authentication key. Changing them here changes both.
constexpr char kAuthUser[] = "authuser";
constexpr char kAuthPassword[] = "authpassword1";

// Shares one snmpd across the suite, but gives each test its own hook and a loaded decoder, so
// packet counts and counters start from nothing in every test.
class CaptureTest : public QueryTest {
 protected:
  static void SetUpTestSuite() {
    kxtest::SnmpdOptions options;
    options.viewSubtrees = {".1.3.6.1.2.1.1"};
    // The minimum level "auth" lets this user in without privacy, which the authNoPriv walk
    // depends on.
    options.extraConfig = {std::string("createUser ") + kAuthUser + " SHA \"" + kAuthPassword + "\"",
                           std::string("rouser ") + kAuthUser + " auth -V kxview"};
    SuiteAgent::Start(options);
  }
  static void TearDownTestSuite() { SuiteAgent::Stop(); }
  void SetUp() override {
    QueryTest::SetUp();
    // A skip here leaves SetUp with setup_ still default, and TearDown runs all the same, so the
    // clean-up has to work without a hook.
    if (!SuiteAgent::Require()) GTEST_SKIP();
    setup_ = CreateOwnedMonitorHook(true);
    ASSERT_TRUE(setup_.created);
    ASSERT_TRUE(IsProtocolDecoderLoaded());
  }
  void TearDown() override {
    // The hook is let go first, while the monitor operations are still bound. After
    // FinalizeConduitMonitor, DestroyMonitorHook only answers 0 and no longer reaches the engine.
    setup_ = {};
    (void)UnloadProtocolDecoder();
    FinalizeConduitMonitor();
    QueryTest::TearDown();
  }
  TMonitorHook &Hook() { return *setup_.hook; }
  // Lets the window thread take every packet the engine queued.
  void Settle(int atLeast) {
    (void)RunUntil([&] { return Hook().GetDataCount() >= atLeast; }, 10000);
    // Starting from -1 forces at least one 200 ms wait. The loop ends when the count is the same
    // before and after such a wait: with 5 rows growing to 7, it waits again and stops once 7
    // stays 7. The first wait's result is ignored, so callers check the count themselves.
    int last = -1;
    while (last != Hook().GetDataCount()) {
      last = Hook().GetDataCount();
      (void)RunUntil([] { return false; }, 200);
    }
  }
  TMonitorHookSetup setup_;
};

// One way of talking to the agent. The level matters only for SNMPv3; ApplyDialect returns before
// reading it for the other versions.
struct Dialect {
  const char *name;
  TSnmpProtocolVersion version;
  TTransportProtocol transport;
  bool ipv6;
  int level;  // SNMPv3: 1 authNoPriv, 2 authPriv
  bool bulk;
};

// Returns void because ASSERT_TRUE needs that. A failed assertion leaves only this function, and
// the caller carries on with the profile as far as it was filled.
void ApplyDialect(TAgentProfile &ap, const Dialect &d, int port) {
  LoopbackProfile(ap, port, d.version);
  if (d.ipv6) ap.sFAgentAddress = "::1";
  ap.dwFSnmpProtocolTransport = d.transport;
  ap.bFUseGetBulk = d.bulk;
  if (d.version != SPV_SNMPv3) return;
  if (d.level == 2) {
    UsmUser(ap, kxtest::kShaUser, apHmacSha, kxtest::kShaAuthPassword, ppCfbAes128, kxtest::kAesPassword);
    return;
  }
  ap.dwFSnmpProtocolVersion = SPV_SNMPv3;
  ap.dwFSecurityModel = smUsm;
  ap.dwFSecurityLevel = slAuth;
  ap.FUsmUser->SetUserSecurityName(kAuthUser);
  ap.FUsmUser->SetAuthProtocol(apHmacSha);
  ap.FUsmUser->SetPrivProtocol(ppNone);
  ap.FUsmUser->m_sUsmUserAuthPassword = kAuthPassword;
  // Comes after the hash protocol and password are set, since the key is derived from both.
  ASSERT_TRUE(ap.FUsmUser->PasswordToKeyAuth());
}

// Uses EXPECT throughout, because ASSERT cannot be used in a function that returns a value. After
// a failure it still returns whatever bindings arrived, so callers check the size of the result.
Bindings WalkSystem(const Dialect &d, int port, TMonitorHook &hook) {
  // Declared before the query, so the query is destroyed first and the object it reports to
  // outlives it.
  Walk walk;
  auto q = std::make_unique<TSnmpQuery>(nullptr);
  TAgentProfile ap;
  ApplyDialect(ap, d, port);
  q->SetAgentProfileData(ap);
  q->MonitorHook = &hook;
  EXPECT_TRUE(q->SnmpInitConnection());
  // Kept as a named local because an smiOID carries a pointer to its numbers rather than the
  // numbers themselves.
  Oid root(".1.3.6.1.2.1.1");
  smiOID oid = root.Get();
  q->AddBinding(oid, NullValue());
  walk.Attach(q.get());
  EXPECT_TRUE(q->DoQuery(false, false));
  EXPECT_TRUE(RunUntil([&] { return walk.done; }, 60000));
  // Being done does not prove success: a query that gets no answer also ends with done set,
  // together with timedOut.
  EXPECT_FALSE(walk.timedOut);
  return walk.bindings;
}

// Gives two lower-case digits per byte with no separators, the form tshark prints for udp.payload:
// bytes 0x04 0xAB become "04ab".
std::string Hex(std::span<const uint8_t> bytes) {
  std::string out;
  // Two digits and the terminating zero that snprintf writes.
  char b[3];
  for (uint8_t v : bytes) {
    std::snprintf(b, sizeof b, "%02x", v);
    out += b;
  }
  return out;
}

std::vector<std::string> Split(const std::string &line, char sep) {
  std::vector<std::string> out;
  std::string piece;
  std::istringstream in(line);
  while (std::getline(in, piece, sep)) out.push_back(piece);
  // getline yields no piece after a final separator, so the empty last field is added by hand:
  // "a||" gives "a" and "" from the loop and a third, empty piece here. The check for 16 fields
  // needs this, as the last field, snmp.msgVersion, is empty for SNMPv1 and SNMPv2c.
  if (!line.empty() && line.back() == sep) out.emplace_back();
  return out;
}

// The OIDs of a decoded message's "Object ID" lines.
std::vector<std::string> DecodedOids(const std::vector<TDecodedLine> &lines) {
  std::vector<std::string> oids;
  for (const TDecodedLine &line : lines) {
    const size_t at = line.text.find("Object ID");
    if (at == std::string::npos) continue;
    // Skips the 9 characters of "Object ID"; the extraction then passes over spaces and takes the
    // next word alone, dropping whatever follows the OID on the line.
    std::istringstream rest(line.text.substr(at + 9));
    std::string oid;
    rest >> oid;
    oids.push_back(oid);
  }
  return oids;
}

bool HasLine(const std::vector<TDecodedLine> &lines, const char *text) {
  return std::any_of(lines.begin(), lines.end(),
                     [&](const TDecodedLine &l) { return l.text.find(text) != std::string::npos; });
}

class CaptureWalkTest : public CaptureTest, public ::testing::WithParamInterface<Dialect> {};

TEST_P(CaptureWalkTest, RowsAreTheMessagesOnTheWire) {
  const Dialect &d = GetParam();
  const int port = SuiteAgent::Port();
  kxtest::TsharkCapture capture;
  const bool udp = d.transport == tpUdp;
  if (udp) {
    // The capture has to run before the walk begins. Rows and wire packets are later paired by
    // index, so one missed packet would shift all pairs after it.
    ASSERT_TRUE(capture.Start(port, 400, 4)) << capture.Error();
  }
  const Bindings walked = WalkSystem(d, port, Hook());
  ASSERT_GE(walked.size(), 6u);
  Settle(2);
  const int rows = Hook().GetDataCount();
  ASSERT_GE(rows, 4);

  // Every message decodes; the responses' OIDs are the walk's (decrypted
  // for authPriv, where the plain view shows only "Encrypt. Data").
  std::set<std::string> responseOids;
  for (int i = 0; i < rows; ++i) {
    const TMonitorHookData &p = *Hook().GetDataDescriptor(i);
    TPacketDumpOptions options;
    // Keeps OIDs numeric, so that they can be compared as text with the walk's names and with
    // tshark's.
    options.decode.resolveOids = false;
    options.displaySnmpV3Parameters = false;
    TPacketDump plain = DumpPacket(p, options);
    ASSERT_FALSE(HasLine(plain.decoded, kDecodingError)) << i;
    // Starts as the plain view and is replaced by the decrypted one below when the message has an
    // encrypted part, so the OIDs are read from whichever view shows them.
    std::vector<TDecodedLine> decoded = plain.decoded;
    // Prints row details on request, and also once any earlier check of this test has failed.
    if (::testing::Test::HasFailure() || getenv("KX_MONITOR_DEBUG"))
      std::fprintf(stderr, "row %d type %d len %u enc %u dec %u\n", i, p.nFSnmpPacketType, p.pFPacket.len,
                   p.pFEncryptedPdu.len, p.pFDecryptedPdu.len);
    // The encrypted scoped PDU comes as its own field: the message's last
    // element, its OCTET STRING header included.
    const auto message = TMonitorHookData::Bytes(p.pFPacket);
    const auto encrypted = TMonitorHookData::Bytes(p.pFEncryptedPdu);
    if (!encrypted.empty()) {
      EXPECT_EQ(d.level, 2) << i;
      // Also guards the iterator arithmetic two lines below: a field longer than the message would
      // put message.end() minus its size before the beginning.
      ASSERT_LT(encrypted.size(), message.size()) << i;
      // 0x04 is the BER tag of OCTET STRING, the type that wraps an encrypted scoped PDU.
      EXPECT_EQ(encrypted.front(), 0x04) << i;
      EXPECT_TRUE(std::equal(encrypted.begin(), encrypted.end(), message.end() - encrypted.size())) << i;
    }
    // The walk's requests and responses under authPriv carry their PDU
    // encrypted (the discovery exchange does not).
    const bool walkMessage =
        p.nFSnmpPacketType == 161 || p.nFSnmpPacketType == 162 || p.nFSnmpPacketType == 165;
    // Packet types are the PDU's BER tag in decimal, 0xA0 (160) plus the PDU number: 161 is
    // GetNext, 162 Response, 165 GetBulk and 168 Report. Reports are left out of this check
    // because discovery takes place before encryption is possible.
    if (d.level == 2 && walkMessage) {
      EXPECT_FALSE(encrypted.empty()) << i;
    }
    if (!encrypted.empty()) {
      EXPECT_TRUE(HasLine(plain.decoded, "Encrypt. Data")) << i;
      options.showDecrypted = true;
      const TPacketDump opened = DumpPacket(p, options);
      EXPECT_EQ(opened.decoded.front().text, "Decoded SNMP Message (Decrypted) ") << i;
      EXPECT_EQ(opened.hex.front(), "SNMP Message (Decrypted)");
      decoded = opened.decoded;
    }
    if (p.nFSnmpPacketType == 162)
      for (const std::string &oid : DecodedOids(decoded)) responseOids.insert("." + oid);
  }
  std::set<std::string> walkedOids;
  for (const Binding &b : walked) walkedOids.insert(b.name);
  // Checks one direction only. Responses may hold OIDs the walk did not keep, such as the one past
  // the end of the subtree that stops it.
  for (const std::string &oid : walkedOids) EXPECT_TRUE(responseOids.count(oid)) << oid;

  // The rest compares rows with tshark's packets, and the capture was started for UDP alone. Over
  // TCP a message need not match one segment.
  if (!udp) return;
  const std::string ipSrc = d.ipv6 ? "ipv6.src" : "ip.src";
  const std::string ipDst = d.ipv6 ? "ipv6.dst" : "ip.dst";
  // The checks below use this order by index, f[0] to f[15]. A field added in the middle moves all
  // later ones; one added at the end still changes the expected count of 16.
  const std::vector<std::string> wire = capture.Fields(
      {ipSrc, "udp.srcport", ipDst, "udp.dstport", "udp.payload", "snmp.version", "snmp.community",
       "snmp.data", "snmp.request_id", "snmp.error_status", "snmp.error_index", "snmp.non_repeaters",
       "snmp.max_repetitions", "snmp.msgID", "snmp.name", "snmp.msgVersion"});
  // Must be an ASSERT, because the loop uses the row number as an index into wire.
  ASSERT_EQ(static_cast<int>(wire.size()), rows) << "packets on the wire";
  std::map<int, int> versions, types;
  for (int i = 0; i < rows; ++i) {
    const TMonitorHookData &p = *Hook().GetDataDescriptor(i);
    const std::vector<std::string> f = Split(wire[static_cast<size_t>(i)], '|');
    ASSERT_EQ(f.size(), 16u) << wire[static_cast<size_t>(i)];
    if (getenv("KX_MONITOR_DEBUG")) std::fprintf(stderr, "%s\n", wire[static_cast<size_t>(i)].c_str());
    TMonitorColumnTexts t;
    ASSERT_TRUE(MonitorHookDataToString(p, t));
    EXPECT_EQ(Hex(TMonitorHookData::Bytes(p.pFPacket)), f[4]) << "row " << i;
    // Both sides, the manager's own as the address its message used.
    EXPECT_EQ(t[mcSourceAddress], f[0]) << "row " << i;
    EXPECT_EQ(t[mcDestinationAddress], f[2]) << "row " << i;
    EXPECT_EQ(t[mcSourcePort], f[1]);
    EXPECT_EQ(t[mcDestinationPort], f[3]);
    EXPECT_EQ(t[mcTransport], d.ipv6 ? "IPv6/UDP" : "IP/UDP");
    // The direction follows from the wire's destination port: a message going to the agent's port
    // was sent by the manager.
    EXPECT_EQ(t[mcDirection], std::stoi(f[3]) == SuiteAgent::Port() ? ">" : "<");
    // SNMPv3 messages carry msgVersion in place of version.
    const int wireVersion = std::stoi(f[5].empty() ? f[15] : f[5]);
    // On the wire 0 means SNMPv1, 1 means SNMPv2c and 3 means SNMPv3, while the monitor counts 1,
    // 2 and 3. So a wire value of 1 is expected as 2.
    EXPECT_EQ(p.nFSnmpProtocolVersion, wireVersion == 0 ? 1 : wireVersion == 1 ? 2 : 3);
    ++versions[wireVersion == 0 ? 1 : wireVersion == 1 ? 2 : 3];
    if (d.version != SPV_SNMPv3) {
      EXPECT_EQ(t[mcCommunity], f[6]);
    }
    // When tshark reports no PDU type there is nothing to compare the row's PDU columns with. The
    // row then counts under the monitor's own type, so the totals at the end still cover it.
    if (!f[7].empty()) {
      EXPECT_EQ(p.nFSnmpPacketType, 160 + std::stoi(f[7])) << "row " << i;
      ++types[160 + std::stoi(f[7])];
      EXPECT_EQ(t[mcRequestId], f[8]);
      // GetBulk carries non-repeaters and max-repetitions in the two positions where other PDUs
      // have error-status and error-index, so each row is checked for one pair or the other.
      if (p.nFSnmpPacketType == 165) {
        EXPECT_EQ(t[mcNonRepeaters], f[11]);
        EXPECT_EQ(t[mcMaxRepetitions], f[12]);
      } else {
        EXPECT_EQ(t[mcErrorStatus], f[9]);
        EXPECT_EQ(t[mcErrorIndex], f[10]);
      }
      // The decoded OIDs are tshark's names.
      TPacketDumpOptions options;
      options.decode.resolveOids = false;
      const std::string names = f[14];
      std::vector<std::string> oids = DecodedOids(DumpPacket(p, options).decoded);
      std::string joined;
      // tshark joins repeated values of a field with commas. Two bindings give
      // "1.3.6.1.2.1.1.1.0,1.3.6.1.2.1.1.2.0", which also checks their order and number.
      for (const std::string &oid : oids) joined += (joined.empty() ? "" : ",") + oid;
      EXPECT_EQ(joined, names) << "row " << i;
    } else {
      ++types[p.nFSnmpPacketType];
    }
    if (d.version == SPV_SNMPv3) {
      EXPECT_EQ(t[mcMessageId], f[13]) << "row " << i;
    }
  }
  // Reading a missing key of the map yields 0, so these lines also prove that the counters of
  // versions and types not seen on the wire stayed at zero.
  EXPECT_EQ(Hook().nMonitorCounterSnmpV1(), versions[1]);
  EXPECT_EQ(Hook().nMonitorCounterSnmpV2c(), versions[2]);
  EXPECT_EQ(Hook().nMonitorCounterSnmpV3(), versions[3]);
  EXPECT_EQ(Hook().nMonitorCounterGetNextRequests(), types[161]);
  EXPECT_EQ(Hook().nMonitorCounterGetBulkRequests(), types[165]);
  EXPECT_EQ(Hook().nMonitorCounterGetResponses(), types[162]);
  EXPECT_EQ(Hook().nMonitorCounterReports(), types[168]);
}

// The two TCP entries run only the decoding half of the test. Each name becomes the suffix of a
// test name, so names must be unique and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Dialects, CaptureWalkTest,
                         ::testing::Values(Dialect{"v1_udp4", SPV_SNMPv1, tpUdp, false, 0, false},
                                           Dialect{"v2c_bulk_udp6", SPV_SNMPv2c, tpUdp, true, 0, true},
                                           Dialect{"v2c_bulk_tcp4", SPV_SNMPv2c, tpTcp, false, 0, true},
                                           Dialect{"v3_authnopriv_udp4", SPV_SNMPv3, tpUdp, false, 1, false},
                                           Dialect{"v3_authpriv_udp4", SPV_SNMPv3, tpUdp, false, 2, true},
                                           Dialect{"v3_authpriv_tcp4", SPV_SNMPv3, tpTcp, false, 2, false}),
                         [](const auto &info) { return std::string(info.param.name); });

// A capture of real exchanges with snmpd (an SNMPv2c GetBulk walk over IPv6
// and an SNMPv3 authPriv walk with its discovery report) saved as ".vtmx"
// (xmllint accepts it) and loaded into another hook gives back the same
// packets field by field, keys left out. The same packets written in the old
// binary format hold each message's bytes and addresses in their records.
TEST_F(CaptureTest, RealCaptureRoundTripsThroughTheCaptureFiles) {
  const int port = SuiteAgent::Port();
  (void)WalkSystem(Dialect{"v2c", SPV_SNMPv2c, tpUdp, true, 0, true}, port, Hook());
  (void)WalkSystem(Dialect{"v3", SPV_SNMPv3, tpUdp, false, 2, true}, port, Hook());
  Settle(8);
  const int count = Hook().GetDataCount();
  ASSERT_GE(count, 8);
  std::set<int> versions, types;
  for (int i = 0; i < count; ++i) {
    versions.insert(Hook().GetDataDescriptor(i)->nFSnmpProtocolVersion);
    types.insert(Hook().GetDataDescriptor(i)->nFSnmpPacketType);
  }
  EXPECT_EQ(versions, (std::set<int>{2, 3}));
  // Makes sure the capture has requests, responses and a discovery report, so the round trip is
  // not tried on one kind of packet alone.
  EXPECT_TRUE(types.count(165) && types.count(162) && types.count(168)) << types.size();

  const std::string path = (env_.Root() / "real.vtmx").string();
  // Collects what saving and loading complain about; it has to stay empty through both.
  std::vector<std::string> messages;
  ASSERT_TRUE(SaveMonitorXml(Hook(), path, [&](const std::string &m) { messages.push_back(m); }));
  EXPECT_TRUE(messages.empty());
  if (kxtest::RequireTool("xmllint")) {
    std::string err;
    EXPECT_EQ(kxtest::RunCommand({"xmllint", "--noout", path}, 15000, nullptr, &err), 0) << err;
  }
  TMonitorHook loaded;
  ASSERT_TRUE(LoadMonitorXml(loaded, path, [&](const std::string &m) { messages.push_back(m); }));
  // The streamed text is evaluated only if the expectation fails, so front() is not called on an
  // empty vector.
  EXPECT_TRUE(messages.empty()) << messages.front();
  ASSERT_EQ(loaded.GetDataCount(), count);
  for (int i = 0; i < count; ++i) {
    SCOPED_TRACE(i);
    const TMonitorHookData &back = *loaded.GetDataDescriptor(i);
    ExpectSamePacket(back, *Hook().GetDataDescriptor(i));
    for (const smiOCTETS *key :
         {&back.pFAuthKey, &back.pFAuthKeyLocalized, &back.pFPrivKey, &back.pFPrivKeyLocalized})
      EXPECT_EQ(key->len, 0u);
  }
  // The loaded hook recorded no traffic, so equal counters show that loading counts the packets
  // again.
  EXPECT_EQ(loaded.nMonitorCounterSnmpV2c(), Hook().nMonitorCounterSnmpV2c());
  EXPECT_EQ(loaded.nMonitorCounterSnmpV3(), Hook().nMonitorCounterSnmpV3());
  EXPECT_EQ(loaded.nMonitorCounterReports(), Hook().nMonitorCounterReports());

  // The old format: header, then one record per packet whose slots point
  // at the message and the addresses in its data area.
  std::vector<uint8_t> file = CaptureBinaryHeader(static_cast<uint32_t>(count));
  for (int i = 0; i < count; ++i) {
    const std::vector<uint8_t> record =
        CaptureBinaryPacket(*Hook().GetDataDescriptor(i), static_cast<uint32_t>(i));
    file.insert(file.end(), record.begin(), record.end());
  }
  // Reads a little-endian number: bytes 01 02 00 00 give 1 + 2 * 256 = 513. The top byte is cast
  // first so that its shift cannot run into the sign bit of an int. There is no bounds check here.
  auto u32 = [&](size_t at) {
    return file[at] | (file[at + 1] << 8) | (file[at + 2] << 16) |
           (static_cast<uint32_t>(file[at + 3]) << 24);
  };
  // A slot holds a length at its start and an offset 8 bytes further on, counted from the data
  // area behind the fixed block. For slot 24 the length is at block + 24, the offset at block +
  // 32, and the bytes at block + kCaptureBlockSize + offset.
  auto slot = [&](size_t block, size_t at) {
    const size_t data = block + kCaptureBlockSize;
    const size_t offset = u32(block + at + 8);
    return std::vector<uint8_t>(file.begin() + static_cast<std::ptrdiff_t>(data + offset),
                                file.begin() + static_cast<std::ptrdiff_t>(data + offset + u32(block + at)));
  };
  auto bytes = [](const smiOCTETS &o) {
    const auto span = TMonitorHookData::Bytes(o);
    return std::vector<uint8_t>(span.begin(), span.end());
  };
  ASSERT_EQ(u32(32), static_cast<uint32_t>(count));
  size_t at = kCaptureHeaderSize;
  for (int i = 0; i < count; ++i) {
    SCOPED_TRACE(i);
    const TMonitorHookData &p = *Hook().GetDataDescriptor(i);
    // Has to pass before the block is read, as u32 and slot index the file unchecked.
    ASSERT_LE(at + kCaptureBlockSize, file.size());
    ASSERT_EQ(u32(at), kCaptureBlockMark);
    EXPECT_EQ(u32(at + 12), static_cast<uint32_t>(i));
    EXPECT_EQ(slot(at, 24), bytes(p.pFPacket));
    EXPECT_EQ(slot(at, 112), bytes(p.pFDestAddress));
    EXPECT_EQ(slot(at, 136), bytes(p.pFSourceAddress));
    EXPECT_EQ(u32(at + 272), 0u);  // the key slots stay empty
    EXPECT_EQ(u32(at + 312), 0u);
    // A record is the fixed block, its data area of this length, and 8 closing bytes that repeat
    // the packet's index and the mark. The position moves past all three to reach the next record.
    const size_t data = u32(at + 8);
    at += kCaptureBlockSize + data;
    EXPECT_EQ(u32(at), static_cast<uint32_t>(i));
    EXPECT_EQ(u32(at + 4), kCaptureBlockMark);
    at += 8;
  }
  // Ending exactly at the file's size shows that the lengths add up and nothing trails the last
  // record.
  EXPECT_EQ(at, file.size());
}

TEST_F(CaptureTest, SilentAgentGivesRetransmitAndTimeoutRows) {
  const int port = kxtest::FreeLoopbackPort();  // nobody answers there
  auto q = std::make_unique<TSnmpQuery>(nullptr);
  TAgentProfile ap;
  LoopbackProfile(ap, port, SPV_SNMPv2c);
  // One retransmission gives exactly three rows: the first send, the repeat and the time-out.
  ap.dwFTimeout = 1;
  ap.dwFRetransmits = 1;
  q->SetAgentProfileData(ap);
  q->MonitorHook = &Hook();
  ASSERT_TRUE(q->SnmpInitConnection());
  Walk walk;
  walk.Attach(q.get());
  Oid root(".1.3.6.1.2.1.1.1.0");
  smiOID oid = root.Get();
  q->AddBinding(oid, NullValue());
  ASSERT_TRUE(q->DoQuery(false, false));
  ASSERT_TRUE(RunUntil([&] { return walk.done; }, 20000));
  EXPECT_TRUE(walk.timedOut);
  Settle(3);
  std::vector<std::string> directions;
  for (int i = 0; i < Hook().GetDataCount(); ++i) {
    TMonitorColumnTexts t;
    ASSERT_TRUE(MonitorHookDataToString(*Hook().GetDataDescriptor(i), t));
    directions.push_back(t[mcDirection]);
  }
  // Comparing whole vectors checks the order as well, and a fourth row would fail.
  EXPECT_EQ(directions,
            (std::vector<std::string>{">", "> Retransmit", "|| Timeout (Message not sent to the network)"}));
}

// A live capture keeps no more than its limit: the oldest packets went, the
// newest (the walk's last answer) are there.
TEST_F(CaptureTest, ALiveCaptureKeepsTheNewestPacketsWithinItsLimit) {
  Hook().SetLivePacketLimit(10);
  const Bindings walked =
      WalkSystem(Dialect{"v2c", SPV_SNMPv2c, tpUdp, false, 0, false}, SuiteAgent::Port(), Hook());
  // A GetNext walk of n variables takes n + 1 exchanges, the last one running past the end, and so
  // 2n + 2 packets. With 8 variables that is 18, enough to overflow the limit of 10 and drop at
  // least 8.
  ASSERT_GE(walked.size(), 8u);
  (void)RunUntil([&] { return Hook().GetDataCount() + Hook().DroppedCount() >= 2 * walked.size() + 2; }, 10000);
  EXPECT_LE(Hook().GetDataCount(), 10);
  EXPECT_GE(Hook().GetDataCount(), 9);
  // Kept and dropped packets together must account for the whole walk, so none goes missing
  // uncounted.
  EXPECT_EQ(Hook().GetDataCount() + Hook().DroppedCount(), 2 * walked.size() + 2);
  const TMonitorHookData *last = Hook().GetDataDescriptor(Hook().GetDataCount() - 1);
  ASSERT_NE(last, nullptr);
  EXPECT_EQ(last->nFSnmpPacketType, 162);
  // The counters describe the packets still held: they go down when old packets are dropped.
  EXPECT_EQ(Hook().nMonitorCounterGetNextRequests() + Hook().nMonitorCounterGetResponses(),
            Hook().GetDataCount());
}

TEST_F(CaptureTest, RecordingOffCapturesNothing) {
  ASSERT_TRUE(Hook().DoRecord(false));
  const Bindings walked =
      WalkSystem(Dialect{"v2c", SPV_SNMPv2c, tpUdp, false, 0, false}, SuiteAgent::Port(), Hook());
  EXPECT_FALSE(walked.empty());
  (void)RunUntil([] { return false; }, 300);
  // Packets reach the hook through the window thread, so zero means something only after the 300
  // ms of event handling above.
  EXPECT_EQ(Hook().GetDataCount(), 0);
  // The same hook then records a second walk, which shows that the empty result came from the
  // switch and not from a hook that receives nothing.
  ASSERT_TRUE(Hook().DoRecord(true));
  (void)WalkSystem(Dialect{"v2c", SPV_SNMPv2c, tpUdp, false, 0, false}, SuiteAgent::Port(), Hook());
  Settle(2);
  EXPECT_GT(Hook().GetDataCount(), 0);
}

// Hex digits of a text in upper case, everything else dropped: a key shows
// as a run of them however it is spaced or dotted.
std::string HexDigitsOnly(const std::string &text) {
  // Letters a to f in ordinary words are kept too: "key: 0a fb" becomes "E0AFB". The result is
  // therefore for substring searches, not for comparing whole texts.
  std::string out;
  for (const char c : text)
    if (std::isxdigit(static_cast<unsigned char>(c)))
      out.push_back(static_cast<char>(std::toupper(static_cast<unsigned char>(c))));
  return out;
}

// A file that cannot be opened gives an empty string and no error.
std::string ReadAll(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Walks at authPriv and with a community, with the query's log on and
// standard error caught: no password, key or community reaches the log,
// the results pane or standard error, and the packet monitor shows keys
// only with its preference on.
TEST_F(CaptureTest, SecretsReachNoLogMonitorOrStandardError) {
  const std::string errors = (env_.Root() / "stderr.txt").string();
  // Keeps a second descriptor for the real standard error, so it can be put back after the walks.
  const int saved = ::dup(2);
  const int file = ::open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  ASSERT_GE(file, 0);
  ::dup2(file, 2);
  ::close(file);
  std::vector<std::string> logs;
  // The authPriv walk brings the passwords and keys into play, the SNMPv2c walk the community.
  for (const Dialect &d : {Dialect{"v3", SPV_SNMPv3, tpUdp, false, 2, false},
                           Dialect{"v2c", SPV_SNMPv2c, tpUdp, false, 0, true}}) {
    auto q = std::make_unique<TSnmpQuery>(nullptr);
    TAgentProfile ap;
    ApplyDialect(ap, d, SuiteAgent::Port());
    q->SetAgentProfileData(ap);
    q->MonitorHook = &Hook();
    ASSERT_TRUE(q->SnmpInitConnection());
    q->SetLogToFile(true);
    Oid root(".1.3.6.1.2.1.1");
    smiOID oid = root.Get();
    q->AddBinding(oid, NullValue());
    Walk walk;
    walk.Attach(q.get());
    ASSERT_TRUE(q->DoQuery(false, false));
    ASSERT_TRUE(RunUntil([&] { return walk.done; }, 60000));
    EXPECT_GE(walk.bindings.size(), 6u) << d.name;
    // Noted for each query so that its log can be read after logging is turned off and the query
    // is gone.
    logs.push_back(q->sFLogFileName);
    q->SetLogToFile(false);
  }
  Settle(4);
  // Flushed before the descriptor is switched back; text still buffered would otherwise go to the
  // real standard error and miss the search.
  std::fflush(stderr);
  ::dup2(saved, 2);
  ::close(saved);

  // The keys the engine worked with, as the monitor's records carry them.
  std::set<std::string> keys, rawKeys;
  std::string monitorText, monitorWithKeys;
  for (int i = 0; i < Hook().GetDataCount(); ++i) {
    const TMonitorHookData &p = *Hook().GetDataDescriptor(i);
    // Keys under 16 bytes are left out: an empty string is found in any text, and a short one
    // could match by chance.
    for (const smiOCTETS *k : {&p.pFAuthKey, &p.pFAuthKeyLocalized, &p.pFPrivKey, &p.pFPrivKeyLocalized})
      if (k->len >= 16) {
        const auto bytes = TMonitorHookData::Bytes(*k);
        keys.insert(HexDigitsOnly(Hex(bytes)));
        rawKeys.insert(std::string(bytes.begin(), bytes.end()));
      }
    TPacketDumpOptions options;
    options.showDecrypted = true;
    // Dumps each packet twice and gathers the two results apart, one for the check that keys are
    // absent and one for the check that they appear.
    for (const bool showKeys : {false, true}) {
      options.showKeys = showKeys;
      const TPacketDump dump = DumpPacket(p, options);
      std::string &into = showKeys ? monitorWithKeys : monitorText;
      for (const std::string &line : dump.hex) into += line + "\n";
      for (const TDecodedLine &line : dump.decoded) into += line.text + "\n";
      std::vector<std::string> parameters;
      DumpSnmpV3Parameters(parameters, p, showKeys);
      for (const std::string &line : parameters) into += line + "\n";
    }
  }
  // Without keys the searches below would loop over nothing and pass, so their presence is
  // required first.
  ASSERT_GE(keys.size(), 2u) << "the authPriv walk's records carry no keys";

  struct Place {
    const char *name;
    std::string text;
    bool mayShowCommunity;  // the monitor shows the community field of the message
  };
  std::vector<Place> places = {{"monitor", monitorText, true},
                               {"stderr", ReadAll(errors), false},
                               {"results pane", window_.text, false}};
  for (const std::string &log : logs) {
    ASSERT_FALSE(log.empty());
    places.push_back({"log", ReadAll(log), false});
    EXPECT_GT(places.back().text.size(), 0u) << log;
  }
  for (const Place &place : places) {
    const std::string digits = HexDigitsOnly(place.text);
    for (const std::string &key : keys) EXPECT_EQ(digits.find(key), std::string::npos) << place.name;
    // The digit search finds a key printed as hex; this one finds its bytes written out raw.
    for (const std::string &key : rawKeys) EXPECT_EQ(place.text.find(key), std::string::npos) << place.name;
    for (const char *secret : {kxtest::kShaAuthPassword, kxtest::kAesPassword})
      EXPECT_EQ(place.text.find(secret), std::string::npos) << place.name << ": " << secret;
    if (!place.mayShowCommunity) {
      EXPECT_EQ(place.text.find(kxtest::kReadCommunity), std::string::npos) << place.name;
    }
  }
  // With the preference on, the monitor's parameter block does show them.
  const std::string shown = HexDigitsOnly(monitorWithKeys);
  // Also proves the method: the search that finds no key in the other places does find each one
  // where it is shown.
  for (const std::string &key : keys) EXPECT_NE(shown.find(key), std::string::npos);
}

TEST_F(CaptureTest, V1TrapReachesTheListeningSessionsHook) {
  KXTEST_REQUIRE_TOOL("snmptrap");
  // The notification console's own hook watches its trap session only.
  TMonitorHookSetup console = CreateOwnedMonitorHook(false);
  ASSERT_TRUE(console.created);
  SetDefaultTrapPorts({16200, 16206, 0});
  nettest::Manager listener(nettest::Notice::kCallback);
  // The session listens, is added to the hook and is set recording before the trap goes out,
  // because an SNMPv1 trap is not acknowledged and would not be sent again.
  const int trapPort = kxtest::FreeLoopbackPort();
  HSNMP_ENTITY self = listener.Entity("127.0.0.1", static_cast<uint16_t>(trapPort), 1);
  ASSERT_EQ(SnmpListen(self, SNMPAPI_ON), SNMPAPI_SUCCESS);
  ASSERT_TRUE(console.hook->AddSession(listener.Session()));
  ASSERT_TRUE(console.hook->DoRecord(true));
  // The last three arguments are generic trap 6 (enterprise specific), specific trap 17 and an
  // uptime of 1234; the first two must come back in the monitor's columns below.
  ASSERT_EQ(kxtest::RunCommand({"snmptrap", "-v1", "-c", "public", "127.0.0.1:" + std::to_string(trapPort),
                                ".1.3.6.1.4.1.32473", "127.0.0.1", "6", "17", "1234"},
                               10000),
            0);
  (void)RunUntil([&] { return console.hook->GetDataCount() >= 1; }, 10000);
  ASSERT_EQ(console.hook->GetDataCount(), 1);
  const TMonitorHookData &trap = *console.hook->GetDataDescriptor(0);
  EXPECT_EQ(trap.nFSnmpPacketType, 164);
  EXPECT_TRUE(trap.bFSnmpV1Trap);
  TMonitorColumnTexts t;
  ASSERT_TRUE(MonitorHookDataToString(trap, t));
  EXPECT_EQ(t[mcType], "Trap (v1)");
  EXPECT_EQ(t[mcGenericTrap], "6");
  EXPECT_EQ(t[mcSpecificTrap], "17");
  // An SNMPv1 Trap-PDU has no request-id: the engine's own number is not shown.
  EXPECT_EQ(t[mcRequestId], "");
  EXPECT_EQ(t[mcErrorStatus], "");
  EXPECT_EQ(t[mcDirection], "<");
  EXPECT_EQ(Hook().GetDataCount(), 0);  // the main hook does not watch that session
  SnmpListen(self, SNMPAPI_OFF);
  // Clears the ports set at the start of the test, so that they do not carry over into later
  // tests.
  SetDefaultTrapPorts({});
}

}  // namespace
