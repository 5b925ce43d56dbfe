// The shared agent, PDU, variable-binding and MIB-module elements: read
// defaults, value forms of every syntax, unreadable objects, PDU fields and
// a round trip of every binding a real walk brings.
#include <cstring>

#include "common/VantageServices.h"
#include "platform/thread.h"
#include "query/AgentXml.h"
#include "query_fixture.h"
#include "snapshot/VarBindXml.h"

namespace {

using qtest::QueryTest;

// Stands in for the main window, so that each error text the readers report lands in a list the
// tests can compare.
struct ErrorRecorder : IMainWindowServices {
  // Mutable because the interface declares ShowError const, yet each call has to append here.
  mutable std::vector<std::string> errors;
  void ShowError(const std::string &text) const override { errors.push_back(text); }
};

// A parsed document that frees itself.
struct Doc {
  // Owned by this object and released in the destructor, so a Doc must not be copied: both copies
  // would release the same handle.
  HQUILLDOC doc = nullptr;
  explicit Doc(const std::string &xml) {
    doc = QuillCreateDocument();
    // EXPECT and not ASSERT, since gtest's ASSERT macros return from the function and cannot be
    // used in a constructor. Bad XML is therefore reported with its text and the test runs on.
    EXPECT_EQ(QuillLoadFromBufA(doc, xml.data(), static_cast<DWORD>(xml.size())), 1) << xml;
  }
  // A document to write into. The element "root" is the parent that the writers under test get,
  // and Child finds what they added below it.
  Doc() { doc = QuillCreateWriteDocumentA("root", nullptr, nullptr); }
  ~Doc() { QuillReleaseDocument(doc); }
  HQUILLNODE Root() const { return QuillGetRootNode(doc); }
  HQUILLNODE Child(const char *name) const { return QuillFindChildA(doc, Root(), name); }
  std::string Text() const {
    int capacity = 0;
    // The first call passes no buffer and only fetches the needed size into capacity. The second
    // call fills the buffer allocated from it.
    QuillWriteToStringA(doc, nullptr, &capacity);
    // One octet more than asked for, set to zero, so that the strlen below finds an end in any
    // case.
    std::string out(static_cast<size_t>(capacity) + 1, '\0');
    EXPECT_EQ(QuillWriteToStringA(doc, out.data(), &capacity), 1);
    // Cuts at the first NUL, so that neither the spare octet nor a terminator counted in capacity
    // stays in the text the tests search.
    out.resize(strlen(out.c_str()));
    return out;
  }
};

// Gives each test an SNMP session for its binding lists and a recorder for error messages. The
// recorder is registered globally by address, so SetUp and TearDown must stay paired.
class AgentXml : public QueryTest {
 protected:
  void SetUp() override {
    QueryTest::SetUp();
    // From here on the readers' messages go to errors_ of this fixture object.
    SetMainWindowServices(&errors_);
    session_ = SnmpOpenEx(SNMPAPI_NOTIFY_THREAD, GetCurrentThreadId(), 4000);
    // A session of 0 means that opening failed. gtest then skips the test body but still runs
    // TearDown.
    ASSERT_NE(session_, 0u) << SnmpGetLastError(0);
  }
  void TearDown() override {
    SnmpClose(session_);
    // Takes the global pointer back before the fixture, and errors_ with it, is destroyed.
    // Otherwise a later error would be reported to a dead object.
    SetMainWindowServices(nullptr);
    QueryTest::TearDown();
  }
  // The list belongs to session_, so the test that asks for it frees it with SnmpFreeVbl before
  // TearDown closes the session.
  HSNMP_VBL NewList() { return SnmpCreateVbl(session_, nullptr, nullptr); }
  ErrorRecorder errors_;
  HSNMP_SESSION session_ = 0;
};

// Each case is the content of one "protocol" element together with the values expected after
// reading it. In the port case, 88697 is 65536 + 23161, so cutting it to 16 bits would give port
// 23161. The reader must answer 161 instead.
TEST_F(AgentXml, AgentElementReadDefaults) {
  struct Case {
    const char *name;
    const char *protocol;
    // A function per case, because each case looks at other fields of the profile.
    std::function<void(const TAgentProfile &)> check;
  } cases[] = {
      {"v1 without get-bulk elements", "<version>SNMPv1</version><access/>",
       [](const TAgentProfile &ap) {
         EXPECT_EQ(ap.dwFSnmpProtocolVersion, SPV_SNMPv1);
         // A missing element and an unreadable one give different results. Without "get_bulk" and
         // "max_repetitions" the values are true and 100, while "maybe" and "-3" in a later case
         // give false and 10.
         EXPECT_TRUE(ap.bFUseGetBulk);
         EXPECT_EQ(ap.dwFNonRepeaters, 0u);
         EXPECT_EQ(ap.dwFMaxRepetitions, 100u);
         // The loop sets "before" first, so "public" proves that an "access" element without a
         // community resets the field.
         EXPECT_EQ(ap.sFCommunity, "public");
         EXPECT_EQ(ap.sFAgentAddress, "127.0.0.1");
         EXPECT_EQ(ap.dwFAgentSnmpPort, 161u);
         EXPECT_EQ(ap.dwFTimeout, 5u);
         EXPECT_EQ(ap.dwFRetransmits, 4u);
         // The profile starts with tpNone, so UDP here comes from the reader and is not a
         // leftover.
         EXPECT_EQ(ap.dwFSnmpProtocolTransport, tpUdp);
       }},
      {"v3 without model is USM, communities fixed",
       "<version>SNMPv3</version><access><community>x</community><set_community>y</set_community>"
       "<security_level>auth</security_level></access>",
       [](const TAgentProfile &ap) {
         // A missing model means USM under SNMPv3. A model word that is present but not
         // recognised, such as "USM" in capitals, gives smNone in a later case.
         EXPECT_EQ(ap.dwFSecurityModel, smUsm);
         EXPECT_EQ(ap.dwFSecurityLevel, slAuth);
         // The document says "x" and "y" for the two communities. Under SNMPv3 both are passed
         // over and the fixed values are set.
         EXPECT_EQ(ap.sFCommunity, "public");
         EXPECT_EQ(ap.sFSetCommunity, "private");
       }},
      {"unreadable numbers and words",
       "<version>snmpv2c</version><transport>ip6_tcp</transport><agent_port>x</agent_port>"
       "<get_bulk>maybe</get_bulk><max_repetitions>-3</max_repetitions><access/>",
       [](const TAgentProfile &ap) {
         EXPECT_EQ(ap.dwFSnmpProtocolVersion, SPV_SNMPv1);  // words are exact
         // Only the protocol half of "ip6_tcp" is kept in the profile. The address family is
         // worked out again from the agent address on writing, as the next test shows.
         EXPECT_EQ(ap.dwFSnmpProtocolTransport, tpTcp);
         EXPECT_EQ(ap.dwFAgentSnmpPort, 161u);
         EXPECT_FALSE(ap.bFUseGetBulk);
         EXPECT_EQ(ap.dwFMaxRepetitions, 10u);
       }},
      // A number that names no UDP port is unreadable: used, its low 16
      // bits would name another port than the one shown.
      {"port beyond 65535", "<version>SNMPv2c</version><agent_port>88697</agent_port><access/>",
       [](const TAgentProfile &ap) { EXPECT_EQ(ap.dwFAgentSnmpPort, 161u); }},
      {"v3 other model word", "<version>SNMPv3</version><security_model>USM</security_model><access/>",
       [](const TAgentProfile &ap) { EXPECT_EQ(ap.dwFSecurityModel, smNone); }},
      {"tsm groups missing",
       "<version>SNMPv3</version><security_model>tsm</security_model><access><password><value>p</value>"
       "<encoding>rot13</encoding></password></access>",
       [](const TAgentProfile &ap) {
         // With no certificate elements at all, the local certificate and key fall to the PEM
         // buffer format, but the CA certificate to "unknown". The three defaults are not the
         // same.
         EXPECT_EQ(ap.dwFTlsLocalCertificateFormat, tcfPemBuffer);
         EXPECT_EQ(ap.dwFTlsLocalPrivateKeyFormat, tkfPemBuffer);
         EXPECT_EQ(ap.dwFTlsCaCertificateFormat, tcafUnknown);
         // The value "p" under the encoding word "rot13" comes out as an empty password, neither
         // taken as it stands nor decoded.
         EXPECT_EQ(ap.sFTlsLocalCertificatePassword, "");
       }},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    Doc d(std::string("<protocol>") + c.protocol + "</protocol>");
    TAgentProfile ap;
    // Values that no case expects, set so that a reader leaving these two fields alone would fail
    // the first case.
    ap.dwFSnmpProtocolTransport = tpNone;
    ap.sFCommunity = "before";
    ASSERT_TRUE(ReadAgentXml(d.doc, d.Root(), ap));
    c.check(ap);
  }
  // "access" is required. The address stands before the place where it would be, yet the failed
  // read must leave the profile at its default address and not half filled.
  Doc noAccess("<protocol><agent_address>10.0.0.1</agent_address></protocol>");
  TAgentProfile ap;
  EXPECT_FALSE(ReadAgentXml(noAccess.doc, noAccess.Root(), ap));
  EXPECT_EQ(ap.sFAgentAddress, "127.0.0.1");
}

// The profile stores no address family, so the writer picks "ip" or "ip6" from the address text. A
// colon address such as "::1" gives "ip6", a dotted address or a host name gives "ip", and tpNone
// is written as UDP.
TEST_F(AgentXml, TransportWordFollowsTheAddress) {
  const struct {
    const char *address;
    TTransportProtocol transport;
    const char *word;
  } cases[] = {{"10.0.0.1", tpUdp, "ip_udp"},
               {"::1", tpUdp, "ip6_udp"},
               {"fe80::1", tpTcp, "ip6_tcp"},
               {"router.example", tpTcp, "ip_tcp"},
               {"10.0.0.1", tpNone, "ip_udp"}};
  for (const auto &c : cases) {
    Doc d;
    TAgentProfile ap;
    ap.sFAgentAddress = c.address;
    ap.dwFSnmpProtocolTransport = c.transport;
    ASSERT_TRUE(WriteAgentXml(d.doc, d.Root(), ap));
    // The tags are part of the search, so the whole word has to match and not just a piece of it.
    EXPECT_NE(d.Text().find(std::string("<transport>") + c.word + "</transport>"), std::string::npos)
        << c.address;
  }
}

// Two pairs of functions share one element layout. The values form always names the user-based
// model and does not return the model or the fingerprint, while the settings form carries both.
TEST_F(AgentXml, LooseAgentValuesRoundTripWithAndWithoutTheSecurityModel) {
  TAgentXmlSettings v3;
  v3.sManagerAddress = "10.0.0.9";
  v3.dwManagerPort = 1620;
  v3.sAgentAddress = "10.0.0.1";
  v3.dwAgentPort = 16161;
  v3.dwTimeout = 7;
  v3.dwRetransmits = 2;
  v3.dwTransport = tpTcp;
  v3.dwVersion = SPV_SNMPv3;
  v3.dwNonRepeaters = 1;
  v3.dwMaxRepetitions = 25;
  v3.dwSecurityLevel = slAuth;
  v3.dwSecurityModel = smTsm;  // ignored by the "Values" form
  TUsmUser user;
  // The user starts from cleared fields, so the security name is the one value set here.
  user.Clear();
  user.SetUserSecurityName("ops");

  // The values form writes SNMPv3 as the user-based model with its user.
  Doc values;
  ASSERT_TRUE(WriteAgentValuesXml(values.doc, values.Root(), v3, &user));
  EXPECT_NE(values.Text().find("<security_model>usm</security_model>"), std::string::npos) << values.Text();
  HQUILLNODE protocol = values.Child("protocol");
  ASSERT_TRUE(protocol);
  TAgentXmlSettings back;
  // Markers that the reader must not touch: the document says "usm", so a reader that handed the
  // model out would replace smNone.
  back.dwSecurityModel = smNone;
  back.sTlsAgentFingerprint = "kept";
  // Passed by reference while empty, so that the reader can create the user and hand over its
  // ownership.
  std::unique_ptr<TUsmUser> readUser;
  ASSERT_TRUE(ReadAgentAndUserXml(values.doc, protocol, &back, readUser));
  ASSERT_TRUE(readUser) << "an empty user reference gets a new user";
  EXPECT_EQ(readUser->GetUserSecurityName(), "ops");
  EXPECT_EQ(back.sManagerAddress, "10.0.0.9");
  EXPECT_EQ(back.dwManagerPort, 1620u);
  EXPECT_EQ(back.sAgentAddress, "10.0.0.1");
  EXPECT_EQ(back.dwAgentPort, 16161u);
  EXPECT_EQ(back.dwTimeout, 7u);
  EXPECT_EQ(back.dwRetransmits, 2u);
  EXPECT_EQ(back.dwTransport, tpTcp);
  EXPECT_EQ(back.dwVersion, SPV_SNMPv3);
  EXPECT_EQ(back.dwNonRepeaters, 1u);
  EXPECT_EQ(back.dwMaxRepetitions, 25u);
  EXPECT_EQ(back.dwSecurityLevel, slAuth);
  EXPECT_EQ(back.dwSecurityModel, smNone) << "the model is not handed out";
  EXPECT_EQ(back.sTlsAgentFingerprint, "kept");

  // The settings form carries the model and the transport-security values.
  v3.sTlsAgentFingerprint = "AB:CD";
  v3.sTlsAgentFingerprintAlgorithm = "sha256";
  v3.sFTlsLocalCertificateFileName = "client.pem";
  v3.sFTlsLocalCertificate = "-----BEGIN CERTIFICATE-----";
  v3.dwFTlsLocalCertificateFormat = tcfPemFile;
  Doc settings;
  // No user is given here, so the reader finds no user name and must empty the object it is
  // handed.
  ASSERT_TRUE(WriteAgentSettingsXml(settings.doc, settings.Root(), v3, nullptr));
  TAgentXmlSettings tsm;
  auto previous = std::make_unique<TUsmUser>();
  previous->SetUserSecurityName("stale");
  // The bare address is kept for comparison. If the reader replaced the object, pointers held
  // elsewhere to the old user would dangle.
  TUsmUser *same = previous.get();
  ASSERT_TRUE(ReadAgentSettingsXml(settings.doc, settings.Child("protocol"), &tsm, previous));
  EXPECT_EQ(previous.get(), same) << "an existing user object is reused";
  EXPECT_EQ(previous->GetUserSecurityName(), "") << "and cleared";
  EXPECT_EQ(tsm.dwSecurityModel, smTsm);
  EXPECT_EQ(tsm.sTlsAgentFingerprint, "AB:CD");
  EXPECT_EQ(tsm.sTlsAgentFingerprintAlgorithm, "sha256");
  EXPECT_EQ(tsm.sFTlsLocalCertificateFileName, "client.pem");
  EXPECT_EQ(tsm.dwFTlsLocalCertificateFormat, tcfPemFile);

  // An element without "access" hands nothing out.
  Doc broken("<root><protocol><agent_address>10.9.9.9</agent_address></protocol></root>");
  TAgentXmlSettings untouched;
  std::unique_ptr<TUsmUser> none;
  EXPECT_FALSE(ReadAgentAndUserXml(broken.doc, broken.Child("protocol"), &untouched, none));
  EXPECT_EQ(untouched.sAgentAddress, "127.0.0.1");
  EXPECT_FALSE(none);
}

// The round trip does not preserve the line ends. CR LF and a lone LF both separate lines on
// writing, and reading puts CR LF after each line, the last one included.
TEST_F(AgentXml, TextLinesAreNumberedAndReadBackWithCrLf) {
  Doc d;
  // The three lines become children numbered from zero with three digits: 000 for "one", 001 for
  // "two" and 002 for "three".
  ASSERT_TRUE(WriteTextLinesXml(d.doc, d.Root(), "cert", "cert_l", "idx", "one\r\ntwo\nthree"));
  const std::string text = d.Text();
  EXPECT_NE(text.find("<cert_l idx=\"000\">one</cert_l>"), std::string::npos) << text;
  EXPECT_NE(text.find("<cert_l idx=\"002\">three</cert_l>"), std::string::npos) << text;
  std::string back;
  ASSERT_TRUE(ReadTextLinesXml(d.doc, d.Root(), "cert", "cert_l", "idx", &back));
  // The input had a single LF after "two" and nothing after "three". Both have become CR LF, so a
  // caller cannot compare the text octet by octet with what it wrote.
  EXPECT_EQ(back, "one\r\ntwo\r\nthree\r\n");
}

// One binding written and read back: the "vb" text and attributes.
struct SyntaxCase {
  const char *word;
  smiUINT32 syntax;
  std::vector<uint8_t> octets;
  // Used for the syntaxes that are neither octets, an OID nor a 64-bit counter. A signed value is
  // stored by its bits, so -7 travels as 4294967289.
  uint32_t number;
  const char *text;
  // Null for syntaxes that have no value form; the attribute is then expected to read as an empty
  // string.
  const char *vformat;
  int vsize;
};

// Octet values are written as text when they can be shown, else as hex. The trailing 0x00 turns
// "AB" into the hex form "0x41 0x42 0x00", while an empty value counts as text of size 0.
TEST_F(AgentXml, EverySyntaxWordWithItsValueForm) {
  const SyntaxCase cases[] = {
      {"int32", SNMP_SYNTAX_INT, {}, static_cast<uint32_t>(-7), "-7", nullptr, 0},
      {"octets", SNMP_SYNTAX_OCTETS, {0x41, 0x42, 0x00}, 0, "0x41 0x42 0x00", "hex", 3},
      {"octets", SNMP_SYNTAX_OCTETS, {'A', 'B'}, 0, "AB", "asc", 2},
      {"octets", SNMP_SYNTAX_OCTETS, {}, 0, "", "asc", 0},
      {"null", SNMP_SYNTAX_NULL, {}, 0, "null", nullptr, 0},
      {"oid", SNMP_SYNTAX_OID, {}, 0, "1.3.6.1.4.1.32473", nullptr, 0},
      {"ipaddr", SNMP_SYNTAX_IPADDR, {10, 0, 0, 1}, 0, "10.0.0.1", nullptr, 0},
      {"cntr32", SNMP_SYNTAX_CNTR32, {}, 4000000000u, "4000000000", nullptr, 0},
      {"gauge32", SNMP_SYNTAX_GAUGE32, {}, 12, "12", nullptr, 0},
      {"timeticks", SNMP_SYNTAX_TIMETICKS, {}, 360000, "360000", nullptr, 0},
      {"opaque", SNMP_SYNTAX_OPAQUE, {'o', 'k'}, 0, "ok", "asc", 2},
      {"nsapaddr", SNMP_SYNTAX_NSAPADDR, {0x47, 0x00}, 0, "0x47 0x00", "hex", 2},
      {"cntr64", SNMP_SYNTAX_CNTR64, {}, 0, "21474836481", nullptr, 0},
      {"nosuchobject", SNMP_SYNTAX_NOSUCHOBJECT, {}, 0, "nosuchobject", nullptr, 0},
      {"nosuchinstance", SNMP_SYNTAX_NOSUCHINSTANCE, {}, 0, "nosuchinstance", nullptr, 0},
      {"endofmibview", SNMP_SYNTAX_ENDOFMIBVIEW, {}, 0, "endofmibview", nullptr, 0},
  };
  for (const SyntaxCase &c : cases) {
    SCOPED_TRACE(std::string(c.word) + " " + c.text);
    // A copy that can be written to, because the value descriptor takes a non-const pointer. It
    // must live until the last comparison of this round.
    std::vector<uint8_t> octets = c.octets;
    // Serves twice, as the name of each binding and as the value in the "oid" case, which is why
    // both show 1.3.6.1.4.1.32473.
    std::vector<smiUINT32> arcs = {1, 3, 6, 1, 4, 1, 32473};
    smiVALUE v{};
    v.syntax = c.syntax;
    // The syntax decides which member of the value union is valid. For the 64-bit counter the high
    // part is 5 and the low part 1, so the text must be 5 * 4294967296 + 1 = 21474836481.
    if (IsOctetSyntax(c.syntax))
      v.value.string = {static_cast<smiUINT32>(octets.size()), octets.empty() ? nullptr : octets.data()};
    else if (c.syntax == SNMP_SYNTAX_OID)
      v.value.oid = {static_cast<smiUINT32>(arcs.size()), arcs.data()};
    else if (c.syntax == SNMP_SYNTAX_CNTR64)
      v.value.hNumber = {5, 1};
    else
      v.value.uNumber = c.number;
    smiOID oid{static_cast<smiUINT32>(arcs.size()), arcs.data()};
    Doc d;
    ASSERT_TRUE(WriteVarBindXml(d.doc, d.Root(), 1, oid, v));
    HQUILLNODE object = d.Child("object");
    HQUILLNODE vb = QuillFindChildA(d.doc, object, "vb");
    EXPECT_EQ(XmlGetNodeText(d.doc, vb, std::string()), c.text);
    EXPECT_EQ(XmlReadAttribute(d.doc, vb, "syntax"), c.word);
    EXPECT_EQ(XmlReadAttribute(d.doc, vb, "vformat"), c.vformat ? c.vformat : "");
    if (c.vformat) {
      EXPECT_EQ(XmlReadAttribute(d.doc, vb, "vsize"), std::to_string(c.vsize));
    }
    smiOID backOid{0, nullptr};
    smiVALUE back{};
    // Starts as false, so the true expected below has to come from the reader. The element has
    // been written without switching the binding off.
    bool enabled = false;
    ASSERT_TRUE(ReadVarBindXml(d.doc, object, &backOid, &back, &enabled));
    EXPECT_TRUE(enabled);
    EXPECT_EQ(back.syntax, c.syntax);
    if (IsOctetSyntax(c.syntax)) {
      // ASSERT, because memcmp below reads this many octets from both sides and must not run with
      // differing lengths.
      ASSERT_EQ(back.value.string.len, octets.size());
      // An empty vector may have a null data pointer, which memcmp must not be given even for a
      // length of zero.
      if (!octets.empty()) {
        EXPECT_EQ(memcmp(back.value.string.ptr, octets.data(), octets.size()), 0);
      }
    } else if (c.syntax == SNMP_SYNTAX_CNTR64) {
      EXPECT_EQ(back.value.hNumber.hipart, 5u);
      EXPECT_EQ(back.value.hNumber.lopart, 1u);
    } else if (c.syntax != SNMP_SYNTAX_OID) {
      // Covers null and the three exception syntaxes too. Their number is 0 and must come back as
      // 0, not as leftover memory.
      EXPECT_EQ(back.value.uNumber, c.number);
    }
    // Frees what the reader allocated. The written oid and v point into the vectors above and must
    // not be passed here.
    FreeOidAndValue(&backOid, &back);
  }
}

TEST_F(AgentXml, IpAddressTextsAndSwitchedOffBindings) {
  const struct {
    const char *xml;
    std::vector<uint8_t> octets;
    bool enabled;
  } cases[] = {
      {"<object><vb oid=\"1.3.6.1.2.1.4.20.1.1.1\" syntax=\"IPADDR\">10.0.0.1</vb></object>",
       {10, 0, 0, 1},
       true},
      {"<object><vb oid=\"1.3.6.1.2.1.4.20.1.1.1\" syntax=\"IpAddr\"> 255.255.255.255 </vb></object>",
       {255, 255, 255, 255},
       true},
      {"<object idx_enabled=\"False\"><vb oid=\"1.3.6.1.2.1.4.20.1.1.1\" "
       "syntax=\"ipaddr\">300.1.1.1</vb></object>",
       {},
       false},
      {"<object idx_enabled=\"false\"><vb oid=\"1.3.6.1.2.1.1.5.0\" syntax=\"OCTETS\" vformat=\"ASC\">AB</vb>"
       "</object>",
       {'A', 'B'},
       true},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.xml);
    Doc d(c.xml);
    smiOID oid{0, nullptr};
    smiVALUE v{};
    // Set to the opposite of the expected answer, so that a reader which never writes the flag
    // fails each case.
    bool enabled = !c.enabled;
    ASSERT_TRUE(ReadVarBindXml(d.doc, d.Root(), &oid, &v, &enabled));
    EXPECT_EQ(enabled, c.enabled);
    ASSERT_EQ(v.value.string.len, c.octets.size());
    if (!c.octets.empty()) {
      EXPECT_EQ(memcmp(v.value.string.ptr, c.octets.data(), c.octets.size()), 0);
    }
    FreeOidAndValue(&oid, &v);
  }
}

// Of the six objects the first and last are readable. The other four lack an oid, hold a word for
// a number, have an empty syntax or have no "vb", and each gives one message. The element "other"
// is skipped without one.
TEST_F(AgentXml, EachUnreadableObjectIsReportedAndTheOthersKept) {
  Doc d(
      "<objects>"
      "<object><vb oid=\"1.3.6.1.2.1.1.5.0\" syntax=\"octets\" vformat=\"asc\">one</vb></object>"
      "<object><vb syntax=\"int32\">1</vb></object>"
      "<object><vb oid=\"1.3.6.1.2.1.1.7.0\" syntax=\"int32\">seventy</vb></object>"
      "<object><vb oid=\"1.3.6.1.2.1.1.7.0\" syntax=\"\">1</vb></object>"
      "<object/>"
      "<object><vb oid=\"1.3.6.1.2.1.1.7.0\" syntax=\"int32\">72</vb></object>"
      "<other/>"
      "</objects>");
  HSNMP_VBL list = NewList();
  // True in spite of the four errors, because some bindings could be read.
  EXPECT_TRUE(ReadVarBindListXml(d.doc, d.Root(), list));
  EXPECT_EQ(SnmpCountVbl(list), 2u);
  EXPECT_EQ(errors_.errors, std::vector<std::string>(4, "Error reading object from XML file."));
  SnmpFreeVbl(list);

  errors_.errors.clear();
  Doc none("<objects><object/></objects>");
  // False only when there are objects and none can be read; a list with no objects at all, as
  // below, succeeds. Handle 0 will do for the list, as there is no binding to add.
  EXPECT_FALSE(ReadVarBindListXml(none.doc, none.Root(), 0));
  Doc empty("<objects/>");
  EXPECT_TRUE(ReadVarBindListXml(empty.doc, empty.Root(), 0));
}

// Writes two PDU kinds and compares the same fields for both, so values that mean nothing for a
// kind must survive as well.
TEST_F(AgentXml, PduFieldsOfTheV1TrapAndGetBulk) {
  TPduXmlValues trap;
  trap.nPduType = SNMP_PDU_V1TRAP;
  trap.sAgentAddress = "192.0.2.5";
  trap.nGenericType = 6;
  trap.nSpecificType = 17;
  trap.dwTimeStamp = 4200;
  trap.bTimeStampAutomatic = true;
  trap.sEnterpriseOid = "1.3.6.1.4.1.32473.1";
  TPduXmlValues bulk;
  bulk.nPduType = SNMP_PDU_GETBULK;
  bulk.nNonRepeaters = 1;
  bulk.nMaxRepetitions = 20;
  // On the wire a GetBulk carries non-repeaters and max-repetitions in the places of error status
  // and error index. Four different numbers show that the XML keeps them apart.
  bulk.nErrorStatus = 5;
  bulk.nErrorIndex = 2;
  for (const TPduXmlValues &p : {trap, bulk}) {
    Doc d;
    HQUILLNODE pdu = nullptr, objects = nullptr;
    // Binding list 0 still produces an "objects" element, which ReadPduXml needs in order to
    // succeed.
    ASSERT_TRUE(WritePduXml(d.doc, d.Root(), p, 0, &pdu, &objects));
    ASSERT_NE(pdu, nullptr);
    ASSERT_NE(objects, nullptr);
    TPduXmlValues back;
    EXPECT_TRUE(ReadPduXml(d.doc, pdu, &back, 0));
    EXPECT_EQ(back.nPduType, p.nPduType);
    EXPECT_EQ(back.nNonRepeaters, p.nNonRepeaters);
    EXPECT_EQ(back.nMaxRepetitions, p.nMaxRepetitions);
    EXPECT_EQ(back.nErrorStatus, p.nErrorStatus);
    EXPECT_EQ(back.nErrorIndex, p.nErrorIndex);
    EXPECT_EQ(back.sAgentAddress, p.sAgentAddress);
    EXPECT_EQ(back.nGenericType, p.nGenericType);
    EXPECT_EQ(back.nSpecificType, p.nSpecificType);
    EXPECT_EQ(back.dwTimeStamp, p.dwTimeStamp);
    EXPECT_EQ(back.bTimeStampAutomatic, p.bTimeStampAutomatic);
    EXPECT_EQ(back.sEnterpriseOid, p.sEnterpriseOid);
    if (p.nPduType == SNMP_PDU_V1TRAP) {
      // The writer was given only the address text; the numeric form is filled in by the reader.
      EXPECT_NE(back.dwAgentAddress, 0u);
      // Generic type 6 is written with its name beside the number. In the time stamp below, 4200
      // hundredths of a second are 42.00 seconds.
      EXPECT_NE(d.Text().find("name=\"enterpriseSpecific\""), std::string::npos);
      // The time stamp's name is its TimeTicks text.
      EXPECT_NE(d.Text().find("<v1_trap_time_stamp name=\"0 days 00h:00m:42s.00th (4200)\">4200<"),
                std::string::npos)
          << d.Text();
    }
  }
  Doc odd(
      "<pdu><pdu_type>walk</pdu_type><v1_trap_agent_address>nowhere</v1_trap_agent_address>"
      "<v1_trap_enterprise_oid>x.y</v1_trap_enterprise_oid></pdu>");
  TPduXmlValues back;
  EXPECT_FALSE(ReadPduXml(odd.doc, odd.Root(), &back, 0));  // no "objects"
  // The failed read still fills the fields. The unknown word "walk" becomes a Get, the bad address
  // an empty text and the bad enterprise OID a fixed default.
  EXPECT_EQ(back.nPduType, SNMP_PDU_GET);
  EXPECT_EQ(back.sAgentAddress, "");
  EXPECT_EQ(back.sEnterpriseOid, "1.3.6.1.4.1.32473");
}

TEST_F(AgentXml, MibModulesElement) {
  Doc d;
  TStringList modules;
  // The list's object pointer serves as the load flag of a module: not null means load, null means
  // do not load.
  modules.Add("IF-MIB", TAgentProfile::LoadFlag(true));
  modules.Add("IP-MIB", nullptr);
  ASSERT_TRUE(WriteMibModulesXml(d.doc, d.Root(), false, true, &modules));
  // Both start opposite to the values written, so the checks cannot pass on untouched variables.
  bool load = true, keep = false;
  TStringList back;
  ASSERT_TRUE(ReadMibModulesXml(d.doc, d.Child("mib_modules"), &load, &keep, &back));
  EXPECT_FALSE(load);
  EXPECT_TRUE(keep);
  ASSERT_EQ(back.Count(), 2);
  EXPECT_NE(back.Objects(0), nullptr);
  EXPECT_EQ(back.Objects(1), nullptr);
  Doc noGeneral("<mib_modules><mib_module load=\"true\">IF-MIB</mib_module></mib_modules>");
  // Without the general part the read fails and also resets its outputs: the two modules from the
  // first read are gone, and keep, which was true, is now false.
  EXPECT_FALSE(ReadMibModulesXml(noGeneral.doc, noGeneral.Root(), &load, &keep, &back));
  EXPECT_TRUE(back.Empty());
  EXPECT_FALSE(load || keep);
  Doc nothing;
  // A null module list is not an error. The writer reports success and adds no element.
  ASSERT_TRUE(WriteMibModulesXml(nothing.doc, nothing.Root(), false, false, nullptr));
  EXPECT_EQ(nothing.Child("mib_modules"), nullptr);
}

// Every binding that a walk of mimic's sample brings reads back equal from
// "objects".
TEST_F(AgentXml, EveryBindingOfAWalkOfMimicsSampleRoundTrips) {
  KXTEST_REQUIRE_TOOL("snmpget");
  kx::Process mimic;
  const int port = kxtest::StartMimicSample(mimic);
  ASSERT_NE(port, 0);

  // Made in the fixture's session and not in the query's, so the bindings outlive the query, which
  // ends with the block below.
  HSNMP_VBL walked = NewList();
  {
    TSnmpQuery q;
    TAgentProfile ap;
    qtest::LoopbackProfile(ap, port, SPV_SNMPv2c);
    q.SetAgentProfileData(ap);
    ASSERT_TRUE(q.SnmpInitConnection());
    bool done = false;
    // Drives the walk: each answer is stored, and its last OID becomes the name asked for by the
    // next GetNext request.
    q.FOnSnmpSuccess = [&](TSnmpQuery *s, HSNMP_SESSION, HSNMP_ENTITY, HSNMP_ENTITY, HSNMP_CONTEXT, HSNMP_PDU,
                           HSNMP_VBL vbl) {
      smiOID last{0, nullptr};
      const smiUINT32 count = SnmpCountVbl(vbl);
      for (smiUINT32 i = 1; i <= count; ++i) {
        smiOID oid{0, nullptr};
        smiVALUE value{};
        if (SnmpGetVb(vbl, i, &oid, &value) != SNMPAPI_SUCCESS) continue;
        // The end marker is not a binding of the sample, so it ends the walk without being stored.
        if (value.syntax == SNMP_SYNTAX_ENDOFMIBVIEW)
          done = true;
        else
          SnmpSetVb(walked, 0, &oid, &value);
        // Exactly one OID is kept at a time. The previous one is freed before this one is taken
        // over, so oid itself must not be freed in the loop.
        FreeOid(&last);
        last = oid;
        FreeSnmpValue(&value);
      }
      // An answer with no bindings ends the walk too, since there is no OID to go on from.
      if (done || count == 0) {
        done = true;
        FreeOid(&last);
        return;
      }
      // The old binding must go first, or the next request would ask for it again beside the new
      // one and grow with each step.
      s->ClearBindings();
      s->AddBinding(last, qtest::NullValue());
      FreeOid(&last);
      // If sending fails, no answer will call this handler again, so the wait has to be ended
      // here.
      if (!s->DoQuery(false, false)) done = true;
    };
    // Timeouts and errors only end the wait. Whether the walk got far enough is decided by the
    // count check after the block.
    q.FOnSnmpTimeout = [&](TSnmpQuery *) { done = true; };
    q.FOnSnmpError = [&](TSnmpQuery *) { done = true; };
    qtest::Oid start(".1.3.6.1");
    smiOID oid = start.Get();
    q.AddBinding(oid, qtest::NullValue());
    q.nFSnmpOperation = SNMP_PDU_GETNEXT;
    ASSERT_TRUE(q.DoQuery(false, false));
    ASSERT_TRUE(qtest::RunUntil([&] { return done; }, 60000));
  }
  const smiUINT32 count = SnmpCountVbl(walked);
  ASSERT_GT(count, 100u);
  Doc d;
  HQUILLNODE objects = nullptr;
  ASSERT_TRUE(WriteVarBindListXml(d.doc, d.Root(), walked, &objects));
  HSNMP_VBL back = NewList();
  ASSERT_TRUE(ReadVarBindListXml(d.doc, objects, back));
  // Checked separately because ReadVarBindListXml also returns true when it has skipped unreadable
  // objects.
  EXPECT_TRUE(errors_.errors.empty());
  EXPECT_EQ(qtest::ListBindings(back), qtest::ListBindings(walked));
  SnmpFreeVbl(back);
  SnmpFreeVbl(walked);
  mimic.Kill(SIGKILL);
  // Waits for the killed process, so that it is collected before the test ends.
  mimic.Wait(5000);
}

}  // namespace
