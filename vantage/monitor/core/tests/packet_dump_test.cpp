// What the views show of a packet: the hex dump, the SNMPv3 parameter block
// (keys only when asked for), the decoded message with its retry rule, the
// decoder's absence and the decrypted form, and the packet list's column
// texts.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine_running.h"
#include "monitor/MonitorTexts.h"
#include "monitor/PacketDump.h"
#include "snmpvalues/TimeStamps.h"
#include "testsupport/ber_builder.h"
#include "testsupport/run_program.h"
#include "testsupport/temp_env.h"
#include "vault/vault.h"

namespace {

using kxber::Bytes;

// Byte i is the letter at i % 26, so offset 25 is Z and offset 26 is A again. The first byte is
// overwritten with 0x30, a BER sequence tag that also prints as the character 0. The size must be
// at least 1, because that byte is written without a check.
std::vector<uint8_t> Sequence(size_t n) {
  std::vector<uint8_t> bytes(n);
  for (size_t i = 0; i < n; ++i) bytes[i] = static_cast<uint8_t>(0x41 + i % 26);
  bytes[0] = 0x30;
  return bytes;
}

TEST(HexDumpTest, LinesOf32And33Bytes) {
  // No bytes give no lines at all, not even the size line.
  EXPECT_TRUE(HexDumpLines({}).empty());
  const auto b32 = Sequence(32);
  const auto lines32 = HexDumpLines(b32);
  // A size line, a blank line and one line for each 16 bytes: 32 bytes make 4 lines and 33 make 5.
  ASSERT_EQ(lines32.size(), 4u);
  // Sizes and offsets are shown in hex and then in decimal: 32 is 20 in hex.
  EXPECT_EQ(lines32[0], "  Size = 00020(000032)");
  EXPECT_EQ(lines32[1], "");
  EXPECT_EQ(lines32[2],
            "   1: 00000(000000)  30 42 43 44 45 46 47 48 49 4A 4B 4C 4D 4E 4F 50  0BCDEFGHIJKLMNOP");
  EXPECT_EQ(lines32[3],
            "   2: 00010(000016)  51 52 53 54 55 56 57 58 59 5A 41 42 43 44 45 46  QRSTUVWXYZABCDEF");
  auto b33 = Sequence(33);
  // A control character, to see that the character column shows a dot for what cannot be printed.
  b33[32] = 0x07;
  const auto lines33 = HexDumpLines(b33);
  ASSERT_EQ(lines33.size(), 5u);
  // The 15 missing bytes are filled with 15 * 3 = 45 blanks, so the character column starts at the
  // same place as on a full line. HexDumpLines must keep this, since the byte and line links count
  // in fixed columns.
  EXPECT_EQ(lines33[4], "   3: 00020(000032)  07 " + std::string(15 * 3, ' ') + " .");
  EXPECT_EQ(HexDumpLines(Sequence(44))[0], "  Size = 0002C(000044)");
}

// Fills in names, protocols and keys whatever the model and level are, so a line missing from the
// block is missing by rule and not for want of data. The context and the other clock fields are
// left unset and print as zero-length or 0.
std::unique_ptr<TMonitorHookData> V3Packet(int model, int level) {
  auto packet = std::make_unique<TMonitorHookData>();
  TMonitorHookData &p = *packet;
  p.nFSnmpProtocolVersion = 3;
  p.nFTlType = 3;
  p.nFTlDomain = 2;
  p.nFSecurityModel = model;
  p.nFSecurityLevel = level;
  TMonitorHookData::AssignOctets(p.pFSecurityName, Bytes{'u', 's', 'e', 'r'});
  TMonitorHookData::AssignOctets(p.pFSecurityEngineId, Bytes{0x80, 0x00, 0x1F});
  p.dwFLocalEngineBoots = 1234;
  // The value does not fit a signed 32-bit literal, hence the cast. It is the one that prints as
  // HMAC-MD5 with the note that the key is not localized.
  p.nFAuthProtocol = static_cast<int32_t>(0x80000002u);
  p.nFPrivProtocol = 3;
  // One plain key and one localized key, so both kinds of label can be seen from a single packet.
  TMonitorHookData::AssignOctets(p.pFAuthKey, Bytes{0xAA, 0xBB});
  TMonitorHookData::AssignOctets(p.pFPrivKeyLocalized, Bytes{0x01});
  return packet;
}

TEST(SnmpV3ParametersTest, BlocksByModelAndLevel) {
  EngineRunning engine;
  std::vector<std::string> lines;
  // At level 1 the block ends after the engine clocks: the packet does hold protocols and keys,
  // but neither shows.
  DumpSnmpV3Parameters(lines, *V3Packet(3, 1), false);
  const std::vector<std::string> level1 = {
      "SNMPv3 Message Parameters",
      "",
      "  Message Transport:            IPv6/TCP",
      "  Message Protocol:             SNMPv3",
      "",
      "  Security model:               USM (User-based Security Model)",
      "  Security level:               None",
      "  Context name:                 (zero-length)",
      "  Context engine ID:            (zero-length)",
      "  Security name:                user [75.73.65.72 (hex)]",
      "  Security engine ID:           80.00.1F (hex)",
      "  Local engine boots:           1234 [4D2 (hex)]",
      "  Local engine time:            0 [0 (hex)]",
      "  Remote engine boots:          0 [0 (hex)]",
      "  Remote engine Time:           0 [0 (hex)]",
      "",
  };
  // The whole block is compared, so the order of the lines, the blank ones and the padding after
  // the labels are part of what is fixed here.
  EXPECT_EQ(lines, level1);

  lines.clear();
  DumpSnmpV3Parameters(lines, *V3Packet(3, 3), false);
  EXPECT_NE(std::find(lines.begin(), lines.end(),
                      "  Authentication protocol:      HMAC-MD5 (key is not localized)"),
            lines.end());
  EXPECT_NE(std::find(lines.begin(), lines.end(), "  Privacy protocol:             CFB-AES-128"),
            lines.end());
  // Searches for the colon and the blank as well, because the protocol line itself contains "key
  // is not localized" and must not count as a shown key.
  for (const std::string &line : lines) EXPECT_EQ(line.find("key: "), std::string::npos) << line;

  lines.clear();
  DumpSnmpV3Parameters(lines, *V3Packet(3, 3), true);
  EXPECT_NE(std::find(lines.begin(), lines.end(), "  Authentication key:           AA.BB (hex)"),
            lines.end());
  EXPECT_NE(std::find(lines.begin(), lines.end(), "  Localized privacy key:        01 (hex)"), lines.end());

  lines.clear();
  DumpSnmpV3Parameters(lines, *V3Packet(2, 3), true);
  // With a model other than 3 the block stops one line after the model, even at level 3 and with
  // keys asked for.
  EXPECT_EQ(lines.size(), 7u);
  EXPECT_EQ(lines[5], "  Security model:               Unknown");
}

// Starts the engine and then loads the decoder for each test, so a test may unload the decoder
// without harm to the next one.
class DecodedPacketTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(SnmpStartup(nullptr, nullptr, nullptr, nullptr, nullptr), SNMPAPI_SUCCESS);
    ASSERT_TRUE(LoadProtocolDecoder());
  }
  // The result of the unload is ignored, since one of the tests has already unloaded the decoder
  // when this runs.
  void TearDown() override {
    (void)UnloadProtocolDecoder();
    SnmpCleanup();
  }
  kxtest::TempEnvironment env_;
};

TEST_F(DecodedPacketTest, LinesCarryTheirElementsBytes) {
  // A GetRequest (0xA0) with a single binding. On the wire 1 stands for SNMPv2c, while the
  // packet's own version field uses 2 for it.
  const Bytes message =
      kxber::CommunityMessage(1, "public", 0xA0, 77, {kxber::VarBind("1.3.6.1.2.1.1.5.0", kxber::Null())});
  std::vector<TDecodedLine> lines;
  TDecodeOptions options{2, false};
  ASSERT_TRUE(DumpDecodedPacket(lines, message, false, false, options));
  ASSERT_GT(lines.size(), 4u);
  EXPECT_EQ(lines[0].text, "Decoded SNMP Message");
  // Title, blank line, then the decoded lines, which carry their own running number from 0001 on.
  EXPECT_EQ(lines[2].text.substr(0, 6), "0001: ");
  const auto oidLine = std::find_if(lines.begin(), lines.end(), [](const TDecodedLine &l) {
    return l.text.find("Object ID") != std::string::npos;
  });
  ASSERT_NE(oidLine, lines.end());
  EXPECT_NE(oidLine->text.find("1.3.6.1.2.1.1.5.0"), std::string::npos);
  // The OID's content bytes: their offset and length lie inside the message.
  EXPECT_GT(TagLength(oidLine->tag), 0);
  // The tag packs the offset and the length of an element. The views use them to mark bytes in the
  // hex dump, so their sum must not pass the end of the message.
  EXPECT_LE(TagOffset(oidLine->tag) + TagLength(oidLine->tag), static_cast<int>(message.size()));
  // The text of a small message fits the first buffer, so the decoder is not called again.
  EXPECT_EQ(LastDecodeCalls().calls, 1);

  // The running number of OID lines.
  lines.clear();
  // The same message with names asked for: this is what adds the running number to the OID line.
  options.resolveOids = true;
  ASSERT_TRUE(DumpDecodedPacket(lines, message, false, false, options));
  const auto numbered = std::find_if(lines.begin(), lines.end(), [](const TDecodedLine &l) {
    return l.text.find("Object ID") != std::string::npos;
  });
  ASSERT_NE(numbered, lines.end());
  EXPECT_EQ(numbered->text.substr(numbered->text.size() - 3), " #1");
}

// Only the lines labelled "Object ID" are numbered: a string value or a
// community that reads "Object ID ..." is shown as it is.
TEST_F(DecodedPacketTest, OidNumbersCountOnlyTheObjectIdLabel) {
  // The community and the first value both begin with the label's own text. Numbering by a plain
  // search for "Object ID" would number those lines too and push the second binding past #2.
  const Bytes message = kxber::CommunityMessage(
      1, "Object ID", 0xA2, 77,
      {kxber::VarBind("1.3.6.1.2.1.1.1.0", kxber::Str("Object ID 1.3.6.1 of the box")),
       kxber::VarBind("1.3.6.1.2.1.1.5.0", kxber::Str("name"))});
  std::vector<TDecodedLine> lines;
  TDecodeOptions options{1, true};
  ASSERT_TRUE(DumpDecodedPacket(lines, message, false, false, options));
  std::vector<std::string> numbered;
  for (const TDecodedLine &l : lines) {
    // Collects each line that has a number mark, wherever it is, so a number on a wrong line makes
    // the count of two below fail.
    if (l.text.find(" #") != std::string::npos) numbered.push_back(l.text);
    // These two lines must still end in the blank that the decoder leaves there; an appended
    // number would take its place as the last character.
    if (l.text.find("Community") != std::string::npos || l.text.find("of the box") != std::string::npos)
      EXPECT_EQ(l.text.substr(l.text.size() - 1), " ") << l.text;
  }
  ASSERT_EQ(numbered.size(), 2u);
  EXPECT_NE(numbered[0].find("Object ID      1.3.6.1.2.1.1.1.0  #1"), std::string::npos) << numbered[0];
  EXPECT_NE(numbered[1].find("Object ID      1.3.6.1.2.1.1.5.0  #2"), std::string::npos) << numbered[1];
}

// A v1 trap's enterprise is named like the bindings' OIDs, without their
// running number.
TEST_F(DecodedPacketTest, TrapEnterpriseIsNamed) {
  // Stays empty until a file is found. The search tests for that before each candidate, so the
  // first hit wins and later folders do not replace it.
  std::filesystem::path smi;
  for (const std::string &folder : kxtest::MibCorpusFolders())
    for (const char *name : {"SNMPv2-SMI.mib", "SNMPv2-SMI.txt"})
      if (smi.empty() && std::filesystem::exists(std::filesystem::path(folder) / name))
        smi = std::filesystem::path(folder) / name;
  if (smi.empty()) {
    // On a CI run a missing corpus is a failure, so the test cannot drop out unnoticed there;
    // elsewhere it is skipped. The variable is tested for null first, because a string cannot be
    // made from a null pointer.
    if (getenv("CI") && std::string(getenv("CI")) == "true") FAIL() << "no SNMPv2-SMI in the MIB corpus";
    GTEST_SKIP() << "the MIB corpus (erlang-snmp, snmp-mibs) is not installed";
  }
  // Source and output lie in the test's own environment, so the compiler sees one module and the
  // corpus is left untouched.
  std::filesystem::create_directories(env_.Path("src"));
  std::filesystem::copy_file(smi, env_.Path("src") / smi.filename());
  (void)kxtest::CompileWithAnvil((kxtest::BinaryDir() / "anvil").string(), env_.Path("src"),
                                 env_.Path("out"));
  // Loaded by its file: the database library reads the registrations of the
  // first environment of the process.
  const std::string database = "SmiFile:" + (env_.Path("out") / "SNMPv2-SMI.smidb").string();
  // The compiler's result is discarded above, so this load is the check that the database was
  // written and can be read.
  ASSERT_TRUE(VltLoadModule(database.c_str())) << VltGetLastError();
  // The enterprise comes from the builder and is expected as 1.3.6.1.4.1.8072. The binding lies
  // one number deeper, so both are named through "enterprises" and differ only in the running
  // number.
  const Bytes message = kxber::V1Trap(6, 17, 1234, {kxber::VarBind("1.3.6.1.4.1.8072.1", kxber::Int(5))});
  std::vector<TDecodedLine> lines;
  TDecodeOptions options{2, true};
  ASSERT_TRUE(DumpDecodedPacket(lines, message, true, false, options));
  std::vector<std::string> texts;
  for (const TDecodedLine &l : lines) texts.push_back(l.text);
  // Gives the first line with the label, or an empty text if there is none, so a missing line
  // fails a check with a message instead of reading past the end.
  const auto line = [&](const char *label) {
    const auto it = std::find_if(texts.begin(), texts.end(),
                                 [&](const std::string &t) { return t.find(label) != std::string::npos; });
    return it == texts.end() ? std::string() : *it;
  };
  const std::string enterprise = line("Enterprise OID");
  EXPECT_NE(enterprise.find("1.3.6.1.4.1.8072  (enterprises.8072)"), std::string::npos) << enterprise;
  // An empty text would pass this too; it means something only because the check before it has
  // found the line.
  EXPECT_EQ(enterprise.find('#'), std::string::npos) << enterprise;
  EXPECT_NE(line("Object ID").find("(enterprises.8072.1) #1"), std::string::npos) << line("Object ID");
  // TearDown does not unload modules, so it is done here; otherwise a later test could see names
  // where it expects bare numbers.
  VltUnloadAllModules();
}

TEST_F(DecodedPacketTest, LargeOutputIsDecodedInASecondCallWithTheSizeAskedFor) {
  std::vector<Bytes> bindings;
  Bytes list;
  // Each binding takes about 57 bytes, some 23 KB in all. The decoded text is far longer than
  // that, which is what outgrows the first buffer.
  for (int i = 0; i < 400; ++i) {
    const Bytes vb =
        kxber::VarBind("1.3.6.1.2.1.2.2.1.2." + std::to_string(i), kxber::Str(std::string(40, 'x')));
    list.insert(list.end(), vb.begin(), vb.end());
  }
  // Request id, error status and error index come before the list in a response (0xA2); both error
  // fields are zero.
  const Bytes pdu =
      kxber::Tlv(0xA2, kxber::Cat({kxber::Int(5), kxber::Int(0), kxber::Int(0), kxber::Tlv(0x30, list)}));
  const Bytes message = kxber::Tlv(0x30, kxber::Cat({kxber::Int(1), kxber::Str("public"), pdu}));
  ASSERT_LT(message.size(), 65536u);
  std::vector<TDecodedLine> lines;
  TDecodeOptions options{2, false};
  ASSERT_TRUE(DumpDecodedPacket(lines, message, false, false, options));
  const TDecodeCallLog calls = LastDecodeCalls();
  // The first call finds the buffer too small and the second uses the size it was told. The size
  // therefore lies strictly between the first and the largest one: neither a repeat of the first
  // nor a jump to the maximum.
  EXPECT_EQ(calls.calls, 2);
  EXPECT_GT(calls.lastOutputSize, kDecodeFirstBufferSize);
  EXPECT_LT(calls.lastOutputSize, kDecodeLargestBufferSize);
  // More than two lines for each of the 400 bindings, so the text was not cut off at the first
  // buffer's size.
  EXPECT_GT(lines.size(), 800u);
}

TEST_F(DecodedPacketTest, ModesAndRefusals) {
  const Bytes message = kxber::CommunityMessage(0, "public", 0xA1, 1, {});
  std::vector<TDecodedLine> lines;
  // Mode 0 switches decoding off. That counts as success: the notice and a blank line take the
  // place of the title and the decoded lines.
  TDecodeOptions off{0, true};
  ASSERT_TRUE(DumpDecodedPacket(lines, message, false, false, off));
  EXPECT_EQ(lines, (std::vector<TDecodedLine>{{kDecoderDisabled, 0}, {"", 0}}));
  lines.clear();
  TDecodeOptions odd{7, false};
  EXPECT_TRUE(DumpDecodedPacket(lines, message, false, false, odd));
  // An unknown mode is replaced by 1 and written back into the caller's options, so the caller
  // goes on with a valid mode.
  EXPECT_EQ(odd.decodingMode, 1);
  lines.clear();
  // A BER null, well formed in itself but not the sequence that an SNMP message has to be.
  const Bytes junk = {0x05, 0x00};
  EXPECT_FALSE(DumpDecodedPacket(lines, junk, false, false, odd));
  // The title and the blank line are already in the list when the decoder refuses. The caller has
  // to add the error text, as DumpPacket does in the next test.
  EXPECT_EQ(lines, (std::vector<TDecodedLine>{{"Decoded SNMP Message", 0}, {"", 0}}));
}

TEST_F(DecodedPacketTest, DumpOfAPacketWithAndWithoutTheDecoder) {
  TMonitorHookData p;
  p.nFSnmpProtocolVersion = 2;
  TMonitorHookData::AssignOctets(p.pFPacket, kxber::CommunityMessage(1, "public", 0xA0, 9, {}));
  TPacketDumpOptions options;
  options.showDecrypted = true;  // no decrypted PDU: the message as it is
  TPacketDump dump = DumpPacket(p, options);
  ASSERT_GE(dump.hex.size(), 4u);
  // DumpPacket puts its own title before the lines of HexDumpLines, so the dump's data starts
  // further down than in the bare hex dump.
  EXPECT_EQ(dump.hex[0], "SNMP Message");
  EXPECT_EQ(dump.decoded[0].text, "Decoded SNMP Message");

  TMonitorHookData::AssignOctets(p.pFPacket, Bytes{0x05, 0x00});
  dump = DumpPacket(p, options);
  EXPECT_EQ(dump.decoded.back().text, "");
  // The error text is the last but one line, because each decoded block closes with a blank line.
  EXPECT_EQ(dump.decoded[dump.decoded.size() - 2].text, kDecodingError);

  (void)UnloadProtocolDecoder();
  dump = DumpPacket(p, options);
  // Without the decoder there is no title, only the notice and two blank lines. The hex dump does
  // not depend on the decoder and stays as it was.
  EXPECT_EQ(dump.decoded, (std::vector<TDecodedLine>{{kDecoderNotLoaded, 0}, {"", 0}, {"", 0}}));
  EXPECT_EQ(dump.hex[0], "SNMP Message");
  options.displayHexDump = false;
  // Switched off, the hex part is fully empty: the title goes with it.
  EXPECT_TRUE(DumpPacket(p, options).hex.empty());
}

TEST(DecryptedMessageTest, ScopedPduReplacesTheCiphertext) {
  EngineRunning engine;
  TMonitorHookData p;
  // The ciphertext is a whole octet string element: 24 bytes and a 2-byte header make 26. The
  // scoped PDU is 6 bytes, a sequence of two empty strings.
  const Bytes cipher = kxber::Tlv(0x04, Bytes(24, 0xEE));
  const Bytes scoped = kxber::Seq({kxber::Str(""), kxber::Str("")});
  // Eight bytes stand for everything before the ciphertext. The length 0x20 is 32: the other 6 of
  // them plus the 26 of the ciphertext.
  TMonitorHookData::AssignOctets(p.pFPacket, Bytes{0x30, 0x20, 1, 2, 3, 4, 5, 6});
  auto message = TMonitorHookData::Bytes(p.pFPacket);
  // The eight bytes are copied out before the packet is assigned anew with the ciphertext behind
  // them.
  Bytes whole(message.begin(), message.end());
  whole.insert(whole.end(), cipher.begin(), cipher.end());
  TMonitorHookData::AssignOctets(p.pFPacket, whole);
  EXPECT_TRUE(DecryptedMessage(p).empty());  // no decrypted PDU
  TMonitorHookData::AssignOctets(p.pFEncryptedPdu, cipher);
  TMonitorHookData::AssignOctets(p.pFDecryptedPdu, scoped);
  const std::vector<uint8_t> opened = DecryptedMessage(p);
  // The message keeps its length of 8 + 26 = 34, so the lengths in its outer headers still hold.
  // The PDU fills offsets 8 to 13 and zeros fill 14 to 33.
  ASSERT_EQ(opened.size(), whole.size());
  EXPECT_TRUE(std::equal(scoped.begin(), scoped.end(), opened.begin() + 8));
  EXPECT_TRUE(std::all_of(opened.begin() + 8 + static_cast<long>(scoped.size()), opened.end(),
                          [](uint8_t b) { return b == 0; }));
  // A decrypted PDU longer than the ciphertext is not put in.
  TMonitorHookData::AssignOctets(p.pFDecryptedPdu, Bytes(40, 1));
  // 40 bytes against the 26 of the ciphertext: the result is empty and not a shortened PDU.
  EXPECT_TRUE(DecryptedMessage(p).empty());
}

TEST(ColumnTextsTest, TwentyTwoColumns) {
  EngineRunning engine;
  // Fixed formats, so the expected texts do not depend on the machine's regional settings.
  SetFormatSettings({"%Y-%m-%d", "%H:%M:%S"});
  struct Row {
    int direction, version, type, tlType, tlDomain;
    uint32_t time;
    // Carries the milliseconds, which count only when 0x400 is set: 0x400 | 42 gives .042, while a
    // plain 5 leaves the time without them. A value of 1000 prints as .000.
    int32_t reserved1;
    size_t size;
    bool v1Trap;
    TMonitorColumnTexts expected;
  };
  // 86400 + 3661 seconds is one day, one hour, one minute and one second, shown without a time
  // zone shift. A time of 0 leaves date and time empty even with milliseconds set. The last column
  // shows at most 16 bytes: 10 bytes print whole, 17 print as 16 and an ellipsis.
  const Row rows[] = {
      {1,
       2,
       161,
       1,
       1,
       86400 + 3661,
       0x400 | 42,
       10,
       false,
       {"",           ">",
        "1970-01-02", "01:01:01.042",
        "SNMPv2c",    "GetNext",
        "10.0.0.1",   "1024",
        "10.0.0.2",   "161",
        "IP/UDP",     "public",
        "7",          "",
        "0",          "0",
        "",           "",
        "",           "",
        "10",         "30.42.43.44.45.46.47.48.49.4A (hex)"}},
      {9,
       3,
       165,
       3,
       2,
       0,
       0x400 | 5,
       17,
       false,
       {"",         "|| Timeout (Message not sent to the network)",
        "",         "",
        "SNMPv3",   "GetBulk",
        "10.0.0.1", "1024",
        "10.0.0.2", "161",
        "IPv6/TCP", "",
        "7",        "99",
        "",         "",
        "2",        "10",
        "",         "",
        "17",       "30.42.43.44.45.46.47.48.49.4A.4B.4C.4D.4E.4F.50 ... (hex)"}},
      {6, 1, 164, 2, 1, 1, 0x3E8 | 0x400, 3, true, {"",           "< Retransmit",
                                                    "1970-01-01", "00:00:01.000",
                                                    "SNMPv1",     "Trap (v1)",
                                                    "10.0.0.1",   "1024",
                                                    "10.0.0.2",   "161",
                                                    "IPX",        "public",
                                                    "",           "",
                                                    "",           "",
                                                    "",           "",
                                                    "6",          "1",
                                                    "3",          "30.42.43 (hex)"}},
      {3, 4, 170, 9, 9, 5, 5, 1, false, {"",         "?",    "1970-01-01", "00:00:05", "Unknown", "Unknown",
                                         "10.0.0.1", "1024", "10.0.0.2",   "161",      "Unknown", "public",
                                         "7",        "",     "0",          "0",        "",        "",
                                         "",         "",     "1",          "30 (hex)"}},
  };
  // The ids, the bulk numbers, the trap types and the community are the same for every row. An
  // empty text therefore shows that the column is hidden by version or type: the message id
  // appears for version 3 alone, the bulk numbers for GetBulk, the trap types for the v1 trap.
  for (const Row &r : rows) {
    TMonitorHookData p;
    p.nFDirection = r.direction;
    p.nFSnmpProtocolVersion = r.version;
    p.nFSnmpPacketType = r.type;
    p.nFTlType = r.tlType;
    p.nFTlDomain = r.tlDomain;
    p.dwFDateTime = r.time;
    p.nFReserved1 = r.reserved1;
    p.bFSnmpV1Trap = r.v1Trap;
    p.dwFRequestId = 7;
    p.dwFMessageId = 99;
    p.nFNonRepeaters = 2;
    p.nFMaxRepetitions = 10;
    p.nFTrapGenericType = 6;
    p.nFTrapSpecificType = 1;
    p.nFSourcePort = 1024;
    p.nFDestPort = 161;
    TMonitorHookData::AssignOctets(p.pFSourceAddress, Bytes{'1', '0', '.', '0', '.', '0', '.', '1'});
    TMonitorHookData::AssignOctets(p.pFDestAddress, Bytes{'1', '0', '.', '0', '.', '0', '.', '2'});
    TMonitorHookData::AssignOctets(p.pFCommunity, Bytes{'p', 'u', 'b', 'l', 'i', 'c'});
    TMonitorHookData::AssignOctets(p.pFPacket, Sequence(r.size));
    TMonitorColumnTexts texts;
    ASSERT_TRUE(MonitorHookDataToString(p, texts));
    // Compared one column at a time, so that a failure names the column's header.
    for (int c = 0; c < kMonitorColumnCount; ++c)
      EXPECT_EQ(texts[static_cast<size_t>(c)], r.expected[static_cast<size_t>(c)])
          << MonitorColumnInfo(c).header << " of direction " << r.direction;
  }
  // A 12-hour format takes the milliseconds before its AM/PM marker.
  SetFormatSettings({"%Y-%m-%d", "%I:%M:%S %p"});
  std::string date, time;
  // 13 * 3600 is 13:00, which the 12-hour format shows as 01 PM.
  MonitorDateTimeTexts(13 * 3600, 0x400 | 7, date, time);
  EXPECT_EQ(time, "01:00:00.007 PM");
  // A custom format longer than a line prints whole, not as nothing.
  const std::string words(300, '-');
  SetFormatSettings({words + "%Y", "%H:%M:%S" + words});
  MonitorDateTimeTexts(13 * 3600, 0x400 | 7, date, time);
  EXPECT_EQ(date.substr(0, 300), words);
  // 300 dashes and the four digits of the year.
  EXPECT_EQ(date.size(), 304u);
  // Only the start and the unbroken run of dashes are checked; where the milliseconds go in such a
  // format is left open.
  EXPECT_EQ(time.substr(0, 8), "13:00:00");
  EXPECT_NE(time.find(words), std::string::npos);
  // The format settings outlive the test, so the regional ones are put back for whatever runs
  // next.
  SetFormatSettings(RegionalFormatSettings());
}

}  // namespace
