// The XML export of anvil-compiled modules: golden documents of fixture
// modules, the cases of the module element, texts, dates and linkage, the
// batch driver, and every corpus module checked against the document type
// and compared with libsmi's XML dump.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <tuple>

#include "atlascommon/ExportHelpers.h"
#include "atlasxml/Smidb2Xml.h"
#include "compiled_modules.h"
#include "mibhelpers/VaultHlp.h"
#include "testsupport/run_program.h"
#include "testsupport/source_tree.h"
#include "vault/vault.h"

namespace {

namespace fs = std::filesystem;

using exporttest::Capture;
using exporttest::CompiledModules;

::testing::Environment *const kModules = ::testing::AddGlobalTestEnvironment(
    new CompiledModules({"atlas/export/smi/tests/data", "atlas/export/xml/tests/data"}));

std::string Quote(const std::string &text) {
  return "'" + text + "'";
}

std::string ReadFile(const fs::path &path) {
  std::ifstream file(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

fs::path DtdSource() {
  return kxtest::SourcePath("atlas/export/xml/support/smi.dtd");
}

class XmlExportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("TZ", "UTC", 1);
    tzset();
    atlas::SetExportClock([] { return std::time_t{1452859200}; });  // Friday, January 15, 2016 12:00 UTC
  }
  void TearDown() override {
    atlas::SetExportClock(nullptr);
    CVaultHlp::Instance().UnloadAll();
  }

  std::string Export(const std::string &module, const std::string &fileName = "") {
    std::string document;
    EXPECT_EQ(exporter_.ExportModule(module, document, fileName, false), 1) << module;
    return document;
  }
  // Writes DOCUMENT with "smi.dtd" beside it and gives xmllint's complaints.
  static std::string Validate(const std::string &name, const std::string &document) {
    const fs::path folder = CompiledModules::Path("valid");
    fs::create_directories(folder);
    fs::copy_file(DtdSource(), folder / "smi.dtd", fs::copy_options::skip_existing);
    const fs::path path = folder / (name + ".xml");
    std::ofstream(path, std::ios::binary) << document;
    return Capture("xmllint --noout --valid --nonet " + Quote(path.string()));
  }

  CSmidb2Xml exporter_;
};

// Both documents byte for byte; each is valid against the shipped DTD.
TEST_F(XmlExportTest, FixturesEqualTheirGoldenDocuments) {
  for (const char *module : {"KX-EXPORT-TEST-MIB", "KX-XML-NGROUP-MIB"}) {
    const std::string golden =
        ReadFile(kxtest::SourcePath(std::string("atlas/export/xml/tests/golden/") + module + ".xml"));
    ASSERT_FALSE(golden.empty()) << module;
    const std::string document = Export(module);
    EXPECT_EQ(document, golden) << module;
    EXPECT_EQ(Validate(module, document), "") << module;
  }
}

// The module element and the nodes element for modules with and without an
// identity, and the notification without objects.
TEST_F(XmlExportTest, ModuleAndNodesElements) {
  struct Case {
    const char *module;
    const char *present;
    const char *absent;
  } cases[] = {
      {"KX-EXPORT-V1-MIB", "\r\n<smi>\r\n\t<module name=\"KX-EXPORT-V1-MIB\" language=\"SMIv1\" />\r\n", nullptr},
      {"RFC1213-MIB", "\t<module name=\"RFC1213-MIB\" language=\"SMIv1\" />\r\n", nullptr},
      {"KX-XML-NOIDENT-MIB", "\t<module name=\"KX-XML-NOIDENT-MIB\" language=\"SMIv2\" />\r\n", nullptr},
      {"KX-XML-NOIDENT-MIB", "\t\t\t<objects>\r\n\t\t\t\t<object module=\"\" name=\"\" />\r\n\t\t\t</objects>\r\n",
       nullptr},
      {"KX-XML-BARE-MIB", "\t<module name=\"KX-XML-BARE-MIB\" language=\"SMIv2\">\r\n", "<nodes>"},
      {"KX-XML-BARE-MIB", "\t\t<identity node=\"kxXmlBare\" />\r\n\t</module>\r\n\t<imports>\r\n", "Node definitions"},
      {"KX-XML-BARE-MIB", "\t</imports>\r\n</smi>", nullptr},
      {"KX-XML-NGROUP-MIB", "\t</module>\r\n\t<imports>\r\n", "<notifications>"},
      // A notification group is a group, its members the notifications.
      {"KX-XML-NGROUP-MIB",
       "</imports>\r\n<!--Node definitions-->\r\n\t<nodes>\r\n\t</nodes>\r\n\t<groups>\r\n"
       "\t\t<group name=\"kxXmlEventGroup\" oid=\"1.3.6.1.4.1.99994.1\" status=\"current\">\r\n"
       "\t\t\t<members>\r\n\t\t\t\t<member module=\"KX-EXPORT-TEST-MIB\" name=\"kxEvent\" />\r\n"
       "\t\t\t</members>\r\n",
       nullptr},
      {"KX-XML-NGROUP-MIB", "\t</groups>\r\n</smi>", nullptr},
  };
  for (const Case &c : cases) {
    const std::string document = Export(c.module);
    EXPECT_NE(document.find(c.present), std::string::npos) << c.module << ": " << c.present;
    if (c.absent) {
      EXPECT_EQ(document.find(c.absent), std::string::npos) << c.module << ": " << c.absent;
    }
    EXPECT_EQ(Validate(c.module, document), "") << c.module;
  }
}

// Re-indented texts, escapes, CDATA splits and revision dates.
TEST_F(XmlExportTest, TextsAndDates) {
  const std::string document = Export("KX-XML-NGROUP-MIB");
  const char *fragments[] = {
      // Sixteen blanks go, twenty keep four.
      "\t\t<contact>\r\n\t\t<![CDATA[Test contact\r\nSecond line indented by sixteen.\r\n    Third line indented "
      "by twenty.]]>\r\n\t\t</contact>\r\n",
      // "]]>" splits its section; a character above 127 is a reference.
      "<![CDATA[A description with ]]]]><![CDATA[> inside and a caf]]>&#233;<![CDATA[.]]>",
      "\t\t<organization><![CDATA[Korinex & <test>]]></organization>\r\n",
      "\t\t<revision date=\"1999-01-01 00:00\">\r\n\t\t\t<description>\r\n\t\t\t<![CDATA[Long year.]]>",
  };
  for (const char *fragment : fragments) EXPECT_NE(document.find(fragment), std::string::npos) << fragment;
  // The document is pure ASCII.
  for (unsigned char c : document) ASSERT_LT(c, 0x80);

  struct Date {
    const char *in, *out;
  } dates[] = {
      {"199901010000Z", "1999-01-01 00:00"}, {"9901010000Z", "1999-01-01 00:00"},
      {"200006140000Z", "2000-06-14 00:00"}, {"0612311200Z", "1906-12-31 12:00"},
      {"1999-01-01", "(Bad UTC time format)"}, {"9913010000Z", "(Bad UTC time format)"},
      {"99010100000", "(Bad UTC time format)"}, {"99O1010000Z", "(Bad UTC time format)"},
      {"", "(Bad UTC time format)"},          {"9901012360Z", "(Bad UTC time format)"},
  };
  for (const Date &d : dates) EXPECT_EQ(atlas::FormatRevisionDate(d.in), d.out) << d.in;

  EXPECT_EQ(atlas::XmlAttribute("a&b<c>\"d"), "a&amp;b&lt;c&gt;&quot;d");
  EXPECT_EQ(atlas::XmlText("x\xe2\x82\xacy\xff"), "x&#8364;y&#255;");  // UTF-8, then a lone byte
  EXPECT_EQ(atlas::XmlCData("a]]>b\x01"), "<![CDATA[a]]]]><![CDATA[>b?]]>");
}

// Linkage and the module attributes of the lines that name objects.
TEST_F(XmlExportTest, LinkageAndDefiningModules) {
  const std::string document = Export("KX-EXPORT-TEST-MIB");
  const char *fragments[] = {
      "\t\t\t\t<linkage implied=\"true\">\r\n\t\t\t\t\t<index module=\"KX-EXPORT-TEST-MIB\" name=\"kxIndex\" />\r\n"
      "\t\t\t\t\t<index module=\"KX-EXPORT-TEST-MIB\" name=\"kxName\" />\r\n\t\t\t\t</linkage>\r\n",
      "\t\t\t\t<linkage implied=\"false\">\r\n\t\t\t\t\t<augments module=\"KX-EXPORT-TEST-MIB\" name=\"kxEntry\" />",
      "\t\t\t\t\t<range min=\"0\" max=\"4294967295\" />\r\n",  // unsigned bounds stay unsigned
      // A MODULE clause without a name is the module itself.
      "\t\t\t<requires>\r\n\t\t\t\t<mandatory module=\"KX-EXPORT-TEST-MIB\" "
      "name=\"kxObjectGroupWithAVeryLongNameToMakeTheListBreak\" />\r\n"
      "\t\t\t\t<option module=\"KX-EXPORT-TEST-MIB\" name=\"kxEventGroup\">\r\n",
      "\t\t\t\t<refinement module=\"KX-EXPORT-TEST-MIB\" name=\"kxLevel\">\r\n",
      "\t\t\t\t\t<access>read-create</access>\r\n",
      "\t\t\t\t\t<units>packets</units>\r\n",
      "\t\t</table>\r\n\r\n",
  };
  for (const char *fragment : fragments) EXPECT_NE(document.find(fragment), std::string::npos) << fragment;
  EXPECT_EQ(document.find("max=\"-1\""), std::string::npos);

  const std::string foreign = Export("KX-XML-NOIDENT-MIB");
  EXPECT_NE(foreign.find("\t\t\t\t<object module=\"KX-EXPORT-TEST-MIB\" name=\"kxCount\" />\r\n"), std::string::npos);
}

// A module loaded by another window that defines the same names: the
// exported module's objects, its INDEX and its group members are its own,
// and it imports nothing from the other.
TEST_F(XmlExportTest, NamesAreTheModulesOwnBesideATwinLoadedElsewhere) {
  ASSERT_NE(CVaultHlp::Instance().LoadModule("KX-XML-TWINA-MIB", false), nullptr);
  const std::string document = Export("KX-XML-TWINB-MIB");
  EXPECT_EQ(document.find("KX-XML-TWINA-MIB"), std::string::npos) << document;
  EXPECT_NE(document.find("<index module=\"KX-XML-TWINB-MIB\" name=\"twinIndex\" />"), std::string::npos);
  EXPECT_NE(document.find("<member module=\"KX-XML-TWINB-MIB\" name=\"twinValue\" />"), std::string::npos);
  EXPECT_EQ(Validate("KX-XML-TWINB-MIB", document), "");
}

// One exporter for two modules: the second's imports are its own; the
// first comment names the given file or the module.
TEST_F(XmlExportTest, SecondModuleAndFailures) {
  const std::string v2 = Export("KX-EXPORT-TEST-MIB", "x.xml");
  EXPECT_NE(v2.find("\r\n<!--x.xml-->\r\n<!--XML generated by Korinex Atlas Version 10.0 Build 1010-->\r\n"
                    "<!--Friday, January 15, 2016 at 12:00:00-->\r\n<smi>\r\n"),
            std::string::npos);
  EXPECT_NE(v2.find("<import module=\"SNMPv2-CONF\" name=\"OBJECT-GROUP\" />"), std::string::npos);
  const std::string v1 = Export("KX-EXPORT-V1-MIB");
  EXPECT_NE(v1.find("<!--KX-EXPORT-V1-MIB.xml-->"), std::string::npos);
  EXPECT_EQ(v1.find("SNMPv2-"), std::string::npos);
  EXPECT_NE(v1.find("<import module=\"RFC1155-SMI\" name=\"Counter\" />"), std::string::npos);
  EXPECT_EQ(v1.substr(v1.size() - 6), "</smi>");

  std::string unchanged = "kept";
  EXPECT_EQ(exporter_.ExportModule("", unchanged, "", false), 0);
  EXPECT_EQ(exporter_.ExportModule("NO-SUCH-MODULE-MIB", unchanged, "", false), 0);
  EXPECT_EQ(unchanged, "kept");
}

// The program's batch export writes NAME.xml and puts "smi.dtd" beside it,
// never replacing one that is there.
TEST_F(XmlExportTest, BatchExportWritesTheDocumentAndTheDtd) {
  for (bool dtdThere : {false, true}) {
    const fs::path out = CompiledModules::Path(dtdThere ? "batch-kept" : "batch");
    fs::create_directories(out);
    if (dtdThere) std::ofstream(out / "smi.dtd") << "own";
    kxtest::ProgramOutput run = kxtest::RunProgram(
        {(kxtest::BinaryDir() / "atlas").string(), "-m:KX-EXPORT-V1-MIB", "-e:xml", "-o:" + out.string()});
    EXPECT_EQ(run.exitCode, 1) << run.text;
    const std::string document = ReadFile(out / "KX-EXPORT-V1-MIB.xml");
    EXPECT_EQ(document.rfind("<?xml version=\"1.0\" encoding=\"US-ASCII\"?>\r\n", 0), 0u);
    if (dtdThere)
      EXPECT_EQ(ReadFile(out / "smi.dtd"), "own");
    else
      EXPECT_EQ(ReadFile(out / "smi.dtd"), ReadFile(DtdSource()));
  }
}

// The (element, name, oid) entries, the rows' (row, index or augments,
// module, name) and the groups' (member, group, module, name) entries of a
// document.
using Entry = std::tuple<std::string, std::string, std::string, std::string>;
std::multiset<Entry> Entries(const std::string &document) {
  static const std::regex element(
      "<(node|scalar|table|row|column|notification|group|compliance) name=\"([^\"]*)\" oid=\"([^\"]*)\"");
  static const std::regex linkage("<(index|augments|member) module=\"([^\"]*)\" name=\"([^\"]*)\"");
  std::multiset<Entry> entries;
  std::string row, group;
  std::istringstream in(document);
  for (std::string line; std::getline(in, line);) {
    std::smatch m;
    if (std::regex_search(line, m, element)) {
      entries.insert({m[1], m[2], m[3], ""});
      if (m[1] == "row") row = m[2];
      if (m[1] == "group") group = m[2];
    } else if (std::regex_search(line, m, linkage)) {
      entries.insert({m[1], m[1] == "member" ? group : row, m[2], m[3]});
    }
  }
  return entries;
}

// Every corpus module: valid against "smi.dtd", and the elements that
// libsmi's dump writes for the same source are the export's, the groups of
// both kinds with their members among them. libsmi also writes the module
// identity, agent capabilities and traps as nodes, groups and
// notifications, which this document leaves out.
TEST_F(XmlExportTest, CorpusValidAndEqualToLibsmi) {
  if (CompiledModules::Corpus() == 0) {
    if (getenv("CI") && std::string(getenv("CI")) == "true") FAIL() << "no MIB corpus";
    GTEST_SKIP() << "the MIB corpus is not installed";
  }
  int compared = 0, notificationGroups = 0;
  for (const auto &entry : fs::directory_iterator(CompiledModules::Path("out"))) {
    if (entry.path().extension() != ".smidb") continue;
    const std::string module = entry.path().stem().string();
    std::string document;
    if (exporter_.ExportModule(module, document, "", false) != 1) {
      ADD_FAILURE() << module << " was not exported";
      continue;
    }
    EXPECT_EQ(Validate(module, document), "") << module;

    fs::path source;
    for (const char *ext : {".mib", ".txt"}) {
      fs::path candidate = CompiledModules::Path("src") / (module + ext);
      if (source.empty() && fs::exists(candidate)) source = candidate;
    }
    if (source.empty()) continue;
    // Only sources that libsmi reads without forcing.
    const std::string dump = Capture("SMIPATH=" + Quote(CompiledModules::Path("src").string()) +
                                     " smidump -f xml " + Quote(source.string()) + " 2>/dev/null");
    if (dump.find("</smi>") == std::string::npos) continue;
    ASSERT_NE(CVaultHlp::Instance().LoadModule(module, false), nullptr) << module;
    std::set<std::string> traps;
    atlas::WalkEnumeration(VltEnumTrap, [&](const std::string &trap) {
      if (atlas::EnumEntryModule(trap) == module) traps.insert(trap.substr(trap.rfind('.') + 1));
    });
    std::multiset<Entry> want;
    std::set<std::string> leftOut;
    for (const Entry &e : Entries(dump)) {
      const std::string &kind = std::get<0>(e);
      if (kind == "notification" && traps.count(std::get<1>(e))) continue;
      if (kind == "member" && leftOut.count(std::get<1>(e))) continue;
      if (kind == "node" || kind == "group") {
        hVltNode node = VltMapStrToNode((module + "." + std::get<1>(e)).c_str());
        if (!node) node = VltMapStrToNode(std::get<1>(e).c_str());
        const int nodeKind = atlas::GetNodeKind(node);
        if (nodeKind == atlas::kKindModuleIdentity || nodeKind == atlas::kKindAgentCapabilities) {
          leftOut.insert(std::get<1>(e));
          continue;
        }
        if (kind == "group" && nodeKind == atlas::kKindNotificationGroup) ++notificationGroups;
      }
      want.insert(e);
    }
    CVaultHlp::Instance().UnloadModule(module);
    EXPECT_EQ(Entries(document), want) << module;
    ++compared;
  }
  EXPECT_GT(compared, 0);
  EXPECT_GT(notificationGroups, 0);  // SNMPv2-MIB's, for one
}

}  // namespace
