// Walking SNMPv1, SNMPv2c and SNMPv3 messages into element lists.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FieldReader.h"
#include "MessageDecoder.h"
#include "PacketDecoder.h"
#include "testsupport/ber_builder.h"

namespace {

using namespace kxber;
using sieve::Level;

struct Walk {
  int status = 0;
  std::vector<sieve::DecodedElement> elements;

  std::vector<std::string> Lines() const {
    std::vector<std::string> lines;
    for (const auto &e : elements) lines.push_back(sieve::FormatElementLine(e));
    return lines;
  }
  // "label=value" of every element that has a label.
  std::vector<std::string> Fields() const {
    std::vector<std::string> out;
    for (const auto &e : elements) {
      if (!e.label.empty()) out.push_back(e.label + "=" + e.value);
    }
    return out;
  }
  int Count(const std::string &label) const {
    int n = 0;
    for (const auto &e : elements) n += e.label == label;
    return n;
  }
  const sieve::DecodedElement *Find(const std::string &label) const {
    for (const auto &e : elements) {
      if (e.label == label) return &e;
    }
    return nullptr;
  }
};

Walk Decode(const Bytes &message, Level level = Level::kCompact, bool title = false,
            bool separators = false) {
  sieve::PacketDecoder decoder({level, title, separators, false});
  Walk w;
  w.status = sieve::DecodeMessage(decoder, message.data(), message.size());
  w.elements = decoder.Elements();
  return w;
}

Bytes SampleResponse() {
  return CommunityMessage(
      1, "public", 0xA2, 77,
      {VarBind("1.3.6.1.2.1.1.5.0", Str("vm")), VarBind("1.3.6.1.2.1.1.3.0", Int(151, 0x43))});
}

TEST(MessageDecoding, CompactLevelLinesOfAResponse) {
  Walk w = Decode(SampleResponse());
  EXPECT_EQ(w.status, 0);
  EXPECT_EQ(w.Lines(), (std::vector<std::string>{
                           "SNMP  0001:01|FF Length         56 [38 (hex)] (octets) ",
                           "SNMP  0004:01|FF Version        1 (SNMPv2c) ",
                           "SNMP  0007:06|FF Community      public ",
                           "SNMP  0017:01|FF Request ID     77 ",
                           "SNMP  0020:01|FF Error code     0 (no error)",
                           "SNMP  0023:01|FF Error index    0 ",
                           "SNMP  0030:08|FF Object ID      1.3.6.1.2.1.1.5.0 ",
                           "SNMP  0038:01|FF Object type    0.0.0.0.0.1.0.0 (Octet String)",
                           "SNMP  0040:02|FF Value          vm ",
                           "SNMP  0046:08|FF Object ID      1.3.6.1.2.1.1.3.0 ",
                           "SNMP  0054:01|FF Object type    0.1.0.0.0.0.1.1 (Time Ticks)",
                           "SNMP  0056:02|FF Value          151 ",
                       }));
}

TEST(MessageDecoding, DetailedLevelWithTitleAndSeparators) {
  Walk w = Decode(SampleResponse(), Level::kDetailed, true, true);
  EXPECT_EQ(w.status, 0);
  std::vector<std::string> lines = w.Lines();
  lines.resize(26);
  const std::string blank(17, ' ');
  EXPECT_EQ(lines,
            (std::vector<std::string>{
                "SNMP  0000:00|FF **************  Simple Network Management Protocol  **************  ",
                "SNMP  0000:00|FF" + blank,
                "SNMP  0000:01|FF Tag            0.0.1.1.0.0.0.0 (30 hex)",
                "SNMP  0000:01|C0 Class          0.0._._._._._._ (universal)",
                "SNMP  0000:01|20 Simple type    _._.1._._._._._ (no)",
                "SNMP  0000:01|FF Object type    0.0.1.1.0.0.0.0 (Sequence [Of])",
                "SNMP  0001:01|FF Length         56 [38 (hex)] (octets) ",
                "SNMP  0001:00|00" + blank,
                "SNMP  0002:01|FF Tag            0.0.0.0.0.0.1.0 (02 hex)",
                "SNMP  0002:01|C0 Class          0.0._._._._._._ (universal)",
                "SNMP  0002:01|20 Simple type    _._.0._._._._._ (yes)",
                "SNMP  0002:01|FF Object type    0.0.0.0.0.0.1.0 (Integer)",
                "SNMP  0003:01|FF Length         1 [01 (hex)] (octets) ",
                "SNMP  0004:01|FF Version        1 (SNMPv2c) ",
                "SNMP  0005:00|00" + blank,
                "SNMP  0005:01|FF Tag            0.0.0.0.0.1.0.0 (04 hex)",
                "SNMP  0005:01|C0 Class          0.0._._._._._._ (universal)",
                "SNMP  0005:01|20 Simple type    _._.0._._._._._ (yes)",
                "SNMP  0005:01|FF Object type    0.0.0.0.0.1.0.0 (Octet String)",
                "SNMP  0006:01|FF Length         6 [06 (hex)] (octets) ",
                "SNMP  0007:06|FF Community      public ",
                "SNMP  0013:00|00" + blank,
                "SNMP  0013:01|FF Tag            1.0.1.0.0.0.1.0 (A2 hex)",
                "SNMP  0013:01|C0 Class          1.0._._._._._._ (context)",
                "SNMP  0013:01|20 Simple type    _._.1._._._._._ (no)",
                "SNMP  0013:01|FF Object type    1.0.1.0.0.0.1.0 (Response)",
            }));
  EXPECT_EQ(w.Lines()[27], "SNMP  0015:00|00" + blank);  // start of the PDU content
}

TEST(MessageDecoding, NegativeIntegersAreValuesNotErrors) {
  Walk w = Decode(CommunityMessage(
      1, "public", 0xA2, -1,
      {VarBind("1.3.6.1.2.1.2.2.1.1.1", Int(-5)), VarBind("1.3.6.1.2.1.2.2.1.1.2", Int(INT32_MIN))}));
  EXPECT_EQ(w.status, 0);
  EXPECT_EQ(w.Fields(),
            (std::vector<std::string>{"Length=61 [3D (hex)] (octets)", "Version=1 (SNMPv2c)",
                                      "Community=public", "Request ID=-1", "Error code=0", "Error index=0",
                                      "Object ID=1.3.6.1.2.1.2.2.1.1.1", "Object type=0.0.0.0.0.0.1.0",
                                      "Value=-5", "Object ID=1.3.6.1.2.1.2.2.1.1.2",
                                      "Object type=0.0.0.0.0.0.1.0", "Value=-2147483648"}));
  // A five-octet INTEGER holding 2^32 - 1 is that positive number.
  Walk big = Decode(CommunityMessage(1, "public", 0xA0, 4294967295, {}));
  ASSERT_NE(big.Find("Request ID"), nullptr);
  EXPECT_EQ(big.Find("Request ID")->value, "4294967295");
}

TEST(MessageDecoding, UnsupportedVersionsAndPduTypes) {
  struct Case {
    const char *name;
    Bytes message;
    std::string lastLabel;
  } cases[] = {
      {"version 2", CommunityMessage(2, "public", 0xA0, 1, {}), "Length"},
      {"negative version", CommunityMessage(-1, "public", 0xA0, 1, {}), "Length"},
      {"v2c with a v1 trap", CommunityMessage(1, "public", 0xA4, 1, {}), "Community"},
      {"v2c with a report", CommunityMessage(1, "public", 0xA8, 1, {}), "Community"},
      {"v1 with get-bulk", CommunityMessage(0, "public", 0xA5, 1, {}), "Community"},
      {"v1 with an inform", CommunityMessage(0, "public", 0xA6, 1, {}), "Community"},
  };
  for (const Case &c : cases) {
    Walk w = Decode(c.message);
    EXPECT_EQ(w.status, sieve::kDecodeMalformed) << c.name;
    ASSERT_FALSE(w.elements.empty()) << c.name;
    EXPECT_EQ(w.elements.back().label, c.lastLabel) << c.name;
    EXPECT_EQ(w.Count("Version"), c.lastLabel == "Length" ? 0 : 1) << c.name;
  }
}

TEST(MessageDecoding, TooShortForItsVersion) {
  // SEQUENCE ending right after the version: SNMPv1 needs nothing more,
  // SNMPv2c one octet and SNMPv3 three.
  EXPECT_EQ(Decode(Seq({Int(3), Bytes{0x04, 0x00}})).status, sieve::kDecodeMalformed);
  Walk v3 = Decode(Seq({Int(3), Bytes{0x04}}));
  EXPECT_EQ(v3.status, sieve::kDecodeMalformed);
  EXPECT_EQ(v3.elements.back().label, "Version");
  Walk v2 = Decode(Seq({Int(1)}));
  EXPECT_EQ(v2.status, sieve::kDecodeMalformed);
  EXPECT_EQ(v2.elements.back().label, "Version");
  Walk v1 = Decode(Seq({Int(0)}));
  EXPECT_EQ(v1.status, sieve::kDecodeMalformed);  // fails at the community instead
}

TEST(MessageDecoding, SnmpV1Trap) {
  Walk w = Decode(V1Trap(6, 17, 1234, {VarBind("1.3.6.1.2.1.4.20.1.1.1", Tlv(0x40, Bytes{10, 1, 2, 3}))}));
  EXPECT_EQ(w.status, 0);
  EXPECT_EQ(w.Fields(), (std::vector<std::string>{
                            "Length=60 [3C (hex)] (octets)", "Version=0 (SNMPv1)", "Community=public",
                            "Enterprise OID=1.3.6.1.4.1.8072", "Agent IP=10.1.2.3", "Generic trap=6",
                            "Specific trap=17", "Time stamp=1234", "Object ID=1.3.6.1.2.1.4.20.1.1.1",
                            "Object type=0.1.0.0.0.0.0.0", "Value=0A.01.02.03             "}));
  EXPECT_EQ(w.Find("Generic trap")->annotation, "(enterprise specific)");
  EXPECT_EQ(w.elements.back().annotation, "....");
}

TEST(MessageDecoding, EmptyCommunityAndEveryValueType) {
  Walk w = Decode(CommunityMessage(
      1, "", 0xA7, 5,
      {VarBind("1.3.6.1.2.1.1.1.0", Null()), VarBind("1.3.6.1.2.1.1.2.0", Oid("1.3.6.1.4.1.8072.3.2.10")),
       VarBind("1.3.6.1.2.1.2.2.1.10.1", Int(4294967295, 0x41)),
       VarBind("1.3.6.1.2.1.2.2.1.5.1", Int(5000, 0x42)),
       VarBind("1.3.6.1.2.1.31.1.1.1.6.1", Int(1234567890123, 0x46)),
       VarBind("1.3.6.1.2.1.1.99.0", Null(0x80)), VarBind("1.3.6.1.2.1.1.99.1", Null(0x81)),
       VarBind("1.3.6.1.2.1.1.99.2", Null(0x82)), VarBind("1.3.6.1.2.1.1.4.0", Str("", 0x44))}));
  EXPECT_EQ(w.status, 0);
  std::vector<std::string> values;
  for (const auto &e : w.elements) {
    if (e.label == "Community" || e.label == "Value") values.push_back(e.value);
  }
  EXPECT_EQ(values,
            (std::vector<std::string>{"<none>", "<none>", "1.3.6.1.4.1.8072.3.2.10", "4294967295", "5000",
                                      "1234567890123", "<none>", "<none>", "<none>", "<none>"}));
}

TEST(MessageDecoding, UnknownValueTypeEndsTheWalkAfterItsSyntaxElement) {
  Walk w = Decode(CommunityMessage(1, "public", 0xA2, 1, {VarBind("1.3.6.1", Str("x", 0x47))}));
  EXPECT_EQ(w.status, sieve::kDecodeMalformed);
  EXPECT_EQ(w.elements.back().label, "Syntax");
  EXPECT_EQ(w.elements.back().value, "Unknown");
  EXPECT_EQ(w.elements.back().octetCount, 0u);
}

TEST(MessageDecoding, TrailingOctetsAfterTheMessageChangeNothing) {
  Bytes m = SampleResponse();
  Walk plain = Decode(m);
  m.insert(m.end(), {0x30, 0x05, 0xFF});
  Walk trailing = Decode(m);
  EXPECT_EQ(trailing.status, 0);
  EXPECT_EQ(trailing.Lines(), plain.Lines());
}

TEST(MessageDecoding, SnmpV3PlaintextHeaderAndUsmFields) {
  Walk w = Decode(V3Plain(0x04, 0xA0, 99, {VarBind("1.3.6.1.2.1.1.5.0", Null())}));
  EXPECT_EQ(w.status, 0);
  std::vector<std::string> fields = w.Fields();
  EXPECT_EQ(fields, (std::vector<std::string>{"Length=" + fields[0].substr(7),
                                              "Version=3 (SNMPv3)",
                                              "Message ID=4242",
                                              "Max size=65507",
                                              "Message flags=4 [04 hex]",
                                              "Security model=3",
                                              "Auth. Eng. ID=80.00.1F.88.80.01.02.03 ",
                                              "Auth. Eng. ID=04                      ",
                                              "Auth.Eng.Boots=7",
                                              "Auth.Eng.Time=1234",
                                              "User name=shauser",
                                              "Auth. params=AB.AB.AB.AB.AB.AB.AB.AB ",
                                              "Auth. params=AB.AB.AB.AB             ",
                                              "Priv. params=11.11.11.11.11.11.11.11 ",
                                              "Cont. Eng. ID=80.00.1F.88.80.01.02.03 ",
                                              "Cont. Eng. ID=04                      ",
                                              "Context name=<none>",
                                              "Object type=1.0.1.0.0.0.0.0",
                                              "Request ID=99",
                                              "Error code=0",
                                              "Error index=0",
                                              "Object ID=1.3.6.1.2.1.1.5.0",
                                              "Object type=0.0.0.0.0.1.0.1",
                                              "Value=<none>"}));
  EXPECT_EQ(w.Find("Message flags")->annotation, "(Report)");
  EXPECT_EQ(w.Find("Max size")->annotation, "(octets)");
  EXPECT_EQ(w.Find("Auth.Eng.Time")->annotation, "(seconds)");
  EXPECT_EQ(w.Find("Security model")->annotation, "(USM - user security model)");
}

TEST(MessageDecoding, SnmpV3FlagsAndSecurityModelNames) {
  Bytes m = V3Plain(0x07, 0xA8, 1, {});
  EXPECT_EQ(Decode(m).Find("Message flags")->annotation, "(Auth, Priv, Report)");
  Bytes noFlags = V3Plain(0x00, 0xA2, 1, {});
  EXPECT_EQ(Decode(noFlags).Find("Message flags")->annotation, "<no flags>");
  // Security model 2: unknown, but the parameters are still read as USM.
  Bytes model2 = V3Plain(0x00, 0xA2, 1, {});
  ASSERT_EQ(model2[21], 0x03);  // the security model octet in this layout
  model2[21] = 0x02;
  Walk w = Decode(model2);
  EXPECT_EQ(w.status, 0);
  EXPECT_EQ(w.Find("Security model")->annotation, "(unknown)");
  EXPECT_NE(w.Find("User name"), nullptr);
}

TEST(MessageDecoding, FlagsOctetAboveSevenIsShownAsOctetsTwice) {
  Bytes m = V3Plain(0x0B, 0xA2, 1, {});
  Walk detailed = Decode(m, Level::kDetailed);
  EXPECT_EQ(detailed.status, 0);
  const sieve::DecodedElement *flags = detailed.Find("Message flags");
  ASSERT_NE(flags, nullptr);
  EXPECT_EQ(flags->value, "0B" + std::string(22, ' '));
  int flagTagViews = 0;
  for (const auto &e : detailed.elements) flagTagViews += (e.label == "Tag" && e.offset == 16);
  EXPECT_EQ(flagTagViews, 2);
}

TEST(MessageDecoding, TransportSecurityModelHasNoUsmFields) {
  Bytes header = Seq({Int(1), Int(65507), Tlv(0x04, Bytes{0x04}), Int(4)});
  Bytes scoped = Seq({Str(""), Str(""), Tlv(0xA0, Cat({Int(3), Int(0), Int(0), Seq({})}))});
  Walk w = Decode(Tlv(0x30, Cat({Int(3), header, Str(""), scoped})));
  EXPECT_EQ(w.status, 0);
  EXPECT_EQ(w.Find("User name"), nullptr);
  EXPECT_EQ(w.Find("Security model")->annotation, "(TSM - transport security model)");
  EXPECT_EQ(w.Find("Request ID")->value, "3");
}

TEST(MessageDecoding, EncryptedScopedPdu) {
  Bytes cipher{0x31, 0xC7, 0xA9, 0xB7, 0x2F, 0x86, 0xE1, 0xF3, 0x8B, 0x0E};
  Walk compact = Decode(V3Encrypted(cipher));
  EXPECT_EQ(compact.status, 0);
  ASSERT_GE(compact.elements.size(), 3u);
  const auto &n = compact.elements;
  EXPECT_EQ(n[n.size() - 3].mask, 0u);  // the forced separator
  EXPECT_EQ(n[n.size() - 2].value, "31.C7.A9.B7.2F.86.E1.F3 ");
  EXPECT_EQ(n.back().value, "8B.0E                   ");
  EXPECT_EQ(n.back().offset, n[n.size() - 2].offset + 8);
  // At the detailed level the OCTET STRING's tag views appear twice.
  Walk detailed = Decode(V3Encrypted(cipher), Level::kDetailed);
  EXPECT_EQ(detailed.status, 0);
  uint32_t wrapper = n[n.size() - 2].offset - 2;
  int views = 0;
  for (const auto &e : detailed.elements) views += (e.label == "Tag" && e.offset == wrapper);
  EXPECT_EQ(views, 2);
}

TEST(MessageDecoding, CiphertextThatLooksLikeASequenceIsStillEncryptedData) {
  // Ciphertext is random: one in 256 begins with 0x30 and may even carry a
  // plausible length; it must not be walked as a scoped PDU.
  Bytes cipher{0x30, 0x06, 0x04, 0x01, 0x41, 0x04, 0x01, 0x42, 0xDE, 0xAD};
  Walk w = Decode(V3Encrypted(cipher));
  EXPECT_EQ(w.status, 0);
  EXPECT_EQ(w.Find("Cont. Eng. ID"), nullptr);
  EXPECT_EQ(w.Count("Encrypt. Data"), 2);
}

TEST(MessageDecoding, ListEndsAtAnEmptyBinding) {
  Bytes pdu = Tlv(0xA2, Cat({Int(1), Int(0), Int(0), Tlv(0x30, Cat({VarBind("1.3.6.1", Int(1)), Seq({})}))}));
  Walk w = Decode(Seq({Int(1), Str("public"), pdu}));
  EXPECT_EQ(w.status, 0);
  EXPECT_EQ(w.Count("Object ID"), 1);
}

TEST(MessageDecoding, OversizedOidsAreRefused) {
  Bytes content(641, 0x01);
  content[0] = 0x2B;
  Walk w = Decode(CommunityMessage(1, "public", 0xA0, 1, {Seq({Tlv(0x06, content), Null()})}));
  EXPECT_EQ(w.status, sieve::kDecodeMalformed);
  EXPECT_EQ(w.Count("Object ID"), 0);
  content.resize(128);  // 128 sub-identifiers
  EXPECT_EQ(Decode(CommunityMessage(1, "public", 0xA0, 1, {Seq({Tlv(0x06, content), Null()})})).status,
            sieve::kDecodeMalformed);
  content.resize(127);
  Walk ok = Decode(CommunityMessage(1, "public", 0xA0, 1, {Seq({Tlv(0x06, content), Null()})}));
  EXPECT_EQ(ok.status, 0);
  EXPECT_EQ(ok.Find("Object ID")->octetCount, 127u);
}

}  // namespace
