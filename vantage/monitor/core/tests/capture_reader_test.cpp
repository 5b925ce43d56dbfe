// The ".vtmx" reader streams the document; it must read every document as
// the document tree does: the same packets field by field, the same
// messages, the same documents refused. A table of tricky documents
// (comments, CDATA, entities, processing instructions, nested and repeated
// elements, numbers and octets at their limits, broken documents) is read
// both ways and against the packets expected.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "engine_running.h"
#include "monitor/CaptureFiles.h"

namespace fs = std::filesystem;

namespace {

// Every field of a packet that differs from a new packet's, as
// "name=value" in the order the file has them; octets as text when
// printable, else as hex.
std::string Describe(const TMonitorHookData &p) {
  // Turns a packet into one line that can be compared and printed. A field that is zero or empty
  // is left out, so a value that was refused and one that was absent look the same. A field that
  // is not listed here is not compared at all, so a new packet field needs its own line.
  std::string out;
  auto add = [&out](const char *name, const std::string &value) {
    out += (out.empty() ? "" : " ") + std::string(name) + "=" + value;
  };
  // The 64-bit parameter holds signed and unsigned 32-bit fields alike: a request id of 0xFFFFFFFF
  // prints as 4294967295 and a port of -2147483648 keeps its sign.
  auto number = [&add](const char *name, int64_t value) {
    if (value) add(name, std::to_string(value));
  };
  auto octets = [&add](const char *name, const smiOCTETS &o) {
    if (!o.len) return;
    std::string text;
    // One byte outside 0x20 to 0x7E turns the whole value into hex, so the two bytes C3 and A9
    // print as C3A9 and text is not mixed with hex inside a value.
    bool printable = true;
    for (uint8_t b : TMonitorHookData::Bytes(o)) printable = printable && b >= 0x20 && b < 0x7F;
    static const char kHex[] = "0123456789ABCDEF";
    // In hex each byte takes two digits, high half first, so 0x0A gives "0A" and the byte limits
    // stay readable without separators.
    for (uint8_t b : TMonitorHookData::Bytes(o))
      text += printable ? std::string(1, static_cast<char>(b)) : std::string{kHex[b >> 4], kHex[b & 15]};
    add(name, text);
  };
  number("time_unix", p.dwFDateTime);
  // The element <time_unix_th> ends up in this field together with its flag, so 999 milliseconds
  // show as 2023, which is 999 + 1024.
  number("reserved1", p.nFReserved1);
  octets("packet_pdu", p.pFPacket);
  octets("packet_encrypted_pdu", p.pFEncryptedPdu);
  octets("packet_decrypted_pdu", p.pFDecryptedPdu);
  number("packet_decrypted_pdu_offset", p.nFDecryptedPduOffset);
  number("auth_priv_error", p.nFAuthPrivError);
  octets("community", p.pFCommunity);
  number("direction", p.nFDirection);
  number("snmp_protocol_version", p.nFSnmpProtocolVersion);
  number("snmp_pdu_type", p.nFSnmpPacketType);
  number("transport_type", p.nFTlType);
  octets("dst_address", p.pFDestAddress);
  number("dst_port", p.nFDestPort);
  octets("src_address", p.pFSourceAddress);
  number("src_port", p.nFSourcePort);
  number("security_model", p.nFSecurityModel);
  number("security_level", p.nFSecurityLevel);
  number("local_engine_boots", p.dwFLocalEngineBoots);
  number("local_engine_time", p.dwFLocalEngineTime);
  number("remote_engine_boots", p.dwFRemoteEngineBoots);
  number("remote_engine_time", p.dwFRemoteEngineTime);
  octets("context_name", p.pFContextName);
  octets("context_engine_id", p.pFContextEngineId);
  octets("security_name", p.pFSecurityName);
  octets("security_engine_id", p.pFSecurityEngineId);
  octets("local_security_engine_id", p.pFLocalSecurityEngineId);
  number("auth_protocol", p.nFAuthProtocol);
  // The keys are listed too, so a reader that filled one in from a file would show it here.
  octets("auth_protocol_data", p.pFAuthKey);
  octets("auth_protocol_loc_data", p.pFAuthKeyLocalized);
  number("priv_protocol", p.nFPrivProtocol);
  octets("priv_protocol_data", p.pFPrivKey);
  octets("priv_protocol_loc_data", p.pFPrivKeyLocalized);
  // The two flags go through number as 0 or 1, so false is left out like any other zero.
  number("v1_trap", p.bFSnmpV1Trap);
  number("retransmit", p.bFRetransmit);
  number("request_id", p.dwFRequestId);
  number("message_id", p.dwFMessageId);
  number("non_repeaters", p.nFNonRepeaters);
  number("max_repetitions", p.nFMaxRepetitions);
  number("error_status", p.nFErrorStatus);
  number("error_index", p.nFErrorIndex);
  number("v1_trap_generic_type", p.nFTrapGenericType);
  number("v1_trap_specific_type", p.nFTrapSpecificType);
  number("v1_trap_time_stamp", p.dwFTrapTimeStamp);
  // Joined with dots and left out when there are no numbers, which is how an identifier that could
  // not be read, such as "1..3", appears.
  std::string oid;
  for (smiUINT32 i = 0; i < p.pFTrapEnterpriseOid.len; ++i)
    oid += (i ? "." : "") + std::to_string(p.pFTrapEnterpriseOid.ptr[i]);
  if (!oid.empty()) add("v1_trap_enterprise_oid", oid);
  octets("v1_trap_agent_address", p.pFTrapAddress);
  number("tl_domain", p.nFTlDomain);
  number("reserved2", p.nFReserved2);
  octets("reserved3", p.pFReserved3);
  // The dash stands for a packet with nothing set. It keeps an empty packet visible in the list
  // and different from no packet.
  return out.empty() ? "-" : out;
}

// What one reading gave: accepted or not, the packets, the messages.
struct TReading {
  // The defaulted comparison covers all three members, and the order of packets and messages
  // counts. For a refused document the vectors must match as well, so {false, {}, {}} also says
  // that no packet and no message came out.
  bool ok = false;
  std::vector<std::string> packets;
  std::vector<std::string> messages;
  bool operator==(const TReading &) const = default;
};

// GoogleTest finds this operator and uses it to print both readings when they differ; without it a
// failure would show raw bytes.
std::ostream &operator<<(std::ostream &os, const TReading &r) {
  os << (r.ok ? "accepted" : "refused");
  for (const std::string &p : r.packets) os << "\n  packet: " << p;
  for (const std::string &m : r.messages) os << "\n  message: " << m;
  return os;
}

// Both ways of reading end here, so their packets are described by the same code and a difference
// can only come from the readers.
TReading Reading(bool ok, const std::vector<std::unique_ptr<TMonitorHookData>> &packets,
                 std::vector<std::string> messages) {
  TReading r{ok, {}, std::move(messages)};
  for (const auto &p : packets) r.packets.push_back(Describe(*p));
  return r;
}

// The document tree's reading.
TReading ReadAsTree(const std::string &xml) {
  // Parses the whole text in memory first. The conditions run in order and stop at the first
  // failure, so ReadMonitorXmlDocument does not see a document that failed to load, and a broken
  // text gives a refusal with no packets.
  std::vector<std::unique_ptr<TMonitorHookData>> packets;
  std::vector<std::string> messages;
  TXmlDocument document(QuillCreateDocument());
  const bool ok = document &&
                  QuillLoadFromBufA(document.Doc(), xml.data(), static_cast<DWORD>(xml.size())) == 1 &&
                  ReadMonitorXmlDocument(document, packets, [&](const std::string &m) { messages.push_back(m); });
  return Reading(ok, packets, messages);
}

// The streaming reading, of a file as the window loads it.
TReading ReadAsStream(const fs::path &path) {
  // Needs a path and not a text, because the streaming reader opens the file itself; the tests put
  // the text on disk with Write first.
  std::vector<std::unique_ptr<TMonitorHookData>> packets;
  std::vector<std::string> messages;
  const bool ok = ReadMonitorXml(path.string(), packets, [&](const std::string &m) { messages.push_back(m); });
  return Reading(ok, packets, messages);
}

constexpr char kRootStart[] = "<korinex_vantage_generic_snmp_trace_file version=\"1.0\">";
constexpr char kRootEnd[] = "</korinex_vantage_generic_snmp_trace_file>";

// A capture document declaring count packets, with an optional DTD subset.
std::string Doc(int count, const std::string &packets, const std::string &dtd = "") {
  // The DOCTYPE has to stand before the root element, so it comes first when a subset is given.
  // The two comments between the sections are there for both readers to pass over.
  return (dtd.empty() ? "" : "<!DOCTYPE korinex_vantage_generic_snmp_trace_file [" + dtd + "]>") + kRootStart +
         "<!-- General --><general><number_of_packets>" + std::to_string(count) +
         "</number_of_packets></general><!-- Packets --><packets>" + packets + "</packets>" + kRootEnd;
}

// A declared count of -1 is the form for a file whose count could not be found.
std::string CountMessage(int read, int declared) {
  return "Read packets does not match number of packets declared in general section [Read=" +
         std::to_string(read) + ", number_of_packets=" + std::to_string(declared) + "].";
}

// The idx is the packet's number in the file, counted from 1.
std::string SizeMessage(int idx, const std::string &tag) {
  return "Attribute length is not same as data length [IDX=" + std::to_string(idx) + ", TAG=" + tag + "].";
}

class CaptureReaderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    QuillInit();
    folder_ = fs::path(running_.env.Root()) / "reader";
    fs::create_directories(folder_);
  }
  // Writes to the same path each time and replaces the earlier text, so a returned path is good
  // only until the next call. The temporary stream is closed before the function returns.
  fs::path Write(const std::string &xml) const {
    const fs::path path = folder_ / "capture.vtmx";
    std::ofstream(path, std::ios::binary | std::ios::trunc) << xml;
    return path;
  }

  EngineRunning running_;
  fs::path folder_;
};

// Runs each document through both readers. The tree's result is held against the table and the
// stream's against the tree, so the output shows whether the table is wrong for both or the stream
// differs alone.
TEST_F(CaptureReaderTest, StreamReadsEveryDocumentAsTheTreeDoes) {
  // A std::string copy, because two character arrays cannot be joined with +.
  const std::string head = std::string(kRootStart);
  struct Case {
    const char *name;
    // The whole document, so a case can break parts that Doc would get right: the root, the
    // version, the XML declaration or the order of the sections.
    std::string xml;
    // In the numbers case, 4294967297 wraps to 1 and "$10" reads as hexadecimal 16. A blank is
    // accepted before a number but not after it, so "165 " gives 0, and so do 2147483648 and a
    // bare "0x". The milliseconds stop at 999: 1000 leaves the field unset. For flags, " TRUE "
    // counts as true but "1 " does not.
    TReading expected;
  };
  // The first case shows how text is put together: "pub" from the entity, "l", "i<" from the CDATA
  // section, "C" from the character reference, "&" from the nested element and "<" make publi<C&<,
  // nine bytes. In the octets case a wrong size does not drop the value: dst_address keeps its two
  // bytes and gives a message, while malformed hex gives the message and no value. The file broken
  // after its packets has a wrong size in it, yet no message is expected: nothing may be handed
  // out before the end of the document has been seen.
  const Case cases[] = {
      {"texts: comments left out; CDATA, entities, character references and nested elements in",
       Doc(1,
           "<packet idx=\"1\"><community format=\"asc\" size=\"9\">&pub;<!-- c -->l<![CDATA[i<]]>&#x43;"
           "<i>&amp;</i>&lt;</community><direction>1<!-- 9 --><b>2</b><?pi 7?></direction>"
           "<request_id><![CDATA[3]]></request_id></packet>",
           "<!ENTITY pub \"pub\">"),
       {true, {"community=publi<C&< direction=12 request_id=3"}, {}}},
      {"the first node of a name: entity references and processing instructions count for numbers, "
       "only elements for octets",
       Doc(1,
           "<packet idx=\"1\">&direction;<direction>5</direction><?request_id 9?><request_id>4</request_id>"
           "<?community x?>&community;<community format=\"asc\" size=\"2\">ok</community>"
           "<community format=\"asc\" size=\"2\">no</community>"
           "<retransmit>true</retransmit><retransmit>false</retransmit><?v1_trap?><v1_trap>true</v1_trap>"
           "</packet>",
           "<!ENTITY direction \"7\"><!ENTITY community \"zz\">"),
       {true, {"community=ok direction=7 retransmit=1 request_id=9"}, {}}},
      {"packets inside an entity reference or another element are not the list's; numbering goes on",
       Doc(2,
           "<packet idx=\"1\"/>&more;<x><packet idx=\"2\"/></x><packet idx=\"2\"><direction>3</direction>"
           "<packet idx=\"3\"/></packet>text<?packet?>",
           "<!ENTITY more '<packet idx=\"2\"><direction>9</direction></packet>'>"),
       {true, {"-", "direction=3"}, {}}},
      {"packets listed in an entity reference named \"packets\"",
       "<!DOCTYPE korinex_vantage_generic_snmp_trace_file [<!ENTITY packets '<packet idx=\"1\">"
       "<direction>4</direction></packet>'>]>" + head +
           "<general><number_of_packets>1</number_of_packets></general>&packets;" + kRootEnd,
       {true, {"direction=4"}, {}}},
      {"a wrong number ends the list; a packet without its number reads as none",
       Doc(3, "<packet idx=\"1\"/><packet/><packet idx=\"3\"/><packet idx=\" 2\"/><packet idx=\"0x3\"/>"),
       {true, {"-", "-", "-"}, {}}},
      {"the number from the DTD's default attribute",
       Doc(1, "<packet><direction>2</direction></packet>", "<!ATTLIST packet idx CDATA \"1\">"),
       {true, {"direction=2"}, {}}},
      {"the first \"packets\" is a processing instruction: no packets",
       head + "<general><number_of_packets>1</number_of_packets></general><?packets x?><packets>"
              "<packet idx=\"1\"/></packets>" + kRootEnd,
       {true, {}, {CountMessage(0, 1)}}},
      {"the first \"general\" is a processing instruction: no count",
       head + "<?general?><general><number_of_packets>1</number_of_packets></general><packets>"
              "<packet idx=\"1\"/></packets>" + kRootEnd,
       {true, {"-"}, {CountMessage(1, -1)}}},
      {"\"general\" after \"packets\", the count an entity reference, a second count ignored",
       "<!DOCTYPE korinex_vantage_generic_snmp_trace_file [<!ENTITY number_of_packets \"2\">]>" + head +
           "<packets><packet idx=\"1\"/><packet idx=\"2\"/></packets><general>&number_of_packets;"
              "<number_of_packets>1</number_of_packets></general><general/>" + kRootEnd,
       {true, {"-", "-"}, {}}},
      {"numbers: hexadecimal, blanks, limits",
       Doc(1,
           "<packet idx=\"1\"><time_unix>4294967297</time_unix><time_unix_th>999</time_unix_th>"
           "<direction>$10</direction><snmp_protocol_version> 0x3</snmp_protocol_version>"
           "<snmp_pdu_type>165 </snmp_pdu_type><dst_port>2147483648</dst_port><src_port>-2147483648</src_port>"
           "<request_id>-1</request_id><message_id>+7</message_id><error_status>0x</error_status>"
           "<v1_trap> TRUE </v1_trap><retransmit>1 </retransmit>"
           "<v1_trap_enterprise_oid>1.3.6.1.4294967295</v1_trap_enterprise_oid></packet>"
           "<packet idx=\"2\"><time_unix_th>1000</time_unix_th><v1_trap_enterprise_oid>1..3"
           "</v1_trap_enterprise_oid><retransmit>1</retransmit></packet>"),
       {true,
        {"time_unix=1 reserved1=2023 direction=16 snmp_protocol_version=3 src_port=-2147483648 v1_trap=1 "
         "request_id=4294967295 message_id=7 v1_trap_enterprise_oid=1.3.6.1.4294967295",
         "retransmit=1"},
        {CountMessage(2, 1)}}},
      {"octets: forms, sizes and what fails",
       Doc(1,
           "<packet idx=\"1\"><packet_pdu format=\"hex\" size=\"3\">0x30 0xa 0X0F</packet_pdu>"
           "<packet_encrypted_pdu format=\"hex\" size=\"1\">0x30 </packet_encrypted_pdu>"
           "<packet_decrypted_pdu format=\"\" size=\"0\">ab</packet_decrypted_pdu>"
           "<community size=\"0x2\">ok</community><dst_address format=\"asc\" size=\"3\">\xC3\xA9"
           "</dst_address><src_address format=\"asc\" size=\" 0\"></src_address>"
           "<context_name format=\"asc\">x</context_name><security_name format=\"hex\" size=\"0\">"
           "0x</security_name><security_engine_id format=\"hex\" size=\"1\">0xZZ</security_engine_id>"
           "<auth_protocol_data format=\"asc\" size=\"0\"/></packet>"),
       {true,
        {"packet_pdu=300A0F community=ok dst_address=C3A9 context_name=x"},
        {SizeMessage(1, "packet_encrypted_pdu"), SizeMessage(1, "dst_address"), SizeMessage(1, "context_name"),
         SizeMessage(1, "security_engine_id")}}},
      {"names with a namespace prefix are other names",
       Doc(1, "<packet idx=\"1\" xmlns:x=\"urn:x\"><x:direction>5</x:direction><direction>6</direction></packet>"),
       {true, {"direction=6"}, {}}},
      {"whitespace the DTD marks as ignorable",
       Doc(1, "<packet idx=\"1\"><community format=\"asc\" size=\"5\">\n <b>ab</b> </community></packet>",
           "<!ELEMENT community (b)*><!ELEMENT b (#PCDATA)>"),
       {true, {"community=0A20616220"}, {}}},  // kept as text
      {"an XML declaration of version 1.1", "<?xml version=\"1.1\"?>" + Doc(1, "<packet idx=\"1\"/>"),
       {true, {"-"}, {}}},
      {"an XML declaration of another version", "<?xml version=\"1.2\"?>" + Doc(1, "<packet idx=\"1\"/>"),
       {false, {}, {}}},
      {"no \"packets\"", head + "<general/>" + kRootEnd, {false, {}, {}}},
      {"no \"general\"", head + "<packets><packet idx=\"1\"/></packets>" + kRootEnd, {false, {}, {}}},
      {"another version",
       "<korinex_vantage_generic_snmp_trace_file version=\"1.0 \"><general/><packets/>"
       "</korinex_vantage_generic_snmp_trace_file>",
       {false, {}, {}}},
      {"another root", "<korinex_vantage_agent_snapshot version=\"1.0\"><general/><packets/>"
                       "</korinex_vantage_agent_snapshot>",
       {false, {}, {}}},
      {"broken after its packets",
       head + "<general/><packets><packet idx=\"1\"><community size=\"1\">ab</community></packet></packets>",
       {false, {}, {}}},
      {"an undeclared entity", Doc(1, "<packet idx=\"1\">&nothing;</packet>"), {false, {}, {}}},
      {"an undeclared namespace prefix", Doc(1, "<packet idx=\"1\"><x:a/></packet>"), {false, {}, {}}},
      {"not XML", "packets", {false, {}, {}}},
  };
  for (const Case &c : cases) {
    // Names the case in a failure, since the checks are on the same lines for the whole table.
    SCOPED_TRACE(c.name);
    const TReading tree = ReadAsTree(c.xml);
    EXPECT_EQ(tree, c.expected);
    // Compared with the tree's reading and not with c.expected, as the rule under test is that
    // both readers agree.
    EXPECT_EQ(ReadAsStream(Write(c.xml)), tree);
  }
}

// A long text of characters outside the Basic Multilingual Plane reaches
// the stream reader in pieces; no character is split between two pieces.
TEST_F(CaptureReaderTest, LongTextsOutsideTheBmpReadWhole) {
  std::string text;
  // Four bytes in UTF-8 and a surrogate pair in UTF-16. If a piece ended between the two halves,
  // neither half could be converted on its own and the text would come out damaged.
  for (int i = 0; i < 30000; ++i) text += "\xF0\x9F\x98\x80";  // U+1F600
  // The size attribute counts UTF-8 bytes and not characters: 30000 * 4 = 120000.
  const std::string xml = Doc(1, "<packet idx=\"1\"><community format=\"asc\" size=\"" +
                                     std::to_string(text.size()) + "\">" + text + "</community></packet>");
  std::vector<std::unique_ptr<TMonitorHookData>> packets;
  std::vector<std::string> messages;
  ASSERT_TRUE(ReadMonitorXml(Write(xml).string(), packets, [&](const std::string &m) { messages.push_back(m); }));
  EXPECT_TRUE(messages.empty());
  // Stops the test when there is no packet, because packets[0] is read next.
  ASSERT_EQ(packets.size(), 1u);
  const auto bytes = TMonitorHookData::Bytes(packets[0]->pFCommunity);
  // Compared inside EXPECT_TRUE, so a failure does not print two texts of 120000 bytes.
  EXPECT_TRUE(std::string(bytes.begin(), bytes.end()) == text);
  EXPECT_EQ(ReadAsTree(xml), ReadAsStream(Write(xml)));
}

// Progress goes out every 16th packet with the declared count, both ways.
TEST_F(CaptureReaderTest, ProgressEverySixteenthPacket) {
  std::string packets;
  // The numbers run from 1 without a gap, so that all 33 packets belong to the list.
  for (int i = 1; i <= 33; ++i) packets += "<packet idx=\"" + std::to_string(i) + "\"/>";
  const std::string xml = Doc(40, packets);
  // Each pair is the packets done and the declared count. The first report comes at 0 and the last
  // at 32: there is none for the full 33, and the total stays at the declared 40 although the file
  // has fewer.
  const std::vector<std::pair<int, int>> expected = {{0, 40}, {16, 40}, {32, 40}};
  std::vector<std::pair<int, int>> tree, stream;
  std::vector<std::unique_ptr<TMonitorHookData>> read;
  TXmlDocument document(QuillCreateDocument());
  ASSERT_EQ(QuillLoadFromBufA(document.Doc(), xml.data(), static_cast<DWORD>(xml.size())), 1);
  // The message callback is left empty here and in the next call, while 33 packets against 40
  // declared is a mismatch to report. Both readers have to manage without a receiver.
  ASSERT_TRUE(ReadMonitorXmlDocument(document, read, {}, [&](int d, int t) { tree.emplace_back(d, t); }));
  ASSERT_TRUE(ReadMonitorXml(Write(xml).string(), read, {}, [&](int d, int t) { stream.emplace_back(d, t); }));
  EXPECT_EQ(tree, expected);
  EXPECT_EQ(stream, expected);
  // Both readings used the same vector, so 33 and not 66 shows that the second one replaced the
  // packets of the first.
  EXPECT_EQ(read.size(), 33u);
}

// Only a regular file is read, and a FIFO never holds the reader.
TEST_F(CaptureReaderTest, FilesTheReaderRefuses) {
  std::vector<std::unique_ptr<TMonitorHookData>> packets;
  const std::string good = Doc(1, "<packet idx=\"1\"/>");
  // A good file is read first so that packets holds one entry. Without it the check for an empty
  // vector after the refusal below would pass whatever the reader did.
  ASSERT_TRUE(ReadMonitorXml(Write(good).string(), packets, {}));
  ASSERT_EQ(packets.size(), 1u);
  const fs::path fifo = folder_ / "fifo.vtmx";
  // Nobody opens the other end for writing, so an ordinary blocking open for reading would wait
  // here and the test would hang instead of failing.
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  EXPECT_FALSE(ReadMonitorXml(fifo.string(), packets, {}));  // returns at once
  // A refusal empties the caller's vector. This differs from LoadMonitorXml, whose hook keeps its
  // earlier packets when a load fails.
  EXPECT_TRUE(packets.empty());
  // A folder can exist and be opened on Linux, so a check that the path exists would not be enough
  // to refuse it.
  EXPECT_FALSE(ReadMonitorXml(folder_.string(), packets, {}));
  EXPECT_FALSE(ReadMonitorXml((folder_ / "missing.vtmx").string(), packets, {}));
  EXPECT_FALSE(ReadMonitorXml("", packets, {}));
}

}  // namespace
