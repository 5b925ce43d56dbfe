// Graph files: every series field with its agent (transport, security
// model, user, community) through ".vtgx" and back, checked by xmllint;
// ".vtg" version "1.0" written and read; the refused files; defaults of
// missing or unreadable values; numbers under a comma-decimal locale; the
// picture format by name; the graph log's rows.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QTemporaryDir>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "graph/GraphFiles.h"
#include "query/AgentProfile.h"
#include "quill/quill.h"
#include "security/UsmUser.h"
#include "testsupport/compiled_locale.h"
#include "testsupport/peers.h"

namespace {

namespace fs = std::filesystem;

// Reads the whole file through its stream buffer. A file that can't be opened gives an empty
// string, so the later text searches fail instead of passing by accident.
std::string ReadAll(const fs::path &path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The temporary stream is destroyed at the end of the statement, which flushes and closes the file
// before a loader opens it. Opening truncates, so a test can write one name repeatedly without
// leftovers.
void Write(const fs::path &path, const std::string &text) {
  std::ofstream(path) << text;
}

// Googletest builds a new fixture for each test, so every test gets its own folder. Series() makes
// the originals, View() lends them to the writers, and the tests compare what the loaders return
// with those originals.
class GraphFilesTest : public ::testing::Test {
 protected:
  void SetUp() override { QuillInit(); }

  // Three series: SNMPv2c over TCP, SNMPv3 with a user, SNMPv3 over TLS.
  static std::vector<std::unique_ptr<TGraphLineDescriptor>> Series() {
    // Where a value is set, it mostly differs from the loader's fallback for a missing element
    // (for example width 3 against 1, style 0 against 1). A field lost in writing or reading then
    // shows as a mismatch rather than being hidden by the default.
    std::vector<std::unique_ptr<TGraphLineDescriptor>> all;
    auto a = std::make_unique<TGraphLineDescriptor>();
    a->sGraphLineTitle = "10.1.1.1:ifEntry.ifInOctets.3";
    a->sObject = "1.3.6.1.2.1.2.2.1.10";
    a->sIndex = "3";
    a->nColor = 0x00FF0000;
    a->nColorIndex = 2;
    a->nStyle = 0;
    a->nShape = 0;
    a->nWidth = 3;
    a->nNormalize = GPS_NORM_DELTA_DIV_SECOND;
    a->doubleGraphPropertyScale = 0.001;
    a->nGraphPropertyScaleIndex = 3;
    a->ap->sFAgentAddress = "10.1.1.1";
    a->ap->dwFAgentSnmpPort = 1161;
    // Non-ASCII UTF-8 bytes test the encoding on the way out and back. The literal is split before
    // the final "e" because a hex escape takes every hex digit that follows, so "\x9Fe" would be
    // read as one oversized escape.
    a->ap->sFCommunity =
        "gr\xC3\xBC\xC3\x9F"
        "e";
    a->ap->sFSetCommunity = "secret";
    a->ap->dwFTimeout = 7;
    a->ap->dwFRetransmits = 2;
    a->ap->dwFSnmpProtocolVersion = SPV_SNMPv2c;
    a->ap->dwFSnmpProtocolTransport = tpTcp;
    a->ap->bFUseGetBulk = false;
    all.push_back(std::move(a));

    auto b = std::make_unique<TGraphLineDescriptor>();
    b->sGraphLineTitle = "router cpu";
    b->sObject = "1.3.6.1.4.1.2021.11.9";
    b->sIndex = "0";
    b->nColor = 0x00008000;
    b->nStyle = 2;
    b->nShape = 2;
    b->doubleGraphPropertyScale = 2.5;
    b->ap->sFAgentAddress = "::1";
    b->ap->dwFSnmpProtocolVersion = SPV_SNMPv3;
    b->ap->dwFSecurityModel = smUsm;
    b->ap->dwFSecurityLevel = slAuthPriv;
    // ExpectSameSeries compares these two GetBulk numbers only for SNMPv3 series, so they are set
    // here and not on the SNMPv2c series.
    b->ap->dwFNonRepeaters = 1;
    b->ap->dwFMaxRepetitions = 20;
    // A reference into the user object owned by this series' profile. Name, protocols and
    // passwords are filled in first, because the two key calls below derive the keys from them.
    TUsmUser &user = *b->ap->FUsmUser;
    user.SetUserSecurityName("shauser");
    user.m_nUsmUserAuthProtocol = kUsmProtocolShaOrAes;
    user.m_nUsmUserPrivProtocol = kUsmProtocolShaOrAes;
    user.m_sUsmUserAuthPassword = "shapassword1";
    user.m_sUsmUserPrivPassword = "aespassword1";
    // EXPECT and not ASSERT: a failing ASSERT executes a plain return, which does not compile in a
    // function that returns a vector.
    EXPECT_TRUE(user.PasswordToKeyAuth());
    EXPECT_TRUE(user.PasswordToKeyPriv());
    all.push_back(std::move(b));

    auto c = std::make_unique<TGraphLineDescriptor>();
    c->sGraphLineTitle = "tls uptime";
    c->sObject = "1.3.6.1.2.1.1.3";
    c->sIndex = "0";
    c->ap->dwFSnmpProtocolVersion = SPV_SNMPv3;
    c->ap->dwFSecurityModel = smTsm;
    c->ap->dwFSecurityLevel = slAuthPriv;
    // The transport security model over UDP means DTLS; over TCP it would be TLS. The profile
    // stores the base transport and the security model separately, so both must survive the round
    // trip.
    c->ap->dwFSnmpProtocolTransport = tpUdp;
    c->ap->sFTlsAgentFingerprint = "0A1B2C";
    c->ap->sFTlsAgentFingerprintAlgorithm = "SHA256";
    all.push_back(std::move(c));
    return all;
  }

  // The pointers are borrowed. The vector of owners must outlive the view, which is why the tests
  // keep it in a local variable and build the view only for the save call.
  static std::vector<const TGraphLineDescriptor *> View(
      const std::vector<std::unique_ptr<TGraphLineDescriptor>> &s) {
    std::vector<const TGraphLineDescriptor *> view;
    for (const auto &p : s) view.push_back(p.get());
    return view;
  }

  // A folder of the test's own; the program's environment (registered MIB
  // modules, settings) stays as it is.
  struct Folder {
    // QTemporaryDir deletes the folder and its contents when the fixture is destroyed, so tests
    // need no cleanup of their own.
    QTemporaryDir dir;
    // Only joins the names and creates nothing, so it also serves for a path that must not exist.
    fs::path Path(const std::string &name) const { return fs::path(dir.path().toStdString()) / name; }
  } env_;
};

// Takes the original first and the loaded series second. With withTransport false it stops after
// address, port and version; the caller then checks whichever agent fields it still expects.
void ExpectSameSeries(const TGraphLineDescriptor &a, const TGraphLineDescriptor &b, bool withTransport) {
  // Adds the series title to every failure below, since the callers run this in a loop and the
  // line number alone would not tell which series differs.
  SCOPED_TRACE(a.sGraphLineTitle);
  EXPECT_EQ(b.sGraphLineTitle, a.sGraphLineTitle);
  EXPECT_EQ(b.sObject, a.sObject);
  EXPECT_EQ(b.sIndex, a.sIndex);
  EXPECT_EQ(b.nColor, a.nColor);
  EXPECT_EQ(b.nColorIndex, a.nColorIndex);
  EXPECT_EQ(b.nStyle, a.nStyle);
  EXPECT_EQ(b.nShape, a.nShape);
  EXPECT_EQ(b.nWidth, a.nWidth);
  EXPECT_EQ(b.nNormalize, a.nNormalize);
  EXPECT_DOUBLE_EQ(b.doubleGraphPropertyScale, a.doubleGraphPropertyScale);
  EXPECT_EQ(b.nGraphPropertyScaleIndex, a.nGraphPropertyScaleIndex);
  const TAgentProfile &p = *a.ap, &q = *b.ap;
  EXPECT_EQ(q.sFAgentAddress, p.sFAgentAddress);
  EXPECT_EQ(q.dwFAgentSnmpPort, p.dwFAgentSnmpPort);
  EXPECT_EQ(q.dwFSnmpProtocolVersion, p.dwFSnmpProtocolVersion);
  if (!withTransport) return;
  EXPECT_EQ(q.dwFTimeout, p.dwFTimeout);
  EXPECT_EQ(q.dwFRetransmits, p.dwFRetransmits);
  EXPECT_EQ(q.dwFSnmpProtocolTransport, p.dwFSnmpProtocolTransport);
  EXPECT_EQ(q.bFUseGetBulk, p.bFUseGetBulk);
  // Only the credentials that belong to the version are compared: user and fingerprint for SNMPv3,
  // the two communities otherwise. Of the three series, the first takes the else branch and the
  // other two this one.
  if (p.dwFSnmpProtocolVersion == SPV_SNMPv3) {
    EXPECT_EQ(q.dwFSecurityModel, p.dwFSecurityModel);
    // Over TLS the level is the transport's; the agent element keeps it for USM.
    if (p.dwFSecurityModel == smUsm) {
      EXPECT_EQ(q.dwFSecurityLevel, p.dwFSecurityLevel);
    }
    EXPECT_EQ(q.dwFNonRepeaters, p.dwFNonRepeaters);
    EXPECT_EQ(q.dwFMaxRepetitions, p.dwFMaxRepetitions);
    EXPECT_EQ(q.FUsmUser->GetUserSecurityName(), p.FUsmUser->GetUserSecurityName());
    EXPECT_EQ(q.sFTlsAgentFingerprint, p.sFTlsAgentFingerprint);
  } else {
    EXPECT_EQ(q.sFCommunity, p.sFCommunity);
    EXPECT_EQ(q.sFSetCommunity, p.sFSetCommunity);
  }
}

TEST_F(GraphFilesTest, CurrentFormRoundTripsEverySeriesField) {
  const auto series = Series();
  const fs::path file = env_.Path("graph.vtgx");
  TGraphFileGeneral general;
  // Both values differ from the defaults "5" and true, so reading them back proves they came from
  // the file.
  general.pollingInterval = "12";
  general.pollingEnabled = false;
  ASSERT_TRUE(SaveGraphFileXml3(file.string(), general, View(series)));
  // Communities and keys inside: the owner's alone.
  struct stat st {};
  ASSERT_EQ(stat(file.c_str(), &st), 0);
  // st_mode also carries the file type, so the mask keeps just the permission bits. 0600 is read
  // and write for the owner and nothing for group or others.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  if (kxtest::RequireTool("xmllint")) {
    std::string err;
    // No schema is passed, so exit code 0 means the file is well-formed XML, not that its elements
    // are the right ones. The searches and the reload below cover the content.
    EXPECT_EQ(kxtest::RunCommand({"xmllint", "--noout", file.string()}, 20000, nullptr, &err), 0) << err;
  }
  const std::string text = ReadAll(file);
  EXPECT_NE(text.find("<korinex_vantage_graph_file"), std::string::npos);
  EXPECT_NE(text.find("version=\"2.0\""), std::string::npos);
  EXPECT_NE(text.find("<!-- Serie: router cpu -->"), std::string::npos);
  EXPECT_NE(text.find("<number_of_series>3</number_of_series>"), std::string::npos);
  // Pins the written text itself. A form such as 1e-03 would load as the same number and pass the
  // round trip, but fail here.
  EXPECT_NE(text.find("<scale>0.001</scale>"), std::string::npos);

  TGraphFileContents back;
  ASSERT_TRUE(LoadGraphFileXml3(file.string(), &back));
  EXPECT_EQ(back.general.pollingInterval, "12");
  EXPECT_FALSE(back.general.pollingEnabled);
  // ASSERT, because the loop below indexes three entries and would run past the end of a shorter
  // vector.
  ASSERT_EQ(back.series.size(), 3u);
  for (size_t i = 0; i < 3; ++i) ExpectSameSeries(*series[i], *back.series[i], true);
}

TEST_F(GraphFilesTest, CommaDecimalLocaleWritesAndReadsDots) {
  const auto series = Series();
  const fs::path file = env_.Path("locale.vtgx");
  {
    // The German locale holds for this block only. Under it, locale-dependent formatting would
    // write 2.5 as "2,5", and locale-dependent parsing of "2.5" would stop at the dot and give 2.
    kxtest::CompiledLocale german("de_DE.UTF-8");
    ASSERT_TRUE(german.Ok());
    ASSERT_TRUE(SaveGraphFileXml3(file.string(), {}, View(series)));
    TGraphFileContents back;
    ASSERT_TRUE(LoadGraphFileXml3(file.string(), &back));
    EXPECT_DOUBLE_EQ(back.series[1]->doubleGraphPropertyScale, 2.5);
  }
  EXPECT_NE(ReadAll(file).find("<scale>2.5</scale>"), std::string::npos);
  // Loads the same file again outside the block, so a file written under one locale is shown to be
  // readable under another.
  TGraphFileContents back;
  ASSERT_TRUE(LoadGraphFileXml3(file.string(), &back));
  EXPECT_DOUBLE_EQ(back.series[1]->doubleGraphPropertyScale, 2.5);
  EXPECT_DOUBLE_EQ(back.series[0]->doubleGraphPropertyScale, 0.001);
}

TEST_F(GraphFilesTest, OlderFormIsWrittenAndRead) {
  const auto series = Series();
  const fs::path file = env_.Path("old.vtg");
  TGraphFileGeneral general;
  general.pollingInterval = "30";
  ASSERT_TRUE(SaveGraphFileXml2(file.string(), general, View(series)));
  const std::string text = ReadAll(file);
  EXPECT_NE(text.find("version=\"1.0\""), std::string::npos);
  EXPECT_NE(text.find(std::string("xmlns=\"") + kGraphFileNamespace1 + "\""), std::string::npos);
  EXPECT_NE(text.find("<type>SNMP</type>"), std::string::npos);
  EXPECT_NE(text.find("<security_level>auth-priv</security_level>"), std::string::npos);
  if (kxtest::RequireTool("xmllint")) {
    std::string err;
    EXPECT_EQ(kxtest::RunCommand({"xmllint", "--noout", file.string()}, 20000, nullptr, &err), 0) << err;
  }
  TGraphFileContents back;
  ASSERT_TRUE(LoadGraphFileXml2(file.string(), &back));
  EXPECT_EQ(back.general.pollingInterval, "30");
  ASSERT_EQ(back.series.size(), 3u);
  // The flag is false, so the agent comparison ends at the version. The three checks that follow
  // add the community, security level and user name.
  for (size_t i = 0; i < 3; ++i) ExpectSameSeries(*series[i], *back.series[i], false);
  EXPECT_EQ(back.series[0]->ap->sFCommunity, series[0]->ap->sFCommunity);
  EXPECT_EQ(back.series[1]->ap->dwFSecurityLevel, slAuthPriv);
  EXPECT_EQ(back.series[1]->ap->FUsmUser->GetUserSecurityName(), "shauser");
  // The current reader refuses the older version, and the other way round.
  TGraphFileContents none;
  EXPECT_FALSE(LoadGraphFileXml3(file.string(), &none));
  // Saves the same settings and series in the current form, so the refusal below can only be due
  // to the form.
  ASSERT_TRUE(SaveGraphFileXml3(env_.Path("new.vtgx").string(), general, View(series)));
  EXPECT_FALSE(LoadGraphFileXml2(env_.Path("new.vtgx").string(), &none));
}

TEST_F(GraphFilesTest, RefusedFiles) {
  // A valid general section shared by the cases, so that a case is refused for the one thing its
  // name says and not for missing settings.
  const std::string general = "<general><polling_interval>9</polling_interval></general>";
  struct Case {
    const char *name;
    std::string text;
  };
  // The version must match exactly: "2.0 " with a trailing blank is refused just like "2.1". Keep
  // "no series" last, because the checks after the loop read the file that the final case leaves
  // behind.
  const Case cases[] = {
      {"version 2.1",
       "<korinex_vantage_graph_file version=\"2.1\">" + general + "<series/></korinex_vantage_graph_file>"},
      {"version with a blank",
       "<korinex_vantage_graph_file version=\"2.0 \">" + general + "<series/></korinex_vantage_graph_file>"},
      {"version 1.0",
       "<korinex_vantage_graph_file version=\"1.0\">" + general + "<series/></korinex_vantage_graph_file>"},
      {"another root",
       "<korinex_vantage_query_set version=\"2.0\">" + general + "<series/></korinex_vantage_query_set>"},
      {"no general", "<korinex_vantage_graph_file version=\"2.0\"><series/></korinex_vantage_graph_file>"},
      {"not XML", "korinex_vantage_graph_file"},
      {"no series",
       "<korinex_vantage_graph_file version=\"2.0\">" + general + "</korinex_vantage_graph_file>"},
  };
  for (const Case &c : cases) {
    const fs::path file = env_.Path("refused.vtgx");
    Write(file, c.text);
    TGraphFileContents contents;
    EXPECT_FALSE(LoadGraphFileXml3(file.string(), &contents)) << c.name;
    EXPECT_TRUE(contents.series.empty()) << c.name;
  }
  // Without "series" the polling settings read before stay read.
  TGraphFileContents contents;
  // Reads the file left by the loop's last case, which has a general section but no series. The
  // load fails, yet generalRead and the interval "9" remain in the result.
  EXPECT_FALSE(LoadGraphFileXml3(env_.Path("refused.vtgx").string(), &contents));
  EXPECT_TRUE(contents.generalRead);
  EXPECT_EQ(contents.general.pollingInterval, "9");
  EXPECT_FALSE(LoadGraphFileXml3(env_.Path("missing.vtgx").string(), &contents));
}

TEST_F(GraphFilesTest, MissingAndUnreadableValues) {
  const fs::path file = env_.Path("defaults.vtgx");
  // Series "a" lacks nearly everything, "b" has elements that are empty or not numeric, "c" has an
  // incomplete agent and "d" a complete one. The unknown element before "d" must not end the
  // reading.
  Write(file,
        "<korinex_vantage_graph_file version=\"2.0\"><general/><series>"
        "<!-- Serie: a --><serie><name>a</name></serie>"
        "<serie><name>b</name><color_index></color_index><width>x</width><scale></scale></serie>"
        "<serie><name>c</name><protocol><agent_address>10.0.0.9</agent_address></protocol></serie>"
        "<other/>"
        "<serie><name>d</name><protocol><agent_address>10.0.0.4</agent_address><agent_port>2161</agent_port>"
        "<version>SNMPv2c</version><transport>tcp</transport>"
        "<access><community>c4</community></access></protocol></serie>"
        "</series></korinex_vantage_graph_file>");
  TGraphFileContents back;
  ASSERT_TRUE(LoadGraphFileXml3(file.string(), &back));
  EXPECT_EQ(back.general.pollingInterval, "5");
  EXPECT_TRUE(back.general.pollingEnabled);
  // "c" has an agent without "access": skipped, "d" still loads.
  ASSERT_EQ(back.series.size(), 3u);
  // Since "c" is dropped, index 2 is "d".
  const TGraphLineDescriptor &a = *back.series[0], &b = *back.series[1], &d = *back.series[2];
  EXPECT_EQ(a.nColorIndex, 1);
  EXPECT_EQ(a.nStyle, 1);
  EXPECT_EQ(a.nColor, 255u);
  EXPECT_EQ(a.ap->sFAgentAddress, "127.0.0.1");  // the default profile
  // An element that is present but empty is not treated like a missing one: the colour index
  // becomes 255 here, but 1 for "a", which has no such element.
  EXPECT_EQ(b.nColorIndex, 255);
  EXPECT_EQ(b.nWidth, 1);
  EXPECT_DOUBLE_EQ(b.doubleGraphPropertyScale, 1.0);
  EXPECT_EQ(d.sGraphLineTitle, "d");
  EXPECT_EQ(d.ap->sFAgentAddress, "10.0.0.4");
  EXPECT_EQ(d.ap->dwFAgentSnmpPort, 2161u);
  EXPECT_EQ(d.ap->dwFSnmpProtocolVersion, SPV_SNMPv2c);
  EXPECT_EQ(d.ap->sFCommunity, "c4");
}

TEST(GraphFileNames, VersionAndPictureFormatByName) {
  // The name must end in ".vtg", in upper or lower case. "a.vtg.bak" has it in the middle and
  // "vtg" has no dot, so neither counts.
  const std::pair<const char *, bool> versions[] = {
      {"a.vtg", true}, {"A.VTG", true}, {"a.vtgx", false}, {"a.vtg.bak", false}, {"vtg", false}};
  for (const auto &[name, old] : versions) EXPECT_EQ(IsGraphFileVersion1Name(name), old) << name;
  // Unknown or absent extensions fall back to "bmp", and case and surrounding blanks don't matter.
  // With two extensions, position alone does not decide: "a.png.gif" gives the first one,
  // "x.gif.bmp" the last.
  const std::pair<const char *, const char *> pictures[] = {
      {"chart.PNG", "png"}, {"chart.jpeg", "jpg"}, {"chart.jpg", "jpg"},   {"chart.gif", "gif"},
      {"chart.tif", "bmp"}, {"chart", "bmp"},      {" chart.Bmp ", "bmp"}, {"a.png.gif", "png"},
      {"x.gif.bmp", "bmp"}, {"CHART.GIF", "gif"},
  };
  for (const auto &[name, format] : pictures) EXPECT_EQ(GraphPictureFormat(name), format) << name;
}

TEST(GraphLog, RowsShowSignedAndUnsignedActualValues) {
  TGraphLineDescriptor series;
  // The last argument selects how the actual value is shown. With true, the 64-bit pattern of -1
  // is printed as unsigned, 18446744073709551615; with false, the same value prints as "-1".
  series.AddLog(45000.5, 2.5, -1, true);
  series.AddLog(45000.5, 3.5, -1, false);
  series.AddLog(45000.5, -2.5, 42, false);
  const auto rows = GraphLogRows(series);
  ASSERT_EQ(rows.size(), 3u);
  // Halves round to the even neighbour: 2.5 gives "2", 3.5 gives "4" and -2.5 gives "-2". Rounding
  // halves away from zero would give "3" and "-3" for the first and last.
  EXPECT_EQ(rows[0][1], "2");
  EXPECT_EQ(rows[0][2], "18446744073709551615");
  EXPECT_EQ(rows[1][1], "4");
  EXPECT_EQ(rows[1][2], "-1");
  EXPECT_EQ(rows[2][1], "-2");
  EXPECT_EQ(rows[2][2], "42");
  EXPECT_FALSE(rows[0][0].empty());
}

}  // namespace
