// Capture files: the binary ".vtm" record layout against a golden file of two
// packets, XML ".vtmx" round trips field by field (xmllint accepts them),
// which elements each kind of packet gets, keys that never reach a file, and
// hostile XML files (wrong numbers, sizes that disagree with the data, a
// 64 KB message, a wrong count) that give their messages and never crash.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "capture_compare.h"
#include "engine_running.h"
#include "monitor/CaptureFiles.h"
#include "testsupport/peers.h"
#include "testsupport/run_program.h"
#include "testsupport/source_tree.h"

namespace fs = std::filesystem;

namespace {

// The bytes are exactly the string's characters, with no terminating zero, so BytesOf("public")
// gives a length of 6. The size attributes in the XML files count the same bytes.
std::vector<uint8_t> BytesOf(const std::string &text) {
  return {text.begin(), text.end()};
}

// Reads a little-endian number whatever the byte order of the host: the bytes 03 00 00 00 give 3.
// The cast on the last byte matters, because a byte of 0x80 or more shifted by 24 as a signed int
// would reach the sign bit. There is no bounds check, so a caller has to know that at + 4 does not
// pass the end.
uint32_t U32At(const std::vector<uint8_t> &b, size_t at) {
  return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<uint32_t>(b[at + 3]) << 24);
}

// A file that cannot be opened gives an empty vector, so a missing golden file shows up as a
// failed comparison, not as an exception. Binary mode keeps the bytes unchanged.
std::vector<uint8_t> ReadFile(const fs::path &path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string ReadText(const fs::path &path) {
  const std::vector<uint8_t> bytes = ReadFile(path);
  return {bytes.begin(), bytes.end()};
}

// The stream is a temporary and closes at the end of the statement, so the text is on disk before
// a loader opens the path. An existing file is truncated, which lets the hostile cases reuse one
// name.
void WriteText(const fs::path &path, const std::string &text) {
  std::ofstream(path, std::ios::binary) << text;
}

// An SNMPv2c response as the engine records it, with a key the engine knew
// (which must never be written).
std::unique_ptr<TMonitorHookData> V2cResponse() {
  auto p = std::make_unique<TMonitorHookData>();
  p->dwFDateTime = 0x5F5E1000;
  TMonitorHookData::AssignOctets(p->pFPacket, std::vector<uint8_t>{0x30, 0x03, 0x02, 0x01, 0x01});
  TMonitorHookData::AssignOctets(p->pFCommunity, BytesOf("public"));
  TMonitorHookData::AssignOctets(p->pFDestAddress, BytesOf("127.0.0.1"));
  TMonitorHookData::AssignOctets(p->pFSourceAddress, BytesOf("127.0.0.1"));
  // Set on purpose: the binary and the XML tests both look for this key in what was written, and a
  // packet without a key would prove nothing.
  TMonitorHookData::AssignOctets(p->pFAuthKey, BytesOf("SECRETKEY"));
  p->nFDirection = kMonitorDirectionReceived;
  p->nFSnmpProtocolVersion = 2;
  p->nFSnmpPacketType = 162;
  p->nFTlType = 1;
  p->nFDestPort = 40000;
  p->nFSourcePort = 161;
  p->dwFRequestId = 0x80000001;  // above 2^31: written negative, read back to the same bits
  p->nFErrorStatus = 2;
  p->nFErrorIndex = 1;
  // The milliseconds share the field with a flag that marks them as present. The saved file shows
  // only the 42, in <time_unix_th>, and loading has to put the flag back for the round trip to
  // match.
  p->nFReserved1 = 42 + kMonitorMillisecondsValid;
  return p;
}

// A version 3 packet that fills far more fields than V2cResponse: both engine ids, boots and
// times, all four keys, and the repetition counts of a bulk request. It is the packet that shows
// whether a field was forgotten in the XML writer or reader.
std::unique_ptr<TMonitorHookData> V3Bulk() {
  auto p = std::make_unique<TMonitorHookData>();
  p->dwFDateTime = 0x5F5E1001;
  TMonitorHookData::AssignOctets(p->pFPacket, std::vector<uint8_t>(300, 0xA5));
  // Holds 0xFF and 0x00, so these octets cannot pass as printable text, and a zero byte must not
  // end them early.
  TMonitorHookData::AssignOctets(p->pFEncryptedPdu, std::vector<uint8_t>{0x04, 0x02, 0xFF, 0x00});
  TMonitorHookData::AssignOctets(p->pFDecryptedPdu, std::vector<uint8_t>{0xA5, 0x00});
  TMonitorHookData::AssignOctets(p->pFDestAddress, BytesOf("::1"));
  TMonitorHookData::AssignOctets(p->pFSourceAddress, BytesOf("::1"));
  TMonitorHookData::AssignOctets(p->pFContextName, BytesOf("ctx"));
  TMonitorHookData::AssignOctets(p->pFContextEngineId, std::vector<uint8_t>{0x80, 0, 0x1F, 0x88, 1});
  TMonitorHookData::AssignOctets(p->pFSecurityName, BytesOf("AuthUser"));  // case kept
  TMonitorHookData::AssignOctets(p->pFSecurityEngineId, std::vector<uint8_t>{0x80, 0, 0x1F, 0x88, 2});
  TMonitorHookData::AssignOctets(p->pFLocalSecurityEngineId, std::vector<uint8_t>{0x80, 0, 0x1F, 0x88, 3});
  TMonitorHookData::AssignOctets(p->pFAuthKey, BytesOf("authkey"));
  TMonitorHookData::AssignOctets(p->pFAuthKeyLocalized, BytesOf("authloc"));
  TMonitorHookData::AssignOctets(p->pFPrivKey, BytesOf("privkey"));
  TMonitorHookData::AssignOctets(p->pFPrivKeyLocalized, BytesOf("privloc"));
  p->nFDecryptedPduOffset = 77;
  p->nFAuthPrivError = 3;
  p->nFDirection = kMonitorDirectionSent | kMonitorDirectionRetransmit;
  p->nFSnmpProtocolVersion = 3;
  p->nFSnmpPacketType = 165;
  p->nFTlType = 3;
  p->nFDestPort = 161;
  p->nFSourcePort = 50123;
  p->nFSecurityModel = 3;
  p->nFSecurityLevel = 3;
  p->dwFLocalEngineBoots = 1;
  p->dwFLocalEngineTime = 2;
  p->dwFRemoteEngineBoots = 3;
  // The largest 32-bit value. It has to come back with the same bits, whatever sign the file's
  // text gives it.
  p->dwFRemoteEngineTime = 0xFFFFFFFF;
  p->nFAuthProtocol = 2;
  p->nFPrivProtocol = 4;
  p->bFRetransmit = true;
  p->dwFRequestId = 7;
  p->dwFMessageId = 8;
  p->nFNonRepeaters = 1;
  p->nFMaxRepetitions = 10;
  return p;
}

// A version 1 trap, the one sample with the trap fields set. It leaves the direction, the ports
// and the addresses at their defaults, so the round trip also covers fields that were not filled
// in.
std::unique_ptr<TMonitorHookData> V1Trap() {
  auto p = std::make_unique<TMonitorHookData>();
  p->dwFDateTime = 0x5F5E1002;
  TMonitorHookData::AssignOctets(p->pFPacket, std::vector<uint8_t>{0x30, 0x00});
  // The characters <, & and > have to be escaped in the XML. Written raw they would break the
  // document for xmllint and for the loader.
  TMonitorHookData::AssignOctets(p->pFCommunity, BytesOf("Pub<&>"));
  // Four raw octets, unlike the destination and source addresses of the other packets, which are
  // text.
  TMonitorHookData::AssignOctets(p->pFTrapAddress, std::vector<uint8_t>{127, 0, 0, 1});
  // The last number is the largest 32-bit value; read as a signed number it would be lost or turn
  // negative.
  const smiUINT32 enterprise[] = {1, 3, 6, 1, 4, 1, 4294967295u};
  TMonitorHookData::AssignOid(p->pFTrapEnterpriseOid, enterprise);
  p->nFSnmpProtocolVersion = 1;
  p->nFSnmpPacketType = 164;
  p->bFSnmpV1Trap = true;
  p->nFTrapGenericType = 6;
  p->nFTrapSpecificType = 17;
  p->dwFTrapTimeStamp = 123456;
  return p;
}

// GoogleTest builds a new fixture for each test, so the engine environment in running_ exists
// before SetUp asks it for its root folder. The tests put their files in folder_ through Path.
class CaptureFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    QuillInit();
    folder_ = fs::path(running_.env.Root()) / "captures";
    fs::create_directories(folder_);
  }
  fs::path Path(const std::string &name) const { return folder_ / name; }
  // Returns the messages and hands the loader's verdict out through ok, because the two are
  // independent: a file with a wrong count or size loads with true and still gives messages. A
  // caller that passes no pointer checks the messages alone.
  std::vector<std::string> Load(const fs::path &path, TMonitorHook &hook, bool *ok = nullptr) {
    std::vector<std::string> messages;
    const bool loaded =
        LoadMonitorXml(hook, path.string(), [&](const std::string &m) { messages.push_back(m); });
    if (ok) *ok = loaded;
    return messages;
  }

  EngineRunning running_;
  fs::path folder_;
};

TEST_F(CaptureFilesTest, BinaryRecordsMatchTheGoldenFile) {
  // Only the message and the community are set, three bytes each, so the expected numbers in the
  // record can be worked out by hand.
  auto second = std::make_unique<TMonitorHookData>();
  TMonitorHookData::AssignOctets(second->pFPacket, std::vector<uint8_t>{0x30, 0x01, 0x05});
  TMonitorHookData::AssignOctets(second->pFCommunity, BytesOf("pub"));
  const auto first = V2cResponse();

  // The count in the header and the index given to each record are separate arguments. The caller
  // keeps them in step: a count of 2, then records 0 and 1.
  std::vector<uint8_t> file = CaptureBinaryHeader(2);
  for (auto &record : {CaptureBinaryPacket(*first, 0), CaptureBinaryPacket(*second, 1)})
    file.insert(file.end(), record.begin(), record.end());
  EXPECT_EQ(file, ReadFile(kxtest::SourcePath("vantage/monitor/core/tests/data/two_packets.vtm")));

  // The header signature: 15 characters and nine zero bytes.
  EXPECT_EQ(std::string(file.begin() + 8, file.begin() + 32),
            std::string("VantageMoniFile\0\0\0\0\0\0\0\0\0", 24));
  // The second record: only the message and community slots are used; the
  // community follows the message in the data area.
  const std::vector<uint8_t> record = CaptureBinaryPacket(*second, 1);
  // An assertion and not an expectation, because U32At reads at fixed offsets without checking the
  // size. The 6 is the data area: three bytes of message and three of community.
  ASSERT_EQ(record.size(), kCaptureBlockSize + 6 + 8);
  // The size of the data area, 3 + 3.
  EXPECT_EQ(U32At(record, 8), 6u);
  // The message slot has its length here and its offset into the data area eight bytes further on.
  // The message comes first, so that offset is 0.
  EXPECT_EQ(U32At(record, 24), 3u);
  EXPECT_EQ(U32At(record, 32), 0u);
  // The community slot has the same form: length 3, then offset 3, which is where the message
  // ends.
  EXPECT_EQ(U32At(record, 80), 3u);
  EXPECT_EQ(U32At(record, 88), 3u);
  for (size_t slot : {40, 56, 112, 136, 184, 200, 216, 232, 248, 272, 288, 312, 328, 384, 400, 424})
    EXPECT_EQ(U32At(record, slot), 0u) << slot;
  // The first record carries no key bytes.
  const std::vector<uint8_t> withKey = CaptureBinaryPacket(*first, 0);
  // This slot was also zero in the second record, but that packet had no key. Here the packet does
  // carry one, so a zero shows that the key was left out.
  EXPECT_EQ(U32At(withKey, 272), 0u);
  EXPECT_EQ(std::search(withKey.begin(), withKey.end(), std::begin("SECRET"), std::end("SECRET") - 1),
            withKey.end());

  // Through a file as the window writes it.
  const fs::path path = Path("two.vtm");
  std::FILE *out = std::fopen(path.c_str(), "wb");
  ASSERT_NE(out, nullptr);
  // SaveToFileBinary adds one record to an open file and nothing else, so the header has to be
  // written first, with the final count already known.
  const auto header = CaptureBinaryHeader(2);
  std::fwrite(header.data(), 1, header.size(), out);
  EXPECT_TRUE(SaveToFileBinary(*first, out, 0));
  EXPECT_TRUE(SaveToFileBinary(*second, out, 1));
  // The file must be closed before it is read back, or the last bytes may still be in the stream's
  // buffer.
  std::fclose(out);
  EXPECT_EQ(ReadFile(path), file);
}

// Saves one packet of each sample kind, checks the text of the file, then loads it into a second
// hook and compares packet by packet. The text checks are needed as well, since a writer and a
// reader with the same mistake would still agree with each other.
TEST_F(CaptureFilesTest, XmlRoundTripFieldByField) {
  TMonitorHook hook;
  hook.AddDataDescriptor(V2cResponse());
  hook.AddDataDescriptor(V3Bulk());
  hook.AddDataDescriptor(V1Trap());
  const fs::path path = Path("round.vtmx");
  ASSERT_TRUE(SaveMonitorXml(hook, path.string()));
  // The packets carry communities: the file is the user's alone.
  EXPECT_EQ(fs::status(path).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
  if (kxtest::RequireTool("xmllint")) {
    std::string err;
    EXPECT_EQ(kxtest::RunCommand({"xmllint", "--noout", path.string()}, 15000, nullptr, &err), 0) << err;
  }
  const std::string text = ReadText(path);
  // These are the keys set in V2cResponse and V3Bulk. The search covers the whole file, so a key
  // would be found in whatever element it landed.
  for (const char *secret : {"SECRETKEY", "authkey", "authloc", "privkey", "privloc"})
    EXPECT_EQ(text.find(secret), std::string::npos) << secret;
  EXPECT_NE(text.find("<number_of_packets>3</number_of_packets>"), std::string::npos);
  // The request id 0x80000001 is 2147483649, and as a signed 32-bit number that is 2147483649 -
  // 4294967296 = -2147483647.
  EXPECT_NE(text.find("<request_id>-2147483647</request_id>"), std::string::npos);
  EXPECT_NE(text.find("<v1_trap_enterprise_oid>1.3.6.1.4.1.4294967295</v1_trap_enterprise_oid>"),
            std::string::npos);

  TMonitorHook loaded;
  bool ok = false;
  EXPECT_TRUE(Load(path, loaded, &ok).empty());
  ASSERT_TRUE(ok);
  // The loop below dereferences three descriptors, so a wrong count has to stop the test here.
  ASSERT_EQ(loaded.GetDataCount(), 3);
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    ExpectSamePacket(*loaded.GetDataDescriptor(i), *hook.GetDataDescriptor(i));
  }
  // Keys come back empty.
  EXPECT_EQ(loaded.GetDataDescriptor(1)->pFAuthKey.len, 0u);
  EXPECT_EQ(loaded.GetDataDescriptor(1)->pFPrivKeyLocalized.len, 0u);
}

TEST_F(CaptureFilesTest, ElementsByKindOfPacket) {
  TMonitorHook hook;
  hook.AddDataDescriptor(V2cResponse());
  hook.AddDataDescriptor(V3Bulk());
  const fs::path path = Path("kinds.vtmx");
  ASSERT_TRUE(SaveMonitorXml(hook, path.string()));
  const std::string text = ReadText(path);
  // The idx attribute counts from 1 while GetDataDescriptor counts from 0. Cutting the text here
  // leaves the file's head and the first packet in v2c, and the second packet up to the end of the
  // file in v3.
  const size_t second = text.find("<packet idx=\"2\"");
  ASSERT_NE(second, std::string::npos);
  const std::string v2c = text.substr(0, second), v3 = text.substr(second);
  // Elements that hold octets have format and size attributes after the name, so their search
  // strings stop before the closing bracket. With the bracket they would not be found even if they
  // were there.
  for (const char *absent : {"<message_id>", "<packet_encrypted_pdu", "<security_name",
                             "<local_engine_boots>", "<non_repeaters>", "<v1_trap_generic_type>"})
    EXPECT_EQ(v2c.find(absent), std::string::npos) << absent;
  for (const char *present :
       {"<error_status>2</error_status>", "<error_index>1</error_index>", "<time_unix_th>42<"})
    EXPECT_NE(v2c.find(present), std::string::npos) << present;
  // The size is the byte count of the text: AuthUser has 8.
  for (const char *present : {"<non_repeaters>1<", "<max_repetitions>10<", "<message_id>8<",
                              "<security_name format=\"asc\" size=\"8\">AuthUser<"})
    EXPECT_NE(v3.find(present), std::string::npos) << present;
  EXPECT_EQ(v3.find("<error_status>"), std::string::npos);
}

TEST_F(CaptureFilesTest, NothingToSaveAndNotCaptureFiles) {
  // The hook starts with one packet, so the test can tell a load that leaves it alone from one
  // that clears it first.
  TMonitorHook hook;
  hook.AddDataDescriptor(V1Trap());
  const fs::path wrongKind = Path("other.vtmx");
  WriteText(wrongKind,
            "<?xml version=\"1.0\"?><korinex_vantage_graph_file "
            "version=\"1.0\"><general/></korinex_vantage_graph_file>");
  const fs::path wrongVersion = Path("v2.vtmx");
  // The root element is the right one here, so only the version can be the reason for the refusal.
  WriteText(wrongVersion,
            "<?xml version=\"1.0\"?><korinex_vantage_generic_snmp_trace_file version=\"2.0\"><general/>"
            "<packets/></korinex_vantage_generic_snmp_trace_file>");
  const fs::path noPackets = Path("nopackets.vtmx");
  WriteText(noPackets,
            "<?xml version=\"1.0\"?><korinex_vantage_generic_snmp_trace_file version=\"1.0\"><general/>"
            "</korinex_vantage_generic_snmp_trace_file>");
  // The last path is not written by this test, so the loader meets a file that does not exist.
  for (const fs::path &path : {wrongKind, wrongVersion, noPackets, Path("missing.vtmx")}) {
    SCOPED_TRACE(path.filename().string());
    // Starts as true, so the false expected below has to come from the loader.
    bool ok = true;
    Load(path, hook, &ok);
    EXPECT_FALSE(ok);
    EXPECT_EQ(hook.GetDataCount(), 1);  // a failed load keeps what was there
  }
}

// A document of the given packet elements.
std::string Capture(int declared, const std::string &packets) {
  // The declared count is independent of the packets passed in, so a case can make the two
  // disagree.
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<korinex_vantage_generic_snmp_trace_file "
         "version=\"1.0\">"
         "<general><number_of_packets>" +
         std::to_string(declared) + "</number_of_packets></general><packets>" + packets +
         "</packets></korinex_vantage_generic_snmp_trace_file>";
}

std::string Packet(int idx, const std::string &children) {
  return "<packet idx=\"" + std::to_string(idx) + "\"><snmp_protocol_version>2</snmp_protocol_version>" +
         children + "</packet>";
}

TEST_F(CaptureFilesTest, HostileFilesGiveTheirMessages) {
  std::string hex;
  // Gives "0x01 0xAB 0x01 ..." for 65536 bytes, with a blank between the bytes but none at the
  // ends. That makes 65536 * 4 + 65535 = 327679 characters in one element.
  for (int i = 0; i < 65536; ++i) hex += (i ? " 0x" : "0x") + std::string(i % 2 ? "AB" : "01");
  // Each case lists the exact messages, so an extra message fails it as much as a missing one.
  struct Case {
    const char *name;
    std::string document;
    int loaded;
    std::vector<std::string> messages;
  };
  // A declared count that is absent is reported as -1. A wrong size, such as 9 for the six letters
  // of "public", a missing size and a bad hex digit all give the same message, and the packet
  // still counts as loaded. No packets with a declared count of 0 is a valid file without
  // messages.
  const Case cases[] = {
      {"second packet numbered 3",
       Capture(3, Packet(1, "") + Packet(3, "") + Packet(3, "")),
       1,
       {"Read packets does not match number of packets declared in general section [Read=1, "
        "number_of_packets=3]."}},
      {"count too high",
       Capture(2, Packet(1, "")),
       1,
       {"Read packets does not match number of packets declared in general section [Read=1, "
        "number_of_packets=2]."}},
      {"count missing",
       "<?xml version=\"1.0\"?><korinex_vantage_generic_snmp_trace_file version=\"1.0\"><general/><packets>" +
           Packet(1, "") + "</packets></korinex_vantage_generic_snmp_trace_file>",
       1,
       {"Read packets does not match number of packets declared in general section [Read=1, "
        "number_of_packets=-1]."}},
      {"size disagrees",
       Capture(1, Packet(1, "<community format=\"asc\" size=\"9\">public</community>")),
       1,
       {"Attribute length is not same as data length [IDX=1, TAG=community]."}},
      {"size missing",
       Capture(1, Packet(1, "<packet_pdu format=\"hex\">0x30 0x00</packet_pdu>")),
       1,
       {"Attribute length is not same as data length [IDX=1, TAG=packet_pdu]."}},
      {"bad hex",
       Capture(1, Packet(1, "<packet_pdu format=\"hex\" size=\"2\">0x3G 0x00</packet_pdu>")),
       1,
       {"Attribute length is not same as data length [IDX=1, TAG=packet_pdu]."}},
      {"64 KB message",
       Capture(1, Packet(1, "<packet_pdu format=\"hex\" size=\"65536\">" + hex + "</packet_pdu>")),
       1,
       {}},
      {"no packet elements", Capture(0, "<other/>"), 0, {}},
      {"negative idx",
       Capture(1, "<packet idx=\"-1\"/>"),
       0,
       {"Read packets does not match number of packets declared in general section [Read=0, "
        "number_of_packets=1]."}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path path = Path("hostile.vtmx");
    WriteText(path, c.document);
    TMonitorHook hook;
    bool ok = false;
    EXPECT_EQ(Load(path, hook, &ok), c.messages);
    // True for the whole table: these mistakes are reported, but they do not refuse the file as a
    // wrong root or version does.
    EXPECT_TRUE(ok);
    EXPECT_EQ(hook.GetDataCount(), c.loaded);
  }
}

TEST_F(CaptureFilesTest, LargeMessagesReloadWhole) {
  TMonitorHook hook;
  auto p = V2cResponse();
  std::vector<uint8_t> message(65536);
  // Because 7 is odd, i * 7 runs through all 256 byte values before it repeats; i = 37 gives 259,
  // stored as 3. A lost or doubled byte therefore shifts the pattern and is noticed.
  for (size_t i = 0; i < message.size(); ++i) message[i] = static_cast<uint8_t>(i * 7);
  TMonitorHookData::AssignOctets(p->pFPacket, message);
  TMonitorHookData::AssignOctets(p->pFCommunity,
                                 std::vector<uint8_t>(5000, 'c'));  // printable, 1000 and more
  // The hook owns the packet from here on and p is empty, so the comparison below takes the
  // original from the hook.
  hook.AddDataDescriptor(std::move(p));
  const fs::path path = Path("large.vtmx");
  ASSERT_TRUE(SaveMonitorXml(hook, path.string()));
  TMonitorHook loaded;
  EXPECT_TRUE(Load(path, loaded).empty());
  ASSERT_EQ(loaded.GetDataCount(), 1);
  ExpectSamePacket(*loaded.GetDataDescriptor(0), *hook.GetDataDescriptor(0));
}

}  // namespace
